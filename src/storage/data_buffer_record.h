#pragma once
// The buffer of a recording (data type 25): the view of a recording whose samples live in the
// recorder's own files (storage/project_recorder.h). It holds what the recording measurement
// and the record view fill per channel, never stored in the data record, and takes no part
// in continuous saving. Locking as DataBuffer.

#include <array>
#include <cstdint>
#include <vector>

#include "storage/data_buffer.h"

namespace r6600 {

class DataBufferRecord : public DataBuffer {
  public:
    static constexpr int32_t kChannels = 4;

    // What the record view shows of one channel.
    struct ChannelView {
        int32_t kind = 0;
        std::vector<double> values;
        std::array<double, 2> range{};
        std::array<double, 2> valueRange{};
        int32_t position = 0;
        std::array<uint8_t, 16> block{};
        bool active = false;
        std::array<uint8_t, 3> flags{};
    };
    // The recording state of one channel (64 bytes in the recorder's terms).
    struct ChannelBlock {
        uint16_t word = 0;
        bool active = false;
        std::array<uint8_t, 61> bytes{};
    };
    // The further entry of the view (10 bytes).
    struct ExtraEntry {
        bool active = false;
        std::array<uint8_t, 9> bytes{};
    };

    std::array<ChannelView, kChannels> views;
    std::array<ChannelBlock, kChannels> blocks;
    ExtraEntry entry;
    std::array<int32_t, 3> counters{};

    // Clears the active flags of the views, the blocks and the extra entry; the new-data
    // flag is set and no record is valid.
    void ClearViews();
    int32_t CountActiveChannels() const;
    int32_t CountActiveBlocks() const;
    bool IsEntryActive() const { return entry.active; }

    void SetLength(int32_t) override {}
    int32_t GetPayloadSize(int32_t) const override { return 0; }
    void ResetPayload() override { ClearViews(); }
    int32_t WritePayload(Stream&) override { return 0; }
    bool ReadPayload(int32_t) override { return true; }
    bool KeepsPayload() const override { return false; }
};

}  // namespace r6600
