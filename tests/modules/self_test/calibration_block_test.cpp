/*
 * Checks the helpers that read and write calibration values in a raw byte block, without a screen
 * or a board. Setters place big-endian numbers at fixed offsets, getters read them back, and
 * sealed_copy returns a copy with its checksum filled in. The conversions from measured values to
 * offset codes and factors are tested at their limits, because their results are what goes into
 * those fields.
 */
#include "modules/self_test/calibration_block.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(CalibrationBlock, FieldsAreBigEndianAtTheirOffsetsAndLeaveTheRestAlone) {
    CalibrationBlock block{};
    // Filling the block with its own indices makes a stray write show up, which a block of zeros
    // could hide.
    for (std::size_t i = 0; i < block.size(); ++i)
        block[i] = uint8_t(i);
    const CalibrationBlock before = block;
    // Channels count from 0: AC factors start at 10 and DC factors at 50, four bytes each, offset
    // codes at 66, two bytes each. So 10 + 4 * 1 = 14, 50 + 4 * 3 = 62 and 66 + 2 * 2 = 70.
    set_ac_factor(block, 1, 1.0f);         // 3F 80 00 00 at 14
    set_dc_factor(block, 3, -2.0f);        // C0 00 00 00 at 62
    set_dc_offset_code(block, 2, -1);      // FF FF at 70
    set_battery_factor(block, 0.5f);       // 3F 00 00 00 at 75
    EXPECT_EQ((std::vector<uint8_t>(block.begin() + 14, block.begin() + 18)),
              (std::vector<uint8_t>{0x3F, 0x80, 0x00, 0x00}));
    EXPECT_EQ((std::vector<uint8_t>(block.begin() + 62, block.begin() + 66)),
              (std::vector<uint8_t>{0xC0, 0x00, 0x00, 0x00}));
    EXPECT_EQ(block[70], 0xFF);
    EXPECT_EQ(block[71], 0xFF);
    EXPECT_EQ((std::vector<uint8_t>(block.begin() + 75, block.begin() + 79)),
              (std::vector<uint8_t>{0x3F, 0x00, 0x00, 0x00}));
    for (std::size_t i = 0; i < block.size(); ++i) {
        const bool field = (i >= 14 && i < 18) || (i >= 62 && i < 66) || i == 70 || i == 71 ||
                           (i >= 75 && i < 79);
        if (!field) {
            EXPECT_EQ(block[i], before[i]) << i;
        }
    }
    EXPECT_EQ(ac_factor(block, 1), 1.0f);
    EXPECT_EQ(dc_factor(block, 3), -2.0f);
    EXPECT_EQ(dc_offset_code(block, 2), -1);
    EXPECT_EQ(battery_factor(block), 0.5f);
}

TEST(CalibrationBlock, SealedCopyCarriesTheXorOfTheFirst527Bytes) {
    CalibrationBlock block{};
    block[0] = 0x0F;
    block[300] = 0xF1;
    block[526] = 0x22;
    block[527] = 0x99;
    const CalibrationBlock sealed = sealed_copy(block);
    // 0x0F ^ 0xF1 is 0xFE, and ^ 0x22 gives 0xDC. The old 0x99 at 527 must not enter the sum.
    EXPECT_EQ(sealed[527], 0x0F ^ 0xF1 ^ 0x22);
    EXPECT_EQ(block[527], 0x99);  // the page's block stays as it was
}

TEST(CalibrationBlock, OffsetCodesTruncateTowardsZeroAndClampInsteadOfWrapping) {
    struct Case {
        double volts;
        int16_t code;
    };
    // One code is 1.470947265625 / 2, about 0.7355 mV. 0.0011 V is 1.496 codes and becomes 1;
    // 0.0007 V is 0.95 codes and becomes 0, where rounding would give 1. 30 V would be about 40790
    // codes, beyond int16_t, so the limit has to apply before the conversion. NaN compares false
    // with both limits and needs its own result, 0.
    const Case cases[] = {
        {0.0011, 1},   {-0.0011, -1},   {0.0007, 0},       {-0.0007, 0},
        {30.0, 32767}, {-30.0, -32768}, {1e300, 32767},    {-1e300, -32768},
        {std::numeric_limits<double>::infinity(), 32767},  {std::nan(""), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dc_offset_code_of_volts(c.volts), c.code) << c.volts;
    EXPECT_DOUBLE_EQ(dc_offset_mv_of_code(2), 1.470947265625);
}

TEST(CalibrationBlock, FactorIsTheDoubleQuotientRoundedOnceToFloat) {
    EXPECT_EQ(calibration_factor(100.0, 98.5), static_cast<float>(100.0 / 98.5));
    EXPECT_TRUE(std::isinf(calibration_factor(24.0, 0.0)));
    // The quotient 2.4e301 is a finite double but far above float's maximum of about 3.4e38.
    EXPECT_TRUE(std::isinf(calibration_factor(24.0, 1e-300)));  // beyond float, not undefined
}

}  // namespace
