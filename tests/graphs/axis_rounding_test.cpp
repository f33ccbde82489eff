// Rounding helpers of axis limits, steps and band values.

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>

#include "graphs/axis_rounding.h"
#include "texts/number_texts.h"

namespace {

// The helpers are called while the table is filled and compared in one loop, with the text naming
// a failing row. The rows for tens and decibel steps show that a value already on a step moves on
// to the next: 0 gives 10, -10 gives 0, and 20 with a step of 20 gives 40.
TEST(AxisRounding, ValueTable) {
    struct Case {
        const char* what;
        double got;
        double expected;
    } cases[] = {
        {"up to step A 0.37", round_up_to_step(0.37, kStepTableA), 0.4},
        {"down to step A 0.37", round_down_to_step(0.37, kStepTableA), 0.3},
        {"up to step A -0.37 mirrors down", round_up_to_step(-0.37, kStepTableA), -0.3},
        {"down to step A -0.37 mirrors up", round_down_to_step(-0.37, kStepTableA), -0.4},
        {"up to step A 0", round_up_to_step(0, kStepTableA), 0},
        {"up to step B 1.3", round_up_to_step(1.3, kStepTableB), 1.6},
        {"up to step A 950", round_up_to_step(950, kStepTableA), 1000},
        {"preferred 3.3 R10", round_to_preferred_number(3.3, 3), 3.15},
        {"preferred 9.2 R10", round_to_preferred_number(9.2, 3), 10},
        {"preferred 0.33 R10", round_to_preferred_number(0.33, 3), 0.315},
        {"preferred 1.1 R40", round_to_preferred_number(1.1, 12), 1.12},
        {"preferred 1.1 R80", round_to_preferred_number(1.1, 24), 1.09},
        {"preferred 3.3 one band", round_to_preferred_number(3.3, 1), 3.15},
        {"125 of 0.083", round_up_125(1.0 / 12), 0.1},
        {"125 of 3", round_up_125(3), 5},
        {"125 of 6", round_up_125(6), 10},
        {"125 of 0", round_up_125(0), 0},
        {"ten of 0", round_up_to_ten(0), 10},
        {"ten of 15", round_up_to_ten(15), 20},
        {"ten of -10", round_up_to_ten(-10), 0},
        {"ten of -15", round_up_to_ten(-15), -10},
        {"db step 15", round_db_step(15, 40), 20},
        {"db step 20", round_db_step(20, 40), 40},
        {"db step -15", round_db_step(-15, 40), 0},
        {"db step -25", round_db_step(-25, 40), -20},
        {"db step, span 10 gives 5", round_db_step(12, 10), 15},
        {"db step, span 0 gives 1", round_db_step(2.5, 0), 3},
        {"db step, huge span gives 20", round_db_step(1, 1e300), 20},
        {"degree step 30", round_degree_step(30), 45},
        {"degree step 100", round_degree_step(100), 180},
        {"fixed max 0.8", round_up_fixed_max(0.8), 0.8},
        {"fixed max 1.2", round_up_fixed_max(12), 15},
        {"fixed max 3.2", round_up_fixed_max(3.2), 4},
        {"fixed max -1", round_up_fixed_max(-1), 0},
    };
    // The tolerance is relative to the expected value, so a row that expects 0 demands exactly 0.
    for (const Case& c : cases)
        EXPECT_NEAR(c.got, c.expected, 1e-12 * std::fabs(c.expected)) << c.what;
}

TEST(AxisRounding, DbStepOfAValueWithoutNumberStaysIt) {
    // The integer part is taken in doubles: no conversion of a huge value to an integer.
    EXPECT_EQ(round_db_step(DBL_MAX, 40), DBL_MAX);
    // NaN is unequal to itself, so EXPECT_EQ could not check this.
    EXPECT_TRUE(std::isnan(round_db_step(NAN, 40)));
    // Neighbouring doubles near 1e300 are about 1e284 apart, so a step of 20 is lost; the
    // tolerance allows some of those distances.
    EXPECT_NEAR(round_db_step(1e300, 40), 1e300, 1e286);
}

TEST(AxisRounding, DecimalsFollowPrintfRounding) {
    // Counts the decimals left when trailing zeros are removed from the printed text, up to the
    // given maximum: "0.250000" needs 2.
    EXPECT_EQ(decimals_needed(0.25, 6), 2);
    EXPECT_EQ(decimals_needed(3, 6), 0);
    EXPECT_EQ(decimals_needed(0.1 + 0.2, 6), 1);  // "0.300000"
    EXPECT_EQ(decimals_needed(0.125, 2), 2);      // "0.12": the tie goes to even
    EXPECT_EQ(decimals_needed(0.0001234, 3), 0);  // "0.000"
    EXPECT_EQ(decimals_needed(1.23456789, 3), 3);
    EXPECT_EQ(number_text_4(2.5), L"2.5");
    EXPECT_EQ(number_text_4(3.0), L"3");
    // At four decimals the value prints as 0.0000, which shortens to a plain 0.
    EXPECT_EQ(number_text_4(0.00004), L"0");
}

TEST(AxisRounding, RangesAndBandCounts) {
    double low = 0, high = 0;
    // Both limits are 0, a range without width, which is replaced by 0..1.
    expand_and_round_range(low, high);
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, 1);
    low = -3.2;
    high = 7.7;
    expand_and_round_range(low, high);  // -3.52 and 8.47 rounded outwards
    EXPECT_DOUBLE_EQ(low, -4);
    EXPECT_DOUBLE_EQ(high, 10);

    EXPECT_EQ(next_band_count(0, 1), 1);
    EXPECT_EQ(next_band_count(1, 1), 2);
    EXPECT_EQ(next_band_count(2, 0), 3);
    EXPECT_EQ(next_band_count(3, 0), 6);
    EXPECT_EQ(next_band_count(6, 0), 12);
    // Counts climb 3, 6, 12, 24, so 13 goes to the next one above it.
    EXPECT_EQ(next_band_count(13, 0), 24);
    // From 3 the doubling reaches 1 610 612 736, and the next count would not fit in 32 bits, so
    // the result stops at the largest int32_t.
    EXPECT_EQ(next_band_count(2000000000, 0), INT32_MAX);

    low = 5;
    high = 1;
    // A range in the wrong order is replaced by 0..1 as a whole.
    fix_positive_range(low, high);
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, 1);
    low = 95;
    high = 100;
    // A narrow range high above zero is kept and widened to round limits, not extended down to 0.
    fix_positive_range(low, high);
    EXPECT_DOUBLE_EQ(low, 90);
    EXPECT_DOUBLE_EQ(high, 105);
    low = -5;
    high = 0;
    // Nothing of this range is above zero, so it gives the default 0..1 too.
    fix_positive_range(low, high);
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, 1);
}

TEST(AxisRounding, InstalledRounderSnapsOctaveLabels) {
    std::wstring text;
    // The rounder is shared by the whole process, so the previous one is kept and put back at the
    // end. The checks between are EXPECT and not ASSERT, so a failure still reaches the restoring
    // call.
    const PreferredNumberRounder before = set_preferred_number_rounder(round_to_preferred_number);
    format_octave_value(text, 3.3, 3);
    EXPECT_EQ(text, L"3.15");
    format_octave_value(text, 9.2, 3);
    EXPECT_EQ(text, L"10");
    set_preferred_number_rounder(before);
}

}  // namespace
