// The progress of an averaged reading, for every family of processors that averages: the
// item's definition asks for several averages, the processor the factory makes for it runs
// on a sine at 65536 Hz, and at every cycle its progress (the seconds the countdown and the
// graph's header show) is held against the signal time the reading has taken: it counts the
// averages already taken, never runs ahead of the signal, and comes within one average of
// the reading's expected total before the reading ends.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "params/cell_settings.h"
#include "processors/data_processor.h"
#include "processors/processor_factory.h"
#include "waveform_road.h"

namespace {

struct Family {
    const char* name;
    r6600::DataType type;
    // The definition's averaging and length: the reading takes a few seconds.
    std::function<void(r6600::DataCellTypeParam&)> edit;
    // The seconds of one average (the countdown's step at most).
    double averageSeconds;
    // The inputs the family takes: one, or two (inputs 1 and 2).
    int inputs = 1;
};

void PrintTo(const Family& family, std::ostream* out) {
    *out << family.name;
}

template <typename Settings>
std::function<void(r6600::DataCellTypeParam&)> with(std::function<void(Settings&)> edit) {
    return [edit](r6600::DataCellTypeParam& d) { edit(*d.GetSettings<Settings>()); };
}

const Family kFamilies[] = {
    {"Spectrum", r6600::DataTypeSpec, with<r6600::SpectrumSettings>([](auto& s) {
         s.unit = r6600::kUnitGAcceleration;
         s.range = 1600.0f;
         s.lines = 400;
         s.numAvg = 8;
     }),
     0.25},
    {"ZoomSpectrum", r6600::DataTypeSpec, with<r6600::SpectrumSettings>([](auto& s) {
         s.unit = r6600::kUnitGAcceleration;
         s.zoomSpectrum = true;
         s.centerFreq = 1000.0f;
         s.range = 400.0f;
         s.lines = 100;
         s.numAvg = 8;
     }),
     0.25},
    {"EnvelopeSpectrum", r6600::DataTypeDemodSpec, with<r6600::DemodSpectrumSettings>([](auto& s) {
         s.range = 1600.0f;
         s.lines = 400;
         s.numAvg = 8;
     }),
     0.25},
    {"FullSpectrum", r6600::DataTypeSpec, with<r6600::SpectrumSettings>([](auto& s) {
         s.unit = r6600::kUnitGAcceleration;
         s.fullSpectrum = true;
         s.range = 1600.0f;
         s.lines = 400;
         s.numAvg = 8;
     }),
     0.25, 2},
    {"FrequencyResponse", r6600::DataTypeFresp, with<r6600::FrespSettings>([](auto& s) {
         s.range = 1600.0f;
         s.lines = 400;
         s.numAvg = 8;
     }),
     0.25, 2},
    {"Cepstrum", r6600::DataTypeCepstrum, with<r6600::CepstrumSettings>([](auto& s) {
         s.unit = r6600::kUnitGAcceleration;
         s.range = 1600.0f;
         s.lines = 400;
         s.numAvg = 8;
     }),
     0.25},
    {"TimeWaveform", r6600::DataTypeTime, with<r6600::TimeSettings>([](auto& s) {
         s.unit = r6600::kUnitGAcceleration;
         s.numSamples = 1024;
         s.numAvg = 8;
     }),
     0.25},
    {"Orbit", r6600::DataTypeOrbit, with<r6600::OrbitSettings>([](auto& s) {
         s.unit = r6600::kUnitGAcceleration;
         s.numSamples = 1024;
         s.numAvg = 8;
     }),
     0.25, 2},
    {"Smax", r6600::DataTypeSmax, with<r6600::SmaxSettings>([](auto& s) {
         s.unit = r6600::kUnitGAcceleration;
         s.numSamples = 1024;
         s.numAvg = 8;
     }),
     0.25, 2},
    {"OverallValue", r6600::DataTypeWideband, with<r6600::OverallSettings>([](auto& s) {
         s.unit = r6600::kUnitGAcceleration;
         s.highpass = 0.0f;
         s.lowpass = 0.0f;
         s.fs = 65536.0f;
         s.numSamples = 4096;
         s.numAvg = 32;
     }),
     0.0625},
    {"EnvelopeOverallValue", r6600::DataTypeDemodWideband,
     with<r6600::DemodOverallSettings>([](auto& s) {
         s.numSamples = 16384;
         s.numAvg = 8;
     }),
     0.25},
    {"Octave", r6600::DataTypeOctaveSpectrum, with<r6600::OctaveSettings>([](auto& s) {
         s.unit = r6600::kUnitGAcceleration;
         s.numAvg = 16;
     }),
     0.125},
    {"SoundLevel", r6600::DataTypeSoundLevel,
     with<r6600::OctaveSettings>([](auto& s) { s.numAvg = 3; }),
     1.0},
};

class ReadingProgress : public test::WaveformRoad,
                        public ::testing::WithParamInterface<Family> {};

TEST_P(ReadingProgress, CountsEveryAverageAndReachesTheTotal) {
    const Family& family = GetParam();
    // Microphones for the sound level, accelerometers for the others.
    SetSensors(45.0f, 135.0f,
               family.type == r6600::DataTypeSoundLevel ? r6600::kUnitPascal
                                                        : r6600::kUnitGAcceleration);
    r6600::DataCellTypeParam definition = test::definition_of(family.type);
    family.edit(definition);
    auto buffer = test::item_buffer(1, definition);
    std::unique_ptr<DataProcessor> processor = new_processor_of_type(buffer.get(), false);
    ASSERT_NE(processor, nullptr);
    Attach(*processor, buffer.get());
    processor->EnableProgress();
    const double total = processor->GetTotalSeconds();
    ASSERT_GE(total, 2.0 * family.averageSeconds) << "a definition of several averages";

    bool finished = false;
    processor->AddReadingCallback([&finished](DataProcessor& p) {
        finished = finished || p.GetBuffer()->IsFinal();
        return true;
    });
    // A sine at 1024 Hz with a tacho pulse every 32 periods (the time signals average
    // from pulse to pulse).
    StartSource(
        [](int64_t sample, int32_t) -> int32_t {
            return static_cast<int32_t>(std::lround(100000.0 * std::sin(2 * M_PI * sample / 64.0)));
        },
        [](int64_t sample) { return sample % 2048 == 0; },
        {1, uint8_t(family.inputs > 1 ? 1 : 0), 0, 0});
    ASSERT_TRUE(Prepare());

    // Cycle by cycle until the first reading ends; a level never ends by itself and runs
    // for its total. Each cycle is one block of the source, 2048 samples, and the first
    // starts the reading.
    const bool endless = family.type == r6600::DataTypeSoundLevel;
    const double cycleSeconds = 2048.0 / 65536.0;
    const int limit = static_cast<int>(3.0 * total / cycleSeconds) + 64;
    struct Step {
        double signal, shown;
    };
    std::vector<Step> steps;
    int cycles = 0;
    while (!finished && cycles < limit) {
        rig.Run(1);
        cycles = rig.cycles;
        const double signal = cycles * cycleSeconds;
        if (endless && signal > total)
            break;
        steps.push_back({signal, processor->GetProgressSeconds()});
    }
    ASSERT_LT(cycles, limit) << "the reading did not end";
    ASSERT_FALSE(steps.empty());
    // The last step is the one that ended the reading (the countdown shows its total then).
    if (finished)
        steps.pop_back();
    double ahead = -1e9, behind = 0.0, back = 0.0, most = 0.0;
    for (size_t i = 0; i < steps.size(); ++i) {
        ahead = std::max(ahead, steps[i].shown - steps[i].signal);
        behind = std::max(behind, steps[i].signal - steps[i].shown);
        if (i > 0)
            back = std::max(back, steps[i - 1].shown - steps[i].shown);
        most = std::max(most, steps[i].shown);
    }
    EXPECT_LE(ahead, 1e-9) << "ahead of the signal";
    EXPECT_LE(back, 1e-9) << "went back";
    // No further behind the signal than one average and the filters' settling.
    EXPECT_LE(behind, family.averageSeconds + 0.25);
    EXPECT_LE(most, total + 1e-9);
    EXPECT_GE(most, total - family.averageSeconds - 1e-9) << "the countdown's total";
}

INSTANTIATE_TEST_SUITE_P(Families, ReadingProgress, ::testing::ValuesIn(kFamilies),
                         [](const ::testing::TestParamInfo<Family>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace

