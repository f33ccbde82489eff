// The main paths of the modules through the program: measuring the demo source, listening,
// the pictures of the animation modules, the pages without a board and the tools.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <cmath>
#include <string>
#include <vector>

#include "animation/animation_wnd.h"
#include "animation/screens/wav_animation_wnd.h"
#include "graphs/graph_display.h"
#include "graphs/graph_page.h"
#include "modules/screen_modul_analyser.h"
#include "modules/screen_modul_bump.h"
#include "modules/screen_modul_project2.h"
#include "platform/code_page.h"
#include "platform/ini_file.h"
#include "params/data_cell_type_param.h"
#include "program/main_paths.h"
#include "platform/ui/window.h"
#include "storage/data_buffer.h"

namespace {

using test::MainPath;
using test::ProgramView;
using test::ProgramWalker;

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
        if (!buffer->IsDataValid() || values == nullptr || n < 2 ||
            !buffer->GetItemTypeParam().IsSpectrumOrEnvelopeSpectrum())
            continue;
        const double* top = std::max_element(values, values + n);
        return double(top - values) * buffer->GetAbscissaStep();
    }
    return -1;
}

// Waits until soft key F2 (key 0) shows the caption.
bool wait_start_key(ProgramWalker& w, const std::wstring& caption) {
    return w.WaitFor([caption](const ProgramView& v) { return v.EnabledKey(caption) == 0; },
                     "F2 \"" + std::string(caption.begin(), caption.end()) + "\"");
}

// A listening module (stethoscope, ultrasound): F2 starts listening on the demo input, the
// loudspeaker plays, F2 stops; ESC leads back to the launcher.
void listens_and_stops(ProgramWalker& w) {
    ASSERT_TRUE(wait_start_key(w, L"START"));
    const size_t played = w.SoundBytesPlayed();
    const size_t mark = w.LogMark();
    ASSERT_TRUE(w.Key(ui::VK_F2));
    ASSERT_TRUE(wait_start_key(w, L"STOP"));
    ASSERT_TRUE(w.WaitFor([&w, played](const ProgramView&) { return w.SoundBytesPlayed() > played; },
                          "sound from the demo input"));
    ASSERT_TRUE(w.Key(ui::VK_F2));
    ASSERT_TRUE(w.WaitForLog(L"Meas stopped", mark));
    ASSERT_TRUE(wait_start_key(w, L"START"));
    ASSERT_TRUE(w.Key(ui::VK_ESCAPE));
    EXPECT_TRUE(w.WaitForScreen("ScreenLauncher"));
}

// The row of a project list that is shown and empty on the default work directory (the
// start module, or the launcher's icon): ESC leaves it. (The first project through the
// list's "New": the first-project rows of modules_paths_test.cpp.)
MainPath empty_list_row(const char* name, int module, const wchar_t* open, const char* screenClass,
                        const wchar_t* listTitle) {
    MainPath row;
    row.name = name;
    row.module = module;
    row.open = open;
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

// A first project from the project menu of an empty list (F8 "Project", "New", the name
// proposed): true when it is listed, its name in name.
bool new_project(ProgramWalker& w, std::wstring& name) {
    if (w.View().EnabledKey(L"Project") != 6 || !w.Key(ui::vk_f(8)))
        return false;
    const ProgramView menu = w.View();
    if (menu.popup.empty() || menu.popup[0] != L"New" || !w.Key(ui::VK_RETURN) ||
        !w.WaitForDialog("widgets::CTextEditDlg") || !w.Key(ui::VK_RETURN) ||
        !w.WaitFor([](const ProgramView& v) { return v.list.size() == 1; }, "the new project listed"))
        return false;
    name = w.View().list[0];
    return true;
}

// A first waveform-animation project, its set-up answered with the keys: true when the
// project is open.
bool open_new_wav_project(ProgramWalker& w, std::initializer_list<uint32_t> setupKeys) {
    std::wstring name;
    return w.WaitForScreen("ScreenModulWavAnimation") && new_project(w, name) &&
           w.Key(ui::VK_RETURN) && w.WaitForDialog("WavAnimationDialog") && w.Keys(setupKeys) &&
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

// The demo input as hits: 2.875 s of silence, then a ring of the 80 Hz tone that dies away
// in 0.125 s, every 3 s for ever. The hits are alike to the sample: the periods are whole
// numbers of samples at every rate of the demo source and of periods of the tone.
void write_hits(const std::filesystem::path& work) {
    const std::filesystem::path file = work / "data/demo/hits.txt";
    std::FILE* f = std::fopen(file.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("0 80 0\n2875 80 0\n0 80 1\n125 80 0", f);
    std::fclose(f);
    ASSERT_TRUE(platform::write_ini_string(L"SIGNAL SOURCE 0", L"name", L"hits.txt",
                                           platform::from_utf8((work / "data/KT7.cfg").string())));
}

const int kRows = test::add_main_paths({
    // The analyser measures the demo set "Demo": the 80 Hz sine gives its spectrum's peak.
    {"AnalyserMeasuresTheDemoSet", 1, L"", [](ProgramWalker& w) {
         ASSERT_TRUE(test::open_from_launcher(w, 1));
         ASSERT_TRUE(w.WaitForScreen("ScreenModulAnalyser"));
         ASSERT_EQ(w.View().list, std::vector<std::wstring>{L"Demo"});
         ASSERT_TRUE(w.Key(ui::VK_RETURN));
         ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return v.title == L"Demo"; },
                               "the project Demo"));
         const size_t mark = w.LogMark();
         ASSERT_EQ(w.View().EnabledKey(L"START"), 0);
         ASSERT_TRUE(w.Key(ui::VK_F2));
         ASSERT_TRUE(w.WaitForLog(L"Starting meas", mark));
         ASSERT_TRUE(w.WaitFor(
             [](const ProgramView& v) {
                 return v.EnabledKey(L"START") == 0 && spectrum_peak_hz() >= 0;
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
    // The self-test opens on its first page; ENTER measures on the demo source (no board is
    // needed for the ICP page) and ends it again, "Main Screen" leaves. The ENTER key shows
    // only its picture; "Main Screen" is disabled while the page runs.
    {"SelfTestFirstPageRunsAndStops", 13, L"tests",
     [](ProgramWalker& w) {
         ASSERT_TRUE(w.WaitForScreen("ScreenModulTests"));
         ProgramView v = w.View();
         EXPECT_TRUE(v.StatusHas(L"Test 1 / ")) << v.Describe();
         EXPECT_TRUE(v.StatusHas(L"ICP Separation")) << v.Describe();
         ASSERT_EQ(v.keys[15], L"") << "a caption would cover the ENTER picture";
         ASSERT_TRUE(v.keyEnabled[15]);
         const size_t mark = w.LogMark();
         ASSERT_TRUE(w.Key(ui::VK_RETURN));
         ASSERT_TRUE(w.WaitForLog(L"ScreenModulTests starting meas", mark));
         ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return !v.keyEnabled[9]; }, "running"));
         ASSERT_TRUE(w.Key(ui::VK_RETURN));
         ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return v.keyEnabled[9]; }, "stopped"));
         v = w.View();
         ASSERT_EQ(v.EnabledKey(L"Main\nScreen"), 9) << v.Describe();
         ASSERT_TRUE(w.Key(ui::vk_f(11)));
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
         auto measure = [&w](BumpState& result) {
             ASSERT_TRUE(w.Key(ui::VK_RETURN));
             ASSERT_TRUE(w.WaitFor([](const ProgramView&) { return bump_state().trigger > 0; },
                                   "the peak of a hit"));
             ASSERT_TRUE(w.Key(ui::VK_ESCAPE));
             ASSERT_TRUE(w.WaitFor([](const ProgramView&) { return bump_state().graphView; },
                                   "the graph view"));
             ASSERT_TRUE(w.Key(ui::VK_RETURN));
             ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return v.StatusHas(L"Measuring"); },
                                   "the measurement"));
             ASSERT_TRUE(w.WaitFor(
                 [](const ProgramView& v) {
                     return !v.StatusHas(L"Measuring") && v.EnabledKey(L"New\nTest") == 8;
                 },
                 "the end of the measurement"));
             w.OnUi([&result] { result = bump_state(); });
         };
         BumpState one;
         measure(one);
         ASSERT_EQ(one.averages, 1);
         ASSERT_FALSE(one.spectrum.empty());
         const auto top = std::max_element(one.spectrum.begin(), one.spectrum.end());
         ASSERT_GT(*top, 0.0);

         // New Test (F10): the settings, the hits' row (below the channel's), 3 typed, saved.
         ASSERT_EQ(w.View().EnabledKey(L"New\nTest"), 8);
         ASSERT_TRUE(w.Key(ui::vk_f(10)));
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
         measure(three);
         EXPECT_EQ(three.averages, 3);
         ASSERT_EQ(three.spectrum.size(), one.spectrum.size());
         double worst = 0;
         for (size_t i = 0; i < one.spectrum.size(); ++i)
             worst = std::max(worst, std::fabs(three.spectrum[i] - one.spectrum[i]));
         EXPECT_LT(worst, 1e-3 * *top) << "the average of three alike hits against one hit";
     },
     [](const std::filesystem::path& work) {
         write_hits(work);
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
         ASSERT_TRUE(wait_start_key(w, L"START"));
         const size_t mark = w.LogMark();
         ASSERT_TRUE(w.Key(ui::VK_F2));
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
         ASSERT_EQ(w.View().EnabledKey(L"STOP"), 0);
         ASSERT_TRUE(w.Key(ui::VK_F2));
         // A reading with a status ends in a box that says it before the module is idle; on a
         // loaded machine the stop can come on a reading that carries one ("High speed").
         ASSERT_TRUE(w.WaitFor(
             [](const ProgramView& v) { return !v.dialog.empty() || v.EnabledKey(L"START") >= 0; },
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
         ASSERT_TRUE(open_new_wav_project(w, {ui::VK_F2}));
         ASSERT_TRUE(w.Key(ui::vk_f(10)));
         ASSERT_EQ(w.View().EnabledKey(L"Start\nAnimation"), 3) << w.View().Describe();
         ASSERT_TRUE(w.Key(ui::vk_f(5)));
         ASSERT_EQ(w.View().EnabledKey(L"Stop\nAnimation"), 3);
         // A frame of the animation: the view's time moves on.
         double start = -1;
         w.OnUi([&start] { start = animation_time(); });
         ASSERT_GE(start, 0);
         ASSERT_TRUE(w.WaitFor([start](const ProgramView&) { return animation_time() != start; },
                               "the next frame of the animation"));
         ASSERT_TRUE(w.Key(ui::vk_f(5)));
         EXPECT_EQ(w.View().EnabledKey(L"Start\nAnimation"), 3);
     }},
    // A new waveform-animation project's set-up offers the model of the work directory;
    // choosing it gives one waveform per direction, and START measures them.
    {"WavAnimationNewProjectTakesTheShippedModel", 20, L"wav animation",
     [](ProgramWalker& w) {
         // The model row's choices, the first of them, OK.
         ASSERT_TRUE(open_new_wav_project(w, {ui::VK_RETURN, ui::VK_RETURN, ui::VK_F2}));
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
         ASSERT_EQ(w.View().EnabledKey(L"START"), 0) << w.View().Describe();
         const size_t mark = w.LogMark();
         ASSERT_TRUE(w.Key(ui::VK_F2));
         ASSERT_TRUE(w.WaitForLog(L"Starting meas", mark));
     }},
    // A start setting that names no module ("wav animation" is written with its blank) is
    // logged, and the launcher shows.
    {"MisspeltStartModuleIsLoggedAndTheLauncherShows", 0, L"wavanimation",
     [](ProgramWalker& w) {
         ASSERT_TRUE(w.WaitForScreen("ScreenLauncher"));
         EXPECT_TRUE(w.WaitForLog(L"Unknown start module \"wavanimation\""));
     }},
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
         ASSERT_TRUE(wait_start_key(w, L"START"));
         const size_t mark = w.LogMark();
         ASSERT_TRUE(w.Key(ui::VK_F2));
         ASSERT_TRUE(w.WaitForLog(L"Starting meas", mark));
         ASSERT_TRUE(w.WaitForLog(L"Meas stopped", mark));
         ASSERT_TRUE(wait_start_key(w, L"START"));
         std::printf("%s\n", w.View().Describe().c_str());
     }},
    // The calibration module opens on its settings, then its first page; "Connect" finds no
    // board and keeps looking until "Stop Connect".
    {"CalibrationConnectFindsNoBoardAndStops", 10, L"calib",
     [](ProgramWalker& w) {
         ASSERT_TRUE(w.WaitForDialog("CalibDialog"));
         ASSERT_TRUE(w.Key(ui::VK_ESCAPE));
         ASSERT_TRUE(wait_start_key(w, L"Connect"));
         const size_t mark = w.LogMark();
         ASSERT_TRUE(w.Key(ui::VK_F2));
         ASSERT_TRUE(wait_start_key(w, L"Stop\nConnect"));
         ASSERT_TRUE(w.WaitForLog(L"devices found: 0", mark));
         ASSERT_TRUE(w.Key(ui::VK_F2));
         ASSERT_TRUE(wait_start_key(w, L"Connect"));
     }},
});

}  // namespace
