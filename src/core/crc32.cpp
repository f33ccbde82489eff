#include "core/crc32.h"

#include <array>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace r6600 {

namespace {

// kTables[0] is the byte table; kTables[k][i] is the checksum step of byte i followed by k
// zero bytes, so that eight bytes are folded in at once.
using Tables = std::array<std::array<uint32_t, 256>, 8>;

constexpr Tables make_tables() {
    Tables t{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k)
            c = (c & 1u) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        t[0][i] = c;
    }
    for (uint32_t i = 0; i < 256; ++i)
        for (std::size_t k = 1; k < 8; ++k)
            t[k][i] = t[0][t[k - 1][i] & 0xFFu] ^ (t[k - 1][i] >> 8);
    return t;
}

constexpr Tables kTables = make_tables();

// The checksum register (before the final XOR) after the bytes, by the tables.
uint32_t update_by_tables(uint32_t c, const uint8_t* bytes, std::size_t size) {
    for (; size >= 8; size -= 8, bytes += 8) {
        const uint32_t low = c ^ (uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 |
                                  uint32_t{bytes[2]} << 16 | uint32_t{bytes[3]} << 24);
        c = kTables[7][low & 0xFFu] ^ kTables[6][(low >> 8) & 0xFFu] ^
            kTables[5][(low >> 16) & 0xFFu] ^ kTables[4][low >> 24] ^ kTables[3][bytes[4]] ^
            kTables[2][bytes[5]] ^ kTables[1][bytes[6]] ^ kTables[0][bytes[7]];
    }
    for (; size > 0; --size, ++bytes)
        c = kTables[0][(c ^ *bytes) & 0xFFu] ^ (c >> 8);
    return c;
}

#if defined(__x86_64__)
// Carry-less multiplication folds 16 bytes at a time (the queue's packets run to tens of
// megabytes). In the reflected bit order a 16-byte block A stands for A_hi(x) x^64 + A_lo(x)
// with its low quadword as the high coefficients; moving it D bits further on multiplies it by
// x^D, which modulo the polynomial is A_lo * (x^(D+32) mod P) + A_hi * (x^(D-32) mod P) (the
// 32 accounts for the product's position in the register). The constants are those residues,
// bit-reflected in 33 bits.
constexpr long long kFold512Low = 0x154442bd4;   // x^544 mod P
constexpr long long kFold512High = 0x1c6e41596;  // x^480 mod P
constexpr long long kFold128Low = 0x1751997d0;   // x^160 mod P
constexpr long long kFold128High = 0x0ccaa009e;  // x^96 mod P
constexpr std::size_t kFoldMinimum = 64;

__attribute__((target("pclmul,sse2"))) inline __m128i fold(__m128i a, __m128i k, __m128i next) {
    return _mm_xor_si128(
        _mm_xor_si128(_mm_clmulepi64_si128(a, k, 0x00), _mm_clmulepi64_si128(a, k, 0x11)), next);
}

// The register after the bytes (at least kFoldMinimum): four blocks folded 64 bytes on at a
// time, then into one, then block by block; the last block and the tail go through the tables
// (a register of 0 over the folded block gives the register of everything before it).
__attribute__((target("pclmul,sse2"))) uint32_t update_by_folding(uint32_t c, const uint8_t* bytes,
                                                                  std::size_t size) {
    const auto load = [](const uint8_t* p) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    };
    __m128i x0 = _mm_xor_si128(load(bytes), _mm_cvtsi32_si128(static_cast<int>(c)));
    __m128i x1 = load(bytes + 16);
    __m128i x2 = load(bytes + 32);
    __m128i x3 = load(bytes + 48);
    bytes += 64;
    size -= 64;
    const __m128i k512 = _mm_set_epi64x(kFold512High, kFold512Low);
    for (; size >= 64; size -= 64, bytes += 64) {
        x0 = fold(x0, k512, load(bytes));
        x1 = fold(x1, k512, load(bytes + 16));
        x2 = fold(x2, k512, load(bytes + 32));
        x3 = fold(x3, k512, load(bytes + 48));
    }
    const __m128i k128 = _mm_set_epi64x(kFold128High, kFold128Low);
    __m128i x = fold(fold(fold(x0, k128, x1), k128, x2), k128, x3);
    for (; size >= 16; size -= 16, bytes += 16)
        x = fold(x, k128, load(bytes));
    alignas(16) uint8_t last[16];
    _mm_store_si128(reinterpret_cast<__m128i*>(last), x);
    return update_by_tables(update_by_tables(0, last, sizeof last), bytes, size);
}

bool cpu_has_clmul() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse2");
}
#endif

}  // namespace

uint32_t crc32_update(uint32_t crc, const void* data, std::size_t size) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    uint32_t c = crc ^ 0xFFFFFFFFu;
#if defined(__x86_64__)
    static const bool clmul = cpu_has_clmul();
    if (clmul && size >= kFoldMinimum)
        return update_by_folding(c, bytes, size) ^ 0xFFFFFFFFu;
#endif
    return update_by_tables(c, bytes, size) ^ 0xFFFFFFFFu;
}

uint32_t crc32(const void* data, std::size_t size) {
    return crc32_update(0, data, size);
}

}  // namespace r6600
