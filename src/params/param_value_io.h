#pragma once
// The raw form of a parameter's bound field (Param::Write / Param::Read): the field's bytes
// moved field by field, little-endian, without framing.
//
//   bool                 1 byte (0 or 1; read: any byte other than 0 is true)
//   uint8                1 byte
//   int32, uint32, float 4 bytes; an enumeration (enum : int32_t) 4 bytes as int32
//   double               8 bytes
//   Unit                 36 bytes: size, type, prefix (int32 each), 20 user text bytes,
//                        code page (int32), all as held (the size field may be 0)
//   OrdersParam          8 bytes: size (int32), halfOrders (1), highestOrder (1), 2 zero bytes
//
// A write sends the whole field with one stream write; a read takes all the bytes first and
// stores them only when the read succeeded, so a failed read leaves the field unchanged. The
// result is the stream's (its lastError tells why).

#include <cstdint>
#include <type_traits>

#include "core/unit.h"
#include "params/orders_param.h"

namespace r6600 {

class Stream;

bool write_param_value(Stream& stream, bool value);
bool write_param_value(Stream& stream, uint8_t value);
bool write_param_value(Stream& stream, int32_t value);
bool write_param_value(Stream& stream, uint32_t value);
bool write_param_value(Stream& stream, float value);
bool write_param_value(Stream& stream, double value);
bool write_param_value(Stream& stream, const Unit& value);
bool write_param_value(Stream& stream, const OrdersParam& value);

bool read_param_value(Stream& stream, bool& value);
bool read_param_value(Stream& stream, uint8_t& value);
bool read_param_value(Stream& stream, int32_t& value);
bool read_param_value(Stream& stream, uint32_t& value);
bool read_param_value(Stream& stream, float& value);
bool read_param_value(Stream& stream, double& value);
bool read_param_value(Stream& stream, Unit& value);
bool read_param_value(Stream& stream, OrdersParam& value);

template <typename E>
requires std::is_enum_v<E>
bool write_param_value(Stream& stream, E value) {
    static_assert(std::is_same_v<std::underlying_type_t<E>, int32_t>);
    return write_param_value(stream, static_cast<int32_t>(value));
}

template <typename E>
requires std::is_enum_v<E>
bool read_param_value(Stream& stream, E& value) {
    static_assert(std::is_same_v<std::underlying_type_t<E>, int32_t>);
    int32_t code = 0;
    if (!read_param_value(stream, code))
        return false;
    value = static_cast<E>(code);
    return true;
}

}  // namespace r6600
