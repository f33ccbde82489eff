// The main dialog: its start on a fresh work directory, the language file choice, the key
// routing with the USB manager's keys, the start module and the switches between modules
// and the launcher, the login manager's sleep and shutdown events, and the ways the program
// ends.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "instrument/instrument.h"
#include "instrument/instrument_globals.h"
#include "instrument/source_factory.h"
#include "core/paths.h"
#include "core/log_sink.h"
#include "platform/clock.h"
#include "platform/disk_space.h"
#include "platform/gfx/draw_context.h"
#include "platform/gfx/image.h"
#include "platform/gfx/picture.h"
#include "platform/ui/edit_control.h"
#include "platform/ui/virtual_keys.h"
#include "recording_usb.h"
#include "screen_support.h"
#include "shell/language_file.h"
#include "shell/main_dialog.h"
#include "shell/module_table.h"
#include "shell/screen_launcher.h"
#include "start/program_start.h"
#include "start/display_settings_fill.h"
#include "support/test_support.h"
#include "system/app_paths.h"
#include "system/current_module.h"
#include "system/program_log.h"
#include "system/settings_records.h"
#include "system/settings_store.h"
#include "texts/message_texts.h"
#include "widgets/battery_checker.h"
#include "widgets/btn_bar.h"
#include "widgets/clock_bar.h"
#include "widgets/launcher_icon.h"
#include "widgets/msg_dlg.h"
#include "widgets/side_button_support.h"
#include "widgets/soft_key_panels.h"
#include "widgets/widgets_fixture.h"

namespace {

namespace fs = std::filesystem;

using test::RecordingUsb;

// The login manager's sleep and shutdown watch: the test fires its handlers.
class FakeSessionPower : public platform::SessionPowerWatch {
  public:
    bool Start(Handlers h) override {
        handlers = std::move(h);
        return true;
    }
    void Stop() override { ++stops; }
    // Fires a handler from a thread of its own, as the bus thread does.
    void Fire(const std::function<void()>& handler) { std::thread(handler).join(); }

    Handlers handlers;
    int stops = 0;
};

// What the boxes shown during a run said.
struct BoxLog {
    std::vector<std::wstring> titles;
};

class MainDialogTest : public test::WidgetsTest {
  protected:
    void SetUp() override {
        // The program log takes the log sink over when first used: let it, before the
        // fixture catches the lines.
        (void)ProgramLog();
        test::WidgetsTest::SetUp();
        set_main_window(nullptr);
        main_.DestroyWindow();
        MainDialogServices& services = main_dialog_services();
        services = MainDialogServices();
        services.usb = &usb_;
        disk_.Set(50, 100);
        platform::set_disk_space_source(&disk_);
        harness_.Clock().Advance(10000);
    }
    void TearDown() override {
        dialog_.reset();
        CurrentModuleId = 0;
        last_launcher_module() = 0;
        main_dialog_services() = MainDialogServices();
        platform::set_disk_space_source(nullptr);
        widgets::release_soft_key_panels();
        test::remove_side_buttons();
        test::WidgetsTest::TearDown();
    }

    // Answers every box of the start with its first key (Enter), noting its title.
    void AnswerBoxes(int count) {
        for (int i = 0; i < count; ++i) {
            harness_.OnModalIdle({}, [this] {
                const std::vector<ui::Window*> w = harness_.ModalWindows();
                if (auto* box = dynamic_cast<widgets::CMsgDlg*>(w.empty() ? nullptr : w.back()))
                    boxes_.titles.push_back(box->Title());
                harness_.Key(ui::VK_RETURN);
            });
        }
    }
    // The main dialog as the program opens it: after the start filled the widgets' display
    // record from the settings.
    void Start() {
        fill_display_settings();
        dialog_ = std::make_unique<CKT7Dlg>(CKT7Dlg::kDecoratedTemplate);
        ASSERT_TRUE(dialog_->Create());
        harness_.RunUntilIdle();
    }
    size_t LogIndex(const std::wstring& line) const {
        const auto& lines = test::caught_log_lines();
        return size_t(std::find(lines.begin(), lines.end(), line) - lines.begin());
    }
    std::string Lines() const {
        std::string all;
        for (const std::wstring& l : test::caught_log_lines())
            all += std::string(l.begin(), l.end()) + "\n";
        return all;
    }
    test::StubScreen* Page() const { return dynamic_cast<test::StubScreen*>(current_screen()); }

    RecordingUsb usb_;
    test::StubModules pages_{{4}};
    platform::FixedDiskSpace disk_;
    BoxLog boxes_;
    std::unique_ptr<CKT7Dlg> dialog_;
};

TEST_F(MainDialogTest, FirstStartOnAFreshSystem) {
    AnswerBoxes(1);
    const int64_t before = harness_.Now();
    Start();
    EXPECT_EQ(dialog_->GetClientRect().Width(), 1225);
    EXPECT_EQ(dialog_->GetClientRect().Height(), 864);
    EXPECT_EQ(dialog_->GetWindowText(), L"Vantri");
    EXPECT_TRUE(dialog_->Battery() != nullptr && dialog_->Battery()->IsWindow());
    EXPECT_FALSE(dialog_->Battery()->IsWindowVisible());
    EXPECT_TRUE(dialog_->Clock() != nullptr && dialog_->Clock()->IsWindowVisible());
    ASSERT_NE(widgets::soft_key_panels(), nullptr);
    for (const auto& panel : widgets::soft_key_panels()->panels)
        EXPECT_TRUE(panel.IsWindowVisible() && panel.GetParent() == dialog_.get());
    EXPECT_TRUE(LogHas(L"RegisterPowerNotify no module")) << "no session watch";
    EXPECT_EQ(dialog_->PowerSettingEvent(), 10u);

    const std::vector<std::wstring> order{
        L"CKT7Dlg::Ctor", L"CKT7Dlg::OnInitDialog", L"x = 66, y = 0, cx = 1225, cy = 864",
        L"uptime = 10000 miliseconds - sleep 3000 miliseconds", L"Instrument::InitCnt 1 1",
        L"InitChannelsCnt::InitCnt 4 4",
        L"Instrument::InitCnt same as before"};  // the board discovery found no board
    size_t last = 0;
    for (const std::wstring& line : order) {
        const size_t at = LogIndex(line);
        ASSERT_LT(at, test::caught_log_lines().size()) << "missing: " << line << "\n" << Lines();
        EXPECT_GE(at, last) << line;
        last = at;
    }
    EXPECT_GE(harness_.Now() - before, 3000);
    EXPECT_TRUE(fs::exists(dir_ / "work/data/first"));
    ASSERT_EQ(boxes_.titles.size(), 1u);
    EXPECT_EQ(boxes_.titles[0].substr(0, 12), L"This version");
    EXPECT_EQ(harness_.PendingScripts(), 0u);
    ASSERT_NE(dialog_->Launcher(), nullptr);
    EXPECT_EQ(current_screen(), dialog_->Launcher());
}

TEST_F(MainDialogTest, LaterStartTakesTheVirtualTitleAndWarnsOfAFullDisc) {
    test::write_bytes(dir_ / "work/data/first", "");
    SetGlobal(L"virtual title", L"X");
    settings_store().LoadGlobalOptions(false);
    harness_.Clock().Advance(30000);  // 40 s since boot
    disk_.Set(10, 100);
    AnswerBoxes(1);
    Start();
    EXPECT_EQ(dialog_->GetWindowText(), L"X");
    EXPECT_LT(LogIndex(L"uptime = 40000 miliseconds - no sleep"), test::caught_log_lines().size());
    ASSERT_EQ(boxes_.titles.size(), 1u);
    EXPECT_EQ(boxes_.titles[0].substr(0, 20), L"90% of disc is full.");
}

// By its end the start has written the options of "globals" and the graph defaults back, so
// that the settings file holds every one of them even where an older program wrote it.
TEST_F(MainDialogTest, StartWritesTheOptionsAndGraphDefaultsIntoTheSettings) {
    test::write_bytes(dir_ / "work/data/first", "");
    const auto config = settings_store().GetConfig();
    config->RemoveKey(L"globals", L"modul offset");
    config->RemoveKey(L"globals", L"band lines");
    config->RemoveSection(L"SPEC SETTINGS");
    Start();
    EXPECT_TRUE(config->HasKey(L"globals", L"modul offset"));
    EXPECT_TRUE(config->HasKey(L"globals", L"band lines"));
    EXPECT_FALSE(config->GetKeyNames(L"SPEC SETTINGS").empty());
}

// A record named on the command line ("record:") is the run's only signal source: the start
// opens it from the recorder directory instead of the configured record.
class NotedRecordOpens : public SourceFactory {
  public:
    std::unique_ptr<RecordPlayer> OpenRecord(const std::wstring& directory,
                                             const std::wstring& fileName, int32_t) override {
        opened.push_back(r6600::path_join(directory, fileName));
        return nullptr;
    }
    std::unique_ptr<WavFileReader> OpenWav(const std::wstring&, const std::wstring&) override {
        return nullptr;
    }
    std::vector<std::wstring> opened;
};

TEST_F(MainDialogTest, CommandLineRecordReplacesTheConfiguredSources) {
    test::write_bytes(dir_ / "work/data/first", "");
    settings_store().GetConfig()->SetValue(L"SIGNAL SOURCE 0", L"type", L"1");
    settings_store().GetConfig()->SetValue(L"SIGNAL SOURCE 0", L"name", L"configured");
    NotedRecordOpens factory;
    set_source_factory(&factory);
    command_line_record() = L"from command line";
    Start();
    command_line_record().clear();
    set_source_factory(nullptr);
    EXPECT_EQ(factory.opened, std::vector<std::wstring>{r6600::path_join(
                                  app_paths().recorder_dir, L"from command line")});
}

// The partner edition's start picture: only full screen, in the soft-key layout and on
// brand 3; shown for 2000 ms and released when the start ends.
TEST_F(MainDialogTest, StartPictureOnlyForThePartnerEditionFullScreen) {
    test::write_bytes(dir_ / "work/data/first", "");
    fs::create_directories(dir_ / "prog/bin/Bmp");
    ASSERT_TRUE(gfx::save_png(gfx::Image(40, 30), dir_ / "prog/bin/Bmp/StartScreenHalvorn.png"));
    struct Case {
        bool window;
        int brand;
        bool shown;
    };
    for (const Case c : {Case{true, 3, false}, Case{false, 2, false}, Case{false, 3, true}}) {
        SCOPED_TRACE(c.brand);
        instrument_globals().virtualUseWindow = c.window;
        instrument().SetBrand(uint8_t(c.brand));
        test::caught_log_lines().clear();
        const int64_t before = harness_.Now();
        harness_.Clock().Advance(40000);  // no start-up pause
        Start();
        EXPECT_EQ(LogHas(L"KT7Dlg: Showing splash..."), c.shown);
        EXPECT_EQ(harness_.Now() - before - 40000 >= 2000, c.shown);
        EXPECT_TRUE(dialog_->StartPicture().IsEmpty());
        dialog_.reset();
        widgets::release_soft_key_panels();
        test::remove_side_buttons();
    }
}

// The skin's logo sits centred at the top of the window, in the soft-key layout's logo bar
// only (a window, not the instrument's full screen).
TEST_F(MainDialogTest, LogoCentredInTheLogoBar) {
    class PaintedDialog : public CKT7Dlg {
      public:
        using CKT7Dlg::CKT7Dlg;
        void Paint(gfx::DrawContext& dc) { OnPaint(dc); }
    };
    test::write_bytes(dir_ / "work/data/first", "");
    fs::create_directories(dir_ / "prog/bin/Bmp");
    gfx::Image logo(40, 20);
    const gfx::Colour red(255, 0, 0);
    logo.Fill(red);
    ASSERT_TRUE(gfx::save_png(logo, dir_ / "prog/bin/Bmp/logo.png"));
    for (const bool window : {true, false}) {
        SCOPED_TRACE(window);
        instrument_globals().virtualUseWindow = window;
        fill_display_settings();
        layout_settings().facelift = 2;
        harness_.Clock().Advance(40000);  // no start-up pause
        auto dialog = std::make_unique<PaintedDialog>(CKT7Dlg::kDecoratedTemplate);
        ASSERT_TRUE(dialog->Create());
        harness_.RunUntilIdle();
        EXPECT_EQ(dialog->LogoPicture().Width(), 40);
        const gfx::Rect client = dialog->GetClientRect();
        gfx::Image target(client.Width(), client.Height());
        target.Fill(gfx::Colour(0, 0, 255));
        {
            gfx::DrawContext dc(target);
            dialog->Paint(dc);
        }
        // The logo's columns x0 to x0 + 39 and rows 0 to 19, nothing beside or below.
        const int x0 = (client.Width() - 40) / 2;
        EXPECT_EQ(target.GetPixel(x0, 1) == red, window);
        EXPECT_EQ(target.GetPixel(x0 + 39, 1) == red, window);
        EXPECT_EQ(target.GetPixel(x0 + 20, 19) == red, window);
        EXPECT_FALSE(target.GetPixel(x0 - 1, 1) == red);
        EXPECT_FALSE(target.GetPixel(x0 + 40, 1) == red);
        EXPECT_FALSE(target.GetPixel(x0 + 20, 20) == red);
        dialog.reset();
        widgets::release_soft_key_panels();
        test::remove_side_buttons();
    }
}

TEST_F(MainDialogTest, LanguageFallsBackToTheFirstFileOfTheFolder) {
    const fs::path lang = dir_ / "prog/bin/KT7lang";
    fs::create_directories(lang);
    instrument_globals().language = L"CZE";
    EXPECT_FALSE(load_language_file(true)) << "an empty folder leaves English";
    // The start goes on with the English texts.
    test::write_bytes(dir_ / "work/data/first", "");
    Start();
    EXPECT_EQ(texts::Messages().PowerOffQuestion, L"Power off the instrument?");
    ASSERT_NE(dialog_->Launcher(), nullptr);
    EXPECT_EQ(current_screen(), dialog_->Launcher());
    dialog_.reset();

    fs::create_directories(lang / "CZ.txt");  // a folder is no language file
    test::write_bytes(lang / "ENG.txt", "[Messages]\r\n");
    EXPECT_TRUE(load_language_file(true));
    EXPECT_EQ(instrument_globals().language, L"ENG");
    const std::string check = R"(
import codecs, configparser, sys
c = configparser.ConfigParser(strict=False)
c.read_file(codecs.open(sys.argv[1], encoding='utf-16'))
print(c.get('globals', 'language'))
)";
    EXPECT_EQ(test::run_python(check, dir_ / "work/data/KT7.cfg"), "ENG");
}

TEST_F(MainDialogTest, LanguageNameNeverLeavesTheFolder) {
    fs::create_directories(dir_ / "prog/bin/KT7lang");
    test::write_bytes(dir_ / "prog/bin/secret.txt", "[Messages]\r\n");
    instrument_globals().language = L"../secret";
    EXPECT_FALSE(load_language_file(false));
}

class MainDialogRunning : public MainDialogTest {
  protected:
    void SetUp() override {
        MainDialogTest::SetUp();
        test::write_bytes(dir_ / "work/data/first", "");
        Start();
        usb_.calls.clear();
        test::caught_log_lines().clear();
    }
    int KeysAtPage() const { return Page() ? Page()->infoUpdates : 0; }
    // A stub module in place of the launcher, to count what reaches the page.
    void OpenStub() {
        dialog_->OpenModule(4, L"");
        harness_.RunUntilIdle();
        ASSERT_NE(Page(), nullptr);
    }
};

TEST_F(MainDialogRunning, FunctionKeysF13ToF24GoToTheUsbManager) {
    OpenStub();
    const int keys = KeysAtPage();
    harness_.Key(0x7C);  // F13
    EXPECT_TRUE(LogHas(L"USB Manager: received F13 (code = 1)"));
    EXPECT_EQ(usb_.calls, (std::vector<std::string>{"confirm 1"}));
    harness_.Key(0x87);  // F24
    EXPECT_TRUE(LogHas(L"USB Manager: received F24 (code = 12)"));
    EXPECT_EQ(usb_.calls.size(), 1u);
    EXPECT_EQ(KeysAtPage(), keys) << "no screen sees them";

    harness_.Key(0x83);  // F20: connected, no disc
    EXPECT_TRUE(dialog_->ConnectedPicture().IsWindowVisible());
    EXPECT_TRUE(LogHas(L"USB Manager: usb connected"));
    EXPECT_TRUE(LogHas(L"KT7_DISC not found"));
    EXPECT_EQ(usb_.Count("command 3 2"), 1);
    harness_.Key(0x84);  // F21
    EXPECT_FALSE(dialog_->ConnectedPicture().IsWindowVisible());
    EXPECT_EQ(usb_.Count("command 3 1"), 1);
}

TEST_F(MainDialogRunning, FailedEjectFlashesAfterTwoSeconds) {
    main_dialog_services().findInstrumentDrive = [] { return std::wstring(L"/media/KT7_DISC"); };
    main_dialog_services().ejectVolume = [](const std::wstring&) { return false; };
    harness_.Key(0x83);
    EXPECT_TRUE(LogHas(L"KT7_DISC not ejected"));
    harness_.Advance(1999);
    EXPECT_EQ(usb_.Count("command 4 1"), 0);
    harness_.Advance(1);
    EXPECT_TRUE(LogHas(L"Timer Eject Flash"));
    harness_.Advance(4000);
    EXPECT_EQ(usb_.Count("command 4 1"), 1) << "one shot";
}

TEST_F(MainDialogRunning, EditFieldsKeepTheirKeysExceptEnterAndEscape) {
    OpenStub();
    ui::EditControl edit;
    ASSERT_TRUE(
        edit.CreateEdit(ui::WS_CHILD | ui::WS_VISIBLE, {10, 10, 200, 40}, dialog_.get(), 77));
    edit.SetFocus();
    const int keys = KeysAtPage();
    harness_.Key('A', 0, L"a");
    EXPECT_EQ(edit.GetWindowText(), L"a");
    EXPECT_EQ(KeysAtPage(), keys);
    harness_.Key(ui::VK_RETURN);
    harness_.Key(ui::VK_ESCAPE);
    EXPECT_EQ(KeysAtPage(), keys + 2);
    EXPECT_EQ(edit.GetWindowText(), L"a");

    // With the focus on the page its key-downs reach OnKey, its key-ups no handler.
    Page()->SetFocus();
    harness_.Key(ui::VK_LEFT);
    harness_.Key(ui::vk_f(10));  // a system key
    EXPECT_EQ(KeysAtPage(), keys + 4);
    EXPECT_EQ(Page()->keyUps, 0);
}

TEST_F(MainDialogRunning, WheelOutsideTheDialogIsDropped) {
    OpenStub();
    const gfx::Rect r = dialog_->GetWindowRect();
    const int wheelsBefore = Page()->wheels;
    // The page holds the mouse, so the layer hands it the turn; the dialog drops it.
    Page()->SetCapture();
    harness_.Wheel({r.right + 50, r.top + 100}, 1);
    ui::Window::ReleaseCapture();
    EXPECT_EQ(Page()->wheels, wheelsBefore);
    harness_.Wheel({r.left + 600, r.top + 400}, 1);
    EXPECT_EQ(Page()->wheels, wheelsBefore + 1);
}

TEST_F(MainDialogRunning, UsbTimerTicksEvery50MsWhileACommandRuns) {
    dialog_->PostMessage(CKT7Dlg::kUsbTimerControl, 0);
    harness_.RunUntilIdle();
    harness_.Advance(200);
    EXPECT_EQ(usb_.Count("tick"), 4);
    dialog_->PostMessage(CKT7Dlg::kUsbTimerControl, 1);
    harness_.Advance(200);
    EXPECT_EQ(usb_.Count("tick"), 4);
}

TEST_F(MainDialogRunning, CloseWaitsForABusyModuleAndCleansUpOnce) {
    pages_.busy = true;
    dialog_->PostMessage(CKT7Dlg::kSwitchPage, 0, 4);
    harness_.RunUntilIdle();
    ASSERT_NE(pages_.last, nullptr);
    dialog_->PostMessage(ui::WM_CLOSE);
    harness_.RunUntilIdle();
    EXPECT_TRUE(LogHas(L"WM_CLOSE"));
    EXPECT_FALSE(LogHas(L"Cleanup"));
    EXPECT_FALSE(dialog_->CleanupDone());

    pages_.last->busy = false;
    dialog_->PostMessage(ui::WM_CLOSE);
    dialog_->PostMessage(ui::WM_ENDSESSION, 1, 0);
    harness_.RunUntilIdle();
    EXPECT_EQ(std::count(test::caught_log_lines().begin(), test::caught_log_lines().end(),
                         std::wstring(L"Cleanup")),
              1);
    EXPECT_LT(LogIndex(L"Cleanup"), LogIndex(L"Saving cfg"));
    EXPECT_LT(LogIndex(L"Saving cfg"), LogIndex(L"Cleanup done"));
    EXPECT_TRUE(LogHas(L"WM_ENDSESSION wParam=1 lParam=0 "));

    const std::string check = R"(
import codecs, configparser, sys
c = configparser.ConfigParser(strict=False)
c.read_file(codecs.open(sys.argv[1], encoding='utf-16'))
print(c.get('globals', 'screen x'), c.get('globals', 'screen y'))
)";
    const gfx::Rect r = dialog_->GetNormalRect();
    EXPECT_EQ(test::run_python(check, dir_ / "work/data/KT7.cfg"),
              std::to_string(r.left) + " " + std::to_string(r.top));
}

// The session ends while a page's key opened a box: the box's loop ends, the page goes on
// with its own code after the box, and only the window's destruction cleans up (deleting
// the page), once.
TEST_F(MainDialogRunning, SessionEndUnderAPagesBoxCleansUpWhenTheWindowGoes) {
    OpenStub();
    int deactivations = 0;
    Page()->sharedDeactivations = &deactivations;
    bool afterBox = false;
    Page()->onF2 = [&](test::StubScreen& page) {
        dialog_->PostMessage(ui::WM_ENDSESSION, 1, 0);
        widgets::CMsgDlg(L"device check", 0x20, 0, L"").DoModal();
        page.calls.push_back(L"after box");  // the page must still exist here
        afterBox = true;
    };
    screen_button_bar().EnableButton(side_button_index(ui::VK_F2), true);
    EXPECT_TRUE(Page()->HandleKey(ui::VK_F2, 0));
    harness_.RunUntilIdle();
    ASSERT_TRUE(afterBox);
    EXPECT_TRUE(LogHas(L"WM_ENDSESSION wParam=1 lParam=0 "));
    EXPECT_FALSE(LogHas(L"Cleanup"));
    EXPECT_TRUE(dialog_->SessionEnding());
    EXPECT_EQ(deactivations, 0);

    dialog_->DestroyWindow();
    EXPECT_TRUE(dialog_->CleanupDone());
    EXPECT_EQ(deactivations, 1);
    EXPECT_EQ(std::count(test::caught_log_lines().begin(), test::caught_log_lines().end(),
                         std::wstring(L"Cleanup done")),
              1);
}

TEST_F(MainDialogRunning, PowerOffQuestionAfterASecond) {
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "yes" : "no");
        int64_t shownAt = -1;
        std::wstring question;
        const int64_t postedAt = harness_.Now();
        harness_.OnModalIdle({}, [&] {
            shownAt = harness_.Now();
            const std::vector<ui::Window*> w = harness_.ModalWindows();
            if (auto* box = dynamic_cast<widgets::CMsgDlg*>(w.empty() ? nullptr : w.back()))
                question = box->Title();
            if (!w.empty())
                w.back()->EndModalLoop(yes ? 0x08 : 0x04);
        });
        EXPECT_FALSE(dialog_->OnQueryEndSession()) << "refused until cleaned up";
        EXPECT_TRUE(dialog_->PowerOffQuestionPending());
        harness_.RunUntilIdle();
        EXPECT_GE(shownAt - postedAt, 1000);
        EXPECT_EQ(question, L"Power off the instrument?");
        EXPECT_EQ(dialog_->PowerOffQuestionPending(), yes);
        EXPECT_EQ(dialog_->CleanupDone(), yes);
    }
    EXPECT_TRUE(dialog_->OnQueryEndSession());
}

// The pages are told apart by the stub module's making of its page, not by addresses: the
// new page may take the freed launcher's place in memory.
TEST_F(MainDialogRunning, PageSwitchWaitsForAModalLoopAboveTheDialog) {
    ASSERT_NE(dialog_->Launcher(), nullptr);
    bool switchedDuringBox = true;
    harness_.OnModalIdle({}, [&] {
        dialog_->PostMessage(CKT7Dlg::kSwitchPage, 0, 4);
        harness_.RunUntilIdle();
        switchedDuringBox = pages_.last != nullptr || dialog_->Launcher() == nullptr;
        harness_.Key(ui::VK_RETURN);
    });
    widgets::CMsgDlg(L"over the page", 0x20, 0, L"").DoModal();
    EXPECT_FALSE(switchedDuringBox);
    harness_.RunUntilIdle();
    ASSERT_NE(pages_.last, nullptr);
    EXPECT_EQ(dialog_->Launcher(), nullptr);
    EXPECT_EQ(current_screen(), pages_.last);
}

// --- Module switching ------------------------------------------------------------------

TEST(StartModule, NamesTheModuleAndHandsTheArgumentWhereTheModuleTakesOne) {
    std::vector<int> ids;
    for (int id = 1; id < kModuleIdCount; ++id)
        ids.push_back(id);
    test::StubModules modules(ids);
    struct Case {
        const wchar_t* setting;
        int id;
        const wchar_t* argument;  // null: the launcher shows
    };
    const Case cases[] = {
        {L" Route / Plant A ", 2, L"Plant A"},
        {L"Analyzer", 1, L""},
        {L"octave/x", 9, L""},
        {L"advanced balancer/x", 19, L"x"},
        {L"//zep//p1", 12, L"p1"},
        {L"mcsa", 18, L""},
        {L"wav animation", 20, L""},
        {L"thermo", 15, nullptr},
        {L"", 0, nullptr},
        {L"nope", 0, nullptr},
        {L"wavanimation", 0, nullptr},
    };
    static std::vector<std::wstring> logged;
    const utils::LogSink fixtureSink =
        utils::set_log_sink([](int, const std::wstring& line) { logged.push_back(line); });
    for (const Case& c : cases) {
        SCOPED_TRACE(std::wstring(c.setting));
        logged.clear();
        const StartModule start = resolve_start_module(c.setting);
        EXPECT_EQ(start.id, c.id);
        // Only a name that is not in the table is logged, with the name.
        const bool unknown = c.id == 0 && *c.setting != L'\0';
        EXPECT_EQ(logged.size(), unknown ? 1u : 0u);
        if (unknown && !logged.empty()) {
            EXPECT_NE(logged[0].find(std::wstring(L"\"") + c.setting + L"\""),
                      std::wstring::npos)
                << logged[0];
        }
        modules.last = nullptr;
        std::unique_ptr<Screen> screen = create_module_screen(start.id, start.argument);
        if (c.argument == nullptr) {
            EXPECT_EQ(screen, nullptr);
            continue;
        }
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(modules.last->calls.front(), std::wstring(L"argument ") + c.argument);
    }
    utils::set_log_sink(fixtureSink);
}

TEST_F(MainDialogRunning, RecorderOpensFromItsIconAndF9ComesBackToItsIcon) {
    test::StubModules recorder({5});
    ScreenLauncher* launcher = dialog_->Launcher();
    ASSERT_NE(launcher, nullptr);
    widgets::Icon* icon = nullptr;
    for (const auto& i : launcher->Icons())
        if (i->GetDlgCtrlID() == 5)
            icon = i.get();
    ASSERT_NE(icon, nullptr);
    const gfx::Rect r = icon->GetWindowRect();
    harness_.DoubleTap({(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    harness_.RunUntilIdle();
    EXPECT_TRUE(LogHas(L"opening recorder"));
    EXPECT_EQ(CurrentModuleId.load(), 5);
    ASSERT_NE(recorder.last, nullptr);
    ASSERT_EQ(current_screen(), recorder.last);
    EXPECT_EQ(dialog_->Launcher(), nullptr);

    // F9 deactivates the module, and the switch deactivates it again.
    recorder.last->fill = [](test::StubScreen& s) {
        soft_key_manager().SetKeyText(7, L"Exit", true, nullptr, &s.f9Action);
    };
    recorder.last->UpdateSoftKeys();
    harness_.Key(ui::vk_f(9));
    harness_.RunUntilIdle();
    EXPECT_EQ(recorder.deactivations, 2);
    ASSERT_NE(dialog_->Launcher(), nullptr);
    EXPECT_EQ(current_screen(), dialog_->Launcher());
    const int focused = dialog_->Launcher()->FocusedIndex();
    ASSERT_GE(focused, 0);
    EXPECT_EQ(dialog_->Launcher()->Icons()[size_t(focused)]->GetDlgCtrlID(), 5);
    EXPECT_EQ(CurrentModuleId.load(), 0);
}

TEST_F(MainDialogRunning, IdsWithoutAScreenShowAFreshLauncherAndZeroOnItCloses) {
    ASSERT_NE(dialog_->Launcher(), nullptr);
    // Window handles are never reused in a run: a fresh launcher has a new one, even when it
    // was made at the freed launcher's address.
    const ui::WindowHandle before = dialog_->Launcher()->Handle();
    dialog_->PostMessage(CKT7Dlg::kSwitchPage, 0, 16);
    harness_.RunUntilIdle();
    EXPECT_EQ(CurrentModuleId.load(), 16);
    ASSERT_NE(dialog_->Launcher(), nullptr);
    EXPECT_NE(dialog_->Launcher()->Handle(), before);
    EXPECT_TRUE(dialog_->Launcher()->IsWindow());
    EXPECT_EQ(current_screen(), dialog_->Launcher());
    EXPECT_FALSE(LogHas(L"WM_CLOSE"));

    dialog_->PostMessage(CKT7Dlg::kSwitchPage, 0, 0);
    harness_.RunUntilIdle();
    EXPECT_TRUE(LogHas(L"WM_CLOSE"));
    EXPECT_TRUE(dialog_->CleanupDone());
}

TEST_F(MainDialogRunning, HomeRequestWaitsForAModalLoopAboveTheDialog) {
    dialog_->PostMessage(CKT7Dlg::kSwitchPage, 0, 4);
    harness_.RunUntilIdle();
    test::StubScreen* module = pages_.last;
    ASSERT_NE(module, nullptr);
    ASSERT_EQ(current_screen(), module);
    module->exitOnRequest = true;
    bool exitedDuringBox = true;
    harness_.OnModalIdle({}, [&] {
        dialog_->PostMessage(CKT7Dlg::kHomeRequest);
        harness_.RunUntilIdle();
        exitedDuringBox = current_screen() != module || module->deactivations != 0;
        harness_.Key(ui::VK_RETURN);
    });
    widgets::CMsgDlg(L"over the module", 0x20, 0, L"").DoModal();
    EXPECT_FALSE(exitedDuringBox);
    harness_.RunUntilIdle();
    EXPECT_EQ(dialog_->Module(), nullptr) << "the home exit left the module";
    ASSERT_NE(dialog_->Launcher(), nullptr);
    EXPECT_EQ(current_screen(), dialog_->Launcher());
}

// The login manager's events: sleep and wake become the power events 4 and 7, a shutdown
// the session end with its clean-up.
TEST_F(MainDialogTest, SessionWatchPostsSleepWakeAndShutdown) {
    FakeSessionPower watch;
    main_dialog_services().power = &watch;
    test::write_bytes(dir_ / "work/data/first", "");
    Start();
    EXPECT_FALSE(LogHas(L"RegisterPowerNotify no module"));
    EXPECT_EQ(dialog_->PowerSettingEvent(), 0x8013u);
    ASSERT_TRUE(watch.handlers.prepareForSleep && watch.handlers.prepareForShutdown);

    watch.Fire([&] { watch.handlers.prepareForSleep(true); });
    harness_.RunUntilIdle();
    EXPECT_TRUE(LogHas(L"going to stand by..."));
    EXPECT_FALSE(LogHas(L"waking from stand by..."));
    harness_.Clock().Advance(5000);
    watch.Fire([&] { watch.handlers.prepareForSleep(false); });
    harness_.RunUntilIdle();
    EXPECT_TRUE(LogHas(L"waking from stand by..."));
    EXPECT_EQ(wake_tick().load(), platform::tick_count());

    watch.Fire([&] { watch.handlers.prepareForShutdown(); });
    harness_.RunUntilIdle();
    EXPECT_TRUE(LogHas(L"WM_ENDSESSION wParam=1 lParam=0 "));
    EXPECT_TRUE(LogHas(L"Cleanup done"));
    EXPECT_TRUE(dialog_->CleanupDone());
    dialog_.reset();
    EXPECT_EQ(watch.stops, 1) << "the watch ends with the dialog";
}

}  // namespace
