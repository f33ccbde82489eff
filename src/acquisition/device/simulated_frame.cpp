#include "acquisition/device/simulated_frame.h"

#include <bit>
#include <cmath>
#include <cstring>

#include "acquisition/instrument.h"

// The comparisons as selects, so that the loop runs in vector lanes; a NaN fails every
// comparison and takes 0. This file takes no fused multiply-adds, so every clone gives the
// scalar function's codes.
__attribute__((target_clones("avx512f", "avx2", "default"))) void simulated_sample_codes(
    const double* values, int32_t* codes, std::size_t count) {
    constexpr double kCodesPerUnit = 4194304.0 / 6900.0;
    for (std::size_t i = 0; i < count; ++i) {
        const double v = values[i];
        const bool inside = v >= -kSimulatedFullScale && v <= kSimulatedFullScale;
        const double scaled = inside ? v * kCodesPerUnit : 0.0;
        const int32_t code = static_cast<int32_t>(scaled);  // truncates as std::trunc does
        codes[i] = v > kSimulatedFullScale    ? kSimulatedMaxCode
                   : v < -kSimulatedFullScale ? kSimulatedMinCode
                   : inside                   ? code
                                              : 0;
    }
}

uint8_t* put_frame_data(uint8_t* out, const std::array<const int32_t*, 4>& codes,
                        const std::array<bool, 4>& enabled, const uint8_t* tacho, int32_t groups) {
    // Each enabled input's codes with a step: a silent one reads one zero over and over.
    static constexpr int32_t kSilent = 0;
    std::array<const int32_t*, 4> source{};
    std::array<std::size_t, 4> step{};
    std::size_t inputs = 0;
    for (std::size_t c = 0; c < 4; ++c) {
        if (!enabled[c])
            continue;
        source[inputs] = codes[c] != nullptr ? codes[c] : &kSilent;
        step[inputs] = codes[c] != nullptr ? 1 : 0;
        ++inputs;
    }
    static_assert(std::endian::native == std::endian::little);
    std::size_t n = 0;
    for (int32_t g = 0; g < groups; ++g) {
        for (int32_t t = 0; t < 8; ++t, ++n) {
            for (std::size_t c = 0; c < inputs; ++c) {
                // Four bytes stored, three kept: the fourth lands where the next code or the
                // group's tacho byte goes next.
                const int32_t code = source[c][n * step[c]];
                std::memcpy(out, &code, sizeof code);
                out += 3;
            }
        }
        *out++ = tacho != nullptr ? tacho[g] : 0;
    }
    return out;
}

void put_dc_word(FrameHeader& header, int32_t input, int16_t word) {
    const uint16_t bits = static_cast<uint16_t>(word);
    const std::size_t at = 7 + 2 * static_cast<std::size_t>(input);
    header[at] = static_cast<uint8_t>(bits >> 8);
    header[at + 1] = static_cast<uint8_t>(bits);
}

void close_frame(FrameHeader& header, uint8_t* out) {
    header[15] = r6600::xor_checksum(header.data(), 15);
    std::memcpy(out, header.data(), header.size());
    ++header[3];
}

void copy_module_sensor_records(r6600::RecordingFormat& format, InstrumentModule* module) {
    if (module == nullptr)
        return;
    for (uint32_t i = 0; i < 4; ++i) {
        if (const r6600::AcSensorSettings* record = module->GetInputRecord(i))
            format.acSensors[i] = *record;
        if (const r6600::DcSensorSettings* record = module->GetDcRecord(i))
            format.dcSensors[i] = *record;
    }
    if (const r6600::TachoSensorSettings* record = module->GetTachoRecord())
        format.tacho = *record;
}

void prepare_simulated_format(r6600::RecordingFormat& format, InstrumentModule* module) {
    format.formatWord = 2;
    format.blockLength = kSimulatedBlockLength;
    format.frameHeaderBytes = static_cast<int32_t>(r6600::kBlockHeaderBytes);
    r6600::round_up_board_rate(format.selection.sampleRate);
    copy_module_sensor_records(format, module);
    if (format.selection.GetAcCount() == 0)
        format.selection.acEnabled[0] = 1;
    format.acFactors = {1.0f, 1.0f, 1.0f, 1.0f};
    format.extraFactors = {1.0f, 1.0f};
    format.channelOrder = {0, 1, 2, 3};
    format.startTime = r6600::local_time_now();
}
