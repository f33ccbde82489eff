#pragma once
// The 32-byte request and answer record of the engine's data server (TCP ports 51801 and
// 51803), shared by the engine's server and the online server's client. Little-endian,
// fields unaligned:
//
//   0-4 sign "VORLA" | 5 command | 6-9 uint32 argument | 10-13 float argument (the speed in
//   Hz of CMD_SPEED) | 14-17 uint32 (0 in requests) | 18 status (0 done, else refused) |
//   19-22 uint32 value 1 (size of a following data block, or a flag or value) | 23-26 uint32
//   value 2 (the block's CRC-32, or a second value) | 27-30 uint32 number | 31 XOR of 0-30
//
// A data block announced by value 1 follows the answer on the same connection, with its
// CRC-32 (core/crc32.h) in value 2. A plain value; any thread.

#include <array>
#include <cstdint>

namespace r6600 {

struct OnlineRecord {
    static constexpr std::size_t kSize = 32;
    using Bytes = std::array<uint8_t, kSize>;

    enum Command : uint8_t {
        CMD_PING = 0,
        CMD_SEND = 1,
        CMD_ACK = 2,
        CMD_BUTTON = 3,
        CMD_LOG = 4,
        CMD_SIZE = 5,
        CMD_ACTUAL = 6,
        CMD_BUTTON_GET = 7,
        CMD_ALL_READINGS = 8,
        CMD_ALL_READINGS_GET = 9,
        CMD_ONE_READING = 10,
        CMD_ONE_READING_BUTTON = 11,
        CMD_SPEED = 12,
        CMD_ULMEX_SERIALIZED = 13,
        CMD_ULMEX_COPIED = 14,
    };

    enum class Check {
        Ok,
        BadSign,  // bytes 0-4 are not "VORLA"
        BadXor,   // byte 31 is not the XOR of bytes 0-30
    };

    uint8_t command = 0;
    uint32_t argument = 0;
    float speed = 0.0f;
    uint32_t reserved = 0;
    uint8_t status = 0;
    uint32_t value1 = 0;
    uint32_t value2 = 0;
    uint32_t number = 0;

    // A request of the command with its argument; everything else 0.
    static OnlineRecord Request(uint8_t command, uint32_t argument = 0);

    // The 32 bytes with the sign and the XOR byte.
    Bytes Encode() const;
    // Reads every field of the bytes; the sign is tested first, then the XOR byte. The
    // fields are filled whatever the outcome.
    Check Decode(const Bytes& bytes);

    // The XOR of bytes 0 to 30.
    static uint8_t Xor(const Bytes& bytes);
};

}  // namespace r6600
