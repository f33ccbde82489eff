// The spectra's run plan through the whole engine (demo source, the engine's loop thread):
// the top of a standard range follows the shipped low-pass filter, and a module whose every
// block waits for its own trigger takes its blocks without overlap.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <complex>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "engine/hw_modul.h"
#include "engine/meas_engine.h"
#include "engine_test_util.h"
#include "processors/data_processor.h"
#include "support/test_support.h"

namespace {

using namespace engine_test;
using namespace std::chrono_literals;

// |H| at f of the low-pass that the coefficient file gives a corner at a signal's rate: the
// section whose key (the corner for 65536 Hz) lies nearest to 65536 / rate x corner, the
// later one on a tie; five biquads b0 b1 b2 a0 a1 a2, then a line passed over, the input
// and the output gain.
double low_pass_response(const fs::path& file, double corner, double rate, double f) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line[0] != ' ' && line[0] != '\t' && line[0] != '\r')
            lines.push_back(line);
    }
    const auto numbers = [](const std::string& line) {
        std::vector<double> values;
        const char* p = line.c_str();
        while (*p != '\0') {
            if (std::isdigit(static_cast<unsigned char>(*p)) || *p == '-' || *p == '+') {
                char* end = nullptr;
                values.push_back(std::strtod(p, &end));
                p = end > p ? end : p + 1;
            } else {
                ++p;
            }
        }
        return values;
    };
    const double key = 65536.0 / rate * corner;
    std::size_t best = 0;
    double distance = 1e300;
    for (std::size_t i = 0; i + 8 < lines.size(); i += 9) {
        const double d = std::fabs(std::stod(lines[i]) - key);
        if (d <= distance) {
            distance = d;
            best = i;
        }
    }
    const std::complex<double> z = std::polar(1.0, -2.0 * M_PI * f / rate);
    std::complex<double> h = 1.0;
    for (std::size_t s = 1; s <= 5; ++s) {
        const std::vector<double> c = numbers(lines[best + s]);
        h *= (c[0] + c[1] * z + c[2] * z * z) / (c[3] + c[4] * z + c[5] * z * z);
    }
    return std::abs(h) * numbers(lines[best + 7])[0] * numbers(lines[best + 8])[0];
}

// The signal hub a module's device built for its run.
struct DeviceHub : HwModul {
    static const ModuleSignalHub& Of(const HwModul& device) { return device.*(&DeviceHub::hub); }
};

class EngineSpectrumPlan : public EngineTest {
  protected:
    void TearDown() override {
        engine.Close();
        EngineTest::TearDown();
    }
    // The demo input: the module's file and the two further oscillators of the data folder.
    void Tones(const std::string& main, const std::string& second, const std::string& third) {
        DemoModules(1, 1, main);
        test::write_bytes(Narrow(app_paths().data_dir) / "demo1.txt", second);
        test::write_bytes(Narrow(app_paths().data_dir) / "demo2.txt", third);
    }
    // Measures the item with the module's readings repeated and gives its amplitude as the
    // `block`-th block (from 1) left it, or an empty vector when that block did not come.
    std::vector<double> Measure(const r6600::DataCellTypeParam& params, int block,
                                const std::function<void()>& prepare = nullptr) {
        r6600::OwnedDataBuffer buffer = item_buffer(7, params);
        EXPECT_TRUE(buffer);
        if (!buffer)
            return {};
        MeasEngine::Messages errors, warnings;
        EXPECT_TRUE(engine.Init(errors, L"Plan", nullptr));
        ::instrument().SetModulesStartMode(1);
        if (prepare)
            prepare();
        int32_t code = -1;
        std::vector<r6600::DataBuffer*> all{buffer.get()};
        EXPECT_TRUE(engine.AddMeasurement(buffer.get(), all, code, errors, warnings))
            << (errors.empty() ? "" : std::string(errors[0].begin(), errors[0].end()));
        EXPECT_TRUE(engine.EndInitialisation(errors, false));
        if (engine.GetProcessors().size() != 1)
            return {};
        std::mutex lock;
        std::vector<double> amplitude;
        int blocks = 0;
        auto& spec = static_cast<r6600::DataBufferSpec&>(*buffer);
        engine.GetProcessors()[0]->AddReadingCallback([&](DataProcessor&) {
            std::lock_guard<std::mutex> hold(lock);
            if (++blocks == block)
                amplitude = spec.amplitude;
            return true;
        });
        EXPECT_TRUE(engine.Start(errors));
        const bool came = wait_until(
            [&] {
                std::lock_guard<std::mutex> hold(lock);
                return blocks >= block;
            },
            120s);
        engine.Stop(false, false);
        EXPECT_TRUE(wait_until([&] { return !engine.IsLoopRunning(); }, 60s));
        engine.Close();
        EXPECT_TRUE(came) << "no block " << block;
        std::lock_guard<std::mutex> hold(lock);
        return amplitude;
    }

    MeasEngine engine;
};

// A spectrum over 25,600 Hz at 65,536 Hz: no decimation, only the low-pass at the range.
// Tones of one amplitude at 1000 Hz, at 0.95 and at 0.995 of the range, each on a line
// (8 Hz apart): the top two read the low-pass's response there against the first, in a
// one-sided and in a two-sided spectrum.
TEST_F(EngineSpectrumPlan, TheTopOfAStandardRangeReadsTheLowPassResponse) {
    Tones("0 1000 1", "0 24320 1", "0 25472 1");
    for (uint32_t i = 0; i < 2; ++i) {
        r6600::AcSensorSettings sensor;
        sensor.unit = r6600::kUnitGAcceleration;
        sensor.positionAngle = i == 0 ? 0.0f : 90.0f;
        ::instrument().SetInputRecord(i, &sensor);
        ::instrument().GetModule(0)->setup.acSensors[i] = sensor;
    }
    const fs::path lp = fs::path(R6600_SOURCE_DIR) / "data/KT7coef/LP.txt";
    const double reference = low_pass_response(lp, 25600.0, 65536.0, 1000.0);
    const double at95 = low_pass_response(lp, 25600.0, 65536.0, 24320.0) / reference;
    const double at995 = low_pass_response(lp, 25600.0, 65536.0, 25472.0) / reference;
    // The file's own numbers: -0.30 dB and -4.51 dB.
    ASSERT_NEAR(20.0 * std::log10(at95), -0.30, 0.01);
    ASSERT_NEAR(20.0 * std::log10(at995), -4.51, 0.01);

    for (const bool twoSided : {false, true}) {
        SCOPED_TRACE(twoSided ? "two-sided" : "one-sided");
        r6600::DataCellTypeParam params = spectrum(3200, 25600.0f, 0);
        params.GetSettings<r6600::SpectrumSettings>()->fullSpectrum = twoSided;
        // The second reading (of one block): the filter has long settled.
        const std::vector<double> a = Measure(params, 2);
        const std::size_t zero = twoSided ? 3200 : 0;  // the line of 0 Hz
        ASSERT_EQ(a.size(), twoSided ? 6401u : 3201u);
        const double ref = a[zero + 125];
        ASSERT_GT(ref, 0.0);
        EXPECT_NEAR(a[zero + 3040] / ref, at95, 0.003);
        EXPECT_NEAR(a[zero + 3184] / ref, at995, 0.003);
    }
}

// The cepstrum asks the hub for the same band as the spectrum: its channel's chain holds a
// low-pass (the stage whose response the spectra above read).
TEST_F(EngineSpectrumPlan, TheCepstrumOfAStandardRangeGetsTheLowPass) {
    Tones("0 1000 1", "0 24320 1", "0 25472 1");
    r6600::DataCellTypeParam params;
    params.type = r6600::DataTypeCepstrum;
    params.LoadDefaultSettings();
    auto* s = params.GetSettings<r6600::CepstrumSettings>();
    s->range = 25600.0f;
    s->lines = 3200;
    s->highpass = 0.0f;
    s->unit = r6600::kUnitGAcceleration;
    r6600::OwnedDataBuffer buffer = item_buffer(7, params);
    MeasEngine::Messages errors, warnings;
    ASSERT_TRUE(engine.Init(errors, L"Plan", nullptr));
    ::instrument().SetModulesStartMode(1);
    int32_t code = -1;
    std::vector<r6600::DataBuffer*> all{buffer.get()};
    ASSERT_TRUE(engine.AddMeasurement(buffer.get(), all, code, errors, warnings));
    ASSERT_TRUE(engine.EndInitialisation(errors, false));
    ASSERT_TRUE(engine.Start(errors));
    ASSERT_TRUE(wait_until(
        [&] {
            buffer->Lock();
            const int32_t n = buffer->GetAppendedCount();
            buffer->Unlock();
            return n >= 1;
        },
        120s));
    // The stages were all made at the run's set-up; the run only uses them.
    ASSERT_EQ(engine.GetDevices().size(), 1u);
    EXPECT_EQ(DeviceHub::Of(*engine.GetDevices()[0]).Chain(0).LowPasses().Size(), 1u);
    engine.Stop(false, false);
    ASSERT_TRUE(wait_until([&] { return !engine.IsLoopRunning(); }, 60s));
    engine.Close();
}

// A module whose every block waits for its own trigger (trigger mode 3, a level on the
// input; 4, the speed pulses) takes its blocks without overlap, whatever the item asks: a
// reading of four blocks with 50 % overlap is the reading with none. Two tones on lines of
// every item (of the envelope: their 92 Hz beat): a block that kept half of the last one
// would join two stretches of the signal that do not follow each other.
TEST_F(EngineSpectrumPlan, ABlockThatWaitsForItsTriggerStartsAfresh) {
    Tones("0 1004 1", "0 1096 1", "0 0 0");
    struct Item {
        const char* name;
        std::function<r6600::DataCellTypeParam(uint8_t overlap)> make;
    };
    const Item items[] = {
        {"spectrum",
         [](uint8_t overlap) {
             r6600::DataCellTypeParam p = spectrum(400, 1600.0f, 0, 4);
             p.GetSettings<r6600::SpectrumSettings>()->overlap = overlap;
             return p;
         }},
        {"zoom spectrum",
         [](uint8_t overlap) {
             r6600::DataCellTypeParam p = spectrum(400, 1600.0f, 0, 4);
             auto* s = p.GetSettings<r6600::SpectrumSettings>();
             s->zoomSpectrum = true;
             s->centerFreq = 1052.0f;
             s->overlap = overlap;
             return p;
         }},
        {"envelope spectrum",
         [](uint8_t overlap) {
             r6600::DataCellTypeParam p;
             p.type = r6600::DataTypeDemodSpec;
             p.LoadDefaultSettings();
             auto* s = p.GetSettings<r6600::DemodSpectrumSettings>();
             s->range = 1600.0f;
             s->lines = 400;
             s->numAvg = 4;
             s->overlap = overlap;
             s->window.type = r6600::WindowHann;
             return p;
         }},
    };
    for (const int32_t mode : {3, 4}) {
        for (const Item& item : items) {
            SCOPED_TRACE(std::string(item.name) + ", trigger mode " + std::to_string(mode));
            const auto triggered = [mode] {
                r6600::MeasTriggerSettings& trig = ::instrument().GetModule(0)->runBoard;
                trig.triggerMode = mode;
                trig.thresholdChannel = 0;
                trig.thresholdLevel = 0.0f;  // the rising zero crossings of the input
                trig.trigger = 0;
            };
            const std::vector<double> fresh = Measure(item.make(0), 4, triggered);
            const std::vector<double> overlapped = Measure(item.make(50), 4, triggered);
            ASSERT_FALSE(fresh.empty());
            ASSERT_EQ(overlapped.size(), fresh.size());
            const double top = *std::max_element(fresh.begin(), fresh.end());
            ASSERT_GT(top, 0.0);
            double worst = 0.0;
            for (std::size_t i = 0; i < fresh.size(); ++i)
                worst = std::max(worst, std::fabs(overlapped[i] - fresh[i]));
            EXPECT_LT(worst, 1e-3 * top);
        }
    }
}

}  // namespace
