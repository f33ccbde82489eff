// The data cell of a measurement item: chunk size and layout, optional parts, older and
// damaged chunks, equality, copies and the trend-value operations.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/definitions.h"
#include "core/record_bytes.h"
#include "core/stream_mem.h"
#include "params/data_cell.h"

namespace {

using namespace r6600;
using record_test::Bytes;

TrendValue filled(double v1) {
    TrendValue v;
    v.Init(1000, 25.0, v1, invalid_double(), 3.0, 0x80);
    return v;
}

// A cell with every optional part present.
DataCell full_cell() {
    DataCell c;
    c.stateFlags = 3;
    c.cellWordA = 11;
    c.cellWordB = -4;
    c.currentValue = filled(2.5);
    c.hasExtraNumber = 1;
    c.extraNumber = 77;
    c.controlButton = 2;
    c.hasOptionBlock = 1;
    c.optionBlock.flag2 = 1;
    c.optionBlock.list1 = {1.0, 2.0};
    c.optionBlock.list3 = {std::nan("")};
    c.optionBlock.word3 = 0xFFFFFFFF;
    c.keptValue = filled(1.5);
    c.lastValidValue = filled(0.5);
    auto source = std::make_unique<SpeedSourceSpectrumParam>();
    source->channel = 2;
    source->maximum_speed = 120.0;
    c.speedSource = std::move(source);
    c.threshold = 4.0;
    c.thresholdId = 9;
    c.gateFlag = 0;
    c.gateWord2 = 1;
    c.speedCoefficient = 0.5;
    c.minimumSpeed = 10.0;
    c.maximumSpeed = 50.0;
    return c;
}

TEST(DataCell, DefaultCellIs134BytesAroundItsDefinitionAndGraphSettings) {
    DataCell c;
    const int32_t inner = c.typeParam.GetSerializedSize() + c.graphSettings.GetSerializedSize();
    EXPECT_EQ(inner, 91 + 212);
    EXPECT_EQ(c.GetSerializedSize(), 134 + inner);
    const auto bytes = record_test::written(c);
    EXPECT_EQ(bytes.size(), static_cast<size_t>(134 + inner));
}

TEST(DataCell, FullCellRoundTripsToEqual) {
    DataCell c = full_cell();
    const int32_t inner = c.typeParam.GetSerializedSize() + c.graphSettings.GetSerializedSize();
    // 223 + 8 + 28 for the speed source, 1 + 41 + 3 x 8 for the option block.
    EXPECT_EQ(c.GetSerializedSize(), 223 + inner + 36 + 1 + 41 + 24);
    const auto bytes = record_test::written(c);
    ASSERT_EQ(bytes.size(), static_cast<size_t>(c.GetSerializedSize()));
    DataCell back;
    Ret code = NoError;
    ASSERT_TRUE(record_test::read_from(back, bytes, code));
    EXPECT_TRUE(back.Equals(c));
    ASSERT_NE(back.speedSource, nullptr);
    EXPECT_EQ(back.speedSource->GetType(), SpeedSourceSpectrum);
    EXPECT_EQ(back.maximumSpeed, 50.0);
}

TEST(DataCell, OptionalValuesThatAreNotFilledReadBackAbsent) {
    DataCell c;
    TrendValue notFilled;  // flags 1
    notFilled.value1 = 3.0;
    c.keptValue = notFilled;
    c.lastValidValue = filled(1.0);
    const auto bytes = record_test::written(c);
    DataCell back;
    Ret code = NoError;
    ASSERT_TRUE(record_test::read_from(back, bytes, code));
    EXPECT_FALSE(back.keptValue.has_value());
    ASSERT_TRUE(back.lastValidValue.has_value());
    EXPECT_TRUE(back.lastValidValue->Equals(filled(1.0)));
}

TEST(DataCell, ChunkEndingAfterTheControlButtonKeepsTheDefaults) {
    DataCell c = full_cell();
    c.hasExtraNumber = 0;
    const auto full = record_test::written(c);
    const size_t controlEnd =
        4 + 2 +
        static_cast<size_t>(c.typeParam.GetSerializedSize() + c.graphSettings.GetSerializedSize()) +
        8 + 49 + 5 + 4;
    Bytes older;
    older.i32(static_cast<int32_t>(controlEnd));
    older.v.insert(older.v.end(), full.begin() + 4,
                   full.begin() + static_cast<std::ptrdiff_t>(controlEnd));
    DataCell back;
    Ret code = NoError;
    ASSERT_TRUE(record_test::read_from(back, older.v, code));
    EXPECT_EQ(back.controlButton, 2);
    EXPECT_EQ(back.cellWordB, -4);
    EXPECT_EQ(back.threshold, -INFINITY);
    EXPECT_EQ(back.maximumSpeed, INFINITY);
    EXPECT_EQ(back.gateFlag, 1);
    EXPECT_EQ(back.speedSource, nullptr);
    EXPECT_FALSE(back.keptValue || back.lastValidValue);
    EXPECT_EQ(back.hasOptionBlock, 0);
}

TEST(DataCell, DamagedOptionListsAreRefused) {
    DataCell c;
    c.hasOptionBlock = 1;
    c.optionBlock.list2 = {7.0};
    const auto good = record_test::written(c);
    // The option block follows the control button; its list 2 count sits after the block's
    // size, two flags, period and list 1 (an empty list: its count).
    const size_t block =
        4 + 2 +
        static_cast<size_t>(c.typeParam.GetSerializedSize() + c.graphSettings.GetSerializedSize()) +
        8 + 49 + 5 + 4 + 1;
    const size_t count2 = block + 4 + 2 + 4 + 4;
    for (int32_t count : {-3, 4, INT32_MAX}) {
        auto bytes = good;
        for (int i = 0; i < 4; ++i)
            bytes[count2 + static_cast<size_t>(i)] = static_cast<uint8_t>(count >> (8 * i));
        DataCell back;
        Ret code = NoError;
        EXPECT_FALSE(record_test::read_from(back, bytes, code)) << count;
        EXPECT_EQ(code, StructSizeError) << count;
    }
}

TEST(DataCell, EqualityCoversTheExtraNumberWithItsFlagClear) {
    DataCell a;
    DataCell b;
    b.extraNumber = 5;
    EXPECT_FALSE(a.Equals(b));
    b.extraNumber = 0;
    b.workingWord = 3;
    b.workingWord2 = 4;
    EXPECT_TRUE(a.Equals(b));
    b.optionBlock.period1 = 1;  // the block is not stored or compared without its flag
    EXPECT_TRUE(a.Equals(b));
    b.threshold = std::nan("");
    a.threshold = std::nan("");
    EXPECT_TRUE(a.Equals(b));
    b.speedSource = SpeedSourceParam::Create(SpeedSourceNoSpeed);
    EXPECT_FALSE(a.Equals(b));
}

TEST(DataCell, CopiesAreIndependent) {
    auto original = std::make_unique<DataCell>(full_cell());
    DataCell copy(*original);
    EXPECT_TRUE(copy.Equals(*original));
    EXPECT_NE(copy.speedSource.get(), original->speedSource.get());
    original.reset();
    ASSERT_NE(copy.speedSource, nullptr);
    EXPECT_EQ(static_cast<SpeedSourceSpectrumParam&>(*copy.speedSource).maximum_speed, 120.0);

    DataCell assigned;
    assigned = copy;
    EXPECT_TRUE(assigned.Equals(copy));
    static_cast<SpeedSourceSpectrumParam&>(*assigned.speedSource).channel = 3;
    EXPECT_FALSE(assigned.Equals(copy));
}

TEST(DataCell, TrendValueOperations) {
    DataCell c;
    EXPECT_TRUE(c.GetTrendValue().Equals(TrendValue()));
    c.StoreLastValidValue(filled(1.0));
    EXPECT_EQ(c.GetTrendValue().value1, 1.0);
    c.StoreKeptValue(filled(2.0));
    EXPECT_EQ(c.GetTrendValue().value1, 2.0);
    c.StoreKeptValue(filled(invalid_double()));  // no value: the kept value goes
    EXPECT_FALSE(c.keptValue.has_value());
    c.StoreKeptValue(TrendValue());  // not filled
    EXPECT_FALSE(c.keptValue.has_value());
    EXPECT_EQ(c.GetTrendValue().value1, 1.0);

    c.stateFlags = 3;
    c.currentValue = filled(5.0);
    c.ResetState();
    EXPECT_EQ(c.stateFlags, 0);
    EXPECT_EQ(c.currentValue.flags, 1);
    EXPECT_EQ(c.currentValue.status, 0);
    EXPECT_EQ(c.currentValue.value1, 5.0);
    EXPECT_FALSE(c.lastValidValue.has_value());

    c.speedCoefficient = 2.0;
    c.minimumSpeed = 10.0;
    c.maximumSpeed = 30.0;
    EXPECT_TRUE(c.IsSpeedOutside(19.0));
    EXPECT_FALSE(c.IsSpeedOutside(20.0));
    EXPECT_FALSE(c.IsSpeedOutside(60.0));
    EXPECT_TRUE(c.IsSpeedOutside(61.0));
}

}  // namespace
