// The processors made of other processors: the filtered orbit (two order-analysis children,
// their arrays copied exactly), the fault-source evaluation (overall, spectrum and phase
// children; python parses the stored record and recomputes it from the stored spectrum; the
// speed given to the modules where none is measured) and the dependent base (records of
// other measurements, with fake sources and a fake device).

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "instrument/instrument.h"
#include "core/ac_sensor_settings.h"
#include "core/dc_sensor_settings.h"
#include "core/fault_severity.h"
#include "params/cell_settings.h"
#include "processors/data_processor_dependent.h"
#include "processors/data_processor_forbit.h"
#include "processors/data_processor_tevra.h"
#include "storage/data_buffer_forbit.h"
#include "storage/data_buffer_orda.h"
#include "storage/data_buffer_spec.h"
#include "storage/data_buffer_static.h"
#include "storage/data_buffer_tevra.h"
#include "waveform_road.h"

namespace {

using namespace test;

constexpr double kPi = 3.14159265358979323846;
constexpr double kCodeValue = 1725.0 / 1048576.0 / 100.0;  // g per code, 100 mV/g

// --- Filtered orbit ---------------------------------------------------------------------

// Orders 0.5, 1 and 2 of a 32 Hz shaft (a pulse every 2048 samples); channel 1 carries them
// at other amplitudes and phases than channel 0.
int32_t orbit_code(int64_t sample, int32_t channel) {
    const double theta = 2.0 * kPi * static_cast<double>(sample) / 2048.0;
    const double k = channel == 0 ? 1.0 : 0.6;
    const double shift = channel == 0 ? 0.0 : 1.2;
    const double g = k * (0.3 * std::cos(0.5 * theta + 0.4 + shift) + std::cos(theta + shift) +
                          0.5 * std::cos(2.0 * theta - 1.0 + shift));
    return static_cast<int32_t>(std::lround(g / kCodeValue));
}

bool every_revolution(int64_t sample) {
    return sample % 2048 == 0;
}

r6600::DataCellTypeParam orbit_definition(bool halfOrders) {
    auto d = test::definition_of(r6600::DataTypeFilteredOrbit);
    auto* s = d.GetSettings<r6600::FilteredOrbitSettings>();
    s->channel = 0;
    s->channel2 = 1;
    s->orders.halfOrders = halfOrders;
    s->orders.highestOrder = 3;
    s->unit = r6600::kUnitGAcceleration;
    s->numAvg = 1;
    return d;
}

TEST_F(WaveformRoad, FilteredOrbitCopiesTheChildOrdersAndNormsTheirAmplitudes) {
    if (!have_python())
        GTEST_SKIP() << "no python3";
    for (const bool half : {true, false}) {
        SCOPED_TRACE(half ? "with the half order" : "orders 1 to 3");
        SetSensors();
        auto buffer = item_buffer(70, orbit_definition(half));
        auto& orbit = static_cast<r6600::DataBufferFOrbit&>(*buffer);
        DataProcessorFOrbit processor;
        buffer->GetDataCell().threshold = 1e-9;  // so that every reading computes its value list
        Attach(processor, buffer.get());
        TempDir dir;
        int readings = 0;
        bool same = true;
        double largest = 0.0, expectLargest = 0.0;
        std::complex<double> value;
        processor.AddReadingCallback([&](DataProcessor&) {
            ++readings;
            const auto& x =
                static_cast<const r6600::DataBufferOrda&>(*processor.ChildX().GetBuffer());
            const auto& y =
                static_cast<const r6600::DataBufferOrda&>(*processor.ChildY().GetBuffer());
            same = same && orbit.amplitude1 == x.amplitude && orbit.phase1 == x.phase &&
                   orbit.amplitude2 == y.amplitude && orbit.phase2 == y.phase;
            largest = orbit.scaleMaximum;
            expectLargest = std::max(r6600::order_scale_maximum({x.amplitude.data()}, 11),
                                     r6600::order_scale_maximum({y.amplitude.data()}, 11));
            value = buffer->GetBands().at(0);
            std::remove((dir / "orbit.bin").c_str());
            append_doubles(dir / "orbit.bin", orbit.amplitude1.data(), 11);
            append_doubles(dir / "orbit.bin", orbit.amplitude2.data(), 11);
            return true;
        });
        StartSource(orbit_code, every_revolution, {1, 1, 0, 0});
        ASSERT_TRUE(Prepare());
        rig.Run(40);
        ASSERT_GE(readings, 2);
        EXPECT_TRUE(same);
        EXPECT_EQ(largest, expectLargest);
        EXPECT_GT(largest, 0.5);
        const auto out = python_output(R"PY(
import sys
import numpy as np
a = np.fromfile(sys.argv[1] + "/orbit.bin", dtype="<f8")
first = 0 if sys.argv[2] == "1" else 1
x = np.linalg.norm(a[first:4]); y = np.linalg.norm(a[11 + first:15])
print(repr(float(x)), repr(float(y)))
)PY",
                                       quoted(dir.path()) + (half ? " 1" : " 0"));
        ASSERT_TRUE(out.has_value());
        double x = 0.0, y = 0.0;
        ASSERT_EQ(std::sscanf(out->c_str(), "%lf %lf", &x, &y), 2);
        EXPECT_NEAR(value.real(), x, 1e-12 * x);
        EXPECT_NEAR(value.imag(), y, 1e-12 * y);
        rig.processors.clear();
        source->Disconnect();
        rig.hub.Clear();
        source.reset();
    }
}

TEST_F(WaveformRoad, FilteredOrbitShowsTheSecondChannelsOverload) {
    SetSensors();
    auto buffer = item_buffer(71, orbit_definition(true));
    DataProcessorFOrbit processor;
    Attach(processor, buffer.get());
    StartSource(orbit_code, every_revolution, {1, 1, 0, 0});
    ASSERT_TRUE(Prepare());
    rig.Run(6);
    rig.flags.acOverload[1] = 1;
    rig.Run(1);
    rig.flags.acOverload[1] = 0;
    EXPECT_TRUE(buffer->IsFinal());
    EXPECT_EQ(static_cast<uint32_t>(buffer->GetHeader().GetStatus()) & 2u, 2u);
}

TEST_F(WaveformRoad, FilteredOrbitFailsWhenAChildCannotStart) {
    SetSensors();
    // The second input's sensor gives no acceleration at all.
    r6600::AcSensorSettings sensor;
    sensor.unit = r6600::kUnitMillivolt;
    sensor.sensitivity = 0.0f;
    ::instrument().SetInputRecord(1, &sensor);
    auto buffer = item_buffer(72, orbit_definition(true));
    DataProcessorFOrbit processor;
    int32_t code = -1;
    DataProcessor::Messages errors, warnings;
    EXPECT_FALSE(processor.Init(buffer.get(), nullptr, code, errors, warnings, nullptr));
    EXPECT_NE(code, 0);
    EXPECT_FALSE(errors.empty());
}

// --- Fault source -----------------------------------------------------------------------

class FaultSourceRoad : public test::WaveformRoad {
  protected:
    // Input 0 in g (100 mV/g): tones at 25, 50, 75 and 125 Hz of the given velocities
    // (mm/s RMS), integrated by the children into mm/s.
    void Start(std::array<double, 4> velocities) {
        SetSensors();
        StartSource(
            [velocities](int64_t sample, int32_t channel) {
                if (channel != 0)
                    return 0;
                const double t = static_cast<double>(sample) / 65536.0;
                const double f[4] = {25.0, 50.0, 75.0, 125.0};
                double g = 0.0;
                for (int i = 0; i < 4; ++i) {
                    // v (mm/s RMS) at f: acceleration amplitude sqrt(2) v 2 pi f / 9806.65.
                    const double a = std::sqrt(2.0) * velocities[i] * 2.0 * kPi * f[i] / 9806.65;
                    g += a * std::cos(2.0 * kPi * f[i] * t);
                }
                return static_cast<int32_t>(std::lround(g / kCodeValue));
            },
            {}, {1, 0, 0, 0});
    }
    static r6600::DataCellTypeParam Definition() {
        auto d = test::definition_of(r6600::DataTypeTevra);
        auto* s = d.GetSettings<r6600::TevraSettings>();
        s->channel = 0;
        s->velLimitsMultiplier = 1.0f;
        s->accLimitsMultiplier = 1.0f;
        return d;
    }
};

TEST_F(FaultSourceRoad, StoredRecordAgreesWithPythonFromTheStoredSpectrum) {
    if (!have_python())
        GTEST_SKIP() << "no python3";
    Start({4.0, 2.0, 1.0, 0.5});
    rig.speed = 25.0;
    auto buffer = item_buffer(80, Definition());
    auto& tevra = static_cast<r6600::DataBufferTevra&>(*buffer);
    DataProcessorTevra processor;
    Attach(processor, buffer.get());
    ASSERT_TRUE(processor.HasSecondOverall());
    ASSERT_TRUE(processor.HasPhase());
    TempDir dir;
    int readings = 0;
    processor.AddReadingCallback([&](DataProcessor&) {
        if (readings++ > 0)
            return true;
        std::string bytes(tevra.result.bytes.begin(), tevra.result.bytes.end());
        write_bytes(dir / "record.bin", bytes);
        const auto& spec = static_cast<const r6600::DataBufferSpec&>(*tevra.GetSubBuffer(2));
        const DataProcessorSpec& child = *processor.GetSpectrumProcessor();
        append_doubles(dir / "spectrum.bin", spec.amplitude.data(), child.LineCount());
        const r6600::DataCellTypeParam& p = spec.GetItemTypeParam();
        const double scale[3] = {p.GetWindowNoiseBandwidth(), p.GetAbscissaStart(),
                                 p.GetAbscissaStep()};
        append_doubles(dir / "scale.bin", scale, 3);
        return true;
    });
    ASSERT_TRUE(Prepare());
    rig.Run(200);
    ASSERT_GE(readings, 1);
    EXPECT_GT(processor.LastValues().valueVsLimit1, 0.0);

    const auto out = python_output(R"PY(
import sys, struct, math
import numpy as np
d = sys.argv[1]
rec = open(d + "/record.bin", "rb").read()
assert len(rec) == 79
second, first = struct.unpack_from("<dd", rec, 0)
grades = list(rec[16:22])
lim0, lim1, unb, mis, loo, rest = struct.unpack_from("<6d", rec, 22)
missing, = struct.unpack_from("<d", rec, 70)
a = np.fromfile(d + "/spectrum.bin", dtype="<f8")
nbw, x0, dx = np.fromfile(d + "/scale.bin", dtype="<f8")
def P(f, k=2):
    i = (f - x0) / dx
    i = int(math.floor(i + 0.5)) if i >= 0 else int(math.ceil(i - 0.5))
    lo, hi = max(i - k, 0), min(i + k, len(a) - 1)
    return float(np.sum(a[lo:hi + 1] ** 2)) / nbw
f = 25.0
total = float(np.sum(a ** 2)) / nbw
u, v, w = P(f), P(2 * f), sum(P(i * f) for i in range(3, 8))
# The split of the three energies into unbalance, misalignment, looseness and the rest.
s, t = v + w, u + v + w
p, q, r = 4 * u / 9 >= v, u / 9 > s, v > u
e1 = t if (p and q) else 0.0 if r else (u - s / 9 if q else u)
e1 = max(e1, 0.0)
e2 = t if r else (s if not p else 0.0)
e3 = t if (not q and not r) else 0.0
e4 = max(total - t, 0.0)
parts = [min(math.sqrt(e), first) for e in (e1, e2, e3, e4)]
def close(x, y): return abs(x - y) <= 1e-12 * max(abs(y), 1e-300)
# Each part is the root of an energy made by sums and differences of the line energies:
# rounding holds them to the total's precision.
ok = all(abs(g * g - e * e) <= 1e-12 * total for g, e in zip((unb, mis, loo, rest), parts))
# The limit curves at 1500 rpm (factors 1): rows (upper speed, slope, intercept).
curves = [[(400, 0, 0.15), (2300, 0.001227, -0.34), (12000, 0, 2.5)],
          [(400, 0, 0.15), (7000, 0.000204, 0.068), (12000, 0, 1.5)]]
def limit(curve, rpm):
    row = next((r for r in curves[curve] if r[0] >= rpm), curves[curve][-1])
    return row[1] * rpm + row[2]
ok = ok and close(lim0, limit(0, 1500.0)) and close(lim1, limit(1, 1500.0))
def grade(x, lim): return min(255, math.trunc(x / (3 * lim) * 255)) if x > 0 and lim > 0 else 0
want = [grade(first, lim0), grade(second, lim1), grade(unb, lim0), grade(loo, lim0),
        grade(mis, lim0), grade(rest, lim0)]
print("parts" if ok else "parts %s %s" % ((unb, mis, loo, rest), parts),
      "grades" if grades == want else "grades %s %s" % (grades, want),
      "tail" if missing == sys.float_info.max and rec[78] == 0 else "tail wrong")
)PY",
                                   quoted(dir.path()));
    ASSERT_TRUE(out.has_value());
    EXPECT_EQ(*out, "parts grades tail\n");
}

TEST_F(FaultSourceRoad, SlowSpeedAndPartsBoundedByTheOverallValue) {
    struct Case {
        const char* name;
        double speed;  // measured by the module
        std::array<double, 4> velocities;
        bool second;   // the second overall child can measure
        double typed;  // the speed the screen gives the modules (0: none)
    };
    const Case cases[] = {
        {"below 1 Hz", 0.5, {4.0, 2.0, 1.0, 0.5}, true, 0.0},
        {"a large 1x part", 25.0, {20.0, 0.0, 0.0, 0.0}, true, 0.0},
        {"without the second overall child", 25.0, {4.0, 2.0, 1.0, 0.5}, false, 0.0},
        {"no measured speed, 25 Hz typed", 0.0, {20.0, 0.0, 0.0, 0.0}, true, 25.0},
    };
    int32_t id = 81;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start(c.velocities);
        rig.speed = c.speed;
        ::instrument().SetModulesSpeedInfo(c.typed, false);
        auto buffer = item_buffer(id++, Definition());
        auto& tevra = static_cast<r6600::DataBufferTevra&>(*buffer);
        // The second overall (sub-buffer 1) in a unit the g sensor cannot give: its child
        // does not start, and the measurement goes on without it.
        if (!c.second)
            *tevra.GetSubBuffer(1)->GetItemTypeParam().GetUnitPtr() = r6600::kUnitHz;
        DataProcessorTevra processor;
        Attach(processor, buffer.get());
        // The processor took the typed speed when it was set up.
        ::instrument().SetModulesSpeedInfo(0.0, false);
        ASSERT_EQ(processor.HasSecondOverall(), c.second);
        int readings = 0;
        uint32_t status = 0;
        double headerSpeed = -1.0;
        r6600::ExpertResult record;
        processor.AddReadingCallback([&](DataProcessor& p) {
            if (readings++ == 0) {
                status = static_cast<uint32_t>(p.GetHeader().GetStatus());
                headerSpeed = p.GetHeader().GetSpeed();
                record = tevra.result;
            }
            return true;
        });
        ASSERT_TRUE(Prepare());
        rig.Run(200);
        ASSERT_GE(readings, 1);
        double d[10];
        for (int i = 0; i < 2; ++i)
            std::memcpy(&d[i], record.bytes.data() + 8 * i, 8);
        for (int i = 0; i < 6; ++i)
            std::memcpy(&d[2 + i], record.bytes.data() + 22 + 8 * i, 8);
        const double first = d[1];
        EXPECT_GT(first, 0.0);
        // +0, the second overall value, and its grade.
        EXPECT_EQ(d[0] > 0.0, c.second);
        if (!c.second) {
            EXPECT_EQ(d[0], 0.0);
            EXPECT_EQ(record.bytes[17], 0);
        }
        const double speed = c.speed > 0.0 ? c.speed : c.typed;
        EXPECT_DOUBLE_EQ(headerSpeed, speed);
        EXPECT_EQ(status & 0x80u, speed < 1.0 ? 0x80u : 0u);
        if (speed < 1.0) {
            for (int i = 4; i < 8; ++i)
                EXPECT_EQ(d[i], 0.0);
            for (int i = 18; i < 22; ++i)
                EXPECT_EQ(record.bytes[i], 0);
        }
        if (c.velocities[0] == 20.0) {
            // Unbalance holds nearly all the energy, which the overall value bounds; at three
            // times limit 0 and above its grade stays full.
            EXPECT_EQ(d[4], first);
            ASSERT_GE(first, 3.0 * d[2]);
            EXPECT_EQ(record.bytes[18], 255);
        }
        for (int i = 4; i < 8; ++i)
            EXPECT_LE(d[i], first);
        rig.processors.clear();
        source->Disconnect();
        rig.hub.Clear();
        source.reset();
    }
}

// --- Dependent processors ---------------------------------------------------------------

// A source processor whose state the test sets.
class StateProcessor : public DataProcessor {
  public:
    void FreeRunData() override {}
    bool AttachBuffer(r6600::DataBuffer*, int32_t&, Messages&, Messages&) override { return true; }
    bool SetupRun(const void*) override { return true; }
    void Rearm() override {}
    bool IsDependentOn(const DataProcessor& other) override { return &other == dependsOn; }
    void Set(bool f, bool o, bool b) {
        finished = f;
        overloaded = o;
        blocked = b;
    }
    const DataProcessor* dependsOn = nullptr;
};

class CountingDependent : public DataProcessorDependentEx {
  public:
    bool AttachBuffer(r6600::DataBuffer*, int32_t&, Messages&, Messages&) override { return true; }
    void OnSourcesUpdated(int32_t count) override {
        ++updates;
        lastCount = count;
    }
    bool Finished() const { return finished; }
    int updates = 0;
    int32_t lastCount = -1;
};

class FakeDevice : public test::ProcessorRig {
  public:
    DataProcessor* FindProcessorForBuffer(const r6600::DataBuffer* b) const override {
        for (auto& [buffer, processor] : owners) {
            if (buffer == b)
                return processor;
        }
        return nullptr;
    }
    std::vector<std::pair<const r6600::DataBuffer*, DataProcessor*>> owners;
};

class LogCell : public OnlineCell, public OnlineInterface {
  public:
    void Log(const std::wstring& line) override { lines.push_back(line); }
    void OnReadingFinished() override { ++finished; }
    OnlineCell* CreateCell(r6600::DataBuffer*, IOnlineCellCmdListener*,
                           const std::wstring&) override {
        return this;
    }
    std::vector<std::wstring> lines;
    int finished = 0;
};

class DependentRoad : public test::WaveformRoad {
  protected:
    void SetUp() override {
        WaveformRoad::SetUp();
        r6600::DcSensorSettings sensor;
        ::instrument().SetDcRecord(0, &sensor);
    }
    r6600::OwnedDataBuffer DcBuffer(int32_t id, uint32_t averages = 1) {
        auto d = test::definition_of(r6600::DataTypeDc);
        auto* s = d.GetSettings<r6600::DcSettings>();
        s->channel = 0;
        s->unit = r6600::kUnitMillivolt;
        s->numAvg = averages;
        return test::item_buffer(id, d);
    }
    // A record appended to a source buffer, as its processor would store one.
    static void Store(r6600::DataBuffer& b, bool final = true) {
        r6600::DataRecordHeader h = b.GetHeader();
        h.SetAverages(1);
        b.Lock();
        b.AppendRecord(h, final, true);
        b.Unlock();
    }
    bool InitOn(DataProcessor& p, r6600::DataBuffer* b) {
        int32_t code = -1;
        DataProcessor::Messages errors, warnings;
        return p.Init(b, nullptr, code, errors, warnings, nullptr) &&
               p.InitOnDevice(&device, code, errors, nullptr, true);
    }
    FakeDevice device;
};

TEST_F(DependentRoad, EvaluatesOnceEverySourceHasANewRecord) {
    auto own = DcBuffer(90);
    auto a = DcBuffer(91);
    auto b = DcBuffer(92);
    StateProcessor pa, pb;
    ASSERT_TRUE(InitOn(pa, a.get()));
    ASSERT_TRUE(InitOn(pb, b.get()));
    device.owners = {{a.get(), &pa}, {b.get(), &pb}};
    CountingDependent dependent;
    ASSERT_TRUE(InitOn(dependent, own.get()));
    dependent.AddSource(a.get());
    dependent.AddSource(b.get());
    dependent.PostInit();
    ASSERT_EQ(dependent.SourceProcessors().size(), 2u);
    LogCell cell;
    dependent.ConnectOnline(&cell);
    EXPECT_FALSE(dependent.TakesChainData());

    Store(*a);
    dependent.EndOfCycle();
    EXPECT_EQ(dependent.updates, 0);
    dependent.EndOfCycle();
    EXPECT_EQ(dependent.updates, 0);
    Store(*b);
    dependent.EndOfCycle();
    EXPECT_EQ(dependent.updates, 1);
    EXPECT_EQ(dependent.lastCount, 2);
    // The own buffer holds no reading: its reading counts as complete, so the cell is told.
    EXPECT_EQ(cell.finished, 1);
    dependent.EndOfCycle();
    EXPECT_EQ(dependent.updates, 1);

    // The state follows the source processors after every cycle.
    pa.Set(true, true, true);
    pb.Set(false, false, true);
    dependent.EndOfCycle();
    EXPECT_FALSE(dependent.Finished());
    EXPECT_TRUE(dependent.IsOverloaded());
    EXPECT_TRUE(dependent.IsBlocked());
    pb.Set(true, false, false);
    dependent.StartGate(&device);
    EXPECT_TRUE(dependent.Finished());
    EXPECT_FALSE(dependent.IsBlocked());
}

TEST_F(DependentRoad, OnlineCellIsToldOnlyOfACompleteOwnReading) {
    auto own = DcBuffer(93, 4);
    auto a = DcBuffer(94);
    StateProcessor pa;
    ASSERT_TRUE(InitOn(pa, a.get()));
    device.owners = {{a.get(), &pa}};
    CountingDependent dependent;
    ASSERT_TRUE(InitOn(dependent, own.get()));
    dependent.AddSource(a.get());
    dependent.PostInit();
    LogCell cell;
    dependent.ConnectOnline(&cell);
    // The own buffer holds a reading of one of four averages, not final.
    Store(*own, false);
    Store(*a);
    dependent.EndOfCycle();
    EXPECT_EQ(dependent.updates, 1);
    EXPECT_EQ(cell.finished, 0);
}

TEST_F(DependentRoad, WithoutSourcesItIsFinishedBlockedAndIdle) {
    auto own = DcBuffer(95);
    CountingDependent dependent;
    ASSERT_TRUE(InitOn(dependent, own.get()));
    dependent.PostInit();
    dependent.StartGate(&device);
    EXPECT_TRUE(dependent.Finished());
    EXPECT_FALSE(dependent.IsOverloaded());
    EXPECT_TRUE(dependent.IsBlocked());
    EXPECT_TRUE(dependent.IsIdle());
    // A device without hidden measurements gives no source.
    int32_t code = 0;
    DataProcessor::Messages errors, warnings;
    EXPECT_EQ(dependent.AddSourceFor(&device, own->GetDataCell(), code, errors, warnings),
              nullptr);
    EXPECT_TRUE(dependent.Sources().empty());
}

TEST_F(DependentRoad, DependenciesAreFoundDirectlyAndThroughTheSources) {
    auto own = DcBuffer(96);
    auto a = DcBuffer(97);
    auto third = DcBuffer(98);
    StateProcessor pa, other;
    ASSERT_TRUE(InitOn(pa, a.get()));
    ASSERT_TRUE(InitOn(other, third.get()));
    pa.dependsOn = &other;
    device.owners = {{a.get(), &pa}};
    CountingDependent dependent;
    ASSERT_TRUE(InitOn(dependent, own.get()));
    dependent.AddSource(a.get());
    dependent.PostInit();
    LogCell cell;
    dependent.ConnectOnline(&cell);
    EXPECT_TRUE(dependent.IsDependentOn(pa));
    EXPECT_TRUE(dependent.IsDependentOn(other));
    StateProcessor unrelated;
    EXPECT_FALSE(dependent.IsDependentOn(unrelated));
    EXPECT_EQ(cell.lines, (std::vector<std::wstring>{L"Is dependent on 97 (direct)",
                                                     L"Is dependent on 98 (indirect)"}));
}

}  // namespace
