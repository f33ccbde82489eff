#pragma once
// SignalSourceReplay: the common part of the sources that replay stored board frames, a
// record (signal_source_rec.h) or a WAV file (signal_source_wav.h). The frames come ready
// made from a reader that the instrument attached to the module; the source answers every
// channel and rate question from the reader's format, whose AC sensor records are replaced
// at Init by the module's own (so the sensors the user set apply to the replayed inputs),
// and decides what happens when the data end: without `repeat` reading ends with
// endOfData, with it the replay goes on from the first frame.
//
// The settings block only asks: SetSettings keeps it and answers whether the data hold its
// rate (the format's rate, or one it divides down to by factors of 2 and 3) and every
// input it enables; the format stays the data's own.
//
// The source is not paced in time: one frame per block, a ring of 18 blocks filled as fast
// as the device takes them.
//
// Threads: as SignalSource. StartTransfer stops the reader thread before it repositions
// the data, so the reader's stream is touched by one thread at a time. Every concrete
// source stops its reader in its own destructor, since the reader calls its hooks.

#include <cstdint>

#include "acquisition/device/signal_source.h"

class SignalSourceReplay : public SignalSource {
  public:
    static constexpr uint32_t kRingFrames = 15;  // AllocBlocks over this many frames
    // Board-status errors: no reader attached; the data could not be positioned.
    static constexpr int32_t kErrorNoReader = 1;
    static constexpr int32_t kErrorStart = 10;

    bool ReplaysRecord() const override { return true; }
    bool HasAcChannel(int32_t index) const override;
    bool HasDcChannel(int32_t index) const override;
    bool HasTachoChannel(int32_t index) const override;
    // The format's rate or one it divides down to by factors of 2 and 3.
    bool IsRateCompatible(int32_t rateHz) const override;
    bool IsRateAvailable(int32_t rateHz) const override;
    int32_t GetDefaultRate() const override;

    // Status error 1 and false without a reader; otherwise Disconnect, true.
    bool Connect() override;
    // Stops the reader thread and the replay; true.
    bool Disconnect() override;
    bool SetSettings(const r6600::BoardChannelSelection& settings) override;
    bool Setup() override { return true; }
    // Stops the replay, restarts it settleBlocks frames before its start (as the reader
    // allows), sizes the ring and starts reading. Status error 10 and false when the data
    // cannot be positioned or the ring cannot be made.
    bool StartTransfer(uint32_t settleBlocks) override;
    bool StopTransfer() override;
    // A block taken is a frame played (FrameTaken).
    bool GetNextBlock(const uint8_t*& block, uint32_t& length) override;

  protected:
    // --- What the concrete source does with its reader ---

    // Whether a reader is attached.
    virtual bool HasReader() const = 0;
    // Positions the data for a transfer, settleBlocks frames before the start if the data
    // allow; false when they cannot be positioned.
    virtual bool StartReplay(uint32_t settleBlocks) = 0;
    // Stops the replay (the reader thread is stopped).
    virtual void StopReplay() = 0;
    // The next frame into block; false when it could not be read whole.
    virtual bool ReadNextFrame(uint8_t* block, uint32_t length) = 0;
    // The data back at the first frame (reader thread).
    virtual bool RewindReplay() = 0;
    // The device took one frame.
    virtual void FrameTaken() {}

    // Takes the reader's format with the module's AC sensor records.
    void TakeFormat(const r6600::RecordingFormat& readerFormat);

    bool FillBlock(uint8_t* block, uint32_t length) override;
    bool OnReadingStart() override { return true; }
    bool OnReadingStop() override { return true; }
    bool OnRingFull() override { return true; }
};
