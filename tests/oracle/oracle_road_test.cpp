// The measuring road against numbers worked out apart from the code: tests/oracle/oracle.py
// writes a grid of cases (a measurement definition and a signal made of tones, DC and
// noise), this program plays each signal through the frame pipeline, the signal hub and the
// processor of the definition, and writes what the buffer stored; the script then computes
// every value from the rules of the window, the scaling, the filter stages with the shipped
// coefficient files, the decimation and the units, and compares within the tolerance that
// each row states. One test per family, so that the families run side by side.

#include <gtest/gtest.h>
#include <json/json.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "acquisition/device/device_test_fixture.h"
#include "core/ac_sensor_settings.h"
#include "core/data_type_codes.h"
#include "engine/meas_engine.h"
#include "engine_test_util.h"
#include "instrument/instrument.h"
#include "instrument/instrument_globals.h"
#include "params/data_cell_type_param.h"
#include "params/project_item.h"
#include "processor_rig.h"
#include "processors/data_processor.h"
#include "processors/processor_factory.h"
#include "storage/data_buffer.h"
#include "storage/data_buffer_aps.h"
#include "storage/data_buffer_ceps.h"
#include "storage/data_buffer_fresp.h"
#include "storage/data_buffer_octave.h"
#include "storage/data_buffer_phase_shift.h"
#include "storage/data_buffer_spec.h"
#include "storage/data_buffer_static.h"
#include "support/test_device.h"
#include "support/test_support.h"
#include "waveform_road.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
// Volts per code of the board's converter; the sensors below give 100 mV per unit.
constexpr double kVoltsPerCode = 6.9 / 4194304.0;
// Used twice, for the sensor records and for turning the signal into codes. Both must agree, or
// every stored value is off by the same factor.
constexpr double kSensitivityMv = 100.0;

// A file that cannot be opened gives an empty string, which then fails as JSON in check_family and
// not here.
std::string slurp(const test::fs::path& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string script_path() {
    return (test::fs::path(R6600_SOURCE_DIR) / "tests" / "oracle" / "oracle.py").string();
}

// A reproducible standard normal value of a sample: two uniform values from a hash of the
// seed and the sample (Box-Muller), so that any thread may ask for any sample.
double normal_at(uint64_t seed, int64_t sample) {
    // A splitmix64 step: unsigned arithmetic wraps by definition, so the same input gives the same
    // bits on every platform, and neighbouring samples get unrelated values.
    auto mix = [](uint64_t z) {
        z += 0x9E3779B97F4A7C15ULL;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    };
    const uint64_t a = mix(seed * 0x100000001B3ULL ^ static_cast<uint64_t>(sample) * 2);
    // The second value is hashed from the first one together with the sample, so the pair needs no
    // stored state between calls.
    const uint64_t b = mix(a ^ (static_cast<uint64_t>(sample) * 2 + 1));
    // The top 53 bits fit a double exactly. The added 1 keeps u1 above 0, where the logarithm
    // would be infinite; u2 may be 0, as it only sets an angle.
    const double u1 = (static_cast<double>(a >> 11) + 1.0) / 9007199254740993.0;
    const double u2 = static_cast<double>(b >> 11) / 9007199254740992.0;
    return std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * kPi * u2);
}

// The signal of one input in sensor units: tones (amplitude, frequency, phase in radians of a
// cosine at sample 0), a constant and white noise of a standard deviation.
struct InputSignal {
    // Values are worked out from the absolute sample number alone, with no running phase, so
    // blocks may be asked for in any order and still join without a step.
    struct Tone {
        double amplitude, frequency, phase;
    };
    std::vector<Tone> tones;
    double dc = 0.0;
    double noise = 0.0;
    uint64_t seed = 1;

    // Each tone is an array of amplitude, frequency and phase, in this order. Without "dc",
    // "noise" or "seed" the signal has no constant, no noise and seed 1.
    static InputSignal From(const Json::Value& v) {
        InputSignal s;
        for (const Json::Value& t : v["tones"])
            s.tones.push_back({t[0].asDouble(), t[1].asDouble(), t[2].asDouble()});
        s.dc = v.get("dc", 0.0).asDouble();
        s.noise = v.get("noise", 0.0).asDouble();
        s.seed = v.get("seed", 1).asUInt64();
        return s;
    }
    // fmod drops the whole turns before the factor 2 pi, so the cosine gets a small argument even
    // late in a long signal. At 100.5 Hz and 1.5 s the 150.75 turns become 0.75.
    double At(int64_t sample, double rate) const {
        double x = dc;
        const double t = static_cast<double>(sample) / rate;
        for (const Tone& tone : tones)
            x += tone.amplitude *
                 std::cos(2.0 * kPi * std::fmod(tone.frequency * t, 1.0) + tone.phase);
        // Without noise the two hashes, the logarithm and the root are saved for every sample.
        if (noise > 0.0)
            x += noise * normal_at(seed, sample);
        return x;
    }
};

// Any other name, "g" included, gives g. A misspelt unit in a case is therefore not reported here.
r6600::Unit unit_of(const std::string& name) {
    if (name == "mm/s")
        return r6600::kUnitMmPerS;
    if (name == "um")
        return r6600::kUnitMicrometre;
    return r6600::kUnitGAcceleration;
}

// The definition of a case: the type's defaults, then the fields the case sets.
r6600::DataCellTypeParam definition_of(const Json::Value& d) {
    // Fields read with get() fall back to the value given here, not to the type's default. Those
    // read with [] are expected in the case: a missing one is a JSON null and reads as 0.
    r6600::DataCellTypeParam def;
    def.type = static_cast<r6600::DataType>(d["type"].asInt());
    // The type has to be set first, since the defaults and the settings class asked for below
    // depend on it.
    def.LoadDefaultSettings();
    if (def.type == r6600::DataTypeSpec) {
        auto* s = def.GetSettings<r6600::SpectrumSettings>();
        s->lines = d["lines"].asInt();
        s->range = d["range"].asFloat();
        s->highpass = d.get("highpass", 0.0).asFloat();
        s->numAvg = d.get("averages", 1).asUInt();
        s->channel = 0;
        s->unit = unit_of(d.get("unit", "g").asString());
        s->window.type = static_cast<r6600::TimeWindowType>(d.get("window", 0).asInt());
        s->overlap = static_cast<uint8_t>(d.get("overlap", 0).asInt());
        s->specAvgEx = static_cast<r6600::SpecAveragingTypesEx>(d.get("averaging", 0).asInt());
        s->zoomSpectrum = d.get("zoom", false).asBool();
        s->centerFreq = d.get("centre", 6400.0).asFloat();
    } else if (def.type == r6600::DataTypeDemodSpec) {
        auto* s = def.GetSettings<r6600::DemodSpectrumSettings>();
        s->highpassEnv = d.get("highpass_env", 0.0).asFloat();
        s->lowpassEnv = d["lowpass_env"].asFloat();
        s->highpass = d.get("highpass", 0.0).asFloat();
        s->range = d["range"].asFloat();
        s->lines = d["lines"].asInt();
        s->numAvg = d.get("averages", 1).asUInt();
        s->channel = 0;
        s->unit = unit_of(d.get("unit", "g").asString());
        s->window.type = static_cast<r6600::TimeWindowType>(d.get("window", 0).asInt());
    } else if (def.type == r6600::DataTypeOctaveSpectrum) {
        auto* s = def.GetSettings<r6600::OctaveSettings>();
        s->channel = 0;
        s->octResolution = static_cast<r6600::OctResolutions>(d["resolution"].asInt());
        s->octRange = static_cast<r6600::OctRanges>(d["octave_range"].asInt());
        s->octWeighting = static_cast<r6600::OctWeightings>(d.get("weighting", 0).asInt());
        s->numAvg = d.get("averages", 1).asUInt();
        s->unit = unit_of(d.get("unit", "g").asString());
    } else if (def.type == r6600::DataTypeFresp) {
        auto* s = def.GetSettings<r6600::FrespSettings>();
        s->channel = 0;
        // Two-channel types take input 1 as their second channel. RunCase feeds it from "signal2"
        // and leaves it switched off without that field.
        s->channel2 = 1;
        s->range = d["range"].asFloat();
        s->lines = d["lines"].asInt();
        s->numAvg = d.get("averages", 1).asUInt();
        s->frespResult = static_cast<r6600::FrespResult>(d.get("result", 0).asInt());
        s->window.type = static_cast<r6600::TimeWindowType>(d.get("window", 0).asInt());
        s->window2.type = static_cast<r6600::TimeWindowType>(d.get("window2", 0).asInt());
    } else if (def.type == r6600::DataTypeCepstrum) {
        auto* s = def.GetSettings<r6600::CepstrumSettings>();
        s->highpass = d.get("highpass", 0.0).asFloat();
        s->range = d["range"].asFloat();
        s->lines = d["lines"].asInt();
        s->numAvg = d.get("averages", 1).asUInt();
        s->channel = 0;
        s->unit = unit_of(d.get("unit", "g").asString());
        s->window.type = static_cast<r6600::TimeWindowType>(d.get("window", 0).asInt());
    } else if (def.type == r6600::DataTypeOrderSpectrum) {
        auto* s = def.GetSettings<r6600::OrderSpectrumSettings>();
        s->channel = 0;
        s->lines = d["lines"].asInt();
        s->numOrders = d["orders"].asFloat();
        s->lowpassOrdSpec = d["range"].asFloat();
        s->numAvg = d.get("averages", 1).asUInt();
        s->unit = unit_of(d.get("unit", "g").asString());
        s->window.type = static_cast<r6600::TimeWindowType>(d.get("window", 0).asInt());
    } else if (def.type == r6600::DataTypeAps) {
        auto* s = def.GetSettings<r6600::ApsSettings>();
        s->channel = 0;
        s->numAvg = d.get("averages", 1).asUInt();
        s->order = d["order"].asFloat();
        // The case's "revolutions" go into the resolution field, here and for the phase shift
        // below.
        s->resolutionAps = d["revolutions"].asUInt();
        s->unit = unit_of(d.get("unit", "g").asString());
    } else if (def.type == r6600::DataTypePhaseShift) {
        auto* s = def.GetSettings<r6600::PhaseShiftSettings>();
        s->channel = 0;
        s->channel2 = 1;
        s->numAvg = d.get("averages", 1).asUInt();
        s->order = d["order"].asFloat();
        s->resolutionAps = d["revolutions"].asUInt();
    } else if (def.type == r6600::DataTypeWideband) {
        auto* s = def.GetSettings<r6600::OverallSettings>();
        s->detectType = static_cast<r6600::DetectTypes>(d["detection"].asInt());
        s->highpass = d.get("highpass", 0.0).asFloat();
        s->lowpass = d["lowpass"].asFloat();
        s->numSamples = d["samples"].asInt();
        s->numAvg = d.get("averages", 1).asUInt();
        s->fs = d.get("fs", 0.0).asFloat();
        s->statAvg = static_cast<r6600::StatAveragingTypes>(d.get("statistic", 0).asInt());
        s->channel = 0;
        s->unit = unit_of(d.get("unit", "g").asString());
    }
    // A type without a branch above comes back with its plain defaults, and the other fields of
    // the case have no effect.
    return def;
}

// The parameter is the name of a family, and one test runs all cases of that family one after the
// other. What SetUp prepares is therefore shared by them, while RunCase builds its own buffer,
// processor, source and rig.
class OracleRoad : public test::DeviceTest, public ::testing::WithParamInterface<const char*> {
  protected:
    void SetUp() override {
        DeviceTest::SetUp();
        // The shipped coefficient files: the program's directory is data/.
        init_app_paths(dir_.Wide("work"),
                       test::wide(test::fs::path(R6600_SOURCE_DIR) / "data" / "vantri"));
        ::instrument().InitCnt(1, 1);
        ::instrument().SetModulesTriggerMode(0);
        // Two equal sensors in g, mounted 90 degrees apart (45 and 135). Each is entered both in
        // the instrument's input record and in the module's setup, from which RunCase later copies
        // it into the source's format.
        for (uint32_t i = 0; i < 2; ++i) {
            r6600::AcSensorSettings sensor;
            sensor.unit = r6600::kUnitGAcceleration;
            sensor.sensitivity = static_cast<float>(kSensitivityMv);
            sensor.positionAngle = i == 0 ? 45.0f : 135.0f;
            ::instrument().SetInputRecord(i, &sensor);
            module->setup.acSensors[i] = sensor;
        }
    }

    // One case through a fresh road: what the buffer stored at the wanted finished reading.
    Json::Value RunCase(const Json::Value& c) {
        // A step that fails does not raise a test failure here: the case returns its id with an
        // "error" text, and the remaining cases of the family still run.
        Json::Value out;
        out["id"] = c["id"];
        const r6600::DataCellTypeParam def = definition_of(c["def"]);
        r6600::ProjectItem item;
        item.body.nodeType = r6600::NodeMeasurement;
        item.id = 1;
        item.body.cell.typeParam = def;
        // The order of the locals matters: the processor works on this buffer and the rig below
        // holds a bare pointer to the processor. Locals die in reverse order, so the rig goes
        // first and the buffer last.
        r6600::OwnedDataBuffer buffer = r6600::DataBuffer::CreateForItem(&item, nullptr);
        // The module runs in the hub's processing mode (below), as the engine sets both from
        // the module's trigger mode.
        if (InstrumentModule* of = ::instrument().GetModuleOfDefinition(def))
            of->runBoard.triggerMode = c.get("mode", 0).asInt();
        std::unique_ptr<DataProcessor> processor = new_processor_of_type(buffer.get(), false);
        if (!processor) {
            out["error"] = "no processor";
            return out;
        }
        int32_t code = -1;
        DataProcessor::Messages errors, warnings;
        if (!processor->Init(buffer.get(), nullptr, code, errors, warnings, nullptr)) {
            out["error"] = "init " + std::to_string(code);
            return out;
        }
        // Counts finished readings from 1, so 1 means the first. The callback raises the counter
        // below and the feeding loop stops as soon as it reaches this number.
        const int wanted = c.get("reading", 1).asInt();
        int finished = 0;
        // With "blocks": every stored block (time block, amplitude, finished) up to that count.
        const Json::UInt blockCount = c.get("blocks", 0).asUInt();
        Json::Value blocks(Json::arrayValue);
        // The callback holds references to locals of this function, so the processor may deliver
        // readings only while RunCase is running. Every path returns true, also those that store
        // nothing.
        processor->AddReadingCallback([&](DataProcessor& p) {
            if (blockCount > 0) {
                auto* spec = dynamic_cast<r6600::DataBufferSpec*>(buffer.get());
                // With a buffer that is no spectrum nothing is ever collected, so the loop runs to
                // its limit and the case ends with the "only 0 readings" error.
                if (spec == nullptr || blocks.size() >= blockCount)
                    return true;
                Json::Value b;
                b["averages"] = buffer->GetHeader().GetAverages();
                b["finished"] = p.IsFinished();
                Json::Value amplitude(Json::arrayValue), time(Json::arrayValue);
                // The amplitude has the header's data length, while the time block has a length of
                // its own; the two need not be equal.
                for (int32_t i = 0; i < buffer->GetHeader().GetDataLength(); ++i)
                    amplitude.append(spec->amplitude[static_cast<std::size_t>(i)]);
                for (int32_t i = 0; i < spec->timeBlockLength; ++i)
                    time.append(spec->timeBlock[static_cast<std::size_t>(i)]);
                b["amplitude"] = amplitude;
                b["time"] = time;
                blocks.append(b);
                // In this mode the count of blocks ends the run, not the count of finished
                // readings, so the counter is set straight to the goal.
                if (blocks.size() == blockCount)
                    finished = wanted;
                return true;
            }
            if (!p.IsFinished())
                return true;
            // Only the wanted reading is written out. Earlier ones are passed over, and later ones
            // leave the result as it is, since the counter has then gone past the goal.
            if (++finished != wanted)
                return true;
            const r6600::DataRecordHeader& header = buffer->GetHeader();
            out["averages"] = header.GetAverages();
            out["speed"] = header.GetSpeed();
            out["status"] = static_cast<Json::UInt>(header.GetStatus());
            out["length"] = header.GetDataLength();
            // The class of the buffer decides which keys are written. The casts are separate tests
            // and not an else chain, so each one that fits adds its values.
            if (auto* spec = dynamic_cast<r6600::DataBufferSpec*>(buffer.get())) {
                Json::Value amplitude(Json::arrayValue), phase(Json::arrayValue);
                for (int32_t i = 0; i < header.GetDataLength(); ++i) {
                    amplitude.append(spec->amplitude[static_cast<std::size_t>(i)]);
                    phase.append(spec->phase[static_cast<std::size_t>(i)]);
                }
                out["amplitude"] = amplitude;
                out["phase"] = phase;
            }
            if (auto* value = dynamic_cast<r6600::DataBufferStatic*>(buffer.get()))
                out["value"] = value->value;
            if (auto* fresp = dynamic_cast<r6600::DataBufferFresp*>(buffer.get())) {
                const auto column = [](const std::vector<double>& v) {
                    Json::Value a(Json::arrayValue);
                    for (double x : v)
                        a.append(x);
                    return a;
                };
                // The response, the coherence and both amplitudes are each taken from packet 0 of
                // their group.
                out["re"] = column(fresp->GetReGroup().GetPacketSamples(0));
                out["im"] = column(fresp->GetImGroup().GetPacketSamples(0));
                out["coherence"] = column(fresp->GetCohGroup().GetPacketSamples(0));
                out["amplitude_x"] = column(fresp->GetAmplInGroup()->GetPacketSamples(0));
                out["amplitude_y"] = column(fresp->GetAmplOutGroup()->GetPacketSamples(0));
                // The sign flag belongs to the program's globals and not to the case, so it
                // travels with the values for the script to take into account.
                out["phase_sign"] = InstrumentGlobals::GetPhaseSignFlag();
            }
            if (auto* ceps = dynamic_cast<r6600::DataBufferCeps*>(buffer.get())) {
                Json::Value values(Json::arrayValue);
                for (int32_t i = 0; i < header.GetDataLength(); ++i)
                    values.append(ceps->values[static_cast<std::size_t>(i)]);
                out["cepstrum"] = values;
            }
            if (auto* aps = dynamic_cast<r6600::DataBufferAps*>(buffer.get())) {
                out["aps_amplitude"] = aps->amplitude;
                out["aps_phase"] = aps->phase;
                out["phase_sign"] = InstrumentGlobals::GetPhaseSignFlag();
            }
            if (auto* shift = dynamic_cast<r6600::DataBufferPhaseShift*>(buffer.get())) {
                out["ratio"] = shift->ratio;
                out["shift"] = shift->shift;
                out["coherence"] = shift->coherence;
                out["phase_sign"] = InstrumentGlobals::GetPhaseSignFlag();
            }
            if (auto* octave = dynamic_cast<r6600::DataBufferOctave*>(buffer.get())) {
                Json::Value bands(Json::arrayValue), totals(Json::arrayValue);
                for (int32_t i = 0; i < header.GetDataLength(); ++i)
                    bands.append(octave->GetBands()[i]);
                // Three leading values are kept apart from the bands, as they are not counted in
                // the data length.
                for (int32_t k = 0; k < 3; ++k)
                    totals.append(octave->GetLeading(k));
                out["bands"] = bands;
                out["totals"] = totals;
            }
            return true;
        });

        const double rate = c.get("source_rate", 65536).asDouble();
        // Input 0 and, for two-channel cases, input 1.
        const InputSignal input0 = InputSignal::From(c["signal"]);
        const bool two = c.isMember("signal2");
        const InputSignal input1 = two ? InputSignal::From(c["signal2"]) : InputSignal{};
        // Codes for one sensor unit: 100 mV are 0.1 V, and 0.1 / (6.9 / 4194304) is about 60787. A
        // tone of amplitude 1 g thus swings between about -60787 and 60787.
        const double codesPerUnit = kSensitivityMv / 1000.0 / kVoltsPerCode;
        test::ScriptedSource::Script script;
        script.rate = static_cast<int32_t>(rate);
        // Input 0 is always on, input 1 only with a second signal, and inputs 2 and 3 are off.
        script.acEnabled = {1, static_cast<uint8_t>(two ? 1 : 0), 0, 0};
        // Frames of 8 x 256 samples; at 196608 Hz the device's blocks hold three frames' worth,
        // a multiple of 3 (the decimator by 3 needs whole blocks): 8 x 192 here.
        script.blockLength8 = c.get("block_length8", 256).asInt();
        // The signals are captured by value, so the callback does not depend on these locals.
        // Rounding to the nearest code adds an error of at most half a code, about 0.000008 g, and
        // channels from 2 up deliver zeros.
        script.codes = [input0, input1, rate, codesPerUnit](int64_t first, int32_t channel,
                                                            int32_t* codes, int32_t count) {
            const InputSignal* input = channel == 0 ? &input0 : channel == 1 ? &input1 : nullptr;
            for (int32_t i = 0; i < count; ++i)
                codes[i] = input != nullptr ? static_cast<int32_t>(std::lround(
                                                  input->At(first + i, rate) * codesPerUnit))
                                            : 0;
        };
        // Or the codes python wrote (n x 4 int32, sample-major), played round.
        if (c.isMember("codes_dir")) {
            // Replaces the callback above, so the tones of "signal" are not played in such a case.
            // The shared pointer lets copies of the callback use one loaded signal.
            const auto played = std::make_shared<const test::PlayedSignal>(
                test::PlayedSignal::Load(test::fs::path(c["codes_dir"].asString())));
            script.codes = [played](int64_t first, int32_t channel, int32_t* codes, int32_t count) {
                for (int32_t i = 0; i < count; ++i)
                    codes[i] = played->Code(first + i, channel);
            };
        }
        // Tacho pulses at every sample that is a multiple of the period (none without one).
        if (const int64_t period = c.get("tacho_period", 0).asInt64(); period > 0) {
            // One byte covers eight samples, the earliest in bit 0. With a period of 20, group 2
            // holds samples 16 to 23, and sample 20 sets bit 4, which gives 16. Sample 0 is a
            // multiple of every period, so a pulse stands at the very start.
            script.tacho = [period](int64_t group) {
                uint8_t bits = 0;
                for (int t = 0; t < 8; ++t) {
                    if ((group * 8 + t) % period == 0)
                        bits = static_cast<uint8_t>(bits | (1 << t));
                }
                return bits;
            };
        }
        auto source = std::make_unique<test::ScriptedSource>(script);
        if (!source->Init(module) || !source->Setup()) {
            out["error"] = "source";
            return out;
        }
        // The minimum speed and the sensors go into the format after the source's Setup, but
        // before the transfer starts and before the rig is set up from the source.
        source->Format().tacho.minimumSpeed = 0.5;
        for (std::size_t i = 0; i < 4; ++i)
            source->Format().acSensors[i] = module->setup.acSensors[i];
        if (!source->StartTransfer(0)) {
            out["error"] = "transfer";
            return out;
        }
        auto rig = std::make_unique<test::ProcessorRig>();
        rig->processors.push_back(processor.get());
        const int32_t mode = c.get("mode", 0).asInt();
        // Exactly one kind of mark is switched on: level crossings in mode 3, tacho pulses in all
        // other modes.
        rig->options.tachoMarks = mode != 3;
        // The level trigger: rising crossings of the input's level (in its unit).
        rig->options.crossingMarks = mode == 3;
        rig->options.markChannel = 0;
        rig->options.markLevel = c.get("level", 0.0).asDouble();
        if (!rig->Setup(*source, mode, c.get("percent", 0).asInt())) {
            out["error"] = "prepare";
        } else {
            // The factor of input 0 is known only once the rig is set up. It is reported even if
            // too few readings follow.
            out["factor"] = rig->pipeline.GetDecoder().GetFactor(0);
            // The limit is signal time, not clock time, so a slow machine gets the same number of
            // blocks. For 60 s at 65536 Hz and blocks of 8 * 256 = 2048 samples it is 1920 + 1 =
            // 1921; the added 1 makes up for the fraction cut off by the cast.
            const int64_t limit = static_cast<int64_t>(c.get("max_seconds", 60.0).asDouble() *
                                                       rate / (8.0 * script.blockLength8)) +
                                  1;
            // One block per round, so that feeding stops soon after the wanted reading.
            for (int64_t b = 0; b < limit && finished < wanted; ++b)
                rig->Run(1);
            // The cycles, the progress and the status tell a processor that got no data from one
            // that got data but did not finish.
            if (finished < wanted)
                out["error"] = "only " + std::to_string(finished) + " readings (" +
                               std::to_string(rig->cycles) + " cycles, progress " +
                               std::to_string(processor->GetProgressCount()) + ", status " +
                               std::to_string(buffer->GetHeader().GetStatus()) + ")";
        }
        // Blocks collected before a shortfall are handed over too, beside the error text.
        if (blockCount > 0)
            out["blocks"] = blocks;
        // The source is disconnected and the hub emptied while the processor and the buffer still
        // exist. A rig that could not be prepared comes through here as well.
        source->Disconnect();
        rig->hub.Clear();
        return out;
    }
};

// The family's grid from the script, each case through `run`, the stored values back to the
// script; the script's report is printed, and it exits 1 on a disagreement.
template <typename Run>
void check_family(const std::string& family, Run run) {
    // The directory is the only link between the two script calls: "grid" leaves cases.json in it,
    // and "check" finds results.json there. Being void, the function can use the ASSERT macros,
    // which return on failure.
    test::TempDir dir;
    const std::string script = std::string(R6600_TEST_PYTHON) + " " + test::quoted(script_path());
    // Error output is merged into the normal output, so a python traceback appears in the failure
    // message below.
    const test::CommandOutput grid =
        test::run_command(script + " grid " + family + " " + test::quoted(dir.path()) + " 2>&1");
    ASSERT_EQ(grid.status, 0) << grid.output;
    Json::Value cases;
    Json::CharReaderBuilder reader;
    std::string errors;
    std::istringstream in(slurp(dir / "cases.json"));
    ASSERT_TRUE(Json::parseFromStream(reader, in, &cases, &errors)) << errors;
    // An empty grid would compare nothing and pass, so it counts as a failure.
    ASSERT_GT(cases.size(), 0u);
    Json::Value results(Json::arrayValue);
    for (const Json::Value& c : cases)
        results.append(run(c));
    {
        // The inner block closes the file, which writes out its buffer before the script opens it.
        std::ofstream file(dir / "results.json");
        Json::StreamWriterBuilder writer;
        writer["indentation"] = "";
        // 17 significant digits bring a double back unchanged, so the text form adds no error to
        // the comparison.
        writer["precision"] = 17;
        file << Json::writeString(writer, results);
    }
    const test::CommandOutput check =
        test::run_command(script + " check " + family + " " + test::quoted(dir.path()) + " 2>&1");
    // Printed on success too, so the log shows how close the values came.
    std::cout << check.output;
    EXPECT_EQ(check.status, 0) << check.output;
}

TEST_P(OracleRoad, StoredValuesAgreeWithTheWorkedOutNumbers) {
    if (!test::have_python())
        GTEST_SKIP() << "no python3";
    // The lambda is needed because RunCase is a protected member of the fixture, which the free
    // function could not call itself.
    check_family(GetParam(), [this](const Json::Value& c) { return RunCase(c); });
}

INSTANTIATE_TEST_SUITE_P(Families, OracleRoad,
                         ::testing::Values("spectra", "spectra_low", "spectra_units",
                                           "spectra_noise", "overall", "triggered", "zoom",
                                           "envelope", "octave", "fresp", "cepstrum", "high_rate",
                                           "orders", "aps", "synchronous"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             // Tests are then named after their family, as in .../spectra_low, and
                             // not by a running number. Such names may hold only letters, digits
                             // and underscores, which a new family has to respect.
                             return std::string(info.param);
                         });

// The whole engine: a demo module (its text signal and a second oscillator), the
// measurement added, the end of initialisation, the loop thread running the readings in
// the module's trigger mode; every stored block of the processor is kept (time block,
// amplitude, averages, finished), up to the count the case asks for.
class OracleEngine : public engine_test::EngineTest,
                     public ::testing::WithParamInterface<const char*> {
  protected:
    Json::Value RunCase(const Json::Value& c) {
        Json::Value out;
        out["id"] = c["id"];
        if (c.isMember("generator")) {
            // A generator module: its file (the case's generators) in the generator folder.
            const test::fs::path folder = Narrow(generator_dir());
            // The folder may not exist yet, and the file must be in place before the module is
            // given its name.
            test::fs::create_directories(folder);
            Json::StreamWriterBuilder writer;
            test::write_bytes(folder / "oracle.json", Json::writeString(writer, c["generator"]));
            ::instrument().InitCnt(1, 1);
            ::instrument().GetModule(0)->SetGeneratorSource(L"oracle.json");
        } else {
            const Json::Value& demo = c["demo"];
            DemoModules(1, 1, demo["main"].asString());
            // The cases of a family share one data directory. A second file left by an earlier
            // case would add its oscillator to this one, so it is removed when the case has none.
            const test::fs::path second = Narrow(app_paths().data_dir) / "demo1.txt";
            if (demo.isMember("second"))
                test::write_bytes(second, demo["second"].asString());
            else
                test::fs::remove(second);
        }
        // Only input 0 gets a sensor, as the cases here measure on one channel.
        r6600::AcSensorSettings sensor;
        sensor.unit = r6600::kUnitGAcceleration;
        sensor.sensitivity = static_cast<float>(kSensitivityMv);
        ::instrument().SetInputRecord(0, &sensor);
        ::instrument().GetModule(0)->setup.acSensors[0] = sensor;
        r6600::ProjectItem item;
        item.body.nodeType = r6600::NodeMeasurement;
        item.id = 7;
        item.body.cell.typeParam = definition_of(c["def"]);
        r6600::OwnedDataBuffer buffer = r6600::DataBuffer::CreateForItem(&item, nullptr);
        // Declared after the buffer, so the engine is destroyed while the buffer it stores into
        // still exists.
        MeasEngine engine;
        MeasEngine::Messages errors, warnings;
        int32_t code = -1;
        std::vector<r6600::DataBuffer*> all{buffer.get()};
        if (!engine.Init(errors, L"Oracle", nullptr)) {
            out["error"] = "engine init";
            return out;
        }
        // The run-time settings, as the screens give them after the engine's Init has taken
        // the modules' board settings: readings repeated, the case's trigger mode.
        ::instrument().SetModulesStartMode(1);
        const int32_t mode = c.get("mode", 0).asInt();
        // Mode 3 needs a level, so it is set by a call of its own, with input 0. For the other
        // modes the number is enough. A case that runs to the end sets the mode back to 0, since
        // the instrument is shared with the next one.
        if (mode == 3)
            ::instrument().SetModuleTrigger(c["level"].asFloat(), 0);
        else
            ::instrument().SetModulesTriggerMode(mode);
        // The order is fixed: add the measurement, end the initialisation, and only then look for
        // the one processor it must have produced. The code in the error text is filled by the
        // first call alone.
        if (!engine.AddMeasurement(buffer.get(), all, code, errors, warnings) ||
            !engine.EndInitialisation(errors, false) || engine.GetProcessors().size() != 1) {
            out["error"] = "add measurement " + std::to_string(code);
            engine.Close();
            return out;
        }
        const std::size_t wanted = c["blocks"].asUInt();
        // The engine's loop thread appends blocks while this thread waits for them, so both take
        // the lock whenever they touch the list.
        std::mutex lock;
        Json::Value blocks(Json::arrayValue);
        // The casts are made once, before the start. The one that does not fit stays null, and the
        // callback then leaves its keys out.
        auto* spec = dynamic_cast<r6600::DataBufferSpec*>(buffer.get());
        auto* value = dynamic_cast<r6600::DataBufferStatic*>(buffer.get());
        engine.GetProcessors()[0]->AddReadingCallback([&](DataProcessor& p) {
            std::lock_guard<std::mutex> hold(lock);
            // The engine repeats readings until it is stopped, so blocks past the wanted count are
            // dropped.
            if (blocks.size() >= wanted)
                return true;
            Json::Value b;
            const r6600::DataRecordHeader& header = buffer->GetHeader();
            b["averages"] = header.GetAverages();
            // Unfinished readings are stored as well, with this flag, so the growth of an average
            // can be checked step by step.
            b["finished"] = p.IsFinished();
            b["status"] = static_cast<Json::UInt>(header.GetStatus());
            if (spec != nullptr) {
                Json::Value amplitude(Json::arrayValue), time(Json::arrayValue);
                for (int32_t i = 0; i < header.GetDataLength(); ++i)
                    amplitude.append(spec->amplitude[static_cast<std::size_t>(i)]);
                for (int32_t i = 0; i < spec->timeBlockLength; ++i)
                    time.append(spec->timeBlock[static_cast<std::size_t>(i)]);
                b["amplitude"] = amplitude;
                b["time"] = time;
            }
            if (value != nullptr)
                b["value"] = value->value;
            blocks.append(b);
            return true;
        });
        if (!engine.Start(errors)) {
            out["error"] = "start";
            engine.Close();
            return out;
        }
        // Waits up to 120 s of clock time, since the readings run on the engine's own thread. The
        // condition takes the lock itself, so the callback can work between two looks.
        const bool done = engine_test::wait_until(
            [&] {
                std::lock_guard<std::mutex> hold(lock);
                return blocks.size() >= wanted;
            },
            std::chrono::seconds(120));
        // The callback refers to the lock and the list, which are destroyed before the engine. The
        // loop must therefore be stopped and seen to end before this function returns; Close comes
        // after that.
        engine.Stop(false, false);
        engine_test::wait_until([&] { return !engine.IsLoopRunning(); }, std::chrono::seconds(60));
        engine.Close();
        std::lock_guard<std::mutex> hold(lock);
        // A run that timed out still hands over the blocks it got, next to the error.
        if (!done)
            out["error"] = "only " + std::to_string(blocks.size()) + " blocks";
        out["blocks"] = blocks;
        ::instrument().SetModulesTriggerMode(0);
        return out;
    }
};

TEST_P(OracleEngine, StoredValuesAgreeWithTheWorkedOutNumbers) {
    if (!test::have_python())
        GTEST_SKIP() << "no python3";
    // Same script and exchange as for the road, only with the engine's RunCase behind it.
    check_family(GetParam(), [this](const Json::Value& c) { return RunCase(c); });
}

// One family is enough here, so the engine cases run one after another in a single test.
INSTANTIATE_TEST_SUITE_P(Families, OracleEngine, ::testing::Values("engine"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param);
                         });

}  // namespace
