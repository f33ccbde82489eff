#pragma once
// RecordProcessor: writes the raw signal of a module into a record folder while a recording
// measurement runs. It decides when recording starts (at once, on a tacho pulse, or on a
// level crossing of one channel, with an optional pre-trigger history), builds every
// "data" frame (rows of 3-byte samples and a tacho byte, the board header behind the rows)
// and "preview" row (float32 values: speed, DC inputs, minimum and maximum per signal
// channel), writes them through the recorder project, stops at the requested length or at
// the first failed write, and keeps the recording buffer's live slots filled for the
// recorder screen.
//
// Lifecycle: SetRecorder, then Setup at every run start (after the hub's Setup, before its
// first Cycle, since it asks the hub for its signals), ProcessBlock once per hub cycle,
// WriteTail and ReleaseBuffers when the run stops. A second Setup of the same object marks
// the run as restarted: its first frame carries header byte 0 = 0, which a replaying
// device takes as the start of a new pass.
//
// Threads: the module's device thread. The buffer's slots are written only under the
// buffer's own lock, since the screen reads them from the UI thread. The frame, the row
// and both pre-trigger rings are allocated in Setup; ProcessBlock allocates nothing.

#include <cstdint>
#include <memory>
#include <vector>

#include "core/filetime.h"
#include "dsp/level_crossing.h"
#include "params/cell_settings.h"
#include "storage/recording_format.h"

class DeviceFramePipeline;
class ModuleSignalHub;
class BoardFrameDecoder;
struct SignalTap;
struct TriggerConnector;

namespace r6600 {
class DataBufferRecord;
class ProjectRecorder;
}  // namespace r6600

class RecordProcessor {
  public:
    // Moves one block's live values into a slot of the recording buffer (under its lock).
    class Copier {
      public:
        virtual ~Copier() = default;
        virtual void Run() = 0;
    };
    // A signal channel's block, its extremes, the board's overload (A) and sensor-supply
    // (B) flags of the channel, and their sticky copies.
    class CopierAc : public Copier {
      public:
        CopierAc(const SignalTap& tap, const BoardFrameDecoder& decoder, int32_t channel,
                 r6600::DataBufferRecord& buffer);
        void Run() override;

      private:
        const SignalTap& tap;
        const BoardFrameDecoder& decoder;
        int32_t channel;
        r6600::DataBufferRecord& buffer;
    };
    // A DC input's current value and invalid flag, the flag's sticky copy.
    class CopierDc : public Copier {
      public:
        CopierDc(const BoardFrameDecoder& decoder, int32_t input, r6600::DataBufferRecord& buffer);
        void Run() override;

      private:
        const BoardFrameDecoder& decoder;
        int32_t input;
        r6600::DataBufferRecord& buffer;
    };
    // The hub's speed of the block.
    class CopierTacho : public Copier {
      public:
        CopierTacho(const ModuleSignalHub& hub, r6600::DataBufferRecord& buffer);
        void Run() override;

      private:
        const ModuleSignalHub& hub;
        r6600::DataBufferRecord& buffer;
    };

    RecordProcessor();
    ~RecordProcessor();
    RecordProcessor(const RecordProcessor&) = delete;
    RecordProcessor& operator=(const RecordProcessor&) = delete;

    // The open recorder project the record goes into (not owned; it must outlive the run).
    void SetRecorder(r6600::ProjectRecorder* recorder);
    // Run set-up: the recording buffer, the module's frame pipeline and signal hub (none
    // owned), the record rate, the channels, DC inputs and speed to record (settings.source)
    // and the length, pre-trigger and level settings (settings.trigger). The start kind is
    // the recorder project's trigger. False when the hub cannot serve the record rate or a
    // recorded channel, or a pre-trigger ring cannot be allocated.
    bool Setup(r6600::DataBufferRecord* buffer, DeviceFramePipeline* pipeline, ModuleSignalHub* hub,
               const r6600::RecordingSettings& settings);
    // One hub cycle: trigger, live values, one frame and one preview row (written, or kept
    // in the pre-trigger rings while waiting). blockTime is the block's start (local time).
    void ProcessBlock(r6600::FILETIME blockTime);
    // The 32-byte tail with the sticky flags; false when it cannot be written.
    bool WriteTail();
    // Frees both pre-trigger rings.
    void ReleaseBuffers();

    const r6600::RecordingFormat& GetFormat() const { return format; }
    int32_t GetRowsPerFrame() const { return rowsPerFrame; }
    int64_t GetBlockDuration() const { return blockDuration; }  // 100 ns
    int64_t GetRecordedTime() const { return recordedTime; }    // 100 ns
    int64_t GetPretriggerFrames() const { return pretriggerFrames; }
    bool IsTriggered() const { return triggered; }
    bool IsFinished() const { return finished; }
    bool HasWriteError() const { return writeError; }

  private:
    // A ring of fixed-size entries, oldest overwritten first.
    struct Ring {
        std::vector<uint8_t> bytes;
        int64_t entryBytes = 0;
        int64_t entries = 0;
        int64_t position = 0;
        bool wrapped = false;
        bool Allocate(int64_t count, int64_t size);
        void Push(const uint8_t* entry);
        // Oldest first, through the writer; false at the first failed write.
        template <typename Write>
        bool Drain(Write&& write) const;
    };

    bool TestTrigger();
    void StartRecording(r6600::FILETIME blockTime);
    void FillBuffer();
    void AssembleFrame();
    void FillPreviewRow();
    bool ArmTrigger(const r6600::RecordingSettings& settings);

    bool setupDone = false;
    bool restarted = false;
    r6600::ProjectRecorder* recorder = nullptr;  // not owned
    r6600::DataBufferRecord* buffer = nullptr;   // not owned
    DeviceFramePipeline* pipeline = nullptr;     // not owned
    ModuleSignalHub* hub = nullptr;              // not owned

    r6600::RecordingFormat format;
    int32_t recordRate = 0;
    int32_t rowsPerFrame = 0;
    std::vector<uint8_t> frame;
    std::vector<uint32_t> frameCodes;  // a frame's codes, channel after channel
    int32_t headerBytes = 16;
    uint8_t frameCounter = 0;
    std::vector<int32_t> frameChannels;             // recorded signal channels, in order
    std::vector<const SignalTap*> channelTaps;      // the hub's, per recorded channel
    // The record rate's mark pair; the frames and the external start read its tacho side
    // (the speed pulses), which no trigger mode of the module clears.
    std::shared_ptr<const TriggerConnector> marks;
    const SignalTap* levelTap = nullptr;            // the level trigger's channel (hub's)

    std::vector<const double*> previewValues;  // into the buffer's slots
    std::vector<float> previewRow;

    int64_t blockDuration = 0;
    int64_t recordedTime = 0;
    int64_t recordLength = 0;
    int64_t pretriggerTime = 0;
    int64_t pretriggerFrames = 0;
    bool triggered = false;
    bool finished = false;
    bool writeError = false;

    Ring frameRing;
    Ring previewRing;
    LevelCrossing levelCrossing;
    std::vector<std::unique_ptr<Copier>> copiers;
};
