// The main paths of the modules through the program: measuring the demo source, listening,
// the pictures of the animation modules, the pages without a board and the tools; and a
// table of the modules' runs, each started by its start key and stopped by its stop key.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <cmath>
#include <cwchar>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "animation/animation_wnd.h"
#include "animation/zep_manager.h"
#include "animation/screens/wav_animation_wnd.h"
#include "graphs/graph_display.h"
#include "graphs/graph_page.h"
#include "modules/screen_modul_analyser.h"
#include "modules/screen_modul_bump.h"
#include "modules/kp_wnd.h"
#include "modules/screen_modul_calib.h"
#include "modules/screen_modul_tevra.h"
#include "modules/screen_modul_ultrasound.h"
#include "modules/self_test/screen_modul_tests.h"
#include "widgets/soft_key_manager.h"
#include "modules/screen_modul_recorder.h"
#include "modules/wnd_pomur.h"
#include "modules/wnd_tevra.h"
#include "graphs/graph_values.h"
#include "graphs/peak_meter.h"
#include "modules/screen_modul_project2.h"
#include "platform/code_page.h"
#include "platform/ini_file.h"
#include "params/data_cell_type_param.h"
#include "program/main_paths.h"
#include "platform/ui/window.h"
#include "storage/data_buffer.h"
#include "support/kill_during_replace.h"
#include "support/test_support.h"
#include "widgets/list_box.h"
#include "widgets/main_window_link.h"

namespace {

using test::MainPath;
using test::ProgramView;
using test::ProgramWalker;
using test::top_screen_child;

// The frequency of the highest line of the open analyser set's spectrum, when one holds a
// measured spectrum; -1 otherwise. UI thread.
double spectrum_peak_hz() {
    auto* analyser = dynamic_cast<ScreenModulAnalyser*>(ProgramWalker::TopScreen());
    if (analyser == nullptr)
        return -1;
    for (r6600::DataBuffer* buffer : analyser->Project().GetActualSetItems()) {
        if (buffer == nullptr)
            continue;
        r6600::BufferLock lock(*buffer);
        const double* values = buffer->GetMainArray();
        const int32_t n = buffer->GetLength();
        const int32_t type = buffer->GetItemTypeParam().GetEffectiveType();
        if (!buffer->IsDataValid() || values == nullptr || n < 2 ||
            (type != r6600::DataTypeSpec && type != r6600::DataTypeDemodSpec))
            continue;
        const double* top = std::max_element(values, values + n);
        return double(top - values) * buffer->GetAbscissaStep();
    }
    return -1;
}

using test::press_shown;

bool wait_start_key(ProgramWalker& w, const std::wstring& caption) {
    return test::wait_shown_key(w, caption) != 0;
}

// Leaves an idle module for the launcher: ESC in the soft-key layout; in the side-button
// layout, where ESC may be a key of the module's own (an input), its "Main\nScreen" button.
void leave_module(ProgramWalker& w) {
    if (w.Layout() == test::KeyLayout::SideButtons) {
        ASSERT_TRUE(press_shown(w, L"Main\nScreen"));
    } else {
        ASSERT_TRUE(w.Key(ui::VK_ESCAPE));
    }
    EXPECT_TRUE(w.WaitForScreen("ScreenLauncher"));
}

// A listening module (stethoscope, ultrasound): START starts listening on the demo input,
// the loudspeaker plays, STOP stops; the module is left for the launcher.
void listens_and_stops(ProgramWalker& w) {
    const size_t played = w.SoundBytesPlayed();
    const size_t mark = w.LogMark();
    ASSERT_TRUE(press_shown(w, L"START"));
    ASSERT_TRUE(wait_start_key(w, L"STOP"));
    ASSERT_TRUE(w.WaitFor([&w, played](const ProgramView&) { return w.SoundBytesPlayed() > played; },
                          "sound from the demo input"));
    ASSERT_TRUE(press_shown(w, L"STOP"));
    ASSERT_TRUE(w.WaitForLog(L"Meas stopped", mark));
    ASSERT_TRUE(wait_start_key(w, L"START"));
    leave_module(w);
}

// The row of a project list that is shown and empty on the default work directory, its
// instrument disc without the demo route and model (the start module, or the launcher's
// icon): ESC leaves it. (The first project through the
// list's "New": the first-project rows of modules_paths_test.cpp.)
MainPath empty_list_row(const char* name, int module, const wchar_t* open, const char* screenClass,
                        const wchar_t* listTitle) {
    MainPath row;
    row.name = name;
    row.module = module;
    row.open = open;
    row.prepare = test::without_demo_disc;
    row.run = [module, open, screenClass, listTitle](ProgramWalker& w) {
        if (*open == L'\0') {
            ASSERT_TRUE(test::open_from_launcher(w, module));
        }
        ASSERT_TRUE(w.WaitForScreen(screenClass));
        const ProgramView v = w.View();
        EXPECT_TRUE(v.StatusHas(listTitle)) << v.Describe();
        EXPECT_TRUE(v.list.empty()) << v.Describe();
        ASSERT_TRUE(w.Key(ui::VK_ESCAPE));
        EXPECT_TRUE(w.WaitForScreen("ScreenLauncher"));
    };
    return row;
}

// The ultrasound's waveform header as drawn (its left part, and after "|" its right
// part) and the length of the record it shows (0 without one). UI thread.
std::pair<std::wstring, int32_t> ultrasound_header() {
    auto* u = dynamic_cast<ScreenModulUltrasound*>(ProgramWalker::TopScreen());
    if (u == nullptr)
        return {L"", -1};
    r6600::DataBuffer* buffer = u->timeGraph.GetBuffer();
    int32_t length = 0;
    if (buffer != nullptr && u->HasTimeRecord()) {
        r6600::BufferLock lock(*buffer);
        length = buffer->GetLength();
    }
    return {u->timeGraph.DrawnHeaderLeft() + L"|" + u->timeGraph.DrawnHeaderRight(), length};
}

MainPath ultrasound_header_row(const char* name, const wchar_t* facelift, uint32_t startKey) {
    MainPath row;
    row.name = name;
    row.module = 14;
    row.open = L"ultrasound";
    row.run = [startKey](ProgramWalker& w) {
        ASSERT_TRUE(w.WaitForDialog("widgets::CMsgDlg"));  // the sensor in use
        ASSERT_TRUE(w.Key(ui::VK_RETURN));
        ASSERT_TRUE(w.WaitForScreen("ScreenModulUltrasound"));
        ASSERT_TRUE(w.Settle());
        std::pair<std::wstring, int32_t> before;
        w.OnUi([&before] { before = ultrasound_header(); });
        EXPECT_NE(before.first.find(L"time ch:1"), std::wstring::npos)
            << platform::to_utf8(before.first);
        EXPECT_EQ(before.first.find(L"NS:"), std::wstring::npos) << platform::to_utf8(before.first);
        EXPECT_EQ(before.first.find(L"T:"), std::wstring::npos) << platform::to_utf8(before.first);
        const size_t mark = w.LogMark();
        ASSERT_TRUE(w.Key(startKey));
        ASSERT_TRUE(w.WaitForLog(L"Starting meas", mark));
        std::pair<std::wstring, int32_t> running;
        ASSERT_TRUE(w.WaitFor(
            [&running](const ProgramView&) {
                running = ultrasound_header();
                return running.second > 0 && running.first.find(L"NS:") != std::wstring::npos;
            },
            "the run's record in the header"));
        // The device's blocks of 24576 samples (1/8 s at 196608 S/s): three make the chunk.
        EXPECT_EQ(running.second, 73728);
        EXPECT_NE(running.first.find(L"NS:73728 T:0.375s"), std::wstring::npos)
            << platform::to_utf8(running.first);
        // The shown record is its one reading: the count of averages says so.
        EXPECT_NE(running.first.find(L"|1/1"), std::wstring::npos)
            << platform::to_utf8(running.first);
    };
    row.prepare = [facelift](const std::filesystem::path& work) {
        ASSERT_TRUE(platform::write_ini_string(
            L"globals", L"facelift", facelift, platform::from_utf8((work / "data/KT7.cfg").string())));
    };
    return row;
}

// The shown animation view of the page, or null. UI thread.
const zep::AnimationWnd* animation_view() {
    std::vector<const ui::Window*> pending{ProgramWalker::TopScreen()};
    while (!pending.empty()) {
        const ui::Window* w = pending.back();
        pending.pop_back();
        if (w == nullptr || !w->IsWindowVisible())
            continue;
        if (auto* view = dynamic_cast<const zep::AnimationWnd*>(w))
            return view;
        pending.insert(pending.end(), w->Children().begin(), w->Children().end());
    }
    return nullptr;
}

// The animation view's time (s), or -1 without a view. UI thread.
double animation_time() {
    const zep::AnimationWnd* view = animation_view();
    return view != nullptr ? view->Time() : -1;
}

// A first project from the project menu of an empty list (the key "Project": F8 of the soft
// keys, button F5 of the side buttons; "New", the name proposed): true when it is listed,
// its name in name.
bool new_project(ProgramWalker& w, std::wstring& name) {
    if (!press_shown(w, L"Project"))
        return false;
    const ProgramView menu = w.View();
    if (menu.popup.empty() || menu.popup[0] != L"New" || !w.Key(ui::VK_RETURN) ||
        !w.WaitForDialog("widgets::CTextEditDlg") || !w.Key(ui::VK_RETURN) ||
        !w.WaitFor([](const ProgramView& v) { return v.list.size() == 1; }, "the new project listed"))
        return false;
    name = w.View().list[0];
    return true;
}

// A first waveform-animation project, its set-up answered with the keys and saved (its
// "Save" key): true when the project is open.
bool open_new_wav_project(ProgramWalker& w, std::initializer_list<uint32_t> setupKeys) {
    std::wstring name;
    return w.WaitForScreen("ScreenModulWavAnimation") && new_project(w, name) &&
           w.Key(ui::VK_RETURN) && w.WaitForDialog("WavAnimationDialog") && w.Keys(setupKeys) &&
           press_shown(w, L"Save") &&
           w.WaitFor([name](const ProgramView& v) { return v.title == name && v.dialog.empty(); },
                     "the project open");
}

// What the bump-test screen shows of its run. UI thread.
struct BumpState {
    bool settingTrigger = false;
    bool graphView = false;
    double trigger = 0;
    std::wstring strip;
    int32_t averages = -1;
    std::vector<double> spectrum;  // the averaged spectrum's lines, when one is measured
};
BumpState bump_state() {
    BumpState s;
    auto* bump = dynamic_cast<ScreenModulBumpTest*>(ProgramWalker::TopScreen());
    if (bump == nullptr)
        return s;
    s.settingTrigger = bump->IsSettingTrigger();
    s.graphView = bump->InGraphView();
    s.trigger = bump->TriggerReading().value;
    if (bump->MessageStrip() != nullptr)
        s.strip = bump->MessageStrip()->text;
    if (r6600::DataBuffer* b = bump->Buffer()) {
        r6600::BufferLock lock(*b);
        if (b->IsDataValid()) {
            if (const uint32_t* n = b->GetItemTypeParam().GetAveragesPtr())
                s.averages = int32_t(*n);
            if (const double* values = b->GetMainArray())
                s.spectrum.assign(values, values + b->GetLength());
        }
    }
    return s;
}

// A bump-test measurement from the values view: the trigger setting from a hit of the demo
// input (ENTER starts it, ESC ends it), then the measurement that its end starts (or ENTER
// after it), which ends by itself after the hits; or, from the graph view, ENTER measures
// again with the trigger level found before. `result`: what the screen shows then.
void measure_bump(ProgramWalker& w, BumpState& result) {
    bool graphView = false;
    w.OnUi([&graphView] { graphView = bump_state().graphView; });
    if (!graphView) {
        ASSERT_TRUE(w.Key(ui::VK_RETURN));
        ASSERT_TRUE(w.WaitFor([](const ProgramView&) { return bump_state().trigger > 0; },
                              "the peak of a hit"));
        ASSERT_TRUE(w.Key(ui::VK_ESCAPE));
        ASSERT_TRUE(w.WaitFor([](const ProgramView&) { return bump_state().graphView; },
                              "the graph view"));
    }
    // The end of a trigger setting starts the measurement; after a stopped one ENTER
    // starts it (while one runs, ENTER would stop it, as its "STOP" says).
    bool running = false;
    w.OnUi([&running] { running = ProgramWalker::TopScreen()->IsBusy(); });
    if (!running) {
        ASSERT_TRUE(w.Key(ui::VK_RETURN));
    }
    ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return v.StatusHas(L"Measuring"); },
                          "the measurement"));
    ASSERT_TRUE(w.WaitFor(
        [](const ProgramView& v) {
            return !v.StatusHas(L"Measuring") && v.KeyOf(L"New\nTest") != 0;
        },
        "the end of the measurement"));
    w.OnUi([&result] { result = bump_state(); });
}

const int kRows = test::add_main_paths(test::in_both_layouts({
    // The analyser measures the demo set "Demo": the 80 Hz sine gives its spectrum's peak.
    {"AnalyserMeasuresTheDemoSet", 1, L"", [](ProgramWalker& w) {
         ASSERT_TRUE(test::open_from_launcher(w, 1));
         ASSERT_TRUE(w.WaitForScreen("ScreenModulAnalyser"));
         ASSERT_EQ(w.View().list, std::vector<std::wstring>{L"Demo"});
         ASSERT_TRUE(w.Key(ui::VK_RETURN));
         ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return v.title == L"Demo"; },
                               "the project Demo"));
         const size_t mark = w.LogMark();
         ASSERT_NE(w.View().KeyOf(L"START"), 0u) << w.View().Describe();
         ASSERT_TRUE(press_shown(w, L"START"));
         ASSERT_TRUE(w.WaitForLog(L"Starting meas", mark));
         ASSERT_TRUE(w.WaitFor(
             [](const ProgramView& v) {
                 return v.KeyOf(L"START") != 0 && spectrum_peak_hz() >= 0;
             },
             "the measured spectrum"));
         double peak = -1;
         w.OnUi([&peak] { peak = spectrum_peak_hz(); });
         EXPECT_NEAR(peak, 80.0, 4.0);
     }},
    // A project brought on the instrument disc (its "script.kbx" marks it as changed there)
    // is imported when the analyser opens, and listed beside "Demo".
    {"AnalyserImportsAProjectFromTheDisc", 1, L"",
     [](ProgramWalker& w) {
         ASSERT_TRUE(test::open_from_launcher(w, 1));
         ASSERT_TRUE(w.WaitForScreen("ScreenModulAnalyser"));
         const ProgramView v = w.View();
         EXPECT_EQ(v.list, (std::vector<std::wstring>{L"Brought", L"Demo"})) << v.Describe();
         EXPECT_TRUE(std::filesystem::exists(w.Work() / "data/KT7analyser/Brought/script"));
         EXPECT_FALSE(std::filesystem::exists(w.Work() / "KT9_DISC/KT7analyser/Brought/script.kbx"));
     },
     [](const std::filesystem::path& work) {
         const std::filesystem::path disc = work / "KT9_DISC/KT7analyser/Brought";
         std::filesystem::create_directories(disc);
         for (const char* file : {"script", "info"})
             std::filesystem::copy_file(work / "data/KT7analyser/Demo" / file, disc / file);
         std::filesystem::copy_file(disc / "script", disc / "script.kbx");
     }},
    // The route, run-up and octave modes open their (empty) project lists; so do the
    // recorder, the balancer and the deflection-shape module.
    empty_list_row("RouteOpensItsList", 2, L"route", "ScreenModulAnalyser", L"Route List"),
    empty_list_row("RunupOpensItsList", 3, L"", "ScreenModulAnalyser", L"Set List"),
    empty_list_row("OctaveOpensItsList", 9, L"", "ScreenModulAnalyser", L"Set List"),
    empty_list_row("RecorderOpensItsList", 5, L"", "ScreenModulRecorder", L"Project List"),
    empty_list_row("BalancerOpensItsList", 4, L"", "ScreenModulBalancer", L"Project List"),
    empty_list_row("ZepOpensItsList", 12, L"", "ScreenModulZEP", L"Project List"),
    // The stethoscope and ultrasound listen to the demo input and stop.
    {"StethoscopeListensAndStops", 6, L"stethoscope",
     [](ProgramWalker& w) {
         ASSERT_TRUE(w.WaitForScreen("ScreenModulStethoscope"));
         listens_and_stops(w);
     }},
    {"UltrasoundListensAndStops", 14, L"ultrasound",
     [](ProgramWalker& w) {
         // The start names the sensor in use.
         ASSERT_TRUE(w.WaitForDialog("widgets::CMsgDlg"));
         ASSERT_TRUE(w.Key(ui::VK_RETURN));
         ASSERT_TRUE(w.WaitForScreen("ScreenModulUltrasound"));
         listens_and_stops(w);
     }},
    // The ultrasound's waveform header names the record's length only once a run delivered
    // one (whole blocks of the device): none before START, the chunk's sample count and
    // duration while it runs; in both key layouts.
    ultrasound_header_row("UltrasoundHeaderNamesTheRunsRecordOnlySoftKeys", L"2", ui::VK_F2),
    ultrasound_header_row("UltrasoundHeaderNamesTheRunsRecordOnlySideButtons", L"1",
                          ui::VK_RETURN),
    // The self-test opens on its first page; ENTER measures on the demo source (no board is
    // needed for the ICP page) and ends it again, "Main Screen" leaves. The soft-key ENTER
    // shows only its picture, the side button ENTER "START" and "STOP"; "Main Screen" is
    // not offered while the page runs.
    {"SelfTestFirstPageRunsAndStops", 13, L"tests",
     [](ProgramWalker& w) {
         ASSERT_TRUE(w.WaitForScreen("ScreenModulTests"));
         ProgramView v = w.View();
         EXPECT_TRUE(v.StatusHas(L"Test 1 / ")) << v.Describe();
         EXPECT_TRUE(v.StatusHas(L"ICP Separation")) << v.Describe();
         if (v.layout == test::KeyLayout::SoftKeys) {
             ASSERT_EQ(v.keys[15], L"") << "a caption would cover the ENTER picture";
             ASSERT_TRUE(v.keyEnabled[15]);
         } else {
             ASSERT_EQ(v.KeyOf(L"START"), ui::VK_RETURN) << v.Describe();
         }
         const size_t mark = w.LogMark();
         ASSERT_TRUE(w.Key(ui::VK_RETURN));
         ASSERT_TRUE(w.WaitForLog(L"ScreenModulTests starting meas", mark));
         ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return v.KeyOf(L"Main\nScreen") == 0; },
                               "running"));
         ASSERT_TRUE(w.Key(ui::VK_RETURN));
         ASSERT_TRUE(press_shown(w, L"Main\nScreen"));
         EXPECT_TRUE(w.WaitForScreen("ScreenLauncher"));
     }},
    // The bump test: its settings, the trigger setting from a hit of the demo input (ENTER
    // starts it, ESC ends it), then the measurement (ENTER), which ends by itself after the
    // hits. One hit's spectrum first; then, the settings asked for 3 hits, their average.
    // Each block waits for its own hit, so the average of alike hits is the spectrum of one;
    // blocks that ran on after the first hit would hold the silence between the hits.
    {"BumpTestTakesThreeScriptedHits", 11, L"",
     [](ProgramWalker& w) {
         ASSERT_TRUE(test::open_from_launcher(w, 11));
         ASSERT_TRUE(w.WaitForDialog("BumpTestDialog"));
         ASSERT_TRUE(w.Key(ui::VK_ESCAPE));
         ASSERT_TRUE(w.WaitForScreen("ScreenModulBumpTest"));
         BumpState s;
         w.OnUi([&s] { s = bump_state(); });
         EXPECT_EQ(s.strip, L"Press Start for measuring");
         // The header names the module and the input.
         EXPECT_TRUE(w.View().StatusHas(L"Bump Test")) << w.View().Describe();
         EXPECT_TRUE(w.View().StatusHas(L"AC 1")) << w.View().Describe();
         BumpState one;
         const size_t mark = w.LogMark();
         ASSERT_NO_FATAL_FAILURE(measure_bump(w, one));
         ASSERT_EQ(one.averages, 1);
         // The trigger setting's end starts the measurement as ENTER would: a start of its
         // own in the log, before the trigger setting's "Meas stopped".
         {
             const std::vector<std::wstring> lines = w.LogLines();
             int starts = 0;
             for (size_t i = mark; i < lines.size(); ++i) {
                 if (lines[i].find(L"Meas stopped") != std::wstring::npos)
                     break;
                 if (lines[i].find(L"Starting meas") != std::wstring::npos)
                     ++starts;
             }
             EXPECT_EQ(starts, 2) << "the trigger setting and the measurement";
         }
         ASSERT_FALSE(one.spectrum.empty());
         const auto top = std::max_element(one.spectrum.begin(), one.spectrum.end());
         ASSERT_GT(*top, 0.0);

         // New Test: the settings, the hits' row (below the channel's), 3 typed, saved.
         ASSERT_TRUE(press_shown(w, L"New\nTest"));
         ASSERT_TRUE(w.WaitForDialog("BumpTestDialog"));
         ASSERT_TRUE(w.Keys({ui::VK_DOWN, ui::VK_RETURN}));
         ASSERT_TRUE(w.WaitForDialog("widgets::CTextEditDlg"));
         ASSERT_TRUE(w.Type(L"3"));
         ASSERT_TRUE(w.Key(ui::VK_RETURN));
         ASSERT_TRUE(w.WaitForDialog("BumpTestDialog"));
         ASSERT_TRUE(w.Key(ui::VK_LEFT));
         ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return v.dialog.empty(); },
                               "the settings saved"));
         BumpState three;
         ASSERT_NO_FATAL_FAILURE(measure_bump(w, three));
         EXPECT_EQ(three.averages, 3);
         ASSERT_EQ(three.spectrum.size(), one.spectrum.size());
         double worst = 0;
         for (size_t i = 0; i < one.spectrum.size(); ++i)
             worst = std::max(worst, std::fabs(three.spectrum[i] - one.spectrum[i]));
         EXPECT_LT(worst, 1e-3 * *top) << "the average of three alike hits against one hit";
     },
     [](const std::filesystem::path& work) {
         test::write_bump_hits(work);
         ASSERT_TRUE(platform::write_ini_string(
             L"BUMP TEST", L"hits", L"1", platform::from_utf8((work / "data/KT7.cfg").string())));
     }},
    // The bump test takes away the background: the spectrum of the block that ended a
    // second before the first hit is subtracted from every spectrum of the measurement,
    // negative lines held at 0. A hit alone first; then a steady 200 Hz tone below the
    // trigger level beside the same hits, which the background holds: where the hit's own
    // spectrum is left, no line reads above the hit's alone (the hit and the tone
    // together less the tone), and the tone's line goes.
    {"BumpTestSubtractsTheBackgroundBeforeTheFirstHit", 11, L"",
     [](ProgramWalker& w) {
         ASSERT_TRUE(test::open_from_launcher(w, 11));
         ASSERT_TRUE(w.WaitForDialog("BumpTestDialog"));
         ASSERT_TRUE(w.Key(ui::VK_ESCAPE));
         ASSERT_TRUE(w.WaitForScreen("ScreenModulBumpTest"));
         BumpState hit;
         ASSERT_NO_FATAL_FAILURE(measure_bump(w, hit));
         ASSERT_EQ(hit.averages, 1);
         ASSERT_FALSE(hit.spectrum.empty());
         // The demo's further oscillator, read at every start of the source.
         std::FILE* f = std::fopen((w.Work() / "data/demo1.txt").c_str(), "wb");
         ASSERT_NE(f, nullptr);
         std::fputs("0 200 0.1", f);
         std::fclose(f);
         BumpState withTone;
         ASSERT_NO_FATAL_FAILURE(measure_bump(w, withTone));
         ASSERT_EQ(withTone.spectrum.size(), hit.spectrum.size());
         // 400 Hz over 800 lines: 0.5 Hz a line.
         const std::size_t tone = 400;
         const auto top = std::max_element(hit.spectrum.begin(), hit.spectrum.end());
         ASSERT_GT(*top, 0.0);
         ASSERT_GT(hit.spectrum.size(), tone);
         double above = 0;
         for (std::size_t i = 0; i < hit.spectrum.size(); ++i)
             above = std::max(above, withTone.spectrum[i] - hit.spectrum[i]);
         EXPECT_LT(above, 0.01 * *top) << "the tone's line reads " << withTone.spectrum[tone];
         // The hit itself stays.
         EXPECT_GT(withTone.spectrum[std::size_t(top - hit.spectrum.begin())], 0.9 * *top);
     },
     [](const std::filesystem::path& work) {
         test::write_bump_hits(work);
         ASSERT_TRUE(platform::write_ini_string(
             L"BUMP TEST", L"hits", L"1", platform::from_utf8((work / "data/KT7.cfg").string())));
     }},
    // The motor-current analysis: its sensors, its settings, then START asks for the
    // speed from the spectrum; the demo input has none to give, which it says, and the speed
    // is given by hand.
    {"McsaRunsWithASpeedGivenByHand", 18, L"mcsa",
     [](ProgramWalker& w) {
         ASSERT_TRUE(w.WaitForDialog("widgets::CMsgDlg"));
         EXPECT_NE(w.View().dialogText.find(L"Used Sensors"), std::wstring::npos);
         ASSERT_TRUE(w.Key(ui::VK_RETURN));
         ASSERT_TRUE(w.WaitForDialog("CGraphDialog"));
         ASSERT_TRUE(w.Key(ui::VK_ESCAPE));
         const size_t mark = w.LogMark();
         ASSERT_TRUE(press_shown(w, L"START"));
         ASSERT_TRUE(w.WaitForLog(L"Starting meas", mark));
         ASSERT_TRUE(w.WaitForDialog("widgets::DlgSelectSpeed"));
         ASSERT_TRUE(w.Key(ui::VK_RETURN));
         ASSERT_TRUE(w.WaitFor(
             [](const ProgramView& v) {
                 return v.dialogText.find(L"Speed could not be measured") != std::wstring::npos;
             },
             "the missing speed"));
         // The speed is then asked for by hand: with 1500 rpm the analysis runs until STOP.
         ASSERT_TRUE(w.Key(ui::VK_RETURN));
         ASSERT_TRUE(w.WaitForDialog("widgets::CTextEditDlg"));
         ASSERT_TRUE(w.Keys({'1', '5', '0', '0', ui::VK_RETURN}));
         ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return v.StatusHas(L"Measuring"); },
                               "the analysis running"));
         ASSERT_TRUE(press_shown(w, L"STOP"));
         // A reading with a status ends in a box that says it before the module is idle; on a
         // loaded machine the stop can come on a reading that carries one ("High speed").
         ASSERT_TRUE(w.WaitFor(
             [](const ProgramView& v) { return !v.dialog.empty() || v.KeyOf(L"START") != 0; },
             "the status box or START after the stop"));
         if (w.View().dialog == "widgets::CMsgDlg") {
             ASSERT_TRUE(w.Key(ui::VK_RETURN));
         }
         ASSERT_TRUE(w.WaitForLog(L"Meas stopped", mark));
         ASSERT_TRUE(wait_start_key(w, L"START"));
     }},
    // The waveform animation: a new project, its set-up, the animation view, and the
    // animation runs and stops.
    {"WavAnimationNewProjectAnimates", 20, L"wav animation",
     [](ProgramWalker& w) {
         ASSERT_TRUE(open_new_wav_project(w, {}));
         ASSERT_TRUE(press_shown(w, L"View"));
         ASSERT_TRUE(press_shown(w, L"Start\nAnimation")) << w.View().Describe();
         ASSERT_NE(w.View().KeyOf(L"Stop\nAnimation"), 0u) << w.View().Describe();
         // A frame of the animation: the view's time moves on.
         double start = -1;
         w.OnUi([&start] { start = animation_time(); });
         ASSERT_GE(start, 0);
         ASSERT_TRUE(w.WaitFor([start](const ProgramView&) { return animation_time() != start; },
                               "the next frame of the animation"));
         ASSERT_TRUE(press_shown(w, L"Stop\nAnimation"));
         EXPECT_NE(w.View().KeyOf(L"Start\nAnimation"), 0u) << w.View().Describe();
     }},
    // A new waveform-animation project's set-up offers the model of the work directory;
    // choosing it gives one waveform per direction, and START measures them.
    {"WavAnimationNewProjectTakesTheShippedModel", 20, L"wav animation",
     [](ProgramWalker& w) {
         // The model row's choices, the first of them, OK.
         ASSERT_TRUE(open_new_wav_project(w, {ui::VK_RETURN, ui::VK_RETURN}));
         size_t graphs = 0;
         w.OnUi([&graphs] {
             auto* module = dynamic_cast<ScreenModulProject2*>(ProgramWalker::TopScreen());
             auto* window = module != nullptr
                                ? dynamic_cast<WavAnimationWnd*>(module->ProjectWindow())
                                : nullptr;
             if (window != nullptr && window->GraphPage() != nullptr)
                 graphs = window->GraphPage()->PageList().size();
         });
         EXPECT_EQ(graphs, 4u) << "one waveform per direction of the model";
         const size_t mark = w.LogMark();
         ASSERT_TRUE(press_shown(w, L"START"));
         ASSERT_TRUE(w.WaitForLog(L"Starting meas", mark));
     }},
    // A start setting that names no module ("wav animation" is written with its blank) is
    // logged, and the launcher shows.
    {"MisspeltStartModuleIsLoggedAndTheLauncherShows", 0, L"wavanimation",
     [](ProgramWalker& w) {
         ASSERT_TRUE(w.WaitForScreen("ScreenLauncher"));
         EXPECT_TRUE(w.WaitForLog(L"Unknown start module \"wavanimation\""));
     }},
    // The calibration module opens on its settings, then its first page; "Connect" finds no
    // board and keeps looking until "Stop Connect".
    {"CalibrationConnectFindsNoBoardAndStops", 10, L"calib",
     [](ProgramWalker& w) {
         ASSERT_TRUE(w.WaitForDialog("CalibDialog"));
         ASSERT_TRUE(w.Key(ui::VK_ESCAPE));
         const size_t mark = w.LogMark();
         ASSERT_TRUE(press_shown(w, L"Connect"));
         ASSERT_TRUE(w.WaitForLog(L"devices found: 0", mark));
         ASSERT_TRUE(press_shown(w, L"Stop\nConnect"));
         ASSERT_TRUE(wait_start_key(w, L"Connect"));
     }},
}));

// The advanced balancer is a module of the soft-key layout only (the launcher of the side
// buttons has no icon of it).
const int kSoftKeyRows = test::add_main_paths({
    // The advanced balancer: a new job, its settings, and its first run on the demo input.
    {"AdvancedBalancerNewJobRunsItsFirstMeasurement", 19, L"",
     [](ProgramWalker& w) {
         ASSERT_TRUE(test::open_from_launcher(w, 19));
         ASSERT_TRUE(w.WaitForScreen("ScreenModulAdvBalancer"));
         std::wstring name;
         ASSERT_TRUE(new_project(w, name));
         ASSERT_TRUE(w.Key(ui::VK_RETURN));
         ASSERT_TRUE(w.WaitForDialog("AdvBalancerDlg"));
         ASSERT_TRUE(w.Key(ui::VK_F2));
         ASSERT_TRUE(w.WaitForDialog("BalUnitsDialog"));
         ASSERT_TRUE(w.Key(ui::VK_F2));
         ASSERT_TRUE(w.WaitFor([name](const ProgramView& v) { return v.title == name && v.dialog.empty(); },
                               "the job open"));
         const size_t mark = w.LogMark();
         ASSERT_TRUE(press_shown(w, L"START"));
         ASSERT_TRUE(w.WaitForLog(L"Starting meas", mark));
         ASSERT_TRUE(w.WaitForLog(L"Meas stopped", mark));
         ASSERT_TRUE(wait_start_key(w, L"START"));
     }},
});

// The lines of a frame's area that hold something drawn on its ground, as bands of
// consecutive lines: their count.
int inked_bands(const gfx::Image& frame, const gfx::Rect& area) {
    int bands = 0;
    bool inBand = false;
    for (int y = area.top; y < area.bottom; ++y) {
        const bool inked = test::off_ground_pixels(frame, {area.left, y, area.right, y + 1}) > 0;
        bands += inked && !inBand ? 1 : 0;
        inBand = inked;
    }
    return bands;
}

// The advanced balancer's Basic Settings of a new job (reached by its start setting, the
// side-button launcher having no icon of it): the Resolution row shows its value and, under
// it, the block's time as its note, apart in both layouts; in the side-button layout the
// note makes the row taller than a row without one.
const int kAdvancedBalancerSettingsRows = test::add_main_paths({
    {"AdvancedBalancerResolutionShowsItsTimeApart", 19, L"advanced balancer",
     [](ProgramWalker& w) {
         ASSERT_TRUE(w.WaitForScreen("ScreenModulAdvBalancer"));
         std::wstring name;
         ASSERT_TRUE(new_project(w, name));
         ASSERT_TRUE(w.Key(ui::VK_RETURN));
         ASSERT_TRUE(w.WaitForDialog("AdvBalancerDlg"));
         ASSERT_TRUE(w.Settle());
         std::wstring value, note;
         gfx::Rect row, plain;
         w.OnUi([&] {
             MyListBox* list = nullptr;
             for (ui::Window* p = ui::Window::GetFocus(); p != nullptr && list == nullptr;
                  p = p->GetParent())
                 list = dynamic_cast<MyListBox*>(p);
             ASSERT_NE(list, nullptr);
             const unsigned at = list->IndexOfId(32);
             ASSERT_LT(at, list->Count());
             value = list->GetRow(at)->value;
             note = list->GetRow(at)->note;
             row = main_window()->ScreenToClient(list->ClientToScreen(list->GetCellRect(at)));
             plain = list->GetCellRect(list->IndexOfId(112));
         });
         EXPECT_EQ(value, L"speed / 4");
         EXPECT_EQ(note, L"t = 4 revs");
         if (w.Layout() == test::KeyLayout::SideButtons) {
             EXPECT_GT(row.Height(), plain.Height()) << "the row with its note is taller";
         }
         // The right half of the row holds the value and the note, not the label.
         const gfx::Rect right{(row.left + row.right) / 2, row.top, row.right, row.bottom};
         EXPECT_EQ(inked_bands(w.Frame(), right), 2) << "the value and its note on lines of their own";
     },
     {}, test::kBothLayouts},
});

}  // namespace

namespace {

// --- Every run stops by the key its module gives -----------------------------------------

// A key of a run: shown with its caption (found by it in the layout shown; touched when tap
// is set, else its key pressed; in the soft-key layout it is the key named, when one is), or,
// without a caption, the key alone, shown enabled.
struct RunKey {
    std::wstring caption;
    uint32_t key = 0;
    bool tap = false;
};

// One module's run: how the idle module is reached, its start key, the data a run gives, its
// stop key, and what the idle module still shows afterwards.
struct StopCase {
    // The module open and idle, ready to start (from the start module or the launcher).
    std::function<void(ProgramWalker&)> reach;
    // The start key, and the questions of the start answered when it asks some.
    RunKey start{L"", ui::VK_RETURN};
    std::function<void(ProgramWalker&)> answerStart;
    // Holds (UI thread) once the run has given data; while the module is busy.
    std::function<bool()> measured;
    // The stop key; in the side-button layout the key shown with the same caption, or the
    // side layout's own where given. There a key the layout has off while the module runs
    // may be named: pressed first, the run goes on.
    RunKey stop;
    std::optional<RunKey> sideStop;
    uint32_t sideOffKey = 0;
    // Empty when the idle module shows the run's data (UI thread, the view read just
    // before); else what is missing.
    std::function<std::string(const ProgramView&)> kept;
};

// The common stop: the key captioned "STOP" (F2 of the soft keys), tapped.
StopCase tapped_stop() {
    StopCase c;
    c.start = {L"START", ui::VK_F2};
    c.stop = {L"STOP", ui::VK_F2, true};
    return c;
}

// The side-button layout's stop key: ESC in the analyser's modes, the recorder, the
// balancer, the fault-source expert, the lubrication, the motor current and the
// animations; Return in the listening modules, the bump test, the calibration and the
// self test (the caption "STOP" on that key, the run stopped by it).
StopCase stopping_on(StopCase c, uint32_t sideKey) {
    if (!c.sideStop)
        c.sideStop = RunKey{L"STOP", sideKey, c.stop.tap};
    return c;
}

// The run key as the layout shows it (side buttons: the side key where given, else the key
// with the same caption).
RunKey in_layout(const ProgramView& v, const RunKey& key, const std::optional<RunKey>& side) {
    if (v.layout == test::KeyLayout::SoftKeys)
        return key;
    if (side)
        return *side;
    return key.caption.empty() ? key : RunKey{key.caption, 0, key.tap};
}

// Uses the run key: checks it is shown and enabled, then presses or touches it.
void use_run_key(ProgramWalker& w, const RunKey& key, const char* what) {
    const ProgramView v = w.View();
    if (key.caption.empty()) {
        EXPECT_TRUE(v.KeyEnabled(key.key)) << what << " is off: " << v.Describe();
        ASSERT_TRUE(w.Key(key.key));
        return;
    }
    const uint32_t shown = v.KeyOf(key.caption);
    ASSERT_NE(shown, 0u) << what << ": no key \"" << platform::to_utf8(key.caption) << "\"; "
                         << v.Describe();
    if (key.key != 0) {
        EXPECT_EQ(shown, key.key) << what << ": " << v.Describe();
    }
    if (key.tap) {
        ASSERT_TRUE(w.TapKey(key.caption));
    } else {
        ASSERT_TRUE(w.Key(shown));
    }
}

bool busy() {
    Screen* screen = ProgramWalker::TopScreen();
    return screen != nullptr && screen->IsBusy();
}

// Starts the run, waits for its data, stops it by its key and finds the module idle with
// the data it measured.
void stops_by_its_key(ProgramWalker& w, const StopCase& c) {
    ASSERT_NO_FATAL_FAILURE(c.reach(w));
    ASSERT_NO_FATAL_FAILURE(use_run_key(w, in_layout(w.View(), c.start, std::nullopt), "the start key"));
    if (c.answerStart) {
        ASSERT_NO_FATAL_FAILURE(c.answerStart(w));
    }
    ASSERT_TRUE(w.WaitFor(
        [&c](const ProgramView& v) { return v.dialog.empty() && busy() && c.measured(); },
        "the run and its first data"));
    const ProgramView v = w.View();
    if (v.layout == test::KeyLayout::SideButtons && c.sideOffKey != 0) {
        EXPECT_FALSE(v.KeyEnabled(c.sideOffKey)) << v.Describe();
        ASSERT_TRUE(w.Key(c.sideOffKey));
        bool running = false;
        w.OnUi([&running] { running = busy(); });
        ASSERT_TRUE(running) << "a key shown off stopped the run";
    }
    ASSERT_NO_FATAL_FAILURE(use_run_key(w, in_layout(v, c.stop, c.sideStop), "the stop key"));
    ASSERT_TRUE(w.WaitFor([](const ProgramView&) { return !busy(); },
                          "the module idle after its stop key"));
    std::string missing;
    const ProgramView idle = w.View();
    w.OnUi([&c, &missing, &idle] { missing = c.kept(idle); });
    EXPECT_EQ(missing, "") << idle.Describe();
}

// Empty when a key offers "START" again (a run too short to keep a reading when stopped at
// once).
std::string start_key_back(const ProgramView& v) {
    return v.KeyOf(L"START") != 0 ? std::string() : "START offered again";
}

// --- The calibration module: ENTER starts; ESC, and ENTER again, stop ---

ScreenModulCalib* calib_module() {
    return dynamic_cast<ScreenModulCalib*>(ProgramWalker::TopScreen());
}

void reach_calibration(ProgramWalker& w) {
    ASSERT_TRUE(w.WaitForDialog("CalibDialog"));
    ASSERT_TRUE(w.Key(ui::VK_ESCAPE));
    ASSERT_TRUE(w.WaitForScreen("ScreenModulCalib"));
}

bool calibration_measured() {
    ScreenModulCalib* calib = calib_module();
    return calib != nullptr && calib->Results().series[0].size() >= 2;
}

// The run's readings stay in the fields: the count, the RMS value of the demo (1 V RMS) and
// its frequency (80 Hz), the time waveform of the last measurement; the distortion is not
// measured ("-") and the spectrum and orders series stay empty, so their graphs hold no data.
std::string calibration_kept() {
    ScreenModulCalib* calib = calib_module();
    if (calib == nullptr || calib->Panel() == nullptr)
        return "no calibration panel";
    const KpWnd& panel = *calib->Panel();
    std::string missing;
    const auto count = calib->Results().series[0].size();
    if (count < 2 || panel.Field(1).value.text != std::to_wstring(count))
        missing += "the count; ";
    if (std::fabs(std::wcstod(panel.Field(6).value.text.c_str(), nullptr) - 1000.0) > 5.0)
        missing += "the RMS value (" + platform::to_utf8(panel.Field(6).value.text) + "); ";
    if (std::fabs(std::wcstod(panel.Field(3).value.text.c_str(), nullptr) - 80.0) > 0.5)
        missing += "the frequency (" + platform::to_utf8(panel.Field(3).value.text) + "); ";
    if (panel.Field(2).value.text != L"-")
        missing += "thd not \"-\"; ";
    if (panel.TextLine().text.empty())
        missing += "the text line; ";
    if (!const_cast<CGraphTime&>(panel.TimeGraph()).HasData())
        missing += "the time waveform; ";
    for (r6600::DataBuffer* buffer : {panel.SpectrumBuffer(), panel.OrdersBuffer()}) {
        r6600::BufferLock lock(*buffer);
        if (buffer->IsDataValid())
            missing += "a spectrum or orders from the series the run leaves empty; ";
    }
    return missing;
}

// In the side-button layout ESC is off while the calibration runs; "STOP" on ENTER stops.
StopCase calibration_case(uint32_t stopKey) {
    StopCase c;
    c.reach = reach_calibration;
    c.measured = calibration_measured;
    c.stop = {L"", stopKey};
    c.sideStop = RunKey{L"STOP", ui::VK_RETURN};
    if (stopKey == ui::VK_ESCAPE)
        c.sideOffKey = ui::VK_ESCAPE;
    c.kept = [](const ProgramView&) { return calibration_kept(); };
    return c;
}

// --- The self test: ENTER starts the page; its "STOP" key and ESC stop it ---

// The first page (ICP Separation) takes one reading of a second on each input and then ends
// by itself: its stop comes before the reading, and the page is idle with its start key
// back. In the side-button layout ESC is an input key of the page; "STOP" on ENTER stops.
StopCase self_test_case(bool tap) {
    StopCase c;
    c.reach = [](ProgramWalker& w) { ASSERT_TRUE(w.WaitForScreen("ScreenModulTests")); };
    c.measured = [] { return true; };
    c.stop = tap ? RunKey{L"STOP", ui::vk_f(7), true} : RunKey{L"", ui::VK_ESCAPE};
    c.sideStop = RunKey{L"STOP", ui::VK_RETURN, tap};
    c.kept = [](const ProgramView& v) {
        if (v.layout == test::KeyLayout::SoftKeys && v.keyEnabled[10])
            return std::string("ESC on while idle");
        return start_key_back(v);
    };
    return c;
}

// --- The listening modules: "START" and "STOP" on F2 ---

StopCase ultrasound_case() {
    StopCase c = tapped_stop();
    c.reach = [](ProgramWalker& w) {
        ASSERT_TRUE(w.WaitForDialog("widgets::CMsgDlg"));  // the sensor in use
        ASSERT_TRUE(w.Key(ui::VK_RETURN));
        ASSERT_TRUE(w.WaitForScreen("ScreenModulUltrasound"));
        ASSERT_TRUE(wait_start_key(w, L"START"));
    };
    auto waveform = [] {
        auto* u = dynamic_cast<ScreenModulUltrasound*>(ProgramWalker::TopScreen());
        return u != nullptr && u->HasTimeRecord() && u->timeGraph.HasData();
    };
    c.measured = waveform;
    c.kept = [waveform](const ProgramView&) { return waveform() ? std::string() : std::string("the band's waveform"); };
    return c;
}

// --- The fault-source expert: START, the speed found, "STOP" on F2 ---

int tevra_machine_count() {
    WndTevra* panel = top_screen_child<WndTevra>();
    return panel != nullptr ? panel->Judgement().DrawnCounts()[CGraphTevra::kMachine] : -1;
}

StopCase tevra_case() {
    StopCase c = tapped_stop();
    c.reach = [](ProgramWalker& w) {
        ASSERT_TRUE(w.WaitForDialog("MeasParamsDlg"));
        ASSERT_TRUE(w.Key(ui::VK_ESCAPE));
        ASSERT_TRUE(wait_start_key(w, L"START"));
        ASSERT_TRUE(w.Key(ui::VK_RETURN));
        ASSERT_TRUE(w.WaitForDialog("widgets::DlgSelectSpeed"));
    };
    c.start = {L"", ui::VK_RETURN};  // the 80 Hz found
    c.measured = [] { return tevra_machine_count() > 0; };
    c.kept = [](const ProgramView&) {
        return tevra_machine_count() > 0 ? std::string() : std::string("the judgement");
    };
    return c;
}

// --- The analyser: the demo set's "START" and "STOP" on F2 ---

StopCase analyser_case() {
    StopCase c = tapped_stop();
    c.reach = [](ProgramWalker& w) {
        ASSERT_TRUE(test::open_from_launcher(w, 1));
        ASSERT_TRUE(w.WaitForScreen("ScreenModulAnalyser"));
        ASSERT_TRUE(w.Key(ui::VK_RETURN));
        ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return v.title == L"Demo"; },
                              "the project Demo"));
        ASSERT_TRUE(wait_start_key(w, L"START"));
    };
    c.measured = [] { return spectrum_peak_hz() >= 0; };
    c.kept = [](const ProgramView&) {
        const double peak = spectrum_peak_hz();
        return std::fabs(peak - 80.0) < 4.0 ? std::string()
                                            : "the spectrum's peak at 80 Hz: " + std::to_string(peak);
    };
    return c;
}

// --- The stethoscope: "START" and "STOP" on F2 ---

double stethoscope_needle() {
    const CGraphValues* meters = top_screen_child<CGraphValues>();
    return meters != nullptr && meters->GetMeterCount() > 0 ? meters->GetMeter(0).needle : -1;
}

StopCase stethoscope_case() {
    StopCase c = tapped_stop();
    c.reach = [](ProgramWalker& w) {
        ASSERT_TRUE(w.WaitForScreen("ScreenModulStethoscope"));
        ASSERT_TRUE(wait_start_key(w, L"START"));
    };
    c.measured = [] { return stethoscope_needle() > PeakMeter::kBottom + 10; };
    // The end of listening clears the meters.
    c.kept = [](const ProgramView&) {
        return stethoscope_needle() == PeakMeter::kBottom
                   ? std::string()
                   : "the meters cleared: " + std::to_string(stethoscope_needle());
    };
    return c;
}

// --- The lubrication module: its settings, "START" and "STOP" on F2 ---

std::wstring pomur_value() {
    WndPomur* panel = top_screen_child<WndPomur>();
    return panel != nullptr ? panel->ValueDisplay().text : L"";
}

StopCase pomur_case() {
    StopCase c = tapped_stop();
    c.reach = [](ProgramWalker& w) {
        ASSERT_TRUE(w.WaitForScreen("ScreenModulPomur"));
        for (int i = 0; i < 3 && !w.View().dialog.empty(); ++i)
            ASSERT_TRUE(w.Key(ui::VK_ESCAPE));
        ASSERT_TRUE(wait_start_key(w, L"START"));
    };
    c.measured = [] { return !pomur_value().empty() && pomur_value() != L"-"; };
    c.kept = [](const ProgramView&) {
        return !pomur_value().empty() && pomur_value() != L"-"
                   ? std::string()
                   : "the reading: " + platform::to_utf8(pomur_value());
    };
    return c;
}

// --- The bump test: the trigger setting from the demo's hits, stopped by "STOP" on F2 ---

// The bump test's trigger setting: with soft keys, the values view names neither START nor
// STOP (its keys are the record strip's): Return starts, ESC stops.
StopCase bump_case() {
    StopCase c;
    c.reach = [](ProgramWalker& w) {
        ASSERT_TRUE(test::open_from_launcher(w, 11));
        ASSERT_TRUE(w.WaitForDialog("BumpTestDialog"));
        ASSERT_TRUE(w.Key(ui::VK_ESCAPE));
        ASSERT_TRUE(w.WaitForScreen("ScreenModulBumpTest"));
        if (w.Layout() == test::KeyLayout::SideButtons) {
            ASSERT_TRUE(wait_start_key(w, L"START"));
        } else {
            ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return v.KeyEnabled(ui::VK_RETURN); },
                                  "the start on Return"));
        }
    };
    c.start = {L"", ui::VK_RETURN};
    c.stop = {L"", ui::VK_ESCAPE};
    c.measured = [] { return bump_state().trigger > 0; };
    c.kept = [](const ProgramView&) {
        const BumpState s = bump_state();
        return s.trigger > 0 && s.graphView ? std::string()
                                            : std::string("the trigger level in the graph view");
    };
    return c;
}

// --- The waveform animation: the shipped model's waveforms, "START" and "STOP" on F2 ---

// Whether one of the project's waveforms holds data. UI thread.
bool wav_waveform_measured() {
    auto* module = dynamic_cast<ScreenModulProject2*>(ProgramWalker::TopScreen());
    auto* window =
        module != nullptr ? dynamic_cast<WavAnimationWnd*>(module->ProjectWindow()) : nullptr;
    if (window == nullptr || window->GraphPage() == nullptr)
        return false;
    for (CGraph* graph : window->GraphPage()->PageList()) {
        r6600::DataBuffer* buffer = graph != nullptr ? graph->GetBuffer() : nullptr;
        if (buffer == nullptr)
            continue;
        r6600::BufferLock lock(*buffer);
        if (buffer->IsDataValid())
            return true;
    }
    return false;
}

StopCase wav_animation_case() {
    StopCase c = tapped_stop();
    c.reach = [](ProgramWalker& w) {
        ASSERT_TRUE(open_new_wav_project(w, {ui::VK_RETURN, ui::VK_RETURN}));
        ASSERT_TRUE(wait_start_key(w, L"START"));
    };
    c.measured = wav_waveform_measured;
    c.kept = [](const ProgramView&) { return wav_waveform_measured() ? std::string() : std::string("the waveforms"); };
    return c;
}

// --- The advanced balancer: a new job's first run, "STOP" on F2 ---

// The first run is short: its stop comes while it measures, and the job is idle with its
// start key back.
StopCase adv_balancer_case() {
    StopCase c = tapped_stop();
    c.reach = [](ProgramWalker& w) {
        ASSERT_TRUE(test::open_from_launcher(w, 19));
        ASSERT_TRUE(w.WaitForScreen("ScreenModulAdvBalancer"));
        std::wstring name;
        ASSERT_TRUE(new_project(w, name));
        ASSERT_TRUE(w.Key(ui::VK_RETURN));
        ASSERT_TRUE(w.WaitForDialog("AdvBalancerDlg"));
        ASSERT_TRUE(w.Key(ui::VK_F2));
        ASSERT_TRUE(w.WaitForDialog("BalUnitsDialog"));
        ASSERT_TRUE(w.Key(ui::VK_F2));
        ASSERT_TRUE(wait_start_key(w, L"START"));
    };
    c.measured = [] { return true; };
    c.kept = [](const ProgramView& v) { return start_key_back(v); };
    return c;
}

// --- The recorder: a new record, "START" and "STOP" on F2 ---

// A module's first project from its launcher icon and its F5 menu ("New", the name proposed),
// opened with ENTER into its settings, whose dialogs (at most `dialogs`) are answered by the
// key that shows the caption (ESC without one).
void open_new_listed_project(ProgramWalker& w, int icon, const char* screenClass,
                             const std::wstring& close, int dialogs) {
    ASSERT_NO_FATAL_FAILURE(test::new_project_from_launcher(w, icon, screenClass));
    ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return v.list.size() == 1; },
                          "the new project listed"));
    ASSERT_TRUE(w.Key(ui::VK_RETURN));
    for (int i = 0; i < dialogs && !w.View().dialog.empty(); ++i)
        ASSERT_TRUE(close.empty() ? w.Key(ui::VK_ESCAPE) : press_shown(w, close));
}

// The frames of the open record; -1 without one. UI thread.
int64_t recorder_frames() {
    auto* recorder = dynamic_cast<ScreenModulRecorder*>(ProgramWalker::TopScreen());
    return recorder != nullptr && recorder->record.IsOpen() ? recorder->record.GetFrameCount() : -1;
}

StopCase recorder_case() {
    StopCase c = tapped_stop();
    c.reach = [](ProgramWalker& w) {
        // Recorder01, its settings left as they are.
        ASSERT_NO_FATAL_FAILURE(open_new_listed_project(w, 5, "ScreenModulRecorder", L"", 3));
        ASSERT_TRUE(wait_start_key(w, L"START"));
    };
    c.measured = [] { return recorder_frames() >= 2; };
    // The record keeps the frames recorded: it opens with their preview.
    c.kept = [](const ProgramView&) {
        auto* recorder = dynamic_cast<ScreenModulRecorder*>(ProgramWalker::TopScreen());
        return recorder_frames() >= 2 && recorder->preview
                   ? std::string()
                   : "the record open with the preview of its frames: " +
                         std::to_string(recorder_frames()) + " frames";
    };
    return c;
}

// --- The motor-current analysis: the speed step answered, "STOP" on F2 ---

// The run proper measures: its engine exists and the speed step before it has ended. UI
// thread.
bool mca_run_measures() {
    auto* module = dynamic_cast<ScreenModul*>(ProgramWalker::TopScreen());
    return module != nullptr && module->IsBusy() && !module->IsAcquiringSpeed();
}

StopCase mca_case() {
    StopCase c = tapped_stop();
    c.reach = [](ProgramWalker& w) {
        ASSERT_TRUE(w.WaitForDialog("widgets::CMsgDlg"));  // the sensors in use
        ASSERT_TRUE(w.Key(ui::VK_RETURN));
        ASSERT_TRUE(w.WaitForDialog("CGraphDialog"));  // the settings, as they are
        ASSERT_TRUE(w.Key(ui::VK_ESCAPE));
        // START shows beneath the dialog too: a key pressed before it has gone is its own.
        ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return v.dialog.empty(); },
                              "the settings closed"));
        ASSERT_TRUE(wait_start_key(w, L"START"));
    };
    // The line frequency found taken, a speed typed by hand after the box that asks for it,
    // until the run proper measures. The run is one reading that ends by itself about a
    // second after it starts: its stop comes while it measures, before the diagnosis, and
    // the module is idle with its start key back. (Waiting for the diagnosis while the run
    // still goes waited for a moment that need not come: the reading's end and the run's
    // are shown by the same timer tick on a loaded machine, and the end's record-status box
    // then stood where the speed step's questions had been.)
    c.answerStart = [](ProgramWalker& w) {
        test::answer_mca_speed_step(
            w, [](const ProgramView&) { return mca_run_measures(); },
            "a question of the speed step or the run");
    };
    c.measured = mca_run_measures;
    c.kept = [](const ProgramView& v) { return start_key_back(v); };
    return c;
}

// --- The balancer: a new project's first run, "STOP" on F2 ---

StopCase balancer_case() {
    StopCase c = tapped_stop();
    c.reach = [](ProgramWalker& w) {
        // Balancer01, each settings page saved as it is.
        ASSERT_NO_FATAL_FAILURE(open_new_listed_project(w, 4, "ScreenModulBalancer", L"Save", 4));
        ASSERT_TRUE(wait_start_key(w, L"START"));
    };
    c.measured = [] { return true; };
    c.kept = [](const ProgramView& v) { return start_key_back(v); };
    return c;
}

// --- The analyser's modes: the demo project in the mode's folder, "START" and "STOP" on F2 ---

// The project "Demo" of the work directory copied into the mode's folder.
void copy_demo_project(const std::filesystem::path& work, const char* folder) {
    const std::filesystem::path to = work / "data" / folder / "Demo";
    std::filesystem::create_directories(to);
    for (const char* file : {"script", "info"})
        std::filesystem::copy_file(work / "data/KT7analyser/Demo" / file, to / file);
}

// The one project of the module's list opened with ENTER, past the dialogs it opens with.
void open_the_listed_project(ProgramWalker& w, const char* screenClass) {
    ASSERT_TRUE(w.WaitForScreen(screenClass));
    ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return v.list.size() == 1; },
                          "the project listed"));
    ASSERT_TRUE(w.Key(ui::VK_RETURN));
    for (int i = 0; i < 3 && !w.View().dialog.empty(); ++i)
        ASSERT_TRUE(w.Key(ui::VK_ESCAPE));
}

StopCase analyser_mode_case(int module) {
    StopCase c = tapped_stop();
    c.reach = [module](ProgramWalker& w) {
        if (module != 2) {
            ASSERT_TRUE(test::open_from_launcher(w, module));
        }
        ASSERT_NO_FATAL_FAILURE(open_the_listed_project(w, "ScreenModulAnalyser"));
        ASSERT_TRUE(wait_start_key(w, L"START"));
    };
    c.measured = [] { return true; };
    c.kept = [](const ProgramView& v) { return start_key_back(v); };
    return c;
}

MainPath analyser_mode_row(const char* name, int module, const wchar_t* open, const char* folder) {
    MainPath row;
    row.name = name;
    row.module = module;
    row.open = open;
    const StopCase c = stopping_on(analyser_mode_case(module), ui::VK_ESCAPE);
    row.run = [c](ProgramWalker& w) { stops_by_its_key(w, c); };
    // The mode's folder holds "Demo" alone (the route mode imports no demo route).
    row.prepare = [folder](const std::filesystem::path& work) {
        test::without_demo_disc(work);
        copy_demo_project(work, folder);
    };
    return row;
}

// --- The deflection shape: a direction of a modelled project measured, ESC stops ---

// Project P of "KT7zep" with a model of one direction (key 2) and nothing measured.
void make_modelled_zep_project(const std::filesystem::path& work) {
    test::without_demo_disc(work);
    const std::filesystem::path root = work / "data" / "KT7zep";
    std::filesystem::create_directories(root);
    zep::Manager manager(test::wide(root), L"KT7zep");
    ASSERT_EQ(manager.Create(L"P"), r6600::NoError);
    test::write_bytes(root / "P" / "mesh", R"({"dirs": [{"id": 2}]})");
}

StopCase zep_case() {
    StopCase c;
    c.reach = [](ProgramWalker& w) {
        ASSERT_TRUE(test::open_from_launcher(w, 12));
        ASSERT_NO_FATAL_FAILURE(open_the_listed_project(w, "ScreenModulZEP"));
        ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return v.title == L"P" && v.KeyEnabled(ui::VK_RETURN); },
                              "the project open, ENTER on"));
    };
    c.measured = [] { return true; };
    c.stop = {L"", ui::VK_ESCAPE};
    c.sideStop = RunKey{L"STOP", ui::VK_ESCAPE};
    c.kept = [](const ProgramView& v) {
        return v.KeyEnabled(ui::VK_RETURN) ? std::string()
                                                      : std::string("ENTER on again");
    };
    return c;
}

MainPath stop_row(const char* name, int module, const wchar_t* open, StopCase c) {
    MainPath row;
    row.name = name;
    row.module = module;
    row.open = open;
    row.run = [c](ProgramWalker& w) { stops_by_its_key(w, c); };
    return row;
}

const int kStopRows = test::add_main_paths(test::in_both_layouts({
    stop_row("CalibrationStopsByEsc", 10, L"calib", calibration_case(ui::VK_ESCAPE)),
    stop_row("CalibrationStopsByEnter", 10, L"calib", calibration_case(ui::VK_RETURN)),
    stop_row("SelfTestStopsByItsStopKey", 13, L"tests", self_test_case(true)),
    stop_row("SelfTestStopsByEsc", 13, L"tests", self_test_case(false)),
    stop_row("UltrasoundStopsByItsStopKey", 14, L"ultrasound",
             stopping_on(ultrasound_case(), ui::VK_RETURN)),
    stop_row("TevraStopsByItsStopKey", 8, L"tevra", stopping_on(tevra_case(), ui::VK_ESCAPE)),
    stop_row("AnalyserStopsByItsStopKey", 1, L"", stopping_on(analyser_case(), ui::VK_ESCAPE)),
    stop_row("RecorderStopsByItsStopKey", 5, L"", stopping_on(recorder_case(), ui::VK_ESCAPE)),
    stop_row("BalancerStopsByItsStopKey", 4, L"", stopping_on(balancer_case(), ui::VK_ESCAPE)),
    analyser_mode_row("RouteStopsByItsStopKey", 2, L"route", "KT7route"),
    analyser_mode_row("RunupStopsByItsStopKey", 3, L"", "KT7runup"),
    analyser_mode_row("OctaveStopsByItsStopKey", 9, L"", "KT7octave"),
    {"ZepStopsByEsc", 12, L"", [](ProgramWalker& w) { stops_by_its_key(w, zep_case()); },
     make_modelled_zep_project},
    stop_row("McaStopsByItsStopKey", 18, L"mcsa", stopping_on(mca_case(), ui::VK_ESCAPE)),
    stop_row("StethoscopeStopsByItsStopKey", 6, L"stethoscope",
             stopping_on(stethoscope_case(), ui::VK_RETURN)),
    stop_row("PomurStopsByItsStopKey", 7, L"pomur", stopping_on(pomur_case(), ui::VK_ESCAPE)),
    [] {
        // The stopped trigger setting starts the measurement, which ends after its hit.
        MainPath row =
            stop_row("BumpTestStopsByItsStopKey", 11, L"", stopping_on(bump_case(), ui::VK_RETURN));
        row.prepare = [](const std::filesystem::path& work) {
            test::write_bump_hits(work);
            const std::wstring cfg = platform::from_utf8((work / "data/KT7.cfg").string());
            ASSERT_TRUE(platform::write_ini_string(L"BUMP TEST", L"hits", L"1", cfg));
        };
        return row;
    }(),
    stop_row("WavAnimationStopsByItsStopKey", 20, L"wav animation",
             stopping_on(wav_animation_case(), ui::VK_ESCAPE)),
}));

// The advanced balancer is a module of the soft-key layout only.
const int kSoftKeyStopRows = test::add_main_paths({
    stop_row("AdvancedBalancerStopsByItsStopKey", 19, L"", adv_balancer_case()),
});

// --- Settings saved through a replacement that was killed ------------------------------------

const int kKilledSaveRows = test::add_main_paths({
    // A settings file replaced through ".tmp" and ".bck" and killed between the two renames
    // has no file under its name; the program takes the old one back and starts on it (its
    // start module, the recorder), not on the defaults (the launcher).
    {"SettingsKilledBetweenTheRenamesStartOnTheOldFile", 5, L"",
     [](ProgramWalker& w) {
         ASSERT_TRUE(w.WaitForScreen("ScreenModulRecorder"));
         EXPECT_TRUE(test::fs::exists(w.Work() / "data/KT7.cfg"));
         EXPECT_FALSE(test::fs::exists(w.Work() / "data/KT7.cfg.bck"));
         EXPECT_FALSE(test::fs::exists(w.Work() / "data/KT7.cfg.tmp"));
     },
     [](const test::fs::path& work) {
         const test::fs::path settings = work / "data/KT7.cfg";
         const test::fs::path fresh = work / "KT7.cfg.new";
         test::fs::copy_file(settings, fresh);
         const std::wstring name = platform::from_utf8(settings.string());
         platform::write_ini_string(L"globals", L"open", L"recorder", name);
         platform::write_ini_string(L"globals", L"open", L"balancer",
                                    platform::from_utf8(fresh.string()));
         ASSERT_TRUE(test::kill_between_renames(fresh, settings));
         ASSERT_FALSE(test::fs::exists(settings));
         ASSERT_TRUE(test::fs::exists(work / "data/KT7.cfg.bck"));
     }},
});

}  // namespace
