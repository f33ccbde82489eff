/*
 * Checks how the calibration and expiration dates are read from the first two lines of
 * work/data/calibration.txt, judged, logged and shown as text. The results live in program-wide
 * state that the first query for a text fills and check_calibration_dates() refreshes, so the
 * fixture resets it before and after each test. Log lines go to the recording hooks of the base
 * class, where Logged looks for them.
 */
#include "system/calibration_dates.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <sstream>

#include <fmt/format.h>

#include "capture_hooks.h"
#include "core/filetime.h"
#include "platform/last_error.h"
#include "system/app_paths.h"
#include "test_files.h"

namespace {

class CalibrationDates : public test::CaptureHooks {
  protected:
    // The hooks go in first so that what the later calls log is recorded; TearDown resets the
    // dates while the hooks are still in place.
    void SetUp() override {
        CaptureHooks::SetUp();
        init_app_paths(dir_.Wide("work"), dir_.Wide("program/bin/prog"));
        reset_calibration_dates();
    }
    void TearDown() override {
        reset_calibration_dates();
        CaptureHooks::TearDown();
    }
    void WriteFile(const std::string& text) {
        test::write_bytes(dir_ / "work" / "data" / "calibration.txt", text);
    }
    bool Logged(const std::wstring& line) const {
        for (const auto& l : test::logged_lines())
            if (l == line)
                return true;
        return false;
    }

    test::TempDir dir_;
};

// The local date days from today as "year-month-day".
std::string local_date(int days) {
    r6600::DateTimeFields f;
    // Time is counted in 100 ns ticks, so a day is 86,400 times 10,000,000 of them.
    r6600::filetime_to_fields(
        r6600::local_time_now() + static_cast<uint64_t>(days) * 864000000000ULL, f);
    return fmt::format("{}-{:02}-{:02}", f.year, f.month, f.day);
}

TEST_F(CalibrationDates, FileContentsGiveTheirResultsWithEitherLineEnd) {
    const std::wstring kCheck = L"Error while checkig calibration info:\n";
    struct Case {
        std::string text;
        std::wstring result;
        CalibrationState state;
    };
    // A calibration that expires today is already out of date; one that expires tomorrow is not.
    // Being out of date still counts as a successful read: the failed state is for a date that
    // does not exist, such as 29 February 2023, or for text that gives no date.
    const Case cases[] = {
        {"2024-03-05\n2099-01-01", L"", CalibrationRead},
        {"2024-03-05 extra\n2099-1-1 anything\n", L"", CalibrationRead},
        {"2024-03-05\n" + local_date(0) + "\n", L"Calibration is out of date", CalibrationRead},
        {"2024-03-05\n" + local_date(1) + "\n", L"", CalibrationRead},
        {"2024-03-05\n2024-02-31\n", kCheck + L"Unvalid date", CalibrationFailed},
        {"2024-03-05\n2024-13-01\n", kCheck + L"Unvalid date", CalibrationFailed},
        {"2024-03-05\n2023-02-29\n", kCheck + L"Unvalid date", CalibrationFailed},
        {"2024-03-05\n", kCheck + L"bad format", CalibrationFailed},
        {"2024-03-05\n2099-x-01\n", kCheck + L"bad format", CalibrationFailed},
    };
    for (const Case& c : cases) {
        for (bool crlf : {false, true}) {
            std::string text = c.text;
            if (crlf) {
                std::string converted;
                for (char ch : text)
                    converted += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
                text = converted;
            }
            WriteFile(text);
            // A stale error of an earlier call must not become the reason.
            platform::set_last_error(EACCES, false);
            EXPECT_EQ(check_calibration_dates(), c.result) << c.text << " crlf " << crlf;
            EXPECT_EQ(calibration_state(), c.state) << c.text;
            // The first line is sound in all the cases, and its date is kept even where the second
            // line fails.
            EXPECT_EQ(calibration_date().month, 3) << c.text;
        }
    }
}

TEST_F(CalibrationDates, ValidFileLogsBothDatesAndShowsThemAsText) {
    WriteFile("2024-03-05\n2099-01-01");
    EXPECT_EQ(calibration_date_text(), L"05.03.2024");
    EXPECT_EQ(expiration_date().year, 2099);
    EXPECT_EQ(expiration_date().month, 1);
    EXPECT_EQ(expiration_date().day, 1);
    EXPECT_TRUE(Logged(L"Calibchecker: calibration date = 2024-3-5"));
    EXPECT_TRUE(Logged(L"Calibchecker: expiration date = 2099-1-1"));
    EXPECT_TRUE(Logged(L"Calibchecker: : calibration is valid"));
    // The setter hands back the formatter it replaces, which is put back below because the later
    // text is expected as "05.03.2024" again.
    auto previous = set_date_fields_formatter(
        [](uint16_t y, uint16_t m, uint16_t d) { return fmt::format(L"{}/{}/{}", y, m, d); });
    EXPECT_EQ(expiration_date_text(), L"2099/1/1");
    set_date_fields_formatter(previous);

    WriteFile("2024-03-05\n");
    check_calibration_dates();
    EXPECT_EQ(calibration_date_text(), L"05.03.2024");
    EXPECT_EQ(expiration_date_text(), L"???");
    // The date not read stays 0 in every field.
    EXPECT_EQ(expiration_date().year, 0);
    EXPECT_EQ(expiration_date().day, 0);
}

TEST_F(CalibrationDates, MissingFileIsSilentAndGivesEmptyTexts) {
    EXPECT_EQ(expiration_date_text(), L"");
    EXPECT_EQ(calibration_state(), CalibrationNoFile);
    EXPECT_EQ(calibration_date_text(), L"");
    EXPECT_EQ(check_calibration_dates(), L"");
    EXPECT_TRUE(Logged(L"Calibchecker: file doesn't exist"));
}

TEST_F(CalibrationDates, UnreadableFileReportsTheSystemReason) {
    test::fs::create_directories(dir_ / "work" / "data" / "calibration.txt");
    // A directory opens but cannot be read: the reason is the system's text.
    const std::wstring result = check_calibration_dates();
    // Searching backwards from position 0 tests for a prefix. The rest is the system's own
    // wording, so the test just asks that something follows.
    EXPECT_EQ(result.rfind(L"Error while opening calibration info:\n", 0), 0u);
    EXPECT_GT(result.size(), std::wstring(L"Error while opening calibration info:\n").size());
    EXPECT_EQ(calibration_date_text(), L"???");
}

TEST(ReadCalibrationDate, NumbersAreSixteenBitAndAFailureKeepsTheFieldsNotRead) {
    struct Case {
        const char* text;
        uint16_t year, month, day;
    };
    // Whatever stands before the next "-" is skipped: in "  2024 / 3 - 4 x - 7" the month is 4,
    // not 3. Reading stops at the first bad number, so "2024-x-7" leaves the day at 0 too. 65536
    // does not fit in 16 bits and leaves the year at 0.
    const Case cases[] = {
        {"2024-03-05", 2024, 3, 5}, {"  2024 / 3 - 4 x - 7", 2024, 4, 7},
        {"2024-x-7", 2024, 0, 0},   {"65535-1-1", 65535, 1, 1},
        {"65536-1-1", 0, 0, 0},     {"2024-", 2024, 0, 0},
    };
    for (const Case& c : cases) {
        std::istringstream in(c.text);
        CalibrationDate date;
        read_calibration_date(in, date);
        EXPECT_EQ(date.year, c.year) << c.text;
        EXPECT_EQ(date.month, c.month) << c.text;
        EXPECT_EQ(date.day, c.day) << c.text;
    }
}

}  // namespace
