#pragma once
// SimulatedSource: what the generator source and the mathematical source share. Neither
// needs hardware or a connection; both make frames of the simulated format
// (simulated_frame.h) on their reader, as fast as the device takes them, waiting while the
// ring is full, and keep the 16-byte header that closes every frame between frames.
//
// Threads: as SignalSource. A concrete source stops its reader in its own destructor.

#include "acquisition/device/signal_source.h"
#include "acquisition/device/simulated_frame.h"

class SimulatedSource : public SignalSource {
  public:
    SimulatedSource() { refillsWhenHalfFree = true; }
    // The base binding; the name "KT7_%d" with the module's position in its group.
    bool Init(InstrumentModule* module) override;
    // Stops the reader.
    bool Connect() override;
    bool Disconnect() override;
    // Copied into `settings` and into the format's selection (rate and channel flags).
    bool SetSettings(const r6600::BoardChannelSelection& settings) override;
    // prepare_simulated_format.
    bool Setup() override;
    // Ends the reading loop; no further block is handed out.
    bool StopTransfer() override;
    bool GetNextBlock(const uint8_t*& block, uint32_t& length) override;

  protected:
    bool OnReadingStart() override { return true; }
    bool OnReadingStop() override { return true; }
    bool OnRingFull() override { return true; }

    // StopReading, then the header cleared with "KT7" and frame counter 0.
    void RestartFrames();
    // Whether the buffer holds exactly one frame; sets `failed` when not.
    bool IsWholeFrame(uint32_t length);

    FrameHeader header{};
};
