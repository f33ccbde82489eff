/*
 * Checks the no-value sentinel, the comparison helpers, the bits of the 32-bit status word, the
 * code and factor tables and the 131-byte data-record header. The later tests lean on the earlier
 * ones: the header takes over status bits through transfer_channel_status, which is first checked
 * on plain integers with literal results and then supplies the expected status bytes for
 * CopyForChannel. Each test builds its own values, so the tests share no state and can run in any
 * order.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <utility>
#include <vector>

#include "core/data_record_header.h"
#include "core/definitions.h"

namespace {

using r6600::DataRecordHeader;

// --- No-value sentinel ------------------------------------------------------------

TEST(Definitions, InvalidIsAtLeastDblMaxOrExactlyFltMaxAndNanIsValid) {
    // FLT_MAX widens to double without rounding, so it is one exact double. The two nextafter
    // calls step to its direct neighbours, and both are ordinary values: the check for FLT_MAX is
    // an equality, not a lower bound.
    const double flt_max = FLT_MAX;
    EXPECT_TRUE(r6600::is_invalid(flt_max));
    EXPECT_FALSE(r6600::is_invalid(std::nextafter(flt_max, 0.0)));
    EXPECT_FALSE(r6600::is_invalid(std::nextafter(flt_max, DBL_MAX)));
    EXPECT_TRUE(r6600::is_invalid(DBL_MAX));
    EXPECT_TRUE(r6600::is_invalid(std::numeric_limits<double>::infinity()));
    // The sentinel has a sign. Large negative values and negative infinity are real data, so a
    // test on the magnitude would be wrong here.
    EXPECT_FALSE(r6600::is_invalid(-std::numeric_limits<double>::infinity()));
    EXPECT_FALSE(r6600::is_invalid(-DBL_MAX));
    // NaN fails every ordered comparison and equals nothing, so it passes as valid. Code that must
    // keep NaN out has to test for it separately.
    EXPECT_FALSE(r6600::is_invalid(std::nan("")));
    EXPECT_TRUE(r6600::is_valid_value(std::nan("")));
    EXPECT_FALSE(r6600::is_valid_value(flt_max));
    EXPECT_TRUE(r6600::is_valid_value(0.0));

    EXPECT_EQ(r6600::valid_or_zero(DBL_MAX), 0.0);
    EXPECT_EQ(r6600::valid_or_zero(-5.0), -5.0);
    EXPECT_FALSE(r6600::is_valid_positive(0.0));
    EXPECT_TRUE(r6600::is_valid_positive(1e-300));
    EXPECT_FALSE(r6600::is_valid_positive(flt_max));
    // The sign test does reject NaN, although is_valid_value accepts it, so the two predicates
    // differ on more than zero and negative values.
    EXPECT_FALSE(r6600::is_valid_positive(std::nan("")));

    double x = 1.0;
    r6600::set_invalid(x);
    // The bit pattern is that of DBL_MAX. Comparing bits pins the one value written; is_invalid
    // would also accept FLT_MAX or infinity.
    EXPECT_EQ(std::bit_cast<uint64_t>(x), 0x7FEFFFFFFFFFFFFFULL);
    EXPECT_EQ(std::bit_cast<uint64_t>(r6600::invalid_double()), 0x7FEFFFFFFFFFFFFFULL);
}

TEST(Definitions, CompareDoubleTakesTwoNansAsEqual) {
    const double nan = std::nan("");
    EXPECT_TRUE(r6600::compare_double(nan, nan));
    // The sign bit of a NaN plays no part, while 0.0 and -0.0 below count as equal: the comparison
    // is by value with a special case for two NaNs, not by bits.
    EXPECT_TRUE(r6600::compare_double(nan, -nan));
    EXPECT_FALSE(r6600::compare_double(nan, 1.0));
    EXPECT_FALSE(r6600::compare_double(1.0, nan));
    EXPECT_TRUE(r6600::compare_double(0.0, -0.0));
    EXPECT_TRUE(r6600::compare_double(2.5, 2.5));
    EXPECT_FALSE(r6600::compare_double(2.5, 2.25));
}

TEST(Definitions, ListEqualityByLengthAndContent) {
    const double nan = std::nan("");
    using D = std::vector<double>;
    EXPECT_TRUE(r6600::vector_equal_exact(D{}, D{}));
    EXPECT_TRUE(r6600::vector_equal_exact(D{1.0, 0.0}, D{1.0, -0.0}));
    // Unequal lengths are tried in both orders, so a loop over one list's length can neither miss
    // the other's tail nor read past its end.
    EXPECT_FALSE(r6600::vector_equal_exact(D{1.0}, D{1.0, 2.0}));
    EXPECT_FALSE(r6600::vector_equal_exact(D{1.0, 2.0}, D{1.0}));
    // A NaN equals nothing, unlike compare_double.
    const D withNan{nan};
    // The list is compared with itself, so a shortcut for identical objects would return true and
    // break this rule.
    EXPECT_FALSE(r6600::vector_equal_exact(withNan, withNan));

    using B = std::vector<uint8_t>;
    EXPECT_TRUE(r6600::bytes_equal(B{}, B{}));
    EXPECT_TRUE(r6600::bytes_equal(B{0, 1, 255}, B{0, 1, 255}));
    // The extra last byte is 0 and still makes the lists differ; a missing byte is not taken as
    // zero.
    EXPECT_FALSE(r6600::bytes_equal(B{0, 1}, B{0, 1, 0}));
    EXPECT_FALSE(r6600::bytes_equal(B{0, 2}, B{0, 1}));
}

// --- Status word ------------------------------------------------------------------

TEST(Definitions, SingleBitTests) {
    // The loop finds a function by bit number minus 7, so the rows must stay in ascending bit
    // order without gaps.
    bool (*const tests[])(int32_t) = {
        r6600::status_bit7,  r6600::status_bit8,  r6600::status_bit9,  r6600::status_bit10,
        r6600::status_bit11, r6600::status_bit12, r6600::status_bit13, r6600::status_bit14,
        r6600::status_bit15, r6600::status_bit16, r6600::status_bit17, r6600::status_bit18,
        r6600::status_bit19, r6600::status_bit20, r6600::status_bit21, r6600::status_bit22,
    };
    for (int bit = 7; bit <= 22; ++bit) {
        SCOPED_TRACE(bit);
        const auto test = tests[bit - 7];
        // The single bit must be enough, and with all other bits set the answer must still be no.
        // For bit 7 that is 0x80 against ~0x80, which catches a mask that is too wide as well as a
        // wrong one.
        EXPECT_TRUE(test(int32_t(1) << bit));
        EXPECT_FALSE(test(~(int32_t(1) << bit)));
        EXPECT_FALSE(test(0));
    }
}

// The ICP bits of channels 0, 1 and 2 are 2, 3 and 5, the overload bits 0, 1 and 4. The third
// channel breaks the pattern, so a mask can't be had by shifting the first one by the channel
// number.
TEST(Definitions, PerChannelBitsAreNotInChannelOrder) {
    EXPECT_TRUE(r6600::status_icp_on_channel(0, 0x4));
    EXPECT_TRUE(r6600::status_icp_on_channel(1, 0x8));
    EXPECT_TRUE(r6600::status_icp_on_channel(2, 32));
    EXPECT_FALSE(r6600::status_icp_on_channel(2, 0x10));
    // A channel above 2 has no bit of its own and yields false even with all status bits set. ~0u
    // is what a channel of -1 becomes as an unsigned number.
    EXPECT_FALSE(r6600::status_icp_on_channel(3, -1));
    EXPECT_FALSE(r6600::status_icp_on_channel(~0u, -1));
    EXPECT_TRUE(r6600::status_overload_on_channel(0, 0x1));
    EXPECT_TRUE(r6600::status_overload_on_channel(1, 0x2));
    EXPECT_TRUE(r6600::status_overload_on_channel(2, 0x10));
    EXPECT_FALSE(r6600::status_overload_on_channel(2, 0x20));
    EXPECT_FALSE(r6600::status_overload_on_channel(3, -1));

    // 0x2C joins the three ICP bits and 0x13 the three overload bits. Each complement sets
    // everything outside the group and must not trigger it.
    EXPECT_TRUE(r6600::status_any_2_3_5(0x20));
    EXPECT_FALSE(r6600::status_any_2_3_5(~0x2C));
    EXPECT_TRUE(r6600::status_any_0_1_4(0x10));
    EXPECT_FALSE(r6600::status_any_0_1_4(~0x13));
}

TEST(Definitions, OtherBitsAfterClearingTheIgnoredOnes) {
    // With all three flags set, the six per-channel bits (0x3F) and bits 17, 18, 21 and 22
    // (0x00660000) are ignored. The next lines add a bit or drop one flag at a time: without the
    // third flag bit 17 counts, without the first bit 2, without the second bit 0.
    EXPECT_FALSE(r6600::status_has_other_bits(true, true, true, 0x0066003F));
    EXPECT_TRUE(r6600::status_has_other_bits(true, true, true, 0x0067003F));  // bit 16
    EXPECT_TRUE(r6600::status_has_other_bits(true, true, false, 0x00020000));
    EXPECT_TRUE(r6600::status_has_other_bits(false, true, true, 0x4));
    EXPECT_TRUE(r6600::status_has_other_bits(true, false, true, 0x1));
    EXPECT_FALSE(r6600::status_has_other_bits(false, false, false, 0));

    // The third argument is a mask of further bits to ignore. 0x13F is used up by 0x3F and 0x100,
    // while 0x23F leaves bit 9.
    EXPECT_FALSE(r6600::status_has_other_bits_except(true, true, 0x100, 0x13F));
    EXPECT_TRUE(r6600::status_has_other_bits_except(true, true, 0x100, 0x23F));
    EXPECT_TRUE(r6600::status_has_other_bits_except(false, true, 0x100, 0x4));

    // Bits 17, 18 and 21 alone do not make a status worth saving, but bit 22 does, although
    // status_has_other_bits can ignore it together with them.
    EXPECT_FALSE(r6600::status_worth_saving(false, false, 0x00260000));
    EXPECT_TRUE(r6600::status_worth_saving(false, false, 0x00400000));
    EXPECT_TRUE(r6600::status_worth_saving(false, false, 0x4));
    EXPECT_FALSE(r6600::status_worth_saving(true, true, 0x0026003F));

    // An input of -1 has all bits set, so the result is the mask of kept bits itself. The third
    // switch clears bits 17 to 22 without a gap; the fourth spares 19 and 20.
    EXPECT_EQ(r6600::status_relevant_bits(true, false, false, false, -1), ~0x2C);
    EXPECT_EQ(r6600::status_relevant_bits(false, true, false, false, -1), ~0x13);
    EXPECT_EQ(r6600::status_relevant_bits(false, false, true, false, -1),
              static_cast<int32_t>(0xFF81FFFFu));
    EXPECT_EQ(r6600::status_relevant_bits(false, false, false, true, -1),
              static_cast<int32_t>(0xFF99FFFFu));
    EXPECT_EQ(r6600::status_masked(true, true, 0x00260000, -1),
              static_cast<int32_t>(0xFFD9FFC0u) | 0x40);
    EXPECT_EQ(r6600::status_masked(false, false, 0, 0x1234), 0x1234);
}

// Bit 6 lies just above the per-channel bits 0 to 5. A mask of 0x7F in place of 0x3F would lose
// it, and these calls would show that.
TEST(Definitions, BitSixIsNeverCleared) {
    EXPECT_EQ(r6600::status_relevant_bits(true, true, true, true, 0x40), 0x40);
    EXPECT_TRUE(r6600::status_has_other_bits(true, true, true, 0x40));
    EXPECT_TRUE(r6600::status_worth_saving(true, true, 0x40));
    // The channel transfer takes it over with the channel-independent bits.
    EXPECT_EQ(r6600::transfer_channel_status(0, 0x40, 0, 0, true), 0x40);
}

// Channel arguments count from 0, so 0 and 2 are channels 1 and 3. In the first case source
// 0x00010005 has overload bit 0 and ICP bit 2 set; on channel 3 these become bits 4 and 5, or
// 0x30, and the channel-independent 0x00010000 is taken over unchanged.
TEST(Definitions, ChannelTransferOfTheStatusWord) {
    // End of record, overload and ICP on channel 1 -> the same on channel 3.
    EXPECT_EQ(r6600::transfer_channel_status(0x7FFFFFFF, 0x00010005, 0, 2, true), 0x00010030);
    // Without reset the target's other channels stay; its channel 3 bits follow channel 1.
    EXPECT_EQ(r6600::transfer_channel_status(0x0000002A, 0x00010005, 0, 2, false), 0x0001003A);
    // A clear source bit clears the target's bit too: bits 4 and 5 go, and the four bits of the
    // other two channels remain as 0x0F.
    EXPECT_EQ(r6600::transfer_channel_status(0x0000003F, 0x00000000, 0, 2, false), 0x0000000F);
    // From a channel above 2: the target channel's bits are cleared.
    EXPECT_EQ(r6600::transfer_channel_status(0x0000003F, 0x0000003F, 3, 1, false), 0x00000035);
    // Mend: a target channel outside 0 to 2 leaves the per-channel bits alone.
    EXPECT_EQ(r6600::transfer_channel_status(0x00000015, 0x0001002F, 0, 3, false), 0x00010015);
    EXPECT_EQ(r6600::transfer_channel_status(0x00000015, 0x0001002F, 0, -1, false), 0x00010015);
    // Reset acts even when the target channel does not exist: 0x15 is cleared and nothing takes
    // its place, so just bit 16 of the source is left.
    EXPECT_EQ(r6600::transfer_channel_status(0x00000015, 0x0001002F, 0, 3, true), 0x00010000);
    // All channel-independent bits of the source come over, bit 31 included.
    EXPECT_EQ(r6600::transfer_channel_status(0, -1, 1, 1, true), -1 & ~0x35);
}

TEST(Definitions, StatusBitTextsAreOneRowPerBitPlusNoSpeed) {
    std::set<int32_t> masks;
    for (const auto& row : r6600::kStatusBitTexts) {
        // This rejects an empty mask as well as one that joins several bits.
        EXPECT_TRUE(std::has_single_bit(static_cast<uint32_t>(row.mask)));
        masks.insert(row.mask);
    }
    // The set drops repeated masks. Row 22 is read below, so the table has at least 23 rows for
    // these 22 masks, and some mask occurs more than once; a lookup by mask can therefore meet
    // more than one row.
    EXPECT_EQ(masks.size(), 22u);  // bits 0 to 22 but 6
    EXPECT_EQ(masks.count(0x40), 0u);
    // Keys are compared letter for letter at fixed positions, so respelling a key or moving these
    // rows breaks the test.
    EXPECT_STREQ(r6600::kStatusBitTexts[22].key, L"ControllCellError");
    EXPECT_STREQ(r6600::kStatusBitTexts[16].english, L"End of Record");
    EXPECT_STREQ(r6600::kStatusBitTexts[7].key, L"NoSpeed");
}

// --- Codes and factors ------------------------------------------------------------

TEST(Definitions, AveragingCodeMaps) {
    // Code 3 has its own target, 0, while other codes outside 0 to 2, negative ones included, fall
    // through to 3. The spectrum map below treats 3 like the rest and sends them to 4.
    const std::pair<int32_t, int32_t> to_new[] = {{0, 0}, {1, 1}, {2, 2}, {3, 0},
                                                  {4, 3}, {7, 3}, {-1, 3}};
    for (auto [code, expected] : to_new)
        EXPECT_EQ(r6600::to_new_mode_code(code), expected) << code;
    const std::pair<int32_t, int32_t> to_spectrum[] = {{0, 0}, {1, 1}, {2, 2}, {3, 4}, {-1, 4}};
    for (auto [code, expected] : to_spectrum)
        EXPECT_EQ(r6600::to_spectrum_mode_code(code), expected) << code;
    EXPECT_TRUE(r6600::is_time_synchronous(3));
    EXPECT_FALSE(r6600::is_time_synchronous(2));
    for (int32_t code : {0, 1, 2})
        EXPECT_FALSE(r6600::is_code_above_2(code));
    // -1 counts as above 2, so a plain signed comparison does not give this result.
    for (int32_t code : {3, 4, -1, 1000})
        EXPECT_TRUE(r6600::is_code_above_2(code));
}

// The factor converts from the first code to the second. Relative to code 3, code 1 has the weight
// sqrt(2) and code 2 the weight 2 * sqrt(2), so 1 to 2 gives 2 and the way back 0.5.
TEST(Definitions, DetectionFactors) {
    EXPECT_EQ(r6600::detection_factor(3, 1), 1.4142135623730951);
    EXPECT_EQ(r6600::detection_factor(3, 1), std::sqrt(2.0));
    EXPECT_EQ(r6600::detection_factor(3, 2), 2.8284271247461903);
    // EXPECT_EQ is exact to the last bit. This literal equals 1 / sqrt(2.0) and lies one double
    // below sqrt(0.5), so rewriting the factor in an equivalent form can break the test.
    EXPECT_EQ(r6600::detection_factor(1, 3), 0.7071067811865475);
    EXPECT_EQ(r6600::detection_factor(2, 3), 0.35355339059327373);
    EXPECT_EQ(r6600::detection_factor(1, 2), 2.0);
    EXPECT_EQ(r6600::detection_factor(2, 1), 0.5);
    for (int32_t d = 1; d <= 3; ++d)
        EXPECT_EQ(r6600::detection_factor(d, d), 1.0);
    // An unknown code on either side gives the neutral factor 1.0, so values pass through
    // unscaled.
    EXPECT_EQ(r6600::detection_factor(0, 3), 1.0);
    EXPECT_EQ(r6600::detection_factor(3, 4), 1.0);
    EXPECT_EQ(r6600::detection_factor(-1, 1), 1.0);

    // Value types 0, 6 and 7 behave like detection codes 3, 1 and 2: 6 to 7 is 2.0 just as 1 to 2
    // is. Pairs of other types give 1.0.
    EXPECT_EQ(r6600::value_type_factor(6, 7), 2.0);
    EXPECT_EQ(r6600::value_type_factor(0, 6), 1.4142135623730951);
    EXPECT_EQ(r6600::value_type_factor(0, 7), 2.8284271247461903);
    EXPECT_EQ(r6600::value_type_factor(6, 0), 0.7071067811865475);
    EXPECT_EQ(r6600::value_type_factor(7, 0), 0.35355339059327373);
    EXPECT_EQ(r6600::value_type_factor(7, 6), 0.5);
    EXPECT_EQ(r6600::value_type_factor(1, 2), 1.0);
    EXPECT_EQ(r6600::value_type_factor(6, 6), 1.0);

    EXPECT_FALSE(r6600::is_detection(0));
    for (int32_t d : {1, 2, 3})
        EXPECT_TRUE(r6600::is_detection(d));
    EXPECT_FALSE(r6600::is_detection(4));
}

TEST(Definitions, MarkListStartsEmptyAndVisible) {
    r6600::MarkList list;
    EXPECT_TRUE(list.marks.empty());
    EXPECT_TRUE(list.IsVisible());
    list.SetVisible(false);
    EXPECT_FALSE(list.IsVisible());
    // The braces fill the fields in declaration order, position before kind, so swapping the two
    // in the struct would change the meaning of such calls.
    list.marks.push_back({12.5, 2});
    EXPECT_EQ(list.marks[0].position, 12.5);
    EXPECT_EQ(list.marks[0].kind, 2);
}

// --- Data-record header -----------------------------------------------------------

TEST(DataRecordHeader, NewIsZeroWithNativeOneAtTheEnd) {
    const DataRecordHeader h;
    ASSERT_EQ(h.bytes().size(), 131u);
    // The int32 at offset 127 takes the last four bytes; being little-endian, its value 1 shows in
    // byte 127 alone.
    for (std::size_t i = 0; i < 131; ++i)
        EXPECT_EQ(h.bytes()[i], i == 127 ? 1 : 0) << i;
    EXPECT_EQ(h.Get<int32_t>(DataRecordHeader::kOffsetNative), 1);
    EXPECT_EQ(h.GetStatus(), 0);
    EXPECT_FALSE(h.IsAgainstRotation());
}

TEST(DataRecordHeader, FieldsAreLittleEndianAtTheirOffsets) {
    DataRecordHeader h;
    h.SetStatus(0x12345678);
    EXPECT_EQ(h.bytes()[61], 0x78);
    EXPECT_EQ(h.bytes()[62], 0x56);
    EXPECT_EQ(h.bytes()[63], 0x34);
    EXPECT_EQ(h.bytes()[64], 0x12);
    h.Set<double>(DataRecordHeader::kOffsetSpeed, 1.5);  // 0x3FF8000000000000
    // The double covers bytes 41 to 48, so its two highest bytes, F8 and 3F, come last. The offset
    // is no multiple of 8: fields must be copied bytewise, not reached through a double pointer.
    EXPECT_EQ(h.bytes()[47], 0xF8);
    EXPECT_EQ(h.bytes()[48], 0x3F);
    EXPECT_EQ(h.Get<double>(DataRecordHeader::kOffsetSpeed), 1.5);
    h.Set<uint64_t>(DataRecordHeader::kOffsetRecordTime, 0x0102030405060708ULL);
    EXPECT_EQ(h.bytes()[4], 0x08);
    EXPECT_EQ(h.bytes()[11], 0x01);
    h.Set<float>(DataRecordHeader::kOffsetDiameter, -2.0f);
    EXPECT_EQ(h.Get<float>(DataRecordHeader::kOffsetDiameter), -2.0f);
    h.Set<int16_t>(DataRecordHeader::kOffsetReserved124, -2);
    EXPECT_EQ(h.bytes()[124], 0xFE);
    EXPECT_EQ(h.bytes()[125], 0xFF);
}

TEST(DataRecordHeader, ChannelBitsAndRotationFlag) {
    DataRecordHeader h;
    // Each setter changes one bit and keeps those set before: 0x20, then 0x22, then 0x32, and 0x12
    // once the ICP bit is cleared again.
    h.SetChannelIcp(2, true);
    EXPECT_EQ(h.GetStatus(), 0x20);
    h.SetChannelOverload(1, true);
    EXPECT_EQ(h.GetStatus(), 0x22);
    h.SetChannelOverload(2, true);
    EXPECT_EQ(h.GetStatus(), 0x32);
    h.SetChannelIcp(2, false);
    EXPECT_EQ(h.GetStatus(), 0x12);
    h.SetChannelIcp(3, true);  // no such channel
    h.SetChannelOverload(7, true);
    EXPECT_EQ(h.GetStatus(), 0x12);

    // The flag is the lowest bit of byte 103. The other bits start as F and must survive both
    // setting and clearing.
    h.data()[103] = 0xF0;
    h.SetAgainstRotation(true);
    EXPECT_EQ(h.bytes()[103], 0xF1);
    EXPECT_TRUE(h.IsAgainstRotation());
    h.SetAgainstRotation(false);
    EXPECT_EQ(h.bytes()[103], 0xF0);
    EXPECT_FALSE(h.IsAgainstRotation());
}

TEST(DataRecordHeader, TransferOfTheStatusChangesOnlyTheStatusBytes) {
    DataRecordHeader source, target;
    // Each byte gets a different nonzero value, so a stray write shows. The status starts as
    // 0x41403F3E, so the exact result below also proves that its old bits are gone.
    for (std::size_t i = 0; i < 131; ++i)
        target.data()[i] = static_cast<uint8_t>(i + 1);
    source.SetStatus(0x00010005);
    const DataRecordHeader before = target;
    r6600::transfer_channel_status(target, source, 0, 2, true);
    EXPECT_EQ(target.GetStatus(), 0x00010030);
    for (std::size_t i = 0; i < 131; ++i)
        if (i < 61 || i > 64) {
            EXPECT_EQ(target.bytes()[i], before.bytes()[i]) << i;
        }
}

// Whether CopyForChannel copies byte i, as the header copy lists it (status and DC aside).
bool listed_as_copied(std::size_t i) {
    // Both ends of a range belong to it. Bytes 61 to 72 are in neither list, because what happens
    // to them depends on the channels and the test works it out separately.
    const std::pair<std::size_t, std::size_t> ranges[] = {
        {4, 23},  {24, 24}, {25, 28}, {41, 48},  {49, 52},   {81, 81},   {82, 85},   {86, 86},
        {87, 90}, {91, 94}, {95, 98}, {99, 102}, {103, 103}, {104, 107}, {127, 130},
    };
    for (auto [first, last] : ranges)
        if (i >= first && i <= last)
            return true;
    return false;
}

bool listed_as_kept(std::size_t i) {
    const std::pair<std::size_t, std::size_t> ranges[] = {
        {0, 3}, {29, 40}, {53, 60}, {73, 80}, {108, 126}};
    for (auto [first, last] : ranges)
        if (i >= first && i <= last)
            return true;
    return false;
}

TEST(DataRecordHeader, CopyForChannelChangesExactlyTheListedBytes) {
    DataRecordHeader source, original;
    for (std::size_t i = 0; i < 131; ++i) {
        // The source has the top bit set in each byte and the original has it clear, so a copied
        // byte can always be told from a kept one. Only the status is then overwritten with chosen
        // values.
        source.data()[i] = static_cast<uint8_t>(0x80 | (i * 7 + 3));
        original.data()[i] = static_cast<uint8_t>(i * 13 + 1) & 0x7F;  // differs from source
    }
    source.SetStatus(0x0041003F);
    original.SetStatus(0x00800012);

    // Channel 3 as source and -1 and 3 as target lie outside the valid range, so the 40
    // combinations cover those paths too.
    for (unsigned from : {0u, 1u, 2u, 3u}) {
        for (int to : {-1, 0, 1, 2, 3}) {
            for (bool reset : {false, true}) {
                SCOPED_TRACE(testing::Message() << from << " -> " << to << " reset " << reset);
                DataRecordHeader target = original;
                target.CopyForChannel(source, from, to, reset);
                DataRecordHeader expected_status;
                // The old status is taken from original, as target has already been changed. A
                // scratch header turns the expected integer into bytes for comparison.
                expected_status.SetStatus(r6600::transfer_channel_status(
                    original.GetStatus(), source.GetStatus(), from, to, reset));
                for (std::size_t i = 0; i < 131; ++i) {
                    uint8_t expected;
                    if (i >= 61 && i <= 64) {
                        expected = expected_status.bytes()[i];
                    } else if (i >= 65 && i <= 68) {
                        // These four bytes come over just for 0 to 0, and the next four for 1 to
                        // 1. Copying between different channels leaves the target's own values in
                        // place.
                        expected = from == 0 && to == 0 ? source.bytes()[i] : original.bytes()[i];
                    } else if (i >= 69 && i <= 72) {
                        expected = from == 1 && to == 1 ? source.bytes()[i] : original.bytes()[i];
                    } else {
                        // The two lists together name every other byte exactly once.
                        ASSERT_NE(listed_as_copied(i), listed_as_kept(i)) << i;
                        expected = listed_as_copied(i) ? source.bytes()[i] : original.bytes()[i];
                    }
                    ASSERT_EQ(target.bytes()[i], expected) << "byte " << i;
                }
            }
        }
    }
}

TEST(DataRecordHeader, CopyForChannelMovesChannelOneStatusToChannelThree) {
    DataRecordHeader source, target;
    source.SetStatus(0x00010005);
    source.Set<int32_t>(DataRecordHeader::kOffsetItemId, 99);
    source.Set<double>(DataRecordHeader::kOffsetSpeed, 25.0);
    target.Set<int32_t>(DataRecordHeader::kOffsetItemId, 7);
    target.SetStatus(0x00000008);
    // Reset removes the target's old 0x08, the ICP bit of channel index 1. The item id stays at 7,
    // while the speed is overwritten.
    target.CopyForChannel(source, 0, 2, true);
    EXPECT_EQ(target.GetStatus(), 0x00010030);
    EXPECT_EQ(target.Get<int32_t>(DataRecordHeader::kOffsetItemId), 7);
    EXPECT_EQ(target.Get<double>(DataRecordHeader::kOffsetSpeed), 25.0);

    // Out-of-range target channel: the per-channel bits stay as they were.
    target.SetStatus(0x00000008);
    // Bit 16 still comes over from the source, but its 0x05 has no valid channel to go to, so the
    // target's 0x08 stays.
    target.CopyForChannel(source, 0, 5, false);
    EXPECT_EQ(target.GetStatus(), 0x00010008);

    // From itself.
    DataRecordHeader self = source;
    // Source and target are the same object, so the source bits must be read before reset clears
    // them. 0x05 moves to 0x0A; done in the wrong order, it would end as 0.
    self.CopyForChannel(self, 0, 1, true);
    EXPECT_EQ(self.GetStatus(), 0x0001000A);
    self.SetStatus(source.GetStatus());
    EXPECT_EQ(self, source);
}

}  // namespace
