// The processors' quiet runs (SampleDrive) against the plain loop of one ProcessBlock per
// processor per sample: the same road runs twice, and every reading must come at the same
// cycle and sample, in the same order, with the same header and payload bytes, and every
// processor must end in the same state.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <numbers>
#include <vector>

#include "core/dc_sensor_settings.h"
#include "core/stream_mem.h"
#include "params/cell_settings.h"
#include "processors/data_processor_aps.h"
#include "processors/data_processor_ceps.h"
#include "processors/data_processor_dc.h"
#include "processors/data_processor_density.h"
#include "processors/data_processor_forbit.h"
#include "processors/data_processor_fresp.h"
#include "processors/data_processor_full_spec.h"
#include "processors/data_processor_gaps.h"
#include "processors/data_processor_level.h"
#include "processors/data_processor_mca.h"
#include "processors/data_processor_octave.h"
#include "processors/data_processor_orbit.h"
#include "processors/data_processor_ord_spec.h"
#include "processors/data_processor_orda.h"
#include "processors/data_processor_phase_shift.h"
#include "processors/data_processor_smax.h"
#include "processors/data_processor_spec.h"
#include "processors/data_processor_tevra.h"
#include "processors/data_processor_time.h"
#include "processors/data_processor_wideband.h"
#include "storage/data_buffer_tevra.h"
#include "waveform_road.h"

namespace {

// One reading as the callback saw it. Header and payload are kept as raw bytes, so the comparison
// is exact: a float that differs in its last bit counts as a difference.
struct Reading {
    // The item's index in Road::items, not its buffer id, which is one higher.
    std::size_t processor = 0;
    int32_t cycle = 0;
    // The position within the hub's current block, so cycle and sample together fix the moment of
    // the reading.
    int32_t sample = 0;
    std::vector<uint8_t> header;
    std::vector<uint8_t> payload;
    bool operator==(const Reading&) const = default;
};

// What a processor holds after the last block. It catches a difference in a reading still under
// way, which has not yet reached the callback.
struct EndState {
    bool finished = false;
    uint32_t status = 0;
    uint32_t progress = 0;
    int32_t averages = 0;
    bool operator==(const EndState&) const = default;
};

// The readings of all items stand in one list in the order they came, so a changed order between
// processors shows as well. The end states follow the items' order.
struct Trace {
    std::vector<Reading> readings;
    std::vector<EndState> ends;
};

// One processor of a road: its definition and its class; `run` changes the buffer's
// definition after the set-up's checks (as an edit during a run would), for a run shorter
// than the checks allow.
struct Item {
    r6600::DataCellTypeParam definition;
    // A factory and not an instance, since each road is driven twice and each drive needs a fresh
    // processor.
    std::function<std::unique_ptr<DataProcessor>()> make;
    std::function<void(r6600::DataCellTypeParam&)> run = {};
};

// The definition starts from the type's defaults and the edit goes on top. Processor and type must
// fit together, as nothing here checks the pair.
template <typename Processor>
Item item(r6600::DataType type, const std::function<void(r6600::DataCellTypeParam&)>& edit = {}) {
    Item made{test::definition_of(type), [] { return std::make_unique<Processor>(); }};
    // Calling an empty std::function would throw, so an item without an edit keeps the defaults.
    if (edit)
        edit(made.definition);
    return made;
}

// The settings' changes, after the unit (where the type has one).
template <typename Settings>
std::function<void(r6600::DataCellTypeParam&)> with(std::function<void(Settings&)> edit,
                                                    r6600::Unit unit = r6600::kUnitGAcceleration) {
    // The returned function owns copies of the edit and the unit, so it can outlive the call.
    // Settings must be the structure that belongs to the definition's type.
    return [edit, unit](r6600::DataCellTypeParam& d) {
        Settings& s = *d.GetSettings<Settings>();
        // Decided at compile time: a structure without a unit member skips the assignment. The
        // unit is set before the edit, so an edit may still replace it.
        if constexpr (requires { s.unit; })
            s.unit = unit;
        edit(s);
    };
}

// The road: sources of two probes or three currents (and a noisy fourth input) with a
// tacho pulse every `revolution` samples while `pulses` says so.
struct Road {
    std::vector<Item> items;
    int32_t mode = 0;
    // Handed to the hub as its trigger parameter: positive for a pre-trigger history, negative for
    // a delay.
    int32_t percent = 0;
    // A block is 2048 samples, so 32 blocks are one second at 65536 Hz.
    int32_t blocks = 24;
    // Asked once for every sample number; left empty, the road has no pulses.
    std::function<bool(int64_t)> pulses;
    double speed = 0.0;  // the module speed the device reports (Hz)
};

// The code depends only on the sample number and the input, so both drives of a road see the same
// signal. For n = 0 on input 0 the wave is 1.3 and the noise term 0, which gives 78000 - 128 =
// 77872.
int32_t probe_code(int64_t n, int32_t c) {
    // One revolution is 2048 samples, 32 Hz at 65536 Hz.
    const double theta = 2.0 * std::numbers::pi * static_cast<double>(n) / 2048.0;
    // A multiplicative hash stands in for a random generator and needs no state. Its top eight
    // bits, less 128, add -128 to 127 codes of noise that differs between inputs.
    const uint32_t noise = static_cast<uint32_t>(n * 2654435761u + static_cast<uint32_t>(c) * 97u);
    // Input 0 carries the cosine and the others the sine, a quarter turn apart as a pair of probes
    // needs. The half, third and seventh orders give the order processors something beside the
    // first.
    const double wave =
        c == 0 ? std::cos(theta) + 0.3 * std::cos(0.5 * theta) + 0.2 * std::sin(3.0 * theta)
               : std::sin(theta) + 0.1 * std::cos(7.0 * theta);
    return static_cast<int32_t>(60000.0 * wave) + static_cast<int32_t>(noise >> 24) - 128;
}

// Free running with a pulse every 2048 samples, then with the pulses gone after 40000
// samples (time-outs and too slow shafts), then triggered by the pulses with a pre-trigger
// history and with a delay.
struct PulseCase {
    const char* name;
    int32_t mode, percent;
    std::function<bool(int64_t)> pulses;
};
// In the first case every pulse falls on the first sample of a source block. In the second the
// last pulse is at 39012, as the next, 41060, lies past 40000. The period of 5000 in the triggered
// cases is no multiple of the block, so the pulse wanders through it: samples 17, 5017 and 10017
// are positions 17, 921 and 1825. A quiet run is thus cut at changing places.
const std::vector<PulseCase> kPulseCases = {
    {"free running", 0, 0, [](int64_t n) { return n % 2048 == 0; }},
    {"pulses stop", 0, 0, [](int64_t n) { return n < 40000 && n % 2048 == 100; }},
    {"pre-trigger", 1, 10, [](int64_t n) { return n % 5000 == 17; }},
    {"trigger delay", 1, -20, [](int64_t n) { return n % 5000 == 17; }},
};

class SampleDriveRoad : public test::WaveformRoad {
  protected:
    // The road's readings and end states, with or without quiet runs.
    Trace Drive(const Road& road, bool quiet) {
        Trace trace;
        // Each drive has a rig, buffers and processors of its own, so nothing carries over from
        // the first drive to the second.
        auto rig = std::make_unique<test::ProcessorRig>();
        rig->quietRuns = quiet;
        rig->speed = road.speed;
        // Declared before the processors, so the buffers are destroyed after the processors that
        // were initialised with them.
        std::vector<r6600::OwnedDataBuffer> buffers;
        std::vector<std::unique_ptr<DataProcessor>> processors;
        for (std::size_t i = 0; i < road.items.size(); ++i) {
            buffers.push_back(
                test::item_buffer(static_cast<int32_t>(i) + 1, road.items[i].definition));
            processors.push_back(road.items[i].make());
            int32_t code = -1;
            DataProcessor::Messages errors, warnings;
            // The null check comes first, so Init is not called for a buffer that could not be
            // made.
            if (buffers.back() == nullptr ||
                !processors.back()->Init(buffers.back().get(), nullptr, code, errors, warnings,
                                         nullptr)) {
                // The ASSERT macros need a void function, so a failure is recorded by hand and the
                // trace returned as far as it got.
                ADD_FAILURE() << "item " << i << " did not initialise: " << code << " "
                              << (errors.empty() ? "" : r6600::to_utf8(errors[0]));
                return trace;
            }
            // After Init, so the checks saw the full definition; the changed one must be in place
            // before Prepare and the run.
            if (road.items[i].run)
                road.items[i].run(buffers.back()->GetItemTypeParam());
            // The callback captures plain pointers by value: a reference to the vector's element
            // would dangle when the vector grows, while the buffer itself stays where it is.
            r6600::DataBuffer* buffer = buffers.back().get();
            test::ProcessorRig* r = rig.get();
            processors.back()->AddReadingCallback([&trace, i, buffer, r](DataProcessor& p) {
                Reading reading;
                reading.processor = i;
                // The rig raises its count at the end of a cycle, so a reading in the first cycle
                // has number 0.
                reading.cycle = r->cycles;
                reading.sample = r->hub.SampleIndex();
                // Copied, since the trace outlives the processor and is compared after the second
                // drive.
                reading.header.assign(p.GetHeader().bytes().begin(), p.GetHeader().bytes().end());
                r6600::StreamMem stream;
                // The stream writes straight into this reading's payload.
                stream.AttachVector(&reading.payload);
                buffer->WritePayload(stream);
                // A fault source's children too (its own record keeps only the result).
                if (auto* tevra = dynamic_cast<r6600::DataBufferTevra*>(buffer)) {
                    for (int32_t k = 0; k < r6600::DataBufferTevra::kSubBufferCount; ++k) {
                        // A child that does not exist is passed over and adds no bytes.
                        if (r6600::DataBuffer* sub = tevra->GetSubBuffer(k)) {
                            const auto& bytes = sub->GetHeader().bytes();
                            reading.payload.insert(reading.payload.end(), bytes.begin(),
                                                   bytes.end());
                            sub->WritePayload(stream);
                        }
                    }
                }
                trace.readings.push_back(std::move(reading));
                return true;
            });
            // The rig calls its processors in this order, which is the items' order in both
            // drives.
            rig->processors.push_back(processors.back().get());
        }
        test::ScriptedSource::Script script;
        script.rate = 65536;
        script.acEnabled = {1, 1, 1, 1};
        // The length counts groups of eight samples, so 256 * 8 = 2048. The tacho function below
        // is asked for one byte per group.
        script.blockLength8 = 256;  // 2048 samples a cycle
        script.code = probe_code;
        // The values step through 13 levels, 1000 to 1012 on input 0, so a DC average taken over
        // other frames is likely to differ.
        script.dc = [](int64_t frame, int32_t c) {
            return static_cast<int16_t>(1000 + 7 * c + frame % 13);
        };
        const std::function<bool(int64_t)> pulses = road.pulses;
        // Bit t of the byte stands for sample group * 8 + t. A pulse at sample 100 falls in group
        // 12, which starts at 96, and sets bit 4, giving 16.
        script.tacho = [pulses](int64_t group) {
            uint8_t bits = 0;
            for (int t = 0; t < 8; ++t) {
                if (pulses && pulses(group * 8 + t))
                    bits = static_cast<uint8_t>(bits | (1 << t));
            }
            return bits;
        };
        auto scripted = std::make_unique<test::ScriptedSource>(script);
        if (!scripted->Init(module) || !scripted->Setup()) {
            ADD_FAILURE() << "no source";
            return trace;
        }
        // The format is completed after the source's Setup and before the rig's, because the rig
        // hands the format to the hub.
        scripted->Format().tacho.minimumSpeed = 2.0;
        // The sensors come from the fixture's module, so SetSensors or SetClamps must have run
        // before Drive.
        for (std::size_t i = 0; i < 4; ++i)
            scripted->Format().acSensors[i] = module->setup.acSensors[i];
        if (!scripted->StartTransfer(0)) {
            ADD_FAILURE() << "no transfer";
            return trace;
        }
        // Set before the rig's Setup, which passes the options to the pipeline.
        rig->options.tachoMarks = true;
        EXPECT_TRUE(rig->Setup(*scripted, road.mode, road.percent));
        rig->Run(road.blocks);
        // Taken once all blocks have run and before the hub is cleared.
        for (const auto& p : processors)
            trace.ends.push_back(EndState{p->IsFinished(), p->GetStatus(), p->GetProgressCount(),
                                          p->GetAveragesTaken()});
        // The source is declared after the rig and so is destroyed before it; disconnecting it and
        // clearing the hub comes first.
        scripted->Disconnect();
        rig->hub.Clear();
        return trace;
    }

    // Both ways; the plain loop's trace must have readings of every item but `quietItem`.
    void ExpectSameTrace(const Road& road, std::size_t quietItem = SIZE_MAX) {
        const Trace plain = Drive(road, false);
        const Trace quiet = Drive(road, true);
        // Two empty traces would be equal, so the plain drive must show that each item really
        // stored something.
        std::vector<int> per(road.items.size(), 0);
        for (const Reading& r : plain.readings)
            ++per[r.processor];
        for (std::size_t i = 0; i < per.size(); ++i) {
            // The default SIZE_MAX matches no index, so then every item must have readings. The
            // exempt item's readings, if there are any, are still compared below.
            if (i != quietItem) {
                EXPECT_GT(per[i], 0) << "item " << i << " stored nothing";
            }
        }
        // Asserted, because the loop indexes both lists with the same k.
        ASSERT_EQ(plain.readings.size(), quiet.readings.size());
        for (std::size_t k = 0; k < plain.readings.size(); ++k) {
            const Reading& a = plain.readings[k];
            const Reading& b = quiet.readings[k];
            // Asserted, since after a change of order each further pair would compare readings of
            // different processors and bury the first difference.
            ASSERT_EQ(a.processor, b.processor) << "reading " << k;
            EXPECT_EQ(a.cycle, b.cycle) << "reading " << k << " of item " << a.processor;
            EXPECT_EQ(a.sample, b.sample) << "reading " << k << " of item " << a.processor;
            EXPECT_EQ(a.header, b.header) << "reading " << k << " of item " << a.processor;
            // Compared as a bool, so a failure names the reading and does not print the whole
            // payload. The end states below are treated the same way.
            EXPECT_TRUE(a.payload == b.payload) << "reading " << k << " of item " << a.processor;
        }
        // The vectors' equality covers their length too, so a drive that broke off early does not
        // pass as equal to a full one.
        EXPECT_TRUE(plain.ends == quiet.ends);
    }

    // Current clamps of 10 mV/A on the four inputs, the first at 0 degrees, the others at
    // 90 (so that the first two also make a probe pair).
    void SetClamps() {
        for (uint32_t i = 0; i < 4; ++i) {
            r6600::AcSensorSettings sensor;
            // Three current clamps and a microphone.
            sensor.unit = i < 3 ? r6600::kUnitAmpere : r6600::kUnitPascal;
            // The one sensitivity goes to all four inputs, the microphone included.
            sensor.sensitivity = 10.0f;
            sensor.positionAngle = i == 0 ? 0.0f : 90.0f;
            ::instrument().SetInputRecord(i, &sensor);
            // Both places are written: the instrument's input record, and the module's set-up that
            // Drive copies into the source's format.
            module->setup.acSensors[i] = sensor;
        }
        r6600::DcSensorSettings dc;
        ::instrument().SetDcRecord(0, &dc);
    }
    // The road of `items` under every pulse case.
    void ExpectSameTraces(const std::vector<Item>& items, int32_t blocks, double speed = 0.0) {
        // No item is exempt here, so each must store a reading in all four cases, also when the
        // pulses stop. The number of blocks has to allow for the slowest item.
        for (const PulseCase& c : kPulseCases) {
            SCOPED_TRACE(c.name);
            Road road;
            // Copied for each case, so the list can serve all of them unchanged.
            road.items = items;
            road.mode = c.mode;
            road.percent = c.percent;
            road.pulses = c.pulses;
            road.blocks = blocks;
            road.speed = speed;
            ExpectSameTrace(road);
        }
    }
    // Gap probes on DC inputs 0 and 1 at 45 and -45 degrees.
    void SetGapProbes() {
        // The two probes stand 90 degrees apart, as a centre line from two gaps needs.
        for (uint32_t i = 0; i < 2; ++i) {
            r6600::DcSensorSettings dc;
            dc.positionAngle = i == 0 ? 45.0f : -45.0f;
            ::instrument().SetDcRecord(i, &dc);
        }
    }
};

// A generic lambda, so it fits every settings structure that has these three members. The rate
// equals the source's own.
const auto kFullBand = [](auto& s) {
    s.highpass = 0.0f;
    s.lowpass = 0.0f;
    s.fs = 65536.0f;
};

// The waveform, value, orbit, band and order processors under every pulse case.
TEST_F(SampleDriveRoad, WaveformValueOrbitBandAndOrderProcessorsReadAsPerSample) {
    // Angles of 45 and 135 degrees make inputs 1 and 2 a right-angled pair for the orbit and the
    // full order spectrum.
    SetSensors(45.0f, 135.0f);
    const std::vector<Item> items = {
        item<DataProcessorTime>(r6600::DataTypeTime, with<r6600::TimeSettings>([](auto& s) {
                                    kFullBand(s);
                                    // 4096 samples are two source blocks, so a reading spans a
                                    // block boundary.
                                    s.numSamples = 4096;
                                })),
        item<DataProcessorTime>(r6600::DataTypeTime, with<r6600::TimeSettings>([](auto& s) {
                                    kFullBand(s);
                                    s.numSamples = 1024;
                                    s.numAvg = 3;  // blocks start on pulses
                                })),
        item<DataProcessorWideband>(r6600::DataTypeWideband,
                                    with<r6600::OverallSettings>([](auto& s) {
                                        kFullBand(s);
                                        s.numSamples = 4096;
                                    })),
        item<DataProcessorOrbit>(r6600::DataTypeOrbit, with<r6600::OrbitSettings>([](auto& s) {
                                     kFullBand(s);
                                     s.numSamples = 2048;
                                     s.numAvg = 2;
                                 })),
        item<DataProcessorOctave>(r6600::DataTypeOctaveSpectrum,
                                  with<r6600::OctaveSettings>(
                                      [](auto& s) { s.octResolution = r6600::OctResolution1_3; })),
        item<DataProcessorOrda>(r6600::DataTypeOrders, with<r6600::OrdersSettings>([](auto& s) {
                                    s.orders.highestOrder = 4;
                                    s.resolutionOrders = 4;
                                })),
        item<DataProcessorOrdSpec>(r6600::DataTypeOrderSpectrum,
                                   with<r6600::OrderSpectrumSettings>([](auto& s) {
                                       // 200 lines over 25 orders resolve 1/8 order, which takes
                                       // eight revolutions, or 16384 samples at the first case's
                                       // pulses.
                                       s.lines = 200;
                                       s.numOrders = 25.0f;
                                   })),
        item<DataProcessorOrdFullSpec>(r6600::DataTypeOrderSpectrum,
                                       with<r6600::OrderSpectrumSettings>([](auto& s) {
                                           s.lines = 200;
                                           s.numOrders = 25.0f;
                                           s.fullSpectrum = true;
                                       })),
        item<DataProcessorSpec>(r6600::DataTypeSpec, with<r6600::SpectrumSettings>([](auto& s) {
                                    // 6400 Hz over 800 lines is 8 Hz a line, so one average takes
                                    // 1/8 s or 8192 samples. Three averages with half overlap take
                                    // 8192 + 2 * 4096 = 16384 samples, eight blocks, before any
                                    // settling.
                                    s.lines = 800;
                                    s.range = 6400.0f;
                                    s.numAvg = 3;
                                    s.overlap = 50;
                                })),
    };
    // 40 blocks are 81920 samples, so the triggered cases meet 17 pulses, at samples 17 to 80017.
    ExpectSameTraces(items, 40);
}

// The pair, DC, phase, response, level and motor-current processors; the motor current's
// children (spectra and phase shifts over amplitude-and-phase pairs) are driven by it.
TEST_F(SampleDriveRoad, PairDcPhaseResponseLevelAndMotorProcessorsReadAsPerSample) {
    SetClamps();
    const std::vector<Item> items = {
        item<DataProcessorFullSpec>(r6600::DataTypeSpec, with<r6600::SpectrumSettings>(
                                                             [](auto& s) {
                                                                 s.fullSpectrum = true;
                                                                 s.lines = 400;
                                                                 s.range = 3200.0f;
                                                                 s.highpass = 0.0f;
                                                                 s.numAvg = 3;
                                                                 s.overlap = 50;
                                                             },
                                                             r6600::kUnitAmpere)),
        item<DataProcessorFresp>(r6600::DataTypeFresp, with<r6600::FrespSettings>([](auto& s) {
                                     s.lines = 400;
                                     s.range = 3200.0f;
                                     s.numAvg = 2;
                                 })),
        item<DataProcessorAps>(
            r6600::DataTypeAps,
            with<r6600::ApsSettings>([](auto& s) { s.numAvg = 2; }, r6600::kUnitAmpere)),
        item<DataProcessorDc>(
            r6600::DataTypeDc,
            with<r6600::DcSettings>([](auto& s) { s.numAvg = 3; }, r6600::kUnitMillivolt)),
        item<DataProcessorLevel>(r6600::DataTypeSoundLevel, with<r6600::OctaveSettings>(
                                                                [](auto& s) {
                                                                    s.octResolution =
                                                                        r6600::OctResolution1_3;
                                                                    s.octWeighting =
                                                                        r6600::OctWeightingA;
                                                                    // Index 3 is the fourth input, the one SetClamps
                                                                    // makes a microphone.
                                                                    s.channel = 3;
                                                                },
                                                                r6600::kUnitPascal)),
        item<DataProcessorMca>(r6600::DataTypeMcsa, with<r6600::McsaSettings>([](auto& s) {
                                   // The three phases are the three current clamps on the first
                                   // inputs.
                                   s.threePhase = true;
                                   s.word1 = 2;
                                   // This matches probe_code, whose revolution of 2048 samples is
                                   // 32 Hz.
                                   s.value1 = 32.0f;  // line frequency
                                   s.value2 = 15.5f;
                               })),
    };
    for (int32_t mode : {0, 1}) {
        SCOPED_TRACE(mode);
        Road road;
        road.items = items;
        road.mode = mode;
        road.percent = mode == 0 ? 0 : 5;
        road.pulses = [](int64_t n) { return n % 2048 == 0; };
        // Twelve seconds at 32 blocks a second, far longer than the other roads.
        road.blocks = 12 * 32;
        // Triggered, the motor current waits for a trigger of its own that never comes.
        ExpectSameTrace(road, mode == 0 ? SIZE_MAX : items.size() - 1);
    }
}

// The cepstrum, density, centre-line, filtered-orbit, fault-source, phase-shift and Smax
// processors; the composites drive their children (inner value, order analyses, overall
// values, spectrum and phase, amplitude-and-phase pairs) themselves.
TEST_F(SampleDriveRoad, CepstrumDensityCentreLineCompositeAndSmaxProcessorsReadAsPerSample) {
    // The angles of 0 and 90 degrees suit the cosine and sine that probe_code puts on the two
    // inputs.
    SetSensors(0.0f, 90.0f);
    SetGapProbes();
    r6600::DataCellTypeParam density = test::definition_of(r6600::DataTypeDensity);
    density.innerType = r6600::DataTypeWideband;
    // The defaults are loaded a second time because definition_of loaded them before the inner
    // type was known.
    density.LoadDefaultSettings();
    density.LoadWrapperDefaults();
    // A duration of 10 is what the set-up sees; the item's run function then lowers it to 1, so
    // that readings come within the road's 80 blocks.
    density.wrapper.duration = 10;
    density.wrapper.densityInterval = r6600::DensityDecade;
    density.wrapper.bandsPerInterval = 10;
    // The function is made and applied at once. OverallSettings is the right structure because the
    // inner type is the overall value.
    with<r6600::OverallSettings>([](auto& s) {
        kFullBand(s);
        s.numSamples = 4096;
    })(density);
    // The factory gives the density the plain overall-value processor of its inner item.
    r6600::DataCellTypeParam inner = density;
    // A copy that takes the inner type, only to ask about it; the density definition stays as it
    // is.
    inner.type = r6600::DataTypeWideband;
    ASSERT_FALSE(inner.IsRevolutionBased());
    // Both Smax classes take the same settings, so one edit serves the two items.
    const auto smax = with<r6600::SmaxSettings>([](auto& s) {
        kFullBand(s);
        s.numSamples = 2048;
        s.numAvg = 2;
    });
    const std::vector<Item> items = {
        item<DataProcessorCeps>(r6600::DataTypeCepstrum, with<r6600::CepstrumSettings>([](auto& s) {
                                    s.lines = 400;
                                    s.range = 3200.0f;
                                    s.highpass = 0.0f;
                                    s.numAvg = 2;
                                    s.overlap = 50;
                                })),
        Item{density, [] { return std::make_unique<DataProcessorDensity>(); },
             [](r6600::DataCellTypeParam& d) { d.wrapper.duration = 1; }},
        item<DataProcessorGaps>(r6600::DataTypeCenterLine,
                                with<r6600::CenterLineSettings>([](auto& s) { s.numAvg = 2; },
                                                                r6600::kUnitMillivolt)),
        item<DataProcessorFOrbit>(r6600::DataTypeFilteredOrbit,
                                  with<r6600::FilteredOrbitSettings>([](auto& s) {
                                      s.channel = 0;
                                      s.channel2 = 1;
                                      // Half orders make use of the half-order component that
                                      // probe_code gives input 0, and the highest order of 3 takes
                                      // in its third.
                                      s.orders.halfOrders = true;
                                      s.orders.highestOrder = 3;
                                      s.numAvg = 2;
                                  })),
        item<DataProcessorTevra>(r6600::DataTypeTevra, with<r6600::TevraSettings>([](auto& s) {
                                     s.channel = 0;
                                 })),
        item<DataProcessorPhaseShift>(r6600::DataTypePhaseShift,
                                      with<r6600::PhaseShiftSettings>([](auto& s) {
                                          // Twice the 32 Hz revolution, where probe_code has no
                                          // sine of its own, so the phase there hangs on small
                                          // contributions and shows even a slight difference
                                          // between the drives.
                                          s.frequency = 64.0;
                                          s.numAvg = 2;
                                      })),
        item<DataProcessorRealSmax>(r6600::DataTypeSmax, smax),
        item<DataProcessorComplexSmax>(r6600::DataTypeComplexSmax, smax),
    };
    // The reported speed of 32 Hz is 65536 / 2048, the rate of the signal's revolution. It stays
    // the same in the cases whose pulses stop or come every 5000 samples.
    ExpectSameTraces(items, 80, 32.0);
}

}  // namespace
