#include "acquisition/device/board_setup_packet.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "core/byte_order.h"
#include "params/block_header.h"

namespace board_packet {

namespace {

constexpr int32_t kRateLow = 32768;
constexpr int32_t kRateStandard = 65536;
constexpr int32_t kRateFast = 196608;
constexpr uint8_t kAcCoupled = 0x03;
constexpr int32_t kLowestLevelCode = 2;
constexpr std::size_t kFactorsAt = 13;

uint8_t stream_bit(int32_t j) { return static_cast<uint8_t>(0x80 >> j); }
uint8_t supply_bit(int32_t j) { return static_cast<uint8_t>(0x08 >> j); }

}  // namespace

Packet make_packet(uint8_t code, uint8_t length, const uint8_t* data, std::size_t dataBytes) {
    if (length < 3 || length >= kPacketBytes)
        length = kSetupLength;
    Packet packet{};
    packet[0] = code;
    packet[1] = 0xFF;
    packet[2] = length;
    const std::size_t room = std::size_t(length) - 3;
    if (data != nullptr && dataBytes > 0)
        std::memcpy(packet.data() + 3, data, std::min(dataBytes, room));
    packet[length] = r6600::xor_checksum(packet.data(), length);
    return packet;
}

std::optional<uint8_t> rate_code(int32_t rateHz, bool acCoupled) {
    uint8_t code;
    switch (rateHz) {
        case kRateLow:
            code = 0x00;
            break;
        case kRateStandard:
            code = 0x48;
            break;
        case kRateFast:
            code = 0x90;
            break;
        default:
            return std::nullopt;
    }
    return static_cast<uint8_t>(code + (acCoupled ? kAcCoupled : 0));
}

int32_t tacho_delay_for_rate(int32_t rateHz) {
    switch (rateHz) {
        case kRateLow:
            return 12;
        case kRateStandard:
            return 9;
        case kRateFast:
            return 5;
        default:
            return 0;
    }
}

uint8_t tacho_level_code(double level, int32_t edge) {
    int32_t code = 255;
    if (!(level > 10.0)) {
        // NaN, minus infinity and negative levels would reach an undefined conversion.
        const double scaled = level / 10.0 * 255.0;
        code = std::isfinite(scaled) && scaled >= kLowestLevelCode ? static_cast<int32_t>(scaled)
                                                                   : kLowestLevelCode;
    }
    if (edge == 0)
        code |= 1;
    else
        code &= ~1;
    return static_cast<uint8_t>(code);
}

uint8_t enable_byte(const ChannelRequest& request) {
    const bool allChannels = request.alwaysAllChannels &&
                             (request.rateHz != kRateFast || request.fastMultipleChannels);
    bool any = false;
    uint8_t byte = 0;
    for (int32_t j = 0; j < 4; ++j) {
        const std::size_t i = static_cast<std::size_t>(j);
        const bool streamed =
            request.ac[i] || request.dc[i] || (allChannels && j < request.channelCount);
        if (!streamed)
            continue;
        any = true;
        byte |= stream_bit(j);
        if (request.supply[i] && request.supplyAllowed)
            byte |= supply_bit(j);
    }
    if (!any) {
        byte = stream_bit(0);
        if (request.supply[0] && request.supplyAllowed)
            byte |= supply_bit(0);
    }
    return byte;
}

uint8_t channel_configuration_byte(const std::array<bool, 4>& supply, int32_t channelCount,
                                   bool supplyAllowed) {
    uint8_t byte = 0;
    if (!supplyAllowed)
        return byte;
    for (int32_t j = 0; j < 4 && j < channelCount; ++j) {
        if (supply[static_cast<std::size_t>(j)])
            byte |= stream_bit(j) | supply_bit(j);
    }
    return byte;
}

Packet make_setup_command(uint8_t rateCode, uint8_t enable, uint8_t tachoLevel) {
    uint8_t data[6] = {};  // bytes 3-8
    data[0] = rateCode;
    data[1] = enable;
    data[4] = tachoLevel;
    return make_packet(kCmdSetup, kSetupLength, data, sizeof data);
}

AnswerFault check_setup_answer(const Packet& answer, uint8_t code, uint8_t length) {
    if (length >= kPacketBytes || r6600::xor_checksum(answer.data(), length) != answer[length])
        return AnswerFault::Checksum;
    if (answer[1] != code)
        return AnswerFault::Code;
    return AnswerFault::None;
}

SetupAnswer read_setup_answer(const Packet& answer) {
    SetupAnswer out;
    const uint8_t* factors = answer.data() + kFactorsAt;
    for (std::size_t c = 0; c < 4; ++c)
        out.acFactors[c] = std::bit_cast<float>(r6600::get_be32(factors + 4 * c));
    for (std::size_t c = 0; c < 2; ++c)
        out.extraFactors[c] = std::bit_cast<float>(r6600::get_be32(factors + 16 + 4 * c));
    const uint8_t order = answer[6];
    for (int32_t c = 0; c < 4; ++c) {
        out.channelOrder[static_cast<std::size_t>(c)] = (order >> (6 - 2 * c)) & 3;
        out.supplyOn[static_cast<std::size_t>(c)] = (answer[4] & supply_bit(c)) != 0;
    }
    return out;
}

int32_t fitted_channel_count(const SetupAnswer& answer) {
    return static_cast<int32_t>(
        std::count_if(answer.acFactors.begin(), answer.acFactors.end(), [](float f) { return f != 0.0f; }));
}

}  // namespace board_packet
