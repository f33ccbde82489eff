// The date and time dialog (the fields put back into range, the 12-hour clock, setting the
// clock through the wall-clock back end and its failure) and the shortcuts dialog.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "instrument/instrument_globals.h"
#include "dialogs/date_time_dialog.h"
#include "dialogs/shortcuts_dlg.h"
#include "dialogs/tool_functions.h"
#include "dialogs_fixture.h"
#include "platform/wall_clock_setter.h"
#include "support/test_support.h"
#include "system/app_paths.h"

namespace fs = std::filesystem;

namespace {

using DateRow = CDateTimeDialog::Row;

// Hour and minute default to 10:20, so a case that edits a date field expects the same time of day
// before and after; a correction that spilled into the hour or minute would fail the comparison.
platform::SystemTime date_time(uint16_t year, uint16_t month, uint16_t day, uint16_t hour = 10,
                               uint16_t minute = 20) {
    platform::SystemTime t;
    t.year = year;
    t.month = month;
    t.day = day;
    t.hour = hour;
    t.minute = minute;
    return t;
}

class DateTimeShortcutsTest : public test::SettingsDialogTest {
  protected:
    void SetUp() override {
        SettingsDialogTest::SetUp();
        // The setter hands back the backend it replaces, which is kept for TearDown. The lambda
        // records the microseconds instead of touching the machine's clock and reads failure_ at
        // the moment of the call, so a test can switch between success (0) and an error code
        // without installing it again.
        previous_ = platform::set_wall_clock_backend([this](int64_t usec) {
            received_.push_back(usec);
            return failure_;
        });
    }
    // The recording lambda holds a pointer to this fixture, so the earlier backend goes back in
    // before the fixture is destroyed. The instrument globals outlive a test and are reset so that
    // a chosen date format or shortcut table does not reach the next one.
    void TearDown() override {
        platform::set_wall_clock_backend(previous_);
        instrument_globals() = InstrumentGlobals();
        SettingsDialogTest::TearDown();
    }
    // A section's keys of the settings file as python3's configparser reads the UTF-16 file.
    std::string KeysByPython(const std::string& section, const std::string& keys) {
        // Reading the file with a separate parser checks its encoding and section layout as well
        // as the values. The values come back joined by commas in the order of the keys asked for.
        // Keys are split at commas alone, so "date format" with its space is one key;
        // interpolation is off so that a percent sign is taken literally.
        std::string out = test::run_python_script(R"(
import configparser, sys
c = configparser.ConfigParser(interpolation=None)
c.read(sys.argv[1], encoding='utf-16')
print(','.join(c[sys.argv[2]][k] for k in sys.argv[3].split(',')))
)",
                                                  test::quoted(fs::path(std::string(
                                                      app_paths().config_file.begin(),
                                                      app_paths().config_file.end()))) +
                                                      " '" + section + "' '" + keys + "'")
                              .output;
        while (!out.empty() && out.back() == '\n')
            out.pop_back();
        return out;
    }

    platform::WallClockBackend previous_;
    std::vector<int64_t> received_;
    int failure_ = 0;
    test::ToolScreen screen_;
};

TEST_F(DateTimeShortcutsTest, TypedFieldsArePutBackIntoRangeAgainstTheTimeBefore) {
    UseSoftKeys();
    // The order must match the order of the time rows: the enumerator is added to the index of the
    // first one, so kDay (2) opens the third row.
    enum Field { kYear, kMonth, kDay, kHour, kMinute };
    struct Case {
        platform::SystemTime start;
        Field field;
        std::wstring typed;
        platform::SystemTime expected;
    };
    // A month out of range keeps the old one, while day, hour and minute go to the nearest limit:
    // day 0 becomes 1, hour 25 becomes 23. 65537 and 70000 do not fit 16 bits; cut down, 65537
    // would be month 1 and 70000 year 4464, so the check must come before the narrowing. Changing
    // the month also cuts the day: 31 March to February gives 29 in 2024 but 28 in 1900, which is
    // no leap year.
    const std::vector<Case> cases{
        {date_time(2024, 3, 31), kMonth, L"2", date_time(2024, 2, 29)},
        {date_time(1900, 3, 31), kMonth, L"2", date_time(1900, 2, 28)},
        {date_time(2024, 5, 10), kMonth, L"13", date_time(2024, 5, 10)},
        {date_time(2024, 5, 10), kMonth, L"65537", date_time(2024, 5, 10)},
        {date_time(2024, 5, 10), kDay, L"0", date_time(2024, 5, 1)},
        {date_time(2024, 5, 10), kDay, L"70000", date_time(2024, 5, 31)},
        {date_time(2024, 5, 10), kYear, L"70000", date_time(2024, 5, 10)},
        {date_time(2024, 5, 10), kYear, L"1999", date_time(1999, 5, 10)},
        {date_time(2024, 5, 10), kHour, L"25", date_time(2024, 5, 10, 23)},
        {date_time(2024, 5, 10), kMinute, L"-4", date_time(2024, 5, 10, 10, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.field << " " << std::string(c.typed.begin(), c.typed.end()));
        CDateTimeDialog dialog;
        dialog.Load(instrument_globals());
        dialog.SetEditedTime(c.start);
        // TypeNext comes before OpenRowAt because the RIGHT key runs the text entry's own modal
        // loop; its script has to be waiting by then. LEFT then closes the dialog as confirmed,
        // hence the expected true.
        EXPECT_TRUE(Run(dialog, [&] {
            TypeNext(c.typed);
            OpenRowAt(dialog, dialog.IndexOfId(DateRow::kTimeField) + unsigned(c.field));
            harness_.Key(ui::VK_LEFT);
        }));
        EXPECT_EQ(dialog.EditedTime(), c.expected);
    }
}

TEST_F(DateTimeShortcutsTest, TheTwelveHourClockIsShownAndSetBack) {
    UseSoftKeys();
    struct Case {
        uint16_t hour;
        std::wstring half;
        uint16_t setHour;
    };
    // Midnight and noon are the edge cases: both show hour 12 and differ in the half of the day
    // alone, so setting the clock has to turn 12 a.m. back into 0 but leave 12 p.m. at 12. Hour 15
    // covers the ordinary step, shown as 03 p.m.
    for (const Case& c : {Case{0, L"a.m.", 0}, Case{12, L"p.m.", 12}, Case{15, L"p.m.", 15}}) {
        SCOPED_TRACE(c.hour);
        InstrumentGlobals g;
        g.dateFormat = 2;
        CDateTimeDialog dialog;
        dialog.Load(g);
        dialog.SetEditedTime(date_time(2024, 1, 1, c.hour, 30));
        std::wstring shownHour;
        std::wstring shownHalf;
        EXPECT_TRUE(Run(dialog, [&] {
            // The hour is the fourth of the time rows.
            shownHour = dialog.GetRow(dialog.IndexOfId(DateRow::kTimeField) + 3)->value;
            shownHalf = ValueOf(dialog, DateRow::kHalfDay);
            harness_.Key(ui::VK_LEFT);
        }));
        EXPECT_EQ(shownHour, c.hour == 15 ? L"03" : L"12");
        EXPECT_EQ(shownHalf, c.half);
        // Emptied for each case, so the comparison below also proves that SetTime called the
        // backend exactly once.
        received_.clear();
        EXPECT_TRUE(dialog.SetTime());
        EXPECT_EQ(dialog.EditedTime().hour, c.setHour);
        int64_t expected = 0;
        // The expected value goes through the local time conversion too, so the case holds in
        // whatever time zone the tests run.
        ASSERT_TRUE(platform::local_time_to_utc_usec(date_time(2024, 1, 1, c.setHour, 30), expected));
        EXPECT_EQ(received_, std::vector<int64_t>{expected});
    }
    Restart();
    UseClassic();
    CDateTimeDialog dialog;
    dialog.Load(instrument_globals());
    std::vector<int> rows;
    Run(dialog, [&] {
        rows = RowIds(dialog);
        harness_.Key(ui::VK_ESCAPE);
    });
    EXPECT_EQ(rows, (std::vector<int>{12, 12, 12, 12, 12, 12, 0})) << "no date format in layout 1";
}

TEST_F(DateTimeShortcutsTest, TheToolSetsTheClockInUtcAndAFailureIsLoggedAndShown) {
    if (!test::have_python())
        GTEST_SKIP() << "no python3";
    UseSoftKeys();
    // A fixed zone makes the UTC value a constant. July falls in its summer time, two hours ahead
    // of UTC, so 12:00 typed must be sent as 10:00. The object has to stay alive while the tool
    // runs.
    const test::ScopedTimeZone zone("CET-1CEST,M3.5.0,M10.5.0/3");
    for (int failure : {0, EPERM}) {
        SCOPED_TRACE(failure);
        failure_ = failure;
        received_.clear();
        test::caught_log_lines().clear();
        test::ShownBox shown;
        Script([&] {
            auto* dialog = dynamic_cast<ModalParamDlg*>(Innermost());
            ASSERT_NE(dialog, nullptr);
            OpenRow(*dialog, DateRow::kDateFormat);
            Choose(*dialog, L"yyyy/mm/dd");
            // Looked up after the format is chosen, so the index holds even if that choice changes
            // the rows.
            const unsigned first = dialog->IndexOfId(DateRow::kTimeField);
            // One text for each time row from year to second. Minute and second are typed as well,
            // since the expected microseconds leave no room for the current time.
            const std::vector<std::wstring> typed{L"2024", L"7", L"1", L"12", L"0", L"0"};
            for (unsigned k = 0; k < typed.size(); ++k) {
                TypeNext(typed[k]);
                OpenRowAt(*dialog, first + k);
            }
            // Queued in the failing case alone: without a box, the script would wait for some
            // later modal loop and fail there. It must precede LEFT, which confirms the dialog and
            // so brings up the box.
            if (failure != 0)
                AnswerNext(shown);
            harness_.Key(ui::VK_LEFT);
        });
        // The result is true in both cases: it tells that the dialog was confirmed, not that the
        // clock was set. The date format is saved despite the failure too.
        EXPECT_TRUE(run_date_time_tool(screen_));
        EXPECT_EQ(received_, std::vector<int64_t>{int64_t(1719828000) * 1000000});  // 10:00 UTC
        EXPECT_EQ(KeysByPython("globals", "date format"), "1");
        const std::wstring line = L"set time failed with error code 1";
        EXPECT_EQ(LogHas(line), failure != 0);
        EXPECT_EQ(shown.title, failure != 0 ? L"Error" : L"");
        EXPECT_EQ(shown.message, failure != 0 ? line : L"");
    }
}

TEST_F(DateTimeShortcutsTest, ShortcutsOfferTheAvailableFunctionsAndAreSaved) {
    if (!test::have_python())
        GTEST_SKIP() << "no python3";
    UseSoftKeys();
    // Offered: not used, global settings, keyboard, brightness and the stethoscope.
    const std::vector<ShortcutChoice> choices = shortcut_choices([](int32_t type) {
        return type == 0 || type == 1 || type == 3 || type == 5 || type == 30;
    });
    ASSERT_EQ(choices.size(), 32u);
    std::vector<int32_t>& table = instrument_globals().shortcuts;
    // Types 26 and 16 are outside the offered set. They must survive the edit and the save
    // unchanged, although the user could not pick them again. The table is a reference to the
    // globals, so the edit lands there.
    table = {26, 0, 0, 0, 0, 0, 0, 16, 0};
    std::vector<std::wstring> labels;
    std::wstring unavailable;
    std::vector<std::wstring> options;
    Script([&] {
        auto* dialog = dynamic_cast<ModalParamDlg*>(Innermost());
        ASSERT_NE(dialog, nullptr);
        // The last row is no slot and is left out; adding 1 to i, rather than subtracting from the
        // unsigned count, also avoids a wrap at zero.
        for (unsigned i = 0; i + 1 < dialog->Count(); ++i)
            labels.push_back(dialog->GetRow(i)->label);
        unavailable = dialog->GetRow(7)->value;
        OpenRowAt(*dialog, 2);
        options = OptionTexts(*dialog);
        Choose(*dialog, L"Global Settings");
        harness_.Key(ui::VK_LEFT);
    });
    EXPECT_TRUE(edit_shortcuts(table, choices, ShortcutsDlg::kAllSlots));
    EXPECT_EQ(labels, (std::vector<std::wstring>{L"1", L"2", L"3", L"4", L"5", L"6", L"7", L"8",
                                                 L"9"}));
    EXPECT_EQ(unavailable, L"Sensors");
    // The order is not that of the type numbers: Brightness (5) comes before Keyboard (3).
    EXPECT_EQ(options, (std::vector<std::wstring>{L"not used", L"Global Settings", L"Brightness",
                                                  L"Keyboard", L"Stethoscope"}));
    // Rows count from 0 and the saved keys from 1, so the choice in row 2 appears under key 3.
    EXPECT_EQ(KeysByPython("SHORTCUTS", "1,2,3,4,5,6,7,8,9"), "26,0,1,0,0,0,0,16,0");

    // One unassigned slot: its options open at once.
    bool openedAtOnce = false;
    Script([&] {
        auto* dialog = dynamic_cast<ModalParamDlg*>(Innermost());
        ASSERT_NE(dialog, nullptr);
        // Checked before a key is pressed, so the list was opened by the dialog itself. The two
        // rows are the slot and the closing row.
        openedAtOnce = dialog->OptionList() != nullptr && dialog->Count() == 2;
        Choose(*dialog, L"Keyboard");
        harness_.Key(ui::VK_LEFT);
    });
    // The slot number counts from 0, so 4 is the fifth entry of the table, which was 0 until now.
    EXPECT_TRUE(edit_shortcuts(table, choices, 4));
    EXPECT_TRUE(openedAtOnce);
    EXPECT_EQ(table[4], 3);
}

}  // namespace
