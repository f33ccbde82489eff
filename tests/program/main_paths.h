#pragma once
// The main-path table of the program-level tests: each row starts Vantri on a fresh copy of
// the default work directory (test::ProgramWalker), presses its keys and checks what must
// hold. Rows are added by any file of this folder with a namespace-scope
//     const int kRows = test::add_main_paths({{...}, {...}});
// and each row runs as a test of its own in each key layout it names
// (MainPath/Row.Runs/<name> in the soft-key layout, <name>OnSideButtons in the side-button
// layout; the row reads its layout from the walker). The table must name every module the
// program registers and every icon its launcher shows (the coverage test).

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "shell/screen.h"
#include "support/program_walker.h"

namespace test {

struct MainPath {
    // The test's name (letters and digits only).
    std::string name;
    // The launcher id (module id) the row covers; 0 for none.
    int module = 0;
    // The start module ([globals] "open", e.g. L"route"); empty: the program starts on the
    // launcher.
    std::wstring open;
    // The keys, then what must hold (gtest assertions; ASSERT_* ends the row).
    std::function<void(ProgramWalker&)> run;
    // Edits of the work directory's copy before the start; may be empty.
    std::function<void(const std::filesystem::path& work)> prepare{};
    // The key layouts the row runs in.
    std::vector<KeyLayout> layouts{KeyLayout::SoftKeys};
};

// Both key layouts, for a row that holds in each.
inline const std::vector<KeyLayout> kBothLayouts{KeyLayout::SoftKeys, KeyLayout::SideButtons};
inline const std::vector<KeyLayout> kSideButtonsOnly{KeyLayout::SideButtons};

// The row's name in test messages.
inline void PrintTo(const MainPath& row, std::ostream* out) {
    *out << row.name;
}

// Adds rows to the table; call it from a namespace-scope initialiser. Returns the row count.
int add_main_paths(std::vector<MainPath> rows);
// The rows, each set to run in both key layouts.
std::vector<MainPath> in_both_layouts(std::vector<MainPath> rows);
const std::vector<MainPath>& main_paths();

// Waits until an enabled key shows the caption, in the layout shown (soft keys: F2 for most
// start and stop keys; side buttons: mostly ENTER or ESC); its key, 0 (with a test failure)
// when none came.
uint32_t wait_shown_key(ProgramWalker& w, const std::wstring& caption);
// Presses the key that shows the caption, once one does.
bool press_shown(ProgramWalker& w, const std::wstring& caption);

// The screen's shown list (its pop-up, else its second list, else its main list): the
// selected row's text and the list's row count; empty and 0 without a list or a row.
std::pair<std::wstring, unsigned> shown_list_row(ProgramWalker& w);
// DOWN until the shown list's selected row begins with the text, then ENTER.
void choose_list_row(ProgramWalker& w, const std::wstring& text);

// Answers the questions of the motor-current analysis' speed step after START: the line
// frequency found taken, a speed typed by hand (24 Hz) where an entry asks for one. Returns
// when no dialog is open and done holds (UI thread); what names that wait.
void answer_mca_speed_step(ProgramWalker& w,
                           const std::function<bool(const ProgramView&)>& done,
                           const char* what);

// The analyser from the launcher, then "Demo" from its project list: its graph page.
void open_analyser_demo(ProgramWalker& w);
// The graph of the analyser's page that shows the item of that name; null without one (UI
// thread).
CGraph* analyser_graph_named(const std::string& name);
// Two records of the recorder, "rec1" and "rec2", 4096 samples a second, of that many
// frames.
void make_recorder_records(const std::filesystem::path& work, int64_t frames);

// Opens the module of the launcher's icon on its screen and makes a project (or record)
// through its list's menu: F5, "New", the proposed name taken. Returns with the name entered
// (the list may not show it yet).
void new_project_from_launcher(ProgramWalker& w, int icon, const char* screenClass);

// The copy of the work directory without what its instrument disc brings a new user (the
// demo route, the deflection shape's demo model and its project): for the rows that see a
// module's list as an instrument without them shows it, or make projects of their own there.
void without_demo_disc(const std::filesystem::path& work);

// The demo input of the copy as the bump test's hits (its module's file "hits.txt"): rings
// of the 80 Hz tone that die away in 0.125 s, alike to the sample, the first after 5.875 s
// of silence and three more 3 s apart, then again from the start. The first comes late: the
// bump test's background is the block that ended a second before the first hit, and a hit
// before that block and the second after it are in restarts the capture.
void write_bump_hits(const std::filesystem::path& work);

// The pixels of the frame's area that are of another colour than its most common one (its
// ground): what is drawn on it.
int off_ground_pixels(const gfx::Image& frame, const gfx::Rect& area);

// Where the window's rectangle (client coordinates) shows in the frame: clipped by every
// parent (on the program's thread).
gfx::Rect in_frame(const ui::Window& window, gfx::Rect r);

// The first child of the top screen of type W, or null (on the program's thread).
template <typename W>
W* top_screen_child() {
    Screen* screen = ProgramWalker::TopScreen();
    if (screen == nullptr)
        return nullptr;
    for (ui::Window* child : screen->Children())
        if (auto* found = dynamic_cast<W*>(child))
            return found;
    return nullptr;
}

}  // namespace test
