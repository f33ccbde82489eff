#pragma once
// SignalSource: the producer of raw data for one measuring device (KT7Device). Every
// concrete source (the board, the demo, the generators, the players) fills byte blocks that
// carry board data frames (acquisition/board/board_frame_decoder.h) without regard to frame
// boundaries; the base owns what they share:
//
// - a ring of equal-sized blocks that the source's reader thread fills through FillBlock
//   and the device thread empties through GetNextBlock (TakeBlock). At most blockCount - 1
//   blocks are filled, so one block always separates the writer from the block the device
//   is still using: a block handed out stays valid until the next GetNextBlock;
// - the real-time supervision of the backlog with hysteresis: the status shows "not real
//   time" once the bytes waiting exceed rtMax and again "real time" only when they fall
//   below rtMin (or the ring runs empty);
// - with the "LOG" switch "log data" on, a raw dump of every filled block into
//   "Data_<start time>_<source name>.bin" in the log directory (a debug aid: the file grows
//   without bound while the source reads).
//
// Threads: the device's measurement-loop thread calls every public operation; the reader
// thread runs ReadingLoop, FillBlock, OnReadingStart, OnReadingStop and OnRingFull. Only
// `filled` is changed by both, under ringLock; the flags the two threads share are atomics;
// the reader stores failed or endOfData before it clears readerAlive. Waits are bounded
// (1000 ms for data, 5000 ms for space) and the events keep a signal nobody took, so a
// wake-up is never lost. StopTransfer may also be called from the user-interface thread:
// it only changes flags and sets events.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/filetime.h"
#include "core/stream_file.h"
#include "params/board_channel_selection.h"
#include "platform/auto_reset_event.h"
#include "storage/recording_format.h"

class BoardStatus;
class InstrumentModule;

// A failure of a signal source with the board-status error code it stands for (2
// connection failed ... 14 read error while streaming). The device records the code.
class SignalSourceError : public std::runtime_error {
  public:
    SignalSourceError(int32_t code, const std::string& what)
        : std::runtime_error(what), code_(code) {}
    int32_t Code() const { return code_; }

  private:
    int32_t code_;
};

class SignalSource {
  public:
    static constexpr uint32_t kDataWaitMs = 1000;
    static constexpr uint32_t kSpaceWaitMs = 5000;
    static constexpr uint32_t kStopPollMs = 100;

    // No ring, stopRequested set, no module.
    SignalSource();
    // StopReading, then the ring and the dump go. The reader calls the concrete source, so
    // every concrete source calls StopReading in its own destructor first.
    virtual ~SignalSource();
    SignalSource(const SignalSource&) = delete;
    SignalSource& operator=(const SignalSource&) = delete;

    // --- What the source is ---

    // The board over USB (the device then keeps a board watchdog).
    virtual bool IsHardware() const { return false; }
    // The data come live (the board, the sound card) rather than replayed or synthesised;
    // only the others are paced to real time.
    virtual bool IsLiveInput() const { return IsHardware(); }
    // Stored board frames are replayed: a record or a WAV file (the demo, generator and
    // mathematical sources make their signal).
    virtual bool ReplaysRecord() const { return false; }
    // A finished pass is measured again (the board answers false).
    virtual bool RepeatsPasses() const { return true; }
    // The device waits at least 4 s before the transfer.
    virtual bool NeedsSettling() const { return false; }
    // The frames carry their header first (some stored records).
    virtual bool GetDecoderOption() const { return false; }
    virtual std::wstring GetTypeText() const { return L"LIVE"; }
    // Start and now: the current local time with its time-zone bias in minutes.
    virtual void GetTimeStamps(r6600::FILETIME& startTime, int32_t& startBias,
                               r6600::FILETIME& nowTime, int32_t& nowBias);
    virtual bool HasAcChannel(int32_t /*index*/) const { return true; }
    virtual bool HasDcChannel(int32_t /*index*/) const { return true; }
    virtual bool HasTachoChannel(int32_t /*index*/) const { return true; }
    virtual bool IsRateCompatible(int32_t /*rateHz*/) const { return true; }
    // 32768, 65536 and 196608 Hz.
    virtual bool IsRateAvailable(int32_t rateHz) const;
    virtual int32_t GetDefaultRate() const { return 32768; }

    // --- A pass, in the order the device calls them ---

    // Binds the module and its board status; false without a module.
    virtual bool Init(InstrumentModule* module);
    virtual bool Connect() = 0;
    virtual bool Disconnect() = 0;
    // The module's rate and channel selection for the next set-up.
    virtual bool SetSettings(const r6600::BoardChannelSelection& settings) = 0;
    virtual bool Setup() = 0;
    // Starts the reader (StopReading, AllocBlocks, StartReading) with the device's count of
    // settling blocks, which a replaying source may use to start that many frames earlier.
    virtual bool StartTransfer(uint32_t settleBlocks) = 0;
    virtual bool StopTransfer() = 0;
    // The oldest filled block and its length; false when there is none and none will come.
    virtual bool GetNextBlock(const uint8_t*& block, uint32_t& length) = 0;
    // Bytes still waiting in the ring after the last take (the board reports its backlog).
    virtual uint32_t GetBacklog() const { return 0; }

    // True when the source can serve the settings: the rate, then every enabled AC and DC
    // channel, then the tacho.
    bool Supports(const r6600::BoardChannelSelection& settings) const;

    const std::wstring& GetName() const { return name; }
    const r6600::RecordingFormat& GetFormat() const { return format; }
    const r6600::BoardChannelSelection& GetSettings() const { return settings; }
    InstrumentModule* GetModule() const { return module; }
    BoardStatus* GetStatus() const { return status; }
    // Replay from the start when the data end (file-based sources); the device then does
    // not test the frame counter.
    void SetRepeat(bool on) { repeat.store(on, std::memory_order_relaxed); }
    bool GetRepeat() const { return repeat.load(std::memory_order_relaxed); }
    bool GetSettleWait() const { return settleWait; }

    // --- The ring (as the device sees it) ---

    uint32_t GetBlockLength() const { return blockLength; }
    uint32_t GetBlockCount() const { return blockCount; }
    uint32_t GetRtMin() const { return rtMin; }
    uint32_t GetRtMax() const { return rtMax; }

  protected:
    // --- Reader thread ---

    // Fills blocks until FillBlock answers false or reading is cleared (below).
    virtual void ReadingLoop();
    // One block of `length` bytes; false ends reading (set failed or endOfData first).
    virtual bool FillBlock(uint8_t* block, uint32_t length) = 0;
    // Before the loop; false skips it.
    virtual bool OnReadingStart() = 0;
    virtual bool OnReadingStop() = 0;
    // While every usable block is filled: true waits for space, false stops reading.
    virtual bool OnRingFull() = 0;

    // --- For the concrete sources ---

    // Sizes the ring: blockLength bytes per block, totalBytes / blockLength + 3 blocks;
    // rtMax 0 means blockLength x (totalBytes / blockLength + 4). A ring of the same
    // geometry keeps its blocks; the counters start anew either way. False, without a ring,
    // for a block length of 0 or a ring too large to hold.
    bool AllocBlocks(uint32_t blockLength, uint32_t totalBytes, uint32_t rtMin, uint32_t rtMax);
    // One frame of the format per block, over `frames` frames (the ring holds frames + 3
    // blocks), the default real-time bounds. False for an empty frame or a ring too large.
    bool AllocFrameBlocks(uint32_t frames);
    // Starts the reader thread (status error 12 when it cannot start).
    bool StartReading();
    // Stops the reader and waits for it; afterwards no block is handed out.
    void StopReading();
    // For a reader with its own loop: the block to fill next, and its hand-over once
    // filled (dump, count, data event), which waits while the ring is full as ReadingLoop
    // does. CommitBlock answers false when reading has ended (OnRingFull declined, or
    // `reading` was cleared).
    uint8_t* WriteBlock();
    bool CommitBlock();
    // Appends bytes the reader took outside the blocks to the raw dump, when it is open.
    void AppendToDump(const uint8_t* bytes, uint32_t count);
    // The body of every GetNextBlock.
    bool TakeBlock(const uint8_t*& block, uint32_t& length);
    // Bytes that waited in the ring after the last take.
    uint32_t CurrentBacklog() const { return backlog; }

    std::wstring name;
    r6600::RecordingFormat format;
    r6600::BoardChannelSelection settings;
    std::atomic<bool> repeat{false};
    bool settleWait = false;
    // A reader that makes its blocks as fast as they are taken (set by such a source before
    // it starts reading): once the ring is full it is woken only when half of the ring is
    // free again and then refills it, instead of once for every block taken.
    bool refillsWhenHalfFree = false;
    InstrumentModule* module = nullptr;  // not owned
    BoardStatus* status = nullptr;       // the module's; not owned

    // Flags of the reader: the loop may go on; the thread runs; no further block may be
    // taken; the data ran out; the source failed while reading.
    std::atomic<bool> reading{false};
    std::atomic<bool> readerAlive{false};
    std::atomic<bool> stopRequested{true};
    std::atomic<bool> endOfData{false};
    std::atomic<bool> failed{false};

  private:
    void ReaderBody();
    void OpenDump();
    uint32_t Filled();

    uint32_t blockLength = 0;
    uint32_t blockCount = 0;
    uint32_t maxFilled = 0;
    std::vector<std::vector<uint8_t>> blocks;
    uint32_t writeIndex = 0;  // the reader's
    uint32_t readIndex = 0;   // the device thread's, with backlog and notRealTime
    uint32_t filled = 0;      // under ringLock
    uint32_t backlog = 0;
    uint32_t rtMin = 0;
    uint32_t rtMax = 0;
    bool notRealTime = false;
    std::mutex ringLock;
    platform::AutoResetEvent dataEvent;   // a block was filled
    platform::AutoResetEvent spaceEvent;  // a block was taken

    r6600::StreamFile dump;  // the reader thread's
    bool dumpOpen = false;
    std::thread reader;
};
