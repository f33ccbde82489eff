#pragma once
// What a recording may still take of the volume it is written to: the free bytes of that
// volume less the reserve every transfer leaves (kFreeSpaceReserve), and the recording time
// those bytes hold at the rate a channel selection writes
// (BoardChannelSelection::EstimateBytesPerSecond).
//
// Thread-safe (it only asks the volume).

#include <cstdint>
#include <string_view>

#include "params/board_channel_selection.h"

namespace r6600 {

// Fills bytes and time (100-ns units) for a recording of the selection into a folder on
// the volume of directory. When the free space cannot be read nothing is known to limit the
// recording: both are their largest values and the answer is false.
bool recording_capacity(std::wstring_view directory, const BoardChannelSelection& selection,
                        uint64_t& bytes, int64_t& time);

}  // namespace r6600
