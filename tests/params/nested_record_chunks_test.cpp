// Chunk forms of the records nested in measurement definitions: severity limits, the
// recorder's channel selection and trigger, the order set.

#include <gtest/gtest.h>

#include <vector>

#include "core/record_bytes.h"
#include "params/board_channel_selection.h"
#include "params/orders_param.h"
#include "params/record_trigger.h"
#include "params/severity_limits.h"

namespace {

using namespace r6600;
using record_test::Bytes;

// The leading number of a written chunk is its length in bytes and includes its own four. The
// fields follow without padding, so the length is the plain sum of the field sizes, whatever the
// in-memory record looks like.
TEST(NestedRecordChunks, LayoutsAndRoundTrips) {
    SeverityLimits severity;
    severity.severityType = SeverityBySpeed;
    severity.warning = 0.5;
    severity.ref100 = 9.0;
    // 4 for the length, 4 for the type and 4 x 8 for the doubles make 40.
    EXPECT_EQ(record_test::written(severity),
              Bytes().i32(40).i32(1).f64(0.5).f64(2.0).f64(9.0).f64(1.0).v);

    BoardChannelSelection selection;
    selection.sampleRate = 196608;
    selection.acCount = 2;  // a board always has 4, 4 and 1: written so
    selection.acEnabled = {1, 1, 0, 1};
    selection.dcEnabled = {0, 0, 1, 0};
    selection.tachoEnabled = 1;
    selection.board = 2;
    // 4 + 4 + 1 + 3 x 4 + 9 + 4 = 34. The nine single bytes are the four AC flags, the four DC
    // flags and the tacho flag, in that order.
    EXPECT_EQ(record_test::written(selection), Bytes()
                                                   .i32(34)
                                                   .i32(196608)
                                                   .u8(1)
                                                   .i32(4)
                                                   .i32(4)
                                                   .i32(1)
                                                   .u8(1)
                                                   .u8(1)
                                                   .u8(0)
                                                   .u8(1)
                                                   .u8(0)
                                                   .u8(0)
                                                   .u8(1)
                                                   .u8(0)
                                                   .u8(1)
                                                   .i32(2)
                                                   .v);
    // Writing corrects the count in the record itself, not just in the bytes. The comparison after
    // reading back relies on nothing else having changed.
    EXPECT_EQ(selection.acCount, 4);

    RecordTrigger trigger;
    trigger.length = 2.5f;
    trigger.startKind = RecordStartAmplitude;
    trigger.level = 0.25f;
    trigger.channel = 3;
    trigger.extra2 = -1;
    // The single channel byte makes the length odd: 7 x 4 + 1 = 29, with no filling before the
    // next float.
    EXPECT_EQ(record_test::written(trigger),
              Bytes().i32(29).f32(2.5f).i32(2).f32(0.25f).u8(3).f32(0.0f).i32(0).i32(-1).v);

    OrdersParam orders;
    orders.halfOrders = true;
    orders.highestOrder = 40;
    // The chunk length is 6 although the record's own size field holds 8, since the two trailing
    // bytes of the raw form are not part of the chunk.
    EXPECT_EQ(record_test::written(orders), Bytes().i32(6).u8(1).u8(40).v);

    Ret code = NoError;
    SeverityLimits severityBack;
    ASSERT_TRUE(record_test::read_from(severityBack, record_test::written(severity), code));
    EXPECT_TRUE(severityBack == severity);
    BoardChannelSelection selectionBack;
    ASSERT_TRUE(record_test::read_from(selectionBack, record_test::written(selection), code));
    EXPECT_TRUE(selectionBack.Equals(selection));
    RecordTrigger triggerBack;
    ASSERT_TRUE(record_test::read_from(triggerBack, record_test::written(trigger), code));
    EXPECT_TRUE(triggerBack.Equals(trigger));
    OrdersParam ordersBack;
    ASSERT_TRUE(record_test::read_from(ordersBack, record_test::written(orders), code));
    EXPECT_TRUE(ordersBack == orders);
    EXPECT_EQ(ordersBack.size, 8);  // the in-memory record keeps its own leading field
}

// A chunk may declare fewer fields than the record has. Fields it does not reach end up with their
// defaults and do not keep what the target held before, so a reused record carries nothing over.
TEST(NestedRecordChunks, ShortChunksKeepTheDefaults) {
    Ret code = NoError;
    SeverityLimits severity;
    severity.warning = 7.0;
    // 16 bytes cover the length, the type and the warning; danger and multiplier come from the
    // defaults.
    ASSERT_TRUE(record_test::read_from(severity, Bytes().i32(16).i32(1).f64(0.5).v, code));
    EXPECT_EQ(severity.severityType, SeverityBySpeed);
    EXPECT_EQ(severity.warning, 0.5);
    EXPECT_EQ(severity.danger, 2.0);
    EXPECT_EQ(severity.multiplier, 1.0);

    RecordTrigger trigger;
    trigger.level = 3.0f;
    // The chunk ends after the trigger length, so the level goes from 3 back to its default of 1.
    ASSERT_TRUE(record_test::read_from(trigger, Bytes().i32(8).f32(1.0f).v, code));
    EXPECT_EQ(trigger.length, 1.0f);
    EXPECT_EQ(trigger.level, 1.0f);

    OrdersParam orders;
    orders.highestOrder = 3;
    // Any byte other than 0 turns the flag on, here 2. The highest order lies beyond the 5
    // declared bytes and returns to 10.
    ASSERT_TRUE(record_test::read_from(orders, Bytes().i32(5).u8(2).v, code));
    EXPECT_TRUE(orders.halfOrders);
    EXPECT_EQ(orders.highestOrder, 10);

    // A field cut off by the end of the data.
    BoardChannelSelection selection;
    // The declared length is 34 but only 4 + 4 + 1 + 4 = 13 bytes are there. That is an error,
    // whereas a small declared length backed by enough data is accepted.
    EXPECT_FALSE(
        record_test::read_from(selection, Bytes().i32(34).i32(65536).u8(1).i32(4).v, code));
    EXPECT_EQ(code, StructSizeError);
}

}  // namespace
