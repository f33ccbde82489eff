#pragma once
// SignalSourceDemo: the source of a demo module (source type 2). It needs no hardware: it
// synthesises board frames whose AC channel 0 carries the sum of up to three sines, each
// following a text signal file (text_signal.h): the module's demo file (its name, one plain
// file name in the "demo" directory of the data directory), "demo1.txt" and "demo2.txt" in
// the data directory (either may be missing: that oscillator is silent). Channels 1 to 3
// carry 0, the DC words are fixed (about 1000, 2000, 3000 and 4000 after decoding) and the
// tacho bit marks each rise of channel 0 through 0.
//
// The value of a sine of amplitude A is A x 1414.213562373095, coded as every simulated
// source codes it (simulated_frame.h). A frame is made in passes over all its instants,
// each in vector form where it can be: the text signals' values, the sines (within 4 units
// in the last place of std::sin, platform/dsp/vector_math.h), the sum, the codes and the
// packing; only the phases run instant by instant.
//
// Frames: 1024 groups, header last, the rate raised to the first of 32768, 65536 and
// 196608 Hz not below the one asked for (a higher rate stays). The source is not paced: its
// reader fills a ring of 15 frames (one per block) as fast as the device takes them and
// waits while it is full.
//
// Threads: as SignalSource; the text signals and the frame state belong to the reader
// between StartTransfer and StopReading.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "acquisition/device/signal_source.h"
#include "acquisition/device/simulated_frame.h"
#include "acquisition/device/text_signal.h"

class SignalSourceDemo : public SignalSource {
  public:
    static constexpr double kAmplitudeScale = 1414.213562373095;

    SignalSourceDemo() { refillsWhenHalfFree = true; }

    // The reader stops before the signals it plays go.
    ~SignalSourceDemo() override { StopReading(); }

    std::wstring GetTypeText() const override { return L"DEMO"; }
    // The base binding; the name "KT7_%d" with the module's number.
    bool Init(InstrumentModule* module) override;
    // Reads the three text signal files anew (log "demo file not entered", "demo file
    // error %s" or "demo file error" and false when the module's file cannot be used).
    bool Connect() override;
    bool Disconnect() override;
    bool SetSettings(const r6600::BoardChannelSelection& settings) override;
    // The frame layout, the rate, the module's sensor records, factors 1, channel order
    // 0 to 3; channel 0 enabled when no AC channel is.
    bool Setup() override;
    bool StartTransfer(uint32_t settleBlocks) override;
    bool StopTransfer() override;
    bool GetNextBlock(const uint8_t*& block, uint32_t& length) override;

  protected:
    bool FillBlock(uint8_t* block, uint32_t length) override;
    bool OnReadingStart() override;
    bool OnReadingStop() override { return true; }
    bool OnRingFull() override { return true; }

  private:
    std::array<std::unique_ptr<TextSignal>, 3> signals;  // the module's file, demo1, demo2
    std::array<double, 3> phases{};                      // radians
    // Per oscillator, the sines and amplitudes of the instants of one frame; channel 0's
    // values, the frequencies of one oscillator, channel 0's codes and the tacho bytes.
    std::array<std::vector<double>, 3> frameSines;
    std::array<std::vector<double>, 3> frameAmplitudes;
    std::vector<double> frameValues;
    std::vector<double> frameWork;
    std::vector<int32_t> frameCodes;
    std::vector<uint8_t> frameTacho;
    double phaseRate = 0.0;       // Hz
    double previousTacho = -1.0;  // the last channel-0 code
    FrameHeader header{};
    uint32_t blockCounter = 0;
};

// Reads a text signal file for the rate; throws std::runtime_error when it cannot be
// opened ("cannot open the file") or read (TextSignal).
std::unique_ptr<TextSignal> read_text_signal_file(const std::wstring& path, int32_t sampleRate);
