#pragma once
// The command packets of the measuring board and its set-up exchange as pure functions: no
// board, no log, no settings. SignalSourceHw gathers what they need and does the talking.
//
// Command packet (host to board, always 62 bytes): byte 0 the code, byte 1 0xFF, byte 2 the
// length n (bytes before the checksum), bytes 3 .. n-1 the data, byte n the XOR of bytes
// 0 .. n-1, the rest 0.
//
// Set-up command (code 0x05, n = 61):
//   byte 3  the rate code: 0x00 32768 Hz, 0x48 65536 Hz, 0x90 196608 Hz; + 0x03 when the
//           inputs are AC coupled;
//   byte 4  0x80 >> j: channel j is streamed; 0x08 >> j: its sensor supply is on;
//   byte 7  the tacho level code (tacho_level_code);
//   byte 61 the XOR of bytes 0-60.
// Set-up answer (62 bytes): byte 1 echoes the code, byte 61 the XOR of bytes 0-60; byte 4
// bit 0x08 >> j: the supply of channel j is already on; byte 6 the channel order, two bits
// per channel, channel 0 in bits 7-6; bytes 13-36 six big-endian floats: the AC factors of
// channels 0 to 3, then two further factors.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace board_packet {

inline constexpr std::size_t kPacketBytes = 62;
using Packet = std::array<uint8_t, kPacketBytes>;

inline constexpr uint8_t kCmdSetup = 0x05;
inline constexpr uint8_t kSetupLength = 61;
inline constexpr uint8_t kCmdStart = 0xDE;
inline constexpr uint8_t kCmdStop = 0xDD;
inline constexpr uint8_t kCmdRecover = 0xB4;
// Byte 1 of an answer that rejects the command; the host then sends kCmdRecover.
inline constexpr uint8_t kRejected = 0xEF;

// A command packet: code, 0xFF, length, the data from byte 3 (cut at the length), the XOR
// of bytes 0 .. length-1 at byte length. A length outside 3..61 is taken as 61.
Packet make_packet(uint8_t code, uint8_t length, const uint8_t* data, std::size_t dataBytes);

// Byte 3 of the set-up command; none for a rate the board cannot stream.
std::optional<uint8_t> rate_code(int32_t rateHz, bool acCoupled);
// The tacho delay of the board's frames at the rate, in sample instants: 12 at 32768 Hz,
// 9 at 65536 Hz, 5 at 196608 Hz; 0 for another rate.
int32_t tacho_delay_for_rate(int32_t rateHz);
// Byte 7: 255 above 10, else int(level / 10 x 255) but at least 2 (a level that is NaN,
// infinite in the negative or below that code also gives 2, never an undefined
// conversion); then bit 0 set for edge 0 and cleared for any other edge.
uint8_t tacho_level_code(double level, int32_t edge);

// What byte 4 of the set-up command is made from.
struct ChannelRequest {
    int32_t rateHz = 65536;
    std::array<bool, 4> ac{};      // the selection's AC flags
    std::array<bool, 4> dc{};      // its DC flags
    std::array<bool, 4> supply{};  // the input records ask for sensor supply
    int32_t channelCount = 4;      // the module's AC inputs
    bool alwaysAllChannels = false;
    bool fastMultipleChannels = false;
    bool supplyAllowed = true;
};
// Channel j is streamed when its AC or DC flag is set, or with "always all channels" when
// j is below the module's count, except at 196608 Hz without "fast multiple channels";
// channel 0 when nothing else is. A streamed channel's supply bit is set when its input
// asks for supply and supply is allowed.
uint8_t enable_byte(const ChannelRequest& request);
// Byte 4 of the channel configuration: both bits of every channel below the count whose
// input asks for supply, when supply is allowed; 0 otherwise.
uint8_t channel_configuration_byte(const std::array<bool, 4>& supply, int32_t channelCount,
                                   bool supplyAllowed);
// The set-up command with bytes 3, 4 and 7.
Packet make_setup_command(uint8_t rateCode, uint8_t enable, uint8_t tachoLevel);

// Why an answer to a command of `code` and length `length` is not good: its XOR does not
// match (checked first: a damaged answer's code byte means nothing), or its byte 1 is not
// the code.
enum class AnswerFault { None, Checksum, Code };
AnswerFault check_setup_answer(const Packet& answer, uint8_t code, uint8_t length);

// What a good set-up answer carries.
struct SetupAnswer {
    std::array<float, 4> acFactors{};
    std::array<float, 2> extraFactors{};
    std::array<int32_t, 4> channelOrder{};
    std::array<bool, 4> supplyOn{};
};
SetupAnswer read_setup_answer(const Packet& answer);
// The board's fitted channels: its AC factors that are not 0.
int32_t fitted_channel_count(const SetupAnswer& answer);

}  // namespace board_packet
