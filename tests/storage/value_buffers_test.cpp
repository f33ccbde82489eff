// The value buffers: stored values and their conversion, the centre line, trend columns,
// conditions and the sources of other buffers' conditions.

#include <gtest/gtest.h>

#include <cmath>

#include "buffer_test_util.h"
#include "core/definitions.h"
#include "core/unit.h"
#include "storage/condition.h"
#include "storage/data_buffer_aps.h"
#include "storage/data_buffer_binary.h"
#include "storage/data_buffer_gaps.h"
#include "storage/data_buffer_phase_shift.h"
#include "storage/data_buffer_smax.h"
#include "storage/data_buffer_static.h"
#include "storage/data_buffer_ultrasound.h"
#include "storage/interval_trigger.h"
#include "storage/trend_row_store.h"

namespace {

using namespace buffer_test;
using r6600::Condition;
using r6600::DataBuffer;
using r6600::DataBufferPtr;
using r6600::FILETIME;
using r6600::is_invalid;

constexpr double kNoValue = r6600::invalid_double();

// Types are given as plain numbers in the table, while the state tests further down use the named
// constants.
TEST(Condition, ValueAndStateTests) {
    struct Case {
        int32_t type;
        double low, high, value;
        bool passes;
    };
    // Both limits are inclusive. Types 1 and 2 compare with the low limit alone, from below and
    // from above: 10.0 passes both, 10.1 fails type 1 and 9.9 fails type 2. Type 4 needs the value
    // within both limits, and a high limit of DBL_MAX leaves the band open, so 1e300 passes. Type
    // 0 lets even a missing value through, and type 3 rejects 1.0.
    const Case values[] = {
        {1, 10.0, 0, 10.0, true},       {1, 10.0, 0, 9.9, true},
        {1, 10.0, 0, 10.1, false},      {1, 10.0, 0, kNoValue, false},
        {2, 10.0, 0, 10.0, true},       {2, 10.0, 0, 9.9, false},
        {4, 5.0, 5.0, 5.0, true},       {4, 5.0, 5.0, 5.1, false},
        {4, 5.0, DBL_MAX, 1e300, true}, {0, 0, 0, kNoValue, true},
        {3, 0, 0, 1.0, false},          {4, 0, 10, static_cast<double>(FLT_MAX), false},
    };
    for (const Case& c : values) {
        Condition condition;
        condition.type = c.type;
        condition.lowLimit = c.low;
        condition.highLimit = c.high;
        EXPECT_EQ(condition.Test(c.value), c.passes) << c.type << " " << c.value;
    }
    // No limits are set here: a state is judged as on or off. Under kAtLeast 7 passes as on and 0
    // fails, and under kAtMost 0 passes.
    Condition on;
    on.type = Condition::kAtLeast;
    EXPECT_TRUE(on.Test(uint8_t{7}));
    EXPECT_FALSE(on.Test(uint8_t{0}));
    Condition off = on;
    off.type = Condition::kAtMost;
    EXPECT_TRUE(off.Test(uint8_t{0}));
    Condition nan = on;
    // NaN compares unequal to itself, so a plain comparison of the fields would report a condition
    // as different from its own copy.
    nan.lowLimit = NAN;
    Condition nan2 = nan;
    EXPECT_TRUE(nan.Equals(nan2));
}

TEST(StaticBuffer, OlderLevelRecordsAreConvertedFromDecibels) {
    ProjectFolder folder;
    r6600::IntervalTrigger::Global().Setup(true, UINT64_MAX, 0, false);
    DataBufferPtr buffer = buffer_of(r6600::DataTypeEqSoundLevel);
    ASSERT_TRUE(buffer->CreateDataFile(folder.WideData()));
    r6600::DataRecordHeader old = header(1, kT0);
    // A native flag of 0 marks the record as holding decibels. Both records store the same 20.0
    // and differ in this flag, so only the first is converted when it is read.
    old.Set<int32_t>(r6600::DataRecordHeader::kOffsetNative, 0);
    as<r6600::DataBufferStatic>(buffer).value = 20.0;
    ASSERT_TRUE(buffer->AppendRecord(old, true, false));
    ASSERT_TRUE(buffer->AppendRecord(header(1, kT0 + kStep), true, false));

    // Opening the file again makes the values below come from the stored records and not from what
    // the buffer still held.
    ASSERT_TRUE(buffer->OpenDataFile(folder.WideData(), folder.WideRoot()));
    const double reference = r6600::db_reference(buffer->GetItemTypeParam().GetUnitOrNone());
    ASSERT_TRUE(buffer->SelectRecord(0));
    // 20 dB is a factor of 10^(20 / 20) = 10 over the reference value.
    EXPECT_DOUBLE_EQ(as<r6600::DataBufferStatic>(buffer).value, 10.0 * reference);
    ASSERT_TRUE(buffer->SelectRecord(1));
    EXPECT_EQ(as<r6600::DataBufferStatic>(buffer).value, 20.0);

    r6600::TrendValue value;
    // Record 1 is still selected at this point, so the value has to come from the index entry
    // passed in, converted in the same way as by SelectRecord.
    buffer->FillTrendValue(value, *buffer->GetIndex().GetEntry(0));
    EXPECT_DOUBLE_EQ(value.value1, 10.0 * reference);
    EXPECT_TRUE(is_invalid(value.value2));

    // The start time equals that of the first record, which is included: the store ends up with
    // two entries.
    buffer->CreateHistoryStore(kT0);
    const r6600::TrendRowStore* history = buffer->GetHistoryStore();
    ASSERT_NE(history, nullptr);
    ASSERT_EQ(history->GetEntryCount(), 2u);
    EXPECT_DOUBLE_EQ(history->GetValue(0, 0), 10.0 * reference);
    EXPECT_EQ(history->GetValue(0, 1), 20.0);
    EXPECT_EQ(buffer->GetHistoryTimes(), (std::vector<FILETIME>{kT0, kT0 + kStep}));
    EXPECT_EQ(buffer->GetTrendSeriesCount(false), 1);
}

TEST(GapsBuffer, CentreLineFromTheProbeAngles) {
    struct Case {
        float a1, a2;
        double g1, g2;
        bool valid;
        double x, y;
    };
    // A gap counts negatively along its probe's direction, with 0 degrees on the y axis and 90 on
    // the x axis. For angles 0 and 90 with gaps 1.0 and 2.0 that gives y = -1.0 and x = -2.0;
    // swapping the angles swaps the results. The order of the rows matters, because one buffer
    // runs through them all: the refused rows follow a valid one and must clear its result.
    const Case cases[] = {
        {0.0f, 90.0f, 1.0, 2.0, true, -2.0, -1.0},
        {0.0f, 20.0f, 1.0, 2.0, false, 0, 0},  // probes too close
        {0.0f, 20.0f, 1.0, 2.0, false, 0, 0},  // the same angles again
        {0.0f, 90.0f, kNoValue, 2.0, false, 0, 0},
        {0.0f, FLT_MAX, 1.0, 2.0, false, 0, 0},  // no angle
        {90.0f, 0.0f, 1.0, 2.0, true, -1.0, -2.0},
    };
    DataBufferPtr buffer = buffer_of(r6600::DataTypeCenterLine);
    auto& gaps = as<r6600::DataBufferGaps>(buffer);
    for (const Case& c : cases) {
        r6600::DcSensorSettings probe1, probe2;
        probe1.positionAngle = c.a1;
        probe2.positionAngle = c.a2;
        buffer->SetDcSensor(0, probe1);
        buffer->SetDcSensor(1, probe2);
        gaps.gap1 = c.g1;
        gaps.gap2 = c.g2;
        // Computes x and y from the gaps and the probe angles, so both have to be in place before
        // the call.
        gaps.OnPayloadLoaded();
        if (c.valid) {
            EXPECT_NEAR(gaps.x, c.x, 1e-12) << c.a1 << " " << c.a2;
            EXPECT_NEAR(gaps.y, c.y, 1e-12) << c.a1 << " " << c.a2;
        } else {
            EXPECT_TRUE(is_invalid(gaps.x) && is_invalid(gaps.y)) << c.a1 << " " << c.a2;
        }
    }
    // This class takes no condition, and even the request to remove one returns false.
    EXPECT_FALSE(buffer->SetCondition(nullptr));
}

TEST(ApsBuffer, CartesianTrendColumnsDifferForSmax) {
    struct Case {
        r6600::DataType type;
        double first, second;
    };
    // Amplitude 2.0 at 90 degrees gives 2 * cos = 0 and 2 * sin = 2. The smax type holds the same
    // two numbers in swapped columns.
    const Case cases[] = {{r6600::DataTypeAps, 0.0, 2.0}, {r6600::DataTypeComplexSmax, 2.0, 0.0}};
    for (const Case& c : cases) {
        DataBufferPtr buffer = buffer_of(c.type);
        buffer->CreateTrendStore(8, 16, false);
        auto& aps = as<r6600::DataBufferAps>(buffer);
        aps.amplitude = 2.0;
        aps.phase = 90.0;
        ASSERT_TRUE(buffer->AppendRecord(header(1, kT0), true, false));
        // A reading in progress adds no row.
        ASSERT_TRUE(buffer->AppendRecord(header(1, kT0 + kStep), false, false));
        // Without an amplitude there is no Cartesian point. The reading still gets its entry, with
        // columns 2 and 3 invalid.
        aps.amplitude = kNoValue;
        ASSERT_TRUE(buffer->AppendRecord(header(1, kT0 + 2 * kStep), true, false));

        const r6600::TrendRowStore* trend = buffer->GetTrendStore();
        ASSERT_NE(trend, nullptr);
        ASSERT_EQ(trend->GetEntryCount(), 2u);
        // The first index selects the column and the second the reading. Columns 0 and 1 hold
        // amplitude and phase as they were set.
        EXPECT_EQ(trend->GetValue(0, 0), 2.0);
        EXPECT_EQ(trend->GetValue(1, 0), 90.0);
        // The tolerance is needed because the cosine of 90 degrees, computed from a rounded pi, is
        // not exactly zero.
        EXPECT_NEAR(trend->GetValue(2, 0), c.first, 1e-12) << c.type;
        EXPECT_NEAR(trend->GetValue(3, 0), c.second, 1e-12) << c.type;
        EXPECT_TRUE(is_invalid(trend->GetValue(2, 1)) && is_invalid(trend->GetValue(3, 1)));
        EXPECT_TRUE(buffer->HasExtraTrendColumn());
    }
}

TEST(PhaseShiftBuffer, SubBuffersAndTrendColumns) {
    DataBufferPtr buffer = buffer_of(r6600::DataTypePhaseShift);
    auto& shift = as<r6600::DataBufferPhaseShift>(buffer);
    DataBuffer* a = shift.GetSubBuffer(0);
    ASSERT_NE(a, nullptr);
    EXPECT_NE(dynamic_cast<r6600::DataBufferAps*>(a), nullptr);
    EXPECT_TRUE(a->IsSubBuffer());
    EXPECT_EQ(shift.GetSubBuffer(2), nullptr);
    // Gives the sub-buffer a reading of its own, so that resetting the parent has something to
    // invalidate.
    ASSERT_TRUE(a->AppendRecord(header(0, kT0), true, false));
    buffer->ResetData();
    EXPECT_FALSE(a->IsDataValid());

    buffer->CreateTrendStore(4, 8, false);
    shift.ratio = 2.0;
    shift.shift = 90.0;
    shift.coherence = 0.5;
    ASSERT_TRUE(buffer->AppendRecord(header(1, kT0), true, false));
    const r6600::TrendRowStore* trend = buffer->GetTrendStore();
    // The row count is the number of value columns, the first index of GetValue, and not the
    // number of readings. It is asserted before column 4 is read.
    ASSERT_EQ(trend->GetRowCount(), 5u);
    EXPECT_EQ(trend->GetValue(2, 0), 0.5);
    // Ratio 2.0 at a shift of 90 degrees appears as a Cartesian pair: 2 * cos = 0 and 2 * sin = 2.
    EXPECT_NEAR(trend->GetValue(3, 0), 0.0, 1e-12);
    EXPECT_NEAR(trend->GetValue(4, 0), 2.0, 1e-12);
    r6600::TrendValue value;
    // Without an index entry the trend value is filled from the buffer's current values, and the
    // coherence goes into the third one.
    buffer->FillTrendValue(value);
    EXPECT_EQ(value.value3, 0.5);

    DataBufferPtr ultrasound = buffer_of(r6600::DataTypeUltrasound);
    auto& us = as<r6600::DataBufferUltrasound>(ultrasound);
    ASSERT_NE(us.GetSubBuffer(1), nullptr);
    EXPECT_EQ(*us.GetSubBuffer(1)->GetItemTypeParam().GetDetectTypePtr(), r6600::DetectCrest);
}

TEST(TrendStore, ResetOnBlockedReadingsClearsTheStore) {
    DataBufferPtr buffer = buffer_of(r6600::DataTypeWideband);
    // The last argument turns on clearing by blocked readings; the other stores in these tests are
    // created with false.
    buffer->CreateTrendStore(4, 8, true);
    ASSERT_TRUE(buffer->AppendRecord(header(1, kT0), true, false));
    ASSERT_TRUE(buffer->AppendRecord(header(1, kT0 + kStep), true, false));
    EXPECT_EQ(buffer->GetTrendStore()->GetEntryCount(), 2u);
    // 0x20000 is a blocking bit. The reading empties the store and is not added itself, so the
    // count is 0 and not 1.
    ASSERT_TRUE(buffer->AppendRecord(header(1, kT0 + 2 * kStep, 0.0, 0x20000), true, false));
    EXPECT_EQ(buffer->GetTrendStore()->GetEntryCount(), 0u);

    // Binary inputs have no trend columns and so no store.
    DataBufferPtr binary = buffer_of(r6600::DataTypeBinaryInput);
    binary->CreateTrendStore(4, 8, false);
    EXPECT_EQ(binary->GetTrendStore(), nullptr);
}

TEST(ValueBuffers, EvaluateConditionOnTheLatestValue) {
    DataBufferPtr buffer = buffer_of(r6600::DataTypeWideband);
    // Starts with a bit already set, to show that a buffer without a condition passes and leaves
    // the status alone.
    uint32_t status = 0x1;
    EXPECT_TRUE(buffer->EvaluateCondition(false, false, status));
    EXPECT_EQ(status, 0x1u);

    Condition atLeast3;
    atLeast3.type = Condition::kAtLeast;
    atLeast3.lowLimit = 3.0;
    ASSERT_TRUE(buffer->SetCondition(&atLeast3));
    status = 0;
    // A condition is attached but no reading has arrived, so it cannot be met, and the status says
    // why.
    EXPECT_FALSE(buffer->EvaluateCondition(false, false, status));
    EXPECT_EQ(status, DataBuffer::kStatusNotAvailable);

    struct Case {
        double value;
        int32_t recordStatus;
        bool ignoreOverload;
        bool passes;
        uint32_t added;
    };
    // The limit is 3.0. The third row fails although 5.0 is large enough, because status bit 0x1
    // makes the reading an error of the control cell; the fourth row ignores that bit and passes
    // on the value.
    const Case cases[] = {
        {5.0, 0, false, true, 0},
        {1.0, 0, false, false, DataBuffer::kStatusConditionNotMet},
        {5.0, 0x1, false, false, DataBuffer::kStatusControlCellError},
        {5.0, 0x1, true, true, 0},
        {5.0, 0x20000, false, true, 0},  // blocking bits are no error of the control cell
    };
    for (const Case& c : cases) {
        as<r6600::DataBufferStatic>(buffer).value = c.value;
        ASSERT_TRUE(buffer->AppendRecord(header(1, kT0, 0.0, c.recordStatus), true, false));
        // Cleared before each call, so that a bit from the previous row cannot be mistaken for a
        // new one.
        status = 0;
        EXPECT_EQ(buffer->EvaluateCondition(false, c.ignoreOverload, status), c.passes)
            << c.value << " " << c.recordStatus;
        EXPECT_EQ(status, c.added);
    }

    DataBufferPtr binary = buffer_of(r6600::DataTypeBinaryInput);
    Condition on;
    on.type = Condition::kAtLeast;
    ASSERT_TRUE(binary->SetCondition(&on));
    // A state of 9 has to count as on just like 1, so the expected result is state != 0.
    for (uint8_t state : {0, 1, 9}) {
        as<r6600::DataBufferBinary>(binary).state = state;
        ASSERT_TRUE(binary->AppendRecord(header(1, kT0), true, false));
        status = 0;
        EXPECT_EQ(binary->EvaluateCondition(false, false, status), state != 0);
    }

    DataBufferPtr aps = buffer_of(r6600::DataTypeAps);
    ASSERT_TRUE(aps->SetCondition(&atLeast3));
    // For this type the limits apply to the amplitude: 4.0 against the low limit of 3.0.
    as<r6600::DataBufferAps>(aps).amplitude = 4.0;
    ASSERT_TRUE(aps->AppendRecord(header(1, kT0), true, false));
    status = 0;
    EXPECT_TRUE(aps->EvaluateCondition(false, false, status));
}

// A buffer that takes a condition's limits becomes a condition buffer (and stops being one
// when they are taken off); the other classes refuse them and stay measurement buffers.
TEST(ValueBuffers, AttachedLimitsMakeAConditionBuffer) {
    // The limits stay at their defaults, since no value is tested here, only whether the class
    // takes a condition.
    Condition band;
    band.type = Condition::kRange;
    const struct {
        r6600::DataType type;
        bool takes;
    } cases[] = {{r6600::DataTypeWideband, true}, {r6600::DataTypeSpeed, true},
                 {r6600::DataTypeDc, true},       {r6600::DataTypeBinaryInput, true},
                 {r6600::DataTypeAps, true},      {r6600::DataTypeComplexSmax, true},
                 {r6600::DataTypeSpec, false},    {r6600::DataTypeTime, false}};
    for (const auto& c : cases) {
        DataBufferPtr buffer = buffer_of(c.type);
        EXPECT_EQ(buffer->SetCondition(&band), c.takes) << c.type;
        EXPECT_EQ(buffer->IsConditionBuffer(), c.takes) << c.type;
        EXPECT_EQ(buffer->HasCondition(), c.takes) << c.type;
        // Removing a condition gives the same answer as attaching one, so the classes that refuse
        // limits return false for null too.
        EXPECT_EQ(buffer->SetCondition(nullptr), c.takes) << c.type;
        EXPECT_FALSE(buffer->IsConditionBuffer()) << c.type;
    }
}

TEST(ValueBuffers, SourcesOfOtherBuffersBlockTheReading) {
    DataBufferPtr measured = buffer_of(r6600::DataTypeWideband, 1);
    DataBufferPtr control = buffer_of(r6600::DataTypeWideband, 2);
    DataBufferPtr plain = buffer_of(r6600::DataTypeWideband, 3);

    EXPECT_FALSE(measured->SetStartConditionSource(plain.Get()));  // no condition attached
    Condition above;
    above.type = Condition::kAtLeast;
    above.lowLimit = 10.0;
    // The limits have to be attached before control can serve as a start condition source; plain,
    // which has none, was refused above.
    control->SetCondition(&above);
    ASSERT_TRUE(measured->SetStartConditionSource(control.Get()));
    as<r6600::DataBufferStatic>(control).value = 5.0;
    ASSERT_TRUE(control->AppendRecord(header(2, kT0), true, false));
    uint32_t status = 0;
    // True means that the reading is blocked: the control value 5.0 lies below the limit of 10.0.
    EXPECT_TRUE(measured->CheckStartCondition(false, false, status));
    EXPECT_EQ(status, DataBuffer::kStatusConditionNotMet);

    status = 0;
    // Without a threshold source nothing blocks, and the status stays 0 for the check after the
    // next reading.
    EXPECT_FALSE(measured->CheckThresholdIdBlock(false, false, status));
    // Unlike a start condition source, a threshold source needs no condition: its record status
    // decides. Both blocking bits of the next reading are passed on, 0x20000 | 0x200000 =
    // 0x220000.
    ASSERT_TRUE(measured->SetThresholdSource(plain.Get()));
    ASSERT_TRUE(plain->AppendRecord(header(3, kT0, 0.0, 0x20000 | 0x200000), true, false));
    EXPECT_TRUE(measured->CheckThresholdIdBlock(false, false, status));
    EXPECT_EQ(status, 0x220000u);
    // Bit 0x4 is an error and not a block: the reading goes ahead, but the status reports the
    // control cell. With the first argument true, as in the last call, the error is left out as
    // well.
    ASSERT_TRUE(plain->AppendRecord(header(3, kT0, 0.0, 0x4), true, false));
    status = 0;
    EXPECT_FALSE(measured->CheckThresholdIdBlock(false, false, status));
    EXPECT_EQ(status, DataBuffer::kStatusControlCellError);
    status = 0;
    EXPECT_FALSE(measured->CheckThresholdIdBlock(true, false, status));
    EXPECT_EQ(status, 0u);

    // The other way round would let two threads lock the two buffers in opposite orders.
    EXPECT_DEBUG_DEATH(
        {
            const bool kept = plain->SetThresholdSource(measured.Get());
            EXPECT_FALSE(kept);
        },
        "cycle");
    // A buffer may watch itself: its lock is recursive.
    EXPECT_TRUE(plain->SetThresholdSource(plain.Get()));
}

TEST(ValueBuffers, SpeedWindowOfTheCell) {
    DataBufferPtr buffer = buffer_of(r6600::DataTypeWideband);
    // The window is set on the data cell reached through the handle, and the buffer itself answers
    // from it: 5.0 lies below 10.0 and 25.0 above 20.0, so both are blocked, while 15.0 lies
    // inside.
    buffer.GetDataCell().minimumSpeed = 10.0;
    buffer.GetDataCell().maximumSpeed = 20.0;
    EXPECT_TRUE(buffer->IsSpeedBlocked(5.0));
    EXPECT_FALSE(buffer->IsSpeedBlocked(15.0));
    EXPECT_TRUE(buffer->IsSpeedBlocked(25.0));
}

}  // namespace
