#pragma once
// The CRC-32 of both TCP protocols of the online unit: reflected polynomial 0xEDB88320,
// initial value and final XOR 0xFFFFFFFF (the checksum of zlib and of PNG files).
// "123456789" gives 0xCBF43926; no bytes give 0.
//
// Carry-less multiplication where the processor has it (16 bytes a step), else tables eight
// bytes at a time; both give the same checksum. No state beyond the constants; any thread.

#include <cstddef>
#include <cstdint>

namespace r6600 {

// The checksum of the bytes.
uint32_t crc32(const void* data, std::size_t size);

// Continues a checksum: crc32_update(crc32(a), b) equals the checksum of a followed by b;
// crc32_update(0, x) equals crc32(x).
uint32_t crc32_update(uint32_t crc, const void* data, std::size_t size);

}  // namespace r6600
