// Program paths of the key column at the right-hand edge: in both layouts every key of the
// column that is enabled shows what it is (its picture or its caption) on the launcher and
// on the analyser's graph page.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/code_page.h"
#include "platform/ini_file.h"
#include "program/main_paths.h"
#include "widgets/btn_bar.h"
#include "widgets/main_window_link.h"
#include "widgets/soft_key_panels.h"

namespace {

using test::ProgramView;
using test::ProgramWalker;

struct ShownKey {
    int index;       // the side button's index, or the soft key's
    gfx::Rect rect;  // in the main window's client area
};

// The enabled keys of the right-hand column as they stand (on the program's thread).
std::vector<ShownKey> enabled_right_keys() {
    std::vector<ShownKey> keys;
    auto add = [&keys](int index, const CMyButton& b) {
        if (b.IsWindow() && b.IsWindowEnabled() && b.IsWindowVisible())
            keys.push_back(
                {index, main_window()->ScreenToClient(b.ClientToScreen(b.GetClientRect()))});
    };
    if (widgets::SoftKeyPanels* panels = widgets::soft_key_panels()) {
        for (int k = 10; k < 19; ++k)
            add(k, panels->buttons[size_t(k)]);
    } else {
        for (int i = 10; i < BtnWindows::kCount; ++i)
            add(i, side_button_windows().At(i));
    }
    return keys;
}

void every_enabled_key_shows_something(ProgramWalker& w, const char* where) {
    std::vector<ShownKey> keys;
    w.OnUi([&keys] { keys = enabled_right_keys(); });
    ASSERT_FALSE(keys.empty()) << where;
    const gfx::Image frame = w.Frame();
    for (const ShownKey& k : keys)
        EXPECT_GT(test::off_ground_pixels(frame, k.rect), 20)
            << where << ": key " << k.index << " is enabled but blank; " << w.View().Describe();
}

void classic_layout(const std::filesystem::path& work) {
    platform::write_ini_string(L"globals", L"facelift", L"1",
                               platform::from_utf8((work / "data/KT7.cfg").string()));
}

// The launcher, then the analyser's page of "Demo" after one measurement (started on the
// key that shows START in the layout).
void launcher_and_measured_page(ProgramWalker& w, uint32_t startKey) {
    ASSERT_TRUE(w.WaitForScreen("ScreenLauncher"));
    every_enabled_key_shows_something(w, "launcher");
    ASSERT_TRUE(test::open_from_launcher(w, 1));
    ASSERT_TRUE(w.WaitForScreen("ScreenModulAnalyser"));
    ASSERT_TRUE(w.Key(ui::VK_RETURN));  // opens "Demo"
    const size_t mark = w.LogMark();
    ASSERT_TRUE(w.Key(startKey));
    ASSERT_TRUE(w.WaitForLog(L"Meas stopped", mark));
    ASSERT_TRUE(w.Settle());
    every_enabled_key_shows_something(w, "graph page");
}

const int kRows = test::add_main_paths({
    {"SoftKeyColumnShowsEveryEnabledKey", 0, L"",
     [](ProgramWalker& w) { launcher_and_measured_page(w, ui::VK_F2); }},
    {"ClassicSideColumnShowsEveryEnabledKey", 0, L"",
     [](ProgramWalker& w) { launcher_and_measured_page(w, ui::VK_RETURN); }, classic_layout},
});

}  // namespace
