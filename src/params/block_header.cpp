/*
 * Builds and checks the header of a board's data block, and raises sampling rates to the board's
 * steps. A header is valid when both the letters and the XOR over its first 15 bytes match.
 */
#include "params/block_header.h"

#include <algorithm>

namespace r6600 {
namespace {

constexpr uint8_t kLetters[3] = {'K', 'T', '7'};
constexpr std::size_t kChecksumIndex = kBlockHeaderBytes - 1;

bool is_valid_header(BlockHeader header) {
    return is_block_header(header) && block_checksum_ok(header);
}

}  // namespace

void init_block_header(std::span<uint8_t, kBlockHeaderBytes> header) {
    // Byte 15 stays 0 while the letters XOR to 0x28, so block_header_kind gives 2 until the caller
    // stores the checksum, after its last change to the other bytes.
    std::fill(header.begin(), header.end(), uint8_t{0});
    std::copy(std::begin(kLetters), std::end(kLetters), header.begin());
}

int32_t block_header_kind(BlockHeader header) {
    if (!is_block_header(header))
        return 1;
    return block_checksum_ok(header) ? 0 : 2;
}

bool block_checksum_ok(BlockHeader header) {
    return header[kChecksumIndex] == xor_checksum(header.data(), kChecksumIndex);
}

bool is_block_header(BlockHeader header) {
    return std::equal(std::begin(kLetters), std::end(kLetters), header.begin());
}

bool block_header_at_start_only(const uint8_t* block, std::size_t length) {
    if (block == nullptr || length < kBlockHeaderBytes)
        return false;
    // In a block of exactly 16 bytes both ends are the same header, so the result is false.
    if (is_valid_header(BlockHeader(block + length - kBlockHeaderBytes, kBlockHeaderBytes)))
        return false;
    return is_valid_header(BlockHeader(block, kBlockHeaderBytes));
}

uint8_t xor_checksum(const uint8_t* data, std::size_t length) {
    uint8_t sum = 0;
    if (data == nullptr)
        return sum;
    for (std::size_t i = 0; i < length; ++i)
        sum ^= data[i];
    return sum;
}

void round_up_board_rate(int32_t& rate) {
    // The steps must ascend for the first match to be the nearest: 48000 becomes 65536.
    for (int32_t step : {32768, 65536, 196608}) {
        if (rate <= step) {
            rate = step;
            return;
        }
    }
}

}  // namespace r6600
