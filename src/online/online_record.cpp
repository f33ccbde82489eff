/*
 * Converts a record to and from a fixed block of little-endian fields that starts with a five-byte
 * sign and ends with an XOR check byte.
 */
#include "online/online_record.h"

#include <cstring>

#include "core/byte_order.h"

namespace r6600 {

namespace {

constexpr uint8_t kSign[5] = {'V', 'O', 'R', 'L', 'A'};

}  // namespace

OnlineRecord OnlineRecord::Request(uint8_t command, uint32_t argument) {
    OnlineRecord record;
    record.command = command;
    record.argument = argument;
    return record;
}

// Leaves out the last byte, which holds the result. Two flips of the same bit position cancel out
// and go unnoticed.
uint8_t OnlineRecord::Xor(const Bytes& bytes) {
    uint8_t x = 0;
    for (std::size_t i = 0; i < kSize - 1; ++i)
        x ^= bytes[i];
    return x;
}

OnlineRecord::Bytes OnlineRecord::Encode() const {
    Bytes bytes{};
    std::memcpy(bytes.data(), kSign, sizeof kSign);
    bytes[5] = command;
    // An argument of 258 is stored as the bytes 2, 1, 0, 0.
    put_le32(&bytes[6], argument);
    uint32_t speedBits = 0;
    std::memcpy(&speedBits, &speed, sizeof speedBits);
    put_le32(&bytes[10], speedBits);
    put_le32(&bytes[14], reserved);
    bytes[18] = status;
    put_le32(&bytes[19], value1);
    put_le32(&bytes[23], value2);
    put_le32(&bytes[27], number);
    // Has to come last, since it covers the bytes set above.
    bytes[31] = Xor(bytes);
    return bytes;
}

// The fields are overwritten before the checks, so use them only after Check::Ok.
OnlineRecord::Check OnlineRecord::Decode(const Bytes& bytes) {
    command = bytes[5];
    argument = get_le32(&bytes[6]);
    const uint32_t speedBits = get_le32(&bytes[10]);
    std::memcpy(&speed, &speedBits, sizeof speed);
    reserved = get_le32(&bytes[14]);
    status = bytes[18];
    value1 = get_le32(&bytes[19]);
    value2 = get_le32(&bytes[23]);
    number = get_le32(&bytes[27]);
    if (std::memcmp(bytes.data(), kSign, sizeof kSign) != 0)
        return Check::BadSign;
    if (Xor(bytes) != bytes[31])
        return Check::BadXor;
    return Check::Ok;
}

}  // namespace r6600
