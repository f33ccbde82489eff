#pragma once
// The XOR check byte of the instrument's USB messages and of the board frame headers,
// the product letters at the start of a frame header, and the WAV sample-rate steps.

#include <cstddef>
#include <cstdint>
#include <span>

// The XOR of the first `length` bytes; 0 for a null block or a length of 0. A block
// followed by its own check byte gives 0.
uint8_t xor_checksum(const void* bytes, std::size_t length);

// Sets the 16 bytes to 0 and writes "KT7" into bytes 0 to 2 (no terminator of its own).
void set_product_letters(std::span<uint8_t, 16> field);

// Raises the rate (Hz) to the first of 32768, 65536 and 196608 that is not smaller;
// a rate above 196608 stays as it is.
void raise_wav_rate(int32_t& sample_rate);
