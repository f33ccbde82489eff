// The time-stamp texts of the log.

#include "system/log_time.h"

#include <gtest/gtest.h>

namespace {

// A time stamp as its calendar fields, with no change of time zone: milliseconds cut, not
// rounded, and a value beyond the calendar gives zeros.
TEST(LogTime, FileTimeTextsInBothWidths) {
    const r6600::FILETIME t = 133540924280090000ull + 9999;  // 2024-03-05 06:07:08.0099999
    EXPECT_EQ(format_file_time(t, false), L"2024/03/05 06:07:08.009");
    EXPECT_EQ(format_file_time(t, true), L"2024/03/05 06:07:08");
    EXPECT_EQ(format_file_time_narrow(t, false), "2024/03/05 06:07:08.009");
    EXPECT_EQ(format_file_time(0, true), L"1601/01/01 00:00:00");
    EXPECT_EQ(format_file_time(~r6600::FILETIME{0}, false), L"0000/00/00 00:00:00.000");
}

}  // namespace
