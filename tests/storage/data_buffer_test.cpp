// The buffer base: accessors, samples per period, sensor lists, the factory and the holder.

#include "storage/data_buffer.h"

#include <gtest/gtest.h>

#include <typeindex>
#include <typeinfo>

#include "buffer_test_util.h"
#include "core/stream_mem.h"
#include "core/unit.h"
#include "storage/data_buffer_aps.h"
#include "storage/data_buffer_binary.h"
#include "storage/data_buffer_gaps.h"
#include "storage/data_buffer_phase_shift.h"
#include "storage/data_buffer_smax.h"
#include "storage/data_buffer_spec2.h"
#include "storage/data_buffer_static.h"
#include "storage/data_buffer_ultrasound.h"

namespace {

using namespace buffer_test;
using r6600::DataBuffer;
using r6600::DataBufferPtr;

// A buffer of no particular class with an axis and arrays chosen by the test.
class ProbeBuffer : public DataBuffer {
  public:
    // The base's axis field is set directly, so a test can choose an axis without a data type.
    explicit ProbeBuffer(int32_t abscissa) { abscissaKind_ = abscissa; }
    // Keeps the pointers without owning the arrays, so the caller's arrays must outlive their use
    // here. The offset counts elements, not bytes, and applies to both lists.
    void Bind(std::vector<double*> first, std::vector<double*> second, int32_t offset) {
        channelArrays_ = std::move(first);
        secondChannelArrays_ = std::move(second);
        firstElementOffset_ = offset;
    }
    // The payload is empty and reading it succeeds, so records carry a header and nothing else.
    void SetLength(int32_t) override {}
    int32_t GetPayloadSize(int32_t) const override { return 0; }
    int32_t WritePayload(r6600::Stream&) override { return 0; }
    bool ReadPayload(int32_t) override { return true; }
};

// A buffer without a record is not valid yet already reports new data, so HasNewData alone does
// not prove that there is something to read. The view's cursor starts at -1, not at sample 0.
TEST(DataBuffer, FreshBufferHasNoRecord) {
    ProbeBuffer buffer(DataBuffer::kAbscissaTime);
    EXPECT_FALSE(buffer.IsDataValid());
    EXPECT_TRUE(buffer.HasNewData());
    EXPECT_TRUE(buffer.IsOwnRecordCurrent());
    EXPECT_EQ(buffer.GetSamplesPerPeriod(), 0);
    EXPECT_EQ(buffer.GetValueKind(0), 0);
    EXPECT_EQ(buffer.GetFlagArray(), nullptr);
    EXPECT_EQ(buffer.GetView().cursor, -1);
}

// On the time axis a period is 1 / (speed * step) samples: 1 / (25 * 0.001) = 40. On the frequency
// axis it is speed / step: 25 / 0.5 = 50. A step of 0 must give 0 instead of a division by zero,
// and 25 / 1e-300 must stop at the int32_t maximum, since converting so large a double would be
// undefined.
TEST(DataBuffer, SamplesPerPeriodFollowsTheAxis) {
    struct Case {
        int32_t abscissa;
        double speed;
        double step;
        int32_t expected;
    };
    const Case cases[] = {
        {DataBuffer::kAbscissaTime, 25.0, 0.001, 40},
        {DataBuffer::kAbscissaFrequency, 25.0, 0.5, 50},
        {DataBuffer::kAbscissaTime, 0.0, 0.001, 9},  // no speed: a twentieth of the view
        {DataBuffer::kAbscissaValues, 25.0, 1.0, 9},
        // A graph that has not scaled its view yet.
        {DataBuffer::kAbscissaTime, 25.0, 0.0, 0},
        {DataBuffer::kAbscissaFrequency, 25.0, 1e-300, std::numeric_limits<int32_t>::max()},
    };
    for (const Case& c : cases) {
        ProbeBuffer buffer(c.abscissa);
        // The speed reaches the buffer through the record's header and the step through the view,
        // so both are set before the question is asked.
        ASSERT_TRUE(buffer.AppendRecord(header(0, 1000, c.speed), true, false));
        buffer.GetView().Reset(200, c.step, 0.0);
        EXPECT_EQ(buffer.GetSamplesPerPeriod(), c.expected)
            << c.abscissa << " " << c.speed << " " << c.step;
    }
}

TEST(DataBuffer, ArrayPointersSpanBothListsWithTheOffset) {
    double a[20] = {}, b[20] = {}, c[20] = {};
    ProbeBuffer buffer(DataBuffer::kAbscissaFrequency);
    buffer.Bind({a, b}, {c}, 0);
    EXPECT_EQ(buffer.GetArrayCount(), 3);
    // Indices run on from the first list into the second: with two arrays in the first, index 2 is
    // the second list's first entry.
    EXPECT_EQ(buffer.GetArrayPointer(2), c);
    EXPECT_EQ(buffer.GetArrayPointer(3), nullptr);
    EXPECT_EQ(buffer.GetArrayPointer(-1), nullptr);
    // The arrays hold 20 values, so an offset of 10 still points inside them.
    buffer.Bind({a, b}, {c}, 10);
    EXPECT_EQ(buffer.GetArrayPointer(0), a + 10);
    EXPECT_EQ(buffer.GetArrayPointer(2), c + 10);
}

// Two values for three bands become three by repeating the 2. An empty list has nothing to repeat
// and stays empty, and a list longer than the bands is not cut.
TEST(DataBuffer, ExpandToBandsRepeatsTheLastValue) {
    ProbeBuffer buffer(DataBuffer::kAbscissaValues);
    buffer.SetBands({{1, 0}, {2, 0}, {3, 0}});
    EXPECT_EQ(buffer.ExpandToBands({1, 2}), (std::vector<double>{1, 2, 2}));
    EXPECT_EQ(buffer.ExpandToBands({}), std::vector<double>{});
    EXPECT_EQ(buffer.ExpandToBands({1, 2, 3, 4}), (std::vector<double>{1, 2, 3, 4}));
}

TEST(DataBuffer, SensorListsGrowAndRefuseNegativeIndices) {
    DataBufferPtr buffer = buffer_of(r6600::DataTypeWideband);
    ASSERT_EQ(buffer->GetSensors().ac.size(), 1u);
    r6600::AcSensorSettings record;
    record.sensitivity = 10.0f;
    // Writing index 3 to a list of one grows it to four, which creates records 1 and 2 on the way.
    buffer->SetAcSensor(3, record);
    ASSERT_EQ(buffer->GetSensors().ac.size(), 4u);
    EXPECT_EQ(buffer->GetAcSensor(3).sensitivity, 10.0f);
    // Records added in between are zero-filled, not defaults.
    EXPECT_EQ(buffer->GetAcSensor(2).sensitivity, 0.0f);
    buffer->SetAcSensor(-1, record);
    EXPECT_EQ(buffer->GetSensors().ac.size(), 4u);
    // A missing record answers the default, without an angle.
    EXPECT_EQ(buffer->GetAcSensor(-1).sensitivity, 100.0f);
    EXPECT_FALSE(r6600::is_valid_angle(buffer->GetAcSensor(9).positionAngle));
    EXPECT_EQ(buffer->GetDcSensor(0).sensitivity, 1.0f);
}

// A pair needs one force unit and one motion unit. Two motion sensors do not make one, and a null
// pointer counts as no sensor.
TEST(DataBuffer, ForceAndMotionSensorsInEitherOrder) {
    r6600::AcSensorSettings force;
    force.unit = r6600::kUnitNewton;
    r6600::AcSensorSettings motion;
    motion.unit = r6600::kUnitMmPerS;
    EXPECT_TRUE(DataBuffer::HasForceAndMotionSensors(&force, &motion));
    EXPECT_TRUE(DataBuffer::HasForceAndMotionSensors(&motion, &force));
    EXPECT_FALSE(DataBuffer::HasForceAndMotionSensors(&motion, &motion));
    EXPECT_FALSE(DataBuffer::HasForceAndMotionSensors(&force, nullptr));

    DataBufferPtr buffer = buffer_of(r6600::DataTypeWideband);
    EXPECT_FALSE(buffer->HasForceAndMotionSensors());  // one g sensor and a default
    // The newton sensor takes the second place, beside the g sensor already in the first;
    // acceleration therefore counts as motion just as mm/s does.
    buffer->SetAcSensor(1, force);
    EXPECT_TRUE(buffer->HasForceAndMotionSensors());
}

TEST(DataBuffer, ReadingCompletenessAndTheShownValue) {
    DataBufferPtr buffer = buffer_of(r6600::DataTypeWideband);
    *buffer->GetItemTypeParam().GetAveragesPtr() = 4;
    EXPECT_TRUE(buffer->IsReadingComplete());  // nothing is being read

    // The item asks for 4 averages, so a record that has 2 is still in progress and one that has 4
    // is complete.
    r6600::DataRecordHeader h = header(1, 5000);
    h.SetAverages(2);
    ASSERT_TRUE(buffer->AppendRecord(h, false, false));
    EXPECT_FALSE(buffer->IsReadingComplete());
    EXPECT_EQ(buffer->GetHeader().GetAveragesByte(), 2);
    h.SetAverages(4);
    ASSERT_TRUE(buffer->AppendRecord(h, false, false));
    EXPECT_TRUE(buffer->IsReadingComplete());
    h.SetAverages(0);
    ASSERT_TRUE(buffer->AppendRecord(h, false, true));  // counted: at least one average
    EXPECT_EQ(buffer->GetHeader().GetAverages(), 1);
    // The header now holds 1 average of the 4 wanted; marking the record final makes the reading
    // complete without reaching that count.
    buffer->MarkRecordFinal();
    EXPECT_TRUE(buffer->IsReadingComplete());

    r6600::FILETIME t = 0;
    EXPECT_TRUE(buffer->GetCurrentRecordTime(t));
    EXPECT_EQ(t, 5000u);
    // Asking for the time consumes it: the second call answers false because no record has arrived
    // since the first. The order of the two calls therefore matters.
    EXPECT_FALSE(buffer->GetCurrentRecordTime(t));

    // The summary of the current record is not shown as a value of its own.
    dynamic_cast<r6600::DataBufferStatic&>(*buffer.Get()).value = 2.0;
    buffer->CommitItemSummary();
    EXPECT_EQ(buffer->GetDataCell().currentValue.value1, 2.0);
    EXPECT_EQ(buffer->GetShownValue().value1, 0.0);  // the cell keeps no value yet
    // Dropping the record lets the committed 2.0 show, as it is no longer the summary of a record
    // that is itself on display.
    buffer->ResetData();
    EXPECT_EQ(buffer->GetShownValue().value1, 2.0);
}

TEST(DataBufferFactory, DataTypesGiveTheirClasses) {
    struct Case {
        int32_t type;
        int32_t inner;
        std::type_index expected;
    };
    // No object can have the type void, so this marks a null result without clashing with a real
    // class.
    const std::type_index none = typeid(void);
    const Case cases[] = {
        {1, 1, typeid(r6600::DataBufferStatic)},
        {6, 6, typeid(r6600::DataBufferStatic)},
        {21, 21, typeid(r6600::DataBufferStatic)},
        {51, 51, typeid(r6600::DataBufferStatic)},
        {18, 18, typeid(r6600::DataBufferBinary)},
        {10, 10, typeid(r6600::DataBufferAps)},
        {33, 33, typeid(r6600::DataBufferSmax)},
        {16, 16, typeid(r6600::DataBufferGaps)},
        {24, 24, typeid(r6600::DataBufferPhaseShift)},
        {27, 27, typeid(r6600::DataBufferUltrasound)},
        {35, 10, typeid(r6600::DataBufferAps)},
        {0, 0, none},
        {5, 5, none},
        {8, 8, none},
        {36, 36, none},
        {53, 53, none},
        // A wrapper around a wrapper.
        {35, 35, none},
        {35, 34, none},
    };
    for (const Case& c : cases) {
        r6600::OwnedDataBuffer buffer = DataBuffer::Create(c.type, c.inner, nullptr);
        // typeid on a dereferenced polymorphic object gives its dynamic type, which needs an
        // object, so null is tested first. Code 35 yields the class of its inner type: around 10
        // it is DataBufferAps.
        const std::type_index got = buffer ? std::type_index(typeid(*buffer)) : none;
        EXPECT_EQ(got, c.expected) << c.type << " around " << c.inner;
    }
}

TEST(DataBufferFactory, PayloadSizesOfTheValueClasses) {
    const std::pair<r6600::DataType, int32_t> cases[] = {
        {r6600::DataTypeWideband, 8},    {r6600::DataTypeBinaryInput, 1},
        {r6600::DataTypeAps, 16},        {r6600::DataTypeComplexSmax, 16},
        {r6600::DataTypeCenterLine, 16}, {r6600::DataTypePhaseShift, 24},
        {r6600::DataTypeUltrasound, 16},
    };
    for (const auto& [type, size] : cases) {
        DataBufferPtr buffer = buffer_of(type);
        ASSERT_TRUE(buffer) << type;
        // The length of 1000 must not change the answer, because these classes store a fixed set
        // of values: 8 bytes is one double, 16 two and 24 three.
        EXPECT_EQ(buffer->GetPayloadSize(1000), size) << type;
    }
}

// The older payload-less spectrum buffer answers a size but stores and reads nothing.
TEST(DataBufferFactory, OlderSpectrumBufferKeepsNoPayload) {
    r6600::DataBufferSpec2 buffer;
    EXPECT_EQ(buffer.GetPayloadSize(0), 0);
    // 16 bytes per element, so 3 give 48; a negative length counts as none.
    EXPECT_EQ(buffer.GetPayloadSize(3), 48);
    EXPECT_EQ(buffer.GetPayloadSize(-1), 0);
    std::vector<uint8_t> bytes;
    r6600::StreamMem stream;
    ASSERT_TRUE(stream.AttachVector(&bytes));
    // The size answered above is no promise of output: the write reports 0 bytes and leaves the
    // vector empty.
    EXPECT_EQ(buffer.WritePayload(stream), 0);
    EXPECT_TRUE(bytes.empty());
    EXPECT_FALSE(buffer.ReadPayload(3));
    // The refused read must not have allocated the array either.
    EXPECT_EQ(buffer.array, nullptr);
}

// A place and a null item both give null, so callers must check the result. For a measurement the
// buffer takes over the id and the cell, and its sensor list and header length follow from the
// cell's definitions.
TEST(DataBufferFactory, CreateForItemTakesMeasurementsOnly) {
    r6600::ProjectItem item;
    item.MakeDefaultPlace();
    EXPECT_EQ(DataBuffer::CreateForItem(&item, nullptr), nullptr);
    EXPECT_EQ(DataBuffer::CreateForItem(nullptr, nullptr), nullptr);

    // The same item is turned into a measurement first; the id and the definitions are filled in
    // afterwards so that the defaults cannot replace them.
    item.MakeDefaultMeasurement();
    item.id = 42;
    item.body.cell.typeParam = definition(r6600::DataTypeAps);
    item.body.cell.graphSettings.scaleMode = 3;
    r6600::OwnedDataBuffer buffer = DataBuffer::CreateForItem(&item, nullptr);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer->GetItemId(), 42);
    EXPECT_EQ(buffer->GetItem().body.cell.graphSettings.scaleMode, 3);
    EXPECT_EQ(buffer->GetSensors().ac.size(), item.body.cell.typeParam.GetAcChannels().size());
    EXPECT_EQ(buffer->GetHeader().GetDataLength(), item.body.cell.typeParam.GetDataLength());
    // The amplitude starts as the invalid marker, which keeps "not measured" apart from a measured
    // 0.
    EXPECT_TRUE(r6600::is_invalid(dynamic_cast<r6600::DataBufferAps&>(*buffer).amplitude));
}

TEST(DataBufferPtr, ResetFromACellKeepsItsSettings) {
    r6600::DataCell cell;
    cell.typeParam = definition(r6600::DataTypeBinaryInput);
    cell.threshold = 4.0;
    DataBufferPtr holder(cell, 9);
    ASSERT_TRUE(holder);
    EXPECT_TRUE(holder->IsBinary());
    EXPECT_EQ(holder.GetDataCell().threshold, 4.0);
    EXPECT_EQ(holder->GetItemId(), 9);
    // A type for which no buffer can be made empties the holder; the previous buffer is not kept,
    // so the holder must be tested after a Reset.
    holder.Reset(definition(r6600::DataTypeSpec2), 9);
    EXPECT_FALSE(holder);
}

// A buffer made afresh from its own definitions (the self-test clearing its readings): the
// old buffer goes only after they are copied (AddressSanitizer reports a read of it).
TEST(DataBufferPtr, ResetFromTheHeldBuffersOwnDefinitions) {
    DataBufferPtr holder = buffer_of(r6600::DataTypeWideband);
    ASSERT_TRUE(holder->AppendRecord(header(1, 1000), true, false));
    // The arguments come from the buffer that this call replaces. The new one has the same type
    // but not the record appended above.
    holder.Reset(holder->GetItemTypeParam(), holder->GetItemId());
    ASSERT_TRUE(holder);
    EXPECT_EQ(holder->GetItemTypeParam().type, r6600::DataTypeWideband);
    EXPECT_FALSE(holder->IsDataValid());
    holder.Reset(holder.GetDataCell(), 5);
    ASSERT_TRUE(holder);
    EXPECT_EQ(holder->GetItemId(), 5);
    // This form takes no id; the 5 set by the Reset before it travels inside the item.
    holder.Reset(holder->GetItem());
    ASSERT_TRUE(holder);
    EXPECT_EQ(holder->GetItemId(), 5);
    EXPECT_EQ(holder->GetItemTypeParam().type, r6600::DataTypeWideband);
}

TEST(DataBuffer, SetTypeParamTakesCompatibleDefinitionsOnly) {
    DataBufferPtr buffer = buffer_of(r6600::DataTypeWideband);
    ASSERT_TRUE(buffer->AppendRecord(header(1, 1000), true, false));

    // Another data type does not fit the records.
    buffer->SetTypeParam(definition(r6600::DataTypeAps), false);
    // Incompatible definitions are ignored without an error: both the old type and the record
    // stay.
    EXPECT_EQ(buffer->GetItemTypeParam().type, r6600::DataTypeWideband);
    EXPECT_TRUE(buffer->IsDataValid());

    r6600::DataCellTypeParam changed = definition(r6600::DataTypeWideband);
    *changed.GetAveragesPtr() = 8;
    // Fatal, because the checks below mean nothing unless a changed number of averages counts as
    // compatible.
    ASSERT_TRUE(r6600::DataCellTypeParam::IsCompatible(changed, buffer->GetItemTypeParam()));
    // The second argument decides what happens to the record: true keeps it under the new
    // definitions, while false, used further down, drops it and reports new data again.
    buffer->SetTypeParam(changed, true);
    EXPECT_EQ(*buffer->GetItemTypeParam().GetAveragesPtr(), 8u);
    EXPECT_TRUE(buffer->IsDataValid());  // kept

    *changed.GetAveragesPtr() = 4;
    buffer->SetTypeParam(changed, false);
    EXPECT_FALSE(buffer->IsDataValid());
    EXPECT_TRUE(buffer->HasNewData());
}

}  // namespace
