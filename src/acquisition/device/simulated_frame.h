#pragma once
// The board frames that the simulated sources make (the demo, the generator and the
// mathematical source; the sound card shares the closing of a frame): the coding of a
// channel value into a 24-bit sample, the fixed DC words, the header that closes every
// frame, and the format those sources deliver. Pure functions.
//
// Coding: a value above 12000 gives the largest code 8,388,607, one below -12000 the code
// of -12000 (-7,294,441; so only a positive overrange reads as overloaded), anything else
// trunc(value x 2^22 / 6900); NaN gives 0.

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "params/block_header.h"
#include "storage/recording_format.h"

class InstrumentModule;

inline constexpr double kSimulatedFullScale = 12000.0;
inline constexpr int32_t kSimulatedMaxCode = 8388607;
inline constexpr int32_t kSimulatedMinCode = -7294441;  // the code of -12000
inline constexpr int32_t kSimulatedBlockLength = 1024;  // groups of eight instants per frame
// Frames of the ring of a source that is not paced (it waits while the ring is full).
inline constexpr uint32_t kSimulatedRingFrames = 15;
// DC inputs 1 to 4: about 1000, 2000, 3000 and 4000 after the board's DC scaling.
inline constexpr std::array<int16_t, 4> kSimulatedDcWords = {1359, 2719, 4079, 5438};

using FrameHeader = std::array<uint8_t, r6600::kBlockHeaderBytes>;

// Inline: the sources code every sample of every frame with it.
inline int32_t simulated_sample_code(double value) {
    constexpr double kCodesPerUnit = 4194304.0 / 6900.0;  // 2^22 / 6900
    if (value > kSimulatedFullScale)
        return kSimulatedMaxCode;
    if (value < -kSimulatedFullScale)
        return kSimulatedMinCode;
    if (std::isnan(value))
        return 0;
    return static_cast<int32_t>(std::trunc(value * kCodesPerUnit));
}

// Writes the code as 3 bytes, least significant first, and moves past them.
inline void put_sample_code(uint8_t*& out, int32_t code) {
    const uint32_t bits = static_cast<uint32_t>(code);
    *out++ = static_cast<uint8_t>(bits);
    *out++ = static_cast<uint8_t>(bits >> 8);
    *out++ = static_cast<uint8_t>(bits >> 16);
}

// codes[i] = simulated_sample_code(values[i]) for i < count, in the wide vector units where
// the processor has them.
void simulated_sample_codes(const double* values, int32_t* codes, std::size_t count);

// The data part of a frame of `groups` groups (8 instants each) from each channel's codes:
// at every instant the codes of the enabled inputs in input order, 3 bytes each as
// put_sample_code writes them, and after each group its tacho byte. An enabled input
// without codes (null) is sent as zeros, as are the tacho bytes when `tacho` is null.
// Answers the end of the data part (where the header goes).
uint8_t* put_frame_data(uint8_t* out, const std::array<const int32_t*, 4>& codes,
                        const std::array<bool, 4>& enabled, const uint8_t* tacho, int32_t groups);

// The tacho bytes of `groups` groups of codes (8 each): bit t of a group's byte marks a rise
// through 0 there, a code of 0 or above after a negative one. `negative` tells whether the
// code before the first was negative, and afterwards whether the last one is.
void rising_tacho_bytes(const int32_t* codes, std::size_t groups, bool& negative, uint8_t* tacho);

// DC input 0 to 3: the word, most significant byte first, into header bytes 7 + 2 x input.
void put_dc_word(FrameHeader& header, int32_t input, int16_t word);

// Sets the check byte, copies the header to `out` and counts the frame counter on.
void close_frame(FrameHeader& header, uint8_t* out);

// Copies the module's four AC, four DC and tacho sensor records into the format (each
// only when the module has it; nothing without a module).
void copy_module_sensor_records(r6600::RecordingFormat& format, InstrumentModule* module);

// The format of a simulated source: format word 2, 1024 groups, a 16-byte header, the
// rate raised to the first of 32768, 65536 and 196608 not below it (a higher one stays),
// the module's sensor records, AC input 1 enabled when none is, factors 1, channel order
// 0 to 3, the current local time as start.
void prepare_simulated_format(r6600::RecordingFormat& format, InstrumentModule* module);
