#pragma once
// The measuring road of the processor tests: a scripted source at 65536 Hz whose channel
// codes, tacho pulses and DC words the test chooses (from python-written files or from a
// formula), the frame pipeline with the tacho input as the
// pulse and mark track, the signal hub and the processors of the rig. Items are made from a
// definition of any type; the sensors of inputs 0 and 1 are in g with a chosen mounting
// angle.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "acquisition/device/device_test_fixture.h"
#include "instrument/instrument.h"
#include "core/ac_sensor_settings.h"
#include "params/data_cell_type_param.h"
#include "params/project_item.h"
#include "processor_rig.h"
#include "processors/data_processor.h"
#include "storage/data_buffer.h"
#include "support/test_device.h"
#include "support/test_support.h"

namespace test {

inline r6600::OwnedDataBuffer item_buffer(int32_t id, const r6600::DataCellTypeParam& definition) {
    r6600::ProjectItem item;
    item.body.nodeType = r6600::NodeMeasurement;
    item.id = id;
    item.body.cell.typeParam = definition;
    return r6600::DataBuffer::CreateForItem(&item, nullptr);
}

// Little-endian doubles appended to a file, for the python checks.
inline void append_doubles(const fs::path& path, const double* values, std::size_t count) {
    std::ofstream out(path, std::ios::binary | std::ios::app);
    for (std::size_t i = 0; i < count; ++i) {
        uint64_t bits = 0;
        std::memcpy(&bits, &values[i], sizeof bits);
        char bytes[8];
        for (int b = 0; b < 8; ++b)
            bytes[b] = static_cast<char>(bits >> (8 * b));
        out.write(bytes, 8);
    }
}

// Python for the checks' scripts (prepend it): shipped_low_pass(x, corner, rate) is x through
// the low-pass that the program's "LP.txt" gives a signal at `rate` for the corner, from
// rest: the section whose key (the corner at 65536 Hz) lies nearest 65536 / rate x corner,
// the later one on a tie; input gain, five biquads b0 b1 b2 a0 a1 a2, output gain. A
// spectrum asks for it at its range (at 25600 Hz over 65536 Hz the top tenth of the lines
// falls by 0.3 to 5.7 dB).
inline std::string python_shipped_low_pass() {
    return R"PY(
def shipped_low_pass(x, corner, rate):
    import re
    import numpy as np
    rows = [l for l in open(")PY" +
           std::string(R6600_SOURCE_DIR) + R"PY(/data/KT7coef/LP.txt").read().split("\n")
            if l and l[0] not in " \t\r"]
    key = 65536.0 / rate * corner
    first = min(range(0, len(rows) - 8, 9), key=lambda i: (abs(float(rows[i]) - key), -i))
    nums = lambda l: [float(v) for v in re.findall(r"[-+]?[0-9]+(?:\.[0-9]+)?", l)]
    section = [nums(rows[first + k]) for k in range(1, 9)]
    y = [v * section[6][0] for v in np.asarray(x, dtype=float).tolist()]
    for b0, b1, b2, a0, a1, a2 in section[:5]:
        b0, b1, b2, a1, a2 = b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0
        s1 = s2 = 0.0
        for i, v in enumerate(y):
            o = b0 * v + s1
            s1 = b1 * v - a1 * o + s2
            s2 = b2 * v - a2 * o
            y[i] = o
    return np.array(y) * section[7][0]
)PY";
}

// Little-endian int32 codes written by python.
inline std::vector<int32_t> read_codes(const fs::path& path) {
    const std::string bytes = read_bytes(path);
    std::vector<int32_t> codes(bytes.size() / 4);
    for (std::size_t i = 0; i < codes.size(); ++i) {
        uint32_t v = 0;
        for (int b = 0; b < 4; ++b)
            v |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[4 * i + b])) << (8 * b);
        codes[i] = static_cast<int32_t>(v);
    }
    return codes;
}

// A signal python wrote for the scripted source: "codes.bin" n x 4 int32 codes (sample-major,
// channels 0 to 3), "tacho.bin" n bytes (1: a tacho pulse at that sample) and "dc.bin"
// frames x 4 int16 DC words, all little-endian; a missing file plays zeros. The source plays
// the samples round and round. python takes a code as code x 6900 / 2^22 / sensitivity.
struct PlayedSignal {
    std::vector<int32_t> codes;
    std::vector<uint8_t> tacho;
    std::vector<int16_t> dc;

    static PlayedSignal Load(const fs::path& dir) {
        PlayedSignal s;
        if (fs::exists(dir / "codes.bin"))
            s.codes = read_codes(dir / "codes.bin");
        if (fs::exists(dir / "tacho.bin")) {
            const std::string bytes = read_bytes(dir / "tacho.bin");
            s.tacho.assign(bytes.begin(), bytes.end());
        }
        if (fs::exists(dir / "dc.bin")) {
            const std::string bytes = read_bytes(dir / "dc.bin");
            for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
                s.dc.push_back(static_cast<int16_t>(static_cast<uint8_t>(bytes[i]) |
                                                    static_cast<uint8_t>(bytes[i + 1]) << 8));
        }
        return s;
    }
    std::size_t Samples() const { return codes.size() / 4; }
    int32_t Code(int64_t sample, int32_t channel) const {
        if (codes.empty())
            return 0;
        const std::size_t n = Samples();
        return codes[(static_cast<std::size_t>(sample) % n) * 4 +
                     static_cast<std::size_t>(channel)];
    }
    bool Pulse(int64_t sample) const {
        return !tacho.empty() && tacho[static_cast<std::size_t>(sample) % tacho.size()] != 0;
    }
    int16_t Dc(int64_t frame, int32_t channel) const {
        const std::size_t frames = dc.size() / 4;
        if (frames == 0)
            return 0;
        return dc[(static_cast<std::size_t>(frame) % frames) * 4 +
                  static_cast<std::size_t>(channel)];
    }
};

class WaveformRoad : public DeviceTest {
  protected:
    using Code = std::function<int32_t(int64_t sample, int32_t channel)>;

    void SetUp() override {
        DeviceTest::SetUp();
        init_app_paths(dir_.Wide("work"), wide(fs::path(R6600_SOURCE_DIR) / "data" / "vantri"));
        ::instrument().InitCnt(1, 1);
        // Free running: the tacho input carries speeds, not trigger marks.
        ::instrument().SetModulesTriggerMode(0);
    }
    void TearDown() override {
        if (source)
            source->Disconnect();
        rig.hub.Clear();
        DeviceTest::TearDown();
    }
    // The sensors of inputs 0 and 1: g (or the unit), 100 mV per unit, at the angles
    // (degrees).
    void SetSensors(float angle1 = 45.0f, float angle2 = 135.0f,
                    r6600::Unit unit = r6600::kUnitGAcceleration) {
        const float angles[2] = {angle1, angle2};
        for (uint32_t i = 0; i < 2; ++i) {
            r6600::AcSensorSettings sensor;
            sensor.unit = unit;
            sensor.sensitivity = 100.0f;
            sensor.positionAngle = angles[i];
            ::instrument().SetInputRecord(i, &sensor);
            module->setup.acSensors[i] = sensor;
        }
    }
    // A started scripted source of the codes on the enabled channels, with a tacho pulse at
    // every sample for which `pulse` answers true (none without it), and the tacho record's
    // minimum speed.
    void StartSource(Code code, std::function<bool(int64_t)> pulse = {},
                     std::array<uint8_t, 4> channels = {1, 0, 0, 0}, double minimumSpeed = 0.5,
                     int32_t blockLength8 = 256) {
        ScriptedSource::Script script;
        script.rate = sourceRate;
        script.acEnabled = channels;
        script.blockLength8 = blockLength8;
        script.code = std::move(code);
        if (dcWords)
            script.dc = dcWords;
        if (pulse) {
            script.tacho = [pulse](int64_t group) {
                uint8_t bits = 0;
                for (int t = 0; t < 8; ++t) {
                    if (pulse(group * 8 + t))
                        bits = static_cast<uint8_t>(bits | (1 << t));
                }
                return bits;
            };
        }
        auto scripted = std::make_unique<ScriptedSource>(script);
        ASSERT_TRUE(scripted->Init(module));
        ASSERT_TRUE(scripted->Setup());
        scripted->Format().tacho.minimumSpeed = minimumSpeed;
        // The source records the module's sensors, which the decoder scales the codes by.
        for (std::size_t i = 0; i < 4; ++i)
            scripted->Format().acSensors[i] = module->setup.acSensors[i];
        ASSERT_TRUE(scripted->StartTransfer(0));
        source = std::move(scripted);
    }
    // The python-written signal on the channels (with its tacho pulses and DC words).
    void Play(const PlayedSignal& signal, std::array<uint8_t, 4> channels,
              double minimumSpeed = 0.5) {
        // The source's reader thread may still play after the test's own signal is gone (until
        // TearDown disconnects it): it plays a copy that lives with the source.
        const auto s = std::make_shared<const PlayedSignal>(signal);
        if (!signal.dc.empty())
            dcWords = [s](int64_t frame, int32_t c) { return s->Dc(frame, c); };
        std::function<bool(int64_t)> pulse;
        if (!signal.tacho.empty())
            pulse = [s](int64_t sample) { return s->Pulse(sample); };
        StartSource([s](int64_t sample, int32_t c) { return s->Code(sample, c); }, pulse, channels,
                    minimumSpeed);
    }
    // Init of the processor on the buffer, into the rig.
    void Attach(DataProcessor& processor, r6600::DataBuffer* buffer) {
        int32_t code = -1;
        DataProcessor::Messages errors, warnings;
        ASSERT_TRUE(processor.Init(buffer, nullptr, code, errors, warnings, nullptr))
            << code << " "
            << (errors.empty() ? "" : std::string(errors[0].begin(), errors[0].end()));
        rig.processors.push_back(&processor);
    }
    // Init on the buffer's valid definition, then the buffer's definition becomes `run`, as an
    // edit during a run would change it: the processor's own limits for settings the set-up
    // refuses.
    void AttachThenChange(DataProcessor& processor, r6600::DataBuffer* buffer,
                          const r6600::DataCellTypeParam& run) {
        Attach(processor, buffer);
        buffer->GetItemTypeParam() = run;
    }
    // The pipeline and the hub over the source, with the tacho input as pulses and marks;
    // every processor's Prepare.
    bool Prepare(int32_t mode = 0, int32_t percent = 0) {
        rig.options.tachoMarks = true;
        return rig.Setup(*source, mode, percent);
    }
    // The value of one code of channel c in g.
    double Factor(int32_t c) const { return rig.pipeline.GetDecoder().GetFactor(c); }

    std::unique_ptr<SignalSource> source;
    int32_t sourceRate = 65536;  // of the next StartSource
    ProcessorRig rig;
    // The DC words of the next StartSource (none: 0).
    std::function<int16_t(int64_t frame, int32_t channel)> dcWords;
};

}  // namespace test
