#pragma once
// Little-endian integers in byte buffers, for the fixed binary blocks exchanged with other
// programs (shared-memory payloads, protocol records), and the big-endian ones of the
// measuring board's packets and flash block. Unaligned access is fine.

#include <cstdint>

namespace r6600 {

inline void put_le32(uint8_t* out, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<uint8_t>(value >> (8 * i));
}

inline uint32_t get_le32(const uint8_t* in) {
    return uint32_t{in[0]} | uint32_t{in[1]} << 8 | uint32_t{in[2]} << 16 | uint32_t{in[3]} << 24;
}

inline void put_le64(uint8_t* out, uint64_t value) {
    put_le32(out, static_cast<uint32_t>(value));
    put_le32(out + 4, static_cast<uint32_t>(value >> 32));
}

inline uint64_t get_le64(const uint8_t* in) {
    return uint64_t{get_le32(in)} | uint64_t{get_le32(in + 4)} << 32;
}

inline uint16_t get_be16(const uint8_t* in) {
    return static_cast<uint16_t>(in[0] << 8 | in[1]);
}

inline uint32_t get_be32(const uint8_t* in) {
    return uint32_t{in[0]} << 24 | uint32_t{in[1]} << 16 | uint32_t{in[2]} << 8 | uint32_t{in[3]};
}

inline void put_be32(uint8_t* out, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<uint8_t>(value >> (24 - 8 * i));
}

}  // namespace r6600
