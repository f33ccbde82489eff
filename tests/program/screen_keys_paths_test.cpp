// Program paths of the keys and titles of module screens as drawn, state by state: the
// recorder's preview (its own buttons, F3 "Properties" and what it opens, reached from the
// list and with the record opened at start); the title of a list's menu.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "acquisition/records/record_fixture.h"
#include "dialogs/modal_param_dlg.h"
#include "platform/code_page.h"
#include "platform/ui/event_loop.h"
#include "platform/ui/virtual_keys.h"
#include "program/main_paths.h"
#include "widgets/btn_bar.h"
#include "widgets/main_window_link.h"
#include "widgets/soft_key_panels.h"

namespace {

namespace fs = std::filesystem;
using test::KeyLayout;
using test::MainPath;
using test::ProgramView;
using test::ProgramWalker;

bool no_dialog(const ProgramView& v) {
    return v.dialog.empty();
}

// The rectangle of side button i in the main window's client area (UI thread).
gfx::Rect side_button_rect(int i) {
    const CMyButton& b = side_button_windows().At(i);
    return main_window()->ScreenToClient(b.ClientToScreen(b.GetClientRect()));
}

// Every enabled side button of the indexes shows its picture or caption in the frame.
void enabled_buttons_show_something(ProgramWalker& w, std::vector<int> indexes,
                                    const char* where) {
    std::vector<std::pair<int, gfx::Rect>> shown;
    w.OnUi([&shown, &indexes] {
        for (int i : indexes) {
            const CMyButton& b = side_button_windows().At(i);
            if (b.IsWindow() && b.IsWindowEnabled() && b.IsWindowVisible())
                shown.emplace_back(i, side_button_rect(i));
        }
    });
    const gfx::Image frame = w.Frame();
    for (const auto& [index, rect] : shown)
        EXPECT_GT(test::off_ground_pixels(frame, rect), 20)
            << where << ": button " << index << " is enabled but blank; " << w.View().Describe();
}

// --- The recorder's preview -------------------------------------------------------------------

// A record of 24 frames in the recorder directory: it opens with a preview.
void with_record(const fs::path& work) {
    test::RecordShape shape;
    shape.rate = 4096;
    shape.frames = 24;
    ASSERT_TRUE(test::make_record(work / "data/KT7recorder", "rec1", shape));
}

// The same record taken on the second board (B).
void with_board_b_record(const fs::path& work) {
    test::RecordShape shape;
    shape.rate = 4096;
    shape.frames = 24;
    shape.board = 1;
    ASSERT_TRUE(test::make_record(work / "data/KT7recorder", "rec1", shape));
}

// The labels of the open settings dialog's rows.
std::vector<std::wstring> dialog_labels(ProgramWalker& w) {
    std::vector<std::wstring> labels;
    w.OnUi([&labels] {
        ui::EventLoop* loop = ui::EventLoop::Current();
        for (ui::WindowHandle h : loop->ModalStack())
            if (auto* d = dynamic_cast<ModalParamDlg*>(loop->FromHandle(h))) {
                labels.clear();
                for (unsigned i = 0; i < d->Count(); ++i)
                    labels.push_back(d->GetRow(i)->label);
            }
    });
    return labels;
}

// The preview's keys: ESC "Close Project", ENTER "START", F3 "Properties" (side buttons: on
// the F3 button, the F2 button saving the selection; every enabled arrow and TAB show what
// they are); the properties key opens the record's properties, nothing else.
void preview_keys_hold(ProgramWalker& w, const char* where) {
    SCOPED_TRACE(where);
    ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return v.title == L"rec1" && no_dialog(v); },
                          "the preview of rec1"));
    ASSERT_TRUE(w.Settle());
    const ProgramView v = w.View();
    if (v.layout == KeyLayout::SideButtons) {
        const auto at = [&v](uint32_t key) { return size_t(side_button_index(key)); };
        EXPECT_EQ(v.buttons[at(ui::vk_f(3))], L"Properties") << v.Describe();
        EXPECT_TRUE(v.buttonEnabled[at(ui::vk_f(3))]) << v.Describe();
        EXPECT_EQ(v.buttons[at(ui::VK_F2)], L"Save\nSelection\nAs") << v.Describe();
        EXPECT_EQ(v.buttons[at(ui::VK_ESCAPE)], L"Close\nProject") << v.Describe();
        EXPECT_EQ(v.buttons[at(ui::VK_RETURN)], L"START") << v.Describe();
        EXPECT_TRUE(v.buttonEnabled[at(ui::VK_RIGHT)]) << "the cursor can move: " << v.Describe();
        if (v.buttonEnabled[at(ui::VK_TAB)]) {
            EXPECT_FALSE(v.buttons[at(ui::VK_TAB)].empty()) << "TAB on without a caption";
        }
        enabled_buttons_show_something(
            w,
            {side_button_index(ui::VK_RIGHT), side_button_index(ui::VK_LEFT),
             side_button_index(ui::VK_UP), side_button_index(ui::VK_DOWN),
             side_button_index(ui::VK_TAB)},
            where);
        // TAB turns the arrows to the preview's next mode, which the hint line names.
        auto hint = [&w] {
            std::wstring text;
            w.OnUi([&text] { text = hint_labels()[0].GetStoredText(); });
            return text;
        };
        EXPECT_EQ(hint(), L"Cursor");
        ASSERT_TRUE(w.Key(ui::VK_TAB));
        EXPECT_EQ(hint(), L"Zoom X") << w.View().Describe();
        // Round to the cursor again (the move mode only where the view is zoomed).
        for (int i = 0; i < 2 && hint() != L"Cursor"; ++i)
            ASSERT_TRUE(w.Key(ui::VK_TAB));
        EXPECT_EQ(hint(), L"Cursor");
    }
    ASSERT_TRUE(test::press_shown(w, L"Properties"));
    ASSERT_TRUE(w.WaitFor([](const ProgramView& p) { return !p.dialog.empty(); },
                          "a dialog after Properties"));
    EXPECT_EQ(w.View().dialog, "RecPropertiesDlg") << w.View().Describe();
    ASSERT_TRUE(w.Key(ui::VK_ESCAPE));
    ASSERT_TRUE(w.WaitFor(no_dialog, "the properties closed"));
    EXPECT_EQ(w.View().title, L"rec1");
}

// --- A list's menu names itself ------------------------------------------------------------

// The module's first list, its menu opened by the list's menu key: the line of status
// messages names the menu by that key's caption while it is open (soft keys).
MainPath list_menu_title_row(const char* name, int module, const char* screenClass,
                             const wchar_t* menuKey) {
    MainPath row;
    row.name = name;
    row.module = module;
    row.run = [module, screenClass, menuKey](ProgramWalker& w) {
        ASSERT_TRUE(test::open_from_launcher(w, module));
        ASSERT_TRUE(w.WaitForScreen(screenClass));
        ASSERT_TRUE(test::press_shown(w, menuKey));
        ASSERT_TRUE(w.Settle());
        const ProgramView v = w.View();
        ASSERT_FALSE(v.popup.empty()) << v.Describe();
        EXPECT_EQ(v.message, menuKey) << v.Describe();
        // Closed again, the menu's name leaves the line with it, also where the list's
        // dates are shown there.
        ASSERT_TRUE(w.Key(ui::VK_ESCAPE));
        ASSERT_TRUE(w.Settle());
        const ProgramView after = w.View();
        ASSERT_TRUE(after.popup.empty()) << after.Describe();
        bool shown = false;
        w.OnUi([&shown] {
            if (Screen* screen = ProgramWalker::TopScreen())
                shown = screen->MessageBar().IsWindowVisible();
        });
        EXPECT_FALSE(shown && after.message == menuKey) << after.Describe();
    };
    return row;
}

const int kRows = test::add_main_paths({
    list_menu_title_row("OctaveSetListMenuNamesItself", 9, "ScreenModulAnalyser", L"Set"),
    list_menu_title_row("AnalyserSetListMenuNamesItself", 1, "ScreenModulAnalyser", L"Set"),
    list_menu_title_row("RecorderListMenuNamesItself", 5, "ScreenModulRecorder", L"Project"),
    {"RecorderPreviewKeysFromTheList", 5, L"",
     [](ProgramWalker& w) {
         ASSERT_TRUE(test::open_from_launcher(w, 5));
         ASSERT_TRUE(w.WaitForScreen("ScreenModulRecorder"));
         ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return !v.list.empty(); },
                               "the record list"));
         ASSERT_TRUE(w.Key(ui::VK_RETURN));  // opens rec1
         preview_keys_hold(w, "opened from the list");
     },
     with_record, test::kBothLayouts},
    {"RecorderPreviewKeysOpenedAtStart", 5, L"recorder/rec1",
     [](ProgramWalker& w) {
         ASSERT_TRUE(w.WaitForScreen("ScreenModulRecorder"));
         preview_keys_hold(w, "opened at start");
     },
     with_record, test::kBothLayouts},
    // A record's properties name its inputs after the board it was taken on.
    {"RecorderPropertiesNameTheRecordsBoard", 5, L"recorder/rec1",
     [](ProgramWalker& w) {
         ASSERT_TRUE(w.WaitForScreen("ScreenModulRecorder"));
         ASSERT_TRUE(w.WaitFor(
             [](const ProgramView& v) { return v.title == L"rec1" && no_dialog(v); },
             "the preview of rec1"));
         ASSERT_TRUE(w.Settle());
         ASSERT_TRUE(test::press_shown(w, L"Properties"));
         ASSERT_TRUE(w.WaitFor([](const ProgramView& p) { return p.dialog == "RecPropertiesDlg"; },
                               "the record's properties"));
         const std::vector<std::wstring> labels = dialog_labels(w);
         auto has = [&labels](const std::wstring& label) {
             return std::find(labels.begin(), labels.end(), label) != labels.end();
         };
         EXPECT_TRUE(has(L"AC B1") && has(L"AC B4") && has(L"DC B1"))
             << w.View().Describe();
         EXPECT_FALSE(has(L"AC A1")) << "board B's inputs are not board A's";
         ASSERT_TRUE(w.Key(ui::VK_ESCAPE));
         ASSERT_TRUE(w.WaitFor(no_dialog, "the properties closed"));
     },
     with_board_b_record},
});

}  // namespace
