// Main paths of the modules on a fresh copy of the default work directory: the first project
// of each project list made through its "New", the demo source measured (and shown in force)
// by the modules that used to lose it, the deflection shape's data export and model import,
// the balancer's two pictures, the repaint under a closed menu, the launcher's pictures, the
// listening modules' live level without a sound card and the motor-current result.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

#include "animation/zep_manager.h"
#include "animation/zep_project.h"
#include "animation/zep_test_records.h"
#include "balancing/balancing_jobs.h"
#include "graphs/graph_ultrasound.h"
#include "graphs/graph_values.h"
#include "modules/screen_modul_ultrasound.h"
#include "modules/wnd_mca.h"
#include "params/sensor_setup_block.h"
#include "platform/audio_playback/fake_playback.h"
#include "platform/ui/event_loop.h"
#include "program/main_paths.h"
#include "shell/screen.h"
#include "shell/screen_launcher.h"
#include "widgets/launcher_icon.h"
#include "widgets/list_box.h"
#include "widgets/select_dlg.h"
#include "widgets/skin.h"
#include "support/test_support.h"
#include "widgets/dlg_image.h"
#include "widgets/main_window_link.h"

namespace {

namespace fs = std::filesystem;
using test::MainPath;
using test::ProgramView;
using test::ProgramWalker;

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

// The list is empty; its menu key (F5, soft key 3: "Set", "Project") is on all the same and
// its menu's "New" makes the first project under the proposed name.
MainPath first_project_row(const char* name, int module, const char* screenClass,
                           const char* directory, const wchar_t* proposal) {
    MainPath row;
    row.name = name;
    row.module = module;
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

const int kDemoRows = test::add_main_paths({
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

const int kBalancerRows = test::add_main_paths({
    {"BalancerShowsTheVectorAndTotalMassPictures", 4, L"",
     [](ProgramWalker& w) {
         ASSERT_TRUE(test::open_from_launcher(w, 4));
         ASSERT_TRUE(w.WaitForScreen("ScreenModulBalancer"));
         ASSERT_EQ(row_of(w.View().list, L"Job"), 0) << w.View().Describe();
         ASSERT_TRUE(w.Key(ui::VK_RETURN));  // opens the job
         for (int i = 0; i < 4 && !w.View().dialog.empty(); ++i)
             ASSERT_TRUE(w.Key(ui::VK_RETURN));  // the evaluation's boxes
         ASSERT_EQ(w.View().title, L"Job");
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
     [](const fs::path& work) {
         r6600::ProjectBalancer job(nullptr);
         balancing_test::one_plane_job(job);
         job.directory = test::wide(work / "data" / "KT7balancer");
         job.name = L"Job";
         fs::create_directories(work / "data" / "KT7balancer");
         ASSERT_EQ(job.Save(), r6600::NoError);
     }},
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

// Every launcher icon shows its module's picture above its caption: lit pixels in the
// picture's place of the skin, not only the caption.
const int kLauncherPictures = test::add_main_paths({
    {"LauncherIconsShowTheirModulePictures", 0, L"",
     [](ProgramWalker& w) {
         ASSERT_TRUE(w.WaitForScreen("ScreenLauncher"));
         std::vector<gfx::Rect> pictures;
         w.OnUi([&pictures] {
             auto* launcher = dynamic_cast<ScreenLauncher*>(ProgramWalker::TopScreen());
             if (launcher == nullptr)
                 return;
             const Skin& look = skin();
             for (const auto& icon : launcher->Icons())
                 if (icon->IsWindowVisible())
                     pictures.push_back(main_window()->ScreenToClient(icon->ClientToScreen(
                         gfx::Rect(look.iconPictureLeft, look.iconPictureTop,
                                   look.iconPictureRight, look.iconPictureBottom))));
         });
         ASSERT_FALSE(pictures.empty());
         const gfx::Image frame = w.Frame();
         for (size_t i = 0; i < pictures.size(); ++i) {
             const gfx::Rect& r = pictures[i];
             EXPECT_GT(test::off_ground_pixels(frame, r), r.Width() * r.Height() / 20)
                 << "icon " << i << " has a picture";
         }
     }},
});

}  // namespace

namespace {

// --- Live status while listening, without a sound card ------------------------------------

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

// The sound card cannot be opened: the modules listen silently, paced by the replay.
void without_a_sound_card() {
    auto script = std::make_shared<audio_playback::FakePlaybackScript>();
    script->failures["open"] = 19;  // ENODEV
    audio_playback::use_fake_playback(script);
}

// Stops with ESC; the module tells of the sound card once it has stopped.
void stops_and_reports_the_sound_card(ProgramWalker& w) {
    ASSERT_TRUE(w.Key(ui::VK_ESCAPE));
    ASSERT_TRUE(w.WaitForDialog("widgets::CMsgDlg"));
    EXPECT_EQ(w.View().dialogText.find(L"Audio Error:"), 0u) << w.View().Describe();
    ASSERT_TRUE(w.Key(ui::VK_RETURN));
}

const int kListeningRows = test::add_main_paths({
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
         stops_and_reports_the_sound_card(w);
     }},
    {"StethoscopeMovesItsMeterWhileListeningWithoutASoundCard", 6, L"stethoscope",
     [](ProgramWalker& w) {
         without_a_sound_card();
         ASSERT_TRUE(w.WaitForScreen("ScreenModulStethoscope"));
         const size_t mark = w.LogMark();
         ASSERT_TRUE(w.Key(ui::VK_RETURN));
         ASSERT_TRUE(w.WaitForLog(L"Starting meas", mark));
         ASSERT_TRUE(w.WaitFor(
             [](const ProgramView&) {
                 const CGraphValues* meters = top_screen_child<CGraphValues>();
                 return meters != nullptr && ProgramWalker::TopScreen()->IsBusy() &&
                        meters->GetMeterCount() > 0 &&
                        meters->GetMeter(0).Target() > PeakMeter::kBottom;
             },
             "channel 1's meter up while listening"));
         ASSERT_TRUE(w.WaitFor(
             [](const ProgramView& v) {
                 return ProgramWalker::TopScreen()->IsBusy() &&
                        v.message.find(L"Audio Error:") == 0;
             },
             "the sound card's failure in the message line while listening"));
         stops_and_reports_the_sound_card(w);
     }},
});

}  // namespace

namespace {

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
         std::wstring note, current;
         auto result = [&note, &current](const ProgramView& v) {
             WndMca* panel = top_screen_child<WndMca>();
             if (panel == nullptr || !v.dialog.empty() || !ProgramWalker::TopScreen()->IsBusy())
                 return false;
             note = panel->Strip().DrawnNote();
             current = panel->Strip().DrawnInfoValues()[0];
             return !note.empty();
         };
         for (int step = 0;; ++step) {
             ASSERT_LT(step, 8) << w.View().Describe();
             ASSERT_TRUE(w.WaitFor(
                 [&result](const ProgramView& v) { return !v.dialog.empty() || result(v); },
                 "a question of the speed step or the diagnosis while measuring"));
             const ProgramView v = w.View();
             if (v.dialog.empty())
                 break;
             if (v.dialog == "widgets::CTextEditDlg") {
                 ASSERT_TRUE(w.Type(L"24"));
             }
             ASSERT_TRUE(w.Key(ui::VK_RETURN));
         }
         EXPECT_EQ(note.rfind(L"Motor", 0), 0u) << note;
         EXPECT_EQ(current.rfind(L"80", 0), 0u) << "the line frequency: " << current;
         // The stop may end with the record's status ("Low speed": 24 Hz against the 80 Hz
         // line); then the module is idle with its result.
         ASSERT_TRUE(w.Key(ui::VK_ESCAPE));
         auto idle = [](const ProgramView& v) { return v.EnabledKey(L"START") >= 0; };
         ASSERT_TRUE(
             w.WaitFor([&idle](const ProgramView& v) { return !v.dialog.empty() || idle(v); },
                       "the status box or START after the stop"));
         if (w.View().dialog == "widgets::CMsgDlg") {
             ASSERT_TRUE(w.Key(ui::VK_RETURN));
         }
         ASSERT_TRUE(w.WaitFor(idle, "START after the stop"));
         w.OnUi([] {
             WndMca* panel = top_screen_child<WndMca>();
             ASSERT_NE(panel, nullptr);
             EXPECT_FALSE(panel->Strip().DrawnNote().empty()) << "the result stays";
         });
     }},
});

}  // namespace
