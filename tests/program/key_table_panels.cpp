// The panel modules (motor current, fault source, lubrication, calibration): the key table's
// walks and rows.

#include "program/key_table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cwchar>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "acquisition/records/record_fixture.h"
#include "graphs/layer_wnd_rec_preview.h"
#include "platform/code_page.h"
#include "platform/ini_file.h"
#include "shell/screen_modul.h"
#include "shell/screen.h"
#include "support/test_support.h"

namespace key_table {
namespace {

// --- Reaching the states ----------------------------------------------------------------

// A record "rec1" chosen as the signal source in an earlier session: the module opens
// playing it.
void playing_rec1(const std::filesystem::path& work) {
    with_a_record(work);
    const std::wstring cfg = test::wide(work / "data/KT7.cfg");
    platform::write_ini_string(L"SIGNAL SOURCE 0", L"type", L"1", cfg);
    platform::write_ini_string(L"SIGNAL SOURCE 0", L"name", L"rec1", cfg);
}

// The record strip's caption as drawn: the record, the channel, the range and unit shown
// (UI thread).
std::wstring caption_on_ui() {
    auto* module = dynamic_cast<ScreenModul*>(ProgramWalker::TopScreen());
    return module != nullptr && module->GetLayer() != nullptr ? module->GetLayer()->CaptionText()
                                                              : std::wstring();
}
std::wstring strip_caption(ProgramWalker& w) {
    std::wstring caption;
    w.OnUi([&caption] { caption = caption_on_ui(); });
    return caption;
}

// The motor-current module opened: the box of the sensors it puts on the inputs answered
// (the first opening on a record shows it), its settings taken as they are.
void past_the_mca_settings(ProgramWalker& w) {
    ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return !v.dialog.empty(); },
                          "the module's first dialog"));
    if (w.View().dialog == "widgets::CMsgDlg") {  // the sensors in use
        ASSERT_TRUE(w.Key(ui::VK_RETURN));
    }
    ASSERT_TRUE(w.WaitForDialog("CGraphDialog"));  // the settings, as they are
    ASSERT_TRUE(w.Key(ui::VK_ESCAPE));
    ASSERT_TRUE(w.WaitForScreen("ScreenModulMca"));
}

// The strip of the motor-current module reads the range and unit of the current clamp the
// module measures with: "A" (the clamp's 10 mV / A), not the g of the played record's own
// sensor (100 mV / g). Kept from the first opening, which every later one must show alike.
std::wstring& first_mca_caption() {
    static std::wstring caption;
    return caption;
}

// The upper end of a strip caption's range ("... (-2000; 2000)A"); 0 without one.
double caption_high(const std::wstring& caption) {
    const size_t semicolon = caption.rfind(L"; ");
    return semicolon == std::wstring::npos ? 0.0 : std::wcstod(caption.c_str() + semicolon + 2, nullptr);
}

void expect_clamp_caption(ProgramWalker& w, bool first) {
    // The range follows the overview, which is made in the background.
    ASSERT_TRUE(w.WaitFor([](const ProgramView&) { return caption_on_ui().find(L")") != std::wstring::npos; },
                          "the strip's range"));
    const std::wstring caption = strip_caption(w);
    EXPECT_EQ(caption.rfind(L"rec1 - AC1 (", 0), 0u) << platform::to_utf8(caption);
    EXPECT_TRUE(caption.size() > 2 && caption.compare(caption.size() - 2, 2, L")A") == 0)
        << "the strip's unit is not the clamp's: " << platform::to_utf8(caption);
    if (first)
        first_mca_caption() = caption;
    else
        EXPECT_EQ(caption, first_mca_caption()) << "the range differs from the first opening's";
}

// With a record as the source: the module idle, "Record" shown.
void wait_record_key(ProgramWalker& w) {
    ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return v.dialog.empty(); }, "no dialog"));
    ASSERT_NE(test::wait_shown_key(w, L"Record"), 0u);
    ASSERT_TRUE(w.Settle());
}

// "Record" gives the strip the keys; the way back: BACK (soft keys) or "Record" again.
void select_strip(ProgramWalker& w) {
    ASSERT_TRUE(test::press_shown(w, L"Record"));
    ASSERT_TRUE(w.Settle());
}
void leave_strip(ProgramWalker& w) {
    if (w.Layout() == kSoft)
        ASSERT_TRUE(w.TapSoftKey(int(BACK)));
    else
        ASSERT_TRUE(test::press_shown(w, L"Record"));
    ASSERT_TRUE(w.Settle());
}

// The tools menu's list of signal sources over the module (from the open tools menu of the
// classic layout, or through MENU).
void open_signal_sources(ProgramWalker& w) {
    if (w.Layout() == kSoft) {
        ASSERT_TRUE(test::press_shown(w, L"MENU"));
        ASSERT_TRUE(w.WaitForDialog("widgets::MainMenuDialog"));
        for (int i = 0; i < 64; ++i) {
            const ProgramView v = w.View();
            if (v.menuSelected >= 0 &&
                v.menu[size_t(v.menuSelected)].rfind(L"Signal Source", 0) == 0)
                break;
            ASSERT_TRUE(w.Key(ui::VK_DOWN));
        }
        ASSERT_TRUE(w.Key(ui::VK_RETURN));
    } else {
        test::choose_list_row(w, L"Signal Source");
    }
    ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return !v.secondList.empty(); },
                          "the signal sources"));
    ASSERT_TRUE(w.Settle());
}

// The strip of the record, in both layouts: idle with "Record", then the strip selected.
std::vector<Step> record_steps(std::function<void(ProgramWalker&)> open) {
    return {{"idle", std::move(open)},
            {"strip", select_strip},
            {"strip left", leave_strip}};
}

std::vector<Walk> walks() {
    return {
        {"Mca", L"mcsa", {}, kBoth,
         [] {
             std::vector<Step> steps = run_steps(
             [](ProgramWalker& w) {
                 ASSERT_TRUE(w.WaitForDialog("widgets::CMsgDlg"));  // the sensors in use
                 ASSERT_TRUE(w.Key(ui::VK_RETURN));
                 ASSERT_TRUE(w.WaitForDialog("CGraphDialog"));  // the settings, as they are
                 ASSERT_TRUE(w.Key(ui::VK_ESCAPE));
                 ASSERT_NO_FATAL_FAILURE(wait_idle_with(w, L"START"));
             },
             [](ProgramWalker& w) {
                 // Busy once the run proper measures (the speed step before it is a run
                 // too). Its one reading ends by itself about a second later, so the run is
                 // paused (SPACE) to hold the state while its keys are read; STOP ends it.
                 test::answer_mca_speed_step(
                     w,
                     [](const ProgramView&) {
                         auto* module = dynamic_cast<ScreenModul*>(ProgramWalker::TopScreen());
                         return module != nullptr && module->IsBusy() &&
                                !module->IsAcquiringSpeed();
                     },
                     "the run proper");
                 ASSERT_TRUE(w.Key(ui::VK_SPACE));
             });
             // The classic layout's menus over the panel: the sensors' (F6), then the tools
             // menu (F8) in its place.
             steps.push_back({"sensors menu",
                              [](ProgramWalker& w) { ASSERT_NO_FATAL_FAILURE(open_menu(w, L"Sensors")); },
                              {kSide}});
             steps.push_back({"tools menu",
                              [](ProgramWalker& w) {
                                  ASSERT_NO_FATAL_FAILURE(close_menu(w));
                                  ASSERT_NO_FATAL_FAILURE(open_menu(w, L"Global"));
                              },
                              {kSide}});
             return steps;
         }()},
        // The motor-current module playing a record: its strip in and out, then the program
        // started again on the same settings (the module opens again playing it): the strip
        // still reads the current clamp's range and unit.
        {"McaRecord", L"mcsa", playing_rec1, kBoth,
         [] {
             std::vector<Step> steps = record_steps([](ProgramWalker& w) {
                 ASSERT_NO_FATAL_FAILURE(past_the_mca_settings(w));
                 ASSERT_NO_FATAL_FAILURE(wait_record_key(w));
                 ASSERT_NO_FATAL_FAILURE(expect_clamp_caption(w, true));
             });
             // Left for the fault-source expert, which plays the same record: its strip reads
             // the record's own sensor (g) again, not the clamps the motor-current module put
             // on its inputs.
             steps.push_back({"fault source next", [](ProgramWalker& w) {
                                  ASSERT_TRUE(w.Key(ui::VK_ESCAPE));  // "Main\nScreen"
                                  ASSERT_TRUE(w.WaitForScreen("ScreenLauncher"));
                                  ASSERT_NO_FATAL_FAILURE(open_module(w, 8, "ScreenModulTevra"));
                                  ASSERT_TRUE(w.WaitForDialog("MeasParamsDlg"));
                                  ASSERT_TRUE(w.Key(ui::VK_ESCAPE));
                                  ASSERT_NO_FATAL_FAILURE(wait_record_key(w));
                                  ASSERT_TRUE(w.WaitFor(
                                      [](const ProgramView&) {
                                          return caption_on_ui().find(L")") != std::wstring::npos;
                                      },
                                      "the strip's range"));
                                  const std::wstring caption = strip_caption(w);
                                  EXPECT_EQ(caption.rfind(L"rec1 - AC1 (", 0), 0u)
                                      << platform::to_utf8(caption);
                                  EXPECT_TRUE(caption.size() > 2 &&
                                              caption.compare(caption.size() - 2, 2, L")g") == 0)
                                      << "the record's own unit is not back: "
                                      << platform::to_utf8(caption);
                                  // The same signal through the clamp (10 mV / A) reads ten
                                  // times its value through the record's sensor (100 mV / g);
                                  // the axis rounds each range to its own round figures.
                                  const double ratio = caption_high(first_mca_caption()) /
                                                       caption_high(caption);
                                  EXPECT_TRUE(ratio >= 5.0 && ratio <= 20.0)
                                      << platform::to_utf8(first_mca_caption()) << " against "
                                      << platform::to_utf8(caption);
                              }});
             steps.push_back({"opened again", [](ProgramWalker& w) {
                                  ASSERT_TRUE(w.Stop());
                                  ASSERT_TRUE(w.Restart());
                                  ASSERT_NO_FATAL_FAILURE(past_the_mca_settings(w));
                                  ASSERT_NO_FATAL_FAILURE(wait_record_key(w));
                                  ASSERT_NO_FATAL_FAILURE(expect_clamp_caption(w, false));
                              }});
             return steps;
         }()},
        {"Tevra", L"tevra", {}, kBoth,
         [] {
             std::vector<Step> steps = run_steps(
                 [](ProgramWalker& w) {
                     ASSERT_TRUE(w.WaitForDialog("MeasParamsDlg"));
                     ASSERT_TRUE(w.Key(ui::VK_ESCAPE));
                     ASSERT_NO_FATAL_FAILURE(wait_idle_with(w, L"START"));
                 },
                 [](ProgramWalker& w) {
                     ASSERT_TRUE(w.WaitForDialog("widgets::DlgSelectSpeed"));
                     ASSERT_TRUE(w.Key(ui::VK_RETURN));  // the speed found
                 });
             // The tools menu over the panel (the classic layout's F8), then its list of
             // signal sources (both layouts), closed by ESC.
             steps.push_back({"tools menu",
                              [](ProgramWalker& w) { ASSERT_NO_FATAL_FAILURE(open_menu(w, L"Global")); },
                              {kSide}});
             steps.push_back({"signal sources", open_signal_sources});
             steps.push_back({"sources closed", [](ProgramWalker& w) {
                                  ASSERT_TRUE(w.Key(ui::VK_ESCAPE));
                                  ASSERT_TRUE(w.WaitFor(
                                      [](const ProgramView& v) {
                                          return v.secondList.empty() && v.popup.empty() &&
                                                 v.dialog.empty();
                                      },
                                      "the list closed"));
                                  ASSERT_TRUE(w.Settle());
                              }});
             return steps;
         }()},
        // The fault-source expert opened with a record as the signal source: its record strip
        // beside the panel.
        {"TevraRecord", L"", with_a_record, kBoth,
         [] {
             std::vector<Step> steps = record_steps([](ProgramWalker& w) {
                 ASSERT_TRUE(w.WaitForScreen("ScreenLauncher"));
                 ASSERT_NO_FATAL_FAILURE(choose_tool(w, L"Signal Source", L"rec1"));
                 ASSERT_NO_FATAL_FAILURE(open_module(w, 8, "ScreenModulTevra"));
                 ASSERT_TRUE(w.WaitForDialog("MeasParamsDlg"));
                 ASSERT_TRUE(w.Key(ui::VK_ESCAPE));
                 ASSERT_NO_FATAL_FAILURE(wait_record_key(w));
             });
             // START: the speed step finds no speed in the short record, and the run is not
             // started: the module is idle again, with its keys.
             steps.push_back({"no speed found", [](ProgramWalker& w) {
                                  ASSERT_TRUE(w.Key(ui::VK_RETURN));  // START
                                  ASSERT_TRUE(w.WaitFor(
                                      [](const ProgramView& v) { return v.dialog.empty() && !busy(); },
                                      "the speed step's end"));
                                  ASSERT_TRUE(w.Settle());
                              }});
             return steps;
         }()},
        {"Pomur", L"pomur", {}, kBoth,
         [] {
             std::vector<Step> steps = run_steps([](ProgramWalker& w) {
                 ASSERT_TRUE(w.WaitForScreen("ScreenModulPomur"));
                 ASSERT_NO_FATAL_FAILURE(escape_dialogs(w, 3));
                 ASSERT_NO_FATAL_FAILURE(wait_idle_with(w, L"START"));
             });
             // The sensors' menu over the panel (the classic layout's F6).
             steps.push_back({"sensors menu",
                              [](ProgramWalker& w) {
                                  ASSERT_NO_FATAL_FAILURE(open_menu(w, L"Sensors"));
                              },
                              {kSide}});
             return steps;
         }()},
        // The lubrication module playing a record: its strip in and out. The record's first
        // input, the module's, lost its sensor supply: a run shows the ICP notice, whose keys
        // are the notice's alone; "Continue" gives the run its keys again.
        {"PomurRecord", L"pomur", [](const std::filesystem::path& work) {
             playing_an_icp_fault_record(work);
         }, kBoth,
         [] {
             std::vector<Step> steps = record_steps([](ProgramWalker& w) {
                 ASSERT_TRUE(w.WaitForScreen("ScreenModulPomur"));
                 ASSERT_NO_FATAL_FAILURE(escape_dialogs(w, 3));
                 ASSERT_NO_FATAL_FAILURE(wait_record_key(w));
             });
             // The lubrication module's run asks for the speed first (ENTER takes it).
             steps.push_back({"notice", [](ProgramWalker& w) {
                                  ASSERT_NO_FATAL_FAILURE(reach_icp_notice(w));
                              }});
             steps.push_back({"busy", continue_notice, {}, [] { return busy(); }});
             steps.push_back({"stopped", [](ProgramWalker& w) {
                                  ASSERT_TRUE(w.Key(ui::VK_ESCAPE));  // STOP
                                  ASSERT_TRUE(w.WaitFor([](const ProgramView&) { return !busy(); },
                                                        "the run stopped"));
                                  ASSERT_NO_FATAL_FAILURE(answer_end_boxes(w));
                                  ASSERT_NO_FATAL_FAILURE(wait_record_key(w));
                              }});
             return steps;
         }()},
        // The motor-current module on a motor whose rotor-bar count is given: the
        // eccentricity view is offered too.
        {"McaRotorBars", L"mcsa",
         [](const std::filesystem::path& work) {
             platform::write_ini_string(L"MCA", L"rotor bars", L"28",
                                        test::wide(work / "data/KT7.cfg"));
         },
         kBoth,
         {{"idle", [](ProgramWalker& w) {
               ASSERT_NO_FATAL_FAILURE(past_the_mca_settings(w));
               ASSERT_NO_FATAL_FAILURE(wait_idle_with(w, L"START"));
           }}}},
        // The calibration: a run, then a connection to the calibration station sought (no
        // station answers: it goes on seeking) and given up.
        {"Calibration", L"calib", {}, kBoth,
         [] {
             std::vector<Step> steps = run_steps(
                 [](ProgramWalker& w) {
                     ASSERT_TRUE(w.WaitForDialog("CalibDialog"));
                     ASSERT_TRUE(w.Key(ui::VK_ESCAPE));
                     ASSERT_TRUE(w.WaitForScreen("ScreenModulCalib"));
                     ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return v.dialog.empty(); },
                                           "the settings closed"));
                     ASSERT_TRUE(w.Settle());
                     // The info line names the module and its channel.
                     EXPECT_TRUE(w.View().StatusHas(L"Calibration (AC 1)")) << w.View().Describe();
                 },
                 {}, ui::VK_RETURN, ui::VK_ESCAPE);
             steps.push_back({"connecting", [](ProgramWalker& w) {
                                  ASSERT_TRUE(test::press_shown(w, L"Connect"));
                                  ASSERT_NE(test::wait_shown_key(w, L"Stop\nConnect"), 0u);
                                  ASSERT_TRUE(w.Settle());
                              }});
             steps.push_back({"connection given up", [](ProgramWalker& w) {
                                  ASSERT_TRUE(test::press_shown(w, L"Stop\nConnect"));
                                  ASSERT_NE(test::wait_shown_key(w, L"Connect"), 0u);
                                  ASSERT_TRUE(w.Settle());
                              }});
             steps.push_back({"tools menu",
                              [](ProgramWalker& w) { ASSERT_NO_FATAL_FAILURE(open_menu(w, L"Global")); },
                              {kSide}});
             return steps;
         }()},
    };
}

// --- The rows ---------------------------------------------------------------------------

// The module's bottom soft keys (F8 to F11): F8 off, F9 the user shortcut 7 (none is set:
// ".", off), the module's settings (with its title in the message bar) and MENU while idle,
// all off while busy.
std::vector<Key> soft_bottom(const wchar_t* settings, const wchar_t* title, bool idle) {
    if (!idle)
        return {off(F8), off(F9, L"."), off(F10, settings), off(F11, L"MENU")};
    return {off(F8), off(F9, L"."), titled_dialog(F10, settings, title),
            on(F11, L"MENU", Act::Dialog)};
}

// The soft keys of a panel module's own state: ENTER while idle, ESC always; UP, DOWN and the
// page keys off; HOME (leaving the module) while idle.
std::vector<Key> soft_frame(bool idle) {
    return {idle ? on(ENTER, nullptr) : off(ENTER), on(ESC, nullptr), off(UP), off(DOWN),
            off(BACK), off(TAB), idle ? on(HOME, nullptr) : off(HOME)};
}

// The side buttons' bottom row (F5 to F9): F5 taken by the module, without a menu; the
// sensors' menu, the settings, the tools menu and the way out while idle; all off while busy.
// Their menus and dialog are opened in place (`pressed`) where no menu or list is open.
std::vector<Key> side_bottom(const wchar_t* settings, bool idle, bool sensors = true,
                             bool pressed = true) {
    if (!idle)
        return {off(F5), off(F6), off(F7), off(F8), off(F9)};
    const Act menu = pressed ? Act::Menu : Act::None;
    return {off(F5), sensors ? on(F6, L"Sensors", menu) : off(F6),
            on(F7, settings, pressed ? Act::Dialog : Act::None), on(F8, L"Global", menu),
            on(F9, L"Main\nScreen")};
}

// START on ENTER and the way out (or STOP) on ESC of the classic layout.
std::vector<Key> side_start_stop(bool idle) {
    return {idle ? on(ENTER, L"START") : off(ENTER), on(ESC, idle ? L"Main\nScreen" : L"STOP")};
}

// Idle, busy and measured of a single-panel module in one layout: the module's keys given
// by its state.
using StateKeys = std::function<std::vector<Key>(bool idle)>;
void add_run_rows(std::vector<KeyRow>& rows, const char* screen, const StateKeys& soft,
                  const StateKeys& side) {
    for (const char* state : {"idle", "busy", "stopped"}) {
        const bool idle = std::string(state) != "busy";
        rows.push_back({screen, state, kSoft, join(soft(idle), {rest_off()}), kNoHints});
        rows.push_back({screen, state, kSide, join(side(idle), {rest_off()}), kNoHints});
    }
}

// A module playing a record: soft key F2 "Record" (in place of START and STOP) gives the
// strip the keys; the classic layout's F3 "Record" toggles its selection.
std::vector<Key> soft_record_idle(const wchar_t* settings, const wchar_t* title) {
    return join(join({on(F2, L"Record")}, soft_frame(true)), soft_bottom(settings, title, true));
}
std::vector<Key> side_record_idle(const wchar_t* settings) {
    return join(join(side_start_stop(true), {on(F3, L"Record")}), side_bottom(settings, true));
}

// The record strip selected. Soft keys: its own page over the module's keys (the cursor pair
// browses the record, from its start: back off; the channel pair, the record's channel shown
// having one before and one after it; the volume pair off, the strip offers no loudness; F8 the
// speaker's mute; F9 to F11 cleared), ENTER and ESC the module's, the arrows off (no graph
// holds them), and BACK the way back. Side buttons: the strip's arrows beside the module's
// keys, with their hint lines.
std::vector<Key> soft_strip() {
    return {pair_key(F2, L"Cursor", On::No),  pair_key(F3, L"Cursor", On::Yes),
            pair_key(F4, L"Channel", On::Yes), pair_key(F5, L"Channel", On::Yes),
            pair_key(F6, nullptr, On::No),     pair_key(F7, nullptr, On::No),
            on(F8, L"Mute", Act::Toggles, L"Unmute"),
            off(F9),  off(F10), off(F11), on(ENTER, nullptr), on(ESC, nullptr), off(UP),
            off(DOWN), off(LEFT), off(RIGHT), on(BACK, nullptr), off(TAB), on(HOME, nullptr)};
}
std::vector<Key> side_strip(const wchar_t* settings) {
    return join(join(side_start_stop(true), {on(F3, L"Record"), on(UP, nullptr), on(DOWN, nullptr),
                                             off(LEFT), on(RIGHT, nullptr)}),
                side_bottom(settings, true));
}
const Hints kStripHints{L"Cursor", L"Select Ch."};

void add_record_rows(std::vector<KeyRow>& rows, const char* screen, const wchar_t* settings,
                     const wchar_t* title) {
    for (const char* state : {"idle", "strip left"}) {
        const bool left = std::string(state) != "idle";
        rows.push_back({screen, state, kSoft, join(soft_record_idle(settings, title), {rest_off()}),
                        kNoHints});
        // Once the strip was selected, its hint lines keep their texts, hidden: the table reads
        // a hint label by its window and text, not by whether its text is drawn, so the hints
        // of the later side-button states are not read (the frames show them gone).
        rows.push_back({screen, state, kSide, join(side_record_idle(settings), {rest_off()}),
                        left ? std::nullopt : std::optional(kNoHints)});
    }
    rows.push_back({screen, "strip", kSoft, soft_strip(), kNoHints});
    rows.push_back({screen, "strip", kSide, join(side_strip(settings), {rest_off()}), kStripHints});
}

std::vector<KeyRow> rows() {
    std::vector<KeyRow> all;

    // The motor-current analysis: START on F2 (STOP while busy) and ENTER, the views on F3
    // "Rotor", F4 "Power Quality" and F5 "Ecc." (off: the settings give no rotor-bar count),
    // the cursor on F7, the shown spectrum's LEFT and RIGHT (off: its cursor is off). The
    // classic layout: the views on F10, TAB and F2, F3 without a record nothing.
    add_run_rows(
        all, "Mca",
        [](bool idle) {
            // Power Quality first: the rotor view is the one shown, and Rotor brings it back.
            return join(join({on(F2, idle ? L"START" : L"STOP"),
                              on(F4, L"Power Quality", Act::Moves), on(F3, L"Rotor", Act::Moves),
                              off(F5, L"Ecc."), off(F6),
                              on(F7, L"Cursor"), off(LEFT), off(RIGHT)},
                             soft_frame(idle)),
                        soft_bottom(L"MCSA\nSettings", L"MCSA Settings", idle));
        },
        [](bool idle) {
            return join(join(side_start_stop(idle),
                             {on(TAB, L"Power Quality", Act::Moves), on(F10, L"Rotor", Act::Moves),
                              off(F2), off(F3)}),
                        side_bottom(L"MCSA\nSettings", idle));
        });

    // A menu over the motor-current panel: the menu's buttons (the views' buttons off), the
    // module's bottom row beside them.
    for (const char* state : {"sensors menu", "tools menu"})
        all.push_back({"Mca", state, kSide,
                       join(side_menu(), side_bottom(L"MCSA\nSettings", true, true, false)),
                       kNoHints});

    // With a rotor-bar count: "Ecc." (F5; F2 of the classic layout) shows the eccentricity
    // view.
    all.push_back({"McaRotorBars", "idle", kSoft,
                   join(join({on(F2, L"START"), on(F4, L"Power Quality", Act::Moves),
                              on(F3, L"Rotor", Act::Moves), on(F5, L"Ecc.", Act::Moves), off(F6),
                              on(F7, L"Cursor"), off(LEFT), off(RIGHT)},
                             soft_frame(true)),
                        join(soft_bottom(L"MCSA\nSettings", L"MCSA Settings", true), {rest_off()})),
                   kNoHints});
    all.push_back({"McaRotorBars", "idle", kSide,
                   join(join(side_start_stop(true),
                             {on(TAB, L"Power Quality", Act::Moves), on(F10, L"Rotor", Act::Moves),
                              on(F2, L"Ecc.", Act::Moves), off(F3)}),
                        join(side_bottom(L"MCSA\nSettings", true), {rest_off()})),
                   kNoHints});

    // The fault-source expert and the lubrication module: START on F2 (STOP while busy) and
    // ENTER, their settings on F10 (F7 of the classic layout); nothing else of their own.
    for (auto [screen, settings, title] :
         {std::tuple{"Tevra", L"TEVRA\nSettings", L"TEVRA Settings"},
          std::tuple{"Pomur", L"Pomur\nSettings", L"Pomur Settings"}}) {
        add_run_rows(
            all, screen,
            [settings, title](bool idle) {
                return join(join({on(F2, idle ? L"START" : L"STOP")}, soft_frame(idle)),
                            soft_bottom(settings, title, idle));
            },
            [settings](bool idle) { return join(side_start_stop(idle), side_bottom(settings, idle)); });
    }
    // The tools menu over the fault-source expert's panel (the classic layout), then its list
    // of signal sources: the list's keys (its ENTER "OK" and ESC "Cancel", the arrows, its
    // page keys, Find and the Properties key; its title in the status bar, the message bar
    // hidden), the module's bottom keys beside them; closed, the module's keys as before.
    all.push_back({"Tevra", "tools menu", kSide,
                   join(side_menu(), side_bottom(L"TEVRA\nSettings", true, true, false)),
                   kNoHints});
    all.push_back({"Tevra", "signal sources", kSoft,
                   {on(F2, L"Properties"), on(F3, L"Find"), off(F4), off(F5),
                    on(F6, L"Page\nUp"), on(F7, L"Page\nDown"), off(F8), off(F9, L"."),
                    on(F10, L"TEVRA\nSettings"), on(F11, L"MENU"), on(ENTER, nullptr),
                    on(ESC, nullptr), on(UP, nullptr), on(DOWN, nullptr), off(LEFT), off(RIGHT),
                    off(BACK), off(TAB), on(HOME, nullptr)},
                   kNoHints});
    all.push_back({"Tevra", "signal sources", kSide,
                   join({on(ENTER, L"OK"), on(ESC, L"Cancel"), on(UP, nullptr), on(DOWN, nullptr),
                         off(LEFT), on(RIGHT, L"Properties"), on(F10, L"Page\nUp"),
                         on(TAB, L"Page\nDown"), on(F2, L"Find"), off(F3)},
                        side_bottom(L"TEVRA\nSettings", true, true, false)),
                   kNoHints});
    for (const KeyRow& row : std::vector<KeyRow>(all))
        if (std::string(row.screen) == "Tevra" && std::string(row.state) == "idle") {
            KeyRow again = row;
            again.state = "sources closed";
            all.push_back(again);
        }

    // A menu over the panel: the menu's buttons, the module's bottom row beside them.
    all.push_back({"Pomur", "sensors menu", kSide,
                   join(side_menu(), {off(F5), on(F6, L"Sensors"), on(F7, L"Pomur\nSettings"),
                                      on(F8, L"Global"), on(F9, L"Main\nScreen")}),
                   kNoHints});

    // Playing a record: the strips of the three modules that have one.
    add_record_rows(all, "McaRecord", L"MCSA\nSettings", L"MCSA Settings");
    add_record_rows(all, "TevraRecord", L"TEVRA\nSettings", L"TEVRA Settings");
    for (const KeyRow& row : std::vector<KeyRow>(all))
        if (std::string(row.screen) == "TevraRecord" && std::string(row.state) == "strip left") {
            KeyRow again = row;
            again.state = "no speed found";
            all.push_back(again);
        }
    add_record_rows(all, "PomurRecord", L"Pomur\nSettings", L"Pomur Settings");
    // The motor-current module's views beside "Record", on the classic layout also beside
    // the selected strip (the views stay on F10, TAB and F2 there).
    for (KeyRow& row : all)
        if (std::string(row.screen) == "McaRecord" &&
            (std::string(row.state) != "strip" || row.layout == kSide)) {
            const std::vector<Key> views =
                row.layout == kSoft
                    ? std::vector<Key>{on(F3, L"Rotor"), on(F4, L"Power Quality"),
                                       off(F5, L"Ecc."), on(F7, L"Cursor")}
                    : std::vector<Key>{on(F10, L"Rotor"), on(TAB, L"Power Quality"), off(F2)};
            row.keys.insert(row.keys.begin(), views.begin(), views.end());
        }
    // The fault-source expert's keys on the same record.
    all.push_back({"McaRecord", "fault source next", kSoft,
                   join(soft_record_idle(L"TEVRA\nSettings", L"TEVRA Settings"), {rest_off()}),
                   kNoHints});
    all.push_back({"McaRecord", "fault source next", kSide,
                   join(side_record_idle(L"TEVRA\nSettings"), {rest_off()})});
    // Opened again on the settings of the first session: as at the first opening.
    for (const KeyRow& row : std::vector<KeyRow>(all))
        if (std::string(row.screen) == "McaRecord" && std::string(row.state) == "idle") {
            KeyRow again = row;
            again.state = "opened again";
            all.push_back(again);
        }

    // The record's run: the ICP notice first; after "Continue" the run's keys, F2 still
    // "Record" (the strip stays the first key's while a record plays; STOP is ESC).
    for (KeyRow& row : notice_rows("PomurRecord"))
        all.push_back(row);
    all.push_back({"PomurRecord", "busy", kSoft,
                   join(join({on(F2, L"Record")}, soft_frame(false)),
                        join(soft_bottom(L"Pomur\nSettings", nullptr, false), {rest_off()})),
                   kNoHints});
    all.push_back({"PomurRecord", "busy", kSide,
                   join(join(side_start_stop(false), {on(F3, L"Record")}),
                        join(side_bottom(L"Pomur\nSettings", false), {rest_off()}))});
    all.push_back({"PomurRecord", "stopped", kSoft,
                   join(soft_record_idle(L"Pomur\nSettings", L"Pomur Settings"), {rest_off()}),
                   kNoHints});
    all.push_back({"PomurRecord", "stopped", kSide,
                   join(side_record_idle(L"Pomur\nSettings"), {rest_off()})});

    // The calibration: ENTER starts and stops (ESC stops, off while idle; it never leaves
    // the module), the connection on F2 (F10 of the classic layout), "ICP\noff" on F3 (TAB)
    // off: the module's inputs are raw inputs without ICP. Its settings on F10 (F7); the
    // sensors' menu off. ENTER stays on while it runs: it stops the run too.
    // While it seeks the station the connection key offers to stop seeking ("Stop\nConnect");
    // the rest stays as while idle (ENTER on: it does nothing then, a run would stop the
    // seeking).
    for (const char* state : {"idle", "busy", "stopped", "connecting", "connection given up"}) {
        const bool idle = std::string(state) != "busy";
        const wchar_t* connect =
            std::string(state) == "connecting" ? L"Stop\nConnect" : L"Connect";
        std::vector<Key> soft{on(F2, connect), off(F3, L"ICP\noff"), on(ENTER, nullptr),
                              idle ? off(ESC) : on(ESC, nullptr), off(UP), off(DOWN),
                              off(LEFT), off(RIGHT), off(BACK), off(TAB),
                              idle ? on(HOME, nullptr) : off(HOME)};
        all.push_back({"Calibration", state, kSoft,
                       join(join(soft, soft_bottom(L"Calibration\nSettings",
                                                   L"Calibration Settings", idle)),
                            {rest_off()}),
                       kNoHints});
        std::vector<Key> side{on(ENTER, idle ? L"START" : L"STOP"), on(F10, connect),
                              off(TAB), off(ESC)};
        all.push_back({"Calibration", state, kSide,
                       join(join(side, side_bottom(L"Calibration\nSettings", idle, false)),
                            {rest_off()}),
                       kNoHints});
    }
    all.push_back({"Calibration", "tools menu", kSide,
                   join(side_menu(), side_bottom(L"Calibration\nSettings", true, false, false)),
                   kNoHints});
    return all;
}

KEY_TABLE_GROUP(walks, rows);

}  // namespace
}  // namespace key_table
