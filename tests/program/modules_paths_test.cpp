// Main paths of the modules on a fresh copy of the default work directory: the first project
// of each project list made through its "New", the demo source measured (and shown in force)
// by the modules that used to lose it, the deflection shape's data export and model import,
// the balancer's two pictures, its RTF report, its questions before a settings change drops
// runs and its classic side buttons, the repaint under a closed menu, the launcher's
// pictures, the listening modules' live level without a sound card, the fault-source
// expert's judgement at the speed found, the motor-current result at a speed typed by hand
// and the recorder's tacho and its preview after a change of language.

#include <gtest/gtest.h>

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <map>
#include <numbers>
#include <set>
#include <string>
#include <thread>
#include <typeinfo>
#include <vector>

#include "animation/screens/screen_modul_zep.h"
#include "animation/zep_manager.h"
#include "animation/zep_project.h"
#include "animation/zep_test_records.h"
#include "balancing/balancing_jobs.h"
#include "balancing/screen_modul_balancer.h"
#include "dialogs/modal_param_dlg.h"
#include "acquisition/records/record_fixture.h"
#include "acquisition/records/record_player.h"
#include "graphs/graph_ultrasound.h"
#include "graphs/graph_values.h"
#include "graphs/plot_style.h"
#include "graphs/layer_wnd_rec_preview_all.h"
#include "modules/screen_modul_recorder.h"
#include "modules/screen_modul_ultrasound.h"
#include "modules/wnd_mca.h"
#include "modules/wnd_tevra.h"
#include "params/sensor_setup_block.h"
#include "platform/audio_playback/fake_playback.h"
#include "platform/code_page.h"
#include "platform/ini_file.h"
#include "platform/ui/event_loop.h"
#include "program/main_paths.h"
#include "shell/screen.h"
#include "shell/screen_launcher.h"
#include "widgets/launcher_icon.h"
#include "widgets/list_box.h"
#include "widgets/select_dlg.h"
#include "widgets/skin.h"
#include "widgets/soft_key_manager.h"
#include "widgets/status_bar.h"
#include "support/test_support.h"
#include "texts/meas_setup_texts.h"
#include "texts/status_texts.h"
#include "texts/tevra_texts.h"
#include "widgets/btn_bar.h"
#include "widgets/dlg_image.h"
#include "widgets/main_window_link.h"

namespace {

namespace fs = std::filesystem;
using test::MainPath;
using test::ProgramView;
using test::ProgramWalker;
using test::top_screen_child;

// The index of the first row holding the text, or -1.
int row_of(const std::vector<std::wstring>& rows, const std::wstring& text) {
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i] == text)
            return int(i);
    return -1;
}

// Opens row `text` of the open pop-up menu: the arrows from its first row (every row above
// it enabled), then ENTER.
void choose(ProgramWalker& w, const std::wstring& text) {
    const ProgramView v = w.View();
    const int row = row_of(v.popup, text);
    ASSERT_GE(row, 0) << v.Describe();
    for (int i = 0; i < row; ++i)
        ASSERT_TRUE(w.Key(ui::VK_DOWN));
    ASSERT_TRUE(w.Key(ui::VK_RETURN));
}

bool no_dialog(const ProgramView& v) {
    return v.dialog.empty();
}

// --- The first project of a fresh install ------------------------------------------------

// The list is empty (the instrument disc brings no demo route or model); its menu key (F5,
// soft key 3: "Set", "Project") is on all the same and its menu's "New" makes the first
// project under the proposed name.
MainPath first_project_row(const char* name, int module, const char* screenClass,
                           const char* directory, const wchar_t* proposal) {
    MainPath row;
    row.name = name;
    row.module = module;
    row.prepare = test::without_demo_disc;
    row.run = [module, screenClass, directory, proposal](ProgramWalker& w) {
        ASSERT_TRUE(test::open_from_launcher(w, module));
        ASSERT_TRUE(w.WaitForScreen(screenClass));
        ProgramView v = w.View();
        ASSERT_TRUE(v.list.empty()) << v.Describe();
        ASSERT_GE(v.keys.size(), 4u);
        EXPECT_TRUE(v.keyEnabled[3]) << "the list's menu key of an empty list: " << v.Describe();
        ASSERT_TRUE(w.Key(ui::vk_f(5)));
        v = w.View();
        ASSERT_FALSE(v.popup.empty()) << v.Describe();
        EXPECT_EQ(v.popup[0], L"New");
        ASSERT_TRUE(w.Key(ui::VK_RETURN));
        ASSERT_TRUE(w.WaitForDialog("widgets::CTextEditDlg"));
        ASSERT_TRUE(w.Key(ui::VK_RETURN));  // the proposal
        ASSERT_TRUE(w.WaitFor(
            [proposal](const ProgramView& view) {
                return no_dialog(view) && row_of(view.list, proposal) >= 0;
            },
            "the new project in the list"));
        EXPECT_TRUE(fs::exists(w.Work() / "data" / directory / std::wstring(proposal)));
    };
    return row;
}

const int kFirstProjects = test::add_main_paths({
    first_project_row("RunupMakesItsFirstProjectThroughNew", 3, "ScreenModulAnalyser",
                      "KT7runup", L"Runup01"),
    first_project_row("RecorderMakesItsFirstRecordThroughNew", 5, "ScreenModulRecorder",
                      "KT7recorder", L"Recorder01"),
    first_project_row("BalancerMakesItsFirstProjectThroughNew", 4, "ScreenModulBalancer",
                      "KT7balancer", L"Balancer01"),
    first_project_row("OctaveMakesItsFirstProjectThroughNew", 9, "ScreenModulAnalyser",
                      "KT7octave", L"Octave Analysis01"),
    first_project_row("ZepMakesItsFirstProjectThroughNew", 12, "ScreenModulZEP", "KT7zep",
                      L"ZEP01"),
});

// --- The recorder's length against the space left ------------------------------------------

std::wstring dialog_row(ProgramWalker& w, bool options);

// The rows of the open settings dialog: label, value and the text in the unit's place.
struct DialogRow {
    std::wstring label, value, unit;
};
std::vector<DialogRow> settings_rows(ProgramWalker& w) {
    std::vector<DialogRow> rows;
    w.OnUi([&rows] {
        ui::EventLoop* loop = ui::EventLoop::Current();
        for (ui::WindowHandle h : loop->ModalStack())
            if (auto* d = dynamic_cast<ModalParamDlg*>(loop->FromHandle(h))) {
                rows.clear();
                for (unsigned i = 0; i < d->Count(); ++i)
                    rows.push_back({d->GetRow(i)->label, d->GetRow(i)->value, d->GetRow(i)->note});
            }
    });
    return rows;
}

// The recorder from the launcher, a new record made ("Recorder01") and opened into its
// settings.
void open_new_record(ProgramWalker& w) {
    ASSERT_NO_FATAL_FAILURE(test::new_project_from_launcher(w, 5, "ScreenModulRecorder"));
    ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return row_of(v.list, L"Recorder01") >= 0; },
                          "the new record"));
    ASSERT_TRUE(w.Key(ui::VK_RETURN));
}

const int kRecorderSpaceRows = test::add_main_paths({
    // The walker's volume has 50 GiB free; a recording leaves 100,000,000 bytes of it. The
    // new record's settings name the space and time left under "Length", and a length beyond
    // that time is shortened to it with "Required length shortened!".
    {"RecorderShortensALengthBeyondTheSpaceLeft", 5, L"",
     [](ProgramWalker& w) {
         ASSERT_NO_FATAL_FAILURE(open_new_record(w));
         ASSERT_TRUE(w.WaitForDialog("RecordParamsDlg"));
         int64_t perSecond = 0;
         w.OnUi([&perSecond] {
             auto* recorder = dynamic_cast<ScreenModulRecorder*>(ProgramWalker::TopScreen());
             perSecond = recorder->record.GetHeader().selection.EstimateBytesPerSecond();
         });
         ASSERT_GT(perSecond, 0);
         const uint64_t bytes = (50ULL << 30) - 100'000'000ULL;
         const uint64_t seconds = bytes / uint64_t(perSecond);
         const std::wstring hint =
             fmt::format(L"Available space: {} MB / {:02}:{:02}:{:02}", bytes / 1000000,
                         seconds / 3600, seconds / 60 % 60, seconds % 60);
         const auto length_row = [&w]() -> DialogRow {
             for (const DialogRow& row : settings_rows(w))
                 if (row.label.rfind(L"Length", 0) == 0)
                     return row;
             return {};
         };
         EXPECT_EQ(length_row().unit, hint);

         for (int i = 0; dialog_row(w, false).rfind(L"Length", 0) != 0; ++i) {
             ASSERT_LT(i, 20) << "no row Length";
             ASSERT_TRUE(w.Key(ui::VK_DOWN));
         }
         ASSERT_TRUE(w.Key(ui::VK_RETURN));
         // The options: "manually stopped", then typed in minutes, then in seconds.
         ASSERT_TRUE(w.Key(ui::VK_DOWN));
         ASSERT_TRUE(w.Key(ui::VK_RETURN));
         ASSERT_TRUE(w.WaitForDialog("widgets::CTextEditDlg"));
         ASSERT_TRUE(w.Type(L"100000000"));
         ASSERT_TRUE(w.Key(ui::VK_RETURN));
         ASSERT_TRUE(w.WaitForDialog("widgets::CMsgDlg"));
         EXPECT_NE(w.View().dialogText.find(L"Required length shortened!"), std::wstring::npos)
             << w.View().Describe();
         ASSERT_TRUE(w.Key(ui::VK_RETURN));
         ASSERT_TRUE(w.WaitForDialog("RecordParamsDlg"));
         ASSERT_TRUE(w.Key(ui::VK_F2));  // Save
         ASSERT_TRUE(w.WaitFor(no_dialog, "the settings saved"));
         float length = 0.0f;
         w.OnUi([&length] {
             auto* recorder = dynamic_cast<ScreenModulRecorder*>(ProgramWalker::TopScreen());
             length = recorder->record.GetHeader().trigger.length;
         });
         EXPECT_EQ(length, float(seconds / 60));
     },
     test::without_demo_disc},
});

// --- A record exported to WAV a second time ------------------------------------------------

const int kWavExportRows = test::add_main_paths({
    // "Export to wav" of a record whose WAV file is already on the instrument disc asks
    // whether to overwrite it: "No" keeps the file and writes nothing, "Yes" writes it anew.
    {"RecorderAsksBeforeItOverwritesAWav", 5, L"",
     [](ProgramWalker& w) {
         ASSERT_TRUE(test::open_from_launcher(w, 5));
         ASSERT_TRUE(w.WaitForScreen("ScreenModulRecorder"));
         ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return row_of(v.list, L"rec1") >= 0; },
                               "the record listed"));
         const fs::path wav = w.Work() / "KT9_DISC" / "wav" / "rec1.wav";
         for (const wchar_t* answer : {L"No", L"Yes"}) {
             SCOPED_TRACE(platform::to_utf8(answer));
             ASSERT_TRUE(w.Key(ui::vk_f(5)));
             ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return !v.popup.empty(); },
                                   "the menu"));
             choose(w, L"Export to wav");
             ASSERT_TRUE(w.WaitFor(
                 [](const ProgramView& v) {
                     return v.dialog == "widgets::CMsgDlg" &&
                            v.dialogText.find(L"rec1.wav") != std::wstring::npos;
                 },
                 "the question naming the file"));
             ASSERT_TRUE(press_shown(w, answer));
             ASSERT_TRUE(w.WaitFor(no_dialog, "the export's end"));
             const std::string bytes = test::read_bytes(wav);
             if (std::wstring(answer) == L"No")
                 EXPECT_EQ(bytes, "old");
             else
                 EXPECT_EQ(bytes.substr(0, 4), "RIFF");
         }
     },
     [](const fs::path& work) {
         test::without_demo_disc(work);
         test::RecordShape shape;
         shape.rate = 4096;
         shape.frames = 8;
         ASSERT_TRUE(test::make_record(work / "data/KT7recorder", "rec1", shape));
         fs::create_directories(work / "KT9_DISC" / "wav");
         std::ofstream(work / "KT9_DISC" / "wav" / "rec1.wav", std::ios::binary) << "old";
     }},
});

// --- The demo source measured ------------------------------------------------------------

// The recorder, visited first, leaves the selected demo source in force.
void visit_recorder(ProgramWalker& w) {
    ASSERT_TRUE(test::open_from_launcher(w, 5));
    ASSERT_TRUE(w.WaitForScreen("ScreenModulRecorder"));
    ASSERT_TRUE(w.Key(ui::VK_ESCAPE));
    ASSERT_TRUE(w.WaitForScreen("ScreenLauncher"));
}

// Starts with `start` and expects the run on the demo source, without the box of a missing
// board.
void measures_the_demo(ProgramWalker& w, uint32_t start) {
    const size_t mark = w.LogMark();
    ASSERT_TRUE(w.Key(start));
    ASSERT_TRUE(w.WaitForLog(L"MeasLoop BEGIN (DEMO)", mark)) << w.View().Describe();
    const ProgramView v = w.View();
    EXPECT_EQ(v.dialogText.find(L"Signal board is not connected"), std::wstring::npos)
        << v.Describe();
}

// The record's preview strip once its worker has loaded it; the points that can be drawn.
int64_t loaded_preview(records::RecordPreview& preview) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (preview.IsLoading() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return preview.GetLoaded();
}

const int kDemoRows = test::add_main_paths({
    // A record of the demo (80 Hz, a tacho pulse per period) keeps the tacho in its frames:
    // the preview strip, drawn from the frames of a short record, has a mark about 80 times
    // a second and a speed of 80 Hz, as the preview rows have it. The header gives the
    // record's length in whole seconds, and the preview's "Length" is its selection's, half
    // the record when it opens.
    {"RecorderStoresTheDemosTachoInItsFrames", 5, L"",
     [](ProgramWalker& w) {
         ASSERT_NO_FATAL_FAILURE(open_new_record(w));
         for (int i = 0; i < 3 && !w.View().dialog.empty(); ++i)
             ASSERT_TRUE(w.Key(ui::VK_ESCAPE));
         const size_t mark = w.LogMark();
         ASSERT_TRUE(test::press_shown(w, L"START"));
         ASSERT_TRUE(w.WaitForLog(L"MeasLoop BEGIN (DEMO)", mark)) << w.View().Describe();
         std::this_thread::sleep_for(std::chrono::milliseconds(2500));  // about 20 frames
         ASSERT_TRUE(test::press_shown(w, L"STOP"));
         ASSERT_TRUE(w.WaitFor(
             [](const ProgramView& v) {
                 return v.dialog.empty() && !ProgramWalker::TopScreen()->IsBusy();
             },
             "the end of the recording"));

         const fs::path dir = w.Work() / "data/KT7recorder";
         records::RecordPlayer player;
         ASSERT_TRUE(player.Open(platform::from_utf8(dir.string()), L"Recorder01", true));
         records::RecordPreview& preview = player.GetPreview();
         const int64_t points = loaded_preview(preview);
         ASSERT_GT(points, 100);
         ASSERT_FALSE(preview.ReadsPreviewFile());
         const int64_t frames = preview.GetFrameCount();
         ASSERT_GE(frames, 8);
         ASSERT_LE(frames, 80) << "a point of the strip would hold more than one period";
         const double seconds = double(frames * preview.GetFrameTicks()) / 1e7;
         ASSERT_TRUE(w.Settle());
         const ProgramView shown = w.View();
         const int whole = int(seconds);
         const std::wstring length = fmt::sprintf(L"(%02d:%02d:%02d)", whole / 3600,
                                                  whole / 60 % 60, whole % 60);
         const std::wstring header = shown.status.at(0).substr(0, shown.status[0].find(L'|'));
         EXPECT_TRUE(header.size() > length.size() &&
                     header.compare(header.size() - length.size(), length.size(), length) == 0)
             << platform::to_utf8(header) << " for " << seconds << " s";
         std::wstring selection;
         w.OnUi([&selection] {
             auto* recorder = dynamic_cast<ScreenModulRecorder*>(ProgramWalker::TopScreen());
             if (recorder != nullptr && recorder->preview)
                 selection = recorder->preview->LengthText();
         });
         int h = -1, m = -1, sec = -1, ms = -1;
         ASSERT_EQ(std::swscanf(selection.c_str(), L"Length: %d:%d:%d.%d", &h, &m, &sec, &ms), 4)
             << platform::to_utf8(selection);
         EXPECT_NEAR(h * 3600 + m * 60 + sec + ms / 1000.0, seconds / 2, 0.002)
             << platform::to_utf8(selection) << " of " << seconds << " s";
         const records::PreviewMarks& marks = preview.GetMarks();
         const auto pulses = std::count_if(marks.shown.begin(), marks.shown.begin() + points,
                                           [](uint8_t m) { return m != 0; });
         EXPECT_NEAR(double(pulses), 80.0 * seconds, 0.05 * 80.0 * seconds + 2.0)
             << frames << " frames";
         // The speed from the frames' tacho, once the first periods are past.
         const records::PreviewChannel* speed = preview.GetChannel(0);
         ASSERT_NE(speed, nullptr);
         ASSERT_EQ(speed->kind, records::PreviewChannel::kSpeed);
         for (int64_t p : {points / 2, points - 1}) {
             EXPECT_NEAR(speed->shownMin[size_t(p)], 80.0, 0.5) << p;
             EXPECT_NEAR(speed->shownMax[size_t(p)], 80.0, 0.5) << p;
         }
         // The preview rows: the speed first, one row a frame.
         const std::string rows = test::read_bytes(dir / "Recorder01/preview");
         ASSERT_EQ(rows.size() % size_t(4 * frames), 0u);
         const size_t values = rows.size() / size_t(4 * frames);
         for (int64_t row : {frames / 2, frames - 1}) {
             float v = 0.0f;
             std::memcpy(&v, rows.data() + size_t(row) * values * 4, 4);
             EXPECT_NEAR(v, 80.0, 0.5) << "preview row " << row;
         }
     },
     {}, test::kBothLayouts},

    {"AdvancedBalancerMeasuresTheDemoAfterTheRecorder", 19, L"",
     [](ProgramWalker& w) {
         visit_recorder(w);
         ASSERT_TRUE(test::open_from_launcher(w, 19));
         ASSERT_TRUE(w.WaitForScreen("ScreenModulAdvBalancer"));
         ASSERT_TRUE(w.Key(ui::vk_f(8)));  // the list's "Project" menu
         ASSERT_TRUE(w.Key(ui::VK_RETURN));  // New
         ASSERT_TRUE(w.WaitForDialog("widgets::CTextEditDlg"));
         ASSERT_TRUE(w.Key(ui::VK_RETURN));
         ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return !v.list.empty(); }, "a row"));
         ASSERT_TRUE(w.Key(ui::VK_RETURN));  // opens it into its settings dialogs
         for (int i = 0; i < 4 && !w.View().dialog.empty(); ++i)
             ASSERT_TRUE(w.Key(ui::VK_ESCAPE));
         ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return v.EnabledKey(L"START") >= 0; },
                               "START"));
         // The header names the new project ("Balancer" and a number) and its run.
         EXPECT_TRUE(w.View().StatusHas(L"Balancer01")) << w.View().Describe();
         EXPECT_TRUE(w.View().StatusHas(L"Initial Run")) << w.View().Describe();
         measures_the_demo(w, ui::vk_f(2));
     }},
    {"TevraMeasuresTheDemoAfterTheRecorder", 8, L"",
     [](ProgramWalker& w) {
         visit_recorder(w);
         ASSERT_TRUE(test::open_from_launcher(w, 8));
         ASSERT_TRUE(w.WaitForScreen("ScreenModulTevra"));
         ASSERT_TRUE(w.WaitForDialog("MeasParamsDlg"));
         ASSERT_TRUE(w.Key(ui::VK_ESCAPE));
         // MENU, Global Settings, Signal Source: the list stands on the demo in force.
         ASSERT_TRUE(w.Keys({ui::vk_f(11), ui::VK_RIGHT, ui::VK_RETURN}));
         std::wstring current;
         w.OnUi([&current] {
             Screen* screen = ProgramWalker::TopScreen();
             MyListBox* list = screen == nullptr ? nullptr
                               : screen->SecondList() != nullptr
                                   ? screen->SecondList()
                                   : static_cast<MyListBox*>(screen->MainList());
             if (list != nullptr && list->GetRow(list->CurrentIndex()) != nullptr)
                 current = list->GetRow(list->CurrentIndex())->displayText;
         });
         EXPECT_EQ(current, L"sine80.txt") << w.View().Describe();
         ASSERT_TRUE(w.Key(ui::VK_ESCAPE));
         ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return v.EnabledKey(L"START") >= 0; },
                               "START"));
         measures_the_demo(w, ui::VK_RETURN);
     }},
    {"CalibrationMeasuresTheDemo", 10, L"calib",
     [](ProgramWalker& w) {
         ASSERT_TRUE(w.WaitForScreen("ScreenModulCalib"));
         ASSERT_TRUE(w.WaitForDialog("CalibDialog"));
         ASSERT_TRUE(w.Key(ui::VK_ESCAPE));
         measures_the_demo(w, ui::VK_RETURN);
     }},
});

// --- Deflection shape: data export and model import --------------------------------------

constexpr const char* kModel = R"({"dirs": [{"id": 2}]})";

// Project P of "KT7zep" with one stored direction (key 2) and a model.
void make_measured_zep_project(const fs::path& work) {
    const fs::path root = work / "data" / "KT7zep";
    fs::create_directories(root);
    zep::Manager manager(test::wide(root), L"KT7zep");
    ASSERT_EQ(manager.Create(L"P"), r6600::NoError);
    zep::Project project;
    project.Open(test::wide(root / "P"));
    zep_test::TestBinder binder(project.Definition(), 2, 3);
    binder.Fill(0, 1.0, 0.5);
    binder.Fill(1, 2.0, 0.25);
    binder.Fill(2, 3.0, 0.125);
    std::vector<double> reference(binder.PointCount(), 2.0);
    project.SaveRecord(2, binder, reference.data(), r6600::SensorSetupBlock());
    test::write_bytes(root / "P" / "mesh", kModel);
}

const int kZepRows = test::add_main_paths({
    {"ZepExportDataWritesADsdFileTheProjectReadsBack", 12, L"",
     [](ProgramWalker& w) {
         ASSERT_TRUE(test::open_from_launcher(w, 12));
         ASSERT_TRUE(w.WaitForScreen("ScreenModulZEP"));
         ASSERT_EQ(row_of(w.View().list, L"P"), 0) << w.View().Describe();
         ASSERT_TRUE(w.Key(ui::vk_f(5)));
         choose(w, L"Export Data");
         // The copy runs in the progress window, which goes when it is done.
         ASSERT_TRUE(w.WaitForDialog("widgets::ProcessorsDlg"));
         ASSERT_TRUE(w.WaitFor(no_dialog, "the progress window closed"));
         const fs::path dsd = w.Work() / "KT9_DISC" / "KT7zep" / "P.dsd";
         ASSERT_TRUE(fs::exists(dsd));
         // Read back as a project's data file: a copy of P whose data is the exported file.
         const fs::path root = w.Work() / "data" / "KT7zep";
         const fs::path copy = w.Work() / "readback" / "P";
         fs::create_directories(copy.parent_path());
         fs::copy(root / "P", copy, fs::copy_options::recursive);
         zep::Project original;
         original.Open(test::wide(root / "P"));
         const fs::path data(original.DataFilePath());
         fs::copy_file(dsd, copy / fs::relative(data, root / "P"),
                       fs::copy_options::overwrite_existing);
         zep::Project reread;
         reread.Open(test::wide(copy));
         EXPECT_EQ(reread.StoredDirections(), original.StoredDirections());
         EXPECT_EQ(reread.StoredDirections().count(2), 1u);
         zep_test::TestBinder record(reread.Definition(), 2, 3);
         reread.LoadRecord(2, record);
         ASSERT_GE(record.PointCount(), 2u);
         EXPECT_DOUBLE_EQ(record.BlockForWrite(0)[1], 1.5);
         EXPECT_DOUBLE_EQ(record.BlockForWrite(2)[1], 3.125);
     },
     make_measured_zep_project},
    {"ZepImportsAModelFromTheDiscAtItsStart", 12, L"",
     [](ProgramWalker& w) {
         ASSERT_TRUE(test::open_from_launcher(w, 12));
         ASSERT_TRUE(w.WaitForScreen("ScreenModulZEP"));
         ASSERT_TRUE(w.WaitFor(
             [](const ProgramView& v) { return no_dialog(v) && row_of(v.list, L"Pump") >= 0; },
             "the imported project Pump"));
         EXPECT_EQ(test::read_bytes(w.Work() / "data" / "KT7zep" / "Pump" / "mesh"), kModel);
         EXPECT_FALSE(fs::exists(w.Work() / "KT9_DISC" / "Pump.zep")) << "the model left the disc";
     },
     [](const fs::path& work) {
         fs::create_directories(work / "KT9_DISC");
         test::write_bytes(work / "KT9_DISC" / "Pump.zep", kModel);
     }},
});

// --- Deflection shape: a new project without a model -------------------------------------

// The project ZEP01 of the list opened with ENTER; false when it did not open.
bool open_zep01(ProgramWalker& w) {
    const bool listed = w.WaitFor(
        [](const ProgramView& v) { return no_dialog(v) && row_of(v.list, L"ZEP01") == 0; },
        "ZEP01 in the project list");
    return listed && w.Key(ui::VK_RETURN) &&
           w.WaitFor([](const ProgramView& v) { return no_dialog(v) && v.title == L"ZEP01"; },
                     "ZEP01 open");
}

const int kZepModelRows = test::add_main_paths({
    // New makes a project without a model (the disc without the demo model): the view's keys
    // are off (Start Animation does nothing) and the information line names the next step,
    // which gives it its model.
    {"ZepNewProjectNamesHowItGetsItsModel", 12, L"",
     [](ProgramWalker& w) {
         ASSERT_NO_FATAL_FAILURE(test::new_project_from_launcher(w, 12, "ScreenModulZEP"));
         ASSERT_TRUE(open_zep01(w));
         const std::wstring nextStep =
             L"No model: copy ZEP01.zep to KT9_DISC and open the module again.";
         ProgramView v = w.View();
         EXPECT_TRUE(v.StatusHas(nextStep)) << v.Describe();
         ASSERT_GE(v.keys.size(), 16u);
         EXPECT_EQ(v.keys[1], L"Start\nAnimation") << v.Describe();
         EXPECT_FALSE(v.keyEnabled[1]) << "Start Animation without a model: " << v.Describe();
         for (const wchar_t* key : {L"Fit", L"Enter\nDirection", L"Blink\nOn", L"Zoom"})
             EXPECT_EQ(v.EnabledKey(key), -1) << v.Describe();
         EXPECT_FALSE(v.keyEnabled[15]) << "nothing to measure: " << v.Describe();
         EXPECT_GE(v.EnabledKey(L"ZEP\nSettings"), 0) << v.Describe();
         // Its key does nothing: no animation, no dialog, the project stays open.
         ASSERT_TRUE(w.Key(ui::vk_f(3)));
         v = w.View();
         EXPECT_TRUE(v.dialog.empty() && v.title == L"ZEP01") << v.Describe();
         w.OnUi([] {
             auto* zep = dynamic_cast<ScreenModulZEP*>(ProgramWalker::TopScreen());
             ASSERT_NE(zep, nullptr);
             ASSERT_NE(zep->View(), nullptr);
             EXPECT_FALSE(zep->View()->IsAnimating());
         });

         // The step named: the model on the instrument disc, the module opened again.
         test::write_bytes(w.Work() / "KT9_DISC" / "ZEP01.zep",
                           R"({"vertices": [{"id": "a", "x": 0, "y": 0, "z": 0}],)"
                           R"( "dirs": [{"id": 1, "vert_id": "a"}]})");
         ASSERT_TRUE(w.Key(ui::VK_ESCAPE));  // the project closes
         ASSERT_TRUE(w.WaitFor([](const ProgramView& view) { return !view.list.empty(); },
                               "the project list"));
         ASSERT_TRUE(w.Key(ui::VK_ESCAPE));  // the module closes
         ASSERT_TRUE(w.WaitForScreen("ScreenLauncher"));
         ASSERT_TRUE(test::open_from_launcher(w, 12));
         ASSERT_TRUE(w.WaitForScreen("ScreenModulZEP"));
         ASSERT_TRUE(open_zep01(w));
         EXPECT_FALSE(fs::exists(w.Work() / "KT9_DISC" / "ZEP01.zep")) << "imported";
         v = w.View();
         EXPECT_FALSE(v.StatusHas(nextStep)) << v.Describe();
         EXPECT_EQ(v.EnabledKey(L"Start\nAnimation"), 1) << v.Describe();
         EXPECT_TRUE(v.keyEnabled[15]) << "the direction can be measured: " << v.Describe();
     },
     test::without_demo_disc},
});

// --- The balancer's pictures -------------------------------------------------------------

// The picture of the open image dialog as shown: its pixels off the ground; -1 without the
// dialog.
int drawn_pixels(ProgramWalker& w) {
    gfx::Rect area;
    w.OnUi([&area] {
        ui::EventLoop* loop = ui::EventLoop::Current();
        for (ui::WindowHandle h : loop->ModalStack())
            if (auto* d = dynamic_cast<widgets::DlgImage*>(loop->FromHandle(h))) {
                const gfx::Point o = d->ClientToScreen(d->PictureOrigin());
                area = main_window()->ScreenToClient(
                    gfx::Rect::FromSize(o, d->Picture().GetSize()));
            }
    });
    if (area.IsEmpty())
        return -1;
    return test::off_ground_pixels(w.Frame(), area);
}

std::string ascii(const std::wstring& text) {
    return std::string(text.begin(), text.end());
}

// The one-plane job "Job" (initial run, trial run, first correction) in the balancer's folder.
void make_job(const fs::path& work) {
    r6600::ProjectBalancer job(nullptr);
    balancing_test::one_plane_job(job);
    job.directory = test::wide(work / "data" / "KT7balancer");
    job.name = L"Job";
    fs::create_directories(work / "data" / "KT7balancer");
    ASSERT_EQ(job.Save(), r6600::NoError);
}

// "Job" opened from the balancer's list, past the boxes of its evaluation.
void open_job(ProgramWalker& w) {
    ASSERT_TRUE(test::open_from_launcher(w, 4));
    ASSERT_TRUE(w.WaitForScreen("ScreenModulBalancer"));
    ASSERT_EQ(row_of(w.View().list, L"Job"), 0) << w.View().Describe();
    ASSERT_TRUE(w.Key(ui::VK_RETURN));  // opens the job
    for (int i = 0; i < 4 && !w.View().dialog.empty(); ++i)
        ASSERT_TRUE(w.Key(ui::VK_RETURN));  // the evaluation's boxes
    ASSERT_EQ(w.View().title, L"Job");
}

// The run the balancer shows (-1 without an open job).
int run_shown(ProgramWalker& w) {
    int run = -1;
    w.OnUi([&run] {
        if (auto* b = dynamic_cast<ScreenModulBalancer*>(ProgramWalker::TopScreen()))
            run = b->Data().Project().IsOpen() ? int(b->Data().CurrentRun()) : -1;
    });
    return run;
}

// The runs of the job file "Job" and the plane count it holds now.
std::pair<int, int> job_on_disc(const fs::path& work) {
    r6600::ProjectBalancer job(nullptr);
    if (job.Open(test::wide(work / "data" / "KT7balancer"), L"Job") != r6600::NoError)
        return {-1, -1};
    return {int(job.RunCount()), int(job.GetPlaneCount())};
}

// The selected row's label of the settings dialog, or the selected option of its open list.
std::wstring dialog_row(ProgramWalker& w, bool options) {
    std::wstring text;
    w.OnUi([&text, options] {
        ui::EventLoop* loop = ui::EventLoop::Current();
        for (ui::WindowHandle h : loop->ModalStack())
            if (auto* d = dynamic_cast<ModalParamDlg*>(loop->FromHandle(h))) {
                if (!options)
                    text = d->GetSelectedText();
                else if (d->OptionList() != nullptr && d->OptionList()->Count() > 0)
                    text = d->OptionList()->GetSelectedValueText();
            }
    });
    return text;
}

// In the balancer's basic settings: the row whose label begins with the label, its option
// that begins with the option, then the dialog saved (F2).
void set_basic_setting(ProgramWalker& w, const std::wstring& label, const std::wstring& option) {
    ASSERT_TRUE(w.TapSoftKey(8));  // "Balancer\nSettings"
    ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return !v.popup.empty(); }, "the menu"));
    choose(w, L"Basic Settings");
    ASSERT_TRUE(w.WaitForDialog("BalBasicDialog"));
    for (int i = 0; dialog_row(w, false).rfind(label, 0) != 0; ++i) {
        ASSERT_LT(i, 30) << "no row " << ascii(label);
        ASSERT_TRUE(w.Key(ui::VK_DOWN));
    }
    ASSERT_TRUE(w.Key(ui::VK_RETURN));
    for (int i = 0; dialog_row(w, true).rfind(option, 0) != 0; ++i) {
        ASSERT_LT(i, 10) << "no option " << ascii(option) << " (" << ascii(dialog_row(w, true))
                         << ")";
        ASSERT_TRUE(w.Key(ui::VK_DOWN));
    }
    ASSERT_TRUE(w.Key(ui::VK_RETURN));
    ASSERT_TRUE(w.Key(ui::VK_F2));
}

const int kBalancerRows = test::add_main_paths({
    {"BalancerShowsTheVectorAndTotalMassPictures", 4, L"",
     [](ProgramWalker& w) {
         open_job(w);
         for (const wchar_t* item : {L"Balancing Vectors", L"Total Mass"}) {
             SCOPED_TRACE(testing::Message() << int(row_of(w.View().popup, item)));
             ASSERT_TRUE(w.Key(ui::vk_f(8)));  // "Balancer": the module's menu
             choose(w, item);
             ASSERT_TRUE(w.WaitForDialog("widgets::DlgImage"));
             EXPECT_GT(drawn_pixels(w), 500) << "the picture is drawn";
             ASSERT_TRUE(w.Key(ui::VK_ESCAPE));
             ASSERT_TRUE(w.WaitFor(no_dialog, "the picture closed"));
         }
     },
     make_job},
    // The menu's "Balancing Report" writes the job's RTF report into the disc's report folder
    // and says so; a report that cannot be written is said to be not saved.
    {"BalancerWritesItsRtfReportToTheDisc", 4, L"",
     [](ProgramWalker& w) {
         open_job(w);
         const fs::path report = w.Work() / "KT9_DISC/KT7balancer_protocol/Job.rtf";
         for (const wchar_t* box : {L"Balancing Report saved", L"Balancing Report not saved"}) {
             SCOPED_TRACE(testing::Message() << ascii(box));
             ASSERT_TRUE(w.Key(ui::vk_f(8)));  // "Balancer": the module's menu
             choose(w, L"Balancing Report");
             ASSERT_TRUE(w.WaitForDialog("widgets::CMsgDlg"));
             EXPECT_EQ(w.View().dialogText.substr(0, w.View().dialogText.find(L'\n')), box)
                 << w.View().Describe();
             ASSERT_TRUE(w.Key(ui::VK_RETURN));
             ASSERT_TRUE(w.WaitFor(no_dialog, "the box closed"));
             if (box == std::wstring(L"Balancing Report saved")) {
                 const std::string text = test::read_bytes(report);
                 EXPECT_EQ(text.rfind("{\\rtf", 0), 0u) << text.substr(0, 40);
                 EXPECT_NE(text.find("\\u74?\\u111?\\u98?"), std::string::npos)
                     << "the project's name";
                 EXPECT_EQ(text.find("$&"), std::string::npos) << "a placeholder left";
                 // The vector picture: a 4-inch enhanced metafile (its header record first).
                 EXPECT_NE(text.find("{\\pict\\emfblip\\picwgoal5760\\pichgoal5760\r\r\n01000000"),
                           std::string::npos);
                 // The report's place taken by a folder: the next report cannot be written.
                 fs::remove(report);
                 fs::create_directories(report / "kept");
             }
         }
         EXPECT_TRUE(fs::exists(report / "kept"));
     },
     make_job},
    // A settings change that makes every run invalid (the plane count) asks "Delete all
    // runs?"; one that changes the trial run's handling (its trial weight kept) asks "Delete
    // runs after trial run?". No keeps the job as it was, Yes applies the change.
    {"BalancerAsksBeforeASettingsChangeDropsRuns", 4, L"",
     [](ProgramWalker& w) {
         open_job(w);
         struct Case {
             const wchar_t* label;
             const wchar_t* option;
             const wchar_t* question;
             std::pair<int, int> runsAndPlanes;  // of the job after Yes
             int run;                            // shown after Yes
         };
         // On the first correction run (run 2), after the trial run.
         for (int i = 0; i < 4 && run_shown(w) != 2; ++i) {
             ASSERT_TRUE(w.Key(ui::VK_DOWN));
             for (int j = 0; j < 4 && !w.View().dialog.empty(); ++j)
                 ASSERT_TRUE(w.Key(ui::VK_RETURN));  // the evaluation's boxes
         }
         ASSERT_EQ(run_shown(w), 2);
         // The trial run keeps its reading and the view goes back to it; then the second
         // plane leaves no run.
         for (const Case& c :
              {Case{L"Remove Trial Weight", L"no", L"Delete runs after trial run?", {2, 1}, 1},
               Case{L"Planes", L"2", L"Delete all runs?", {0, 2}, 0}}) {
             SCOPED_TRACE(ascii(c.question));
             const std::pair<int, int> before = job_on_disc(w.Work());
             const int run = run_shown(w);
             for (const wchar_t* answer : {L"No", L"Yes"}) {
                 ASSERT_NO_FATAL_FAILURE(set_basic_setting(w, c.label, c.option));
                 ASSERT_TRUE(w.WaitForDialog("widgets::CMsgDlg"));
                 EXPECT_EQ(w.View().dialogText.substr(0, w.View().dialogText.find(L'\n')),
                           c.question)
                     << w.View().Describe();
                 const int key = w.View().EnabledKey(answer);
                 ASSERT_GE(key, 0) << w.View().Describe();
                 ASSERT_TRUE(w.TapSoftKey(key));
                 for (int i = 0; i < 4 && !w.View().dialog.empty(); ++i)
                     ASSERT_TRUE(w.Key(ui::VK_RETURN));  // the evaluation's boxes
                 ASSERT_TRUE(w.WaitFor(no_dialog, "the question answered"));
                 if (answer == std::wstring(L"No")) {
                     EXPECT_EQ(job_on_disc(w.Work()), before);
                     EXPECT_EQ(run_shown(w), run);
                 }
             }
             EXPECT_EQ(job_on_disc(w.Work()), c.runsAndPlanes);
             EXPECT_EQ(run_shown(w), c.run);
         }
     },
     make_job},
    // The classic layout's side buttons follow the job's run: the trial-run buttons only on a
    // trial run, the step buttons at the ends of the runs, and "Close\nProject" back to the
    // list, where button 9 leaves for the main screen.
    {"BalancerButtonsFollowTheRun", 4, L"",
     [](ProgramWalker& w) {
         open_job(w);
         struct Button {
             int index;
             std::wstring caption;  // empty: not checked
             bool on;
         };
         auto expect_buttons = [&w](const char* where, const std::vector<Button>& expected) {
             SCOPED_TRACE(where);
             for (const Button& b : expected) {
                 std::wstring caption;
                 bool on = false;
                 w.OnUi([&] {
                     const CMyButton& button = side_button_windows().At(b.index);
                     caption = screen_button_bar().Button(b.index).ShownCaption();
                     on = button.IsWindowEnabled() && button.IsWindowVisible();
                 });
                 if (!b.caption.empty()) {
                     EXPECT_EQ(caption, b.caption) << "button " << b.index;
                 }
                 EXPECT_EQ(on, b.on) << "button " << b.index << " \"" << ascii(caption)
                                     << "\"";
             }
         };
         auto press = [&w](int index) {
             gfx::Point centre;
             w.OnUi([&] {
                 const gfx::Rect r = side_button_windows().At(index).GetWindowRect();
                 centre = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
             });
             ASSERT_TRUE(w.Tap(centre));
             for (int i = 0; i < 4 && !w.View().dialog.empty(); ++i)
                 ASSERT_TRUE(w.Key(ui::VK_RETURN));  // the evaluation's boxes
         };
         // Back to the initial run with button 14.
         for (int i = 0; i < 4 && run_shown(w) != 0; ++i)
             ASSERT_NO_FATAL_FAILURE(press(14));
         ASSERT_EQ(run_shown(w), 0);
         expect_buttons("the initial run",
                        {{0, L"Enter\nTrial Weight", false}, {1, L"Enter\nDF", false},
                         {2, L"Close\nProject", true}, {3, L"Edit", true},
                         {5, L"Balancer", true}, {6, L"Sensors", true},
                         {7, L"Balancer\nSettings", true}, {8, L"Global", true},
                         {9, L"Close\nProject", true}, {12, L"START", true},
                         {13, L"", true}, {14, L"", false}});
         ASSERT_NO_FATAL_FAILURE(press(13));
         ASSERT_EQ(run_shown(w), 1);
         expect_buttons("the trial run", {{0, L"Enter\nTrial Weight", true},
                                          {1, L"Enter\nDF", true}, {3, L"Edit", true},
                                          {12, L"START", true}, {14, L"", true}});
         ASSERT_NO_FATAL_FAILURE(press(2));
         ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return !v.list.empty(); }, "the list"));
         expect_buttons("the project list",
                        {{5, L"Project", true}, {7, L"", false}, {9, L"Main\nScreen", true}});
         ASSERT_NO_FATAL_FAILURE(press(9));
         ASSERT_TRUE(w.WaitForScreen("ScreenLauncher"));
     },
     make_job, test::kSideButtonsOnly},
});

}  // namespace

namespace {

// --- The window's pixels -----------------------------------------------------------------

// The rectangle of the top screen's graph page in the main window; empty without one.
gfx::Rect page_rect(ProgramWalker& w) {
    gfx::Rect r;
    w.OnUi([&r] {
        Screen* screen = ProgramWalker::TopScreen();
        if (screen == nullptr)
            return;
        for (ui::Window* c : screen->Children())
            if (std::string(typeid(*c).name()).find("CGraphWnd") != std::string::npos)
                r = main_window()->ScreenToClient(c->ClientToScreen(c->GetClientRect()));
    });
    return r;
}

int differing_pixels(const gfx::Image& a, const gfx::Image& b, const gfx::Rect& r) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            n += !(a.GetPixel(x, y) == b.GetPixel(x, y));
    return n;
}

const int kPixelRows = test::add_main_paths({
    {"ClosingTheMenuOverTheGraphPageRepaintsItsArea", 1, L"",
     [](ProgramWalker& w) {
         // The first frame fills the window, down to its bottom rows.
         const gfx::Image first = w.Frame();
         ASSERT_EQ(first.GetSize(), w.WindowRect().GetSize());
         int lit = 0;
         for (int y = first.Height() - 40; y < first.Height(); ++y)
             for (int x = 0; x < first.Width(); ++x)
                 lit += !(first.GetPixel(x, y) == gfx::Colour(0, 0, 0));
         EXPECT_GT(lit, first.Width()) << "the bottom of the first frame is drawn";

         ASSERT_TRUE(test::open_from_launcher(w, 1));
         ASSERT_TRUE(w.WaitForScreen("ScreenModulAnalyser"));
         ASSERT_TRUE(w.Key(ui::VK_RETURN));  // the project "Demo"
         const size_t mark = w.LogMark();
         ASSERT_TRUE(w.Key(ui::vk_f(2)));
         ASSERT_TRUE(w.WaitForLog(L"Meas stopped", mark));
         ASSERT_TRUE(w.Settle());
         const gfx::Rect page = page_rect(w);
         ASSERT_FALSE(page.IsEmpty());
         const gfx::Image before = w.Frame();
         ASSERT_TRUE(w.Key(ui::vk_f(10)));  // the Meas menu over the page
         ASSERT_FALSE(w.View().popup.empty()) << w.View().Describe();
         EXPECT_GT(differing_pixels(before, w.Frame(), page), 1000) << "the menu is shown";
         ASSERT_TRUE(w.Key(ui::VK_ESCAPE));
         ASSERT_TRUE(w.View().popup.empty());
         EXPECT_EQ(differing_pixels(before, w.Frame(), page), 0)
             << "the page shows again where the menu stood";
     }},
});

}  // namespace

namespace {

// The launcher's icons as placed: each picture's place of the skin and the columns at the
// icon's left and right edges (three pixels each, clear of its picture and name), in the
// main window; and the index of the focused one (on the program's thread).
struct PlacedIcons {
    std::vector<gfx::Rect> pictures;
    std::vector<std::array<gfx::Rect, 2>> edges;
    int focused = -1;
};

PlacedIcons placed_icons() {
    PlacedIcons placed;
    auto* launcher = dynamic_cast<ScreenLauncher*>(ProgramWalker::TopScreen());
    if (launcher == nullptr)
        return placed;
    const Skin& look = skin();
    auto in_main = [](const widgets::Icon& icon, const gfx::Rect& r) {
        return main_window()->ScreenToClient(icon.ClientToScreen(r));
    };
    for (const auto& icon : launcher->Icons()) {
        if (!icon->IsWindowVisible())
            continue;
        placed.pictures.push_back(in_main(*icon, {look.iconPictureLeft, look.iconPictureTop,
                                                  look.iconPictureRight, look.iconPictureBottom}));
        const gfx::Rect c = icon->GetClientRect();
        placed.edges.push_back({in_main(*icon, {c.left, c.top, c.left + 3, c.bottom}),
                                in_main(*icon, {c.right - 3, c.top, c.right, c.bottom})});
        if (icon->IsSelected())
            placed.focused = int(placed.pictures.size()) - 1;
    }
    return placed;
}

int differing_edge_pixels(const gfx::Image& a, const gfx::Image& b,
                          const std::array<gfx::Rect, 2>& edges) {
    return differing_pixels(a, b, edges[0]) + differing_pixels(a, b, edges[1]);
}

// Every launcher icon shows its module's picture above its caption: lit pixels in the
// picture's place of the skin, not only the caption. The focused icon is framed: when the
// focus moves on (RIGHT), the edges of the icon it left and of the one it took change, as
// tall as the icon, and no other icon's edges do.
const int kLauncherPictures = test::add_main_paths({
    {"LauncherIconsShowTheirModulePicturesAndTheFocusedOneIsFramed", 0, L"",
     [](ProgramWalker& w) {
         ASSERT_TRUE(w.WaitForScreen("ScreenLauncher"));
         ASSERT_TRUE(w.Settle());
         PlacedIcons before;
         w.OnUi([&before] { before = placed_icons(); });
         ASSERT_GT(before.pictures.size(), 2u);
         const gfx::Image first = w.Frame();
         for (size_t i = 0; i < before.pictures.size(); ++i) {
             const gfx::Rect& r = before.pictures[i];
             EXPECT_GT(test::off_ground_pixels(first, r), r.Width() * r.Height() / 20)
                 << "icon " << i << " has a picture";
         }
         ASSERT_GE(before.focused, 0);
         ASSERT_LT(size_t(before.focused) + 1, before.pictures.size());
         ASSERT_TRUE(w.Key(ui::VK_RIGHT));
         ASSERT_TRUE(w.Settle());
         PlacedIcons after;
         w.OnUi([&after] { after = placed_icons(); });
         ASSERT_EQ(after.focused, before.focused + 1);
         const gfx::Image second = w.Frame();
         for (size_t i = 0; i < before.edges.size(); ++i) {
             const int changed = differing_edge_pixels(first, second, before.edges[i]);
             const int tall = before.edges[i][0].Height();
             if (int(i) == before.focused || int(i) == after.focused) {
                 EXPECT_GT(changed, tall) << "icon " << i << ": its frame comes or goes";
             } else {
                 EXPECT_EQ(changed, 0) << "icon " << i;
             }
         }
     },
     {}, test::kBothLayouts},
});

}  // namespace

namespace {

// --- Live status while listening, without a sound card ------------------------------------

// The sound card cannot be opened: the modules listen silently, paced by the replay.
void without_a_sound_card() {
    auto script = std::make_shared<audio_playback::FakePlaybackScript>();
    script->failures["open"] = 19;  // ENODEV
    audio_playback::use_fake_playback(script);
}

// The line that shows a status message as drawn: its own picture and its place in the main
// window, read while the module listens. Soft keys: the message line, and its message; side
// buttons (no message line): the status bar, and the left text of its last line, which
// holds the status messages there.
struct DrawnLine {
    bool busy = false;
    std::wstring message;
    gfx::Rect place;  // main-window coordinates
    gfx::Image picture;
    gfx::Rect text;  // where the message is drawn, in the picture
};

// The width from the first to the last column of the area that holds something drawn on its
// ground.
int inked_span(const gfx::Image& picture, const gfx::Rect& area) {
    int first = -1;
    int last = -1;
    for (int x = area.left; x < area.right; ++x)
        if (test::off_ground_pixels(picture, {x, area.top, x + 1, area.bottom}) > 0) {
            if (first < 0)
                first = x;
            last = x;
        }
    return first < 0 ? 0 : last - first + 1;
}

DrawnLine read_message_line() {
    DrawnLine line;
    Screen* screen = ProgramWalker::TopScreen();
    if (screen == nullptr || main_window() == nullptr)
        return line;
    const bool soft = soft_key_layout();
    CMyStatusBar& bar = soft ? screen->MessageBar() : screen->StatusBar();
    line.busy = screen->IsBusy();
    if (!bar.IsWindowVisible())
        return line;
    line.message = soft ? bar.Message() : bar.Field(bar.LastFieldIndex())->left;
    line.place = main_window()->ScreenToClient(bar.GetWindowRect());
    line.picture = bar.Buffer().Clone();
    line.text = line.picture.Bounds();
    if (!soft)
        bar.GetFieldRect(bar.LastFieldIndex(), line.text);
    return line;
}

// The status message as drawn: its line holds it (from its start), the frame shows the line's
// own picture (nothing covers it), and in the picture the ink where the message is drawn
// (left of a status at the right end of the line) is at least minWidth wide.
void expect_drawn_message(ProgramWalker& w, const std::wstring& message, int minWidth,
                          const char* when) {
    DrawnLine line;
    w.OnUi([&line] { line = read_message_line(); });
    ASSERT_EQ(line.message.find(message), 0u)
        << when << ": \"" << platform::to_utf8(line.message) << "\"";
    ASSERT_FALSE(line.place.IsEmpty()) << when;
    ASSERT_EQ(line.picture.GetSize(), line.place.GetSize()) << when;
    const gfx::Image frame = w.Frame();
    const gfx::Rect own = line.picture.Bounds();
    gfx::Rect text = line.text;
    text.right -= text.Width() / 4;
    EXPECT_GE(inked_span(line.picture, text), minWidth) << when << ": the message is not drawn out";
    int differing = 0;
    for (int y = 0; y < own.Height(); ++y)
        for (int x = 0; x < own.Width(); ++x)
            differing += !(frame.GetPixel(line.place.left + x, line.place.top + y) ==
                           line.picture.GetPixel(x, y));
    EXPECT_EQ(differing, 0) << when << ": the frame shows the line (nothing over it)";
}

// While listening the sound card's failure is on screen: in the soft-key layout in the
// message line over the run's own status line ("Measuring;RT" in the status bar, which lies
// in the same place), in the side-button layout in the status bar's last line beside that
// status; also after a key (every key refreshes the module's info line): the frame shows
// the line's own picture, and that picture holds the text.
void shows_the_sound_card_while_listening(ProgramWalker& w, uint32_t refreshKey) {
    auto listed = [](const ProgramView& v) {
        Screen* screen = ProgramWalker::TopScreen();
        if (screen == nullptr || !screen->IsBusy() || !v.StatusHas(L"Measuring"))
            return false;
        if (v.layout == test::KeyLayout::SideButtons)
            return v.status.size() >= 2 && v.status.back().find(L"Audio Error:") == 0;
        return v.message.find(L"Audio Error:") == 0 && screen->MessageBar().IsWindowVisible();
    };
    auto drawn = [&w](const char* when) {
        bool running = false;
        w.OnUi([&running] { running = ProgramWalker::TopScreen()->IsBusy(); });
        ASSERT_TRUE(running) << when;
        // Left of the run's status at the right end of the line: the side's "AC 1" alone
        // would be far narrower.
        expect_drawn_message(w, L"Audio Error:", 200, when);
    };
    ASSERT_TRUE(w.WaitFor(listed, "the sound card's failure in the message line while listening"));
    ASSERT_TRUE(w.Settle());
    drawn("while listening");
    ASSERT_TRUE(w.Key(refreshKey));
    ASSERT_TRUE(w.Settle());
    EXPECT_TRUE(listed(w.View())) << "after the info line's refresh: " << w.View().Describe();
    drawn("after the info line's refresh");
}

// --- Settings dialogs name themselves ---------------------------------------------------

// A module's settings dialog, reached by its keys, with its caption in the line of status
// messages while it is open (the message line of the soft keys, the status bar's last line
// of the side buttons), drawn there.
MainPath settings_title_row(const char* name, int module, const wchar_t* open,
                            std::function<void(ProgramWalker&)> reach, const char* dialog,
                            const wchar_t* caption) {
    MainPath row;
    row.name = name;
    row.module = module;
    row.open = open;
    row.layouts = test::kBothLayouts;
    row.run = [reach, dialog, caption](ProgramWalker& w) {
        ASSERT_NO_FATAL_FAILURE(reach(w));
        ASSERT_TRUE(w.WaitForDialog(dialog));
        ASSERT_TRUE(w.Settle());
        expect_drawn_message(w, caption, 40, dialog);
        // Closed, the caption goes with it.
        ASSERT_TRUE(w.Key(ui::VK_ESCAPE));
        ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return v.dialog.empty(); },
                              "the dialog closed"));
        ASSERT_TRUE(w.Settle());
        const ProgramView v = w.View();
        bool shown = false;
        w.OnUi([&shown] { shown = ProgramWalker::TopScreen()->MessageBar().IsWindowVisible(); });
        EXPECT_FALSE(shown && v.message.find(caption) != std::wstring::npos) << v.Describe();
        for (const std::wstring& field : v.status)
            EXPECT_EQ(field.find(caption), std::wstring::npos) << v.Describe();
    };
    return row;
}

void nothing_to_press(ProgramWalker&) {}

// The box of the sensors in use answered, then the key that shows the caption.
std::function<void(ProgramWalker&)> past_the_box_to(const wchar_t* caption) {
    return [caption](ProgramWalker& w) {
        ASSERT_TRUE(w.WaitForDialog("widgets::CMsgDlg"));
        ASSERT_TRUE(w.Key(ui::VK_RETURN));
        if (caption != nullptr) {
            ASSERT_TRUE(test::press_shown(w, caption));
        }
    };
}

const int kSettingsTitleRows = test::add_main_paths({
    settings_title_row("CalibrationSettingsNameThemselves", 10, L"calib", nothing_to_press,
                       "CalibDialog", L"Calibration Settings"),
    settings_title_row("BalancerSettingsNameThemselves", 4, L"",
                       [](ProgramWalker& w) {
                           ASSERT_NO_FATAL_FAILURE(test::new_project_from_launcher(
                               w, 4, "ScreenModulBalancer"));
                           ASSERT_TRUE(w.WaitFor(
                               [](const ProgramView& v) { return v.list.size() == 1; },
                               "the new project listed"));
                           ASSERT_TRUE(w.Key(ui::VK_RETURN));
                       },
                       "BalBasicDialog", L"Basic Settings"),
    settings_title_row("BumpTestSettingsNameThemselves", 11, L"",
                       [](ProgramWalker& w) { ASSERT_TRUE(test::open_from_launcher(w, 11)); },
                       "BumpTestDialog", L"Settings"),
    settings_title_row("TevraSettingsNameThemselves", 8, L"tevra", nothing_to_press,
                       "MeasParamsDlg", L"TEVRA Settings"),
    settings_title_row("McaSettingsNameThemselves", 18, L"mcsa", past_the_box_to(nullptr),
                       "CGraphDialog", L"MCSA Settings"),
    settings_title_row("StethoscopeSettingsNameThemselves", 6, L"stethoscope",
                       [](ProgramWalker& w) {
                           ASSERT_TRUE(test::press_shown(w, L"Playback\nSettings"));
                       },
                       "StethoscopeDialog", L"Playback Settings"),
    settings_title_row("UltrasoundSettingsNameThemselves", 14, L"ultrasound",
                       past_the_box_to(L"Ultrasound\nSettings"), "UltrasoundDlg",
                       L"Ultrasound Settings"),
    [] {
        MainPath row = settings_title_row(
            "RecorderSettingsNameThemselves", 5, L"recorder/rec1",
            [](ProgramWalker& w) { ASSERT_TRUE(test::press_shown(w, L"Recorder")); },
            "RecordParamsDlg", L"Record Settings");
        row.prepare = [](const fs::path& work) {
            test::RecordShape shape;
            shape.frames = 8;
            ASSERT_TRUE(test::make_record(work / "data/KT7recorder", "rec1", shape));
        };
        return row;
    }(),
});

// Stops with its "STOP" key; the module tells of the sound card once it has stopped.
void stops_and_reports_the_sound_card(ProgramWalker& w) {
    ASSERT_TRUE(test::press_shown(w, L"STOP"));
    ASSERT_TRUE(w.WaitForDialog("widgets::CMsgDlg"));
    EXPECT_EQ(w.View().dialogText.find(L"Audio Error:"), 0u) << w.View().Describe();
    ASSERT_TRUE(w.Key(ui::VK_RETURN));
}

const int kListeningRows = test::add_main_paths(test::in_both_layouts({
    {"UltrasoundShowsItsLevelWhileListeningWithoutASoundCard", 14, L"ultrasound",
     [](ProgramWalker& w) {
         without_a_sound_card();
         ASSERT_TRUE(w.WaitForDialog("widgets::CMsgDlg"));  // the sensor in use
         ASSERT_TRUE(w.Key(ui::VK_RETURN));
         ASSERT_TRUE(w.WaitForScreen("ScreenModulUltrasound"));
         const size_t mark = w.LogMark();
         ASSERT_TRUE(w.Key(ui::VK_RETURN));
         ASSERT_TRUE(w.WaitForLog(L"Starting meas", mark));
         ASSERT_TRUE(w.WaitFor(
             [](const ProgramView&) {
                 const CGraphUltrasound* bar = top_screen_child<CGraphUltrasound>();
                 return bar != nullptr && ProgramWalker::TopScreen()->IsBusy() &&
                        !bar->LevelText().empty() && bar->LevelText() != L"-";
             },
             "a level in dB while listening"));
         ASSERT_TRUE(w.WaitFor(
             [](const ProgramView&) {
                 auto* u = dynamic_cast<ScreenModulUltrasound*>(ProgramWalker::TopScreen());
                 return u != nullptr && u->IsBusy() && u->HasTimeRecord() &&
                        u->timeGraph.HasData();
             },
             "the band's waveform while listening"));
         shows_the_sound_card_while_listening(w, ui::VK_LEFT);  // louder
         stops_and_reports_the_sound_card(w);
     }},
    {"StethoscopeMovesItsMeterWhileListeningWithoutASoundCard", 6, L"stethoscope",
     [](ProgramWalker& w) {
         without_a_sound_card();
         ASSERT_TRUE(w.WaitForScreen("ScreenModulStethoscope"));
         // One meter per input of the demo in a grid of two rows of two.
         w.OnUi([] {
             const CGraphValues* meters = top_screen_child<CGraphValues>();
             ASSERT_NE(meters, nullptr);
             ASSERT_EQ(meters->GetMeterCount(), 4u);
             const gfx::Size dial = meters->Dial().GetSize();
             ASSERT_GT(dial.cx, 0);
             const int cellW = meters->BufferWidth() / 2;
             const int cellH = meters->BufferHeight() / 2;
             for (uint32_t j = 0; j < 4; ++j) {
                 const PeakMeter& m = meters->GetMeter(j);
                 EXPECT_EQ(m.position.x, cellW / 2 - dial.cx / 2 + int(j % 2) * cellW) << j;
                 EXPECT_EQ(m.position.y, cellH / 2 - dial.cy / 2 + int(j / 2) * cellH) << j;
             }
         });
         // Input 1's meter as drawn: its captions and the dial above them.
         gfx::Rect captions;
         gfx::Rect dialAbove;
         w.OnUi([&captions, &dialAbove] {
             const CGraphValues* meters = top_screen_child<CGraphValues>();
             ASSERT_NE(meters, nullptr);
             const PeakMeter& m = meters->GetMeter(0);
             ASSERT_FALSE(m.captionRect.IsEmpty());
             captions = main_window()->ScreenToClient(meters->ClientToScreen(m.captionRect));
             dialAbove = main_window()->ScreenToClient(meters->ClientToScreen(
                 gfx::Rect(m.captionRect.left, m.position.y + 10, m.captionRect.right,
                           m.captionRect.top)));
         });
         const gfx::Image idle = w.Frame();
         const size_t mark = w.LogMark();
         ASSERT_TRUE(w.Key(ui::VK_RETURN));
         ASSERT_TRUE(w.WaitForLog(L"Starting meas", mark));
         // The demo plays on input 1 alone: its needle deflects.
         ASSERT_TRUE(w.WaitFor(
             [](const ProgramView&) {
                 const CGraphValues* meters = top_screen_child<CGraphValues>();
                 return meters != nullptr && ProgramWalker::TopScreen()->IsBusy() &&
                        meters->GetMeterCount() == 4 &&
                        meters->GetMeter(0).needle > PeakMeter::kBottom + 10;
             },
             "channel 1's needle up while listening"));
         // The needle moved over the dial and left "AC 1" and "Peak Level" as they were.
         const gfx::Image listening = w.Frame();
         EXPECT_GT(differing_pixels(idle, listening, dialAbove), 20) << "the needle moved";
         EXPECT_EQ(differing_pixels(idle, listening, captions), 0) << "the captions stay clear";
         shows_the_sound_card_while_listening(w, ui::VK_LEFT);  // louder
         stops_and_reports_the_sound_card(w);
     }},
    // Its settings opened while it listens without a sound card: the line of status messages
    // names the dialog through the listening timer's ticks (the meters reset beneath it rise
    // again: ticks went by), and shows the failure again once the dialog is closed.
    {"StethoscopeSettingsNameThemselvesWhileListeningWithoutASoundCard", 6, L"stethoscope",
     [](ProgramWalker& w) {
         without_a_sound_card();
         ASSERT_TRUE(w.WaitForScreen("ScreenModulStethoscope"));
         ASSERT_TRUE(w.Key(ui::VK_RETURN));
         shows_the_sound_card_while_listening(w, ui::VK_LEFT);
         ASSERT_TRUE(test::press_shown(w, L"Playback\nSettings"));
         ASSERT_TRUE(w.WaitForDialog("StethoscopeDialog"));
         w.OnUi([] {
             if (CGraphValues* meters = top_screen_child<CGraphValues>())
                 meters->ResetMeters();
         });
         ASSERT_TRUE(w.WaitFor(
             [](const ProgramView&) {
                 const CGraphValues* meters = top_screen_child<CGraphValues>();
                 return meters != nullptr && meters->GetMeterCount() > 0 &&
                        meters->GetMeter(0).needle > PeakMeter::kBottom;
             },
             "ticks of the listening timer under the dialog"));
         expect_drawn_message(w, L"Playback Settings", 40, "the dialog over the listening");
         ASSERT_TRUE(w.Key(ui::VK_ESCAPE));
         ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return v.dialog.empty(); },
                               "the dialog closed"));
         shows_the_sound_card_while_listening(w, ui::VK_LEFT);
         stops_and_reports_the_sound_card(w);
     }},
}));

}  // namespace

namespace {

// --- Fault-source expert on the demo ------------------------------------------------------

const int kTevraRows = test::add_main_paths({
    // The fault-source expert at the speed the speed step found on the demo (80 Hz, 10 g RMS
    // on input 1): all of the vibration is unbalance, and the reading has its speed.
    {"TevraFindsTheDemosUnbalanceAtTheSpeedFound", 8, L"tevra",
     [](ProgramWalker& w) {
         ASSERT_TRUE(w.WaitForScreen("ScreenModulTevra"));
         ASSERT_TRUE(w.WaitForDialog("MeasParamsDlg"));
         ASSERT_TRUE(w.Key(ui::VK_ESCAPE));
         ASSERT_TRUE(
             w.WaitFor([](const ProgramView& v) { return v.EnabledKey(L"START") >= 0; }, "START"));
         ASSERT_TRUE(w.Key(ui::VK_RETURN));
         ASSERT_TRUE(w.WaitForDialog("widgets::DlgSelectSpeed"));
         ASSERT_TRUE(w.Key(ui::VK_RETURN));  // the 80 Hz found
         std::array<int32_t, 6> counts{};
         std::vector<double> slices;
         std::wstring diagnosis;
         std::vector<std::wstring> statuses;
         ASSERT_TRUE(w.WaitFor(
             [&](const ProgramView& v) {
                 WndTevra* panel = top_screen_child<WndTevra>();
                 if (panel == nullptr || !v.dialog.empty())
                     return false;
                 counts = panel->Judgement().DrawnCounts();
                 slices = panel->Judgement().Pie().Angles();
                 diagnosis = panel->Diagnosis().text;
                 statuses = {panel->Judgement().StatusMessage(), panel->Spectrum().StatusMessage(),
                             panel->Orders().StatusMessage()};
                 return counts[CGraphTevra::kMachine] > 0 && !diagnosis.empty();
             },
             "the judgement of the demo"));
         EXPECT_EQ(counts[CGraphTevra::kMachine], 20);
         EXPECT_EQ(counts[CGraphTevra::kUnbalance], 20);
         EXPECT_EQ(counts[CGraphTevra::kMisalignment], 0);
         EXPECT_EQ(counts[CGraphTevra::kLooseness], 0);
         // The slices (unbalance first): the whole disc is unbalance.
         EXPECT_TRUE(slices.size() == 4 && slices[0] > 0.99 * 2.0 * std::numbers::pi)
             << slices.size();
         const texts::TevraSection& t = texts::Tevra();
         EXPECT_EQ(diagnosis.rfind(t.ConditionDanger + L"\n" + t.Unbalance, 0), 0u) << diagnosis;
         for (const std::wstring& status : statuses)
             EXPECT_NE(status, texts::Error().NoSpeed);
         ASSERT_TRUE(w.Key(ui::VK_ESCAPE));
         ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return v.EnabledKey(L"START") >= 0; },
                               "START after the stop"));
     }},
});

// --- Motor-current analysis on the demo ----------------------------------------------------

// The fresh work directory measures one phase (the demo's input 1): the result strip shows
// the phase current and the diagnosis while the module measures.
const int kMcaRows = test::add_main_paths({
    {"McaShowsItsResultOnTheDemoWhileMeasuring", 18, L"mcsa",
     [](ProgramWalker& w) {
         ASSERT_TRUE(w.WaitForDialog("widgets::CMsgDlg"));  // the sensors in use
         ASSERT_TRUE(w.Key(ui::VK_ESCAPE));
         ASSERT_TRUE(w.WaitForDialog("CGraphDialog"));  // the settings, as they are
         ASSERT_TRUE(w.Key(ui::VK_ESCAPE));
         ASSERT_TRUE(w.WaitForScreen("ScreenModulMca"));
         ASSERT_TRUE(w.Key(ui::VK_RETURN));
         // The speed step: the line frequency found (80 Hz) taken; a speed that a pure line
         // cannot give typed by hand (24 Hz) after the box that says so.
         std::wstring note, current, status;
         std::array<std::wstring, CGraphMca::kInfoRows> info;
         // Whether the result was read while the run went on. On a loaded machine the short
         // run can end before the walker sees a frame of it: its status box then comes in
         // the loop below like a question, and the result must stand after it.
         bool measuring = false;
         auto result = [&](const ProgramView& v) {
             WndMca* panel = top_screen_child<WndMca>();
             if (panel == nullptr || !v.dialog.empty())
                 return false;
             measuring = ProgramWalker::TopScreen()->IsBusy();
             note = panel->Strip().DrawnNote();
             info = panel->Strip().DrawnInfoValues();
             current = info[0];
             status = panel->Strip().StatusMessage();
             return !note.empty();
         };
         ASSERT_NO_FATAL_FAILURE(test::answer_mca_speed_step(
             w, result, "a question of the speed step or the diagnosis while measuring"));
         EXPECT_EQ(note.rfind(L"Motor", 0), 0u) << note;
         EXPECT_EQ(current.rfind(L"80", 0), 0u) << "the line frequency: " << current;
         // The speed typed by hand is the rotor's, with its slip behind the synchronous speed
         // (rows NS, NR, s and the slip's share).
         EXPECT_EQ(info[2].rfind(L"24", 0), 0u) << "the rotor's speed: " << info[2];
         const double synchronous = std::wcstod(info[1].c_str(), nullptr);
         EXPECT_NEAR(std::wcstod(info[3].c_str(), nullptr), synchronous - 24.0, 0.02) << info[3];
         EXPECT_NEAR(std::wcstod(info[4].c_str(), nullptr),
                     100.0 * (synchronous - 24.0) / synchronous, 0.05)
             << info[4];
         EXPECT_NE(status, texts::Error().NoSpeed);
         // The stop may end with the record's status ("Low speed": 24 Hz against the 80 Hz
         // line); then the module is idle with its result.
         auto idle = [](const ProgramView& v) { return v.EnabledKey(L"START") >= 0; };
         if (measuring) {
             ASSERT_TRUE(w.Key(ui::VK_ESCAPE));
             ASSERT_TRUE(w.WaitFor(
                 [&idle](const ProgramView& v) { return !v.dialog.empty() || idle(v); },
                 "the status box or START after the stop"));
             if (w.View().dialog == "widgets::CMsgDlg") {
                 ASSERT_TRUE(w.Key(ui::VK_RETURN));
             }
         }
         ASSERT_TRUE(w.WaitFor(idle, "START after the stop"));
         w.OnUi([] {
             WndMca* panel = top_screen_child<WndMca>();
             ASSERT_NE(panel, nullptr);
             EXPECT_FALSE(panel->Strip().DrawnNote().empty()) << "the result stays";
         });
     }},
});

// What the result draws, in both key layouts (the sensor box closes with ENTER in both): the
// phase value "I₁RMS = 99.9 A" has its letter on the line of " = ", the value and the unit,
// only the subscript lower; the line frequency's mark label "fL 80.0" stands clear of the
// current's peak under it (only the label's colour over the plot's background).
void mca_result_drawn(ProgramWalker& w) {
    ASSERT_TRUE(w.WaitForDialog("widgets::CMsgDlg"));  // the sensors in use
    ASSERT_TRUE(w.Key(ui::VK_RETURN));
    ASSERT_TRUE(w.WaitForDialog("CGraphDialog"));
    ASSERT_TRUE(w.Key(ui::VK_ESCAPE));
    ASSERT_TRUE(w.WaitForScreen("ScreenModulMca"));
    ASSERT_TRUE(w.Key(ui::VK_RETURN));
    auto result = [](const ProgramView& v) {
        WndMca* panel = top_screen_child<WndMca>();
        return panel != nullptr && v.dialog.empty() && !panel->Strip().DrawnNote().empty();
    };
    ASSERT_NO_FATAL_FAILURE(test::answer_mca_speed_step(w, result, "the diagnosis"));
    ASSERT_TRUE(w.Settle());
    gfx::Rect label;
    w.OnUi([&label] {
        WndMca* panel = top_screen_child<WndMca>();
        ASSERT_NE(panel, nullptr);
        const DisplayValue& value = panel->Strip().PhaseValue(0);
        const auto middle = [&value](size_t i) {
            const gfx::Rect& c = value.Item(i).cell;
            return (c.top + c.bottom) / 2;
        };
        EXPECT_EQ(value.Item(0).text, L"I");
        EXPECT_GE(value.Item(0).height, value.Item(3).height) << "the letter at text size";
        for (size_t i : {2u, 3u, 5u})
            EXPECT_EQ(middle(i), middle(0)) << "item " << i << " on the letter's line";
        EXPECT_GT(middle(1), middle(0)) << "the subscript below the letter's middle";

        CGraphSpectrum& rotor = panel->RotorSpectrum();
        const SignalWindowProporcional& area = rotor.AmplitudeArea();
        r6600::BufferLock guard(*rotor.GetBuffer());
        const r6600::SampleWindow& view = rotor.GetBuffer()->GetView();
        for (const auto& [id, group] : rotor.GetBuffer()->GetMarks())
            for (const r6600::Mark& mark : group.marks)
                if (group.visible != 0 &&
                    CGraph::FrequencyMarkLabel(mark.kind, mark.label) == L"fL") {
                    const int32_t g = area.XPixelRounded((mark.x - view.offset) / view.step);
                    // The middle of the label and of its value below it.
                    label = main_window()->ScreenToClient(rotor.ClientToScreen(
                        gfx::Rect(g - 3, area.plotRect.top, g + 4,
                                  area.plotRect.top + 2 * plot::AxisTextHeight())));
                }
    });
    ASSERT_FALSE(label.IsEmpty()) << "no fL mark";
    const gfx::Image frame = w.Frame();
    const gfx::Colour back = plot::background_colour();
    const gfx::Colour text = plot::fault_freqs_colour();
    const auto between = [](int c, int a, int b) {
        return c >= std::min(a, b) - 8 && c <= std::max(a, b) + 8;
    };
    int foreign = 0;
    for (int y = label.top; y < label.bottom; ++y)
        for (int x = label.left; x < label.right; ++x) {
            const gfx::Colour p = frame.GetPixel(x, y);
            foreign += between(p.r, back.r, text.r) && between(p.g, back.g, text.g) &&
                               between(p.b, back.b, text.b)
                           ? 0
                           : 1;
        }
    EXPECT_EQ(foreign, 0) << "pixels of another colour in the fL label";
}

const int kMcaDrawnRows = test::add_main_paths({
    {"McaResultDrawnSoftKeys", 18, L"mcsa", mca_result_drawn},
    {"McaResultDrawnSideButtons", 18, L"mcsa", mca_result_drawn,
     [](const fs::path& work) {
         platform::write_ini_string(L"globals", L"facelift", L"1",
                                    test::wide(work / "data/KT7.cfg"));
     }},
});

}  // namespace

namespace {

// --- The recorder on a change of language ---------------------------------------------------

// A language file: UTF-16LE with its mark, CR LF line ends.
void write_language(const fs::path& file, const std::wstring& text) {
    std::string bytes = "\xFF\xFE";
    for (wchar_t c : text) {
        bytes.push_back(char(c & 0xFF));
        bytes.push_back(char((c >> 8) & 0xFF));
    }
    test::write_bytes(file, bytes);
}

// The recorder preview's cursor line as last drawn; empty without a preview. UI thread.
std::wstring preview_cursor_text() {
    auto* recorder = dynamic_cast<ScreenModulRecorder*>(ProgramWalker::TopScreen());
    return recorder != nullptr && recorder->preview ? recorder->preview->CursorText()
                                                    : std::wstring();
}

// The open record's preview shows its texts in the language chosen in the tools' "Language"
// at once, without another key.
TEST(RecorderLanguage, TheOpenRecordsPreviewShowsTheChosenLanguageAtOnce) {
    ProgramWalker::Options options;
    options.prepare = [](const fs::path& work) {
        test::RecordShape shape;
        shape.rate = 4096;
        shape.frames = 24;
        ASSERT_TRUE(test::make_record(work / "data/KT7recorder", "rec1", shape));
    };
    options.prepareProgram = [](const fs::path& program) {
        fs::create_directories(program / "KT7lang");
        write_language(program / "KT7lang/ENG.txt", L"");
        write_language(program / "KT7lang/TST.txt",
                       L"[Graph]\r\nCursor=Kurzor\r\nLength=Delka\r\n\r\n");
    };
    ProgramWalker w(options);
    ASSERT_TRUE(w.Start());
    ASSERT_TRUE(test::open_from_launcher(w, 5));
    ASSERT_TRUE(w.WaitForScreen("ScreenModulRecorder"));
    ASSERT_TRUE(w.Key(ui::VK_RETURN));  // opens rec1
    ASSERT_TRUE(w.WaitFor(
        [](const ProgramView&) { return preview_cursor_text().rfind(L"Cursor: ", 0) == 0; },
        "the preview in English"));

    // MENU, "Language", the language TST, saved.
    ASSERT_TRUE(w.Key(ui::vk_f(11)));
    ASSERT_TRUE(w.WaitForDialog("widgets::MainMenuDialog"));
    for (int i = 0; i < 40; ++i) {
        const ProgramView v = w.View();
        if (v.menuSelected >= 0 && v.menu[size_t(v.menuSelected)] == L"Language")
            break;
        ASSERT_TRUE(w.Key(ui::VK_DOWN));
    }
    ASSERT_TRUE(w.Key(ui::VK_RETURN));
    ASSERT_TRUE(w.WaitForDialog("LanguageDlg"));
    for (int i = 0; dialog_row(w, true) != L"TST"; ++i) {
        ASSERT_LT(i, 4) << ascii(dialog_row(w, true)) << " " << w.View().Describe();
        ASSERT_TRUE(w.Key(ui::VK_DOWN));
    }
    ASSERT_TRUE(w.Key(ui::VK_RETURN));
    if (w.View().dialog == "LanguageDlg") {
        ASSERT_TRUE(w.Key(ui::VK_F2));
    }
    ASSERT_TRUE(w.WaitFor(no_dialog, "the dialog closed"));
    ASSERT_TRUE(w.WaitFor(
        [](const ProgramView&) { return preview_cursor_text().rfind(L"Kurzor: ", 0) == 0; },
        "the preview in the chosen language"));
}

// The launcher's menu key (soft key F11) and the menu it opens carry the menu's name in the
// chosen language, as the modules' menu keys do.
TEST(LauncherLanguage, TheMenuKeyShowsTheChosenLanguage) {
    ProgramWalker::Options options;
    options.prepare = [](const fs::path& work) {
        platform::write_ini_string(L"globals", L"language", L"TST",
                                   test::wide(work / "data/KT7.cfg"));
    };
    options.prepareProgram = [](const fs::path& program) {
        fs::create_directories(program / "KT7lang");
        write_language(program / "KT7lang/ENG.txt", L"");
        write_language(program / "KT7lang/TST.txt", L"[MenuGlobals]\r\nMENU=NABIDKA\r\n\r\n");
    };
    ProgramWalker w(options);
    ASSERT_TRUE(w.Start());
    ASSERT_TRUE(w.WaitForScreen("ScreenLauncher"));
    ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return v.EnabledKey(L"NABIDKA") == 9; },
                          "the menu key in the chosen language"));
    ASSERT_TRUE(w.Key(ui::vk_f(11)));
    ASSERT_TRUE(w.WaitForDialog("widgets::MainMenuDialog"));
    EXPECT_TRUE(w.View().StatusHas(L"NABIDKA")) << w.View().Describe();
    ASSERT_TRUE(w.Key(ui::VK_ESCAPE));
}

// A word the program lowers is lowered in the chosen language's own letters: the advanced
// balancer's Resolution row reads "<speed> / 4" with the language's word for speed in lower
// case, in the row as in its list of choices (Cyrillic, which the "C" locale would leave as
// it stands).
TEST(BalancerLanguage, TheResolutionRowLowersTheLanguagesWord) {
    ProgramWalker::Options options;
    options.openModule = L"advanced balancer";
    options.prepare = [](const fs::path& work) {
        platform::write_ini_string(L"globals", L"language", L"TST",
                                   test::wide(work / "data/KT7.cfg"));
    };
    options.prepareProgram = [](const fs::path& program) {
        fs::create_directories(program / "KT7lang");
        write_language(program / "KT7lang/ENG.txt", L"");
        write_language(
            program / "KT7lang/TST.txt",
            L"[Balancer]\r\nSpeed=\u0421\u041A\u041E\u0420\u041E\u0421\u0422\u042C\r\n\r\n");
    };
    ProgramWalker w(options);
    ASSERT_TRUE(w.Start());
    ASSERT_TRUE(w.WaitForScreen("ScreenModulAdvBalancer"));
    // "Project", "New", the proposed name, then the new job's settings.
    ASSERT_TRUE(test::press_shown(w, L"Project"));
    ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return !v.popup.empty(); }, "the menu"));
    test::choose_list_row(w, L"New");
    ASSERT_TRUE(w.WaitForDialog("widgets::CTextEditDlg"));
    ASSERT_TRUE(w.Key(ui::VK_RETURN));
    ASSERT_TRUE(
        w.WaitFor([](const ProgramView& v) { return v.list.size() == 1; }, "the new job listed"));
    ASSERT_TRUE(w.Key(ui::VK_RETURN));
    ASSERT_TRUE(w.WaitForDialog("AdvBalancerDlg"));
    ASSERT_TRUE(w.Settle());
    const std::wstring lowered = L"\u0441\u043A\u043E\u0440\u043E\u0441\u0442\u044C";
    std::wstring value;
    w.OnUi([&value] {
        ui::EventLoop* loop = ui::EventLoop::Current();
        for (ui::WindowHandle h : loop->ModalStack())
            if (auto* d = dynamic_cast<ModalParamDlg*>(loop->FromHandle(h))) {
                const unsigned at = d->IndexOfId(32);  // Resolution
                if (at < d->Count())
                    value = d->GetValueText(at);
            }
    });
    EXPECT_EQ(value, lowered + L" / 4") << platform::to_utf8(value);
    // Its list of choices: every one begins with the lowered word.
    for (int i = 0; dialog_row(w, false).rfind(texts::MeasDlg().Resolution, 0) != 0; ++i) {
        ASSERT_LT(i, 30) << "no Resolution row";
        ASSERT_TRUE(w.Key(ui::VK_DOWN));
    }
    ASSERT_TRUE(w.Key(ui::VK_RETURN));
    ASSERT_TRUE(w.Settle());
    const std::wstring option = dialog_row(w, true);
    EXPECT_EQ(option.rfind(lowered + L" / ", 0), 0u) << platform::to_utf8(option);
    ASSERT_TRUE(w.Key(ui::VK_ESCAPE));
}

}  // namespace
