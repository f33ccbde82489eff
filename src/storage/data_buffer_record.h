#pragma once
// The buffer of a recording (data type 25): the view of a recording whose samples live in the
// recorder's own files (storage/project_recorder.h). It holds what the recording measurement
// and the record view fill per channel, never stored in the data record, and takes no part
// in continuous saving. Locking as DataBuffer.

#include <array>
#include <cstdint>
#include <vector>

#include "core/unit.h"
#include "storage/data_buffer.h"

namespace r6600 {

class ProjectRecorder;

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

    // What the recording measurement shows live, filled by the record writer per block.
    // A recorded signal channel: its block at the record rate, extremes, the board's two
    // current fault flags (A overload, B sensor supply) and their sticky copies.
    struct RecordChannelSlot {
        bool active = false;
        int32_t index = 0;
        std::vector<double> samples;
        Unit unit;
        double minimum = 0.0;
        double maximum = 0.0;
        uint8_t flagA = 0;
        uint8_t flagB = 0;
        uint8_t stickyA = 0;
        uint8_t stickyB = 0;
    };
    // A recorded DC input: the two conversion values of its sensor record (sensitivity in
    // mV per unit, offset in mV), its current value and invalid flag.
    struct RecordDcSlot {
        bool active = false;
        int32_t index = 0;
        std::array<double, 2> conversion{};
        Unit unit;
        double value = 0.0;
        uint8_t flag = 0;
        uint8_t sticky = 0;
    };
    struct RecordSpeedSlot {
        bool active = false;
        double value = 0.0;
    };
    // Times in 100-ns units; a length of 0 is unlimited.
    struct RecordState {
        int64_t recordedTime = 0;
        int64_t recordLength = 0;
        bool waitingForTrigger = true;
        uint8_t status = 0;
        bool finished = false;
    };

    // The recorder the record player hands in (not owned): a recording measurement then
    // writes into it and creates no folder of its own. Null for a live recording.
    ProjectRecorder* externalRecorder = nullptr;

    std::array<RecordChannelSlot, kChannels> recordChannels;
    std::array<RecordDcSlot, kChannels> recordDc;
    RecordSpeedSlot recordSpeed;
    RecordState recordState;

    // Every record slot inactive and the record state at its start.
    void ResetRecordSlots();
    // The slots hold a new, complete block: new data, complete, valid.
    void PublishRecordValues();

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
