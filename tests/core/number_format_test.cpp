/*
 * Compares number texts with fixed expectations, with the C library's printf and with the SI
 * prefix tables. Most checks go through the public functions; the printf comparison calls the
 * digit writer in the detail namespace directly, so an error in the digits can be told apart from
 * one in the choice of precision or exponent. The prefix tests build on each other:
 * scale_to_prefix picks an index and a scaled value, SecondsText turns such a pair into text, and
 * the last test pins the letters, symbols and factors behind the indices.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/number_format.h"
#include "core/si_prefix.h"

namespace {

using r6600::format_significant;

// One call of format_significant with the text it must give. The members follow the order of the
// function's parameters, and the rows below are filled by position, so a new member in the middle
// would shift every row.
struct FormatCase {
    double x;
    int digits;
    // trim drops trailing zeros of the decimals (1.50 becomes 1.5). engineering lets small values
    // take an exponent (0.000123 gives 123e-6, not 0.000). smallFixed keeps the significant digits
    // of a value below 1 without an exponent (0.0123, not 0.012).
    bool trim, engineering, smallFixed;
    const wchar_t* expected;
};

// Worked examples and edge cases of the formatter, then our own edges.
const FormatCase kFormatCases[] = {
    {1234.5, 3, false, false, false, L"1235"},
    {1234567.8, 3, false, false, false, L"1234568"},
    {123456789, 3, false, false, false, L"123e+6"},
    {1.5, 3, false, false, false, L"1.50"},
    {1.5, 3, true, false, false, L"1.5"},
    {0.5, 3, false, false, false, L"0.500"},
    {0.0123, 3, false, false, false, L"0.012"},
    {0.0123, 3, false, false, true, L"0.0123"},
    {0.000123, 3, false, false, false, L"0.000"},
    {0.000123, 3, false, true, false, L"123e-6"},
    {1.23e-5, 3, false, true, false, L"12.3e-6"},
    {0.0, 3, false, false, false, L"0.00"},
    {0.0, 3, true, false, false, L"0"},
    {999.6, 3, false, false, false, L"1000"},
    {-0.000123, 3, true, true, false, L"-123e-6"},
    {123456789, 2, true, false, false, L"120e+6"},
    {1e9, 3, true, false, false, L"1e+9"},
    {DBL_MAX, 3, false, false, false, L"-"},
    {DBL_MAX, 3, true, true, true, L"-"},
    {static_cast<double>(FLT_MAX), 3, false, false, false, L"-"},
    {std::numeric_limits<double>::quiet_NaN(), 3, false, false, false, L"nan"},
    {std::numeric_limits<double>::infinity(), 3, false, false, false, L"inf"},
    {-std::numeric_limits<double>::infinity(), 3, true, true, true, L"-inf"},
    // Our edges: exponents unpadded and multiples of three, rounding half away from zero.
    {1e12, 3, true, false, false, L"1e+12"},
    {1.5e-12, 3, true, true, false, L"1.5e-12"},
    {-1234.5, 3, false, false, false, L"-1235"},
    {2.5, 1, false, false, false, L"3"},
    {-2.5, 1, false, false, false, L"-3"},
    {99999999.4, 3, false, false, false, L"99999999"},
    // N keeps the 8 integer digits seen before rounding: 5 decimals after the carry.
    {99999999.6, 3, false, false, false, L"100.00000e+6"},
    {12345678901.0, 4, false, false, false, L"12.35e+9"},
    {0.001, 3, false, false, true, L"0.00100"},
    {0.0001, 3, true, false, false, L"0"},  // all decimals zero, then trimmed
    {1.5, -2, false, false, false, L"2"},   // digits below 0 count as 0: precision 0
    // The double-range pre-scaling at both ends.
    {1e-303, 3, false, true, false, L"1.00e-303"},
    {1e-303, 3, false, false, false, L"0.000"},
    {1e308, 3, false, false, false, L"100e+306"},
    {-1.7976931348623155e308, 3, false, false, false, L"-180e+306"},
    {5e-324, 3, true, true, false, L"4.94e-324"},
};

// The checks are EXPECT, so a wrong row does not hide the ones after it, and the message carries
// the inputs because the table has no row names.
TEST(NumberFormat, PartExamplesAndEdgeCasesAsOneTable) {
    for (const FormatCase& c : kFormatCases) {
        EXPECT_EQ(format_significant(c.x, c.digits, c.trim, c.engineering, c.smallFixed),
                  c.expected)
            << "x=" << c.x << " digits=" << c.digits << " trim=" << c.trim
            << " engineering=" << c.engineering << " smallFixed=" << c.smallFixed;
    }
}

TEST(NumberFormat, FixedTextEqualsPrintf) {
    // The mantissa writer against glibc's "%.*f" (our formats are ours; this one is a
    // fixed literal): random magnitudes, exact halves, values next to halves, negatives.
    std::mt19937_64 random(6600);
    // The generator has a constant seed, so a failing pair comes back on the next run with the
    // same standard library.
    std::uniform_real_distribution<double> mantissa(-1.0, 1.0);
    // Together with the mantissa this keeps the random values below 1e10 in magnitude and takes
    // many of them down to where all printed decimals are zero.
    std::uniform_int_distribution<int> exponent(-12, 10);
    std::uniform_int_distribution<int> precision(0, 12);
    // Hand-picked pairs of value and number of decimals. 0.5 and 2.5 are exact ties in binary,
    // while 0.0125 and 12.345 have no exact binary form and must round by the value actually
    // stored. The nextafter rows sit one step on either side of a tie. -0.0 and -0.0001 check that
    // the sign survives when only zeros are printed, as in "-0.000".
    std::vector<std::pair<double, int>> cases = {{0.5, 0},
                                                 {1.5, 0},
                                                 {2.5, 0},
                                                 {-2.5, 0},
                                                 {0.125, 2},
                                                 {0.0125, 3},
                                                 {0.0145, 3},
                                                 {-0.0001, 3},
                                                 {999999999.5, 0},
                                                 {1e15, 2},
                                                 {12.345, 2},
                                                 {0.0, 4},
                                                 {-0.0, 1},
                                                 {std::nextafter(0.5, 1.0), 0},
                                                 {std::nextafter(0.5, 0.0), 0},
                                                 {1e-300, 5}};
    for (int i = 0; i < 200000; ++i) {
        double x = mantissa(random) * std::pow(10.0, exponent(random));
        int p = precision(random);
        // Every fourth value is rounded to one decimal more than will be printed, so that the
        // first dropped digit is often a lone 5. With p = 2, 0.1251 becomes 125 / 1000 = 0.125, a
        // tie that plain random values would hardly ever hit.
        if (i % 4 == 0)
            x = std::round(x * std::pow(10.0, p + 1)) / std::pow(10.0, p + 1);
        cases.emplace_back(x, p);
    }
    for (auto [x, p] : cases) {
        // 400 characters are ample: the largest value, 1e15, has 16 integer digits, and at most 12
        // decimals follow.
        char ours[400];
        // The text is taken from the start of the buffer up to the returned end, so the comparison
        // needs no terminating zero from write_fixed.
        char* end = r6600::detail::write_fixed(ours, ours + sizeof ours, x, p);
        char theirs[400];
        std::snprintf(theirs, sizeof theirs, "%.*f", p, x);
        // ASSERT stops at the first mismatch; with more than 200000 pairs, one systematic error
        // would otherwise flood the log.
        ASSERT_EQ(std::string(ours, end), std::string(theirs)) << x << " p=" << p;
    }
}

TEST(NumberFormat, ScaleToPrefixPicksFromTheList) {
    // Indices into the prefix letters, from nano over micro and milli to no prefix, so from the
    // smallest factor to the largest.
    const std::vector<int32_t> seconds = {7, 6, 5, 4};
    // 0.0125 s is 12500 µs, 12.5 ms or 0.0125 s; milli is the largest listed prefix that still
    // leaves a value of at least 1.
    auto r = r6600::scale_to_prefix(0.0125, 3, seconds);
    EXPECT_EQ(r.prefix, r6600::PrefixMilli);
    EXPECT_DOUBLE_EQ(r.value, 12.5);
    r = r6600::scale_to_prefix(0.0000005, 3, seconds);
    EXPECT_EQ(r.prefix, r6600::PrefixNano);
    EXPECT_DOUBLE_EQ(r.value, 500.0);
    r = r6600::scale_to_prefix(3.0, 3, seconds);
    EXPECT_EQ(r.prefix, r6600::PrefixNone);
    EXPECT_DOUBLE_EQ(r.value, 3.0);
    // Zero and negative values never reach 1 under any prefix and end at nano, the first entry of
    // this list.
    EXPECT_EQ(r6600::scale_to_prefix(0.0, 3, seconds).prefix, r6600::PrefixNano);
    EXPECT_EQ(r6600::scale_to_prefix(-2.0, 3, seconds).prefix, r6600::PrefixNano);
    // An empty list offers nothing to pick, which is reported as kNoPrefix rather than as an
    // error.
    EXPECT_EQ(r6600::scale_to_prefix(5.0, 3, {}).prefix, r6600::kNoPrefix);
    // Rounding to the digits first: 0.00099996 becomes 0.001, so m, not µ.
    r = r6600::scale_to_prefix(0.00099996, 3, seconds);
    EXPECT_EQ(r.prefix, r6600::PrefixMilli);
    EXPECT_DOUBLE_EQ(r.value, 1.0);
}

// Covers both ways to the text, the stream operator and to_wstring. Trailing zeros are trimmed
// ("2", not "2.00"), and zero reads "0 ns" because the scaling settles on nano for it.
TEST(NumberFormat, SecondsTextPutsThinSpaceBeforeThePrefixedUnit) {
    std::wostringstream out;
    out << r6600::SecondsText{0.0125, 3};
    EXPECT_EQ(out.str(), std::wstring(L"12.5") + L'\u2009' + L"ms");
    EXPECT_EQ(r6600::to_wstring(r6600::SecondsText{2.0, 3}), L"2\u2009s");
    EXPECT_EQ(r6600::to_wstring(r6600::SecondsText{0.0, 3}), L"0\u2009ns");
    EXPECT_EQ(r6600::to_wstring(r6600::SecondsText{0.0000123, 3}), L"12.3\u2009\u00B5s");
    // The prefix scaling rounds to the digits first (no whole-number rule there).
    EXPECT_EQ(r6600::to_wstring(r6600::SecondsText{1234.5, 3}), L"1230\u2009s");
}

TEST(NumberFormat, LabelWithUnit) {
    EXPECT_EQ(r6600::label_with_unit(L"Speed", L"RPM"), L"Speed [RPM]");
    // Empty parts are not left out: the space and the brackets stay.
    EXPECT_EQ(r6600::label_with_unit(L"", L""), L" []");
}

TEST(SiPrefix, TableOfPart1112) {
    // The position of a letter is the index of its prefix. The length is given because the text
    // holds 13 characters, the blank for "no prefix" among them. The \xB5 escape ends only because
    // n is no hex digit; a letter from a to f right after it would be read as part of the number.
    EXPECT_EQ(r6600::kSiPrefixLetters, std::string_view("TGMk m\xB5npdcDh", 13));
    // Compared exactly, so the factor has to be the same double as the literal, not a product that
    // comes close to it.
    EXPECT_EQ(r6600::prefix_factor(r6600::PrefixMicro), 1e-6);
    EXPECT_EQ(r6600::prefix_factor(r6600::PrefixDeka), 10.0);
    EXPECT_STREQ(r6600::prefix_symbol(r6600::PrefixMicro), L"\u00B5");
    EXPECT_STREQ(r6600::prefix_symbol(r6600::PrefixDeka), L"da");
    EXPECT_STREQ(r6600::prefix_symbol(r6600::kNoPrefix), L"");
    // Without the cast, a platform with signed char would compare -75 with 181.
    EXPECT_EQ(static_cast<unsigned char>(r6600::prefix_letter(r6600::PrefixMicro)), 0xB5);
    EXPECT_EQ(r6600::prefix_letter(r6600::kNoPrefix), ' ');
    EXPECT_STREQ(r6600::prefix_name(r6600::PrefixMilli), L"mili");
    // 13 is the first index past the 13 letters. Outside indices get a neutral factor of 1 but a
    // visible question mark, unlike kNoPrefix, whose symbol is empty and whose letter is a blank.
    for (int32_t outside : {-1, 13, 1000}) {
        EXPECT_EQ(r6600::prefix_factor(outside), 1.0);
        EXPECT_STREQ(r6600::prefix_symbol(outside), L"?");
        EXPECT_EQ(r6600::prefix_letter(outside), '?');
    }
    EXPECT_EQ(r6600::prefix_from_letter('\xB5'), r6600::PrefixMicro);
    // The letter shown for an outside index does not lead back to a valid prefix.
    EXPECT_EQ(r6600::prefix_from_letter('?'), -1);
}

}  // namespace
