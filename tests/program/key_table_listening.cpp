// The launcher, the stethoscope, the ultrasound and the self test: the key table's walks and rows.

#include "program/key_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "modules/screen_modul_ultrasound.h"
#include "platform/ini_file.h"
#include "shell/meas_status_manager.h"
#include "support/test_support.h"
#include "widgets/btn_bar.h"
#include "widgets/my_button.h"
#include "widgets/soft_key_panels.h"

namespace key_table {
namespace {

// --- The selected face ------------------------------------------------------------------

// Whether the key's button shows the selected face of its layout (UI thread): the framed
// side button, or the soft key's selected face of the left panel.
bool shows_selected_face(K key, KeyLayout layout) {
    if (layout == kSide) {
        const int i = side_button_of(key);
        if (i < 0 || !side_button_windows().Exist())
            return false;
        const KeyPicture* selected = shared_button_pictures().faceSelectedMirrored;
        return selected != nullptr && side_button_windows().At(i).Face().picture == selected;
    }
    widgets::SoftKeyPanels* panels = widgets::soft_key_panels();
    return panels != nullptr &&
           panels->buttons[size_t(key)].Face().picture == widgets::soft_key_selected_face();
}

std::string key_names(const std::vector<K>& keys) {
    static const char* const names[] = {"F2",   "F3",    "F4",   "F5",  "F6",   "F7",  "F8",
                                        "F9",   "F10",   "F11",  "ESC", "UP",   "LEFT", "RIGHT",
                                        "DOWN", "ENTER", "BACK", "TAB", "HOME"};
    std::string text;
    for (K key : keys)
        text += (text.empty() ? "" : " ") + std::string(names[key]);
    return text.empty() ? "(none)" : text;
}

// Of the candidate keys, exactly `selected` show the selected face.
void expect_selected(ProgramWalker& w, const std::vector<K>& candidates,
                     const std::vector<K>& selected) {
    ASSERT_TRUE(w.Settle());
    std::vector<K> shown;
    const KeyLayout layout = w.Layout();
    w.OnUi([&shown, &candidates, layout] {
        for (K key : candidates)
            if (shows_selected_face(key, layout))
                shown.push_back(key);
    });
    EXPECT_EQ(key_names(shown), key_names(selected)) << "the keys drawn as selected";
}

// The self test's five page keys in the layout the walk runs in: soft keys F2 to F6, the side
// buttons F10, TAB, ESC, F2 and F3.
std::vector<K> page_keys(ProgramWalker& w, std::vector<int> which = {0, 1, 2, 3, 4}) {
    static const K soft[] = {F2, F3, F4, F5, F6};
    static const K side[] = {F10, TAB, ESC, F2, F3};
    std::vector<K> keys;
    for (int i : which)
        keys.push_back(w.Layout() == kSide ? side[i] : soft[i]);
    return keys;
}

void expect_page_keys_selected(ProgramWalker& w, const std::vector<int>& selected) {
    ASSERT_NO_FATAL_FAILURE(expect_selected(w, page_keys(w), page_keys(w, selected)));
}

// The stethoscope's channel buttons (side buttons F10, TAB, ESC, F2 for channels 1-4): the
// channel of the current side is drawn as selected. The soft keys have no selected face.
void expect_channel_selected(ProgramWalker& w, int channel) {
    if (w.Layout() == kSide)
        ASSERT_NO_FATAL_FAILURE(
            expect_selected(w, {F10, TAB, ESC, F2}, {std::vector<K>{F10, TAB, ESC, F2}[size_t(channel)]}));
    else
        ASSERT_NO_FATAL_FAILURE(expect_selected(w, {F3, F4, F5, F6}, {}));
}

// --- Steps ------------------------------------------------------------------------------

// The side buttons' hint lines as drawn: the text each shown label's window holds.
void expect_drawn_hints(ProgramWalker& w, const Hints& lines) {
    ASSERT_TRUE(w.Settle());
    std::vector<std::wstring> drawn;
    w.OnUi([&drawn] {
        for (widgets::MyStaticDisplay& label : hint_labels())
            if (label.IsWindow() && label.IsWindowVisible() && !label.GetWindowText().empty())
                drawn.push_back(label.GetWindowText());
    });
    EXPECT_TRUE(drawn == lines) << "the hint lines drawn differ from those shown";
}

void press(ProgramWalker& w, const std::wstring& caption) {
    ASSERT_TRUE(test::press_shown(w, caption)) << w.View().Describe();
    ASSERT_TRUE(w.Settle());
}

void wait_self_test_page(ProgramWalker& w, int page) {
    const std::wstring text = L"Test " + std::to_wstring(page) + L" / 3";
    ASSERT_TRUE(w.WaitFor([&text](const ProgramView& v) { return v.StatusHas(text); },
                          "self test page " + std::to_string(page)));
}

// The ultrasound's time graph holds a block (UI thread read).
bool holds_a_block() {
    auto* u = dynamic_cast<ScreenModulUltrasound*>(ProgramWalker::TopScreen());
    return u != nullptr && u->HasTimeRecord();
}

// The end of a run that may have ended by itself: STOP while it goes on; the mode in force
// stays selected.
void end_run(ProgramWalker& w) {
    if (busy() && w.View().KeyOf(L"STOP") != 0) {
        ASSERT_NO_FATAL_FAILURE(stop_run(w));
    }
    ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return v.dialog.empty() && !busy(); },
                          "the run ended"));
    ASSERT_NE(test::wait_shown_key(w, L"START"), 0u);
}

// The record "rec1" chosen as the signal source in an earlier session.
void record_as_source(const std::filesystem::path& work) {
    with_a_record(work);
    const std::wstring cfg = test::wide(work / "data/KT7.cfg");
    ASSERT_TRUE(platform::write_ini_string(L"SIGNAL SOURCE 0", L"type", L"1", cfg));
    ASSERT_TRUE(platform::write_ini_string(L"SIGNAL SOURCE 0", L"name", L"rec1", cfg));
}

// A measurement notice while listening, then closed by its "Continue": the run's keys again.
// The ultrasound listens with a microphone, no ICP sensor, so no record shows its ICP notice:
// the notice is given by the measurement status as a board's fault would.
std::vector<Step> notice_steps() {
    return {{"notice",
             [](ProgramWalker& w) {
                 w.OnUi([] {
                     if (MeasStatusManager* status = MeasStatusManager::Global())
                         status->ShowNotice(L"Check the sensor");
                 });
                 ASSERT_NE(test::wait_shown_key(w, L"Continue"), 0u);
                 ASSERT_NO_FATAL_FAILURE(expect_no_hints_drawn(w));
             }},
            {"notice closed", [](ProgramWalker& w) {
                 ASSERT_NO_FATAL_FAILURE(press(w, L"Continue"));
                 ASSERT_NE(test::wait_shown_key(w, L"STOP"), 0u);
             }}};
}

// Inserts the notice's steps after the run's start (the second step).
std::vector<Step> with_notice(std::vector<Step> steps) {
    const std::vector<Step> notice = notice_steps();
    steps.insert(steps.begin() + 2, notice.begin(), notice.end());
    return steps;
}

// The entry of the open menu dialog (the tools menu, the calculator's menu) selected by DOWN.
void select_entry(ProgramWalker& w, const std::wstring& entry) {
    ProgramView v = w.View();
    for (size_t i = 0; i < 2 * v.menu.size() && v.menuSelected >= 0 &&
                       v.menu[size_t(v.menuSelected)] != entry;
         ++i) {
        ASSERT_TRUE(w.Key(ui::VK_DOWN));
        v = w.View();
    }
    ASSERT_TRUE(v.menuSelected >= 0 && v.menu[size_t(v.menuSelected)] == entry) << v.Describe();
}

// The calculator's pages: the menu's entry and the state's name.
struct CalculatorPage {
    const wchar_t* entry;
    const char* state;
    bool keypad;  // a keypad page: BACK deletes, ENTER computes
};
const CalculatorPage kCalculatorPages[] = {
    {L"Standard Calculator", "standard", true},
    {L"Scientific Calculator", "scientific", true},
    {L"Units Converter", "units", false},
    {L"Vibration Units Converter", "vibration units", false},
    {L"Bearings Calculator", "bearings", false},
    {L"Belt Frequency Calculator", "belt", false},
    {L"Gearbox Calculator", "gearbox", false}};

// The calculator's pages, each opened from its menu and closed by ESC back to it.
std::vector<Step> calculator_steps() {
    std::vector<Step> steps{
        {"menu", [](ProgramWalker& w) {
             ASSERT_TRUE(w.WaitForScreen("ScreenLauncher"));
             ASSERT_NO_FATAL_FAILURE(press(w, w.Layout() == kSide ? L"Global" : L"MENU"));
             ASSERT_TRUE(w.WaitForDialog("widgets::MainMenuDialog"));
             ASSERT_NO_FATAL_FAILURE(select_entry(w, L"Calculator"));
             ASSERT_TRUE(w.Key(ui::VK_RETURN));
             ASSERT_TRUE(w.WaitForDialog("CalculatorMenuDialog"));
         }}};
    for (const CalculatorPage& p : kCalculatorPages)
        steps.push_back({p.state, [page = p.entry](ProgramWalker& w) {
                             if (w.View().dialog == "CalculatorDialog") {
                                 ASSERT_TRUE(w.Key(ui::VK_ESCAPE));
                                 ASSERT_TRUE(w.WaitForDialog("CalculatorMenuDialog"));
                             }
                             ASSERT_NO_FATAL_FAILURE(select_entry(w, page));
                             ASSERT_TRUE(w.Key(ui::VK_RETURN));
                             ASSERT_TRUE(w.WaitForDialog("CalculatorDialog"));
                             ASSERT_TRUE(w.Settle());
                         }});
    return steps;
}

std::vector<Walk> walks() {
    return {
        // The calculator: a tool of the soft-key layout only.
        {"Calculator", L"", {}, kSoftOnly, calculator_steps()},
        {"Launcher", L"", {}, kBoth,
         {{"idle", [](ProgramWalker& w) { ASSERT_TRUE(w.WaitForScreen("ScreenLauncher")); }},
          {"sensors menu",
           [](ProgramWalker& w) { ASSERT_NO_FATAL_FAILURE(open_menu(w, L"Sensors")); }},
          // The tools: the soft keys' MENU opens the main menu, the side buttons' Global
          // the pop-up list of the tools.
          {"tools menu", [](ProgramWalker& w) {
               ASSERT_NO_FATAL_FAILURE(close_menu(w));
               if (w.Layout() == kSide) {
                   ASSERT_NO_FATAL_FAILURE(open_menu(w, L"Global"));
               } else {
                   ASSERT_NO_FATAL_FAILURE(press(w, L"MENU"));
                   ASSERT_TRUE(w.WaitForDialog("widgets::MainMenuDialog"));
               }
           }}}},
        {"Stethoscope", L"stethoscope", {}, kBoth,
         [] {
             std::vector<Step> steps = run_steps([](ProgramWalker& w) {
                 ASSERT_TRUE(w.WaitForScreen("ScreenModulStethoscope"));
                 ASSERT_NO_FATAL_FAILURE(wait_idle_with(w, L"START"));
                 ASSERT_NO_FATAL_FAILURE(expect_channel_selected(w, 0));
             });
             // The playback settings opened and closed: the volume is drawn again in the hint
             // line of the side buttons.
             steps.push_back({"settings closed",
                              [](ProgramWalker& w) {
                                  ASSERT_NO_FATAL_FAILURE(press(w, L"Playback\nSettings"));
                                  ASSERT_TRUE(w.WaitFor(
                                      [](const ProgramView& v) { return !v.dialog.empty(); },
                                      "the settings"));
                                  ASSERT_TRUE(w.Key(ui::VK_ESCAPE));
                                  ASSERT_TRUE(w.WaitFor(
                                      [](const ProgramView& v) { return v.dialog.empty(); },
                                      "the settings closed"));
                                  if (w.Layout() == kSide) {
                                      ASSERT_NO_FATAL_FAILURE(
                                          expect_drawn_hints(w, {L"Volume", L"50"}));
                                  }
                              }});
             // A channel key puts its channel on the (only) side.
             steps.push_back({"channel 3",
                              [](ProgramWalker& w) {
                                  ASSERT_NO_FATAL_FAILURE(press(w, L"AC 3"));
                                  ASSERT_TRUE(w.WaitFor(
                                      [](const ProgramView& v) { return v.StatusHas(L"AC 3"); },
                                      "channel 3 in the info line"));
                                  ASSERT_NO_FATAL_FAILURE(expect_channel_selected(w, 2));
                              }});
             steps.push_back({"volume page",
                              [](ProgramWalker& w) {
                                  ASSERT_NO_FATAL_FAILURE(press(w, L"Volume"));
                                  ASSERT_NE(test::wait_shown_key(w, L"Mute"), 0u);
                              },
                              {kSoft}});
             steps.push_back({"volume page left",
                              [](ProgramWalker& w) {
                                  ASSERT_TRUE(w.Key(ui::VK_BACK));
                                  ASSERT_NE(test::wait_shown_key(w, L"Volume"), 0u);
                              },
                              {kSoft}});
             return steps;
         }()},
        // In stereo the side key is on, also while listening, and under the Global menu.
        {"StethoscopeStereo", L"stethoscope",
         [](const std::filesystem::path& work) {
             platform::write_ini_string(L"STETHOSCOPE", L"stereo", L"1",
                                        test::wide(work / "data/KT7.cfg"));
         },
         kBoth,
         [] {
             std::vector<Step> steps = run_steps([](ProgramWalker& w) {
                 ASSERT_TRUE(w.WaitForScreen("ScreenModulStethoscope"));
                 ASSERT_NO_FATAL_FAILURE(wait_idle_with(w, L"START"));
             });
             // The side key: the right side plays channel 2, its button selected.
             steps.push_back({"right side",
                              [](ProgramWalker& w) {
                                  ASSERT_NO_FATAL_FAILURE(press(w, L"Left /\nRight"));
                                  ASSERT_NO_FATAL_FAILURE(expect_channel_selected(w, 1));
                              }});
             steps.push_back({"menu",
                              [](ProgramWalker& w) {
                                  ASSERT_NO_FATAL_FAILURE(open_menu(w, L"Global"));
                              },
                              {kSide}});
             return steps;
         }()},
        // Listening to a record whose first input lost its sensor supply: the ICP notice;
        // "Continue" gives the run its keys again. (The ultrasound listens with a microphone,
        // no ICP sensor: its walk's notice is the measurement status's own.)
        {"StethoscopeNotice", L"stethoscope", [](const std::filesystem::path& work) { playing_an_icp_fault_record(work); },
         kBoth,
         [] {
             std::vector<Step> steps{{"idle", [](ProgramWalker& w) {
                                          ASSERT_TRUE(w.WaitForScreen("ScreenModulStethoscope"));
                                          ASSERT_NE(test::wait_shown_key(w, L"Record"), 0u);
                                      }}};
             for (Step& step : icp_notice_steps())
                 steps.push_back(step);
             return steps;
         }()},
        // A record as the signal source: the record strip beside the meters, its page on the
        // soft keys (F2 "Record"), selected by F3 on the side buttons.
        {"StethoscopeRecord", L"stethoscope", record_as_source, kBoth,
         {{"idle",
           [](ProgramWalker& w) {
               ASSERT_TRUE(w.WaitForScreen("ScreenModulStethoscope"));
               ASSERT_NE(test::wait_shown_key(w, L"Record"), 0u);
           }},
          {"strip",
           [](ProgramWalker& w) {
               if (w.Layout() == kSide)
                   ASSERT_TRUE(w.Key(ui::vk_f(3)));
               else
                   ASSERT_NO_FATAL_FAILURE(press(w, L"Record"));
               ASSERT_TRUE(w.Settle());
           }}}},
        {"Ultrasound", L"ultrasound", {}, kBoth,
         [] {
             std::vector<Step> steps = with_notice(run_steps([](ProgramWalker& w) {
                 ASSERT_TRUE(w.WaitForDialog("widgets::CMsgDlg"));  // the sensor in use
                 ASSERT_TRUE(w.Key(ui::VK_RETURN));
                 ASSERT_TRUE(w.WaitForScreen("ScreenModulUltrasound"));
                 ASSERT_NO_FATAL_FAILURE(wait_idle_with(w, L"START"));
             }));
             // Stopped once a block came in: the time graph holds it, Auto Scale stays on.
             auto stop = steps.back().reach;
             steps.back().reach = [stop](ProgramWalker& w) {
                 ASSERT_TRUE(w.WaitFor([](const ProgramView&) { return holds_a_block(); },
                                       "a block in the time graph"));
                 ASSERT_NO_FATAL_FAILURE(stop(w));
             };
             return steps;
         }()},
        {"UltrasoundRecord", L"ultrasound", record_as_source, kBoth,
         {{"idle",
           [](ProgramWalker& w) {
               // The sensor in use is told first, as with the instrument's inputs.
               ASSERT_TRUE(w.WaitFor(
                   [](const ProgramView& v) {
                       return !v.dialog.empty() || v.KeyOf(L"Record") != 0;
                   },
                   "the sensor's box or the strip"));
               if (!w.View().dialog.empty()) {
                   ASSERT_TRUE(w.Key(ui::VK_RETURN));
               }
               ASSERT_TRUE(w.WaitForScreen("ScreenModulUltrasound"));
               ASSERT_NE(test::wait_shown_key(w, L"Record"), 0u);
           }},
          {"strip",
           [](ProgramWalker& w) {
               if (w.Layout() == kSide)
                   ASSERT_TRUE(w.Key(ui::vk_f(3)));
               else
                   ASSERT_NO_FATAL_FAILURE(press(w, L"Record"));
               ASSERT_TRUE(w.Settle());
           }}}},
        // The self test's three pages (ICP separation, AC and DC calibration); the page keys
        // show the mode in force, on the ICP page the supplies that are on.
        {"SelfTest", L"tests", {}, kBoth,
         {{"idle",
           [](ProgramWalker& w) {
               ASSERT_TRUE(w.WaitForScreen("ScreenModulTests"));
               ASSERT_NO_FATAL_FAILURE(wait_idle_with(w, L"START"));
               ASSERT_NO_FATAL_FAILURE(expect_page_keys_selected(w, {}));
           }},
          {"supply 1 on",
           [](ProgramWalker& w) {
               ASSERT_NO_FATAL_FAILURE(press(w, L"AC 1"));
               ASSERT_NO_FATAL_FAILURE(expect_page_keys_selected(w, {0}));
           }},
          // ALL with a supply off switches all four on (ALL selected too), again all off.
          {"all supplies on",
           [](ProgramWalker& w) {
               ASSERT_NO_FATAL_FAILURE(press(w, L"ALL"));
               ASSERT_NO_FATAL_FAILURE(expect_page_keys_selected(w, {0, 1, 2, 3, 4}));
           }},
          {"all supplies off",
           [](ProgramWalker& w) {
               ASSERT_NO_FATAL_FAILURE(press(w, L"ALL"));
               ASSERT_NO_FATAL_FAILURE(expect_page_keys_selected(w, {}));
           }},
          {"running", start_run},
          // A run with every supply off goes on with channel 1's.
          {"after a run",
           [](ProgramWalker& w) {
               ASSERT_NO_FATAL_FAILURE(stop_run(w));
               ASSERT_NO_FATAL_FAILURE(expect_page_keys_selected(w, {0}));
           }},
          {"second page",
           [](ProgramWalker& w) {
               ASSERT_NO_FATAL_FAILURE(press(w, L"NEXT"));
               ASSERT_NO_FATAL_FAILURE(wait_self_test_page(w, 2));
               ASSERT_NO_FATAL_FAILURE(expect_page_keys_selected(w, {0}));
           }},
          {"second page measuring mode",
           [](ProgramWalker& w) {
               ASSERT_NO_FATAL_FAILURE(press(w, L"Meas"));
               ASSERT_NO_FATAL_FAILURE(expect_page_keys_selected(w, {1}));
           }},
          // A run in the measuring mode (no question before it): the mode keys are off.
          {"second page measuring", start_run, {}, [] { return busy(); }},
          {"second page measured", end_run},
          {"third page",
           [](ProgramWalker& w) {
               ASSERT_NO_FATAL_FAILURE(press(w, L"NEXT"));
               ASSERT_NO_FATAL_FAILURE(wait_self_test_page(w, 3));
               ASSERT_NO_FATAL_FAILURE(expect_page_keys_selected(w, {0}));
           }},
          {"third page calibration mode",
           [](ProgramWalker& w) {
               ASSERT_NO_FATAL_FAILURE(press(w, L"Cals"));
               ASSERT_NO_FATAL_FAILURE(expect_page_keys_selected(w, {1}));
           }},
          {"third page measuring mode",
           [](ProgramWalker& w) {
               ASSERT_NO_FATAL_FAILURE(press(w, L"Meas"));
               ASSERT_NO_FATAL_FAILURE(expect_page_keys_selected(w, {2}));
           }},
          {"third page measuring", start_run, {}, [] { return busy(); }},
          {"third page measured", end_run}}},
    };
}

// --- Rows -------------------------------------------------------------------------------

// The launcher's soft keys: F2 to F10 the user's shortcuts with their captions (the first
// "Exit" and the eighth "Sensors" by default, "." for a shortcut without a function, which is
// off), F11 "MENU"; the arrows move the focus through the icons, ENTER opens one, ESC off. The
// launcher is never left on request (HOME off) and has no key pages (TAB and BACK off).
std::vector<Key> launcher_soft_shortcuts() {
    return {on(F2, L"Exit"), off(F3, L"."), off(F4, L"."), off(F5, L"."), off(F6, L"."),
            off(F7, L"."), off(F8, L"."), on(F9, L"Sensors", Act::Menu), off(F10, L"."),
            on(F11, L"MENU", Act::Dialog)};
}

// The stethoscope's soft keys of page 0 (mono: F8 "Left /\nRight" off): F2 START or STOP,
// F3 to F6 the channels, F7 the volume page, F9 shortcut 7 (none), F10 the playback settings,
// F11 MENU while idle; UP and DOWN the loudness, LEFT and RIGHT empty, ENTER starts, ESC stops
// or leaves; TAB leads to the volume page.
std::vector<Key> stethoscope_soft(bool busy, bool stereo, bool record = false) {
    return {on(F2, record ? L"Record" : busy ? L"STOP" : L"START"), on(F3, L"AC 1"), on(F4, L"AC 2"), on(F5, L"AC 3"),
            on(F6, L"AC 4"), on(F7, L"Volume"),
            stereo ? on(F8, L"Left /\nRight") : off(F8, L"Left /\nRight"),
            off(F9, L"."), titled_dialog(F10, L"Playback\nSettings", L"Playback Settings"),
            busy ? off(F11, L"MENU") : on(F11, L"MENU", Act::Dialog), on(ESC, nullptr),
            on(UP, nullptr), on(DOWN, nullptr), off(LEFT), off(RIGHT),
            busy ? off(ENTER) : on(ENTER, nullptr), off(BACK), on(TAB, nullptr),
            busy ? off(HOME) : on(HOME, nullptr)};
}

// The arrow buttons of the side-button layout: LEFT and RIGHT the loudness, UP the mute,
// DOWN off (the volume in the hint line); with the record strip selected its own (UP and DOWN
// the channel, LEFT and RIGHT the position: at the record's start, LEFT off). F3 selects the
// strip, off without one.
std::vector<Key> listening_arrows(bool busy, bool record, bool selected) {
    if (selected)
        return {on(UP, nullptr), off(LEFT), on(RIGHT, nullptr), on(DOWN, nullptr),
                on(F3, L"Record")};
    return {on(LEFT, nullptr), on(RIGHT, nullptr), off(DOWN),
            busy ? on(UP, L"Mute") : on(UP, L"Mute", Act::Toggles, L"Unmute"),
            record ? on(F3, L"Record") : off(F3)};
}

const Hints kVolumeHint{L"Volume", L"50"};
const Hints kStripHint{L"Cursor", L"Select Ch."};

// Its side buttons: F5 the side (stereo), F6 "L2", F7 the playback settings, F8 Global and F9
// Main Screen while idle; F10, TAB, ESC and F2 the channels; ENTER START or STOP; the arrows.
std::vector<Key> stethoscope_side(bool busy, bool stereo, bool record = false,
                                  bool selected = false) {
    return join(
        {stereo ? on(F5, L"Left /\nRight") : off(F5),
            busy ? off(F6) : on(F6, L"L2"),
            on(F7, L"Playback\nSettings", Act::Dialog, L"Playback Settings"),
            busy ? off(F8) : on(F8, L"Global", Act::Menu),
            busy ? off(F9) : on(F9, L"Main\nScreen"),
            on(F10, L"AC 1"), on(TAB, L"AC 2"), on(ESC, L"AC 3"), on(F2, L"AC 4"),
            on(ENTER, busy ? L"STOP" : L"START")},
        listening_arrows(busy, record, selected));
}

// The ultrasound's soft keys: F2 START or STOP, F3 "Auto\nScale" (on with a complete block or
// while listening), F6 and F7 the loudness pair, F8 the mute, F9 shortcut 7 (none), F10 its
// settings and F11 MENU while idle; ENTER starts, ESC stops or leaves; the arrows empty; no
// key pages.
std::vector<Key> ultrasound_soft(bool busy, std::optional<On> autoScale = std::nullopt,
                                 bool record = false) {
    const On scale = autoScale ? *autoScale : busy ? On::Yes : On::No;
    Key f3 = scale == On::Yes ? on(F3, L"Auto\nScale")
             : scale == On::No ? off(F3, L"Auto\nScale")
                               : either(F3, L"Auto\nScale");
    return {on(F2, record ? L"Record" : busy ? L"STOP" : L"START"), f3, off(F4), off(F5),
            pair_key(F6, L"\U0001F508 50", On::Yes), pair_key(F7, L"\U0001F508 50", On::Yes),
            busy ? on(F8, L"Mute") : on(F8, L"Mute", Act::Toggles, L"Unmute"), off(F9, L"."),
            busy ? off(F10, L"Ultrasound\nSettings")
                 : titled_dialog(F10, L"Ultrasound\nSettings", L"Ultrasound Settings"),
            busy ? off(F11, L"MENU") : on(F11, L"MENU", Act::Dialog), on(ESC, nullptr),
            off(UP), off(DOWN), off(LEFT), off(RIGHT), busy ? off(ENTER) : on(ENTER, nullptr),
            off(BACK), record ? on(TAB, nullptr) : off(TAB), busy ? off(HOME) : on(HOME, nullptr)};
}

// Its side buttons: F5 cleared, F6 to F9 the frame while idle; F2 "Auto\nScale" as F3 above;
// ESC "Main\nScreen" while idle; ENTER START or STOP; the loudness and mute as the
// stethoscope's; F10 and TAB empty, F3 the record strip.
std::vector<Key> ultrasound_side(bool busy, std::optional<On> autoScale = std::nullopt,
                                 bool record = false, bool selected = false) {
    const On scale = autoScale ? *autoScale : busy ? On::Yes : On::No;
    Key f2 = scale == On::Yes ? on(F2, L"Auto\nScale")
             : scale == On::No ? off(F2)
                               : either(F2, L"Auto\nScale");
    return join(
        {off(F5), busy ? off(F6) : on(F6, L"L2"),
            busy ? off(F7) : on(F7, L"Ultrasound\nSettings", Act::Dialog, L"Ultrasound Settings"),
            busy ? off(F8) : on(F8, L"Global", Act::Menu),
            busy ? off(F9) : on(F9, L"Main\nScreen"), f2,
            busy ? off(ESC) : on(ESC, L"Main\nScreen"), on(ENTER, busy ? L"STOP" : L"START"),
            off(F10), off(TAB)},
        listening_arrows(busy, record, selected));
}

// The record strip's page of the soft keys (F2 "Record" leads there): the cursor pair (at the
// record's start only forward), the channel pair, the strip's loudness pair (the strip has
// none: off), the mute; F9 to F11 cleared. ENTER, ESC and HOME as on the first page; the
// arrows cleared; BACK to the first page.
std::vector<Key> strip_soft() {
    return {pair_key(F2, L"Cursor", On::No), pair_key(F3, L"Cursor", On::Yes),
            pair_key(F4, L"Channel", On::Yes), pair_key(F5, L"Channel", On::Yes),
            pair_key(F6, L"\U0001F508 50", On::No), pair_key(F7, L"\U0001F508 50", On::No),
            on(F8, L"Mute", Act::Toggles, L"Unmute"), off(F9), off(F10), off(F11),
            on(ESC, nullptr), off(UP), off(DOWN), off(LEFT), off(RIGHT), on(ENTER, nullptr),
            on(BACK, nullptr), on(TAB, nullptr), on(HOME, nullptr)};
}

// The self test's soft keys: its page's five keys on F2 to F6, START or STOP on F7 (and
// ENTER), PREV and NEXT on F8 and F9 and Main Screen on F11 while idle, F10 empty; ESC stops a
// run; the arrows empty (the pages here have none); no key pages.
std::vector<Key> self_test_soft(std::vector<Key> page, bool busy, bool first, bool last) {
    return join(std::move(page),
                {on(F7, busy ? L"STOP" : L"START"),
                 busy || first ? off(F8, L"PREV") : on(F8, L"PREV"),
                 busy || last ? off(F9, L"NEXT") : on(F9, L"NEXT"), off(F10),
                 busy ? off(F11, L"Main\nScreen") : on(F11, L"Main\nScreen"), on(ENTER, nullptr),
                 busy ? on(ESC, nullptr) : off(ESC), off(UP), off(DOWN), off(LEFT), off(RIGHT),
                 off(BACK), off(TAB), busy ? off(HOME) : on(HOME, nullptr)});
}

// Its side buttons: the page's keys on F10, TAB, ESC, F2 and F3; ENTER START or STOP; F5
// PREV, F6 NEXT and F9 Main Screen while idle, F7 and F8 empty; the arrows blank.
std::vector<Key> self_test_side(std::vector<Key> page, bool busy, bool first, bool last) {
    return join(std::move(page),
                {on(ENTER, busy ? L"STOP" : L"START"), busy || first ? off(F5) : on(F5, L"PREV"),
                 busy || last ? off(F6) : on(F6, L"NEXT"), off(F7), off(F8),
                 busy ? off(F9) : on(F9, L"Main\nScreen"), off(RIGHT), off(LEFT), off(DOWN),
                 off(UP)});
}

// The ICP page's keys: the four supplies and ALL, on also while a run goes (a supply then
// keeps its state).
std::vector<Key> icp_keys(KeyLayout layout) {
    if (layout == kSoft)
        return {on(F2, L"AC 1"), on(F3, L"AC 2"), on(F4, L"AC 3"), on(F5, L"AC 4"),
                on(F6, L"ALL")};
    return {on(F10, L"AC 1"), on(TAB, L"AC 2"), on(ESC, L"AC 3"), on(F2, L"AC 4"),
            on(F3, L"ALL")};
}

// A calibration page's mode keys (the rest of the five blank).
std::vector<Key> mode_keys(KeyLayout layout, const std::vector<const wchar_t*>& modes,
                           bool running = false) {
    static const K soft[] = {F2, F3, F4, F5, F6};
    static const K side[] = {F10, TAB, ESC, F2, F3};
    std::vector<Key> keys;
    for (size_t i = 0; i < 5; ++i) {
        const K key = layout == kSoft ? soft[i] : side[i];
        keys.push_back(i < modes.size() ? running ? off(key, modes[i]) : on(key, modes[i])
                                        : off(key));
    }
    return keys;
}

std::vector<KeyRow> rows() {
    std::vector<KeyRow> all{
        {"Launcher", "idle", kSoft,
         join(launcher_soft_shortcuts(),
              {on(ENTER, nullptr), on(UP, nullptr, Act::Moves),
               on(DOWN, nullptr, Act::Moves), on(RIGHT, nullptr, Act::Moves),
               on(LEFT, nullptr, Act::Moves), off(ESC), off(BACK), off(TAB), off(HOME)})},
        // The side buttons: ENTER "OK", the arrows (UP and DOWN with several icons in a row),
        // F5 without caption, "Sensors", "Global", "Exit"; the mode pages (one page of icons
        // here), "Remote" (no script on the disc), ESC, F2 and F7 off.
        {"Launcher", "idle", kSide,
         {on(ENTER, L"OK"), on(RIGHT, kPicture, Act::Moves), on(LEFT, kPicture, Act::Moves),
          on(DOWN, kPicture, Act::Moves), on(UP, kPicture, Act::Moves), off(F10), off(TAB),
          off(F3), on(F5, L""), off(ESC), off(F2), off(F7), on(F6, L"Sensors", Act::Menu),
          on(F8, L"Global", Act::Menu), on(F9, L"Exit")}},
        // The sensors menu open over it: its rows take the arrows, ENTER and ESC (HOME its
        // way back); the first six shortcuts are cleared, F8 keeps its face, F9 to F11 stay.
        {"Launcher", "sensors menu", kSoft,
         join(soft_menu(), {off(F8, L"."), on(F9, L"Sensors"), off(F10, L"."), on(F11, L"MENU"),
                            off(BACK), off(TAB)}),
         // The message bar shows the menu's title while it is open.
         Hints{L"Sensors"}},
        {"Launcher", "sensors menu", kSide,
         join(side_menu(), {on(F5, L""), on(F6, L"Sensors"), off(F7), on(F8, L"Global"),
                            on(F9, L"Exit")})},

        // The main menu's keys (a menu dialog): the arrows among its entries, ENTER chooses,
        // ESC and HOME leave.
        {"Launcher", "tools menu", kSoft,
         {on(ESC, nullptr), on(UP, nullptr), on(DOWN, nullptr), on(LEFT, nullptr),
          on(RIGHT, nullptr), on(ENTER, nullptr), on(HOME, nullptr), rest_off()}},
        {"Launcher", "tools menu", kSide,
         join(side_menu(), {on(F5, L""), on(F6, L"Sensors"), off(F7), on(F8, L"Global"),
                            on(F9, L"Exit")})},

        {"Stethoscope", "idle", kSoft, stethoscope_soft(false, false)},
        {"Stethoscope", "idle", kSide, stethoscope_side(false, false), kVolumeHint},
        {"Stethoscope", "busy", kSoft, stethoscope_soft(true, false)},
        {"Stethoscope", "busy", kSide, stethoscope_side(true, false), kVolumeHint},
        {"Stethoscope", "stopped", kSoft, stethoscope_soft(false, false)},
        {"Stethoscope", "stopped", kSide, stethoscope_side(false, false), kVolumeHint},
        {"Stethoscope", "settings closed", kSoft, stethoscope_soft(false, false)},
        {"Stethoscope", "settings closed", kSide, stethoscope_side(false, false), kVolumeHint},
        {"Stethoscope", "channel 3", kSoft, stethoscope_soft(false, false)},
        {"Stethoscope", "channel 3", kSide, stethoscope_side(false, false), kVolumeHint},
        // The volume page: the loudness pair on F6 and F7, the mute on F8, the rest of the
        // function keys empty; BACK returns to the first page, whose keys are again those of
        // idle.
        {"Stethoscope", "volume page", kSoft,
         {off(F2), off(F3), off(F4), off(F5), pair_key(F6, L"\U0001F508 50", On::Yes),
          pair_key(F7, L"\U0001F508 50", On::Yes), on(F8, L"Mute", Act::Toggles, L"Unmute"),
          off(F9), off(F10), off(F11), on(ESC, nullptr), on(UP, nullptr), on(DOWN, nullptr),
          off(LEFT), off(RIGHT), on(ENTER, nullptr), on(BACK, nullptr), on(TAB, nullptr),
          on(HOME, nullptr)}},
        {"Stethoscope", "volume page left", kSoft, stethoscope_soft(false, false)},

        {"StethoscopeStereo", "idle", kSoft, stethoscope_soft(false, true)},
        {"StethoscopeStereo", "idle", kSide, stethoscope_side(false, true), kVolumeHint},
        {"StethoscopeStereo", "busy", kSoft, stethoscope_soft(true, true)},
        {"StethoscopeStereo", "busy", kSide, stethoscope_side(true, true), kVolumeHint},
        {"StethoscopeStereo", "stopped", kSoft, stethoscope_soft(false, true)},
        {"StethoscopeStereo", "stopped", kSide, stethoscope_side(false, true), kVolumeHint},
        {"StethoscopeStereo", "right side", kSoft, stethoscope_soft(false, true)},
        {"StethoscopeStereo", "right side", kSide, stethoscope_side(false, true), kVolumeHint},
        // The Global menu over it: the menu's buttons; the frame and the side key stay.
        {"StethoscopeStereo", "menu", kSide,
         join(side_menu(), {on(F5, L"Left /\nRight"), on(F6, L"L2"),
                            on(F7, L"Playback\nSettings"), on(F8, L"Global"),
                            on(F9, L"Main\nScreen")})},

        // A measurement notice takes the keys: "Continue" closes it, "Stop\nMeas" (and ESC)
        // closes it and stops; closed, the run's keys return (the record's strip keeps F2 and
        // F3 of the classic layout).
        {"StethoscopeNotice", "idle", kSoft, stethoscope_soft(false, false, true)},
        {"StethoscopeNotice", "idle", kSide, stethoscope_side(false, false, true), kVolumeHint},
        {"StethoscopeNotice", "notice continued", kSoft, stethoscope_soft(true, false, true)},
        // Listening to the faulty record, the volume hint reads its level or "overload" when
        // the record's signal clips the output (whichever the moment gives): not read here.
        {"StethoscopeNotice", "notice continued", kSide, stethoscope_side(true, false, true)},
        {"StethoscopeRecord", "idle", kSoft, stethoscope_soft(false, false, true)},
        {"StethoscopeRecord", "idle", kSide, stethoscope_side(false, false, true), kVolumeHint},
        {"StethoscopeRecord", "strip", kSoft, strip_soft()},
        {"StethoscopeRecord", "strip", kSide, stethoscope_side(false, false, true, true),
         kStripHint},

        {"Ultrasound", "idle", kSoft, ultrasound_soft(false)},
        {"Ultrasound", "idle", kSide, ultrasound_side(false), kVolumeHint},
        {"Ultrasound", "busy", kSoft, ultrasound_soft(true)},
        {"Ultrasound", "busy", kSide, ultrasound_side(true), kVolumeHint},
        {"Ultrasound", "notice closed", kSoft, ultrasound_soft(true)},
        {"Ultrasound", "notice closed", kSide, ultrasound_side(true), kVolumeHint},
        // After a run that took a block Auto Scale stays on.
        {"Ultrasound", "stopped", kSoft, ultrasound_soft(false, On::Yes)},
        {"Ultrasound", "stopped", kSide, ultrasound_side(false, On::Yes), kVolumeHint},

        {"UltrasoundRecord", "idle", kSoft, ultrasound_soft(false, std::nullopt, true)},
        {"UltrasoundRecord", "idle", kSide, ultrasound_side(false, std::nullopt, true),
         kVolumeHint},
        {"UltrasoundRecord", "strip", kSoft, strip_soft()},
        {"UltrasoundRecord", "strip", kSide, ultrasound_side(false, std::nullopt, true, true),
         kStripHint},

        {"SelfTest", "idle", kSoft, self_test_soft(icp_keys(kSoft), false, true, false)},
        {"SelfTest", "idle", kSide, self_test_side(icp_keys(kSide), false, true, false)},
        {"SelfTest", "supply 1 on", kSoft, self_test_soft(icp_keys(kSoft), false, true, false)},
        {"SelfTest", "supply 1 on", kSide, self_test_side(icp_keys(kSide), false, true, false)},
        {"SelfTest", "all supplies on", kSoft,
         self_test_soft(icp_keys(kSoft), false, true, false)},
        {"SelfTest", "all supplies on", kSide,
         self_test_side(icp_keys(kSide), false, true, false)},
        {"SelfTest", "all supplies off", kSoft,
         self_test_soft(icp_keys(kSoft), false, true, false)},
        {"SelfTest", "all supplies off", kSide,
         self_test_side(icp_keys(kSide), false, true, false)},
        // While a page runs: STOP (ENTER, and ESC of the soft keys); the pages and the way
        // out are off.
        {"SelfTest", "running", kSoft, self_test_soft(icp_keys(kSoft), true, true, false)},
        {"SelfTest", "running", kSide, self_test_side(icp_keys(kSide), true, true, false)},
        {"SelfTest", "after a run", kSoft, self_test_soft(icp_keys(kSoft), false, true, false)},
        {"SelfTest", "after a run", kSide, self_test_side(icp_keys(kSide), false, true, false)},
        // The AC calibration: its two modes; the DC calibration, the last page: three.
        {"SelfTest", "second page", kSoft,
         self_test_soft(mode_keys(kSoft, {L"Cals", L"Meas"}), false, false, false)},
        {"SelfTest", "second page", kSide,
         self_test_side(mode_keys(kSide, {L"Cals", L"Meas"}), false, false, false)},
        {"SelfTest", "second page measuring mode", kSoft,
         self_test_soft(mode_keys(kSoft, {L"Cals", L"Meas"}), false, false, false)},
        {"SelfTest", "second page measuring mode", kSide,
         self_test_side(mode_keys(kSide, {L"Cals", L"Meas"}), false, false, false)},
    };
    // The calculator's menu: the arrows move among its two columns of pages, ENTER opens one,
    // ESC and HOME leave; its pages take ESC, ENTER (the keypads compute, the other pages
    // close) and HOME (back to the screen), the keypads BACK too (the last character). The
    // message bar names the tool while it runs.
    all.push_back({"Calculator", "menu", kSoft,
                   {on(ESC, nullptr), on(UP, nullptr), on(DOWN, nullptr), on(LEFT, nullptr),
                    on(RIGHT, nullptr), on(ENTER, nullptr), on(HOME, nullptr), rest_off()},
                   Hints{L"Calculator"}});
    for (const CalculatorPage& page : kCalculatorPages)
        all.push_back({"Calculator", page.state, kSoft,
                       {on(ESC, nullptr), on(ENTER, nullptr), on(HOME, nullptr),
                        page.keypad ? on(BACK, nullptr) : off(BACK), rest_off()},
                       Hints{L"Calculator"}});
    // While a calibration page measures its mode keys are off.
    for (KeyLayout layout : {kSoft, kSide}) {
        auto page = layout == kSoft ? self_test_soft : self_test_side;
        all.push_back({"SelfTest", "second page measuring", layout,
                       page(mode_keys(layout, {L"Cals", L"Meas"}, true), true, false, false)});
        all.push_back({"SelfTest", "second page measured", layout,
                       page(mode_keys(layout, {L"Cals", L"Meas"}), false, false, false)});
        all.push_back({"SelfTest", "third page measuring", layout,
                       page(mode_keys(layout, {L"Offs", L"Cals", L"Meas"}, true), true, false,
                            true)});
        all.push_back({"SelfTest", "third page measured", layout,
                       page(mode_keys(layout, {L"Offs", L"Cals", L"Meas"}), false, false, true)});
    }
    for (const char* state :
         {"third page", "third page calibration mode", "third page measuring mode"}) {
        all.push_back({"SelfTest", state, kSoft,
                       self_test_soft(mode_keys(kSoft, {L"Offs", L"Cals", L"Meas"}), false, false,
                                      true)});
        all.push_back({"SelfTest", state, kSide,
                       self_test_side(mode_keys(kSide, {L"Offs", L"Cals", L"Meas"}), false, false,
                                      true)});
    }
    // A measurement notice: its two answers alone (see notice_rows).
    for (const char* screen : {"StethoscopeNotice", "Ultrasound"})
        for (KeyRow& row : notice_rows(screen))
            all.push_back(std::move(row));
    return all;
}

KEY_TABLE_GROUP(walks, rows);

}  // namespace
}  // namespace key_table
