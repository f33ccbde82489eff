// Relay definitions: chunk size and layout, round trip, shorter and cut chunks.

#include <gtest/gtest.h>

#include "core/record_bytes.h"
#include "storage/relay_definition.h"

namespace {

using namespace r6600;
using record_test::Bytes;

TEST(RelayDefinition, LayoutAndRoundTrip) {
    RelayDefinition empty;
    const std::vector<uint8_t> bytes = record_test::written(empty);
    EXPECT_EQ(bytes, Bytes().i32(29).i32(0).i32(0).i32(0).u8(0).i32(1).i32(1).i32(0).v);
    EXPECT_EQ(empty.GetSerializedSize(), 29);

    RelayDefinition r;
    r.relayNumber = 0x21;
    r.alarmDelay = 5;
    r.dealarmDelay = -1;
    r.hold = 1;
    r.mode = 3;
    r.polarity = 0;
    r.name = L"Pump \U0001F600";
    EXPECT_EQ(r.GetSerializedSize(), 25 + 4 + 2 * 7);
    RelayDefinition back;
    Ret code = NoError;
    ASSERT_TRUE(record_test::read_from(back, record_test::written(r), code));
    EXPECT_TRUE(back.Equals(r));
    back.name = L"Pump";
    EXPECT_FALSE(back.Equals(r));
}

TEST(RelayDefinition, ShortAndCutChunks) {
    // An older chunk that ends after the hold byte keeps the later defaults.
    RelayDefinition back;
    back.name = L"old";
    Ret code = NoError;
    ASSERT_TRUE(record_test::read_from(back, Bytes().i32(17).i32(4).i32(2).i32(3).u8(1).v, code));
    EXPECT_EQ(back.relayNumber, 4);
    EXPECT_EQ(back.hold, 1);
    EXPECT_EQ(back.mode, 1);
    EXPECT_EQ(back.polarity, 1);
    EXPECT_TRUE(back.name.empty());

    // A chunk that promises more than the data holds.
    EXPECT_FALSE(record_test::read_from(back, Bytes().i32(29).i32(4).i32(2).v, code));
    EXPECT_EQ(code, StructSizeError);
}

}  // namespace
