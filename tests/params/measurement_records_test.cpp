/*
 * Checks measurement records for the defaults they are built with, the fields their equality takes
 * into account and the numbers derived from their settings. Each test builds its own records,
 * changes fields step by step and compares again. Two conventions for NaN stand side by side:
 * SeverityLimits counts two NaN limits as equal, while TimeWindow and RecordTrigger do not.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/time_window.h"
#include "params/board_channel_selection.h"
#include "params/cell_settings.h"
#include "params/orders_param.h"
#include "params/record_trigger.h"
#include "params/severity_limits.h"

namespace {

using namespace r6600;

const double kNaN = std::numeric_limits<double>::quiet_NaN();

// The two-speed form works from the mean of both speeds and sets danger and ref100 to twice the
// warning. It also turns the type into SeverityAbsolute, which is why the second call finds
// nothing left to follow.
TEST(SeverityLimits, RangeFormFixesTheLimits) {
    SeverityLimits s;
    s.severityType = SeverityBySpeed;
    s.ApplySpeedRule(20.0, 40.0);  // mean 30: 0.022 x 30
    EXPECT_DOUBLE_EQ(s.warning, 0.66);
    EXPECT_DOUBLE_EQ(s.danger, 1.32);
    EXPECT_DOUBLE_EQ(s.ref100, 1.32);
    EXPECT_EQ(s.severityType, SeverityAbsolute);
    // Fixed limits stay as they are.
    s.ApplySpeedRule(100.0, 100.0);
    EXPECT_DOUBLE_EQ(s.warning, 0.66);
}

// The one-speed form leaves the type alone, so each call computes the limits anew. Speeds 5 and 10
// both give 0.22 x 2 = 0.44, and 60 gives 1.1 x 2 = 2.2 rather than 0.022 x 60 x 2 = 2.64, so the
// rule is not proportional over the whole range.
TEST(SeverityLimits, OneSpeedFormKeepsFollowing) {
    SeverityLimits s;
    s.severityType = SeverityBySpeed;
    s.multiplier = 2.0;
    s.ApplySpeedRule(5.0);
    EXPECT_DOUBLE_EQ(s.warning, 0.44);
    EXPECT_EQ(s.severityType, SeverityBySpeed);
    s.ApplySpeedRule(60.0);
    EXPECT_DOUBLE_EQ(s.warning, 2.2);
    EXPECT_DOUBLE_EQ(s.danger, 4.4);
    s.ApplySpeedRule(10.0);  // the middle band starts at 10
    EXPECT_DOUBLE_EQ(s.warning, 0.44);
}

TEST(SeverityLimits, EqualityIgnoresSizeAndMatchesNaN) {
    SeverityLimits a;
    SeverityLimits b;
    b.size = 0;
    EXPECT_TRUE(a == b);
    // NaN on one side only is a difference; once both sides hold it the records match again,
    // unlike with a plain floating-point comparison.
    a.warning = kNaN;
    EXPECT_FALSE(a == b);
    b.warning = kNaN;
    EXPECT_TRUE(a == b);
    b.severityType = SeverityBySpeed;
    EXPECT_FALSE(a == b);
}

TEST(UlmexPointSettings, UpdateSeverityAppliesToBothRecords) {
    UlmexPointSettings p;
    p.machineSeverity.severityType = SeverityBySpeed;
    p.bearingSeverity.severityType = SeverityBySpeed;
    p.bearingSeverity.multiplier = 3.0;
    // The mean is 70 and the base warning 1.1; the bearing record then applies its own multiplier,
    // 1.1 x 3 = 3.3.
    p.UpdateSeverity(60.0, 80.0);
    EXPECT_DOUBLE_EQ(p.machineSeverity.warning, 1.1);
    EXPECT_DOUBLE_EQ(p.bearingSeverity.warning, 3.3);
    EXPECT_EQ(p.machineSeverity.severityType, SeverityAbsolute);
    EXPECT_EQ(p.bearingSeverity.severityType, SeverityAbsolute);
    // The two spectra have their own defaults.
    EXPECT_EQ(p.velSpec.range, 1600.0f);
    EXPECT_EQ(p.accSpec.range, 25600.0f);
    EXPECT_EQ(p.accSpec.highpass, 500.0f);
    EXPECT_EQ(p.accSpec.lines, 6400);
    EXPECT_TRUE(p.accSpec.unit == kUnitGAcceleration);
}

TEST(OrdersParam, EqualityComparesTheOrderBytesOnly) {
    OrdersParam a;
    EXPECT_EQ(a.size, 8);
    EXPECT_FALSE(a.halfOrders);
    EXPECT_EQ(a.highestOrder, 10);
    OrdersParam b;
    b.size = 0;
    EXPECT_TRUE(a == b);
    b.highestOrder = 5;
    EXPECT_FALSE(a == b);
    b.highestOrder = 10;
    b.halfOrders = true;
    EXPECT_FALSE(a == b);
}

TEST(TimeWindow, EqualsIgnoresReservedNotNaN) {
    TimeWindow a;
    TimeWindow b;
    b.reserved = 7;
    EXPECT_TRUE(a.Equals(b));
    b.type = WindowTransient;
    EXPECT_FALSE(a.Equals(b));
    // The types are made equal first, so the NaN length is the only thing left that can make the
    // comparison fail.
    a.type = WindowTransient;
    a.length = std::numeric_limits<float>::quiet_NaN();
    b.length = a.length;
    EXPECT_FALSE(a.Equals(b));
    EXPECT_EQ(window_bandwidth_factor(WindowHann), 1.5);
    EXPECT_EQ(window_bandwidth_factor(WindowFlatTop), 3.7693699432470793);
    EXPECT_EQ(window_bandwidth_factor(WindowExponential), 1.0);
}

TEST(RecorderRecords, DefaultsAndEquality) {
    BoardChannelSelection s;
    EXPECT_EQ(s.sampleRate, 65536);
    EXPECT_EQ(s.mode, 1);
    EXPECT_EQ(s.acEnabled[0], 1);
    EXPECT_EQ(s.acEnabled[1], 0);
    EXPECT_EQ(s.board, 0);
    BoardChannelSelection s2;
    EXPECT_TRUE(s.Equals(s2));
    s2.dcEnabled[3] = 1;
    EXPECT_FALSE(s.Equals(s2));

    RecordTrigger t;
    EXPECT_EQ(t.length, 0.0f);
    EXPECT_EQ(t.startKind, RecordStartFreerun);
    EXPECT_EQ(t.level, 1.0f);
    RecordTrigger t2;
    EXPECT_TRUE(t.Equals(t2));
    t2.extra2 = 1;  // stored and compared though not interpreted
    EXPECT_FALSE(t.Equals(t2));
    // The copy removes the extra2 difference, which leaves the NaN level as the sole cause of the
    // inequality.
    t2 = t;
    t.level = std::numeric_limits<float>::quiet_NaN();
    t2.level = t.level;
    EXPECT_FALSE(t.Equals(t2));
}

TEST(OctaveSettings, UnknownCodesFallBack) {
    struct Row {
        int32_t code;
        int32_t rate;
        int32_t bands;
    };
    // Codes 9, -1 and 1000 get the same rate and band count as code 0.
    const Row rows[] = {{0, 65536, 11}, {1, 4096, 11},   {8, 256, 7},
                        {9, 65536, 11}, {-1, 65536, 11}, {1000, 65536, 11}};
    for (const Row& row : rows) {
        OctaveSettings s;
        s.octRange = static_cast<OctRanges>(row.code);
        EXPECT_EQ(s.GetSampleRate(), row.rate) << row.code;
        EXPECT_EQ(s.GetBandCount(), row.bands) << row.code;
    }
    OctaveSettings s;
    EXPECT_EQ(s.GetBlockLength(), 8192);
    // One block lasts 8192 / 65536 = 0.125.
    EXPECT_DOUBLE_EQ(s.GetBlockTime(), 0.125);
    EqLevelSettings leq;
    leq.time = 10;
    // A time of 10 gives 640 updates, that is 64 per unit of time.
    EXPECT_EQ(leq.GetUpdateCount(), 640);
}

}  // namespace
