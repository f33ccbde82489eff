#pragma once
// The 16-byte header of a block of measurement data from a board: bytes 0 to 2 hold the
// letters "KT7", byte 15 the XOR of bytes 0 to 14. A board puts the header either at the
// start or at the end of each block. Also the board's sampling-rate steps. Pure functions.

#include <cstddef>
#include <cstdint>
#include <span>

namespace r6600 {

inline constexpr std::size_t kBlockHeaderBytes = 16;
using BlockHeader = std::span<const uint8_t, kBlockHeaderBytes>;

// Zeroes the header and writes the three letters (no checksum).
void init_block_header(std::span<uint8_t, kBlockHeaderBytes> header);
// 1 when a letter is wrong; otherwise 0 when the checksum matches, 2 when it does not.
int32_t block_header_kind(BlockHeader header);
// Byte 15 equals the XOR of bytes 0 to 14.
bool block_checksum_ok(BlockHeader header);
// The three letters alone.
bool is_block_header(BlockHeader header);
// The first 16 bytes form a valid header (letters and checksum) and the last 16 do not. False
// for a null block or one shorter than 16 bytes.
bool block_header_at_start_only(const uint8_t* block, std::size_t length);
// XOR of all bytes; 0 for a null or empty buffer.
uint8_t xor_checksum(const uint8_t* data, std::size_t length);
// Raises the rate in place to the first of 32768, 65536, 196608 that is not below it; a
// rate above 196608 stays as it is.
void round_up_board_rate(int32_t& rate);

}  // namespace r6600
