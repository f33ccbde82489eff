// The key table's vocabulary: the keys by name, what a row says of each key, the states of a
// screen's walk and how they are reached. The walks and rows of each group of screens are in
// key_table_<group>.cpp; key_table_test.cpp reads them and checks them against the program.
#pragma once

#include <filesystem>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "program/main_paths.h"
#include "support/program_walker.h"

namespace key_table {

using test::KeyLayout;
using test::ProgramView;
using test::ProgramWalker;

// The keys by name, in the soft-key manager's order (0-9 F2 to F11, 10 ESC, 11 UP, 12 LEFT,
// 13 RIGHT, 14 DOWN, 15 ENTER, 16 BACK, 17 TAB, 18 HOME). A side button stands for the key it
// sends; F4, F11, BACK and HOME have none.
enum K { F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, ESC, UP, LEFT, RIGHT, DOWN, ENTER, BACK, TAB, HOME,
         // Not a key: the rest of the layout's keys (rest_off).
         REST };
inline constexpr int kKeyCount = REST;

// The side button of a key, -1 for none.
int side_button_of(K key);

enum class On { Yes, No, Either };

// What pressing the key does, checked in place.
enum class Act {
    None,    // not pressed here (a step of the walk presses it, or its effect is not in view)
    Menu,    // a pop-up menu opens (its first row `what` when given); ESC closes it
    Dialog,  // a dialog opens (its text or the status line holding `what` when given); ESC closes it
    Moves,   // what the screen draws changes
    Toggles, // the key then shows `what`; pressed again, its caption again
};

// A caption of no text with a picture drawn on the key (told by its text: each file's
// literal has an address of its own).
inline constexpr const wchar_t* kPicture = L"\x1";
inline bool is_picture(const wchar_t* caption) {
    return caption != nullptr && caption[0] == L'\x1' && caption[1] == L'\0';
}

struct Key {
    K key;
    // The caption shown (line feeds of a two-line caption as "\n"); null: any caption;
    // kPicture: a picture, no caption text.
    const wchar_t* caption;
    On on;
    Act act = Act::None;
    const wchar_t* what = nullptr;
    // A menu's or dialog's title, shown in the message bar while it is open (the soft-key
    // layout).
    const wchar_t* title = nullptr;
    // A key of a pair of the soft-key layout: two keys with arrow pictures under one caption
    // (the caption of pair key / 2).
    bool pair = false;
};

// Shorthands: a key on with its caption (and what pressing it does), a key off (with the
// caption a soft key still shows while it is off: only checked in that layout, a side
// button that is off draws none).
Key on(K key, const wchar_t* caption, Act act = Act::None, const wchar_t* what = nullptr);
Key off(K key, const wchar_t* caption = nullptr);
// A key whose state depends on what the instrument holds (its caption still checked).
Key either(K key, const wchar_t* caption);
// A key that opens a menu, or a dialog, with a title.
Key titled_menu(K key, const wchar_t* caption, const wchar_t* title);
Key titled_dialog(K key, const wchar_t* caption, const wchar_t* title);
// A key of a pair (soft keys): its picture, and the pair's caption while one of the two is on.
Key pair_key(K key, const wchar_t* caption, On state);
// Every key of the layout the row does not name: each off, with no caption.
Key rest_off();

// A state's hint lines (see KeyRow::hints); kNoHints: none shown.
using Hints = std::vector<std::wstring>;
inline const Hints kNoHints{};

// One state of one screen in one layout: the keys it must show.
struct KeyRow {
    const char* screen;
    const char* state;
    KeyLayout layout;
    // Every key of the layout: the soft keys' nineteen or the fifteen side buttons, each
    // named once (rest_off for the keys off with no caption).
    std::vector<Key> keys;
    // The hint lines, where the state has them. The side buttons': the hint labels shown, line
    // 1 first (the gap between LEFT and RIGHT, its upper half before its lower one when it is
    // split), then line 2 (the gap between UP and DOWN, higher on the screen). The soft keys':
    // the message bar (one line). Unset: not read.
    std::optional<Hints> hints{};
};

inline constexpr KeyLayout kSoft = KeyLayout::SoftKeys;
inline constexpr KeyLayout kSide = KeyLayout::SideButtons;

// --- Reaching the states ----------------------------------------------------------------

bool busy();
void wait_idle_with(ProgramWalker& w, const std::wstring& caption);
void start_run(ProgramWalker& w);
// A box the end of a run shows (the motor-current analysis: a speed the record found
// unstable) answered by its OK.
void answer_end_boxes(ProgramWalker& w);
void stop_run(ProgramWalker& w);
void open_module(ProgramWalker& w, int module, const char* screenClass);
// The key shown with the caption opens a pop-up menu.
void open_menu(ProgramWalker& w, const std::wstring& caption);
void close_menu(ProgramWalker& w);
// The open menu's row with the text chosen: DOWN until it is the selected row, then ENTER.
void choose_menu_row(ProgramWalker& w, const std::wstring& text);
// The tools menu (the classic layout's "Global", the soft keys' "MENU"), its row beginning
// with `row` and, in the list that opens, the row beginning with `choice`.
void choose_tool(ProgramWalker& w, const std::wstring& row, const std::wstring& choice);
// A record "rec1" in the recorder's folder, to play as the signal source.
void with_a_record(const std::filesystem::path& work);
// The project "Demo" of the work directory copied into the mode's folder.
void copy_demo_project(const std::filesystem::path& work, const char* folder);
// The one project of a module's list opened with ENTER.
void open_demo(ProgramWalker& w);
// "rec1" as recorded by a board whose first input's sensor supply failed all along (the ICP
// fault bit of input 1 in every frame), `seconds` long at `rate`: a module that measures that
// input with an ICP sensor shows the ICP notice when a run plays it. Playing: chosen as the
// signal source in an earlier session, so that every module opens playing it.
void with_an_icp_fault_record(const std::filesystem::path& work, int32_t rate = 65536,
                              int32_t seconds = 10);
void playing_an_icp_fault_record(const std::filesystem::path& work, int32_t rate = 65536,
                                 int32_t seconds = 10);
// A measurement notice shown: its two answers, "Continue" and "Stop\nMeas", on the keys.
bool notice_shown(const ProgramView& v);
// In the side-button layout: no hint line drawn (a notice blanks them, their text kept).
void expect_no_hints_drawn(ProgramWalker& w);
// From a module idle playing that record: its run started (by `start`, or the key START), the
// run's questions answered (a speed step's ENTER), the notice waited for; then the run paused
// (SPACE) so that it does not end while the keys are read.
void reach_icp_notice(ProgramWalker& w, const std::function<void(ProgramWalker&)>& start = {});
// Where a module's run shows no ICP notice for that record (the balancers, the recorder
// recording from the board): its run started by `start`, paused, and the notice given by the
// measurement status as a board's fault would.
void reach_status_notice(ProgramWalker& w, const std::function<void(ProgramWalker&)>& start);
// The notice answered by "Continue": it closes, the run (still paused) has its keys again.
void continue_notice(ProgramWalker& w);
// Every dialog the module opens with closed by ESC (at most n).
void escape_dialogs(ProgramWalker& w, int n);
// A module's first project through its list's menu ("New", the proposed name), opened with
// ENTER; the dialogs a new project opens with closed by the key that shows `close` (ESC
// without one).
void new_listed_project(ProgramWalker& w, const std::wstring& close, int dialogs);

// One state of a walk: how it is reached from the state before.
struct Step {
    const char* state;
    std::function<void(ProgramWalker&)> reach;
    // The layouts the state is in; empty: every layout of the walk.
    std::vector<KeyLayout> layouts{};
    // For a state that ends by itself (a run that stops when its data are in): whether it
    // still holds, read at the moment the keys are (UI thread). When it no longer did, the
    // state is reached again (three times at most).
    std::function<bool()> holds{};
};

inline bool in_layout(const Step& step, KeyLayout layout) {
    return step.layouts.empty() ||
           std::find(step.layouts.begin(), step.layouts.end(), layout) != step.layouts.end();
}

// A screen's walk: the start module, the work directory's edits, the layouts it runs in and
// its states in order.
struct Walk {
    const char* screen;
    std::wstring open;
    std::function<void(const std::filesystem::path&)> prepare;
    std::vector<KeyLayout> layouts;
    std::vector<Step> steps;
};

inline const std::vector<KeyLayout> kBoth = test::kBothLayouts;
inline const std::vector<KeyLayout> kSoftOnly{kSoft};

// The project "Demo" of the work directory copied into the folder, the demo disc left out.
std::function<void(const std::filesystem::path&)> demo_in(const char* folder);

// The listening and single-run modules: idle on their screen, then a run, then idle again.
// Where the soft-key layout starts and stops by a key without a caption (ENTER and ESC),
// softStart and softStop name them.
std::vector<Step> run_steps(std::function<void(ProgramWalker&)> reach,
                            std::function<void(ProgramWalker&)> answerStart = {},
                            uint32_t softStart = 0, uint32_t softStop = 0);

// The states "notice" (reach_icp_notice, or reach_status_notice `byStatus`) and "notice
// continued" (continue_notice; a run).
std::vector<Step> icp_notice_steps(std::function<void(ProgramWalker&)> start = {},
                                   bool byStatus = false);

// --- Rows shared by several screens ----------------------------------------------------

// The bottom rows of the measurement modules that show one panel (soft keys F8 to F11).
// The settings dialog shows its title (the caption on one line) in the message bar.
std::vector<Key> panel_bottom(const wchar_t* settings, bool idle, const wchar_t* title = nullptr);
std::vector<Key> join(std::vector<Key> a, const std::vector<Key>& b);
// A project list's soft keys: the list's menu on F8, MENU on F11, the list's ENTER.
// The analyser's, recorder's, balancer's and deflection shape's lists have it on F5, the
// project lists of the advanced balancer and the waveform animation on F8.
// The menu's title of the lists with their menu key on F5: kPreviewAndListStates.
std::vector<Key> soft_list(const wchar_t* menu, bool rows, K menuKey = F5);
// The side buttons of a project list's bottom row (F5 to F9).
std::vector<Key> side_list(const wchar_t* menu, const wchar_t* f7 = nullptr);
// A pop-up menu's keys: in the soft-key layout its ENTER, ESC, UP, DOWN and HOME (the menu's
// back), F2 to F7 cleared, LEFT and RIGHT off (F8 to F11, BACK and TAB stay the screen's: the
// row names them); in the classic layout the standard buttons of a menu (ENTER "OK", ESC
// "Cancel", UP and DOWN on; LEFT, RIGHT, F10, TAB, F2 and F3 off).
std::vector<Key> soft_menu();
std::vector<Key> side_menu();

// A measurement notice over the run (every module's alike): only its two answers,
// "Continue" (F2 and ENTER; the classic ENTER) closes it, "Stop\nMeas" (F3 and ESC; the
// classic ESC) stops the run; every other key off, no hint line.
std::vector<KeyRow> notice_rows(const char* screen);

// --- The groups -------------------------------------------------------------------------

// One group of screens: its walks and its rows. Each group's file adds itself once, at its
// start (KEY_TABLE_GROUP).
struct Group {
    std::vector<Walk> (*walks)();
    std::vector<KeyRow> (*rows)();
};
bool add_group(Group group);
const std::vector<Group>& groups();

}  // namespace key_table

#define KEY_TABLE_GROUP(walks, rows) \
    [[maybe_unused]] const bool key_table_group_added = ::key_table::add_group({walks, rows})
