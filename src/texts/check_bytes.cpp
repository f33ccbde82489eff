#include "texts/check_bytes.h"

#include <cstring>

uint8_t xor_checksum(const void* bytes, std::size_t length) {
    if (bytes == nullptr)
        return 0;
    const auto* b = static_cast<const uint8_t*>(bytes);
    uint8_t sum = 0;
    // A plain loop: the compiler vectorises it, and it equals the byte-wise XOR by
    // construction.
    for (std::size_t i = 0; i < length; ++i)
        sum ^= b[i];
    return sum;
}

void set_product_letters(std::span<uint8_t, 16> field) {
    std::memset(field.data(), 0, field.size());
    field[0] = 'K';
    field[1] = 'T';
    field[2] = '7';
}

void raise_wav_rate(int32_t& sample_rate) {
    for (int32_t step : {32768, 65536, 196608}) {
        if (sample_rate <= step) {
            sample_rate = step;
            return;
        }
    }
}
