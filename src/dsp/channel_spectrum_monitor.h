#pragma once
// ChannelSpectrumMonitor: the spectral speed check of one channel. It collects blocks of N
// samples, takes the Hann-windowed amplitude spectrum of each (N / 2 + 1 lines, x step
// fs / N) and reports the interpolated frequency of the highest line within the tolerance
// band around the expected speed, when that line forms a three-line peak inside the band;
// 0 when there is none. N is the smallest power of two giving at least the requested
// resolution (fs / N <= resolution), at most 2^24; a resolution that is not a positive
// finite number is taken as 0.5 Hz. An expected speed of 0 searches the whole spectrum.
//
// The channel signal hub keeps one monitor per distinct settings record and feeds it the
// channel's samples; used on the device's measurement-loop thread only. The constructor
// allocates; Push does not.

#include <cstdint>
#include <vector>

#include "instrument/speed_check_settings.h"
#include "dsp/spectrum_peaks.h"
#include "dsp/transforms.h"
#include "dsp/window_weights.h"

class ChannelSpectrumMonitor {
  public:
    static constexpr int32_t kMaxBlockLength = int32_t{1} << 24;
    static constexpr double kDefaultResolution = 0.5;  // Hz

    // sample_rate in Hz; channel: the index the monitor was made for (kept for its owner).
    ChannelSpectrumMonitor(const SpeedCheckSettings& settings, double sample_rate, int32_t channel);
    ChannelSpectrumMonitor(const ChannelSpectrumMonitor&) = delete;
    ChannelSpectrumMonitor& operator=(const ChannelSpectrumMonitor&) = delete;

    // Copies as many of the n samples as the block still takes (the rest are dropped). While
    // the block is not full, answers the previous result; a full block is analysed, the new
    // result answered and the next block begun.
    double Push(const double* samples, int32_t n);
    // An empty block and no result.
    void Reset();

    double Result() const { return result_; }
    // Where the result lives, for a reader that follows it block by block.
    const double* ResultAddress() const { return &result_; }
    const SpeedCheckSettings& Settings() const { return settings_; }
    int32_t Channel() const { return channel_; }
    int32_t BlockLength() const { return block_length_; }
    int32_t Fill() const { return fill_; }
    double XStep() const { return x_step_; }
    double BandLow() const { return band_low_; }
    double BandHigh() const { return band_high_; }

  private:
    double result_ = 0.0;
    SpeedCheckSettings settings_;
    int32_t fill_ = 0;
    int32_t block_length_ = 1;
    std::vector<double> block_;  // samples; after a transform the line magnitudes
    int32_t lines_ = 1;
    std::vector<double> spectrum_;  // lines_ complex values, interleaved
    double x_step_ = 0.0;
    RealTransform transform_;
    WindowWeights weights_;
    SpectrumPeaks peaks_;
    int32_t channel_;
    double band_low_ = 0.0;
    double band_high_ = 0.0;
};
