#include "params/param_value_io.h"

#include <array>
#include <bit>
#include <cstring>

#include "core/stream.h"

namespace r6600 {

namespace {

void put32(uint8_t* out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<uint8_t>(v >> (8 * i));
}

void put64(uint8_t* out, uint64_t v) {
    for (int i = 0; i < 8; ++i)
        out[i] = static_cast<uint8_t>(v >> (8 * i));
}

uint32_t get32(const uint8_t* in) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= static_cast<uint32_t>(in[i]) << (8 * i);
    return v;
}

uint64_t get64(const uint8_t* in) {
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i)
        v |= static_cast<uint64_t>(in[i]) << (8 * i);
    return v;
}

template <std::size_t N>
bool write_bytes(Stream& stream, const std::array<uint8_t, N>& bytes) {
    return stream.Write(bytes.data(), static_cast<int32_t>(N));
}

template <std::size_t N>
bool read_bytes(Stream& stream, std::array<uint8_t, N>& bytes) {
    return stream.Read(bytes.data(), static_cast<int32_t>(N));
}

}  // namespace

bool write_param_value(Stream& stream, bool value) {
    return write_param_value(stream, static_cast<uint8_t>(value ? 1 : 0));
}

bool write_param_value(Stream& stream, uint8_t value) {
    return write_bytes(stream, std::array<uint8_t, 1>{value});
}

bool write_param_value(Stream& stream, int32_t value) {
    return write_param_value(stream, static_cast<uint32_t>(value));
}

bool write_param_value(Stream& stream, uint32_t value) {
    std::array<uint8_t, 4> b{};
    put32(b.data(), value);
    return write_bytes(stream, b);
}

bool write_param_value(Stream& stream, float value) {
    return write_param_value(stream, std::bit_cast<uint32_t>(value));
}

bool write_param_value(Stream& stream, double value) {
    std::array<uint8_t, 8> b{};
    put64(b.data(), std::bit_cast<uint64_t>(value));
    return write_bytes(stream, b);
}

bool write_param_value(Stream& stream, const Unit& value) {
    std::array<uint8_t, Unit::kSerializedSize> b{};
    put32(&b[0], static_cast<uint32_t>(value.GetSize()));
    put32(&b[4], static_cast<uint32_t>(value.GetType()));
    put32(&b[8], static_cast<uint32_t>(value.GetPrefix()));
    std::memcpy(&b[12], value.GetUserBytes().data(), Unit::kUserTextBytes);
    put32(&b[32], static_cast<uint32_t>(value.GetCodePage()));
    return write_bytes(stream, b);
}

bool write_param_value(Stream& stream, const OrdersParam& value) {
    std::array<uint8_t, 8> b{};
    put32(&b[0], static_cast<uint32_t>(value.size));
    b[4] = value.halfOrders ? 1 : 0;
    b[5] = value.highestOrder;
    return write_bytes(stream, b);  // the two reserved bytes are always written as zero
}

bool read_param_value(Stream& stream, bool& value) {
    uint8_t byte = 0;
    if (!read_param_value(stream, byte))
        return false;
    value = byte != 0;  // any other byte in a bool would be undefined
    return true;
}

bool read_param_value(Stream& stream, uint8_t& value) {
    std::array<uint8_t, 1> b{};
    if (!read_bytes(stream, b))
        return false;
    value = b[0];
    return true;
}

bool read_param_value(Stream& stream, int32_t& value) {
    uint32_t u = 0;
    if (!read_param_value(stream, u))
        return false;
    value = static_cast<int32_t>(u);
    return true;
}

bool read_param_value(Stream& stream, uint32_t& value) {
    std::array<uint8_t, 4> b{};
    if (!read_bytes(stream, b))
        return false;
    value = get32(b.data());
    return true;
}

bool read_param_value(Stream& stream, float& value) {
    uint32_t u = 0;
    if (!read_param_value(stream, u))
        return false;
    value = std::bit_cast<float>(u);
    return true;
}

bool read_param_value(Stream& stream, double& value) {
    std::array<uint8_t, 8> b{};
    if (!read_bytes(stream, b))
        return false;
    value = std::bit_cast<double>(get64(b.data()));
    return true;
}

bool read_param_value(Stream& stream, Unit& value) {
    std::array<uint8_t, Unit::kSerializedSize> b{};
    if (!read_bytes(stream, b))
        return false;
    std::array<char, Unit::kUserTextBytes> user{};
    std::memcpy(user.data(), &b[12], Unit::kUserTextBytes);
    value = Unit::FromFields(static_cast<int32_t>(get32(&b[0])), static_cast<int32_t>(get32(&b[4])),
                             static_cast<int32_t>(get32(&b[8])), user,
                             static_cast<int32_t>(get32(&b[32])));
    return true;
}

bool read_param_value(Stream& stream, OrdersParam& value) {
    std::array<uint8_t, 8> b{};
    if (!read_bytes(stream, b))
        return false;
    OrdersParam read;
    read.size = static_cast<int32_t>(get32(&b[0]));
    read.halfOrders = b[4] != 0;
    read.highestOrder = b[5];
    value = read;  // the reserved bytes stay zero
    return true;
}

}  // namespace r6600
