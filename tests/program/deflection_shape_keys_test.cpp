// The deflection shape's keys for a direction, in both layouts, on a frequency-response
// project (a new project's kind) whose first direction is the reference: ENTER there
// measures nothing and says why in a box whose one answer is "Stop\nMeas"; "Enter
// Direction" asks for the direction's number with the digits on the keys (the on-screen
// keyboard of the soft-key layout stays the full one) and selects the direction typed, which
// ENTER then measures.

#include <gtest/gtest.h>

#include <cwctype>
#include <filesystem>
#include <string>

#include "animation/screens/screen_modul_zep.h"
#include "animation/zep_manager.h"
#include "animation/zep_window.h"
#include "animation/wire_view.h"
#include "platform/ui/event_loop.h"
#include "program/main_paths.h"
#include "support/test_support.h"
#include "widgets/btn_bar.h"
#include "widgets/main_window_link.h"
#include "widgets/on_screen_keyboard.h"
#include "widgets/soft_key_manager.h"
#include "widgets/text_edit_dlg.h"
#include "widgets/typing_key.h"

namespace {

namespace fs = std::filesystem;
using test::ProgramView;
using test::ProgramWalker;

// Project "P", made as the list's New makes it (a frequency response), with a model of
// three directions: 1 (the reference) and 2 at vertex a, 3 at vertex b; the only project
// (the disc without the demo model).
void make_project(const fs::path& work) {
    test::without_demo_disc(work);
    const fs::path root = work / "data" / "KT7zep";
    fs::create_directories(root);
    zep::Manager manager(test::wide(root), L"KT7zep");
    ASSERT_EQ(manager.Create(L"P"), r6600::NoError);
    test::write_bytes(root / "P" / "mesh",
                      R"({"vertices": [{"id": "a", "x": 0, "y": 0, "z": 0},)"
                      R"( {"id": "b", "x": 1, "y": 0, "z": 0}], "edges": [{"a": "a", "b": "b"}],)"
                      R"( "dirs": [{"id": 1, "vert_id": "a"}, {"id": 2, "vert_id": "a", "azim": 1.5},)"
                      R"( {"id": 3, "vert_id": "b"}]})");
}

// The direction the view has selected; -1 without a view.
int selected_direction(ProgramWalker& w) {
    int dir = -1;
    w.OnUi([&dir] {
        auto* zep = dynamic_cast<ScreenModulZEP*>(ProgramWalker::TopScreen());
        if (zep != nullptr && zep->View() != nullptr)
            dir = zep->View()->SelectedDir();
    });
    return dir;
}

// What the open direction entry offers: its title, whether its keys type letters (a key of
// a letter group, "abc") and digits, and whether the touch keyboard is shown.
struct Entry {
    std::wstring title;
    bool letters = false;
    bool digits = false;
    bool touchKeyboard = false;
};

Entry direction_entry(ProgramWalker& w) {
    const bool sideButtons = w.View().layout == test::KeyLayout::SideButtons;
    Entry e;
    w.OnUi([&e, sideButtons] {
        ui::EventLoop* loop = ui::EventLoop::Current();
        for (ui::WindowHandle h : loop->ModalStack())
            if (auto* d = dynamic_cast<widgets::CTextEditDlg*>(loop->FromHandle(h)))
                e.title = d->Title();
        if (sideButtons) {
            for (int i = 0; i < BtnWindows::kCount; ++i) {
                const std::wstring& caption = BtnBar::Active().Button(i).ShownCaption();
                e.letters = e.letters || caption.find(L"ABC") != std::wstring::npos;
                e.digits = e.digits || caption.rfind(L"2", 0) == 0;
            }
        } else {
            const SoftKeyManager& keys = soft_key_manager();
            for (int layer = 0; layer < keys.LayerCount(); ++layer)
                if (const SoftKeyManager::TypingKeys* typing = keys.TypingKeysOf(layer))
                    for (const TypingKey& key : *typing) {
                        // A group of letters ("abc"); the 0 key's "e" is a number's exponent.
                        int letters = 0;
                        for (wchar_t c : key.characters)
                            letters += std::iswalpha(wint_t(c)) != 0 ? 1 : 0;
                        e.letters = e.letters || letters >= 3;
                        e.digits = e.digits || key.characters.find(L'2') != std::wstring::npos;
                    }
        }
        e.touchKeyboard = on_screen_keyboard() != nullptr;
    });
    return e;
}

void reference_and_entry(ProgramWalker& w) {
    ASSERT_TRUE(test::open_from_launcher(w, 12));
    ASSERT_TRUE(w.WaitForScreen("ScreenModulZEP"));
    ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return v.list.size() == 1; }, "P listed"));
    ASSERT_TRUE(w.Key(ui::VK_RETURN));
    ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return v.title == L"P" && v.dialog.empty(); },
                          "P open"));
    ASSERT_EQ(selected_direction(w), 1) << "the reference, selected first";

    // ENTER on the reference: the box, nothing measured; its answer closes it.
    size_t mark = w.LogMark();
    ASSERT_TRUE(w.Key(ui::VK_RETURN));
    ASSERT_TRUE(w.WaitForDialog("widgets::CMsgDlg"));
    EXPECT_EQ(w.View().dialogText.find(L"Reference direction selected.\nMeasurement is not possible."),
              0u)
        << w.View().Describe();
    ASSERT_TRUE(w.TapKey(L"Stop\nMeas"));
    ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return v.dialog.empty(); }, "the box closed"));
    for (const std::wstring& line : w.LogLines())
        EXPECT_EQ(line.find(L"MeasLoop BEGIN"), std::wstring::npos) << "measured the reference";
    EXPECT_EQ(selected_direction(w), 1);

    // "Enter Direction": the number typed on digits, the direction selected.
    ASSERT_TRUE(w.TapKey(L"Enter\nDirection"));
    ASSERT_TRUE(w.WaitForDialog("widgets::CTextEditDlg"));
    const Entry entry = direction_entry(w);
    EXPECT_EQ(entry.title, L"Direction number");
    EXPECT_TRUE(entry.digits);
    EXPECT_FALSE(entry.letters) << "letters on the keys for a number";
    // The touch keyboard is the one a text entry opens, in the soft-key layout only.
    EXPECT_EQ(entry.touchKeyboard, w.View().layout == test::KeyLayout::SoftKeys);
    ASSERT_TRUE(w.Type(L"3"));
    ASSERT_TRUE(w.Key(ui::VK_RETURN));
    ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return v.dialog.empty(); }, "entry closed"));
    EXPECT_EQ(selected_direction(w), 3);

    // Not the reference: ENTER measures it; ESC stops.
    mark = w.LogMark();
    ASSERT_TRUE(w.Key(ui::VK_RETURN));
    ASSERT_TRUE(w.WaitForLog(L"MeasLoop BEGIN", mark)) << w.View().Describe();
    ASSERT_TRUE(w.Key(ui::VK_ESCAPE));
    ASSERT_TRUE(w.WaitForLog(L"Meas stopped", mark));
}

const int kRows = test::add_main_paths({
    {"ZepReferenceAndDirectionEntry", 12, L"", reference_and_entry, make_project,
     test::kBothLayouts},
});

}  // namespace
