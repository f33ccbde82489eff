// The run's speed sources made from their records: one source per distinct record, the
// module and channel of DC and AC records, the spectra that spectrum records take (online
// points, fault sources, the default), the server sources, and a cache that does not
// outlive the run.

#include <gtest/gtest.h>

#include <algorithm>

#include "core/speed_source_param.h"
#include "core/stream_mem.h"
#include "engine/hw_modul.h"
#include "engine/meas_engine.h"
#include "engine_test_util.h"
#include "params/cell_settings.h"
#include "params/data_cell.h"
#include "params/data_cell_type_param.h"
#include "processors/data_processor.h"
#include "processors/data_processor_spec.h"
#include "processors/data_processor_tevra.h"
#include "processors/data_processor_ulmex.h"
#include "processors/speed_groups.h"
#include "processors/speed_sources.h"
#include "storage/data_buffer.h"
#include "storage/data_buffer_ulmex.h"
#include "support/test_support.h"

namespace {

using namespace engine_test;

class EngineSpeed : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        DemoModules(1, 3);
        MeasEngine::Messages errors;
        ASSERT_TRUE(engine.Init(errors, L"Speed", nullptr));
    }
    void TearDown() override {
        engine.Close();
        EngineTest::TearDown();
    }
    MeasEngine engine;
};

TEST_F(EngineSpeed, EqualRecordsShareOneSourceForTheRunOnly) {
    r6600::SpeedSourceValueParam a;
    a.value = 25.0;
    r6600::SpeedSourceValueParam b;
    b.value = 25.0;
    auto first = engine.CreateSpeedSource(&a);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->GetSpeed(0), 25.0);
    EXPECT_EQ(engine.CreateSpeedSource(&b), first);
    EXPECT_EQ(Count("MeasEngine::CreateSpeedSource: already created"), 1);

    // A new run never gets a source of the previous one.
    engine.Close();
    MeasEngine::Messages errors;
    ASSERT_TRUE(engine.Init(errors, L"Speed", nullptr));
    auto again = engine.CreateSpeedSource(&b);
    ASSERT_TRUE(again);
    EXPECT_NE(again, first);

    EXPECT_FALSE(engine.CreateSpeedSource(nullptr));
    r6600::SpeedSourceCommonParam none;
    EXPECT_FALSE(engine.CreateSpeedSource(&none));
}

TEST_F(EngineSpeed, KindsBuildTheirSources) {
    r6600::SpeedSourceValueParam negative;
    negative.value = -5.0;
    auto held = engine.CreateSpeedSource(&negative);
    ASSERT_TRUE(held);
    EXPECT_TRUE(held->HasSpeed());
    EXPECT_EQ(held->GetSpeed(0), 0.0);

    r6600::SpeedSourceNoSpeedParam noSpeed;
    auto zero = engine.CreateSpeedSource(&noSpeed);
    ASSERT_TRUE(zero);
    EXPECT_TRUE(zero->HasSpeed());

    // DC channel 9 with four DC inputs per module: module 2, its input 1.
    r6600::SpeedSourceDcParam dc;
    dc.channel = 9;
    auto dcSource = engine.CreateSpeedSource(&dc);
    EXPECT_TRUE(dynamic_cast<SignalAnalysis::DcSpeedSource*>(dcSource.get()) != nullptr);
    EXPECT_EQ(Count("MeasEngine::CreateSpeedSource DC: dcChannel = 9, addr = 2, modulChannel = 1"),
              1);
    ASSERT_EQ(engine.GetDevices().size(), 1u);
    EXPECT_EQ(engine.GetDevices()[0]->GetModule(), ::instrument().GetModule(2));
    EXPECT_EQ(engine.GetPositions(), (std::vector<int32_t>{2}));

    // AC channel 3: module 0, input 3.
    r6600::SpeedSourceAcSignalParam ac;
    ac.channel = 3;
    EXPECT_TRUE(engine.CreateSpeedSource(&ac));
    EXPECT_EQ(Count("MeasEngine::CreateSpeedSource AC: acChannel = 3, addr = 0, modulChannel = 3"),
              1);

    // A module beyond the instrument's: no device, nothing created, cached as empty.
    r6600::SpeedSourceTachoParam tacho;
    tacho.board = 7;
    EXPECT_FALSE(engine.CreateSpeedSource(&tacho));
    EXPECT_EQ(Count("MeasEngine::CreateSpeedSource error: hw module not found"), 1);
    EXPECT_FALSE(engine.CreateSpeedSource(&tacho));  // tried again
    EXPECT_EQ(Count("MeasEngine::CreateSpeedSource error: hw module not found"), 2);
    EXPECT_EQ(Count("MeasEngine::CreateSpeedSource Tacho: addr = 7"), 2);
    EXPECT_EQ(engine.GetDevices().size(), 2u);
}

TEST_F(EngineSpeed, SpectrumRecordsMeasureTheDefaultVelocitySpectrumOfTheirChannel) {
    // AC channel 5 with four inputs per module: module 1. No spectrum of the run measures
    // the channel, so the device makes the default velocity spectrum for it.
    r6600::SpeedSourceSpectrumParam band;
    band.channel = 5;
    band.minimum_speed = 10.0;
    band.maximum_speed = 100.0;
    band.minimum_peak_rms = 0.5;
    auto first = engine.CreateSpeedSource(&band);
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->IsSpectrumBased());
    EXPECT_EQ(Count("MeasEngine::GetDataProcessorForSpectrumSpeedSource: acChannel = 5, addr = 1"),
              1);
    ASSERT_EQ(engine.GetDevices().size(), 1u);
    HwModul& device = *engine.GetDevices()[0];
    EXPECT_EQ(device.GetModule(), ::instrument().GetModule(1));
    ASSERT_EQ(device.GetProcessors().size(), 1u);
    DataProcessor* spectrum = device.GetProcessors()[0];
    EXPECT_EQ(first->GetSourceProcessor(), spectrum);
    ASSERT_NE(spectrum->GetBuffer(), nullptr);
    EXPECT_TRUE(
        spectrum->GetBuffer()->GetItemTypeParam().Equals(MeasEngine::DefaultVelocitySpectrum(5)));
    // The internal measurement is not one of the run's.
    EXPECT_TRUE(engine.GetProcessors().empty());
    EXPECT_TRUE(engine.GetMeasurements().empty());

    // Another band on the same channel: a new source over the same spectrum.
    r6600::SpeedSourceSpectrumParam wider;
    wider.channel = 5;
    wider.maximum_speed = 200.0;
    auto second = engine.CreateSpeedSource(&wider);
    ASSERT_TRUE(second);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->GetSourceProcessor(), spectrum);
    EXPECT_EQ(device.GetProcessors().size(), 1u);

    // The line-frequency kind makes its inner source first, with its own cache entry.
    r6600::SpeedSourceSpectrumWithLineFreqParam line;
    line.channel = 5;
    auto inner = std::make_unique<r6600::SpeedSourceValueParam>();
    inner->value = 50.0;
    line.line_freq_speed_source = std::move(inner);
    auto third = engine.CreateSpeedSource(&line);
    ASSERT_TRUE(third);
    EXPECT_EQ(third->GetSourceProcessor(), spectrum);
    // In the log: the inner source is made and logged between the two line-frequency lines.
    const std::vector<std::string> order = {
        "MeasEngine::CreateSpeedSource: creating speed source for line freq...",
        "MeasEngine::CreateSpeedSource: created",
        "MeasEngine::CreateSpeedSource: speed source for line freq created",
        "MeasEngine::CreateSpeedSource: created"};
    const std::vector<std::string> messages = ProgramMessages();
    auto at = messages.begin();
    for (const std::string& text : order) {
        at = std::find(at, messages.end(), text);
        ASSERT_NE(at, messages.end()) << text;
        ++at;
    }
    r6600::SpeedSourceValueParam fifty;
    fifty.value = 50.0;
    engine.CreateSpeedSource(&fifty);
    EXPECT_EQ(Count("MeasEngine::CreateSpeedSource: already created"), 1);

    // A channel beyond the instrument's modules: no spectrum, no source.
    r6600::SpeedSourceSpectrumParam far;
    far.channel = 40;
    EXPECT_FALSE(engine.CreateSpeedSource(&far));
    EXPECT_EQ(Count("MeasEngine::CreateSpeedSource error: spectrum dp not created"), 1);
}

TEST(DefaultVelocitySpectrum, StoredFormHoldsEveryValue) {
    if (!test::have_python())
        GTEST_SKIP() << "no python3";
    r6600::DataCellTypeParam block = MeasEngine::DefaultVelocitySpectrum(6);
    std::vector<uint8_t> bytes;
    r6600::StreamMem stream;
    stream.AttachVector(&bytes);
    ASSERT_TRUE(block.Write(stream));
    test::TempDir dir;
    test::write_bytes(dir / "block.bin", std::string(bytes.begin(), bytes.end()));
    // The stored chunk: size, type, subtype, then the spectrum settings chunk field by field.
    const std::string check = R"(
import struct, sys
b = open(sys.argv[1], 'rb').read()
fields = [(0, '<i', 122), (4, '<i', 4), (8, '<i', 0), (12, '<i', 110),
          (16, '<f', 10.0), (20, '<f', 1600.0), (24, '<B', 6), (25, '<i', 1600),
          (29, '<B', 1), (30, '<B', 0),
          (31, '<i', 20), (35, '<i', 0), (39, '<i', 0), (43, '<f', 0.0), (47, '<f', 100.0),
          (51, '<i', 36), (55, '<i', 5), (59, '<i', 5)]
fields += [(63 + k, '<B', 0) for k in range(24)]
fields += [(87, '<i', 0), (91, '<B', 0), (92, '<f', 6400.0), (96, '<B', 0), (97, '<B', 1),
           (98, '<i', 20), (102, '<i', 0), (106, '<i', 0), (110, '<f', 0.0), (114, '<f', 100.0),
           (118, '<I', 1)]
bad = [(o, f, v, struct.unpack_from(f, b, o)[0]) for o, f, v in fields
       if struct.unpack_from(f, b, o)[0] != v]
print(len(b), bad)
)";
    EXPECT_EQ(test::run_python(check, dir / "block.bin"), "122 []");
}

TEST_F(EngineSpeed, SpectrumRecordsUseTheVelocitySpectrumOfAFaultSourceMeasurement) {
    r6600::DataCellTypeParam expert;
    expert.type = r6600::DataTypeTevra;
    expert.LoadDefaultSettings();
    expert.GetSettings<r6600::TevraSettings>()->channel = 0;
    auto buffer = item_buffer(3, expert);
    ASSERT_TRUE(buffer);
    int32_t code = -1;
    MeasEngine::Messages errors, warnings;
    std::vector<r6600::DataBuffer*> all{buffer.get()};
    ASSERT_TRUE(engine.AddMeasurement(buffer.get(), all, code, errors, warnings));
    ASSERT_EQ(engine.GetProcessors().size(), 1u);
    auto* tevra = dynamic_cast<DataProcessorTevra*>(engine.GetProcessors()[0]);
    ASSERT_NE(tevra, nullptr);
    DataProcessorSpec* own = tevra->GetSpectrumProcessor();
    ASSERT_NE(own, nullptr);

    // On the measurement's channel its spectrum itself feeds the source.
    r6600::SpeedSourceSpectrumParam same;
    same.channel = 0;
    same.maximum_speed = 100.0;
    auto first = engine.CreateSpeedSource(&same);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->GetSourceProcessor(), own);
    EXPECT_EQ(Count("MeasEngine::GetDataProcessorForSpectrumSpeedSource: spec vel on tevra found"),
              1);

    // On another channel of the module the same spectrum definition is measured there.
    r6600::SpeedSourceSpectrumParam other;
    other.channel = 1;
    other.maximum_speed = 100.0;
    auto second = engine.CreateSpeedSource(&other);
    ASSERT_TRUE(second);
    EXPECT_EQ(
        Count("MeasEngine::GetDataProcessorForSpectrumSpeedSource: spec vel on other tevra found"),
        1);
    const DataProcessor* made = second->GetSourceProcessor();
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made, own);
    r6600::DataCellTypeParam expected = own->GetBuffer()->GetItemTypeParam();
    *expected.GetFirstChannelPtr() = 1;
    EXPECT_TRUE(made->GetBuffer()->GetItemTypeParam().Equals(expected));
    // What a dependent processor asks the device for, a whole cell: the hidden measurement
    // of an equal one; a cell that differs in its treshold alone is measured on its own.
    ASSERT_EQ(engine.GetDevices().size(), 1u);
    HwModul& device = *engine.GetDevices()[0];
    r6600::DataCell cell = made->GetBuffer()->GetDataCell();
    r6600::DataBuffer* source = device.GetSourceBuffer(cell, code, errors, warnings);
    EXPECT_EQ(source, made->GetBuffer());
    EXPECT_EQ(device.FindProcessorForBuffer(source), made);
    cell.threshold = 1.0;
    r6600::DataBuffer* gated = device.GetSourceBuffer(cell, code, errors, warnings);
    ASSERT_NE(gated, nullptr);
    EXPECT_NE(gated, source);
    EXPECT_EQ(device.GetSourceBuffer(cell, code, errors, warnings), gated);
    // A request by definition alone takes the first of the two.
    EXPECT_EQ(device.GetOrCreateProcessor(expected, engine, code, errors, warnings), source);
    engine.Close();  // before the measurement's buffer goes
}

TEST_F(EngineSpeed, AnOnlinePointOfACellNotValidRunsWithoutProcessorAndSaysSoInItsValues) {
    r6600::DataCellTypeParam pointDefinition;
    pointDefinition.type = r6600::DataTypeUlmexPoint;
    pointDefinition.LoadDefaultSettings();
    pointDefinition.GetUlmexPointPtr()->channel = 0;
    r6600::OwnedDataBuffer point = item_buffer(4, pointDefinition);
    ASSERT_NE(point, nullptr);
    point->GetDataCell().valid = 0;
    auto* ulmex = dynamic_cast<r6600::DataBufferUlmex*>(point.get());
    ASSERT_NE(ulmex, nullptr);
    for (int i = 0; i < r6600::UlmexValueBlock::kValueCount; ++i)
        ASSERT_EQ(ulmex->block.GetValueRecord(i).status, 0x2000) << "a fresh block: no reading";

    std::vector<r6600::DataBuffer*> all{point.get()};
    int32_t code = -1;
    MeasEngine::Messages errors, warnings;
    ASSERT_TRUE(engine.AddMeasurement(point.get(), all, code, errors, warnings));
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(engine.GetProcessors().empty());
    // Every value of the point says "not valid" to the unit's clients.
    for (int i = 0; i < r6600::UlmexValueBlock::kValueCount; ++i)
        EXPECT_EQ(ulmex->block.GetValueRecord(i).status, 0x1000000) << "value " << i;
    engine.Close();
}

TEST_F(EngineSpeed, SpectrumRecordsPreferTheVelocitySpectrumOfAnOnlinePoint) {
    // An online point on channel 0 and a fault-source measurement on channel 1.
    r6600::DataCellTypeParam pointDefinition;
    pointDefinition.type = r6600::DataTypeUlmexPoint;
    pointDefinition.LoadDefaultSettings();
    pointDefinition.GetUlmexPointPtr()->machineId = 3;
    pointDefinition.GetUlmexPointPtr()->channel = 0;
    r6600::DataCellTypeParam expert;
    expert.type = r6600::DataTypeTevra;
    expert.LoadDefaultSettings();
    expert.GetSettings<r6600::TevraSettings>()->channel = 1;
    std::vector<r6600::OwnedDataBuffer> buffers;
    buffers.push_back(item_buffer(4, pointDefinition));
    buffers.push_back(item_buffer(5, expert));
    std::vector<r6600::DataBuffer*> all{buffers[0].get(), buffers[1].get()};
    for (r6600::DataBuffer* b : all) {
        ASSERT_NE(b, nullptr);
        int32_t code = -1;
        MeasEngine::Messages errors, warnings;
        ASSERT_TRUE(engine.AddMeasurement(b, all, code, errors, warnings))
            << (errors.empty() ? "" : std::string(errors[0].begin(), errors[0].end()));
    }
    ASSERT_EQ(engine.GetProcessors().size(), 2u);
    auto* point = dynamic_cast<DataProcessorUlmex*>(engine.GetProcessors()[0]);
    auto* tevra = dynamic_cast<DataProcessorTevra*>(engine.GetProcessors()[1]);
    ASSERT_TRUE(point != nullptr && tevra != nullptr);
    const DataProcessor* velocity = point->GetVelocitySpectrumProcessor();
    ASSERT_NE(velocity, nullptr);

    // On the point's channel its velocity spectrum itself feeds the source.
    r6600::SpeedSourceSpectrumParam same;
    same.channel = 0;
    same.maximum_speed = 100.0;
    auto first = engine.CreateSpeedSource(&same);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->GetSourceProcessor(), velocity);
    EXPECT_EQ(
        Count("MeasEngine::GetDataProcessorForSpectrumSpeedSource: spec vel on ulmex point found"),
        1);

    // On the fault source's channel the point's definition still comes first: measured anew
    // on that channel, not the fault source's own spectrum.
    r6600::SpeedSourceSpectrumParam other;
    other.channel = 1;
    other.maximum_speed = 100.0;
    auto second = engine.CreateSpeedSource(&other);
    ASSERT_TRUE(second);
    EXPECT_EQ(Count("MeasEngine::GetDataProcessorForSpectrumSpeedSource: spec vel on other "
                    "ulmex point found"),
              1);
    EXPECT_EQ(Count("MeasEngine::GetDataProcessorForSpectrumSpeedSource: spec vel on tevra found"),
              0);
    const DataProcessor* made = second->GetSourceProcessor();
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made, tevra->GetSpectrumProcessor());
    r6600::DataCellTypeParam expected = velocity->GetBuffer()->GetItemTypeParam();
    *expected.GetFirstChannelPtr() = 1;
    EXPECT_TRUE(made->GetBuffer()->GetItemTypeParam().Equals(expected));
    engine.Close();  // before the measurements' buffers go
}

TEST_F(EngineSpeed, ServerRecordReplacesTheSourceOfItsId) {
    r6600::SpeedSourceServerParam server;
    server.id = 4;
    auto first = engine.CreateSpeedSource(&server);
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->HasSpeed());  // until the server sends a value
    ASSERT_EQ(engine.GetServerSpeedSources().count(4), 1u);
    EXPECT_EQ(engine.GetServerSpeedSources().at(4), first);
    engine.Close();
    EXPECT_TRUE(engine.GetServerSpeedSources().empty());
}

TEST_F(EngineSpeed, GroupsCarryTheEngineMarker) {
    auto detection = engine.CreateSpeedDetectionGroup(12, 0);
    auto treshold = engine.CreateTresholdGroup(12);
    ASSERT_TRUE(detection && treshold);
    EXPECT_TRUE(detection->IsEngineGroup());
    EXPECT_TRUE(treshold->IsEngineGroup());
    EXPECT_EQ(detection->GetKey(), 12);
    EXPECT_EQ(Count("MeasEngine::CreateSpeedDetectionGroup machine id 12, multiplex 0"), 1);
    EXPECT_EQ(Count("MeasEngine::CreateTresholdGroup machine id 12"), 1);
}

}  // namespace
