#pragma once
// SignalSourceMath: the source of a mathematical module (source type 6). It synthesises a
// fixed test machine without any file: three motor-current phases at 30 Hz with sidebands
// at 29.8 and 30.2 Hz, a 450 Hz harmonic and a noisy 745 Hz line on AC inputs 1 to 3, a
// 14.9 Hz vibration on input 4, a once-per-revolution tacho at 14.9 Hz and the four fixed
// DC words. Each input is the sum of 11 components (amplitude, phase offset, frequency,
// running phase, envelope with decay and restart, noise, frequency sweep); every start
// restarts the machine at phase 0 and the frame counter at 0.
//
// Noise: one process-wide 15-bit pseudo-random generator (x = x x 214013 + 2531011 modulo
// 2^32, value (x >> 16) & 0x7FFF, first x = 1), drawn for every component at every instant
// (44 values, also for noise 0 and disabled inputs) and held under its lock for a whole
// frame, so a run repeats exactly.
//
// Debug capture: the first 120 frames after each start also go to "signal.wav" in the data
// directory: raw 16-bit little-endian values without a header, the low 16 bits of
// trunc(v x 2427.185185185185) of the enabled inputs, interleaved instant by instant (larger
// values wrap). A file that cannot be created is skipped; synthesis goes on.
//
// Frames as the generator source's (simulated_frame.h), not paced.
//
// Threads: as SignalSource; the machine and the capture file belong to the reader between
// StartTransfer and StopReading.

#include <array>
#include <cstdint>
#include <vector>

#include "acquisition/device/simulated_source.h"
#include "core/stream_file.h"

class SignalSourceMath : public SimulatedSource {
  public:
    static constexpr int32_t kComponentsPerInput = 11;
    static constexpr int32_t kCaptureFrames = 120;
    static constexpr double kCaptureScale = 2427.185185185185;

    ~SignalSourceMath() override { StopReading(); }

    std::wstring GetTypeText() const override { return L"MATH"; }
    // Restarts the capture file, the machine and the frame counter, then the reader.
    bool StartTransfer(uint32_t settleBlocks) override;

    // The state of the process-wide noise generator (for a check that repeats its draws).
    static uint32_t NoiseState();

  protected:
    bool FillBlock(uint8_t* block, uint32_t length) override;

  private:
    struct Component {
        double amplitude = 0.0;
        double phaseOffset = 0.0;  // degrees
        double frequency = 0.0;    // Hz
        double running = 0.0;      // radians
        double envelope = 1.0;
        double decay = 1.0;  // per sample
        double cycles = 0.0;
        double period = 0.0;  // cycles before the envelope restarts
        int32_t noise = 0;
        double slope = 0.0;  // Hz per sample
        double minFrequency = 0.0;
        double maxFrequency = 1e7;
    };

    void SetMachine();

    double rate = 0.0;
    std::array<Component, 4 * kComponentsPerInput> components;
    double tachoPhase = 0.0;
    double tachoFrequency = 14.9;
    int32_t frameCount = 0;
    r6600::StreamFile capture;
    bool captureOpen = false;
    std::vector<uint8_t> captureBytes;  // one frame's worth
};
