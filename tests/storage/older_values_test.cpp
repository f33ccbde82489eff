// Conversion of older record headers, units, sensor records, codes and recorder headers.

#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>

#include "storage/le_bytes.h"
#include "storage/older_values.h"
#include "storage/recorder_header.h"

namespace r6600 {
namespace {

// Checks the converters that turn older stored values into the current types. Headers and sensor
// records are filled in as raw bytes at fixed offsets, and the converted result is compared with
// expectations set by hand, including what unknown codes, a null source and a refused header
// version give. Some output objects are reused between calls, so the converters must also reset
// what an earlier call left.
TEST(OlderValues, HeaderTakesOnlyTheKnownFields) {
    uint8_t older[kOlderHeaderBytes];
    std::memset(older, 0xEE, sizeof older);  // every field not taken over is noise
    store_le<int32_t>(older, 17);
    store_le<uint64_t>(older + 4, 1111);
    store_le<uint64_t>(older + 12, 2222);
    store_le<int32_t>(older + 20, 3);
    older[24] = 7;
    store_le<double>(older + 41, 24.5);
    store_le<int32_t>(older + 49, 42);
    store_le<uint32_t>(older + 61, 0x10);

    DataRecordHeader header;
    ASSERT_TRUE(older_header_to_header(older, header));
    DataRecordHeader expected;
    // Starting from zeros makes the whole-header comparison strict: a 0xEE byte carried over from
    // a field outside the list would show up.
    std::memset(expected.data(), 0, DataRecordHeader::kSize);
    store_le<int32_t>(expected.data(), 17);
    store_le<uint64_t>(expected.data() + 4, 1111);
    store_le<uint64_t>(expected.data() + 12, 2222);
    store_le<int32_t>(expected.data() + 20, 3);
    expected.data()[24] = 7;
    // The byte at 24 appears twice in the result, once in place and once widened to an int32 at
    // offset 87.
    store_le<int32_t>(expected.data() + 87, 7);
    store_le<double>(expected.data() + 41, 24.5);
    store_le<int32_t>(expected.data() + 49, 42);
    store_le<uint32_t>(expected.data() + 61, 0x10);
    EXPECT_TRUE(header == expected);
    EXPECT_EQ(load_le<int32_t>(header.data() + 127), 0);
    EXPECT_FALSE(older_header_to_header(nullptr, header));
}

TEST(OlderValues, CodesWindowsAndUnits) {
    const int32_t valueTypes[][2] = {{2, 1}, {3, 2}, {5, 3}, {6, 4}, {4, 0}, {0, 0}, {-1, 0}};
    for (const auto& c : valueTypes) {
        // No case expects -5, so it shows that the converter writes its output even for codes it
        // does not know, which become 0.
        int32_t code = -5;
        older_value_type_to_new(c[0], code);
        EXPECT_EQ(code, c[1]) << c[0];
    }
    for (int32_t c : {1, 2, 3, 7}) {
        // 1, 2 and 3 survive the trip there and back, while the unknown 7 comes back as 1.
        EXPECT_EQ(new_code3_to_older(older_code3_to_new(c)), c == 7 ? 1 : c) << c;
    }
    EXPECT_EQ(older_code3_to_new(9), 3);

    TimeWindow window;
    older_window_to_new(2, window);
    EXPECT_EQ(window.type, WindowTransient);
    EXPECT_EQ(window.shift, 0.0f);
    EXPECT_EQ(window.length, 0.0f);
    // The window still has the zero length of the call before, so this call has to set the default
    // length anew.
    older_window_to_new(1, window);
    EXPECT_EQ(window.type, WindowRectangular);
    EXPECT_EQ(window.length, TimeWindow().length);
    older_window_to_new(9, window);
    EXPECT_EQ(window.type, WindowHann);

    Unit unit;
    older_unit_to_unit(1, 0, unit, "abcdefghijklmnopqrstuvwxyz0123");
    EXPECT_EQ(unit.GetSize(), 36);
    EXPECT_EQ(unit.GetUserText(), "abcdefghijklmnopqrs");  // 19 bytes and the zero
    EXPECT_EQ(unit.GetUserBytes()[19], 0);
    // A null text empties the user text that the previous call left in the same unit.
    older_unit_to_unit(5, 3, unit, nullptr);
    EXPECT_EQ(unit.GetUserText(), "");
    EXPECT_TRUE(unit.Is(5, 3));
    OlderUnit o;
    make_older_unit(unit, o, 9);
    EXPECT_EQ(o.type, 5);
    EXPECT_EQ(o.prefix, 3);
    EXPECT_EQ(o.value, 9);
}

TEST(OlderValues, RecorderHeaderVariants) {
    OlderRecorderValues older;
    older.acEnabled = {1, 1, 0, 1};
    older.tachoEnabled = 1;
    older.tachoValue = 2.5;
    // A sensor record is packed without alignment: an int32 at 0, a flag byte at 4, a float at 5
    // and an int32 at 9, which end up as reserved, icp, sensitivity and the unit.
    store_le<int32_t>(older.acSensors[1].data(), 4);
    older.acSensors[1][4] = 0;
    store_le<float>(older.acSensors[1].data() + 5, 10.0f);
    store_le<int32_t>(older.acSensors[1].data() + 9, 7);
    older.length = 3.0f;
    older.startKind = 2;
    older.level = 0.5f;
    older.startTime = 999;

    RecorderHeader header;
    EXPECT_FALSE(convert_recorder_header_old(4, older, header));
    ASSERT_TRUE(convert_recorder_header_old(1, older, header));
    const RecordingFormat& f = header.format;
    EXPECT_EQ(f.selection.mode, 0);
    EXPECT_EQ(f.selection.sampleRate, 65536);
    EXPECT_EQ(f.GetChannelCount(), 3);
    EXPECT_EQ(f.blockLength, 1024);
    EXPECT_EQ(f.frameHeaderBytes, 16);
    EXPECT_EQ(f.tachoDelay, 9);
    EXPECT_EQ(f.channelOrder, (std::array<int32_t, 4>{0, 2, 1, 3}));
    EXPECT_EQ(f.acSensors[1].sensitivity, 10.0f);
    EXPECT_FALSE(f.acSensors[1].icp);
    EXPECT_EQ(f.acSensors[1].reserved, 4);
    EXPECT_TRUE(f.acSensors[1].unit.Is(7, 0));
    EXPECT_EQ(f.acSensors[0].positionAngle, 0.0f);
    EXPECT_EQ(f.acSensors[1].positionAngle, 90.0f);
    EXPECT_EQ(f.acSensors[3].positionAngle, 90.0f);
    EXPECT_EQ(f.tacho.triggerThreshold, 2.5f);
    EXPECT_EQ(f.startTime, default_recorder_header().format.startTime);
    EXPECT_TRUE(header.selection.Equals(f.selection));
    EXPECT_TRUE(header.trigger.Equals(header.startedTrigger));
    EXPECT_EQ(header.trigger.startKind, RecordStartAmplitude);

    // Version 3 differs from version 1 in two ways tested here: it takes over the stored start
    // time, where 1 keeps the default, and its position angle is FLT_MAX instead of 0 or 90.
    ASSERT_TRUE(convert_recorder_header_old(3, older, header));
    EXPECT_EQ(header.format.startTime, 999u);
    EXPECT_EQ(header.format.acSensors[1].positionAngle, FLT_MAX);
}

}  // namespace
}  // namespace r6600
