#pragma once
// Little-endian values at byte offsets of a record image, for the records that are kept as
// their stored bytes (the online tree's value blocks). Any host byte order.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace r6600 {

namespace detail {
template <typename T>
using LeBits =
    std::conditional_t<sizeof(T) == 1, uint8_t,
                       std::conditional_t<sizeof(T) == 2, uint16_t,
                                          std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>>>;
}  // namespace detail

template <typename T>
T load_le(const uint8_t* bytes) {
    static_assert(std::is_arithmetic_v<T>);
    using Bits = detail::LeBits<T>;
    static_assert(sizeof(Bits) == sizeof(T));
    Bits bits = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i)
        bits = static_cast<Bits>(bits | static_cast<Bits>(Bits{bytes[i]} << (8 * i)));
    return std::bit_cast<T>(bits);
}

template <typename T>
void store_le(uint8_t* bytes, T value) {
    static_assert(std::is_arithmetic_v<T>);
    using Bits = detail::LeBits<T>;
    static_assert(sizeof(Bits) == sizeof(T));
    const auto bits = std::bit_cast<Bits>(value);
    for (std::size_t i = 0; i < sizeof(T); ++i)
        bytes[i] = static_cast<uint8_t>(bits >> (8 * i));
}

}  // namespace r6600
