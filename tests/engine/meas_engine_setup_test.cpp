// Setting a run up: which measurements get which processor, how the module's sample rate
// follows the measurements, how devices and multiplexer positions are formed, and the
// processing order of dependent processors.

#include <gtest/gtest.h>

#include <json/value.h>

#include <set>

#include "core/definitions.h"
#include "core/signal_characteristics.h"
#include "core/signal_group.h"
#include "engine/hw_modul.h"
#include "engine/meas_duration_counter.h"
#include "engine/meas_engine.h"
#include "engine_test_util.h"
#include "params/meas_enums.h"
#include "processors/data_processor.h"
#include "processors/data_processor_spec.h"
#include "storage/data_buffer_static.h"
#include "storage/project_analyser.h"
#include "support/test_support.h"

namespace {

using namespace engine_test;

std::string narrow(const std::wstring& w) {
    return std::string(w.begin(), w.end());
}

class EngineSetup : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        DemoModules(1, 3);
        MeasEngine::Messages errors;
        ASSERT_TRUE(engine.Init(errors, L"Setup", nullptr));
    }
    void TearDown() override {
        engine.Close();
        EngineTest::TearDown();
    }
    struct Added {
        bool ok = false;
        int32_t code = -1;
        MeasEngine::Messages errors;
    };
    // A measurement of the definition; a type without buffer class rides on a spectrum
    // buffer that carries the definition.
    Added Add(const r6600::DataCellTypeParam& params, int32_t id = 1, bool valid = true) {
        buffers.push_back(item_buffer(id, params));
        if (!buffers.back()) {
            buffers.back() = item_buffer(id, spectrum(400, 1000.0f, 0));
            buffers.back()->GetItemTypeParam() = params;
        }
        r6600::DataBuffer* b = buffers.back().get();
        Added a;
        b->GetDataCell().valid = valid ? 1 : 0;
        MeasEngine::Messages warnings;
        std::vector<r6600::DataBuffer*> all{b};
        a.ok = engine.AddMeasurement(b, all, a.code, a.errors, warnings);
        return a;
    }

    MeasEngine engine;
    std::vector<r6600::OwnedDataBuffer> buffers;
};

r6600::DataCellTypeParam of_type(int32_t type) {
    r6600::DataCellTypeParam p;
    p.type = static_cast<r6600::DataType>(type);
    p.LoadDefaultSettings();
    return p;
}

TEST_F(EngineSetup, MeasurementsWithoutProcessorClassAreRegisteredWithTheirCodes) {
    const Added invalid = Add(spectrum(400, 1000.0f, 0), 1, false);
    EXPECT_TRUE(invalid.ok);
    EXPECT_EQ(invalid.code, 0);
    EXPECT_FALSE(engine.HasDataProcessors());
    EXPECT_TRUE(Logged("meas "));

    struct Case {
        int32_t type;
        bool ok;
        int32_t code;
    };
    for (const Case& c : {Case{5, false, 1}, Case{26, false, 1}, Case{18, true, 0}}) {
        const Added a = Add(of_type(c.type), 10 + c.type);
        EXPECT_EQ(a.ok, c.ok) << "type " << c.type;
        EXPECT_EQ(a.code, c.code) << "type " << c.type;
        if (c.code == 1) {
            ASSERT_FALSE(a.errors.empty());
            EXPECT_EQ(narrow(a.errors.back()), "unknown data type");
        }
    }
    EXPECT_FALSE(engine.HasDataProcessors());
    EXPECT_EQ(engine.GetMeasurements().size(), 4u);
}

// A value buffer bound to its project that offers a main signal group, as the spectral
// classes do: with band files for its item in the project it gets limit bands.
class LimitedValueBuffer : public r6600::DataBufferStatic {
  public:
    static r6600::OwnedDataBuffer For(const r6600::ProjectItem& item,
                                      r6600::ProjectAnalyser* project) {
        auto* buffer = new LimitedValueBuffer();
        buffer->item_ = item;
        buffer->project_ = project;
        buffer->ResetRecordState();
        return r6600::OwnedDataBuffer(buffer);
    }
    r6600::SignalGroup* GetMainGroup() override { return &group; }

    r6600::SignalGroup group{L"A", std::make_shared<r6600::SignalCharacteristicsCommon>()};
};

TEST_F(EngineSetup, ExternalValuesGetNoProcessorAndRefuseALimitChecker) {
    test::TempDir dir;
    r6600::ProjectAnalyser project;
    project.directory = test::wide(dir.path());
    project.name = L"proj";
    auto root = std::make_unique<r6600::ProjectItem>();
    root->id = 1;
    root->parentId = 1;
    root->SetName("root", 0);
    project.AppendItem(std::move(root));
    // Machine, place, measurement.
    uint32_t id = 1;
    for (const char* name : {"machine", "place", "value"}) {
        r6600::ProjectItem* made = nullptr;
        ASSERT_EQ(project.AddItem(made, id, 0, name, true), r6600::NoError);
        ASSERT_NE(made, nullptr);
        id = static_cast<uint32_t>(made->id);
    }
    // An overall value entered by hand, with a band file.
    r6600::ProjectItem copy = *project.GetItem(id);
    ASSERT_EQ(copy.body.nodeType, r6600::NodeMeasurement);
    copy.body.cell.typeParam = of_type(r6600::DataTypeWideband);
    copy.body.cell.typeParam.subtype = r6600::SubtypeManualEntry;
    ASSERT_EQ(project.UpdateItem(copy, false), r6600::NoError);
    ASSERT_TRUE(project.GetItem(id)->body.cell.typeParam.IsExternalValue());
    Json::Value borders(Json::objectValue);
    borders[std::to_string(id)]["names"].append("band.txt");
    project.SetExtra("borders", borders);

    struct Case {
        bool limited;
        bool ok;
        int32_t code;
    };
    for (const Case& c : {Case{false, true, 0}, Case{true, false, 10}}) {
        SCOPED_TRACE(c.limited);
        auto buffer = LimitedValueBuffer::For(*project.GetItem(id), &project);
        if (c.limited)
            buffer->LoadLimitBands();
        ASSERT_EQ(buffer->GetLimitBands() != nullptr, c.limited);
        auto& value = static_cast<r6600::DataBufferStatic&>(*buffer);
        value.value = 4.5;  // the value entered
        int32_t code = -1;
        MeasEngine::Messages errors, warnings;
        std::vector<r6600::DataBuffer*> all{buffer.get()};
        EXPECT_EQ(engine.AddMeasurement(buffer.get(), all, code, errors, warnings), c.ok);
        EXPECT_EQ(code, c.code);
        // Only the refused value loses its data.
        EXPECT_EQ(r6600::is_invalid(value.value), c.limited);
        EXPECT_FALSE(engine.HasDataProcessors());
        engine.Close();  // before the buffer goes
    }
}

// The classes themselves are the processor factory's (tests/processors).
TEST_F(EngineSetup, ProcessorsComeFromTheFactoryAndATypeWithoutClassIsRefused) {
    auto plain = item_buffer(1, spectrum(400, 1000.0f, 0));
    std::unique_ptr<DataProcessor> p = engine.NewDataProcessor(plain.get(), false);
    EXPECT_NE(dynamic_cast<DataProcessorSpec*>(p.get()), nullptr);

    // A wrapper inside a wrapper: no class, and no endless recursion.
    r6600::DataCellTypeParam nested = of_type(r6600::DataTypeMinMax);
    nested.innerType = r6600::DataTypeMinMax;
    // The buffer of a wrapped wrapper does not exist: give a spectrum buffer the definition.
    auto wrapped = item_buffer(2, spectrum(400, 1000.0f, 0));
    wrapped->GetItemTypeParam() = nested;
    r6600::DataBuffer* b = wrapped.get();
    EXPECT_EQ(engine.NewDataProcessor(b, false), nullptr);
    int32_t code = -1;
    MeasEngine::Messages errors, warnings;
    EXPECT_EQ(engine.CreateDataProcessor(b, {}, code, errors, warnings), nullptr);
    EXPECT_EQ(code, 1);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(narrow(errors[0]), "unknown data type");
}

TEST_F(EngineSetup, ModulesFormOneDevicePerModuleAndSortedPositions) {
    // Modules 2, 0, 2, 1 (four inputs each): channel 4 x module.
    int32_t id = 1;
    for (uint8_t m : {2, 0, 2, 1}) {
        const Added a = Add(spectrum(400, 1000.0f, static_cast<uint8_t>(4 * m)), id++);
        ASSERT_TRUE(a.ok) << (a.errors.empty() ? "" : narrow(a.errors[0]));
    }
    EXPECT_EQ(engine.GetDevices().size(), 3u);
    EXPECT_EQ(engine.GetPositions(), (std::vector<int32_t>{2, 0, 1}));
    EXPECT_TRUE(engine.HasDataProcessors());
    MeasEngine::Messages errors;
    EXPECT_TRUE(engine.EndInitialisation(errors, false));
    EXPECT_EQ(engine.GetPositions(), (std::vector<int32_t>{0, 1, 2}));
    EXPECT_FALSE(multiplexerCycling.load());  // no multiplexer
    ASSERT_EQ(engine.GetDevices()[0]->GetProcessors().size(), 2u);
}

TEST(ModuleRate, RisesOnDemandAndRefusesRatesItCannotDecimateTo) {
    // A source that offers 32768, 65536 and 196608 Hz; the module starts at 32768.
    const auto offers = [](int32_t r) { return r == 32768 || r == 65536 || r == 196608; };
    struct Step {
        int32_t required;
        bool wantsHigh;
        int32_t code;
        int32_t rate;  // the module's rate afterwards
    };
    const Step steps[] = {
        {32768, false, 0, 32768},   {8192, true, 0, 65536},  // prefers the high rate: rises
        {24576, false, 7, 65536},  // 65536 is no 2-and-3 multiple of 24576
        {16384, false, 0, 65536},  // factor 4
        {196608, false, 0, 196608},
    };
    int32_t rate = 32768;
    for (const Step& s : steps) {
        EXPECT_EQ(HwModul::NegotiateRate(rate, s.required, s.wantsHigh, true, offers), s.code)
            << s.required;
        EXPECT_EQ(rate, s.rate) << s.required;
    }
    // A higher rate the source does not offer is refused and leaves the rate.
    int32_t low = 32768;
    EXPECT_EQ(HwModul::NegotiateRate(low, 131072, false, true, offers), 7);
    EXPECT_EQ(low, 32768);
}

TEST_F(EngineSetup, ModuleRateFollowsTheSpectraOfItsMeasurements) {
    int32_t id = 1;
    for (const auto& [range, rate] : {std::pair{12800.0f, 32768}, std::pair{25600.0f, 65536},
                                      std::pair{6400.0f, 65536}, std::pair{76800.0f, 196608}}) {
        const Added a = Add(spectrum(3200, range, 0), id++);
        ASSERT_TRUE(a.ok) << range << (a.errors.empty() ? "" : narrow(a.errors[0]));
        ASSERT_EQ(engine.GetDevices().size(), 1u);
        EXPECT_EQ(engine.GetDevices()[0]->GetCurrentRate(), rate) << range;
    }
}

// A processor that depends on the processors named in `needs`.
class FakeProcessor : public DataProcessor {
  public:
    explicit FakeProcessor(int32_t id) { header.SetItemId(id); }
    bool IsDependentOn(const DataProcessor& other) override {
        return needs.count(other.GetItemId()) != 0;
    }
    void FreeRunData() override {}
    bool AttachBuffer(r6600::DataBuffer*, int32_t&, Messages&, Messages&) override { return true; }
    bool SetupRun(const void*) override { return true; }
    void Rearm() override {}
    void SetSeconds(double total, double progress) {
        totalSeconds = total;
        progressSeconds = progress;
    }
    void SetBlocked(bool on) { blocked = on; }
    std::set<int32_t> needs;
};

std::vector<int32_t> ids(const std::vector<DataProcessor*>& list) {
    std::vector<int32_t> out;
    for (const DataProcessor* p : list)
        out.push_back(p->GetItemId());
    return out;
}

TEST_F(EngineSetup, DependencySortMovesDependantsBehindAndStopsOnCycles) {
    struct Case {
        const char* name;
        std::vector<std::set<int32_t>> needs;  // needs of processors 1, 2, 3
        int speedFeeder;                       // index of the feeder of the module speed, -1
        bool sorted;
        std::vector<int32_t> order;
    };
    const Case cases[] = {
        {"independent", {{}, {}, {}}, -1, true, {1, 2, 3}},
        {"first needs last", {{3}, {}, {}}, -1, true, {2, 3, 1}},
        {"chain", {{2}, {3}, {}}, -1, true, {3, 2, 1}},
        {"mutual pair keeps order", {{2}, {1}, {}}, -1, true, {1, 2, 3}},
        {"three-cycle", {{2}, {3}, {1}}, -1, false, {1, 2, 3}},
        // Whatever stands before the feeder of the module speed moves behind it, except
        // what the feeder itself depends on.
        {"speed feeder goes first", {{3}, {}, {}}, 2, true, {3, 2, 1}},
        {"speed feeder after its own source", {{}, {}, {1}}, 2, true, {1, 3, 2}},
    };
    for (const Case& c : cases) {
        std::vector<std::unique_ptr<FakeProcessor>> owned;
        std::vector<DataProcessor*> list;
        for (int32_t i = 0; i < 3; ++i) {
            owned.push_back(std::make_unique<FakeProcessor>(i + 1));
            owned.back()->needs = c.needs[static_cast<std::size_t>(i)];
            list.push_back(owned.back().get());
        }
        const DataProcessor* feeder =
            c.speedFeeder >= 0 ? list[static_cast<std::size_t>(c.speedFeeder)] : nullptr;
        EXPECT_EQ(HwModul::SortProcessors(list, feeder), c.sorted) << c.name;
        EXPECT_EQ(ids(list), c.order) << c.name;
    }
    EXPECT_TRUE(Logged("HwModul: processors depend on each other in a cycle"));
}

// A measurement registered before the condition it waits for still runs after it on the
// device: the condition's limits make its buffer a condition buffer, which the dependency
// test and the device's condition list go by.
TEST_F(EngineSetup, AMeasurementAddedBeforeItsConditionRunsAfterIt) {
    auto measured = item_buffer(2, spectrum(400, 1000.0f, 0));
    measured->GetDataCell().cellWordA = 1;  // the condition's item id
    auto condition = item_buffer(1, of_type(r6600::DataTypeWideband));
    r6600::Condition band;
    band.type = r6600::Condition::kRange;
    ASSERT_TRUE(condition->SetCondition(&band));
    ASSERT_TRUE(measured->SetStartConditionSource(condition.get()));
    std::vector<r6600::DataBuffer*> all{measured.get(), condition.get()};
    // The engine holds them until it is closed.
    buffers.push_back(std::move(measured));
    buffers.push_back(std::move(condition));
    for (r6600::DataBuffer* b : all) {
        int32_t code = -1;
        MeasEngine::Messages errors, warnings;
        ASSERT_TRUE(engine.AddMeasurement(b, all, code, errors, warnings)) << b->GetItemId();
    }
    MeasEngine::Messages errors;
    ASSERT_TRUE(engine.EndInitialisation(errors, false));
    ASSERT_EQ(engine.GetDevices().size(), 1u);
    std::vector<int32_t> order;
    for (const DataProcessor* p : engine.GetDevices()[0]->GetProcessors())
        order.push_back(p->GetItemId());
    EXPECT_EQ(order, (std::vector<int32_t>{1, 2}));
    // The log marks the condition processor.
    const std::vector<std::string> lines = ProgramMessages();
    const auto sorted = std::find(lines.begin(), lines.end(), "sorted processors:");
    ASSERT_NE(sorted, lines.end());
    ASSERT_GE(lines.end() - sorted, 3);
    EXPECT_EQ(sorted[1], " (cond)");  // the items have no names
    EXPECT_EQ(sorted[2], "");
}

// A device whose end-of-run test the test asks, over processors it is given (owned).
class ControlledModul : public HwModul {
  public:
    using HwModul::RunEnds;
    void Give(std::unique_ptr<DataProcessor> p) { processors.push_back(p.release()); }
};

TEST_F(EngineSetup, AControlModeRunLogsWhatItWaitsFor) {
    const int32_t level = ProgramLog().GetLevel();
    ProgramLog().SetLevel(1);
    ControlledModul device;
    device.SetControlMode(true);
    auto busy = std::make_unique<FakeProcessor>(5);  // no reading stored yet: not done
    auto waiting = std::make_unique<FakeProcessor>(4);
    waiting->SetBlocked(true);  // waits for its control button
    device.Give(std::move(busy));
    device.Give(std::move(waiting));
    EXPECT_FALSE(device.RunEnds());
    EXPECT_EQ(Count("not done: 5, "), 1);
    EXPECT_EQ(Count("wait ctrl: 4, "), 1);
    ProgramLog().SetLevel(level);
}

TEST(MeasDurationCounter, OnlyTheOwnerOfTheLongestReadingUpdatesIt) {
    MeasDurationCounter& counter = MeasDurationCounter::Global();
    FakeProcessor shortOne(1), tooShort(2), longest(3);
    shortOne.SetSeconds(10.0, 0.0);
    tooShort.SetSeconds(3.0, 0.0);
    longest.SetSeconds(20.0, 0.0);
    int deviceA = 0, deviceB = 0;
    counter.Reset();
    counter.Offer(&shortOne, &deviceA, 4.0);
    counter.Offer(&tooShort, &deviceA, 4.0);
    counter.Offer(&longest, &deviceB, 4.0);
    counter.Start();
    EXPECT_TRUE(counter.IsTracking());
    EXPECT_EQ(counter.GetLongest(), 20.0);
    longest.SetSeconds(20.0, 2.6);
    counter.Update(&deviceA);  // not the owner: nothing changes
    EXPECT_EQ(counter.GetShown(), 0);
    counter.Update(&deviceB);
    EXPECT_EQ(counter.GetShown(), 3);
    longest.SetSeconds(20.0, 0.5);  // a new reading after one that started
    counter.Update(&deviceB);
    EXPECT_EQ(counter.GetShown(), 20);
    counter.Reset();
    EXPECT_FALSE(counter.IsTracking());
    EXPECT_EQ(counter.GetShown(), 0);
}

TEST_F(EngineSetup, CloseOnAnIdleEngineWritesItsTwoLines) {
    MeasEngine idle;
    idle.Close();
    EXPECT_GE(Count("MeasEngine close begin"), 1);
    EXPECT_GE(Count("MeasEngine close end"), 1);
    EXPECT_FALSE(idle.IsLoopRunning());
}

}  // namespace
