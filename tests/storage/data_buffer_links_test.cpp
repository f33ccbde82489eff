// What a measurement buffer hands to and takes from its project besides records (the item
// copy, the limits setup, the band files), the series of its history trend and the time of a
// reading's averages, and the payload size of a record in an older layout.

#include <gtest/gtest.h>

#include <json/value.h>

#include <cmath>
#include <memory>

#include "buffer_test_util.h"
#include "core/signal_characteristics.h"
#include "core/signal_group.h"
#include "params/limit_band_mask.h"
#include "storage/data_buffer_aps.h"
#include "storage/data_buffer_old.h"
#include "storage/data_buffer_static.h"
#include "storage/interval_trigger.h"
#include "storage/project_analyser.h"
#include "storage/trend_row_store.h"

namespace {

using namespace r6600;
using buffer_test::kStep;
using buffer_test::kT0;
using buffer_test::wide;
using Tree = buffer_test::MeasurementProject;

TEST(DataBufferLinks, StoreItemInProjectHandsTheItemCopyOver) {
    Tree t;
    OwnedDataBuffer buffer = t.Buffer();
    ASSERT_NE(buffer, nullptr);
    buffer->GetDataCell().threshold = 9.5;
    EXPECT_TRUE(buffer->StoreItemInProject());
    EXPECT_EQ(t.p.GetItem(t.measurement)->body.cell.threshold, 9.5);

    // The project refuses an item it no longer holds.
    const uint32_t position = t.p.FindIndex(t.measurement);
    t.p.RemoveAt(position);
    EXPECT_FALSE(buffer->StoreItemInProject());

    // A stand-alone buffer has nowhere to store its item.
    DataBufferPtr alone = buffer_test::buffer_of(DataTypeWideband);
    EXPECT_FALSE(alone->StoreItemInProject());
}

TEST(DataBufferLinks, LimitsSetupOfTheItemInTheProject) {
    Tree t;
    OwnedDataBuffer buffer = t.Buffer();
    EXPECT_TRUE(buffer->GetReference().isNull());

    Json::Value limits(Json::objectValue);
    limits["alarm_ids"].append(2);
    limits["lim_unit"] = "mm/s";
    Json::Value alarms(Json::arrayValue);
    Json::Value alarm(Json::objectValue);
    alarm["id"] = 2;
    alarms.append(alarm);
    buffer->SetReference(limits, alarms);
    EXPECT_EQ(t.p.GetItemLimits(t.measurement), limits);
    EXPECT_EQ(buffer->GetReference(), limits);
    EXPECT_EQ(t.p.GetAlarms(), alarms);

    // Without a project: an empty setup, and nothing is stored anywhere.
    DataBufferPtr alone = buffer_test::buffer_of(DataTypeWideband);
    alone->SetReference(limits, alarms);
    EXPECT_TRUE(alone->GetReference().isNull());
}

// An overall-value buffer that offers a main signal group, as the spectral classes do, made
// for an item of a project as CreateForItem makes buffers.
class GroupBuffer : public DataBufferStatic {
  public:
    static OwnedDataBuffer For(const ProjectItem& item, ProjectAnalyser* project) {
        auto* buffer = new GroupBuffer();
        buffer->item_ = item;
        buffer->project_ = project;
        buffer->ResetRecordState();
        return OwnedDataBuffer(buffer);
    }

    SignalGroup group{L"A", std::make_shared<SignalCharacteristicsCommon>()};
    SignalGroup* GetMainGroup() override { return &group; }
};

TEST(DataBufferLinks, LimitBandsFromTheItemsBandFiles) {
    Tree t;
    Json::Value names(Json::arrayValue);
    names.append("low.txt");
    names.append("high.txt");
    Json::Value borders(Json::objectValue);
    borders[std::to_string(t.measurement)]["names"] = names;
    t.p.SetExtra("borders", borders);

    // A class without a main group builds none, and so does a buffer without a project.
    OwnedDataBuffer plain = t.Buffer();
    plain->LoadLimitBands();
    EXPECT_EQ(plain->GetLimitBands(), nullptr);
    OwnedDataBuffer alone = GroupBuffer::For(*t.p.GetItem(t.measurement), nullptr);
    alone->LoadLimitBands();
    EXPECT_EQ(alone->GetLimitBands(), nullptr);

    // The bands take the project's files, the group, the step and the data length; the
    // graph loads them.
    OwnedDataBuffer buffer = GroupBuffer::For(*t.p.GetItem(t.measurement), &t.p);
    EXPECT_EQ(buffer->GetLimitBands(), nullptr);
    buffer->LoadLimitBands();
    const LimitBandMask* bands = buffer->GetLimitBands();
    ASSERT_NE(bands, nullptr);
    const std::wstring folder = wide(t.dir.path() / "proj" / "borders");
    EXPECT_EQ(bands->files,
              (std::vector<std::wstring>{folder + L"/low.txt", folder + L"/high.txt"}));
    EXPECT_EQ(bands->signals, &static_cast<GroupBuffer*>(buffer.get())->group);
    EXPECT_EQ(bands->binStep, buffer->GetAbscissaStep());
    EXPECT_EQ(bands->binCount, buffer->GetItemTypeParam().GetDataLength());
    EXPECT_FALSE(bands->loaded);

    // Without band files for the item the bands built before stay.
    t.p.SetExtra("borders", Json::Value(Json::objectValue));
    buffer->LoadLimitBands();
    EXPECT_EQ(buffer->GetLimitBands(), bands);
}

TEST(DataBufferLinks, TrendColumnsOfTheHistoryStore) {
    IntervalTrigger::Global().Setup(true, UINT64_MAX, 0, false);
    buffer_test::ProjectFolder folder;
    DataBufferPtr buffer = buffer_test::buffer_of(DataTypeAps);
    auto& aps = dynamic_cast<DataBufferAps&>(*buffer.Get());
    EXPECT_EQ(buffer->GetTrendColumnId(0), nullptr);  // no history store

    ASSERT_TRUE(buffer->CreateDataFile(folder.WideData()));
    aps.amplitude = 2.0;
    aps.phase = 90.0;
    ASSERT_TRUE(buffer->AppendRecord(buffer_test::header(1, kT0, 25.0), true, true));
    aps.amplitude = 1.0;
    aps.phase = 0.0;
    ASSERT_TRUE(buffer->AppendRecord(buffer_test::header(1, kT0 + kStep, 30.0), true, true));
    ASSERT_TRUE(buffer->OpenDataFile(folder.WideData(), folder.WideRoot()));
    buffer->CreateHistoryStore(kT0);
    ASSERT_NE(buffer->GetHistoryStore(), nullptr);
    ASSERT_EQ(buffer->GetHistoryRowCount(), 2);

    // Amplitude and phase, then the speed as the extra column, then the Cartesian pair.
    struct Case {
        int32_t series;
        double first, second;
    };
    for (const Case& c : {Case{0, 2.0, 1.0}, Case{1, 90.0, 0.0}, Case{2, 25.0, 30.0},
                          Case{3, 0.0, 1.0}, Case{4, 2.0, 0.0}}) {
        const double* values = buffer->GetTrendColumnId(c.series);
        ASSERT_NE(values, nullptr) << c.series;
        EXPECT_NEAR(values[0], c.first, 1e-12) << c.series;
        EXPECT_NEAR(values[1], c.second, 1e-12) << c.series;
    }
    EXPECT_EQ(buffer->GetTrendSeriesCount(false), 5);
    EXPECT_EQ(buffer->GetTrendColumnId(5), nullptr);
    EXPECT_EQ(buffer->GetTrendColumnId(-1), nullptr);
}

// Durations that tell which averaging mode was asked for.
class ModeBuffer : public DataBufferStatic {
  public:
    double GetDurationForAverages(int32_t mode) const override { return 10.0 * mode + 1.0; }
};

TEST(DataBufferLinks, ElapsedTimeTakesTheModeOfTheAveragingRecord) {
    ModeBuffer buffer;
    const int32_t record[] = {16, 4, 3, 50};
    EXPECT_EQ(buffer.GetElapsedTime(record), 31.0);
    EXPECT_EQ(buffer.GetElapsedTime(std::span<const int32_t>(record, 3)), 31.0);
    EXPECT_EQ(buffer.GetElapsedTime(std::span<const int32_t>(record, 2)), 0.0);

    // The base duration is the definition's total time of all averages.
    DataBufferPtr plain = buffer_test::buffer_of(DataTypeTime);
    const int32_t linear[] = {16, 4, 0};
    EXPECT_EQ(plain->GetElapsedTime(linear), plain->GetTypeParam().GetTotalTime(0));
    EXPECT_GT(plain->GetElapsedTime(linear), 0.0);
}

TEST(DataBufferLinks, DefinedPayloadSizeIsWhatTheOlderLayoutReports) {
    DataBufferPtr buffer = buffer_test::buffer_of(DataTypeTime);
    const auto value = DataBufferOld::Create(DataTypeWideband, 0);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(buffer->GetDefinedPayloadSize(*value), 8);
    const auto samples = DataBufferOld::Create(DataTypeTime, 0);
    ASSERT_NE(samples, nullptr);
    ASSERT_TRUE(samples->SetCount(5));
    EXPECT_EQ(buffer->GetDefinedPayloadSize(*samples), 45);
}

}  // namespace
