// The processor base: the trigger and percentage rules, angles, orbit positions, progress
// and result-file names, and the life of a reading over a spectrum buffer: the first start,
// blocks by the control button that store once, overloads that stop a reading at once,
// user stops, the duration limit and the result text file read back by python, in the
// values the graphs show.

#include "processors/data_processor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "instrument/instrument.h"
#include "processor_rig.h"
#include "processors/online_words.h"
#include "storage/data_buffer_spec.h"
#include "support/fake_record_player.h"
#include "support/signal_buffer.h"
#include "support/test_support.h"
#include "system/program_log.h"
#include "texts/datetime_texts.h"

namespace {

TEST(ProcessorRules, PercentagesAndTriggerDelaysInIntegers) {
    struct Case {
        int32_t p, n, percent, signedPercent;
    };
    for (const Case& c : {Case{25, 1024, 256, 256}, Case{-10, 1024, 0, -102},
                          Case{100, 1024, 1023, 1023}, Case{250, 8, 7, 7}, Case{0, 1024, 0, 0},
                          Case{10, 0, 0, 0}, Case{INT32_MIN, 1024, 0, 0}}) {
        EXPECT_EQ(PercentOf(c.p, c.n), c.percent) << c.p << " " << c.n;
        EXPECT_EQ(SignedPercentOf(c.p, c.n), c.signedPercent) << c.p << " " << c.n;
    }

    // -10 % of 1024: the mark starts a delay of 102 samples; the 103rd sample after it opens.
    TriggerState delayed;
    delayed.Setup(false, -10, 1024);
    EXPECT_EQ(delayed.pretriggerLength, 102);
    EXPECT_FALSE(delayed.Update(0));
    EXPECT_FALSE(delayed.Update(1));  // the mark
    int opened = 0;
    for (int i = 1; i <= 200 && opened == 0; ++i) {
        if (delayed.Update(0))
            opened = i;
    }
    EXPECT_EQ(opened, 103);
    EXPECT_FALSE(delayed.Rearm());
    EXPECT_EQ(delayed.count, 0);

    TriggerState immediate;
    immediate.Setup(false, 25, 1024);
    EXPECT_EQ(immediate.pretriggerLength, 0);
    EXPECT_FALSE(immediate.Update(2));  // only a mark of 1 triggers
    EXPECT_TRUE(immediate.Update(1));

    TriggerState open;
    open.Setup(true, 0, 1024);
    EXPECT_TRUE(open.IsReady());
    EXPECT_TRUE(open.Rearm());
}

TEST(ProcessorRules, AnglesOrbitPositionsProgressAndFileNames) {
    for (auto [in, out] : {std::pair{180.0, 180.0},
                           {-180.0, 180.0},
                           {540.0, 180.0},
                           {-190.0, 170.0},
                           {30.0, 30.0},
                           {-179.0, -179.0}})
        EXPECT_EQ(normalize_angle(in), out) << in;

    std::wstring message;
    EXPECT_FALSE(check_orbit_positions(0.0, 180.0, message));
    EXPECT_EQ(message, L"Positions of sensors A = 0° and B = 180° do not enable orbit graph.");
    EXPECT_TRUE(check_orbit_positions(0.0, 30.0, message));
    EXPECT_TRUE(check_orbit_positions(0.0, 90.0, message));
    EXPECT_FALSE(check_orbit_positions(10.0, 20.0, message));
    EXPECT_FALSE(check_orbit_positions(0.0, 400.0, message));
    EXPECT_EQ(message, L"Positions of sensors are not defined.");

    EXPECT_EQ(result_file_name(-1, 7), L"00007.txt");
    EXPECT_EQ(result_file_name(0, 7), L"001_00007.txt");
    EXPECT_EQ(result_file_name(41, 12345), L"042_12345.txt");
}

// A processor that counts one average per cycle, for the base's rules.
class CountingProcessor : public DataProcessor {
  public:
    void FreeRunData() override {}
    bool AttachBuffer(r6600::DataBuffer* b, int32_t&, Messages&, Messages&) override {
        return dynamic_cast<r6600::DataBufferSpec*>(b) != nullptr;
    }
    bool SetupRun(const void*) override { return true; }
    void Rearm() override { ++rearms; }
    void ProcessBlock() override {
        if (overloaded || finished || processedThisCycle)
            return;
        processedThisCycle = true;
        header.SetAverages(header.GetAverages() + 1);
    }
    void SetDuration(int64_t ticks) { duration = ticks; }
    int rearms = 0;
};

class TestCell : public OnlineCell {
  public:
    void Log(const std::wstring& line) override { lines.push_back(line); }
    void OnReadingFinished() override { ++readings; }
    std::vector<std::wstring> lines;
    int readings = 0;
};

class TestOnline : public OnlineInterface {
  public:
    OnlineCell* CreateCell(r6600::DataBuffer*, IOnlineCellCmdListener*,
                           const std::wstring&) override {
        return &cell;
    }
    TestCell cell;
};

class ReadingLifecycle : public ::testing::Test {
  protected:
    void SetUp() override {
        instrument().InitCnt(1, 1);
        buffer = test::spectrum_buffer(
            7, test::spectrum_definition(400, 1600.0f, 1, r6600::kUnitGAcceleration));
        ASSERT_NE(buffer, nullptr);
        int32_t code = -1;
        DataProcessor::Messages errors, warnings;
        ASSERT_TRUE(processor.Init(buffer.get(), nullptr, code, errors, warnings, nullptr))
            << (errors.empty() ? "" : std::string(errors[0].begin(), errors[0].end()));
        EXPECT_EQ(code, 0);
        processor.ConnectOnline(&online);
        ASSERT_TRUE(processor.Prepare(&rig.hub, nullptr));
        rig.processors = {&processor};
        processor.AddReadingCallback([this](DataProcessor&) {
            ++records;
            return true;
        });
    }
    // Runs the cycle's slots without a signal: StartGate when finished, OnCycle, one
    // ProcessBlock, EndOfCycle.
    void Cycle() {
        if (processor.IsFinished())
            processor.StartGate(&rig);
        processor.OnCycle(rig.flags);
        processor.ProcessBlock();
        processor.EndOfCycle();
        rig.time += rig.blockTicks;
    }
    // Records appended (a repeated record is only marked final again).
    int32_t Stored() const { return records; }
    uint32_t StoredStatus() { return static_cast<uint32_t>(buffer->GetHeader().GetStatus()); }
    bool Logged(const std::wstring& tail) const {
        for (const std::wstring& line : online.cell.lines) {
            if (line.size() >= tail.size() &&
                line.compare(line.size() - tail.size(), tail.size(), tail) == 0)
                return true;
        }
        return false;
    }

    r6600::OwnedDataBuffer buffer;
    CountingProcessor processor;
    TestOnline online;
    test::ProcessorRig rig;
    int32_t records = 0;
};

TEST_F(ReadingLifecycle, FirstStartFollowsTheInitialConditionStatus) {
    EXPECT_TRUE(processor.IsFinished());
    EXPECT_EQ(processor.GetStatus(), 0x40000u);
    Cycle();
    EXPECT_FALSE(processor.IsFinished());
    EXPECT_TRUE(Logged(L"; started"));
    processor.RequestStop(false);
    ASSERT_EQ(Stored(), 1);
    EXPECT_EQ(buffer->GetHeader().Get<uint8_t>(81), 1);
    EXPECT_EQ(StoredStatus(), 0x8000u);
    EXPECT_EQ(buffer->GetHeader().GetItemId(), 7);
    EXPECT_EQ(buffer->GetHeader().GetDataLength(), 401);
    EXPECT_EQ(buffer->GetHeader().GetSpeedUnit(), 13);
    EXPECT_EQ(buffer->GetHeader().Get<int32_t>(127), 1);
    EXPECT_EQ(buffer->GetHeader().GetStartTime(), rig.time);
    EXPECT_EQ(online.cell.readings, 1);
    // The second reading follows a stopped one, not a blocked one.
    Cycle();
    EXPECT_EQ(processor.GetHeader().Get<uint8_t>(81), 0);
    // Stopped again before any average: the same status and speed repeat the last record.
    processor.RequestStop(false);
    EXPECT_EQ(Stored(), 1);
    EXPECT_TRUE(buffer->IsFinal());
}

TEST_F(ReadingLifecycle, AStartRefusedByTheExclusionGroupIsLoggedWithItsHolder) {
    ExclusionToken token;
    token.key = 3;
    token.ready = false;  // measurement 9 of group 3 takes its reading
    token.holder = 9;
    processor.SetExclusionToken(&token);
    rig.time += 5 * rig.blockTicks;
    Cycle();
    EXPECT_TRUE(processor.IsFinished()) << "no reading started";
    EXPECT_EQ(Stored(), 0);
    EXPECT_EQ(processor.GetHeader().GetStartTime(), rig.time - rig.blockTicks)
        << "the times are the device's";
    ASSERT_FALSE(online.cell.lines.empty());
    EXPECT_EQ(online.cell.lines.back(), format_filetime(processor.GetHeader().GetStartTime()) +
                                            L"; Blocked by retrig group 3 meas 9");
    // Free again: the reading starts.
    token.ready = true;
    Cycle();
    EXPECT_FALSE(processor.IsFinished());
    EXPECT_TRUE(Logged(L"; started"));
    processor.SetExclusionToken(nullptr);
}

TEST_F(ReadingLifecycle, ABlockedStartIsStoredOnceUntilSomethingChanges) {
    processor.SetControlButtonMask(1);
    Cycle();
    EXPECT_TRUE(processor.IsBlocked());
    EXPECT_TRUE(processor.IsFinished());
    ASSERT_EQ(Stored(), 1);
    EXPECT_EQ(StoredStatus(), 0x100000u);
    EXPECT_TRUE(Logged(L"; blocked by control button"));
    // The same block again: no new record, the last one repeats.
    Cycle();
    EXPECT_EQ(Stored(), 1);
    EXPECT_TRUE(buffer->IsFinal());
    // The operator's one-reading request releases the next start, once.
    processor.OnOneReadingButton();
    Cycle();
    EXPECT_FALSE(processor.IsBlocked());
    EXPECT_FALSE(processor.IsFinished());
}

TEST_F(ReadingLifecycle, EngineBuildStoresARepeatAgainAfterASecond) {
    // The online unit: a repeated reading counts as a repeat only within one second of the
    // current record; a clock set back counts as within it.
    set_engine_build(true);
    struct AnalyserAgain {
        ~AnalyserAgain() { set_engine_build(false); }
    } analyserAgain;
    processor.SetControlButtonMask(1);
    const r6600::FILETIME start = rig.time;
    Cycle();
    ASSERT_EQ(Stored(), 1);
    ASSERT_EQ(buffer->GetHeader().GetRecordTime(), start);
    const int cellReadings = online.cell.readings;
    const struct {
        int64_t afterRecordMs;  // the reading's time after the current record's
        int32_t stored;
        bool toldCell;
    } cases[] = {
        {500, 1, false},
        {1500, 2, true},
        {-2000, 2, false},  // 2 s before the record stored by the case above
    };
    r6600::FILETIME record = start;
    int told = cellReadings;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.afterRecordMs);
        rig.time = record + static_cast<r6600::FILETIME>(c.afterRecordMs * 10000);
        Cycle();
        EXPECT_EQ(Stored(), c.stored);
        told += c.toldCell ? 1 : 0;
        EXPECT_EQ(online.cell.readings, told);
        record = buffer->GetHeader().GetRecordTime();
    }
}

TEST_F(ReadingLifecycle, AControlButtonOfTheMaskReleasesTheStart) {
    // The online server's control-button word: a bit of the mask releases every start.
    processor.SetControlButtonMask(2);
    set_control_button_word(1);
    Cycle();
    EXPECT_TRUE(processor.IsBlocked());
    set_control_button_word(3);
    Cycle();
    EXPECT_FALSE(processor.IsBlocked());
    set_control_button_word(0);
}

TEST_F(ReadingLifecycle, TheEngineBuildTakesTheItemsControlButtons) {
    // An item whose cell names control buttons 2: in the online unit its readings wait for
    // one of them; the analyser has no control buttons and measures.
    auto gated = test::spectrum_buffer(
        8, test::spectrum_definition(400, 1600.0f, 1, r6600::kUnitGAcceleration));
    gated->GetDataCell().controlButton = 2;
    struct AnalyserAgain {
        ~AnalyserAgain() {
            set_engine_build(false);
            set_control_button_word(0);
        }
    } analyserAgain;
    set_control_button_word(1);
    for (const bool engine : {true, false}) {
        SCOPED_TRACE(engine ? "Mestro" : "Vantri");
        set_engine_build(engine);
        CountingProcessor p;
        int32_t code = -1;
        DataProcessor::Messages errors, warnings;
        ASSERT_TRUE(p.Init(gated.get(), nullptr, code, errors, warnings, nullptr));
        ASSERT_TRUE(p.Prepare(&rig.hub, nullptr));
        p.StartGate(&rig);
        EXPECT_EQ(p.IsBlocked(), engine);
        EXPECT_EQ(p.IsFinished(), engine);
        if (engine) {
            gated->Lock();
            EXPECT_EQ(static_cast<uint32_t>(gated->GetHeader().GetStatus()) & 0x100000u,
                      0x100000u);
            gated->Unlock();
            set_control_button_word(3);  // button 2 pressed
            p.StartGate(&rig);
            EXPECT_FALSE(p.IsBlocked());
            EXPECT_FALSE(p.IsFinished());
            set_control_button_word(1);
        }
    }
}

TEST_F(ReadingLifecycle, AnOverloadAtTheStartStopsTheReadingAtOnce) {
    rig.flags.acOverload[0] = 1;
    Cycle();
    EXPECT_TRUE(processor.IsFinished());
    EXPECT_TRUE(processor.IsOverloaded());
    ASSERT_EQ(Stored(), 1);
    EXPECT_EQ(StoredStatus() & 1u, 1u);
    EXPECT_TRUE(Logged(L"; immediately stopped"));
    // An ICP fault counts as an overload unless ICP values are kept.
    rig.flags = {};
    Cycle();
    EXPECT_FALSE(processor.IsFinished());
    rig.flags.acIcpFault[0] = 1;
    processor.OnCycle(rig.flags);
    EXPECT_TRUE(processor.IsFinished());
    EXPECT_EQ(StoredStatus() & 4u, 4u);
}

TEST_F(ReadingLifecycle, StopsByTheUser) {
    // Graceful on a reading with neither an average nor a second: nothing.
    processor.StartGate(&rig);
    processor.RequestStop(true);
    EXPECT_FALSE(processor.IsFinished());
    EXPECT_EQ(Stored(), 0);
    // With an average it stops gracefully.
    processor.ProcessBlock();
    processor.RequestStop(true);
    EXPECT_TRUE(processor.IsFinished());
    EXPECT_EQ(StoredStatus(), 0x10000u);
    // Not graceful: always stored, even when finished.
    processor.RequestStop(false);
    EXPECT_EQ(StoredStatus(), 0x8000u);
    EXPECT_EQ(Stored(), 2);
    processor.RequestStop(true);  // finished: nothing
    EXPECT_EQ(Stored(), 2);
}

TEST_F(ReadingLifecycle, TheDurationLimitEndsAndClampsTheElapsedTime) {
    processor.SetDuration(25000000);  // 2.5 s
    rig.blockTicks = 7000000;         // 0.7 s per cycle
    for (int i = 0; i < 4; ++i)
        Cycle();
    EXPECT_FALSE(processor.IsFinished());
    EXPECT_EQ(processor.GetHeader().Get<int32_t>(99), 2);  // 2.1 s
    EXPECT_EQ(Stored(), 0);
    Cycle();  // 2.8 s: past the limit
    ASSERT_EQ(Stored(), 1);
    EXPECT_TRUE(buffer->IsFinal());
    EXPECT_EQ(buffer->GetHeader().Get<int32_t>(99), 2);  // the limit's whole seconds, not 2.8
    EXPECT_EQ(buffer->GetHeader().GetAverages(), 5);
    EXPECT_EQ(online.cell.readings, 1);
}

TEST_F(ReadingLifecycle, ResultTextHoldsTheLatestReadingInFixedLines) {
    test::TempDir dir;
    for (int32_t index : {-1, 0}) {
        buffer->SetSequenceIndex(index);
        ASSERT_TRUE(processor.OpenResultFile(test::wide(dir.path())));
    }
    auto& spec = static_cast<r6600::DataBufferSpec&>(*buffer);
    Cycle();
    processor.RequestStop(false);
    const std::vector<double> values{1.5, -2.25e-7, 3.0e10, 0.0, 123456.789};
    buffer->Lock();
    spec.SetLength(401);
    std::fill(spec.amplitude.begin(), spec.amplitude.end(), 0.0);
    std::copy(values.begin(), values.end(), spec.amplitude.begin());
    processor.WriteResultText();
    buffer->Unlock();
    EXPECT_TRUE(test::fs::exists(dir / "00007.txt"));
    const std::string text = test::read_bytes(dir / "001_00007.txt");
    ASSERT_EQ(text.size(), 401u * 33u);
    if (!test::have_python())
        GTEST_SKIP() << "no python3";
    const std::string read = test::run_python(R"PY(
import sys
lines = open(sys.argv[1], "rb").read().split(b"\n")[:-1]
assert all(len(l) == 32 for l in lines), "width"
print(",".join(repr(float(l)) for l in lines[:5]), len(lines))
)PY",
                                              dir / "001_00007.txt");
    EXPECT_EQ(read, "1.5,-2.25e-07,30000000000.0,0.0,123457.0 401");
}

TEST_F(ReadingLifecycle, InitRefusesChannelsTheInstrumentLacks) {
    auto far = test::spectrum_definition(400, 1600.0f, 1, r6600::kUnitGAcceleration);
    far.GetSettings<r6600::SpectrumSettings>()->channel = 9;  // module 2 of a one-module unit
    auto other = test::spectrum_buffer(8, far);
    CountingProcessor p;
    int32_t code = -1;
    DataProcessor::Messages errors, warnings;
    EXPECT_FALSE(p.Init(other.get(), nullptr, code, errors, warnings, nullptr));
    EXPECT_EQ(code, 3);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], L"incorrect channels");
    EXPECT_EQ(p.GetBuffer(), nullptr);
}

// What Init and the online connection take from the item and its module: the set's roller
// diameter in metres (header +104), the detection that makes the overall value a peak, and
// the condition that the item waits for.
TEST_F(ReadingLifecycle, TheItemsDiameterDetectionAndConditionReachTheProcessor) {
    struct Diameter {
        r6600::ValueWithUnit value;
        float metres;
    };
    for (const Diameter& d : {Diameter{{250.0, r6600::kUnitMillimetre}, 0.25f},
                              Diameter{{1500.0, r6600::kUnitRpm}, 0.0f}, Diameter{{}, 0.0f}}) {
        instrument().GetModule(0)->setup.diameter = d.value;
        auto item = test::spectrum_buffer(9, test::spectrum_definition(400, 1600.0f, 1,
                                                                       r6600::kUnitGAcceleration));
        test::ItemProcessor p;
        int32_t code = -1;
        DataProcessor::Messages errors, warnings;
        ASSERT_TRUE(p.Init(item.get(), nullptr, code, errors, warnings, nullptr));
        EXPECT_EQ(p.GetHeader().Get<float>(r6600::DataRecordHeader::kOffsetDiameter), d.metres);
    }
    instrument().GetModule(0)->setup.diameter = r6600::ValueWithUnit();

    // The overall value of a line spectrum: its largest line for an item that detects the
    // peak, else the RMS of the lines over the window's noise bandwidth.
    const double lines[3] = {0.0, 1.0, 0.0};
    struct Detection {
        r6600::DataType type;
        r6600::DetectTypes detect;
        bool peak;
    };
    for (const Detection& c : {Detection{r6600::DataTypeWideband, r6600::DetectTrue0P, true},
                               Detection{r6600::DataTypeWideband, r6600::DetectRMS, false},
                               Detection{r6600::DataTypeSpec, r6600::DetectTrue0P, false}}) {
        auto definition = test::definition_of(c.type);
        if (r6600::DetectTypes* detect = definition.GetDetectTypePtr())
            *detect = c.detect;
        auto item = test::spectrum_buffer(9, definition);
        test::ItemProcessor p;
        int32_t code = -1;
        DataProcessor::Messages errors, warnings;
        ASSERT_TRUE(p.Init(item.get(), nullptr, code, errors, warnings, nullptr));
        p.ConnectOnline(&online);
        const double nbw = definition.GetWindowNoiseBandwidth();
        const double rms = std::sqrt(1.0 / (nbw > 0.0 ? nbw : 1.0));
        EXPECT_DOUBLE_EQ(p.ComputeOverall(lines, 3, 0.0).first, c.peak ? 1.0 : rms) << c.type;
    }

    // The item waits for the condition whose item id its cell names.
    auto condition = test::spectrum_buffer(
        21, test::spectrum_definition(400, 1600.0f, 1, r6600::kUnitGAcceleration));
    condition->SetConditionBuffer(true);
    auto other = test::spectrum_buffer(
        22, test::spectrum_definition(400, 1600.0f, 1, r6600::kUnitGAcceleration));
    other->SetConditionBuffer(true);
    CountingProcessor gate, otherGate;
    int32_t code = -1;
    DataProcessor::Messages errors, warnings;
    ASSERT_TRUE(gate.Init(condition.get(), nullptr, code, errors, warnings, nullptr));
    ASSERT_TRUE(otherGate.Init(other.get(), nullptr, code, errors, warnings, nullptr));
    buffer->GetDataCell().cellWordA = 21;
    EXPECT_TRUE(processor.IsDependentOn(gate));
    EXPECT_TRUE(Logged(L"Is dependent on 21 (condition)"));
    EXPECT_FALSE(processor.IsDependentOn(otherGate));
    EXPECT_FALSE(gate.IsDependentOn(processor));
}

// Init's checks in their order, each refusing with its code and text: the definition against
// the instrument (2), the channels of the module's source (3), the sensors, units and tacho
// pulses (4) and the external trigger (6).
TEST_F(ReadingLifecycle, InitRefusesWhatTheModuleCannotMeasure) {
    struct Case {
        const char* name;
        std::function<r6600::DataCellTypeParam()> definition;
        std::function<void(InstrumentModule&)> prepare;
        int32_t code;
        std::wstring message;
    };
    const auto spectrum = [](int32_t lines, r6600::Unit unit) {
        return [=] { return test::spectrum_definition(lines, 1600.0f, 1, unit); };
    };
    const auto speed = [] { return test::definition_of(r6600::DataTypeSpeed); };
    const auto dc = [] { return test::definition_of(r6600::DataTypeDc); };
    // A replayed record of input 1 only (no DC input, no tacho input).
    const auto record = [](InstrumentModule& m) {
        auto player = std::make_unique<test::FakeRecordPlayer>(L"dir", L"rec", 10, 0, nullptr);
        player->format.selection.acEnabled = {1, 0, 0, 0};
        player->format.selection.dcEnabled = {0, 0, 0, 0};
        player->format.selection.tachoEnabled = 0;
        m.SetRecordSource(std::move(player));
    };
    const Case cases[] = {
        {"a definition the checks refuse", spectrum(401, r6600::kUnitGAcceleration), {}, 2,
         L"Lines: invalid value"},
        {"a DC input without sensitivity", dc,
         [](InstrumentModule&) {
             r6600::DcSensorSettings sensor;
             sensor.sensitivity = 0.0f;
             instrument().SetDcRecord(0, &sensor);
         },
         4, L"dc in mV is not available for sensor unit (mV-ch1)"},
        {"integrated below its lowest frequency", spectrum(400, r6600::kUnitMmPerS), {}, 4,
         L"integration is not valid for Fmin 0"},
        {"the speed input carries the external trigger", speed,
         [](InstrumentModule& m) { m.runBoard.trigger = 1; }, 6,
         L"measurement (speed) is not allowed with external trigger"},
        {"a record without the item's DC input", dc, record, 3,
         L"Record does not contain dc channel 1"},
        {"a record without a tacho input", speed, record, 3, L"incorrect channels"},
        {"a tacho of one and a half pulses per rotation", dc,
         [](InstrumentModule&) {
             const r6600::DcSensorSettings sensor;  // a DC input the item can measure
             instrument().SetDcRecord(0, &sensor);
             r6600::TachoSensorSettings tacho;
             tacho.pulsesPerRevolution = 1.5;
             instrument().SetTachoRecord(0, &tacho);
         },
         4, L"measurement (dc) is not allowed with pulses per rotation invalid value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        instrument().InitCnt(1, 1);
        InstrumentModule& m = *instrument().GetModule(0);
        m.SetDemoSource(L"none.txt");
        m.runBoard.triggerMode = 0;
        m.runBoard.trigger = 0;
        if (c.prepare)
            c.prepare(m);
        auto item = test::spectrum_buffer(9, c.definition());
        test::ItemProcessor p;
        int32_t code = -1;
        DataProcessor::Messages errors, warnings;
        EXPECT_FALSE(p.Init(item.get(), nullptr, code, errors, warnings, nullptr));
        EXPECT_EQ(code, c.code);
        ASSERT_FALSE(errors.empty());
        EXPECT_EQ(errors[0], c.message);
        EXPECT_EQ(p.GetBuffer(), nullptr);
    }
    // The same items on a module that can measure them, with the trigger settings' defaults
    // (free run, "TrigMode" 1).
    instrument().InitCnt(1, 1);
    instrument().GetModule(0)->SetDemoSource(L"none.txt");
    instrument().GetModule(0)->runBoard = r6600::MeasTriggerSettings{};
    ASSERT_EQ(instrument().GetModule(0)->runBoard.triggerMode, 1);
    const r6600::DcSensorSettings sensor;
    instrument().SetDcRecord(0, &sensor);
    const r6600::TachoSensorSettings tacho;
    instrument().SetTachoRecord(0, &tacho);
    const std::function<r6600::DataCellTypeParam()> measurable[] = {
        speed, dc, spectrum(400, r6600::kUnitGAcceleration)};
    for (const auto& make : measurable) {
        auto item = test::spectrum_buffer(9, make());
        test::ItemProcessor p;
        int32_t code = -1;
        DataProcessor::Messages errors, warnings;
        EXPECT_TRUE(p.Init(item.get(), nullptr, code, errors, warnings, nullptr))
            << (errors.empty() ? "" : r6600::to_utf8(errors[0]));
    }
    instrument().InitCnt(1, 2);  // fresh default records for the next tests
}

using SpecBuffer = test::SignalBuffer<r6600::DataBufferSpec>;

// Writes the result text of a buffer as the processors do: in the values the graphs show.
class ResultWriter : public test::ItemProcessor {
  public:
    void Bind(r6600::DataBuffer* b) { buffer = b; }
};

class ResultTextFile : public ::testing::Test {
  protected:
    // The file written for the stored values.
    std::string Write(SpecBuffer& b, const std::vector<double>& stored) {
        test::define_spectrum(b, int32_t(stored.size()), 100.0f);
        std::copy(stored.begin(), stored.end(), b.amplitude.begin());
        ResultWriter writer;
        writer.Bind(&b);
        if (!writer.OpenResultFile(test::wide(dir.path())))
            return "not opened";
        writer.WriteResultText();
        writer.CloseResultFile();
        for (const auto& entry : test::fs::directory_iterator(dir.path()))
            return test::read_bytes(entry.path());
        return "no file";
    }

    test::TempDir dir;
};

TEST_F(ResultTextFile, LinesAreTheDisplayedValuesInPrintfsFixedWidth) {
    if (!test::have_python())
        GTEST_SKIP() << "no python3";
    // Linear display: the values as stored, in glibc's %g (two-digit exponents).
    SpecBuffer linear(4, 4);
    const std::string plain = Write(linear, {1e8, 1e-5, -0.0, 123456789.0});
    EXPECT_EQ(plain + ".", test::run_python("import sys\nsys.stdout.write(''.join('%-32.6g\\n' % x "
                                            "for x in (1e8, 1e-5, -0.0, 123456789.0)) + '.')"));
    EXPECT_EQ(plain.substr(0, 6), "1e+08 ");

    // dB display over the 1e-6 reference of m/s^2: 20 log10 of the stored values.
    SpecBuffer db(4, 4);
    db.Settings().axeY = 2;
    const std::vector<double> stored{1e-3, 2.5e-2, 7.0, 1e-6};
    const std::string text = Write(db, stored);
    std::ostringstream list;
    list.precision(17);
    for (double v : stored)
        list << v << ",";
    const std::string expected = test::run_python(
        "import math,sys\nsys.stdout.write(''.join('%-32.6g\\n' % (20*math.log10(x/1e-6)) for x in "
        "(" + list.str() + ")) + '.')");
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(text + ".", expected);
}

}  // namespace
