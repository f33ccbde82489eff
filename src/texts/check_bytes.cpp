#include "texts/check_bytes.h"

#include "params/block_header.h"

// The same operations serve the board's block headers; one implementation for both.

uint8_t xor_checksum(const void* bytes, std::size_t length) {
    return r6600::xor_checksum(static_cast<const uint8_t*>(bytes), length);
}

void set_product_letters(std::span<uint8_t, 16> field) {
    r6600::init_block_header(field);
}

void raise_wav_rate(int32_t& sample_rate) {
    r6600::round_up_board_rate(sample_rate);
}
