// What the engine measures with the rules around a reading: the speed a spectrum speed source
// finds in its band, the module rate of the measurements that need the full input rate, a
// measurement's treshold and what it gates, an overall value as start condition in a
// triggered module, the orbit check of a two-sided spectrum, the machine groups of the
// online points and the exclusion keys. One demo module whose channel 0 carries 50 Hz.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "acquisition/device/board_status.h"
#include "core/data_record_header.h"
#include "core/definitions.h"
#include "core/speed_source_param.h"
#include "engine/hw_modul.h"
#include "engine/meas_engine.h"
#include "engine_test_util.h"
#include "params/cell_settings.h"
#include "processors/data_processor.h"
#include "processors/data_processor_orda.h"
#include "processors/data_processor_ulmex.h"
#include "processors/speed_groups.h"
#include "storage/condition.h"
#include "storage/data_buffer.h"
#include "storage/data_buffer_ulmex.h"
#include "storage/ulmex_value_block.h"

namespace {

using namespace engine_test;
using namespace std::chrono_literals;

std::string narrow(const std::wstring& text) {
    return std::string(text.begin(), text.end());
}

r6600::DataCellTypeParam definition(r6600::DataType type, uint8_t channel = 0) {
    r6600::DataCellTypeParam d;
    d.type = type;
    d.LoadDefaultSettings();
    if (uint8_t* first = d.GetFirstChannelPtr())
        *first = channel;
    return d;
}

class EngineValues : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        DemoModules(1, 1);
    }
    void TearDown() override {
        engine.Close();
        EngineTest::TearDown();
    }
    r6600::DataBuffer* Keep(r6600::OwnedDataBuffer buffer) {
        buffers.push_back(std::move(buffer));
        return buffers.back().get();
    }
    // A new run of the measurements; false with the first error when one is refused.
    bool Add(const std::vector<r6600::DataBuffer*>& all, std::string* error = nullptr,
             int32_t* code = nullptr) {
        MeasEngine::Messages errors, warnings;
        if (!engine.Init(errors, L"Values", nullptr))
            return false;
        ::instrument().SetModulesStartMode(1);  // readings one after the other
        for (r6600::DataBuffer* b : all) {
            int32_t result = -1;
            errors.clear();
            const bool added = engine.AddMeasurement(b, all, result, errors, warnings);
            if (code != nullptr)
                *code = result;
            if (!added) {
                if (error != nullptr && !errors.empty())
                    *error = narrow(errors.front());
                return false;
            }
        }
        return true;
    }
    // The end of initialisation, then every stored reading's header is kept by item id.
    void EndInitialisation() {
        MeasEngine::Messages errors;
        ASSERT_TRUE(engine.EndInitialisation(errors, false));
        for (DataProcessor* p : engine.GetProcessors()) {
            p->AddReadingCallback([this](DataProcessor& q) {
                // On the device's thread, which stands where the reading was stored.
                const r6600::FILETIME end = engine.GetDevices().at(0)->GetDataTime();
                std::lock_guard<std::mutex> g(lock);
                readings[q.GetItemId()].push_back(q.GetHeader());
                ends[q.GetItemId()].push_back(end);
                return true;
            });
        }
    }
    std::vector<r6600::DataRecordHeader> Readings(int32_t id) {
        std::lock_guard<std::mutex> g(lock);
        return readings[id];
    }
    // The data times at which the readings of a measurement were stored.
    std::vector<r6600::FILETIME> Ends(int32_t id) {
        std::lock_guard<std::mutex> g(lock);
        return ends[id];
    }
    // Runs until `done` holds (or a generous limit passes), then stops and waits for the
    // loop to end.
    template <typename Done>
    bool RunUntil(Done done) {
        MeasEngine::Messages errors;
        if (!engine.Start(errors))
            return false;
        const bool reached = wait_until(done, 30s);
        engine.Stop(false, true);
        return wait_until([&] { return !engine.IsLoopRunning(); }, 60s) && reached;
    }

    std::vector<r6600::OwnedDataBuffer> buffers;
    MeasEngine engine;
    std::mutex lock;
    std::map<int32_t, std::vector<r6600::DataRecordHeader>> readings;
    std::map<int32_t, std::vector<r6600::FILETIME>> ends;
};

TEST_F(EngineValues, ASpectrumSpeedSourceFindsTheToneInsideItsBand) {
    struct Case {
        const char* name;
        std::unique_ptr<r6600::SpeedSourceParam> source;
    };
    std::vector<Case> cases;
    {
        auto band = std::make_unique<r6600::SpeedSourceSpectrumParam>();
        band->channel = 0;
        band->minimum_speed = 40.0;
        band->maximum_speed = 60.0;
        cases.push_back({"band 40-60 Hz", std::move(band)});
    }
    {
        // The band just below 52 Hz (5 % wide) holds the tone; without a peak it would
        // answer half a percent below 52 Hz.
        auto line = std::make_unique<r6600::SpeedSourceSpectrumWithLineFreqParam>();
        line->channel = 0;
        auto reference = std::make_unique<r6600::SpeedSourceValueParam>();
        reference->value = 52.0;
        line->line_freq_speed_source = std::move(reference);
        line->line_freq_coef = 1.0;
        cases.push_back({"line frequency 52 Hz", std::move(line)});
    }
    int32_t id = 1;
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        readings.clear();
        ends.clear();
        r6600::DataBuffer* item = Keep(item_buffer(id, spectrum(400, 1000.0f, 0)));
        item->GetDataCell().speedSource = std::move(c.source);
        ASSERT_TRUE(Add({item}));
        EndInitialisation();
        ASSERT_TRUE(RunUntil([&] { return Readings(id).size() >= 6; }));
        // The item's reading takes the source's speed at its start: the first ones may
        // come before the first spectrum of the source.
        const r6600::DataRecordHeader last = Readings(id).back();
        EXPECT_NEAR(last.GetSpeed(), 50.0, 0.05);
        engine.Close();
        ++id;
    }
}

TEST_F(EngineValues, MeasurementsThatNeedTheFullInputRateRaiseTheModuleTo65536Hz) {
    struct Case {
        const char* name;
        r6600::DataCellTypeParam definition;
        int32_t rate;
    };
    r6600::DataCellTypeParam revolutions = definition(r6600::DataTypeTime);
    revolutions.GetSettings<r6600::TimeSettings>()->trigControl = true;
    revolutions.GetSettings<r6600::TimeSettings>()->numSamples = 8;  // revolutions
    const Case cases[] = {
        {"orders", definition(r6600::DataTypeOrders), 65536},
        {"amplitude and phase", definition(r6600::DataTypeAps), 65536},
        {"time signal in revolutions", revolutions, 65536},
        {"spectrum", spectrum(400, 1000.0f, 0), 32768},
    };
    int32_t id = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        r6600::DataBuffer* item = Keep(item_buffer(id++, c.definition));
        std::string error;
        ASSERT_TRUE(Add({item}, &error)) << error;
        ASSERT_EQ(engine.GetDevices().size(), 1u);
        EXPECT_EQ(engine.GetDevices()[0]->GetCurrentRate(), c.rate);
        engine.Close();
    }

    // The order analysis then filters the channel to an eighth of the 25,600 Hz band of that
    // rate (at 32,768 Hz it would be an eighth of 12,800 Hz).
    r6600::DataBuffer* orders = Keep(item_buffer(20, definition(r6600::DataTypeOrders)));
    ASSERT_TRUE(Add({orders}));
    EndInitialisation();
    ASSERT_TRUE(RunUntil([&] { return !Readings(20).empty(); }));
    auto* processor = dynamic_cast<DataProcessorOrda*>(engine.GetProcessors().at(0));
    ASSERT_NE(processor, nullptr);
    EXPECT_EQ(processor->Request().rate, 65536);
    EXPECT_EQ(processor->Request().f2, 25600.0f / 8.0f);
}

TEST_F(EngineValues, AReadingBelowItsTresholdIsMarkedAndBlocksWhatItGates) {
    // The tone's overall value is far below 1000 and far above 1e-6.
    struct Case {
        double level;
        bool below;
    };
    int32_t id = 30;
    for (const Case c : {Case{1000.0, true}, Case{1e-6, false}}) {
        SCOPED_TRACE(c.level);
        readings.clear();
        ends.clear();
        const int32_t source = id++;
        const int32_t gated = id++;
        r6600::DataBuffer* level = Keep(item_buffer(source, definition(r6600::DataTypeWideband)));
        level->GetDataCell().threshold = c.level;
        r6600::DataBuffer* other = Keep(item_buffer(gated, spectrum(400, 1000.0f, 0)));
        other->GetDataCell().thresholdId = source;
        ASSERT_TRUE(Add({other, level}));
        EndInitialisation();
        ASSERT_NE(engine.GetDevices().at(0)->FindProcessorById(source), nullptr);
        EXPECT_EQ(engine.GetDevices().at(0)->FindProcessorById(source)->GetTreshold(), c.level);
        ASSERT_TRUE(RunUntil([&] { return Readings(source).size() >= 2; }));
        const uint32_t bit = c.below ? DataProcessor::kStatusBelowTreshold : 0u;
        for (const r6600::DataRecordHeader& h : Readings(source))
            EXPECT_EQ(static_cast<uint32_t>(h.GetStatus()) & DataProcessor::kStatusBelowTreshold,
                      bit);
        // The gated measurement reads the treshold's last reading: each of its readings that
        // started after the first one of the treshold was stored is blocked with it.
        const r6600::FILETIME firstStored = Ends(source).at(0);
        int checked = 0;
        for (const r6600::DataRecordHeader& h : Readings(gated)) {
            if (h.GetStartTime() < firstStored)
                continue;
            ++checked;
            EXPECT_EQ(static_cast<uint32_t>(h.GetStatus()) & DataProcessor::kStatusBelowTreshold,
                      bit);
        }
        EXPECT_GT(checked, 0);
        engine.Close();
    }
}

TEST_F(EngineValues, AnOverallValueAsStartConditionMeasuresInATriggeredModule) {
    // The module waits for the trigger key, which nobody presses: only the condition
    // measures, as it must to open or hold what it gates. Both overall-value classes: over
    // a block of samples, and over whole revolutions.
    r6600::DataCellTypeParam revolutions = definition(r6600::DataTypeWideband);
    revolutions.GetSettings<r6600::OverallSettings>()->trigControl = true;
    revolutions.GetSettings<r6600::OverallSettings>()->numSamples = 4;
    struct Case {
        const char* name;
        r6600::DataCellTypeParam definition;
    };
    const Case cases[] = {{"samples", definition(r6600::DataTypeWideband)},
                          {"revolutions", revolutions}};
    int32_t id = 41;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        readings.clear();
        ends.clear();
        const int32_t conditionId = id++;
        const int32_t measuredId = id++;
        r6600::DataBuffer* condition = Keep(item_buffer(conditionId, c.definition));
        r6600::Condition band;
        band.type = r6600::Condition::kRange;
        ASSERT_TRUE(condition->SetCondition(&band));
        r6600::DataBuffer* measured = Keep(item_buffer(measuredId, spectrum(400, 1000.0f, 0)));
        measured->GetDataCell().cellWordA = conditionId;
        ASSERT_TRUE(measured->SetStartConditionSource(condition));
        ASSERT_TRUE(Add({measured, condition}));
        ::instrument().GetModule(0)->runBoard.triggerMode = 2;
        EndInitialisation();
        // The condition's buffer counts its readings.
        const auto conditionReadings = [&] {
            condition->Lock();
            const int32_t n = condition->GetAppendedCount();
            condition->Unlock();
            return n;
        };
        EXPECT_TRUE(RunUntil([&] { return conditionReadings() >= 3; }))
            << "condition readings " << conditionReadings();
        EXPECT_TRUE(Readings(measuredId).empty());
        engine.Close();
        ::instrument().GetModule(0)->runBoard.triggerMode = 0;
    }
}

TEST_F(EngineValues, ATwoSidedSpectrumNeedsSensorsThatAllowAnOrbit) {
    struct Case {
        float a, b;
        bool ok;
    };
    int32_t id = 50;
    for (const Case c : {Case{0.0f, 0.0f, false}, Case{0.0f, 90.0f, true}}) {
        SCOPED_TRACE(c.b);
        ::instrument().GetInputRecord(0)->positionAngle = c.a;
        ::instrument().GetInputRecord(1)->positionAngle = c.b;
        r6600::DataCellTypeParam full = spectrum(400, 1000.0f, 0);
        auto* s = full.GetSettings<r6600::SpectrumSettings>();
        s->fullSpectrum = true;
        s->channel2 = 1;
        r6600::DataBuffer* item = Keep(item_buffer(id++, full));
        std::string error;
        int32_t code = -1;
        EXPECT_EQ(Add({item}, &error, &code), c.ok);
        if (!c.ok) {
            EXPECT_EQ(code, 5);
            EXPECT_EQ(error, "Positions of sensors A = 0\xB0 and B = 0\xB0 do not enable orbit "
                             "graph.");
        }
        engine.Close();
    }
}

// Two online points of one machine on channels 0 and 1: the tone is on channel 0 alone.
TEST_F(EngineValues, ThePointsOfOneMachineShareTheirTresholdAndTheirRefinedSpeed) {
    std::vector<r6600::DataBuffer*> points;
    for (uint8_t channel : {0, 1}) {
        r6600::DataCellTypeParam d = definition(r6600::DataTypeUlmexPoint);
        r6600::UlmexPointSettings* point = d.GetUlmexPointPtr();
        point->machineId = 7;
        point->channel = channel;
        point->velThreshold = 1e-3f;
        points.push_back(Keep(item_buffer(60 + channel, d)));
    }
    std::string error;
    ASSERT_TRUE(Add(points, &error)) << error;
    EndInitialisation();
    std::vector<DataProcessorUlmex*> ulmex;
    for (DataProcessor* p : engine.GetProcessors())
        ulmex.push_back(dynamic_cast<DataProcessorUlmex*>(p));
    ASSERT_EQ(ulmex.size(), 2u);
    ASSERT_TRUE(ulmex[0] != nullptr && ulmex[1] != nullptr);
    const auto treshold = ulmex[0]->GetTresholdGroup();
    const auto speed = ulmex[0]->GetSpeedDetectionGroup();
    ASSERT_TRUE(treshold && speed);
    EXPECT_TRUE(treshold->IsEngineGroup());
    EXPECT_TRUE(speed->IsEngineGroup());
    EXPECT_EQ(ulmex[1]->GetTresholdGroup(), treshold);
    EXPECT_EQ(ulmex[1]->GetSpeedDetectionGroup(), speed);
    EXPECT_EQ(treshold->GetKey(), 7);
    EXPECT_EQ(Count("MeasEngine::CreateTresholdGroup machine id 7"), 1);
    EXPECT_EQ(Count("MeasEngine::CreateSpeedDetectionGroup machine id 7, multiplex 0"), 1);

    // The silent point reads the machine's decision: channel 0 reached the treshold, so
    // its readings are not marked below it, and it takes the machine's speed (on its own
    // it would be below its treshold, with no speed).
    ASSERT_TRUE(RunUntil([&] { return Readings(61).size() >= 3; }));
    const std::vector<r6600::DataRecordHeader> silent = Readings(61);
    EXPECT_EQ(static_cast<uint32_t>(silent.back().GetStatus()) &
                  DataProcessor::kStatusBelowTreshold,
              0u);
    EXPECT_NEAR(silent.back().GetSpeed(), 50.0, 0.05);
}

// An online point of a machine on a channel, with its own speed source when one is given.
r6600::OwnedDataBuffer online_point(int32_t id, uint32_t machine, uint8_t channel,
                                    float velTreshold,
                                    std::unique_ptr<r6600::SpeedSourceParam> source = nullptr) {
    r6600::DataCellTypeParam d = definition(r6600::DataTypeUlmexPoint);
    r6600::UlmexPointSettings* point = d.GetUlmexPointPtr();
    point->machineId = machine;
    point->channel = channel;
    point->velThreshold = velTreshold;
    r6600::OwnedDataBuffer buffer = item_buffer(id, d);
    buffer->GetDataCell().speedSource = std::move(source);
    return buffer;
}

std::unique_ptr<r6600::SpeedSourceParam> constant_speed(double hz) {
    auto p = std::make_unique<r6600::SpeedSourceValueParam>();
    p->value = hz;
    return p;
}

// The live values of a radial point's three fault values: unbalance, looseness, other.
std::vector<double> fault_values(r6600::DataBuffer* point) {
    auto* ulmex = dynamic_cast<r6600::DataBufferUlmex*>(point);
    if (ulmex == nullptr)
        return {};
    ulmex->Lock();
    const r6600::UlmexValueBlock block = ulmex->block;
    ulmex->Unlock();
    std::vector<double> values;
    for (int i : {r6600::FaultUnbal, r6600::FaultLoos, r6600::FaultOther})
        values.push_back(block.GetAverage(i).GetLiveValue());
    return values;
}

// A point's own speed source reaches the sources it evaluates: it reads that speed (refined
// on the machine's spectra), and its fault values are evaluated at it. The tone (50 Hz) is on
// channel 0 alone.
TEST_F(EngineValues, AnOnlinePointReadsTheSpeedOfItsOwnSpeedSource) {
    struct Case {
        const char* name;
        std::vector<uint8_t> channels;  // the points of machine 7, each with the source
        std::function<std::unique_ptr<r6600::SpeedSourceParam>()> source;
        double speed;  // what every point reads
        double tolerance;
        double speedFactor = 1.0;
    };
    const std::vector<Case> cases = {
        // No peak of the spectrum within the detection tolerance: the source's speed as given.
        {"constant 30 Hz", {0}, [] { return constant_speed(30.0); }, 30.0, 1e-9},
        {"spectrum peak 40-60 Hz",
         {0},
         [] {
             auto band = std::make_unique<r6600::SpeedSourceSpectrumParam>();
             band->channel = 0;
             band->minimum_speed = 40.0;
             band->maximum_speed = 60.0;
             return band;
         },
         50.0, 0.05},
        // 49 Hz lies within the tolerance of the tone: the machine's speed is refined to the
        // peak in channel 0's spectrum, and the silent point on channel 1 takes it too.
        {"two points, constant 49 Hz", {0, 1}, [] { return constant_speed(49.0); }, 50.0, 0.05},
        // A gear stage: the shaft's 24.6 Hz times 2 lies within the tolerance of the tone, so
        // the point reads the tone's frequency.
        {"constant 24.6 Hz, speed factor 2", {0}, [] { return constant_speed(24.6); }, 50.0,
         0.05, 2.0},
    };
    int32_t id = 80;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        readings.clear();
        ends.clear();
        std::vector<int32_t> ids;
        std::vector<r6600::DataBuffer*> points;
        for (uint8_t channel : c.channels) {
            ids.push_back(id++);
            points.push_back(Keep(online_point(ids.back(), 7, channel, 0.0f, c.source())));
            points.back()->GetDataCell().speedCoefficient = c.speedFactor;
        }
        std::string error;
        ASSERT_TRUE(Add(points, &error)) << error;
        EndInitialisation();
        ASSERT_TRUE(RunUntil([&] {
            return std::all_of(ids.begin(), ids.end(),
                               [&](int32_t i) { return Readings(i).size() >= 4; });
        }));
        for (std::size_t i = 0; i < ids.size(); ++i) {
            SCOPED_TRACE(ids[i]);
            // The first readings may come before the first spectrum of a spectrum source.
            const r6600::DataRecordHeader last = Readings(ids[i]).back();
            EXPECT_NEAR(last.GetSpeed(), c.speed, c.tolerance);
            EXPECT_EQ(static_cast<uint32_t>(last.GetStatus()), 0u);
            for (double v : fault_values(points[i]))
                EXPECT_NE(v, r6600::invalid_double()) << "a fault value stored missing";
            EXPECT_EQ(fault_values(points[i]).size(), 3u);
        }
        engine.Close();
    }
}

// Two points on one channel with the same velocity band, of two machines with their own
// tresholds: each machine decides on its own level. The tone's velocity RMS is far below 1000
// and far above 0.001.
TEST_F(EngineValues, OnlinePointsOfTwoMachinesKeepTheirOwnTresholds) {
    constexpr uint32_t kHigh = 80, kLow = 90;
    for (const bool highFirst : {true, false}) {
        SCOPED_TRACE(highFirst ? "machine 80 first" : "machine 90 first");
        readings.clear();
        ends.clear();
        const int32_t high = highFirst ? 90 : 92;
        const int32_t low = high + 1;
        r6600::DataBuffer* a = Keep(online_point(high, kHigh, 0, 1000.0f));
        r6600::DataBuffer* b = Keep(online_point(low, kLow, 0, 1e-3f));
        std::string error;
        ASSERT_TRUE(Add(highFirst ? std::vector{a, b} : std::vector{b, a}, &error)) << error;
        EndInitialisation();
        // The spectra (order, velocity, acceleration) are shared; the velocity RMS, which
        // carries the treshold level, is each point's own.
        std::vector<std::vector<r6600::DataBuffer*>> sources;
        for (DataProcessor* p : engine.GetProcessors()) {
            if (auto* point = dynamic_cast<DataProcessorUlmex*>(p))
                sources.push_back(point->Sources());
        }
        ASSERT_EQ(sources.size(), 2u);
        ASSERT_EQ(sources[0].size(), 4u);
        ASSERT_EQ(sources[1].size(), 4u);
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_EQ(sources[0][i] == sources[1][i], i < 3) << i;
        ASSERT_TRUE(
            RunUntil([&] { return Readings(high).size() >= 3 && Readings(low).size() >= 3; }));
        // Below its treshold: no speed (speed status 128), and nothing else.
        const r6600::DataRecordHeader quiet = Readings(high).back();
        EXPECT_EQ(static_cast<uint32_t>(quiet.GetStatus()), 0x20080u);
        EXPECT_EQ(quiet.GetSpeed(), 0.0);
        const r6600::DataRecordHeader running = Readings(low).back();
        EXPECT_EQ(static_cast<uint32_t>(running.GetStatus()), 0u);
        EXPECT_NEAR(running.GetSpeed(), 50.0, 0.05);
        engine.Close();
    }
}

TEST_F(EngineValues, MeasurementsOfOneExclusionKeyNeverTakeReadingsAtOnce) {
    struct Case {
        int32_t key;
        bool overlap;  // whether two readings of the two overlap in data time
    };
    int32_t id = 70;
    for (const Case c : {Case{0, true}, Case{5, false}}) {
        SCOPED_TRACE(c.key);
        readings.clear();
        ends.clear();
        const int32_t a = id++;
        const int32_t b = id++;
        std::vector<r6600::DataBuffer*> all;
        for (const int32_t item : {a, b}) {
            all.push_back(Keep(item_buffer(item, spectrum(400, 1000.0f, 0))));
            all.back()->GetDataCell().exclusionKey = c.key;
        }
        ASSERT_TRUE(Add(all));
        EndInitialisation();
        ASSERT_TRUE(RunUntil([&] { return Readings(a).size() >= 3 && Readings(b).size() >= 3; }));
        // A reading spans its start time to the time it was stored.
        const std::vector<r6600::DataRecordHeader> ra = Readings(a), rb = Readings(b);
        const std::vector<r6600::FILETIME> ea = Ends(a), eb = Ends(b);
        bool overlap = false;
        for (std::size_t i = 0; i < ra.size(); ++i) {
            for (std::size_t j = 0; j < rb.size(); ++j)
                overlap = overlap ||
                          (ra[i].GetStartTime() < eb[j] && rb[j].GetStartTime() < ea[i]);
        }
        EXPECT_EQ(overlap, c.overlap);
        engine.Close();
    }
}

}  // namespace
