// The display, keyboard and language dialogs with their tools-menu follow-ups: the rows each
// layout and the power management give, the backlight sent only when it changed, and a
// single language file that still offers itself.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "instrument/instrument_globals.h"
#include "dialogs/display_dlg.h"
#include "dialogs/keyboard_dlg.h"
#include "dialogs/language_dlg.h"
#include "dialogs/tool_functions.h"
#include "dialogs_fixture.h"
#include "shell/main_dialog.h"
#include "system/app_paths.h"
#include "system/settings_store.h"
#include "widgets/my_dialog.h"

namespace fs = std::filesystem;

namespace {

// The USB manager notes the backlight states sent to the keyboard.
class BacklightUsb : public UsbManager {
  public:
    // One entry per call, so a test can check both the states and how often they were sent.
    std::vector<bool> sent;
    void Confirm(int32_t) override {}
    void ConfirmIfExpected(int32_t) override {}
    void Register(int32_t, int32_t) override {}
    // The one call that is recorded. IsConnected answers false throughout, and the backlight test
    // still expects the state to arrive here.
    void SetOption(bool keyboardBacklight) override { sent.push_back(keyboardBacklight); }
    void Tick() override {}
    void SetConnected(bool) override {}
    bool IsConnected() const override { return false; }
};

class DisplayKeyboardLanguageTest : public test::SettingsDialogTest {
  protected:
    // The services keep a plain pointer to a member of this fixture, so TearDown has to clear it
    // before the fixture goes away. Restart runs both, which sets it again for the next case.
    void SetUp() override {
        SettingsDialogTest::SetUp();
        main_dialog_services().usb = &usb_;
    }
    void TearDown() override {
        main_dialog_services().usb = nullptr;
        instrument_globals() = InstrumentGlobals();
        SettingsDialogTest::TearDown();
    }
    // Each wide character is cut to one byte, which is right for plain ASCII paths and names.
    static std::string Narrow(const std::wstring& w) { return std::string(w.begin(), w.end()); }
    static std::string ConfigBytes() {
        return test::read_bytes(fs::path(Narrow(app_paths().config_file)));
    }

    BacklightUsb usb_;
    test::ToolScreen screen_;
};

TEST_F(DisplayKeyboardLanguageTest, DisplayRowsFollowPowerManagementAndLayout) {
    struct Case {
        bool softKeys;
        bool powerManagement;
        bool virtualWindow;
        std::vector<int> rows;  // without "Save"
    };
    // Brightness depends on power management, the touchscreen row on soft keys without the virtual
    // window. The table covers each row alone and both together, because a single row behaves
    // differently: it opens at once.
    const std::vector<Case> cases{
        {true, false, false, {DisplayDlg::kTouchscreen}},
        {true, true, false, {DisplayDlg::kBrightness, DisplayDlg::kTouchscreen}},
        {true, true, true, {DisplayDlg::kBrightness}},
        {false, true, false, {DisplayDlg::kBrightness}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.softKeys << c.powerManagement << c.virtualWindow);
        Restart();
        UseLayout(c.softKeys);
        InstrumentGlobals g;
        g.virtualUseWindow = c.virtualWindow;
        DisplayDlg dialog;
        dialog.Load(g, c.powerManagement);
        std::vector<int> rows;
        std::wstring brightnessLabel;
        // The brightness as the only row is opened at once: its dialog is closed first.
        bool brightnessShown = false;
        // Brightness has a dialog of its own instead of an option list, and it opens before the
        // display dialog idles. Its script is therefore queued ahead of the one from Run; in the
        // other order the row checks would run inside the brightness dialog.
        if (c.rows == std::vector<int>{DisplayDlg::kBrightness}) {
            Script([&] {
                brightnessShown = dynamic_cast<widgets::MyDialogBrightness*>(Innermost()) != nullptr;
                Press(ui::VK_ESCAPE);
            });
        }
        Run(dialog, [&] {
            rows = RowIds(dialog);
            brightnessLabel = LabelOf(dialog, DisplayDlg::kBrightness);
            // A single row has its options open at once.
            if (dialog.OptionList())
                harness_.Key(ui::VK_ESCAPE);
            // With an option list open, the first ESCAPE closes just the list and this one closes
            // the dialog. The result of Run is not checked, as the dialog is cancelled.
            harness_.Key(ui::VK_ESCAPE);
        });
        // Drops the closing "Save" row, whose id is 0. The test for empty comes first because
        // back() on an empty vector is undefined.
        if (!rows.empty() && rows.back() == 0)
            rows.pop_back();
        EXPECT_EQ(rows, c.rows);
        // A single row is not enough: in the first case it is the touchscreen, without power
        // management, and no brightness dialog may appear.
        EXPECT_EQ(brightnessShown, c.rows.size() == 1 && c.powerManagement);
        EXPECT_EQ(brightnessLabel, c.powerManagement ? L"Brightness [%]" : L"<none>");
    }
}

TEST_F(DisplayKeyboardLanguageTest, ConfirmedDisplayIsSavedAndAsksForALayoutRefresh) {
    UseSoftKeys();
    instrument_globals().virtualUseWindow = false;  // the instrument's own screen
    Script([&] {
        auto* dialog = dynamic_cast<ModalParamDlg*>(Innermost());
        ASSERT_NE(dialog, nullptr);
        // The only row: its options are open at once.
        Choose(*dialog, L"no");
        harness_.Key(ui::VK_LEFT);
    });
    // Cleared before the tool runs, so messages left over from setting up the layout cannot pass
    // for the refresh.
    harness_.ClearPostedAppMessages();
    EXPECT_TRUE(run_display_tool(screen_));
    EXPECT_FALSE(instrument_globals().enableTouchscreen);
    // The refresh is posted rather than handled inside the tool, so the main window records it
    // once the queue has been worked off.
    harness_.RunUntilIdle();
    // An assertion that ends the test, since the next line reads the last element.
    ASSERT_FALSE(recMain_.appMessages.empty());
    EXPECT_EQ(recMain_.appMessages.back(), kLayoutRefreshMessage);
}

TEST_F(DisplayKeyboardLanguageTest, TheBacklightIsSavedAndSentOnlyWhenItChanged) {
    UseSoftKeys();
    // Writes the current globals first, so that there is a file to compare and a later difference
    // can come from the tool alone.
    settings_store().SaveGlobals();
    const std::string before = ConfigBytes();
    // The one row's options are open at once: "off" is the state it had.
    bool openAtOnce = false;
    Script([&] {
        auto* dialog = dynamic_cast<ModalParamDlg*>(Innermost());
        ASSERT_NE(dialog, nullptr);
        openAtOnce = dialog->OptionList() != nullptr;
        Choose(*dialog, L"off");
        harness_.Key(ui::VK_LEFT);
    });
    // True although nothing changed: the dialog was confirmed. An unchanged state must neither
    // reach the keyboard nor alter the file.
    EXPECT_TRUE(run_keyboard_tool(screen_));
    EXPECT_TRUE(openAtOnce);
    EXPECT_TRUE(usb_.sent.empty());
    EXPECT_EQ(ConfigBytes(), before);

    Script([&] {
        auto* dialog = dynamic_cast<ModalParamDlg*>(Innermost());
        ASSERT_NE(dialog, nullptr);
        Choose(*dialog, L"on");
        harness_.Key(ui::VK_LEFT);
    });
    EXPECT_TRUE(run_keyboard_tool(screen_));
    EXPECT_TRUE(instrument_globals().keyboardBacklight);
    // Exactly one entry over both runs: the first sent nothing, the second sent the new state
    // once.
    EXPECT_EQ(usb_.sent, std::vector<bool>{true});
}

TEST_F(DisplayKeyboardLanguageTest, ASingleLanguageFileStillOffersItselfAndAChoiceIsTaken) {
    UseSoftKeys();
    const fs::path dir(Narrow(app_paths().lang_dir));
    // Removes the language files already there, so that ENG is the single one. The files are
    // written empty, so the names alone must be enough for the list.
    fs::remove_all(dir);
    fs::create_directories(dir);
    test::write_bytes(dir / "ENG.txt", "");
    std::vector<std::wstring> single;
    {
        LanguageDlg dialog;
        dialog.Load(instrument_globals());
        EXPECT_TRUE(Run(dialog, [&] {
            single = OptionTexts(dialog);
            Choose(dialog, L"ENG");
            harness_.Key(ui::VK_LEFT);
        }));
        // Read from the dialog's own globals, because this part runs the dialog directly and not
        // through the tool.
        EXPECT_EQ(dialog.GetGlobals().language, L"ENG");
    }
    EXPECT_EQ(single, std::vector<std::wstring>{L"ENG"});

    test::write_bytes(dir / "CZE.txt", "");
    // A file name with a suffix after the language code must not show up as a language of its own,
    // so three files give two options.
    test::write_bytes(dir / "CZE_brand.txt", "");
    std::vector<std::wstring> two;
    Script([&] {
        auto* dialog = dynamic_cast<ModalParamDlg*>(Innermost());
        ASSERT_NE(dialog, nullptr);
        two = OptionTexts(*dialog);
        Choose(*dialog, L"CZE");
        harness_.Key(ui::VK_LEFT);
    });
    EXPECT_TRUE(run_language_tool(screen_));
    // CZE comes first although its file was created after ENG, so the list does not follow the
    // order of creation.
    EXPECT_EQ(two, (std::vector<std::wstring>{L"CZE", L"ENG"}));
    EXPECT_EQ(instrument_globals().language, L"CZE");
    // The settings file is UTF-16, so each letter is followed by a zero byte. The length 6 has to
    // be given: without it the search text would end at the first zero and any "C" in the file
    // would match.
    EXPECT_NE(ConfigBytes().find("C\0Z\0E\0", 0, 6), std::string::npos)
        << "the chosen language is saved";
}

}  // namespace
