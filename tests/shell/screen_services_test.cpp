// The screens' services: numbered names, the user's exit, the volume limits and the
// shortcut captions.

#include <gtest/gtest.h>

#include "acquisition/device/audio_output.h"
#include "core/text_utils.h"
#include "instrument/instrument_globals.h"
#include "screen_support.h"
#include "params/data_cell.h"
#include "shell/screen_services.h"
#include "start/program_start.h"
#include "system/quick_template.h"
#include "widgets/dialog_support.h"
#include "widgets/msg_dlg.h"

namespace {

namespace fs = std::filesystem;

// A main window that counts the close requests that reach it.
class ClosingMain : public test::RecordingMain {
  public:
    int closes = 0;

  protected:
    void OnClose() override { ++closes; }
};

class ScreenServicesTest : public test::DialogTest {
  protected:
    void SetUp() override {
        test::DialogTest::SetUp();
        set_main_window(nullptr);
        recMain_.DestroyWindow();
        ASSERT_TRUE(main_.CreateTopLevel(L"Vantri", {0, 0, 802, 570}, false));
        set_main_window(&main_);
        log_off_requested() = false;
    }
    void TearDown() override {
        screen_.reset();
        log_off_requested() = false;
        AudioOutput::SetLevel(0);
        set_tool_function_query(nullptr);
        set_main_window(nullptr);
        main_.DestroyWindow();
        test::DialogTest::TearDown();
    }
    test::StubScreen& NewScreen() {
        screen_ = std::make_unique<test::StubScreen>();
        EXPECT_TRUE(screen_->CreateScreen(&main_));
        harness_.RunUntilIdle();
        return *screen_;
    }

    ClosingMain main_;
    std::unique_ptr<test::StubScreen> screen_;
};

TEST_F(ScreenServicesTest, NumberedNamesSkipTakenOnesWhateverTheirCase) {
    const fs::path d = dir_ / "names";
    fs::create_directories(d / "base01");
    fs::create_directories(d / "base02");
    EXPECT_EQ(make_numbered_name(dir_.Wide("names"), L"base"), L"base03");
    for (int i = 3; i <= 99; ++i)
        fs::create_directories(d / ("base" + std::string(i < 10 ? "0" : "") + std::to_string(i)));
    EXPECT_EQ(make_numbered_name(dir_.Wide("names"), L"base"), L"base100");

    const fs::path other = dir_ / "other";
    fs::create_directories(other / "BASE01");
    EXPECT_EQ(make_numbered_name(dir_.Wide("other"), L"base"), L"base02");
    EXPECT_EQ(make_numbered_name(dir_.Wide("missing"), L"base"), L"base01");
}

TEST_F(ScreenServicesTest, UserExitAsksOnlyWhenTheInstrumentPowersOff) {
    UseSoftKeys();
    test::StubScreen& s = NewScreen();

    // In a window on a computer: no question.
    instrument_globals().virtualUseWindow = true;
    s.UserExit(true);
    harness_.RunUntilIdle();
    EXPECT_TRUE(LogHas(L"User Exit (logoff = 1)"));
    EXPECT_TRUE(log_off_requested());
    EXPECT_EQ(main_.closes, 1);

    // As the instrument's software: No changes nothing.
    test::caught_log_lines().clear();
    log_off_requested() = false;
    instrument_globals().virtualUseWindow = false;
    std::wstring title;
    Script([&] {
        if (auto* box = dynamic_cast<widgets::CMsgDlg*>(Innermost())) {
            title = box->Title();
            box->EndModalLoop(int(widgets::kMsgNo));
        }
    });
    s.UserExit(false);
    harness_.RunUntilIdle();
    EXPECT_EQ(title, L"Power off the instrument?");
    EXPECT_FALSE(LogHas(L"User Exit (logoff = 0)"));
    EXPECT_FALSE(log_off_requested());
    EXPECT_EQ(main_.closes, 1);
}

TEST_F(ScreenServicesTest, VolumeKeysStopAtTheEndsOfTheLevel) {
    struct Case {
        int level;
        bool down;
        bool up;
    };
    for (const Case c : {Case{-50, false, true}, Case{-49, true, true}, Case{99, true, true},
                         Case{100, true, false}}) {
        AudioOutput::SetLevel(c.level);
        EXPECT_EQ(can_volume_down(), c.down) << c.level;
        EXPECT_EQ(can_volume_up(), c.up) << c.level;
    }
    AudioOutput::SetLevel(101);
    EXPECT_EQ(AudioOutput::GetLevel(), 100) << "out of range: ignored";
}

// A shortcut shows its function's name, or "." without one; none is offered while the
// build lacks the function, and the signal source only where the screen may choose one.
TEST_F(ScreenServicesTest, ShortcutsNeedAFunctionTheBuildHas) {
    UseSoftKeys();
    test::StubScreen& s = NewScreen();
    instrument_globals().shortcuts = {26, 0, 11, 0, 0, 0, 0, 16, 0};
    EXPECT_EQ(s.GetShortcutText(1), L".");
    EXPECT_NE(s.GetShortcutText(0), L".");
    EXPECT_TRUE(s.IsShortcutUsable(0)) << "without a query, the tools menu's own answer";
    set_tool_function_query([](int) { return false; });
    EXPECT_FALSE(s.IsShortcutUsable(0)) << "a function the build lacks";
    set_tool_function_query([](int) { return true; });
    EXPECT_TRUE(s.IsShortcutUsable(0));
    EXPECT_FALSE(s.IsShortcutUsable(1));
    EXPECT_TRUE(s.IsShortcutUsable(2));
}

// The basic templates: without a stored list the built-in ones, loaded once per run; a
// name is one of them when it is a template's shown name exactly, or its stored name as
// UTF-8 byte for byte.
TEST_F(ScreenServicesTest, BasicTemplatesAreKnownByTheirShownAndTheirStoredNames) {
    reset_quick_templates();
    load_basic_templates();
    QuickTemplateList& list = quick_templates();
    ASSERT_GT(list.Count(), 0u) << "the built-in templates";
    list.Insert(QuickTemplate("Čerpadlo 2", r6600::default_data_cell().typeParam), 0);
    const struct {
        const wchar_t* name;
        bool basic;
    } cases[] = {
        {L"ISO 0-P", true},      // a built-in template's shown name (its sub-type's text)
        {L"ISO 0P", true},       // ... and its stored name
        {L"iso 0-p", false},     // exact, letter case included
        {L"ISO 0-P ", false},
        {L"Čerpadlo 2", true},   // a user template: its stored UTF-8 name is what it shows
        {L"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(is_basic_template(c.name), c.basic) << r6600::to_utf8(c.name);

    // Once per run: an emptied list is not loaded again, and an empty list knows no name.
    list.Clear();
    load_basic_templates();
    EXPECT_EQ(quick_templates().Count(), 0u);
    EXPECT_FALSE(is_basic_template(L"ISO 0P"));
    reset_quick_templates();
}

}  // namespace
