#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <ios>
#include <limits>
#include <string>
#include <type_traits>

#include "core/unit.h"
#include "support/test_support.h"
#include "system/gui/value_text_hooks.h"
#include "texts/number_texts.h"
#include "texts/value_formats.h"
#include "texts/value_settings.h"
#include "value_settings_fixture.h"

namespace {

using r6600::Unit;

// The program's start installs these into the number and phase-range hooks of the drawing
// helpers, so their shapes must stay those of the hooks.
static_assert(std::is_same_v<decltype(&format_number_text), utils::NumberTextFormatter>);
static_assert(std::is_same_v<decltype(&format_fixed_trimmed), utils::FixedTextFormatter>);
static_assert(std::is_same_v<decltype(&texts::phase_range), utils::PhaseRangeReader>);

using test::run_python;

// Cuts each character to a char, so ASCII text alone comes through unchanged. That is enough for
// the digits compared with Python; elsewhere the result is just a trace label.
std::string narrow(const std::wstring& text) {
    return std::string(text.begin(), text.end());
}

// The fields after the value follow the argument order of format_number_text. With more set, small
// values gain decimals: 0.0123456 at 3 digits gives 0.0123, and without it 0.012.
struct NumberCase {
    double value;
    int32_t digits;
    bool trim;
    bool engineering;
    bool more;
    bool plus;
    const wchar_t* expected;
};

TEST(NumberTexts, CoreFormatterEdgeCases) {
    // The digits count significant places: 1.5 at 3 digits gives 1.50 untrimmed. The exponent is
    // chosen before rounding, so 999999999 is scaled to 999.999999 and printed as 1000e+06, not
    // 1e+09. 1e300 is far above FLT_MAX and still prints, so the dash is not given to every value
    // beyond the float range.
    const NumberCase cases[] = {
        // Zero: no trimming, digits - 1 decimals unless trimmed.
        {0.0, 3, true, true, true, false, L"0"},
        {0.0, 3, false, true, true, false, L"0.00"},
        {0.0, 3, false, true, true, true, L"+0.00"},
        // A value that rounds to zero shows no minus sign.
        {-0.0, 3, true, true, true, false, L"0"},
        {-0.0, 3, false, true, true, true, L"+0.00"},
        {-0.000123456, 3, true, false, true, false, L"0"},
        {-0.000123456, 3, false, false, true, false, L"0.000"},
        {-0.000123456, 3, false, false, true, true, L"+0.000"},
        // Fixed notation up to seven integer digits, more digits than asked.
        {1234.5678, 3, true, true, true, false, L"1235"},
        {1234567.0, 3, true, true, true, false, L"1234567"},
        // Large values: exponent a multiple of three, never renormalised.
        {12345678.0, 3, true, true, true, false, L"12.3e+06"},
        {123456789.0, 3, true, true, true, false, L"123e+06"},
        {1234567890.0, 3, true, true, true, false, L"1.23e+09"},
        {999999999.0, 3, true, true, true, false, L"1000e+06"},
        {1e300, 3, true, true, true, false, L"1e+300"},
        {12345678.0, 3, true, false, false, false, L"12.3e+06"},
        {1.5, 3, true, true, true, false, L"1.5"},
        {1.5, 3, false, true, true, false, L"1.50"},
        {0.1, 3, false, true, true, false, L"0.100"},
        // More decimals near 0.001.
        {0.0123456, 3, true, true, true, false, L"0.0123"},
        {0.0123456, 3, true, true, false, false, L"0.012"},
        {0.00123456, 3, true, true, true, false, L"0.00123"},
        {0.00123456, 3, true, true, false, false, L"0.001"},
        // Engineering notation for small values, or fixed decimals without it.
        {0.000123456, 3, true, true, true, false, L"123e-06"},
        {0.000123456, 3, false, false, true, false, L"0.000"},
        {0.000123456, 3, true, false, true, false, L"0"},
        {0.0000123456, 3, true, true, true, false, L"12.3e-06"},
        {0.00000123456, 3, true, true, true, false, L"1.23e-06"},
        {-0.000456, 3, true, true, true, false, L"-456e-06"},
        {2.5, 3, true, true, true, true, L"+2.5"},
        {9.9996, 4, true, true, true, false, L"10"},
        {3e38, 3, true, true, true, false, L"300e+36"},
        // Invalid values, NaN included, and the smallest denormal without underflow.
        {static_cast<double>(FLT_MAX), 3, true, true, true, false, L"-"},
        {-static_cast<double>(FLT_MAX), 3, true, true, true, false, L"-"},
        {DBL_MAX, 3, true, true, true, false, L"-"},
        {-std::numeric_limits<double>::infinity(), 3, true, true, true, false, L"-"},
        {std::numeric_limits<double>::quiet_NaN(), 3, true, true, true, false, L"-"},
        {5e-324, 3, true, true, true, false, L"4.94e-324"},
        {2.5e-310, 3, true, true, true, false, L"250e-312"},
    };
    for (const NumberCase& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(format_number_text(c.value, c.digits, c.trim, c.engineering, c.more, c.plus),
                  c.expected);
        // The version that writes into a string must give the same text and drop what the string
        // held.
        std::wstring into = L"old";
        format_number(into, c.value, c.digits, c.trim, c.engineering, c.more, c.plus);
        EXPECT_EQ(into, c.expected);
    }
}

TEST(NumberTexts, HugeDigitCountGivesABoundedText) {
    // A damaged precision setting must not ask for a text of gigabytes.
    const std::wstring text = format_number_text(1.5, INT32_MAX, false, true, true, false);
    // Untrimmed, 1.5 would get one decimal fewer than the digits asked for, about two thousand
    // million zeros. The start must still be right while the length stays bounded.
    EXPECT_EQ(text.substr(0, 4), L"1.50");
    EXPECT_LE(text.size(), 1200u);
}

TEST(NumberTexts, FixedDecimalsRoundAsPrintf) {
    // Exact ties go to even, as C's and python's "%.*f" do.
    EXPECT_EQ(format_fixed(0.125, 2), L"0.12");
    // 0.125 and 2.5 are exact in binary and so are true ties. 1.005 in the list below is not: it
    // is stored slightly under its decimal value and rounds to 1.00.
    EXPECT_EQ(format_fixed(2.5, 0), L"2");
    const double values[] = {0.125, 2.5, 3.5, 0.375, 1.005, -0.5, 1234.5678, 1e22, 5e-324, 0.0};
    std::string script = "vals = [";
    std::wstring ours;
    for (double v : values) {
        char repr[40];
        // 17 significant digits are enough to restore any double exactly, so Python rounds the
        // same binary value.
        std::snprintf(repr, sizeof repr, "%.17g", v);
        script += std::string("float('") + repr + "'),";
        for (int d = 0; d <= 3; ++d)
            ours += format_fixed(v, d) + L"|";
    }
    // Python must run the loops in the same order, values outside and decimals 0 to 3 inside, with
    // the same "|" after each number, because the two outputs are compared as one text.
    script += "]\nprint(''.join('%.*f|' % (d, v) for v in vals for d in range(4)))\n";
    EXPECT_EQ(narrow(ours), run_python(script));
}

TEST(NumberTexts, FixedFormatters) {
    EXPECT_EQ(format_fixed4(2.5), L"2.5");
    EXPECT_EQ(format_fixed4(2.0), L"2");
    EXPECT_EQ(format_fixed4(0.0), L"0");
    EXPECT_EQ(format_fixed4(FLT_MAX), L"-");
    // Three decimals give 10.500, and trimming leaves 10.5. The two-decimal form and the plain
    // forms below keep their zeros.
    EXPECT_EQ(format_fixed3(10.5004), L"10.5");
    EXPECT_EQ(format_fixed2(2.0), L"2.00");
    EXPECT_EQ(format_fixed2(DBL_MAX), L"-");
    EXPECT_EQ(format_fixed3_plain(2.0), L"2.000");
    EXPECT_EQ(format_fixed6_plain(0.5), L"0.500000");
    // Trimming removes the run of zeros, then the point, never the integer's zeros.
    EXPECT_EQ(format_fixed_trimmed(100.0, 0, true), L"100");
    // Asking for 0 decimals still shows tenths when trimming is on, which is why 12.34 does not
    // become 12.
    EXPECT_EQ(format_fixed_trimmed(12.34, 0, true), L"12.3");
    EXPECT_EQ(format_fixed_trimmed(10.5, 3, true), L"10.5");
    EXPECT_EQ(format_fixed_trimmed(10.5, 3, false), L"10.500");
    EXPECT_EQ(format_tenths(3.0f), L"3");
    // 2.25 is an exact tie, so it goes to the even digit and gives 2.2.
    EXPECT_EQ(format_tenths(2.25f), L"2.2");
    // The factor is shown without its sign.
    EXPECT_EQ(format_factor(-1.5), L"1.5x");
    EXPECT_EQ(format_factor(2.0), L"2x");
    EXPECT_EQ(format_int2(-7), L"-7");
}

TEST(NumberTexts, SignificantAndShortNumbers) {
    struct Case {
        double value;
        const wchar_t* significant3;
        const wchar_t* shortText;
    } cases[] = {
        {567.0, L"567", L"570"},
        {123.4, L"123", L"123"},
        {0.567, L"0.567", L"0.567"},
        {-567.0, L"-567", L"-567"},
        {0.0000123456, L"0.000012", L"0.000012"},
        {0.0, L"0", L"0"},
    };
    // One string is reused for both calls, so each must overwrite the text of the call before. The
    // last digits of 0.0000123456 are lost because six decimals are the most that is written.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        std::wstring text;
        format_significant(text, c.value, 3);
        EXPECT_EQ(text, c.significant3);
        format_short_number(text, c.value);
        EXPECT_EQ(text, c.shortText);
    }
    std::wstring text;
    // Scaled digits beyond 32 bits: the value is written unrounded.
    format_significant(text, 123456.789, 12);
    // 12 digits of a number with 6 integer digits means scaling by a million, to 123456789000,
    // which does not fit in 32 bits.
    EXPECT_EQ(text, L"123456.789");
    format_significant(text, std::numeric_limits<double>::infinity(), 3);
    EXPECT_EQ(text, L"-");
    format_significant(text, std::numeric_limits<double>::quiet_NaN(), 3);
    EXPECT_EQ(text, L"-");
    // The scale overflows for a tiny value: written unrounded with six decimals.
    format_significant(text, 1e-320, 3);
    // Six decimals of 1e-320 are all zeros, and trimming leaves a single 0.
    EXPECT_EQ(text, L"0");
}

// Ignores its arguments, so a result of 10 can only come from this function having been called.
double snap_to_ten(double, int32_t) {
    return 10.0;
}

TEST(NumberTexts, OctaveValuesUseTheInstalledRounding) {
    // The rounder is shared by the whole program. The old one is kept and put back at the end, so
    // that later tests do not round everything to 10.
    const PreferredNumberRounder previous = set_preferred_number_rounder(&snap_to_ten);
    std::wstring text;
    format_octave_value(text, 9.2, 3);
    // Bit 0 of 3 is set, so the installed rounder is used and 9.2 becomes 10. The call below would
    // also give 10 if it went there; 570 shows that it does not.
    EXPECT_EQ(text, L"10");
    format_octave_value(text, 567.0, 2);  // bit 0 clear: the short number
    EXPECT_EQ(text, L"570");
    set_preferred_number_rounder(previous);
}

TEST(NumberTexts, Parsers) {
    // This parser does not throw: a negative number or a text without one gives 0, and a number
    // too large stops at INT32_MAX.
    EXPECT_EQ(parse_nonnegative_int(L"  42abc"), 42);
    EXPECT_EQ(parse_nonnegative_int(L"-5"), 0);
    EXPECT_EQ(parse_nonnegative_int(L"x"), 0);
    EXPECT_EQ(parse_nonnegative_int(L"99999999999999"), INT32_MAX);

    EXPECT_EQ(parse_uint16(L" 65535 rest"), 65535);
    EXPECT_EQ(parse_uint16(L"0"), 0);
    // Zero is a valid value, but " -0" is refused because of its sign, and 65536 is one above the
    // range.
    for (const wchar_t* bad : {L"-5", L" -0", L"65536", L"abc", L""}) {
        SCOPED_TRACE(narrow(bad));
        EXPECT_THROW(parse_uint16(bad), std::ios_base::failure);
    }
    // The halving is an integer division, so 9 gives 4.
    EXPECT_EQ(parse_ushort_half(L"9"), 4);
    EXPECT_EQ(parse_ushort(L"9"), 9);
    EXPECT_THROW(parse_ushort_half(L"x"), std::ios_base::failure);
    // The exponent belongs to the number: 2.5e1 is read as 25 and reading stops at the x. A text
    // without a number gives 0 here and no exception.
    EXPECT_FLOAT_EQ(parse_float(L" 2.5e1x"), 25.0f);
    EXPECT_EQ(parse_float(L"none"), 0.0f);
}

// The typed-value conversions: the number at the start of the text, the rest ignored, and
// only the stream failure for a text without one.
TEST(NumberParsers, TextToNumberStopsAtTheFirstNonNumberAndThrowsWithoutOne) {
    EXPECT_EQ(text_to_double(L"12.5 mm"), 12.5);
    EXPECT_EQ(text_to_double(L" -3e2x"), -300.0);
    // Reading stops at the decimal point, so 42.9 gives 42 without rounding.
    EXPECT_EQ(text_to_int(L"42.9"), 42);
    EXPECT_EQ(text_to_int(L"-7 rpm"), -7);
    // The last text does contain a number, but not at its start, so it is refused like the others.
    for (const wchar_t* bad : {L"abc", L"", L"mm 12"}) {
        SCOPED_TRACE(narrow(bad));
        EXPECT_THROW(text_to_double(bad), std::ios_base::failure);
        EXPECT_THROW(text_to_int(bad), std::ios_base::failure);
    }
    // A number too large throws here, while parse_nonnegative_int returns the largest value.
    EXPECT_THROW(text_to_int(L"99999999999"), std::ios_base::failure);
    EXPECT_EQ(int_to_text(-1234567), L"-1234567");
    EXPECT_EQ(number_text_3(1e-6), L"1e-06");
    EXPECT_EQ(number_text_3(0.125), L"0.125");
}

using NumberSettings = ValueSettingsTest;

TEST_F(NumberSettings, WrappersFollowThePrecisionSettings) {
    globals().precisionStatus = 4;
    globals().precisionGraph = 2;
    globals().precisionParams = 5;
    // Status values use 4 digits and keep their zeros, so 1.5 becomes 1.500.
    EXPECT_EQ(format_status_value(1.5), L"1.500");
    EXPECT_EQ(format_status_value(0.000123456), L"0.0001");
    globals().smallNumVisible = true;
    // The same value showed as 0.0001 before the switch. Now it takes engineering notation with 4
    // digits: 123.456e-06 rounds to 123.5e-06.
    EXPECT_EQ(format_status_value(0.000123456), L"123.5e-06");
    EXPECT_EQ(format_graph_value(0.0123456), L"0.012");
    const float angle = 12.3456f;
    EXPECT_EQ(format_angle_param(&angle), L"12.346");
    const float none = FLT_MAX;
    // FLT_MAX marks an angle that was never set, which reads differently from a null pointer.
    EXPECT_EQ(format_angle_param(&none), L"undef");
    EXPECT_EQ(format_angle_param(nullptr), L"???");
    const double four = 1.23456;
    // Four digits are shown although precisionParams is 5, so this form does not follow that
    // setting.
    EXPECT_EQ(format_param_number4(&four), L"1.235");
    EXPECT_EQ(format_param_number4(nullptr), L"???");
    const float five = 1.23456f;
    EXPECT_EQ(format_param_number5(&five), L"1.2346");
    EXPECT_EQ(format_positive_number(0.0), L"-");
    EXPECT_EQ(format_positive_number(-3.0), L"-");
    EXPECT_EQ(format_positive_number(2.5), L"2.5");
}

TEST_F(NumberSettings, SpeedsAndFrequenciesUseTheUnitFactors) {
    EXPECT_EQ(format_speed_or_none(12.5f, 0.0f), L"12.5");
    EXPECT_EQ(format_speed_or_none(0.0f, 0.0f), L"undef");
    EXPECT_EQ(format_frequency(12.5, 3, true), L"12.5");
    globals().speedUnit = 14;      // RPM
    globals().frequencyUnit = 24;  // CPM
    // A speed of 12.5 per second is 750 per minute; the factor is applied before the digits are
    // chosen.
    EXPECT_EQ(format_speed_or_none(12.5f, 0.0f), L"750");
    EXPECT_EQ(format_frequency(12.5, 3, false), L"750");
    // A code that is no frequency unit counts as Hz.
    globals().frequencyUnit = 5;
    EXPECT_EQ(format_frequency(12.5, 3, true), L"12.5");
}

TEST_F(NumberSettings, DecimalsByUnit) {
    using namespace r6600;
    // A unit with free text has no decimals rule of its own, so it serves as the fallback row,
    // shown with the graph digits.
    Unit user;
    user.SetUser(L"bar");
    struct Case {
        double value;
        Unit unit;
        const wchar_t* byUnit;
        const wchar_t* length;
    } cases[] = {
        {1234.56, kUnitRpm, L"1235", L"1235"},
        {1234.56, kUnitMmPerS, L"1234.6", L"1234.6"},
        {0.1234, kUnitIps, L"0.123", L"0.123"},
        {1.234, kUnitGAcceleration, L"1.23", L"1.23"},
        {1.234, kUnitMillimetre, L"1.234", L"1"},
        {1.234, kUnitMetre, L"1.23", L"1.234"},  // no metre row of its own: the graph digits
        {1.25, Unit::Sized(2, PrefixCenti), L"1.25", L"1.2"},
        {1.234, kUnitMil, L"1.23", L"1"},
        {190.0, kUnitDegree, L"-170.0", L"-170.0"},
        {1.2345, kUnitKilogram, L"1.234", L"1.234"},  // printf rounds the binary value
        {50.04, kUnitHz, L"50.0", L"50.0"},
        {1.2345678, user, L"1.23", L"1.23"},
        {DBL_MAX, kUnitRpm, L"-", L"-"},
        {FLT_MAX, kUnitMillimetre, L"-", L"-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(narrow(c.unit.GetText()));
        EXPECT_EQ(format_by_unit(c.value, c.unit), c.byUnit);
        EXPECT_EQ(format_length_by_unit(c.value, c.unit), c.length);
    }
    // The other phase range leaves 190 as it is and adds a plus sign.
    globals().phaseRange = 1;
    EXPECT_EQ(format_by_unit(190.0, kUnitDegree), L"+190.0");
}

}  // namespace
