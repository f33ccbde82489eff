#pragma once
// SignalSourceMic: the source of a sound-card module (source type 5). It records up to
// four AC inputs from a sound card at exactly 65536 Hz, 24 bits per sample, through the
// sound-capture layer (platform/audio_capture), and repacks every period into a board frame
// with the samples of the enabled inputs, tacho bytes 0 and DC words 0.
//
// Device: the module's `soundCardId` -1 is the sound system's "default" device, n is
// "plughw:n" (which converts the card's own format and rate where it must). Inputs 1 to 4
// are the card's first four channels (front left, front right, back left, back right): the
// source captures as many channels as the highest enabled input needs and keeps the enabled
// ones in input order. One period is one frame (8 x block length frames of the card); the
// card buffers at least four.
//
// The reader thread drives the card: it opens and starts it (OnReadingStart), then reads
// period after period, waiting at most one period + 100 ms per read and testing `reading`
// between reads, so StopTransfer takes effect within about a period; then it drops the
// capture and closes the card. The card cannot wait: a consumer that falls behind until the
// ring is full ends reading ("input buffer full"). An overrun of the card loses samples,
// which is logged, and capture goes on; any other read error sets board status 14 and ends
// reading as failed.
//
// Log lines: "Mic (%d): %s" with the reader's thread id and the step, "Mic error: %s (%s)"
// with the failed step and the sound system's reason.
//
// Threads: as SignalSource; the card belongs to the reader thread.

#include <cstdint>
#include <memory>
#include <string>

#include "acquisition/device/signal_source.h"
#include "acquisition/device/simulated_frame.h"

namespace audio_capture {
class CaptureDevice;
}

class SignalSourceMic : public SignalSource {
  public:
    static constexpr int32_t kRate = 65536;
    static constexpr uint32_t kRingBytes = 25000000;
    static constexpr uint32_t kReadSlackMs = 100;

    // The format's rate is 65536 and stays so.
    SignalSourceMic();
    ~SignalSourceMic() override;

    bool IsLiveInput() const override { return true; }
    bool RepeatsPasses() const override { return false; }
    bool GetDecoderOption() const override { return false; }
    std::wstring GetTypeText() const override { return L"SOUND CARD"; }
    bool HasAcChannel(int32_t) const override { return true; }
    bool HasDcChannel(int32_t) const override { return false; }
    bool HasTachoChannel(int32_t) const override { return false; }
    // 65536 is a multiple of the rate by factors 2 and 3 only.
    bool IsRateCompatible(int32_t rateHz) const override;
    bool IsRateAvailable(int32_t rateHz) const override { return rateHz == kRate; }
    int32_t GetDefaultRate() const override { return kRate; }

    bool Connect() override { return true; }
    bool Disconnect() override { return true; }
    // Copies the block into `settings` and only its four AC flags into the format.
    bool SetSettings(const r6600::BoardChannelSelection& settings) override;
    // The module's sensor records and the start time; false without a module.
    bool Setup() override;
    // The ring (25,000,000 bytes of frames, real-time bounds of about one and two seconds)
    // and the reader.
    bool StartTransfer(uint32_t settleBlocks) override;
    // Clears `reading`, logs "stop transfer".
    bool StopTransfer() override;
    bool GetNextBlock(const uint8_t*& block, uint32_t& length) override;
    uint32_t GetBacklog() const override { return CurrentBacklog(); }

    // The sound system's name of a card: "default" for -1, "plughw:n" for n.
    static std::string DeviceName(int32_t soundCardId);

  protected:
    void ReadingLoop() override;
    bool FillBlock(uint8_t*, uint32_t) override { return true; }
    bool OnReadingStart() override;
    bool OnReadingStop() override { return true; }
    bool OnRingFull() override;

  private:
    void Log(const wchar_t* step) const;
    void LogError(const wchar_t* step) const;
    // Drops the capture (up to 3 tries), then closes the card.
    void StopDevice();
    void CloseDevice();
    // One captured period as a frame into the ring's write block.
    void MakeFrame(uint8_t* out);

    std::unique_ptr<audio_capture::CaptureDevice> device;  // the reader's; null when closed
    uint32_t capturedChannels = 0;
    FrameHeader header{};
};
