#include "acquisition/device/simulated_frame.h"

#include <immintrin.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "instrument/instrument.h"
#include "platform/dsp/vector_unit.h"

namespace {

constexpr std::size_t kLanes = 4;
using Values = double __attribute__((vector_size(kLanes * sizeof(double))));
using Masks = int64_t __attribute__((vector_size(kLanes * sizeof(int64_t))));
using Codes = int32_t __attribute__((vector_size(kLanes * sizeof(int32_t))));

// The codes of whole lanes, chosen among doubles (the extreme codes are exact in a double)
// and converted once: the comparisons are lane masks, a NaN fails each and takes 0. Lanes
// in and out by memcpy (no function takes a vector: the default clone has no wide registers
// to pass one in). This file takes no fused multiply-adds, so every clone gives the scalar
// function's codes.
__attribute__((target_clones("avx512f", "avx2", "default"))) std::size_t code_lanes(
    const double* values, int32_t* codes, std::size_t count) {
    constexpr double kCodesPerUnit = 4194304.0 / 6900.0;
    const Values top = {kSimulatedFullScale, kSimulatedFullScale, kSimulatedFullScale,
                        kSimulatedFullScale};
    const Values factor = {kCodesPerUnit, kCodesPerUnit, kCodesPerUnit, kCodesPerUnit};
    const Values zero = {};
    const Values highest = {kSimulatedMaxCode, kSimulatedMaxCode, kSimulatedMaxCode,
                            kSimulatedMaxCode};
    const Values lowest = {kSimulatedMinCode, kSimulatedMinCode, kSimulatedMinCode,
                           kSimulatedMinCode};
    std::size_t i = 0;
    for (; i + kLanes <= count; i += kLanes) {
        Values v;
        std::memcpy(&v, values + i, sizeof v);
        const Masks inside = (v >= -top) & (v <= top);
        Values chosen = inside ? v * factor : zero;
        chosen = v > top ? highest : chosen;
        chosen = v < -top ? lowest : chosen;
        // Truncated toward zero, as std::trunc and the conversion do.
        const Codes out = __builtin_convertvector(chosen, Codes);
        std::memcpy(codes + i, &out, sizeof out);
    }
    return i;
}

// put_frame_data for `Inputs` enabled inputs, instant by instant: the codes of input c at
// instant n are source[c][n x step[c]]. Writes one byte past each group's last code (into
// the place of its tacho byte).
template <std::size_t Inputs>
uint8_t* put_groups(uint8_t* out, const std::array<const int32_t*, 4>& source,
                    const std::array<std::size_t, 4>& step, const uint8_t* tacho, int32_t first,
                    int32_t groups) {
    static_assert(std::endian::native == std::endian::little);
    std::size_t n = 8 * static_cast<std::size_t>(first);
    for (int32_t g = first; g < groups; ++g) {
        for (int32_t t = 0; t < 8; ++t, ++n) {
            for (std::size_t c = 0; c < Inputs; ++c) {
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

using Lane4 = int32_t __attribute__((vector_size(16)));
using Bytes16 = uint8_t __attribute__((vector_size(16)));

// put_frame_data over groups [0, groups) four instants at a time: the four inputs' codes of
// four instants (a missing input's are zeros) turned into one row per instant, whose codes
// are packed to 3 bytes each and stored as 16 bytes; the next instant's store, or the tacho
// byte, overwrites what lies past its codes. Every store stays inside the groups written but
// for the last one's, which reaches up to 12 bytes past the end: the caller keeps that last
// group for put_groups. step[c] is 4 for an input with codes, 0 for one that reads zeros.
__attribute__((target_clones("avx512f", "avx2", "default"))) uint8_t* put_groups_in_rows(
    uint8_t* out, const std::array<const int32_t*, 4>& source,
    const std::array<std::size_t, 4>& step, std::size_t inputs, const uint8_t* tacho,
    int32_t groups) {
    const std::size_t instantBytes = 3 * inputs;
    const int32_t* s0 = source[0];
    const int32_t* s1 = source[1];
    const int32_t* s2 = source[2];
    const int32_t* s3 = source[3];
    for (int32_t g = 0; g < groups; ++g) {
        for (int32_t half = 0; half < 2; ++half) {
            Lane4 a, b, c, d;
            std::memcpy(&a, s0, sizeof a);
            std::memcpy(&b, s1, sizeof b);
            std::memcpy(&c, s2, sizeof c);
            std::memcpy(&d, s3, sizeof d);
            s0 += step[0];
            s1 += step[1];
            s2 += step[2];
            s3 += step[3];
            const Lane4 ab01 = __builtin_shufflevector(a, b, 0, 4, 1, 5);
            const Lane4 ab23 = __builtin_shufflevector(a, b, 2, 6, 3, 7);
            const Lane4 cd01 = __builtin_shufflevector(c, d, 0, 4, 1, 5);
            const Lane4 cd23 = __builtin_shufflevector(c, d, 2, 6, 3, 7);
            const Lane4 rows[4] = {__builtin_shufflevector(ab01, cd01, 0, 1, 4, 5),
                                   __builtin_shufflevector(ab01, cd01, 2, 3, 6, 7),
                                   __builtin_shufflevector(ab23, cd23, 0, 1, 4, 5),
                                   __builtin_shufflevector(ab23, cd23, 2, 3, 6, 7)};
            for (const Lane4& row : rows) {
                const auto bytes = std::bit_cast<Bytes16>(row);
                const Bytes16 packed = __builtin_shufflevector(bytes, bytes, 0, 1, 2, 4, 5, 6, 8, 9,
                                                               10, 12, 13, 14, 15, 15, 15, 15);
                std::memcpy(out, &packed, sizeof packed);
                out += instantBytes;
            }
        }
        *out++ = tacho != nullptr ? tacho[g] : 0;
    }
    return out;
}

}  // namespace

void simulated_sample_codes(const double* values, int32_t* codes, std::size_t count) {
    for (std::size_t i = code_lanes(values, codes, count); i < count; ++i)
        codes[i] = simulated_sample_code(values[i]);
}

uint8_t* put_frame_data(uint8_t* out, const std::array<const int32_t*, 4>& codes,
                        const std::array<bool, 4>& enabled, const uint8_t* tacho, int32_t groups) {
    // Each enabled input's codes with a step: a silent one reads zeros over and over.
    static constexpr int32_t kSilent[4] = {};
    std::array<const int32_t*, 4> source = {kSilent, kSilent, kSilent, kSilent};
    std::array<std::size_t, 4> step{};
    std::size_t inputs = 0;
    for (std::size_t c = 0; c < 4; ++c) {
        if (!enabled[c])
            continue;
        if (codes[c] != nullptr) {
            source[inputs] = codes[c];
            step[inputs] = 1;
        }
        ++inputs;
    }
    if (inputs == 0 || groups <= 0)
        return put_groups<0>(out, source, step, tacho, 0, groups);
    // All groups but the last in rows of four instants, the last one instant by instant (its
    // stores stay inside the frame's data part).
    std::array<std::size_t, 4> rowStep{};
    for (std::size_t c = 0; c < 4; ++c)
        rowStep[c] = 4 * step[c];
    out = put_groups_in_rows(out, source, rowStep, inputs, tacho, groups - 1);
    switch (inputs) {
        case 1:
            return put_groups<1>(out, source, step, tacho, groups - 1, groups);
        case 2:
            return put_groups<2>(out, source, step, tacho, groups - 1, groups);
        case 3:
            return put_groups<3>(out, source, step, tacho, groups - 1, groups);
        default:
            return put_groups<4>(out, source, step, tacho, groups - 1, groups);
    }
}

namespace {

// The tacho bytes of groups 1 on, eight codes at a time: a rise is a code whose sign bit is
// clear after one whose sign bit is set, so the sign bits of (previous and not current) are
// the group's byte.
__attribute__((target("avx2"))) void rising_tacho_bytes_avx2(const int32_t* codes,
                                                             std::size_t groups, uint8_t* tacho) {
    for (std::size_t g = 1; g < groups; ++g) {
        const int32_t* c = codes + 8 * g;
        const __m256i current = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(c));
        const __m256i previous = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(c - 1));
        const __m256i rises = _mm256_andnot_si256(current, previous);
        tacho[g] = static_cast<uint8_t>(_mm256_movemask_ps(_mm256_castsi256_ps(rises)));
    }
}

}  // namespace

void rising_tacho_bytes(const int32_t* codes, std::size_t groups, bool& negative, uint8_t* tacho) {
    // The first group (whose first code follows the previous frame's last) as the plain
    // loop does every group; with AVX2 the others from their own codes in lanes.
    const bool lanes = platform::widest_vector_unit() != platform::VectorUnit::Baseline;
    const std::size_t plain = lanes ? std::min<std::size_t>(groups, 1) : groups;
    for (std::size_t g = 0; g < plain; ++g) {
        const int32_t* c = codes + 8 * g;
        uint32_t bits = 0;
        bool below = negative;
        for (uint32_t t = 0; t < 8; ++t) {
            bits |= static_cast<uint32_t>(below && c[t] >= 0) << t;
            below = c[t] < 0;
        }
        negative = below;
        tacho[g] = static_cast<uint8_t>(bits);
    }
    if (lanes && groups > 1) {
        rising_tacho_bytes_avx2(codes, groups, tacho);
        negative = codes[8 * groups - 1] < 0;
    }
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
