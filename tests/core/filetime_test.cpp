/*
 * Checks the conversions between FILETIME counts, which are 100 ns units since 1601, and calendar
 * fields, text, durations and the current time. Expected values come from outside the code under
 * test: a constant, Python's datetime and localtime_r. The conversion tests go from fields to a
 * count and back, with a part of a second added on the way back to show that it is dropped. The
 * last two tests read the time, first from a manual clock with exact results, then from the
 * running clock under several time zones, where small differences have to be tolerated.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <iomanip>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "core/filetime.h"
#include "platform/clock.h"
#include "support/test_support.h"

namespace {

using r6600::DateTimeFields;
using r6600::FILETIME;

// One second is 10,000,000 units of 100 ns. The constant is unsigned, so products with it are
// computed modulo 2^64.
constexpr FILETIME kSecond = 10000000;
// 2024-03-05 07:08:09, computed independently by python3 datetime (see the test below).
constexpr FILETIME k20240305_070809 = 133540960890000000ULL;

std::string filetime_text(FILETIME t) {
    std::ostringstream out;
    r6600::write_filetime(t, out);
    return out.str();
}

TEST(Filetime, FieldsOfMarch2024MatchPythonAndWriteNineteenCharacters) {
    const DateTimeFields fields{2024, 3, 5, 7, 8, 9};
    FILETIME t = 0;
    ASSERT_TRUE(r6600::fields_to_filetime(fields, t));
    EXPECT_EQ(t, k20240305_070809);

    // The second source is optional: when Python gives no output, only this comparison is left out
    // and the constant above still checks the conversion.
    const auto python = test::python_output(
        "from datetime import datetime\n"
        "d = datetime(2024, 3, 5, 7, 8, 9) - datetime(1601, 1, 1)\n"
        "print((d.days * 86400 + d.seconds) * 10**7)\n");
    if (python) {
        EXPECT_EQ(std::stoull(*python), k20240305_070809);
    }

    std::ostringstream out;
    // A fill other than the default shows two things at once: the writer pads with its own zeros,
    // and it leaves a space behind instead of restoring the caller's '*'.
    out.fill('*');
    // 9999999 is one unit short of a full second, so a writer that rounded would show :10 here.
    r6600::write_filetime(t + 9999999, out);  // the sub-second part is not written
    EXPECT_EQ(out.str(), "2024-03-05 07:08:09");
    EXPECT_EQ(out.str().size(), 19u);
    EXPECT_EQ(out.fill(), ' ');
    out << std::setw(3) << 1;  // no zero padding is left behind
    EXPECT_EQ(out.str(), "2024-03-05 07:08:09  1");

    std::ostringstream fields_out;
    r6600::write_fields(fields, fields_out);
    EXPECT_EQ(fields_out.str(), "2024-03-05 07:08:09");

    DateTimeFields back;
    ASSERT_TRUE(r6600::filetime_to_fields(t + 9999999, back));
    EXPECT_EQ(back, fields);
}

TEST(Filetime, CalendarConversionAgreesWithPythonOnManyDates) {
    // Python draws dates from 1601 to 9999 (its limit), leap days and ends of months
    // included, and gives the FILETIME count of each.
    const auto python = test::python_output(
        "import random\n"
        "from datetime import datetime, timedelta\n"
        "r = random.Random(6600)\n"
        "base = datetime(1601, 1, 1)\n"
        "span = (datetime(9999, 12, 31, 23, 59, 59) - base).total_seconds()\n"
        "ds = [base + timedelta(seconds=r.randrange(int(span) + 1)) for _ in range(2000)]\n"
        "ds += [datetime(y, 2, 29, 12) for y in (1604, 2000, 2024, 2400, 9996)]\n"
        "ds += [datetime(y, m, 1) - timedelta(seconds=1) for y in (1602, 1900, 2100) "
        "for m in range(1, 13)]\n"
        "for d in ds:\n"
        "    t = d - base\n"
        "    print(d.year, d.month, d.day, d.hour, d.minute, d.second,\n"
        "          (t.days * 86400 + t.seconds) * 10**7)\n");
    // Without Python there is nothing to compare with, so the whole test is skipped and not
    // counted as passed.
    if (!python)
        GTEST_SKIP() << "no " << R6600_TEST_PYTHON;
    std::istringstream in(*python);
    int count = 0;
    DateTimeFields f;
    unsigned long long expected = 0;
    // The loop stops at the first row that does not parse, so cut or malformed output would end it
    // quietly; the count after the loop catches that.
    while (in >> f.year >> f.month >> f.day >> f.hour >> f.minute >> f.second >> expected) {
        FILETIME t = 0;
        ASSERT_TRUE(r6600::fields_to_filetime(f, t)) << f.year << "-" << f.month << "-" << f.day;
        ASSERT_EQ(t, expected);
        DateTimeFields back;
        // 1234567 units are 0.1234567 s, less than a second, so the same six fields have to come
        // back.
        ASSERT_TRUE(r6600::filetime_to_fields(t + 1234567, back));
        ASSERT_EQ(back, f);
        ++count;
    }
    // 2000 random dates, 5 leap days, and 12 month starts less one second in each of 3 years (36).
    EXPECT_EQ(count, 2000 + 5 + 36);
}

TEST(Filetime, FieldsAreValidatedLikeTheWindowsConversion) {
    // A start value other than 0 makes the result 0 of the first conversion visible as a write.
    FILETIME t = 42;
    EXPECT_TRUE(r6600::fields_to_filetime({1601, 1, 1, 0, 0, 0}, t));
    EXPECT_EQ(t, 0u);
    // 30827 is the last year accepted in this direction. The opposite conversion reaches into
    // 30828, so its highest results cannot be converted back.
    EXPECT_TRUE(r6600::fields_to_filetime({30827, 12, 31, 23, 59, 59}, t));
    EXPECT_TRUE(r6600::fields_to_filetime({2024, 2, 29, 0, 0, 0}, t));
    // 2000 is a leap year because it divides by 400; 1900, refused below, divides by 100 only.
    EXPECT_TRUE(r6600::fields_to_filetime({2000, 2, 29, 0, 0, 0}, t));
    // Set again so that the check in the loop proves that a refused date leaves the output
    // untouched.
    t = 42;
    // Each row breaks one rule: a year outside the range, a day its month lacks, or a field just
    // past its end. The row with hour -1 needs signed fields, since it has to arrive as a negative
    // number.
    for (const DateTimeFields& bad : std::vector<DateTimeFields>{
             {1600, 12, 31, 23, 59, 59},
             {30828, 1, 1, 0, 0, 0},
             {2023, 2, 29, 0, 0, 0},
             {1900, 2, 29, 0, 0, 0},
             {2024, 6, 31, 0, 0, 0},
             {2024, 0, 1, 0, 0, 0},
             {2024, 13, 1, 0, 0, 0},
             {2024, 1, 0, 0, 0, 0},
             {2024, 1, 32, 0, 0, 0},
             {2024, 1, 1, 24, 0, 0},
             {2024, 1, 1, 0, 60, 0},
             {2024, 1, 1, 0, 0, 60},
             {2024, 1, 1, -1, 0, 0},
             {2024 + 65536, 1, 1, 0, 0, 0},  // would pass if wrapped to 16 bits
         }) {
        EXPECT_FALSE(r6600::fields_to_filetime(bad, t))
            << bad.year << "-" << bad.month << "-" << bad.day << " " << bad.hour;
        EXPECT_EQ(t, 42u);
    }
}

TEST(Filetime, ValuesFrom2Pow63DoNotConvertAndWriteZeroFields) {
    // Nonzero fields show that a failed conversion clears its output, unlike fields_to_filetime,
    // which leaves its output as it was.
    DateTimeFields f{1, 2, 3, 4, 5, 6};
    EXPECT_FALSE(r6600::filetime_to_fields(0x8000000000000000ULL, f));
    EXPECT_EQ(f, DateTimeFields{});
    EXPECT_EQ(filetime_text(0x8000000000000000ULL), "0000-00-00 00:00:00");
    EXPECT_EQ(filetime_text(~FILETIME{0}), "0000-00-00 00:00:00");

    // The largest count with the top bit clear still converts. Its year has five digits, so the
    // text grows to 20 characters: 19 is not a fixed width.
    EXPECT_TRUE(r6600::filetime_to_fields(0x7FFFFFFFFFFFFFFFULL, f));
    EXPECT_EQ(f, (DateTimeFields{30828, 9, 14, 2, 48, 5}));
    EXPECT_EQ(filetime_text(0x7FFFFFFFFFFFFFFFULL), "30828-09-14 02:48:05");
    EXPECT_EQ(filetime_text(0), "1601-01-01 00:00:00");
}

TEST(Filetime, SystemTimeCopiesSixFields) {
    // The third value is the day of the week (2, a Tuesday) and the last one milliseconds.
    // DateTimeFields has neither, so the way back gives 0 for both and does not work out the
    // weekday.
    const platform::SystemTime st{2024, 3, 2, 5, 7, 8, 9, 456};
    const DateTimeFields f = r6600::fields_from_systemtime(st);
    EXPECT_EQ(f, (DateTimeFields{2024, 3, 5, 7, 8, 9}));
    EXPECT_EQ(r6600::fields_to_systemtime(f), (platform::SystemTime{2024, 3, 0, 5, 7, 8, 9, 0}));
}

TEST(Filetime, FieldsOrderLexicographically) {
    const DateTimeFields a{2024, 3, 5, 7, 8, 9};
    DateTimeFields b = a;
    EXPECT_TRUE(a == b);
    EXPECT_TRUE(a <= b && a >= b && !(a < b) && !(a > b));
    b.second = 10;
    EXPECT_TRUE(a < b && a <= b && b > a && b >= a && a != b);
    // Every later field is larger than in a, so only an order that decides by the year first puts
    // this date earlier.
    const DateTimeFields earlier_year_later_rest{2023, 12, 31, 23, 59, 59};
    EXPECT_TRUE(earlier_year_later_rest < a);
    const DateTimeFields same_day_earlier_hour{2024, 3, 5, 6, 59, 59};
    EXPECT_TRUE(same_day_earlier_hour < a);
}

TEST(Filetime, ComparisonsAreUnsigned) {
    // Read as a signed number this would be the most negative value and would sort below 1.
    const FILETIME high = 0x8000000000000000ULL;
    EXPECT_TRUE(r6600::filetime_less(1, high));
    EXPECT_TRUE(r6600::filetime_greater(high, 1));
    EXPECT_TRUE(r6600::filetime_less_equal(5, 5));
    EXPECT_TRUE(r6600::filetime_greater_equal(5, 5));
    EXPECT_TRUE(r6600::filetime_equal(7, 7));
    EXPECT_TRUE(r6600::filetime_not_equal(7, 8));
    EXPECT_TRUE(r6600::filetime_is_zero(0));
    EXPECT_FALSE(r6600::filetime_is_zero(1));
}

TEST(Filetime, ArithmeticOnUnits) {
    const FILETIME a = k20240305_070809;
    const FILETIME b = a + 15000000;
    EXPECT_DOUBLE_EQ(r6600::filetime_seconds_between(b, a), 1.5);
    EXPECT_DOUBLE_EQ(r6600::filetime_seconds_between(a, b), -1.5);
    // The difference is signed and can be negative, while filetime_sub below stays unsigned and
    // wraps to 2^64 - 15000000 for the same operands.
    EXPECT_EQ(r6600::filetime_diff(a, b), -15000000);
    EXPECT_EQ(r6600::filetime_sub(b, a), 15000000u);
    EXPECT_EQ(r6600::filetime_sub(a, b), ~FILETIME{0} - 15000000 + 1);  // wraps
    EXPECT_EQ(r6600::filetime_add(a, 15000000), b);
    FILETIME c = a;
    r6600::filetime_add_in_place(c, 3);
    r6600::filetime_sub_in_place(c, 1);
    EXPECT_EQ(c, a + 2);
    EXPECT_DOUBLE_EQ(r6600::filetime_seconds(25000000), 2.5);

    EXPECT_EQ(r6600::filetime_add_seconds(5e-8, a), a);  // half a unit adds nothing
    EXPECT_EQ(r6600::filetime_add_seconds(-1.0, a), a - 10000000);
    // 1.23456789 s are 12345678.9 units; the fraction is cut off, not rounded.
    EXPECT_EQ(r6600::filetime_add_seconds(1.23456789, a), a + 12345678);
    EXPECT_EQ(r6600::filetime_add_seconds(-2.5e-7, a), a - 2);  // toward zero
    // NaN counts as no offset, so the time comes back unchanged.
    EXPECT_EQ(r6600::filetime_add_seconds(std::nan(""), a), a);
}

TEST(Filetime, FloorRemovesTheRestAndStepZeroKeepsTheValue) {
    const FILETIME t = k20240305_070809 + 1234567;
    EXPECT_EQ(r6600::filetime_floor(t, 10000000), k20240305_070809);
    // The time ends in :09, so cutting to whole minutes takes off 9 s besides the part of a
    // second.
    EXPECT_EQ(r6600::filetime_floor(t, 60 * kSecond), k20240305_070809 - 9 * kSecond);
    EXPECT_EQ(r6600::filetime_floor_unsigned(t, 10000000), k20240305_070809);
    // Step 0 would divide by zero: the value comes back unchanged.
    EXPECT_EQ(r6600::filetime_floor(t, 0), t);
    EXPECT_EQ(r6600::filetime_floor_unsigned(t, 0), t);
    // As signed numbers this is the smallest 64-bit value divided by -1, whose quotient does not
    // fit in 64 bits; the value has to come back without that division.
    EXPECT_EQ(r6600::filetime_floor(0x8000000000000000ULL, -1), 0x8000000000000000ULL);
    // Above 2^63 the signed division rounds toward zero, the unsigned one down.
    const FILETIME high = 0x8000000000000005ULL;
    EXPECT_EQ(r6600::filetime_floor_unsigned(high, 16), 0x8000000000000000ULL);
    // Signed, the value is -(2^63 - 5). Divided by 16 toward zero and multiplied back it gives
    // -(2^63 - 16), which is 0x8000000000000010 and lies 11 above the input.
    EXPECT_EQ(r6600::filetime_floor(high, 16), 0x8000000000000010ULL);
}

TEST(Filetime, WidenMovesEachEndByFivePercent) {
    const FILETIME a = k20240305_070809;
    const FILETIME b = a + 100 * kSecond;
    EXPECT_EQ(r6600::filetime_margin(a, b), 5 * kSecond);
    // A reversed pair has margin 0; a plain unsigned subtraction would wrap to a huge span.
    // Widening a reversed pair below therefore changes nothing.
    EXPECT_EQ(r6600::filetime_margin(b, a), 0u);
    FILETIME wa = 0, wb = 0;
    r6600::filetime_widen(a, b, wa, wb);
    EXPECT_EQ(wa, a - 5 * kSecond);
    EXPECT_EQ(wb, b + 5 * kSecond);
    r6600::filetime_widen(a, a, wa, wb);
    EXPECT_EQ(wa, a);
    EXPECT_EQ(wb, a);
    r6600::filetime_widen(b, a, wa, wb);
    EXPECT_EQ(wa, b);
    EXPECT_EQ(wb, a);
    // 5 % of a span that does not divide by 20 rounds down; a huge span does not overflow.
    EXPECT_EQ(r6600::filetime_margin(0, 39), 1u);
    EXPECT_EQ(r6600::filetime_margin(0, ~FILETIME{0}), ~FILETIME{0} / 20);
}

TEST(Filetime, DurationSplits) {
    // 3723456 ms are 3600000 + 120000 + 3000 + 456, so 1 h, 2 min, 3 s and 456 ms; a millisecond
    // has 10000 units.
    const int64_t ms3723456 = 3723456LL * 10000;
    EXPECT_EQ(r6600::split_time_span_ms(ms3723456), (r6600::TimeSpanParts{1, 2, 3, 456}));
    EXPECT_EQ(r6600::split_time_span(ms3723456), (r6600::TimeSpanParts{1, 2, 3, 0}));
    // 90000 s are 25 h: hours are the largest part and do not carry into days.
    EXPECT_EQ(r6600::split_time_span(90000 * int64_t(kSecond)),
              (r6600::TimeSpanParts{25, 0, 0, 0}));
    EXPECT_EQ(r6600::split_time_span_ms(90000 * int64_t(kSecond)),
              (r6600::TimeSpanParts{25, 0, 0, 0}));
    EXPECT_EQ(r6600::split_time_span_ms(9999), (r6600::TimeSpanParts{0, 0, 0, 0}));
    // A negative span gives its sign to all parts, so they still add up to the span.
    EXPECT_EQ(r6600::split_time_span_ms(-ms3723456), (r6600::TimeSpanParts{-1, -2, -3, -456}));
}

TEST(Filetime, CurrentTimeComesFromTheClockInWholeMilliseconds) {
    // 2024-03-05 07:08:09.1234567 UTC, one hour east of UTC (bias -60).
    platform::ManualClock manual(k20240305_070809 + 1234567, -60);
    // Declared after the manual clock, so it is destroyed first and does not outlive the clock it
    // refers to.
    platform::ScopedClock scoped(manual);
    EXPECT_EQ(r6600::utc_time_now(), k20240305_070809 + 1230000);
    FILETIME local = 0;
    EXPECT_TRUE(r6600::local_time_now(local));
    // Local time is UTC minus the bias: -60 minutes adds 3600 s. The 4567 units below a
    // millisecond are dropped here too.
    EXPECT_EQ(local, k20240305_070809 + 3600 * kSecond + 1230000);
    EXPECT_EQ(r6600::local_time_now(), local);
    int32_t bias = 0;
    r6600::local_time_now_bias(local, bias);
    EXPECT_EQ(bias, -60);
    EXPECT_EQ(filetime_text(local), "2024-03-05 08:08:09");
}

TEST(Filetime, LocalTimePlusBiasIsUtcInEveryZone) {
    // Biases are in minutes. Both seasons are listed because the test runs on the real date.
    struct Zone {
        const char* name;
        int32_t winter_bias;
        int32_t summer_bias;
    };
    for (const Zone& zone : {Zone{"Europe/Prague", -60, -120}, Zone{"America/New_York", 300, 240},
                             Zone{"UTC", 0, 0}}) {
        SCOPED_TRACE(zone.name);
        test::ScopedTimeZone tz(zone.name);
        FILETIME local = 0;
        // No zone has this bias, so a call that wrote nothing would fail the check below.
        int32_t bias = 12345;
        r6600::local_time_now_bias(local, bias);
        const FILETIME utc = r6600::utc_time_now();
        EXPECT_TRUE(bias == zone.winter_bias || bias == zone.summer_bias) << bias;
        // A negative bias becomes a huge unsigned number, and the addition wraps to the intended
        // subtraction: for Prague in winter it takes off 60 minutes.
        const FILETIME local_as_utc = local + static_cast<FILETIME>(int64_t(bias) * 60 * kSecond);
        // The two times are read one after the other, so they may differ a little.
        EXPECT_LE(std::abs(r6600::filetime_seconds_between(utc, local_as_utc)), 1.0);

        // local_time_now gives the same wall-clock time.
        EXPECT_LE(std::abs(r6600::filetime_seconds_between(r6600::local_time_now(), local)), 1.0);

        // Its calendar fields are those of localtime_r (unless a second ticked in between).
        const time_t now = ::time(nullptr);
        tm fields{};
        ::localtime_r(&now, &fields);
        FILETIME expected = 0;
        // tm counts years from 1900 and months from 0, while the fields take the calendar numbers.
        ASSERT_TRUE(
            r6600::fields_to_filetime({fields.tm_year + 1900, fields.tm_mon + 1, fields.tm_mday,
                                       fields.tm_hour, fields.tm_min, fields.tm_sec},
                                      expected));
        // The expected time has whole seconds only, so up to a second is lost by that and more may
        // pass between the readings.
        EXPECT_LE(std::abs(r6600::filetime_seconds_between(r6600::local_time_now(), expected)),
                  2.0);
    }
}

}  // namespace
