// Condition records of the unit script: the default record, the chunk sizes, a record chunk
// that ends after its item, and round trips of every condition type with NaN limits.

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "core/record_bytes.h"
#include "online/condition_record.h"
#include "platform/code_page.h"

namespace {

using namespace r6600;
using record_test::Bytes;

// Joins four little-endian bytes into an int32. The at() call throws past the end, so a record
// that is too short fails the test instead of reading stray memory.
int32_t int_at(const std::vector<uint8_t>& bytes, size_t offset) {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value |= uint32_t{bytes.at(offset + i)} << (8 * i);
    return static_cast<int32_t>(value);
}

TEST(ConditionRecord, DefaultIsAnOverallValueItemWithTheDefaultCondition) {
    // Code page 1250 is set only while the record is built. The check for 1250 further down
    // therefore shows that the item took it at construction.
    platform::set_ansi_code_page(1250);
    const ConditionRecord record;
    platform::set_ansi_code_page(platform::kDefaultAnsiCodePage);
    EXPECT_EQ(record.item.body.nodeType, NodeMeasurement);
    EXPECT_EQ(record.item.codePage, 1250);
    EXPECT_EQ(record.item.body.cell.valid, 1);
    EXPECT_EQ(record.item.body.cell.typeParam.type, DataTypeWideband);
    EXPECT_TRUE(record.condition.Equals(Condition()));
    EXPECT_EQ(record.condition.type, Condition::kNone);
    EXPECT_EQ(record.condition.highLimit, DBL_MAX);
    EXPECT_TRUE(record.condition.Test(1e300));
}

TEST(ConditionRecord, ChunkSizesAndNesting) {
    ConditionRecord record;
    // P is the size of the item's own chunk. Around it lie the record's length word (4 bytes) and
    // the condition's chunk (28 bytes), which gives 32 + P.
    const int32_t P = record.item.GetSerializedSize();
    std::vector<uint8_t> bytes = record_test::written(record);
    ASSERT_EQ(bytes.size(), static_cast<size_t>(32 + P));
    EXPECT_EQ(int_at(bytes, 0), 32 + P);
    EXPECT_EQ(int_at(bytes, 4), P);
    EXPECT_EQ(int_at(bytes, 4 + P), 28);  // the condition's chunk with an empty name
    EXPECT_EQ(int_at(bytes, 8 + P), 0);

    // U+1F600 takes a surrogate pair, so the name has 3 + 2 units. At 2 bytes each that adds 10,
    // and the condition grows from 28 to 38.
    record.condition.name = L"On \U0001F600";  // 5 UTF-16 units
    EXPECT_EQ(record.condition.GetSerializedSize(), 38);
    EXPECT_EQ(record.GetSerializedSize(), 32 + P + 10);
    bytes = record_test::written(record);
    EXPECT_EQ(int_at(bytes, 0), 32 + P + 10);
    EXPECT_EQ(int_at(bytes, 4 + P), 38);
    ConditionRecord back;
    Ret code = NoError;
    ASSERT_TRUE(record_test::read_from(back, bytes, code));
    EXPECT_EQ(back.condition.name, record.condition.name);
}

TEST(ConditionRecord, ChunkEndingAfterItsItemKeepsTheDefaultCondition) {
    ConditionRecord written;
    written.item.id = 17;
    // Differs from the default type, so a reader that ran on into the condition's bytes would fail
    // the comparison with Condition() below.
    written.condition.type = Condition::kAtMost;
    std::vector<uint8_t> bytes = record_test::written(written);
    const int32_t P = written.item.GetSerializedSize();
    // Declared to end after the item; the condition's bytes lie beyond the chunk.
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<uint8_t>(static_cast<uint32_t>(4 + P) >> (8 * i));

    ConditionRecord back;
    Ret code = NoError;
    ASSERT_TRUE(record_test::read_from(back, bytes, code));
    EXPECT_EQ(back.item.id, 17);
    EXPECT_TRUE(back.item.Equals(written.item));
    EXPECT_TRUE(back.condition.Equals(Condition()));
    EXPECT_TRUE(back.condition.Test(-1e300));

    // Cut inside the condition: the data cannot hold what the chunks declare.
    bytes = record_test::written(written);
    bytes.resize(bytes.size() - 3);
    EXPECT_FALSE(record_test::read_from(back, bytes, code));
    EXPECT_EQ(code, StructSizeError);
}

TEST(ConditionRecord, EveryTypeWithNanLimitsRoundTripsAndComparesEqual) {
    for (int32_t type = 0; type <= 4; ++type) {
        SCOPED_TRACE(type);
        ConditionRecord record;
        record.condition.type = type;
        // NaN == NaN is false in C++, so the record can equal its copy below only if Equals treats
        // two NaN limits as the same.
        record.condition.lowLimit = std::nan("");
        record.condition.highLimit = std::nan("");
        record.condition.name = L"c";
        ConditionRecord back;
        Ret code = NoError;
        ASSERT_TRUE(record_test::read_from(back, record_test::written(record), code));
        EXPECT_EQ(back.condition.type, type);
        EXPECT_TRUE(std::isnan(back.condition.lowLimit));
        EXPECT_TRUE(back.Equals(record));
        // A number against a NaN must still count as a difference.
        back.condition.highLimit = 1.0;
        EXPECT_FALSE(back.Equals(record));
    }
}

TEST(Condition, ShortChunkKeepsDefaultsAndCutChunkIs20) {
    // A chunk that ends after the low limit.
    Condition back;
    // A leftover value that the read has to replace: the chunk carries type 0.
    back.type = 4;
    Ret code = NoError;
    // 16 bytes are the length word (4), the type (4) and the low limit (8). The high limit is not
    // in the chunk and comes out as DBL_MAX.
    ASSERT_TRUE(record_test::read_from(back, Bytes().i32(16).i32(0).f64(2.5).v, code));
    EXPECT_EQ(back.lowLimit, 2.5);
    EXPECT_EQ(back.type, Condition::kNone);
    EXPECT_EQ(back.highLimit, DBL_MAX);

    // The same 16 bytes now declare 28. The 12 that are absent are an error here, not a reason to
    // fall back on defaults.
    EXPECT_FALSE(record_test::read_from(back, Bytes().i32(28).i32(0).f64(2.5).v, code));
    EXPECT_EQ(code, StructSizeError);
}

}  // namespace
