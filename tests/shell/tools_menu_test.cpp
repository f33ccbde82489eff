// The tools menu: which functions each layout lists and in what order, the availability
// that every way of running a function passes (the status text only for a function that
// runs), the help page it picks, the remote-control script with its hardware number, the
// stethoscope run over the current page, and the notes without their directory.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "instrument/instrument.h"
#include "instrument/instrument_globals.h"
#include "core/log_sink.h"
#include "platform/ui/virtual_keys.h"
#include "recording_usb.h"
#include "screen_support.h"
#include "shell/main_dialog.h"
#include "shell/screen.h"
#include "shell/disc_preparation.h"
#include "shell/tools_menu.h"
#include "system/app_paths.h"
#include "system/instrument_disc_path.h"
#include "system/settings_records.h"
#include "widgets/dialog_support.h"
#include "widgets/list_box.h"
#include "widgets/main_menu_dialog.h"
#include "widgets/msg_dlg.h"
#include "widgets/text_edit_dlg.h"

namespace fs = std::filesystem;

namespace {

// The functions whose actions the program's start installs (the dialogs, the export and the
// calculator); the screen lists are the screen's own.
const std::vector<int> kInstalledIds = {1, 2, 3, 4, 6, 9, 12, 13, 14, 15, 27, 28};

class ToolScreen : public test::StubScreen {
  public:
    bool chooseSource = true;
    bool CanChooseSignalSource() override { return chooseSource; }
};

// Log lines from any thread (the script's waiter logs its exit code).
std::mutex g_logLock;
std::vector<std::wstring> g_threadLog;
void log_any_thread(int, const std::wstring& line) {
    std::lock_guard<std::mutex> lock(g_logLock);
    g_threadLog.push_back(line);
}

class ToolsMenuTest : public test::DialogTest {
  protected:
    void SetUp() override {
        test::DialogTest::SetUp();
        saved_ = instrument_globals();
        instrument_globals().virtualUseWindow = true;
        for (const int id : kInstalledIds) {
            set_tool_function_action(id, [this, id](Screen& s) {
                ran_.push_back(id);
                shown_.push_back(s.MessageBar().Message());
            });
        }
        main_dialog_services().usb = &usb_;
    }
    void TearDown() override {
        main_dialog_services().usb = nullptr;
        remote_script_present() = false;
        for (const int id : kInstalledIds)
            set_tool_function_action(id, nullptr);
        screens_.clear();
        instrument_globals() = saved_;
        test::DialogTest::TearDown();
    }

    ToolScreen& NewScreen() {
        auto screen = std::make_unique<ToolScreen>();
        EXPECT_TRUE(screen->CreateScreen(&recMain_));
        screens_.push_back(std::move(screen));
        harness_.RunUntilIdle();
        return *screens_.back();
    }

    // The function ids the layout-2 main menu shows (its section headings left out).
    std::vector<int> MainMenuIds(ToolScreen& s) {
        std::vector<int> ids;
        Script([&] {
            auto* menu = dynamic_cast<widgets::MainMenuDialog*>(Innermost());
            ASSERT_NE(menu, nullptr);
            for (unsigned i = 0; i < menu->box.Count(); ++i) {
                const MyCell* cell = menu->box.GetCell(i);
                if (cell->id > 0)
                    ids.push_back(cell->id);
            }
            harness_.Key(ui::VK_ESCAPE);
        });
        s.OnF8Key();
        return ids;
    }

    InstrumentGlobals saved_;
    test::RecordingUsb usb_;
    std::vector<int> ran_;
    std::vector<std::wstring> shown_;  // the status text while each installed action ran
    std::vector<std::unique_ptr<ToolScreen>> screens_;
};

TEST_F(ToolsMenuTest, LayoutTwoListsTheOfferedFunctionsInTheListOrder) {
    UseSoftKeys();
    struct Case {
        bool fullScreen;
        bool logOff;
        std::vector<int> ids;
        std::wstring exitCaption;
    };
    // Brightness (5) is never in this menu; 17-19 and 25 never anywhere; the remote control
    // (20), the update (21), help (22) and the test (31) are not offered here; display (2),
    // keyboard (3) and log off (29) only full screen, the calculator (28) there only with
    // the touchscreen.
    const std::vector<Case> cases = {
        {false, true, {1, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16, 28, 23, 27, 24, 26}, L"Exit"},
        {true, false, {1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16, 28, 23, 27, 24, 26},
         L"Power Off"},
        {true, true, {1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16, 28, 23, 27, 24, 26, 29},
         L"Power Off"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fullScreen << c.logOff);
        instrument_globals().virtualUseWindow = !c.fullScreen;
        instrument_globals().logOffOffered = c.logOff;
        ToolScreen& s = NewScreen();
        EXPECT_EQ(MainMenuIds(s), c.ids);
        EXPECT_EQ(tool_function_caption(26), c.exitCaption);
        EXPECT_FALSE(s.IsToolFunctionAvailable(5, true)) << "never in the main menu";
        for (const int never : {17, 18, 19, 25})
            EXPECT_FALSE(s.IsToolFunctionAvailable(never, false)) << never;
        s.DestroyWindow();
        harness_.RunUntilIdle();
    }
}

TEST_F(ToolsMenuTest, LayoutOneRowsEndWithTheSignalSourceDisabledWhereItCannotBeChosen) {
    UseClassic();
    for (const bool choose : {true, false}) {
        SCOPED_TRACE(choose);
        ToolScreen& s = NewScreen();
        s.chooseSource = choose;
        ASSERT_TRUE(s.OnF8Key());
        MyListBox* list = s.PopupList();
        ASSERT_NE(list, nullptr);
        std::vector<int> ids;
        for (unsigned i = 0; i < list->Count(); ++i)
            ids.push_back(list->GetRow(i)->id);
        EXPECT_EQ(ids, (std::vector<int>{12, 1, 6, 13, 14, 9, 8, 7, 24, 23, 11}));
        const MyListBoxCell* source = list->GetRow(unsigned(ids.size() - 1));
        EXPECT_EQ(source->Text(), L"Signal Source = " + instrument().GetSourceName());
        EXPECT_EQ(source->enabled, choose);

        // A shortcut to the source (a direct run) opens the source list only where it can
        // be chosen.
        s.Screen::RunToolFunction(0, 11, L"");
        EXPECT_EQ(s.SecondList() != nullptr, choose);
        s.DestroyWindow();
        harness_.RunUntilIdle();
    }
}

TEST_F(ToolsMenuTest, OnlyAnOfferedFunctionRunsAndShowsItsCaptionMeanwhile) {
    UseSoftKeys();
    ToolScreen& s = NewScreen();
    // Display (2) is offered full screen only; the recording action must not run, and no
    // status text appears.
    s.MessageBar().SetMessage(L"before");
    for (const int id : {2, 17, 25}) {
        s.Screen::RunToolFunction(0, id, L"");
        EXPECT_EQ(s.MessageBar().Message(), L"before") << id;
    }
    EXPECT_TRUE(ran_.empty());

    s.Screen::RunToolFunction(0, 14, L"");
    EXPECT_EQ(ran_, std::vector<int>{14});
    EXPECT_EQ(shown_, std::vector<std::wstring>{L"Graph Properties"});
    EXPECT_FALSE(s.MessageBar().IsWindowVisible()) << "hidden again afterwards";

    // Without its installed action a function is not offered (nor usable as a shortcut).
    set_tool_function_action(14, nullptr);
    EXPECT_FALSE(s.IsToolFunctionAvailable(14, false));
    EXPECT_FALSE(tool_function_built(14));
    EXPECT_TRUE(tool_function_built(26)) << "the shell's own";
    EXPECT_EQ(tool_function_caption(14), L"Graph\nProperties");
    EXPECT_EQ(tool_function_caption(40), L"");
}

TEST_F(ToolsMenuTest, HelpTakesTheLanguagePageElseEnglishElseTheLastDirectoryWithOne) {
    const fs::path root(help_dir(layout_settings().facelift));
    const auto page = [&](const std::string& language) {
        fs::create_directories(root / language);
        std::ofstream(root / language / "help.htm") << "<html></html>";
    };
    const auto wide = [](const fs::path& p) { return p.wstring(); };
    fs::create_directories(root / "EMPTY");
    EXPECT_EQ(help_page_path(), L"") << "no page anywhere: nothing opens";

    page("DEU");
    page("FRA");
    fs::create_directories(root / "ZZZ");  // after them, without a page
    instrument_globals().language = L"CZE";
    EXPECT_EQ(help_page_path(), wide(root / "FRA" / "help.htm"));
    page("ENG");
    EXPECT_EQ(help_page_path(), wide(root / "ENG" / "help.htm"));
    page("CZE");
    EXPECT_EQ(help_page_path(), wide(root / "CZE" / "help.htm"));
    // A language that is not one plain name never joins the path.
    instrument_globals().language = L"../CZE";
    EXPECT_EQ(help_page_path(), wide(root / "ENG" / "help.htm"));
}

TEST_F(ToolsMenuTest, RemoteControlRunsTheScriptWithoutAShellThenAsksTheHardwareNumber) {
    UseSoftKeys();
    // A disc whose path a shell would run a command in: the work directory's fallback disc
    // under a work directory named so.
    init_app_paths(dir_.Wide("w$(touch x)"), dir_.Wide("prog/bin/vantri"));
    const fs::path disc(instrument_disc_path());
    ASSERT_TRUE(fs::is_directory(disc));
    const fs::path script = disc / "remote.bat";
    std::ofstream(script) << "#!/bin/sh\nprintf '%s|%s\\n' \"$#\" \"$(pwd -P)\" > out.txt\nexit 4\n";
    fs::permissions(script, fs::perms::owner_all);

    remote_script_present() = true;
    ToolScreen& s = NewScreen();
    struct Case {
        const wchar_t* typed;  // null: cancelled
        std::vector<std::string> usb;
    };
    for (const Case& c : {Case{L"3", {"command 2 3"}}, Case{L"0", {}}, Case{nullptr, {}}}) {
        SCOPED_TRACE(c.typed != nullptr ? c.typed : L"cancel");
        fs::remove(disc / "out.txt");
        usb_.calls.clear();
        {
            std::lock_guard<std::mutex> lock(g_logLock);
            g_threadLog.clear();
        }
        const utils::LogSink fixtureSink = utils::set_log_sink(log_any_thread);
        std::wstring title;
        Script([&] {
            auto* entry = dynamic_cast<widgets::CTextEditDlg*>(Innermost());
            ASSERT_NE(entry, nullptr) << "no question before the script";
            title = entry->Title();
            if (c.typed == nullptr) {
                harness_.Key(ui::VK_ESCAPE);
                return;
            }
            entry->Field().SetWindowText(c.typed);
            harness_.Key(ui::VK_RETURN);
        });
        s.Screen::RunToolFunction(0, 20, L"");
        EXPECT_EQ(title, L"Enter hw cfg number");
        EXPECT_EQ(usb_.calls, c.usb);

        // The script ran on its own; its waiter logs the exit code.
        bool logged = false;
        for (int i = 0; i < 500 && !logged; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            std::lock_guard<std::mutex> lock(g_logLock);
            for (const std::wstring& line : g_threadLog)
                logged = logged || line == L"\"remote.bat\" returned 4";
        }
        utils::set_log_sink(fixtureSink);
        EXPECT_TRUE(logged);
        std::ifstream out(disc / "out.txt");
        std::stringstream text;
        text << out.rdbuf();
        EXPECT_EQ(text.str(), "0|" + fs::canonical(disc).string() + "\n");
    }
    EXPECT_FALSE(fs::exists(disc / "x"));
    EXPECT_FALSE(fs::exists(disc.parent_path() / "x"));
    EXPECT_FALSE(fs::exists(fs::current_path() / "x"));
    init_app_paths(dir_.Wide("work"), dir_.Wide("prog/bin/vantri"));
}

TEST_F(ToolsMenuTest, AStethoscopeThatExitsEndsItsOwnRunAndThePageStays) {
    UseSoftKeys();
    test::StubModules modules({6});
    ToolScreen& page = NewScreen();
    ASSERT_TRUE(page.IsToolFunctionAvailable(30, false));
    bool overThePage = false;
    Script([&] {
        overThePage = current_screen() == modules.last && current_screen() != &page;
        ASSERT_NE(modules.last, nullptr);
        EXPECT_TRUE(modules.last->Exit());
    });
    page.Screen::RunToolFunction(0, 30, L"");
    harness_.RunUntilIdle();
    EXPECT_TRUE(overThePage);
    EXPECT_EQ(current_screen(), &page);
    EXPECT_TRUE(page.IsWindow());
    EXPECT_GE(modules.deactivations, 1);
    for (const uint32_t message : recMain_.appMessages)
        EXPECT_NE(message, Screen::kSwitchPageMessage) << "no page switch under the page";
}

TEST_F(ToolsMenuTest, UserNotesWithoutATemplateDirectoryShowTheErrorAndOpenNoEditor) {
    UseSoftKeys();
    // A file where the template directory belongs: it cannot be created.
    const fs::path templates(template_dir());
    fs::create_directories(templates.parent_path());
    std::ofstream(templates) << "not a directory";
    ToolScreen& s = NewScreen();
    std::vector<std::wstring> boxes;
    Script([&] {
        auto* box = dynamic_cast<widgets::CMsgDlg*>(Innermost());
        ASSERT_NE(box, nullptr) << "not the error box";
        boxes.push_back(box->Title() + L"|" + box->Message());
        box->EndModalLoop(int(widgets::kMsgOk));
    });
    s.Screen::RunToolFunction(0, 8, L"");
    EXPECT_EQ(boxes, std::vector<std::wstring>{L"Error|Could not create KT7Template directory"});
    EXPECT_EQ(Depth(), 0u);
}

}  // namespace
