// The measurement engine end to end: a demo source on one module, one spectrum measurement,
// the engine's whole life (init, add, end of initialisation, start, stop, close) on its
// loop thread, and a stored reading that numpy recomputes from its time block; the
// temperature board's DC input, and readings that repeat while a recording runs.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "instrument/analyser_measurement_directory.h"
#include "acquisition/device/board_status.h"
#include "instrument/speed_check_settings.h"
#include "acquisition/board/dc_value_holder.h"
#include "engine/engine_hooks.h"
#include "engine/hw_modul.h"
#include "engine/meas_engine.h"
#include "engine_test_util.h"
#include "processors/data_processor.h"
#include "processors/data_processor_record.h"
#include "storage/data_buffer_record.h"
#include "storage/interval_trigger.h"
#include "storage/project_recorder.h"
#include "support/test_support.h"
#include "system/current_module.h"

namespace {

using namespace engine_test;
using namespace std::chrono_literals;

void append_doubles(const std::string& path, const double* values, std::size_t count) {
    std::ofstream out(path, std::ios::binary | std::ios::app);
    out.write(reinterpret_cast<const char*>(values), static_cast<std::streamsize>(count * 8));
}

class EngineRoad : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        DemoModules(1, 1);
        buffer = item_buffer(7, spectrum(3200, 6400.0f, 0));
        ASSERT_TRUE(buffer);
    }
    void TearDown() override {
        engine.Close();
        r6600::IntervalTrigger::Global().Setup(false, 0, 0, false);
        EngineTest::TearDown();
    }
    // Init, one measurement, end of initialisation; the module repeats its readings (run
    // mode 1) unless told otherwise.
    void SetUpRun(int32_t runMode = 1) {
        MeasEngine::Messages errors, warnings;
        ASSERT_TRUE(engine.Init(errors, L"Road", nullptr));
        ::instrument().SetModulesStartMode(runMode);
        int32_t code = -1;
        std::vector<r6600::DataBuffer*> all{buffer.get()};
        ASSERT_TRUE(engine.AddMeasurement(buffer.get(), all, code, errors, warnings))
            << (errors.empty() ? "" : std::string(errors[0].begin(), errors[0].end()));
        EXPECT_EQ(code, 0);
        ASSERT_TRUE(engine.HasDataProcessors());
        ASSERT_TRUE(engine.EndInitialisation(errors, false));
    }
    int32_t Appended() {
        buffer->Lock();
        const int32_t n = buffer->GetAppendedCount();
        buffer->Unlock();
        return n;
    }

    r6600::OwnedDataBuffer buffer;
    MeasEngine engine;
};

TEST_F(EngineRoad, DemoSpectrumMeasuredThroughTheEngineAgreesWithNumpy) {
    SetUpRun();
    ASSERT_EQ(engine.GetProcessors().size(), 1u);
    test::TempDir dir;
    const std::string file = (dir / "reading.bin").string();
    int stored = 0;
    auto& spec = static_cast<r6600::DataBufferSpec&>(*buffer);
    engine.GetProcessors()[0]->AddReadingCallback([&](DataProcessor&) {
        if (stored++ == 1) {  // the second reading: the filters have settled
            append_doubles(file, spec.timeBlock.data(), spec.timeBlock.size());
            append_doubles(file, spec.amplitude.data(), spec.amplitude.size());
        }
        return true;
    });
    MeasEngine::Messages errors;
    ASSERT_TRUE(engine.Start(errors));
    ASSERT_TRUE(wait_until([&] { return Appended() >= 3; }, 60s)) << "no readings";
    engine.Stop(false, true);
    ASSERT_TRUE(wait_until([&] { return !engine.IsLoopRunning(); }, 60s));
    EXPECT_FALSE(engine.IsMeasuring());

    const auto out = test::python_output(R"(
import sys, numpy as np
d = np.fromfile(sys.argv[1], dtype='<f8')
n = 8192; lines = 3201
x = d[:n]; a = d[n:n + lines]
w = np.hanning(n + 1)[:n]
f = np.abs(np.fft.rfft(x * w))[:lines]
peak = int(np.argmax(a)); mine = int(np.argmax(f))
c = np.corrcoef(a / a.max(), f / f.max())[0, 1]
print(peak, mine, round(peak * 2.0, 1), 'ok' if c > 0.999 else 'corr %f' % c)
)",
                                         test::quoted(file));
    if (!out)
        GTEST_SKIP() << "no python3";
    EXPECT_EQ(*out, "25 25 50.0 ok\n");
}

TEST_F(EngineRoad, TheTimerPeriodPacesTheReadingsInDataTime) {
    // Readings of half a second of data each, repeated: at the devices' own pace, or once
    // every timer period of 5 s.
    for (const int32_t period : {0, 5}) {
        SCOPED_TRACE(period);
        MeasEngine::Messages errors, warnings;
        ASSERT_TRUE(engine.Init(errors, L"Road", nullptr));
        if (period > 0)
            engine.SetMeasInterval(period);
        ::instrument().SetModulesStartMode(1);
        int32_t code = -1;
        std::vector<r6600::DataBuffer*> all{buffer.get()};
        ASSERT_TRUE(engine.AddMeasurement(buffer.get(), all, code, errors, warnings));
        ASSERT_TRUE(engine.EndInitialisation(errors, false));
        std::mutex lock;
        std::vector<r6600::FILETIME> starts;
        engine.GetProcessors()[0]->AddReadingCallback([&](DataProcessor& p) {
            std::lock_guard<std::mutex> hold(lock);
            starts.push_back(p.GetHeader().GetStartTime());
            return true;
        });
        ASSERT_TRUE(engine.Start(errors));
        const auto count = [&] {
            std::lock_guard<std::mutex> hold(lock);
            return starts.size();
        };
        ASSERT_TRUE(wait_until([&] { return count() >= 4; }, 120s)) << "no readings";
        engine.Stop(false, false);
        ASSERT_TRUE(wait_until([&] { return !engine.IsLoopRunning(); }, 60s));
        std::lock_guard<std::mutex> hold(lock);
        for (std::size_t i = 1; i < 4; ++i) {
            const double seconds = (starts[i] - starts[i - 1]) / 1e7;
            if (period == 0) {
                EXPECT_LT(seconds, 1.0) << i;
            } else {
                EXPECT_GE(seconds, 5.0) << i;
                EXPECT_LT(seconds, 5.5) << i;  // within a cycle of the period
            }
        }
        engine.Close();
    }
}

TEST_F(EngineRoad, SingleRunEndsByItselfAndASecondRunOnTheSameEngineMeasuresAgain) {
    for (int run = 0; run < 2; ++run) {
        const int32_t before = Appended();
        SetUpRun(0);
        MeasEngine::Messages errors;
        ASSERT_TRUE(engine.Start(errors)) << "run " << run;
        // A single run ends when its one reading is complete.
        ASSERT_TRUE(wait_until([&] { return !engine.IsLoopRunning(); }, 60s)) << "run " << run;
        EXPECT_GT(Appended(), before) << "run " << run;
        EXPECT_TRUE(buffer->IsFinal());
    }
    engine.Close();
    EXPECT_EQ(Count("MeasEngine close begin"), Count("MeasEngine close end"));
    EXPECT_GE(Count("MeasEngine close end"), 3);
}

TEST_F(EngineRoad, StopReturnsWhileTheSavingTriggerHoldsTheDevice) {
    SetUpRun();
    // Continuous saving has fired and the user interface has not switched its files yet:
    // the device waits at its cycle boundary.
    r6600::IntervalTrigger& trigger = r6600::IntervalTrigger::Global();
    trigger.Setup(true, 1u << 30, 600LL * 10000000LL, false);
    MeasEngine::Messages errors;
    ASSERT_TRUE(engine.Start(errors));
    ASSERT_TRUE(wait_until([&] { return trigger.IsFired(); }, 60s));
    std::this_thread::sleep_for(50ms);
    std::atomic<bool> returned{false};
    std::thread stopper([&] {
        engine.Stop(false, false);
        returned.store(true);
    });
    const bool done = wait_until([&] { return returned.load(); }, 30s);
    if (!done)
        trigger.Acknowledge();  // release the device so that the test can end
    stopper.join();
    EXPECT_TRUE(done) << "Stop waited for the saving trigger";
    EXPECT_TRUE(wait_until([&] { return !engine.IsLoopRunning(); }, 30s));
}

TEST_F(EngineRoad, PauseHoldsTheReadingsAndResumeLetsThemGrow) {
    SetUpRun();
    MeasEngine::Messages errors;
    ASSERT_TRUE(engine.Start(errors));
    ASSERT_TRUE(wait_until([&] { return Appended() >= 1; }, 60s));
    engine.Pause();
    EXPECT_TRUE(engine.IsPaused());
    std::this_thread::sleep_for(300ms);  // a cycle under way ends
    const int32_t held = Appended();
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(Appended(), held);
    engine.Resume();
    EXPECT_TRUE(wait_until([&] { return Appended() > held; }, 60s));
    engine.Pause();
    engine.Stop(false, false);  // a stop opens the gate so that the devices can end
    EXPECT_FALSE(engine.IsPaused());
    EXPECT_TRUE(wait_until([&] { return !engine.IsLoopRunning(); }, 30s));
}

// The temperature board as the engine sees it: its DC channel, its value, and whether the
// run polls it.
struct PollCalls {
    std::atomic<int> starts{0};
    std::atomic<int> stops{0};
};

class FakeTemperature : public engine::TemperatureInput {
  public:
    FakeTemperature(int32_t channel, PollCalls& calls)
        : channel(channel), calls(calls), value(std::make_shared<DcValueHolder>()) {
        value->Set(23.5f);
    }
    int32_t DcChannel() const override { return channel; }
    std::shared_ptr<DcValueHolder> Value() override { return value; }
    void StartPolling() override { ++calls.starts; }
    void StopPolling() override { ++calls.stops; }

    int32_t channel;
    PollCalls& calls;
    std::shared_ptr<DcValueHolder> value;
};

TEST_F(EngineRoad, TemperatureBoardFeedsTheDcInputOfItsModuleWhileTheRunPollsIt) {
    struct Case {
        int32_t channel;  // global DC channel, four per module
        const char* logged;
        bool fed;  // DC input 2 of the run's only module reads the temperature
    };
    const Case cases[] = {
        {2, "Setting temperature board as dc source / modul = 0 / ch = 2", true},
        {6, nullptr, false},  // module 1's input: no device of the run
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.channel);
        PollCalls calls;
        const auto settings = [this] {
            int n = 0;
            for (const std::string& line : ProgramMessages())
                n += line.rfind("Setting temperature board as dc source", 0) == 0 ? 1 : 0;
            return n;
        };
        const int before = settings();
        engine::set_temperature_creator(
            [&] { return std::make_unique<FakeTemperature>(c.channel, calls); });
        SetUpRun();
        engine::set_temperature_creator(nullptr);
        EXPECT_EQ(settings() - before, c.logged != nullptr ? 1 : 0);
        if (c.logged != nullptr) {
            EXPECT_EQ(Count(c.logged), 1);
        }
        EXPECT_EQ(calls.starts.load(), 0);
        // The DC inputs as the device's thread reads them while it measures.
        HwModul& device = *engine.GetDevices()[0];
        std::atomic<double> input2{-1.0};
        std::atomic<double> input1{-1.0};
        engine.GetProcessors()[0]->AddReadingCallback([&](DataProcessor&) {
            input2.store(device.GetDcValue(2));
            input1.store(device.GetDcValue(1));
            return true;
        });
        MeasEngine::Messages errors;
        ASSERT_TRUE(engine.Start(errors));
        EXPECT_EQ(calls.starts.load(), 1);
        ASSERT_TRUE(wait_until([&] { return Appended() >= 2; }, 60s));
        engine.Stop(false, false);
        ASSERT_TRUE(wait_until([&] { return !engine.IsLoopRunning(); }, 30s));
        EXPECT_EQ(input2.load() == 23.5, c.fed) << input2.load();
        EXPECT_NE(input1.load(), 23.5);
        const int stops = calls.stops.load();
        engine.Close();
        EXPECT_GT(calls.stops.load(), stops);
    }
}

// The recording also keeps the time-zone bias of its start, as the source gave it (here a
// zone an hour east of UTC: UTC = local + bias, so -60 minutes).
TEST_F(EngineRoad, ReadingsRepeatWhileARecordingRuns) {
    const char* savedTz = std::getenv("TZ");
    const std::string tz = savedTz != nullptr ? savedTz : "";
    ::setenv("TZ", "XYZ-1", 1);
    ::tzset();
    const fs::path measurements = dir_.path() / "meas";
    fs::create_directories(measurements);
    AnalyserMeasurementDirectory::Set(test::wide(measurements));
    r6600::DataCellTypeParam d;
    d.type = r6600::DataTypeRecord;
    d.LoadDefaultSettings();
    auto* s = d.GetSettings<r6600::RecordingSettings>();
    s->source.sampleRate = 65536;
    s->source.acEnabled = {1, 0, 0, 0};
    s->source.dcEnabled = {0, 0, 0, 0};
    s->trigger.startKind = r6600::RecordStartFreerun;
    s->trigger.length = 10.0f;  // minutes: longer than the test
    r6600::OwnedDataBuffer record = item_buffer(8, d);
    ASSERT_TRUE(record);

    MeasEngine::Messages errors, warnings;
    ASSERT_TRUE(engine.Init(errors, L"Road", nullptr));
    ::instrument().SetModulesStartMode(2);  // a new pass once every counted reading is done
    std::vector<r6600::DataBuffer*> all{buffer.get(), record.get()};
    for (r6600::DataBuffer* b : all) {
        int32_t code = -1;
        ASSERT_TRUE(engine.AddMeasurement(b, all, code, errors, warnings))
            << (errors.empty() ? "" : std::string(errors[0].begin(), errors[0].end()));
    }
    ASSERT_TRUE(engine.EndInitialisation(errors, false));
    ASSERT_EQ(engine.GetProcessors().size(), 2u);
    auto* recording = dynamic_cast<DataProcessorRecord*>(engine.GetProcessors()[1]);
    ASSERT_NE(recording, nullptr);
    ASSERT_TRUE(engine.Start(errors));
    // The recording does not count for the end of a pass: the spectrum's readings repeat.
    const bool repeated = wait_until([&] { return Appended() >= 3; }, 60s);
    engine.LockDevices();
    const bool recordingDone = recording->IsDone();
    engine.UnlockDevices();
    engine.Stop(false, false);
    ASSERT_TRUE(wait_until([&] { return !engine.IsLoopRunning(); }, 30s));
    engine.Close();
    AnalyserMeasurementDirectory::Clear();
    EXPECT_TRUE(repeated) << Appended();
    EXPECT_FALSE(recordingDone);
    EXPECT_TRUE(fs::exists(measurements / "records" / "Records_00008"));
    // The one record of the run, named after its start.
    const fs::path records = measurements / "records" / "Records_00008";
    std::vector<fs::path> made;
    for (const fs::directory_entry& e : fs::directory_iterator(records))
        made.push_back(e.path());
    r6600::ProjectRecorder written;
    const r6600::Ret opened = made.size() == 1
                                  ? written.Open(test::wide(records), made[0].filename().wstring())
                                  : r6600::FileDescriptor;
    if (savedTz != nullptr)
        ::setenv("TZ", tz.c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();
    ASSERT_EQ(opened, r6600::NoError);
    EXPECT_EQ(written.GetHeader().format.biasMinutes, -60);
}

TEST_F(EngineRoad, ExternalTriggerModeStartsTheFirstReadingAndWaitsForARetrigger) {
    SetUpRun(5);
    MeasEngine::Messages errors;
    ASSERT_TRUE(engine.Start(errors));
    // The first reading needs no request.
    ASSERT_TRUE(wait_until([&] { return Appended() >= 1; }, 60s));
    std::this_thread::sleep_for(300ms);  // a reading under way ends
    const int32_t held = Appended();
    std::this_thread::sleep_for(500ms);  // replayed at full speed: many blocks pass
    EXPECT_EQ(Appended(), held) << "a reading started without a trigger";
    EXPECT_TRUE(engine.NeedsTriggerKey());
    engine.Retrigger();
    EXPECT_TRUE(wait_until([&] { return Appended() > held; }, 60s));
    // The firing consumed the request.
    EXPECT_TRUE(wait_until([&] { return !engine.GetDevices()[0]->IsRetriggerRequested(); }, 30s));
    engine.Stop(false, false);
    EXPECT_TRUE(wait_until([&] { return !engine.IsLoopRunning(); }, 30s));
}

TEST_F(EngineRoad, SpeedCheckMeasuresTheSignalOfItsChannel) {
    SpeedCheckSettings& check = speed_check_settings();
    const SpeedCheckSettings saved = check;
    check.enabled = 1;
    check.channel = 0;
    check.expected_speed = 50.0;
    check.tolerance_percent = 5;
    check.resolution = 0.5;
    SetUpRun();
    ASSERT_TRUE(HwModul::GetSpeedCheckWindowSeconds().has_value());
    EXPECT_GE(*HwModul::GetSpeedCheckWindowSeconds(), 2.0);  // 0.5 Hz lines need 2 s
    // What a processor finds in the per-sample track of its block, read on the device's
    // thread: the check's value at both ends of the block.
    HwModul& device = *engine.GetDevices()[0];
    std::atomic<double> trackFirst{-1.0};
    std::atomic<double> trackLast{-1.0};
    engine.GetProcessors()[0]->AddReadingCallback([&](DataProcessor&) {
        const double* track = device.GetPipeline().GetSpeedCheckTrack();
        const int32_t n = device.GetPipeline().GetSamplesPerBlock();
        trackFirst.store(track[0]);
        trackLast.store(track[n - 1]);
        return true;
    });
    MeasEngine::Messages errors;
    ASSERT_TRUE(engine.Start(errors));
    // The demo signal is a 50 Hz sine.
    EXPECT_TRUE(wait_until(
        [] {
            const auto v = HwModul::GetSpeedCheckValue();
            return v && std::abs(*v - 50.0) <= 0.5;
        },
        60s));
    EXPECT_TRUE(wait_until(
        [&] {
            return std::abs(trackFirst.load() - 50.0) <= 0.5 &&
                   trackLast.load() == trackFirst.load();
        },
        60s))
        << trackFirst.load() << " " << trackLast.load();
    engine.Stop(false, false);
    EXPECT_TRUE(wait_until([&] { return !engine.IsLoopRunning(); }, 30s));
    engine.Close();
    check = saved;
}

TEST_F(EngineRoad, AModuleDeviceAnswersWhetherItMeasuresTheMathematicalSource) {
    SetUpRun();
    ASSERT_FALSE(engine.GetDevices().empty());
    HwModul& device = *engine.GetDevices()[0];
    InstrumentModule* module = device.GetModule();
    ASSERT_NE(module, nullptr);
    EXPECT_FALSE(device.IsMathModule());  // the demo source
    const int32_t saved = module->sourceType;
    module->sourceType = 6;
    EXPECT_TRUE(device.IsMathModule());
    module->sourceType = saved;
}

TEST_F(EngineRoad, TriggerInputOutsideTheModuleIsRefused) {
    MeasEngine::Messages errors, warnings;
    ASSERT_TRUE(engine.Init(errors, L"Road", nullptr));
    r6600::MeasTriggerSettings& trig = ::instrument().GetModule(0)->runBoard;
    trig.triggerMode = 3;
    trig.thresholdChannel = 7;
    int32_t code = -1;
    std::vector<r6600::DataBuffer*> all{buffer.get()};
    ASSERT_TRUE(engine.AddMeasurement(buffer.get(), all, code, errors, warnings));
    EXPECT_FALSE(engine.EndInitialisation(errors, false));
    EXPECT_NE(std::find(errors.begin(), errors.end(), L"Invalid treshold channel"), errors.end());
}

// The start is the first trigger: the first block of the measurement is marked, and every
// later reading waits for the key.
TEST_F(EngineRoad, AManualTriggerModuleReadsAtTheStartThenWaitsForTheKey) {
    MeasEngine::Messages errors, warnings;
    ASSERT_TRUE(engine.Init(errors, L"Road", nullptr));
    ::instrument().SetModulesStartMode(1);
    ::instrument().GetModule(0)->runBoard.triggerMode = 2;
    int32_t code = -1;
    std::vector<r6600::DataBuffer*> all{buffer.get()};
    ASSERT_TRUE(engine.AddMeasurement(buffer.get(), all, code, errors, warnings));
    ASSERT_TRUE(engine.EndInitialisation(errors, false));
    ASSERT_TRUE(engine.Start(errors));
    const BoardStatus& status = *engine.GetDevices()[0]->GetStatus();
    ASSERT_TRUE(wait_until([&] { return Appended() >= 1; }, 60s));
    // Replayed at full speed, 2.5 s of blocks pass quickly: the wait shows, no further
    // reading ran.
    ASSERT_TRUE(wait_until([&] { return status.IsWaitingForTrigger(); }, 60s));
    EXPECT_EQ(Appended(), 1);
    EXPECT_TRUE(engine.NeedsTriggerKey());
    engine.Retrigger();
    EXPECT_TRUE(wait_until([&] { return Appended() >= 2; }, 60s));
    EXPECT_FALSE(engine.GetDevices()[0]->IsManualTriggerRequested());
    engine.Stop(false, false);
    EXPECT_TRUE(wait_until([&] { return !engine.IsLoopRunning(); }, 30s));
}

TEST_F(EngineRoad, ATimedRetriggerShowsTheWaitWithTheTimeLeft) {
    MeasEngine::Messages errors, warnings;
    ASSERT_TRUE(engine.Init(errors, L"Road", nullptr));
    ::instrument().SetModulesStartMode(3);
    r6600::MeasTriggerSettings& trig = ::instrument().GetModule(0)->runBoard;
    trig.triggerMode = 0;
    trig.runupTime = 1000.0f;  // seconds between readings
    int32_t code = -1;
    std::vector<r6600::DataBuffer*> all{buffer.get()};
    ASSERT_TRUE(engine.AddMeasurement(buffer.get(), all, code, errors, warnings));
    ASSERT_TRUE(engine.EndInitialisation(errors, false));
    ASSERT_TRUE(engine.Start(errors));
    const BoardStatus& status = *engine.GetDevices()[0]->GetStatus();
    ASSERT_TRUE(wait_until([&] { return status.IsWaitingForRetrigger(); }, 60s));
    int32_t state = 0;
    uint32_t value = 0;
    uint32_t start = 0;
    int64_t remaining = 0;
    status.GetProgress(state, value, start, remaining);
    EXPECT_GT(remaining, 0);
    EXPECT_LT(remaining, 1000LL * 10000000LL);
    EXPECT_FALSE(status.IsOutOfWindow());
    EXPECT_FALSE(status.IsWaitingForTrigger());
    EXPECT_EQ(Appended(), 1);
    engine.Stop(false, false);
    EXPECT_TRUE(wait_until([&] { return !engine.IsLoopRunning(); }, 30s));
}

TEST_F(EngineRoad, ASpeedOutsideTheRunupWindowHoldsTheReadingsAndShowsWhy) {
    const int32_t module = CurrentModuleId.load();
    CurrentModuleId.store(kModuleRunup);
    MeasEngine::Messages errors, warnings;
    ASSERT_TRUE(engine.Init(errors, L"Road", nullptr));
    ::instrument().SetModulesStartMode(1);
    r6600::MeasTriggerSettings& trig = ::instrument().GetModule(0)->runBoard;
    trig.triggerMode = 0;
    trig.runupMinSpeed = 10.0f;  // the module has no speed source: its speed is 0
    int32_t code = -1;
    std::vector<r6600::DataBuffer*> all{buffer.get()};
    ASSERT_TRUE(engine.AddMeasurement(buffer.get(), all, code, errors, warnings));
    ASSERT_TRUE(engine.EndInitialisation(errors, false));
    ASSERT_TRUE(engine.Start(errors));
    const BoardStatus& status = *engine.GetDevices()[0]->GetStatus();
    const bool shown = wait_until([&] { return status.IsOutOfWindow(); }, 60s);
    CurrentModuleId.store(module);
    EXPECT_TRUE(shown);
    EXPECT_FALSE(status.IsWaitingForRetrigger());
    EXPECT_EQ(Appended(), 0);
    engine.Stop(false, false);
    EXPECT_TRUE(wait_until([&] { return !engine.IsLoopRunning(); }, 30s));
}

TEST_F(EngineRoad, AGracefulStopShowsThatTheReadingUnderWayIsBeingFinished) {
    buffer = item_buffer(7, spectrum(3200, 6400.0f, 0, 100000));  // a reading that lasts
    SetUpRun();
    MeasEngine::Messages errors;
    ASSERT_TRUE(engine.Start(errors));
    HwModul& device = *engine.GetDevices()[0];
    // The reading has shown its first averages (before that a stop has nothing to finish).
    ASSERT_TRUE(wait_until(
        [&] {
            buffer->Lock();
            const bool shown = buffer->IsDataValid();
            buffer->Unlock();
            return shown;
        },
        60s));
    engine.Stop(false, true);
    int32_t state = 0;
    uint32_t value = 0;
    uint32_t start = 0;
    int64_t remaining = 0;
    device.GetStatus()->GetProgress(state, value, start, remaining);
    EXPECT_EQ(state, BoardStatus::kStopped);
    EXPECT_TRUE(engine.IsLoopRunning());  // the reading goes on
    engine.Stop(false, false);
    EXPECT_TRUE(wait_until([&] { return !engine.IsLoopRunning(); }, 30s));
}

}  // namespace
