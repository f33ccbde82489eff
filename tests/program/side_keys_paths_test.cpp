// Program paths of the keys as drawn: in both layouts every key of the column at the
// right-hand edge that is enabled shows what it is (its picture or its caption) on the
// launcher and on the analyser's graph page; in the side-button layout the bottom row of a
// project list (buttons 5 to 9) shows the list's own buttons, on the first entry and after a
// project was closed.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/display_settings.h"
#include "platform/code_page.h"
#include "program/main_paths.h"
#include "shell/screen.h"
#include "widgets/btn_bar.h"
#include "widgets/list_box.h"
#include "widgets/main_window_link.h"
#include "widgets/soft_key_panels.h"

namespace {

using test::MainPath;
using test::ProgramView;
using test::ProgramWalker;

struct ShownKey {
    int index;       // the side button's index, or the soft key's
    gfx::Rect rect;  // in the main window's client area
};

// The rectangle of side button i in the main window's client area (UI thread).
gfx::Rect side_button_rect(int i) {
    const CMyButton& b = side_button_windows().At(i);
    return main_window()->ScreenToClient(b.ClientToScreen(b.GetClientRect()));
}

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

// The launcher, then the analyser's page of "Demo" after one measurement (started on the
// key that shows START in the layout).
void launcher_and_measured_page(ProgramWalker& w) {
    ASSERT_TRUE(w.WaitForScreen("ScreenLauncher"));
    every_enabled_key_shows_something(w, "launcher");
    ASSERT_TRUE(test::open_from_launcher(w, 1));
    ASSERT_TRUE(w.WaitForScreen("ScreenModulAnalyser"));
    ASSERT_TRUE(w.Key(ui::VK_RETURN));  // opens "Demo"
    const size_t mark = w.LogMark();
    ASSERT_TRUE(test::press_shown(w, L"START"));
    ASSERT_TRUE(w.WaitForLog(L"Meas stopped", mark));
    ASSERT_TRUE(w.Settle());
    every_enabled_key_shows_something(w, "graph page");
}

// --- Pop-up menus ---------------------------------------------------------------------------

// The open pop-up menu reads: every row on one line, the list as wide as its longest row and
// inside the screen, and its selected row in view (on the program's thread).
std::string popup_reads() {
    Screen* screen = ProgramWalker::TopScreen();
    MyListBox* popup = screen != nullptr ? screen->PopupList() : nullptr;
    if (popup == nullptr || popup->Count() == 0)
        return "no pop-up menu";
    std::string faults;
    const gfx::Rect placed = popup->GetNormalRect();
    if (screen->GetNormalRect().Intersect(placed) != placed)
        faults += "the menu reaches out of the screen; ";
    for (unsigned i = 0; i < popup->Count(); ++i) {
        const MyListBoxCell& row = *popup->GetRow(i);
        if (row.multiLine)
            faults += "\"" + platform::to_utf8(row.label) + "\" wraps; ";
        if (row.labelWidth > popup->GetClientRect().Width())
            faults += "\"" + platform::to_utf8(row.label) + "\" is cut; ";
    }
    if (popup->CurrentIndex() < popup->Count()) {
        const gfx::Rect shown = popup->GetCellRect(popup->CurrentIndex());
        if (shown.top < 0 || shown.bottom > popup->ViewHeight())
            faults += "the selected row is out of view; ";
    }
    return faults;
}

// The menu of the key that shows the caption.
void menu_reads(ProgramWalker& w, const std::wstring& caption, const char* what) {
    ASSERT_TRUE(test::press_shown(w, caption));
    std::string faults;
    w.OnUi([&faults] { faults = popup_reads(); });
    EXPECT_EQ(faults, "") << what << ": " << w.View().Describe();
    ASSERT_TRUE(w.Key(ui::VK_ESCAPE));
}

// --- The bottom row of a project list (side buttons) ---------------------------------------

// What buttons 5 to 9 must show: a caption, or empty for a button that is off.
using BottomRow = std::vector<std::wstring>;

// Buttons 5 to 9 as drawn: each window's caption and state (a button that is off draws no
// caption), and in the frame the caption's pixels (the skin's button text colour) of each
// button that is on, and none of a button that is off.
void expect_bottom_row(ProgramWalker& w, const BottomRow& expected, const char* where) {
    SCOPED_TRACE(where);
    ASSERT_EQ(expected.size(), 5u);
    ASSERT_TRUE(w.Settle());
    const ProgramView v = w.View();
    ASSERT_EQ(v.layout, test::KeyLayout::SideButtons);
    std::vector<gfx::Rect> places;
    gfx::Colour text;
    w.OnUi([&places, &text] {
        for (int i = 5; i <= 9; ++i)
            places.push_back(side_button_rect(i));
        text = gfx::Colour::FromColorRef(gfx::ColorRef(r6600::display_settings().buttonTextColor));
    });
    const gfx::Image frame = w.Frame();
    for (int i = 5; i <= 9; ++i) {
        const std::wstring& caption = expected[size_t(i - 5)];
        const bool on = !caption.empty();
        EXPECT_EQ(v.buttonEnabled[size_t(i)], on)
            << "button " << i << " \"" << platform::to_utf8(v.buttons[size_t(i)]) << "\"; "
            << v.Describe();
        if (on) {
            EXPECT_EQ(v.buttons[size_t(i)], caption) << "button " << i;
        }
        const gfx::Rect& r = places[size_t(i - 5)];
        int inked = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                inked += frame.GetPixel(x, y) == text;
        if (on) {
            EXPECT_GT(inked, 20) << "button " << i << " shows no caption";
        } else {
            EXPECT_EQ(inked, 0) << "button " << i << " is off but shows a caption";
        }
    }
}

// The list's F5 opens its menu, "New" first; ESC closes it again.
void f5_opens_the_list_menu(ProgramWalker& w) {
    ASSERT_TRUE(w.Key(ui::vk_f(5)));
    const ProgramView v = w.View();
    ASSERT_FALSE(v.popup.empty()) << v.Describe();
    EXPECT_EQ(v.popup[0], L"New");
    ASSERT_TRUE(w.Key(ui::VK_ESCAPE));
    EXPECT_TRUE(w.View().popup.empty());
}

// A module whose project list is the first thing it shows: its bottom row on the first entry
// (button 5 the list's menu key, 6 the sensors), the list's menu on F5, and "Main Screen"
// back to the launcher.
MainPath first_entry_row(const char* name, int module, const char* screenClass,
                         const wchar_t* menuCaption, const wchar_t* sensors = L"Sensors") {
    MainPath row;
    row.name = name;
    row.module = module;
    row.layouts = test::kSideButtonsOnly;
    row.run = [module, screenClass, menuCaption, sensors](ProgramWalker& w) {
        ASSERT_TRUE(test::open_from_launcher(w, module));
        ASSERT_TRUE(w.WaitForScreen(screenClass));
        expect_bottom_row(w, {menuCaption, sensors, L"", L"Global", L"Main\nScreen"},
                          "the first entry");
        ASSERT_NO_FATAL_FAILURE(f5_opens_the_list_menu(w));
        ASSERT_TRUE(w.Key(ui::vk_f(9)));
        EXPECT_TRUE(w.WaitForScreen("ScreenLauncher"));
    };
    return row;
}

const int kRows = test::add_main_paths({
    {"RightColumnShowsEveryEnabledKey", 0, L"", launcher_and_measured_page, {},
     test::kBothLayouts},
    // The set list's menu (its rows "Export to runup", "Clear Data", "Export to online") and
    // the graph page's two menus.
    {"AnalyserMenusReadOneRowALine", 1, L"",
     [](ProgramWalker& w) {
         ASSERT_TRUE(test::open_from_launcher(w, 1));
         ASSERT_TRUE(w.WaitForScreen("ScreenModulAnalyser"));
         ASSERT_NO_FATAL_FAILURE(menu_reads(w, L"Set", "the set list's menu"));
         ASSERT_TRUE(w.Key(ui::VK_RETURN));
         ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return v.title == L"Demo"; },
                               "the project Demo"));
         ASSERT_NO_FATAL_FAILURE(menu_reads(w, L"Set", "the page's set menu"));
         ASSERT_NO_FATAL_FAILURE(menu_reads(w, L"Meas", "the page's measurement menu"));
     },
     {}, test::kBothLayouts},
    // The route list's menu (more rows than the screen holds) opens with its first row,
    // the selected one, in view.
    {"RouteListMenuReadsFromItsFirstRow", 2, L"route",
     [](ProgramWalker& w) {
         ASSERT_TRUE(w.WaitForScreen("ScreenModulAnalyser"));
         ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return !v.list.empty(); },
                               "the route list"));
         ASSERT_NO_FATAL_FAILURE(menu_reads(w, L"Route", "the route list's menu"));
     },
     [](const std::filesystem::path& work) {
         const std::filesystem::path to = work / "data/KT7route/Demo";
         std::filesystem::create_directories(to);
         for (const char* file : {"script", "info"})
             std::filesystem::copy_file(work / "data/KT7analyser/Demo" / file, to / file);
     },
     test::kBothLayouts},
    // The run-up's and octave's set lists are empty; the analyser's holds "Demo"; the
    // recorder's (its sensors on "L2"), balancer's and deflection shape's project lists are
    // empty.
    first_entry_row("RunupSetListShowsItsButtons", 3, "ScreenModulAnalyser", L"Set"),
    first_entry_row("OctaveSetListShowsItsButtons", 9, "ScreenModulAnalyser", L"Set"),
    first_entry_row("AnalyserSetListShowsItsButtons", 1, "ScreenModulAnalyser", L"Set"),
    first_entry_row("RecorderListShowsItsButtons", 5, "ScreenModulRecorder", L"Project", L"L2"),
    first_entry_row("BalancerListShowsItsButtons", 4, "ScreenModulBalancer", L"Project"),
    first_entry_row("ZepListShowsItsButtons", 12, "ScreenModulZEP", L"Project"),
    // "Demo" opened, its page's buttons, then closed by ESC ("Close Project"): the list's
    // buttons, none of the page's ("Meas" is off, F7 opens nothing); opened again and closed
    // by F9 ("Close Project" there too): the list again, whose F9 leaves the module.
    {"AnalyserListAfterAProjectClosed", 1, L"",
     [](ProgramWalker& w) {
         ASSERT_TRUE(test::open_from_launcher(w, 1));
         ASSERT_TRUE(w.WaitForScreen("ScreenModulAnalyser"));
         const BottomRow list{L"Set", L"Sensors", L"", L"Global", L"Main\nScreen"};
         const BottomRow page{L"Set", L"Sensors", L"Meas", L"Global", L"Close\nProject"};
         for (uint32_t close : {ui::VK_ESCAPE, ui::vk_f(9)}) {
             ASSERT_TRUE(w.Key(ui::VK_RETURN));
             ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return v.title == L"Demo"; },
                                   "the project Demo"));
             expect_bottom_row(w, page, "the graph page");
             ASSERT_TRUE(w.Key(close));
             ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return !v.list.empty(); },
                                   "the set list"));
             expect_bottom_row(w, list, close == ui::VK_ESCAPE ? "closed by ESC" : "closed by F9");
             EXPECT_EQ(w.View().screen, "ScreenModulAnalyser");
             ASSERT_TRUE(w.Key(ui::vk_f(7)));
             EXPECT_TRUE(w.View().popup.empty()) << w.View().Describe();
         }
         ASSERT_NO_FATAL_FAILURE(f5_opens_the_list_menu(w));
         ASSERT_TRUE(w.Key(ui::vk_f(9)));
         EXPECT_TRUE(w.WaitForScreen("ScreenLauncher"));
     },
     {}, test::kSideButtonsOnly},
});

}  // namespace
