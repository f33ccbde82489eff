#pragma once
// UltrasoundMixer: the ultrasound chain of the stethoscope device's mode 1. Each acquired
// block is band-limited to 30..50 kHz, its peak and RMS are averaged over about a quarter of
// a second of blocks, and the band is shifted down into the audible range by a 35 kHz
// oscillator. The band and the mixed (audio) signal are collected and handed over in chunks
// of at least 65536 values (audio: 65536 / decimation), each hand-over replacing the
// output's list whole: the full accumulator and the output's list trade places, so the
// values are not copied again (the output's previous list, its room kept, collects the next
// chunk).
//
// Averaging period: length = rate / (4 x block length) blocks. The output's peak and crest
// factor change when a period completes and hold in between. A length below 2 (blocks of a
// quarter of the rate or more) publishes every block's peak and peak / RMS; a period of
// silent blocks has a crest factor that is not a number.
//
// Without a coefficient file the missing filter is left out (the band is then the unfiltered
// input through the other one, or the input itself).
//
// Threads: built and stepped by the device under the device's lock; no locking of its own.

#include <cstdint>
#include <vector>

#include "dsp/iir_filter.h"
#include "dsp/sine_generator.h"
#include "processors/avg_stat.h"

struct UltrasoundMixerOutput {
    double peak = 0.0;
    double crestFactor = 0.0;
    std::vector<double> band;   // the last handed-over chunk of the band signal
    std::vector<double> audio;  // the last handed-over chunk of the mixed signal
};

class UltrasoundMixer {
  public:
    static constexpr double kHighPassHz = 30000.0;
    static constexpr double kLowPassHz = 50000.0;
    static constexpr double kOscillatorHz = 35000.0;
    static constexpr std::size_t kChunk = 65536;

    // input: the device's block of blockLength samples, read at each ProcessBlock.
    UltrasoundMixer(const double* input, int32_t blockLength, double rate);

    // One block from the input pointer into the accumulators and, when due, the output.
    void ProcessBlock(UltrasoundMixerOutput& output);

    // n >= 1; the mixed buffer and the audio chunk follow it.
    void SetDecimation(int32_t n);
    int32_t GetAveragerLength() const { return averagerLength; }
    // The mixed values of the last block (block length / decimation of them); the buffer
    // stays in place for the mixer's life unless the decimation changes.
    const double* GetMixedBlock() const { return mixed.data(); }

  private:
    int32_t decimation = 1;
    const double* input;
    int32_t blockLength;
    double rate;
    std::vector<double> mixed;
    IirFilter highPass;
    IirFilter lowPass;
    SineGenerator oscillator;
    SignalAnalysis::AvgStatSqr rmsAverager;
    SignalAnalysis::AvgStatMax peakAverager;
    int32_t averagerLength = 0;
    double averagedRms = 0.0;
    double heldPeak = 0.0;
    // Room for a chunk and a block; the first bandCount values are the accumulated band.
    std::vector<double> bandAccumulator;
    std::size_t bandCount = 0;
    std::vector<double> mixedAccumulator;
};
