// The two-sided spectrum of a pair of sensors: the rotation into the machine axes with its
// unusable angle pairs, and on the measuring road a forward and a backward whirl, which
// land on the two sides of the 0 Hz line.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "acquisition/device/device_test_fixture.h"
#include "acquisition/instrument.h"
#include "core/ac_sensor_settings.h"
#include "core/definitions.h"
#include "params/cell_settings.h"
#include "processor_rig.h"
#include "processors/data_processor_full_spec.h"
#include "storage/data_buffer_spec.h"
#include "support/test_device.h"

namespace {

TEST(FullSpectrumRotation, UsableAnglePairsOnly) {
    const double x[2] = {1.0, r6600::invalid_double()};
    const double y[2] = {2.0, 1.0};
    struct Case {
        double a1, a2;
        bool values;
    };
    // |sin(a1 - a2)| must reach 0.5; angles beyond +-360 degrees are no mounting.
    for (const Case& c :
         {Case{0, 90, true}, Case{0, 0, false}, Case{0, 29, false}, Case{0, 31, true},
          Case{15, 45, true}, Case{400, 0, false}, Case{-360, -270, true}}) {
        double u[2] = {}, v[2] = {};
        DataProcessorFullSpec::Rotate(x, y, 2, c.a1, c.a2, u, v);
        EXPECT_EQ(!r6600::is_invalid(u[0]) && !r6600::is_invalid(v[0]), c.values)
            << c.a1 << " " << c.a2;
        // A missing sample is a missing pair.
        EXPECT_TRUE(r6600::is_invalid(u[1]) && r6600::is_invalid(v[1]));
    }
    // Sensors at 0 and 90 degrees: u = -y, v = -x.
    double u[2] = {}, v[2] = {};
    DataProcessorFullSpec::Rotate(x, y, 1, 0.0, 90.0, u, v);
    EXPECT_NEAR(u[0], -2.0, 1e-12);
    EXPECT_NEAR(v[0], -1.0, 1e-12);
}

class FullSpectrumRoad : public test::DeviceTest {
  protected:
    void TearDown() override {
        rig.hub.Clear();
        if (source)
            source->Disconnect();
        DeviceTest::TearDown();
    }
    // The amplitudes of the first reading of a whirl of `hz` at 65536 Hz on inputs 0 (at
    // 0 degrees) and 1 (at 90 degrees); forward turns with the angles.
    std::vector<double> Whirl(double hz, bool forward) {
        init_app_paths(dir_.Wide("work"),
                       test::wide(test::fs::path(R6600_SOURCE_DIR) / "data" / "vantri"));
        // The items' checks read the program's instrument; the source reads the fixture's.
        ::instrument().InitCnt(1, 1);
        for (uint32_t input : {0u, 1u}) {
            r6600::AcSensorSettings sensor;
            sensor.unit = r6600::kUnitGAcceleration;
            sensor.sensitivity = 100.0f;
            sensor.positionAngle = input == 0 ? 0.0f : 90.0f;
            ::instrument().SetInputRecord(input, &sensor);
            module->setup.acSensors[input] = sensor;
        }
        test::ScriptedSource::Script script;
        script.rate = 65536;
        script.acEnabled = {1, 1, 0, 0};
        script.blockLength8 = 64;
        // u = -y and v = -x: u + j v turns forward for x = -sin, y = -cos.
        const double sign = forward ? 1.0 : -1.0;
        script.code = [hz, sign](int64_t sample, int32_t channel) {
            const double t = 2.0 * M_PI * hz * static_cast<double>(sample) / 65536.0;
            const double value = channel == 0 ? -sign * std::sin(t) : -std::cos(t);
            return static_cast<int32_t>(std::lround(1000000.0 * value));
        };
        auto scripted = std::make_unique<test::ScriptedSource>(script);
        EXPECT_TRUE(scripted->Init(module));
        EXPECT_TRUE(scripted->Setup());
        EXPECT_TRUE(scripted->StartTransfer(0));
        source = std::move(scripted);

        r6600::DataCellTypeParam params =
            test::spectrum_definition(400, 1600.0f, 1, r6600::kUnitGAcceleration);
        auto* s = params.GetSettings<r6600::SpectrumSettings>();
        s->fullSpectrum = true;
        s->channel = 0;
        s->channel2 = 1;
        processor = std::make_unique<DataProcessorFullSpec>();
        buffer = test::spectrum_buffer(6, params);
        int32_t code = -1;
        DataProcessor::Messages errors, warnings;
        EXPECT_TRUE(processor->Init(buffer.get(), nullptr, code, errors, warnings, nullptr))
            << (errors.empty() ? "" : std::string(errors[0].begin(), errors[0].end()));
        for (int32_t input : {0, 1})
            buffer->SetAcSensor(input, module->setup.acSensors[static_cast<std::size_t>(input)]);
        auto& spec = static_cast<r6600::DataBufferSpec&>(*buffer);
        std::vector<double> first;
        processor->AddReadingCallback([&](DataProcessor&) {
            if (first.empty())
                first.assign(spec.amplitude.begin(), spec.amplitude.begin() + 801);
            return true;
        });
        rig.processors = {processor.get()};
        EXPECT_TRUE(rig.Setup(*source));
        rig.Run(40);
        return first;
    }

    std::unique_ptr<SignalSource> source;
    test::ProcessorRig rig;
    r6600::OwnedDataBuffer buffer;
    std::unique_ptr<DataProcessorFullSpec> processor;
};

TEST_F(FullSpectrumRoad, WhirlDirectionPicksTheSideOfTheZeroLine) {
    // 400 lines up to 1600 Hz: 801 lines of 4 Hz from -1600 Hz, 0 Hz at line 400; 100 Hz is
    // 25 lines away. The second sensor (90 degrees) is ahead of the first, so the spectrum
    // is read from the other end: the forward whirl of u + j v shows below the zero line.
    struct Case {
        bool forward;
        int32_t line;
    };
    for (const Case& c : {Case{true, 375}, Case{false, 425}}) {
        rig.hub.Clear();
        rig.processors.clear();
        if (source)
            source->Disconnect();
        const std::vector<double> a = Whirl(100.0, c.forward);
        ASSERT_EQ(a.size(), 801u);
        EXPECT_NEAR(processor->Determinant(), -1.0, 1e-12);
        EXPECT_EQ(a[400], 0.0);
        const auto peak = std::max_element(a.begin(), a.end()) - a.begin();
        EXPECT_EQ(peak, c.line) << c.forward;
        EXPECT_LT(a[static_cast<std::size_t>(800 - c.line)],
                  1e-3 * a[static_cast<std::size_t>(c.line)]);
    }
}

}  // namespace
