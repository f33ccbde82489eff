/*
 * Implements the header operations that touch several bytes or single bits of the 131-byte block.
 * Numbers wider than a byte go through Get and Set, which fix the little-endian order, while
 * single bytes and copied ranges use bytes_ directly. CopyForChannel moves plain ranges unchanged
 * and hands the status word to transfer_channel_status, because its bits depend on the channel.
 */
#include "core/data_record_header.h"

#include <algorithm>

#include "core/definitions.h"

namespace r6600 {

namespace {

// Copies bytes first to last (inclusive) of the source into the target.
void copy_range(uint8_t* target, const uint8_t* source, std::size_t first, std::size_t last) {
    // Because last is inclusive, the end needs + 1: 4 to 23 copies 20 bytes.
    std::copy(source + first, source + last + 1, target + first);
}

}  // namespace

DataRecordHeader::DataRecordHeader() {
    Set<int32_t>(kOffsetNative, 1);
}

// The unsigned cast makes a negative count saturate too: 300 and -1 both store 255, 12 stores 12.
void DataRecordHeader::SaturateAveragesByte() {
    const auto averages = static_cast<uint32_t>(GetAverages());
    bytes_[kOffsetAveragesByte] = static_cast<uint8_t>(std::min<uint32_t>(averages, 255));
}

// Taking the larger keeps a count above 255: 300 with byte 255 stays 300, while 0 with byte 12
// becomes 12.
void DataRecordHeader::WidenAveragesFromByte() {
    SetAverages(std::max<int32_t>(GetAverages(), bytes_[kOffsetAveragesByte]));
}

void DataRecordHeader::SetChunkFlags(bool typeParam, bool sensor1, bool sensor2) {
    bytes_[kOffsetHasTypeParam] = typeParam ? 1 : 0;
    bytes_[kOffsetHasSensor1] = sensor1 ? 1 : 0;
    bytes_[kOffsetHasSensor2] = sensor2 ? 1 : 0;
}

void DataRecordHeader::SetChannelIcp(unsigned index, bool on) {
    // The check must precede the mask lookup, which index would otherwise overrun.
    if (index > 2)
        return;
    const int32_t status = GetStatus();
    SetStatus(on ? status | kIcpMasks[index] : status & ~kIcpMasks[index]);
}

void DataRecordHeader::SetChannelOverload(unsigned index, bool on) {
    if (index > 2)
        return;
    const int32_t status = GetStatus();
    SetStatus(on ? status | kOverloadMasks[index] : status & ~kOverloadMasks[index]);
}

void DataRecordHeader::SetAgainstRotation(bool on) {
    uint8_t& flags = bytes_[kOffsetFlags];
    // Only bit 0 changes; the other seven keep their values.
    flags = static_cast<uint8_t>(on ? flags | 1u : flags & ~1u);
}

void DataRecordHeader::CopyForChannel(const DataRecordHeader& source, unsigned fromChannel,
                                      int toChannel, bool reset) {
    if (&source == this) {
        // std::copy must not copy a range onto itself: work from a copy.
        const DataRecordHeader copy = source;
        CopyForChannel(copy, fromChannel, toChannel, reset);
        return;
    }
    uint8_t* t = bytes_.data();
    const uint8_t* s = source.bytes_.data();
    copy_range(t, s, 4, 23);   // record time, start time, processing mode
    copy_range(t, s, 24, 24);  // averages byte
    copy_range(t, s, 25, 28);  // trigger offset
    copy_range(t, s, 41, 48);  // speed
    copy_range(t, s, 49, 52);  // speed unit
    transfer_channel_status(*this, source, fromChannel, toChannel, reset);
    // A DC value is copied only when the channel stays the same; otherwise the target keeps its
    // own.
    if (fromChannel == 0 && toChannel == 0)
        copy_range(t, s, 65, 68);  // DC of channel 1
    if (fromChannel == 1 && toChannel == 1)
        copy_range(t, s, 69, 72);  // DC of channel 2
    copy_range(t, s, 81, 81);
    copy_range(t, s, 82, 85);
    copy_range(t, s, 86, 86);
    copy_range(t, s, 87, 90);
    copy_range(t, s, 91, 94);
    copy_range(t, s, 95, 98);
    copy_range(t, s, 99, 102);
    copy_range(t, s, 103, 103);
    copy_range(t, s, 104, 107);
    // Replaces the 1 set by the constructor with the source's value.
    copy_range(t, s, 127, 130);
}

void transfer_channel_status(DataRecordHeader& target, const DataRecordHeader& source,
                             unsigned fromChannel, int toChannel, bool reset) {
    // Both status words are read before the target's is written.
    target.SetStatus(transfer_channel_status(target.GetStatus(), source.GetStatus(), fromChannel,
                                             toChannel, reset));
}

}  // namespace r6600
