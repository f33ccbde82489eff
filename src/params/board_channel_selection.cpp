/*
 * Stores and reloads one board's channel selection as a chunk of fixed size and checks its
 * sampling rate. Write and Read must go through the fields in the same order, as nothing in the
 * chunk names them.
 */
#include "params/board_channel_selection.h"

#include <algorithm>
#include <iterator>

#include "core/chunk.h"
#include "core/param_violation.h"

namespace r6600 {

bool BoardChannelSelection::Write(Stream& stream) {
    // This changes the object itself, so counts read from a stream are replaced here as well.
    acCount = 4;
    dcCount = 4;
    tachoCount = 1;
    ChunkWriter writer;
    if (!writer.Begin(stream, kSerializedSize) || !writer.WriteInt32(sampleRate) ||
        !writer.WriteByte(mode) || !writer.WriteInt32(acCount) || !writer.WriteInt32(dcCount) ||
        !writer.WriteInt32(tachoCount))
        return false;
    for (uint8_t flag : acEnabled)
        if (!writer.WriteByte(flag))
            return false;
    for (uint8_t flag : dcEnabled)
        if (!writer.WriteByte(flag))
            return false;
    return writer.WriteByte(tachoEnabled) && writer.WriteInt32(board) && writer.End();
}

bool BoardChannelSelection::Read(Stream& stream) {
    *this = BoardChannelSelection();
    ChunkReader reader;
    if (!reader.Begin(stream) || !reader.ReadInt32(sampleRate) || !reader.ReadByte(mode) ||
        !reader.ReadInt32(acCount) || !reader.ReadInt32(dcCount) || !reader.ReadInt32(tachoCount))
        return false;
    // The loops run over the four array elements, whatever counts were read, so a damaged count
    // cannot move the fields that follow.
    for (uint8_t& flag : acEnabled)
        if (!reader.ReadByte(flag))
            return false;
    for (uint8_t& flag : dcEnabled)
        if (!reader.ReadByte(flag))
            return false;
    return reader.ReadByte(tachoEnabled) && reader.ReadInt32(board) && reader.End();
}

}  // namespace r6600

namespace r6600 {

bool BoardChannelSelection::ValidateRate(const ParamCheckContext& ctx) {
    // The doubling stops at 65536; 131072 is not accepted.
    static constexpr int32_t kRates[] = {32,   64,   128,   256,   512,   1024,  2048,
                                         4096, 8192, 16384, 32768, 65536, 196608};
    if (std::find(std::begin(kRates), std::end(kRates), sampleRate) != std::end(kRates))
        return true;
    // A corrected rate counts as valid and is not added to the violations.
    if (ctx.fix) {
        sampleRate = 65536;
        return true;
    }
    if (ctx.violations != nullptr)
        ctx.violations->push_back(ParamViolation{ViolationNotAllowed, 101, 0, nullptr});
    return false;
}

}  // namespace r6600
