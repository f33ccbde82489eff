#pragma once
// OrderResampler: cuts a signal into revolutions at the tacho pulses (or at pulses made
// from a known speed), resamples every revolution to the same number of samples and hands
// the processors a block of R revolutions in the angle domain, so that line k of its
// spectrum is order k / R whatever the speed. It collects R + 2 revolutions (the first and
// the last only give the speeds at the block's edges), models the speed as changing
// linearly within a revolution, applies the Hanning window (window type 0, or no window
// record) and, on request, transforms the block (divided by its length, times sqrt 2:
// RMS). Single orders come from the Goertzel kernel.
//
// Feed statuses: 0 nothing to report, 1 a block was resampled (and transformed), 2 speed
// too high or too few orders, 3 speed too low or no line count fits. The collection starts
// again after every status but 0, and consecutive blocks share no revolution.
//
// Units: rates and frequencies in Hz, speeds in revolutions per second. Setup allocates;
// the revolution segments keep their capacity from block to block, and the block arrays
// grow only when the line count changes, so steady running allocates nothing. Owned by one
// processor and used by its thread; the speed input is the owner's and must outlive the
// resampler or the next Setup.

#include <complex>
#include <cstdint>
#include <vector>

#include "core/time_window.h"
#include "dsp/transforms.h"
#include "dsp/window_weights.h"
#include "platform/dsp/aligned_buffer.h"

// The slowest speed (Hz) a block of R revolutions can track at the rate fs: max(R x fs /
// divisor, the given minimum speed).
double lowest_trackable_speed(double givenMinimumSpeed, double divisor, int32_t revolutions,
                              double sampleRate);
// lowest_trackable_speed (given, 4194304, R, fs): the slowest speed OrderResampler::Setup
// accepts, shown by the graph settings as the lowest usable speed.
double order_min_speed(double givenMinimumSpeed, int32_t revolutions, double sampleRate);

class OrderResampler {
  public:
    enum Status : int32_t { Nothing = 0, Block = 1, TooFast = 2, TooSlow = 3 };

    OrderResampler() = default;

    // Clears the speed input, frees the segments and prepares R + 2 of them. A fixed speed
    // above 0 starts synthetic pulses at that speed. A null window counts as Hanning. With
    // phaseSignFlag (the instrument's phase sign, from the owner) the spectrum and the order
    // vectors count phases the other way (conjugated). False (and every Feed reports 0) for
    // R < 1 or a rate or maximum frequency that is not above 0.
    bool Setup(float sampleRate, float maxFrequency, int32_t revolutions, double amplitudeScale,
               double fixedSpeed, double minimumSpeed, bool wantSpectrum,
               const r6600::TimeWindow* window, bool phaseSignFlag);
    // The owner's live speed (Hz): from now on the pulses are made from it (none while it is
    // not above 0) and the tacho flags are not used; null keeps the current pulses. After
    // Setup, which clears it. Not owned.
    void SetSpeedInput(const double* speed);
    // n samples (the callers pass one) with the sample's tacho flag; `idle` is the flag
    // tested while not collecting.
    int32_t Feed(const double* samples, int32_t n, uint8_t tacho, uint8_t idle);
    // Feeds up to `count` samples (samples[i x stride]) with tacho and idle flags 0, one
    // at a time as Feed would, as long as each would report 0 and do no more than add the sample to
    // the revolution being collected (or drop it): no pulse made or taken, no change of the live
    // speed, no revolution reaching its limit; answers how
    // many were taken. Every status of those Feeds would have been 0.
    int32_t FeedQuiet(const double* samples, int32_t count, int32_t stride);
    // Not collecting; the too-fast budget back at half a second; pulse phase 0.
    void Reset();
    // Reset, segments freed, sizes zero.
    void Free();

    // The mean revolution frequency of the last block (Hz).
    double Speed() const { return meanRevolutionFrequency_; }
    bool UsesSyntheticPulses() const { return syntheticPulses_; }
    // The RMS value of line k of the resampled block: the Goertzel value at k / block
    // length times 2 / (block length x sqrt 2), the imaginary part negated under the
    // phase sign flag of Setup; both parts the no-value marker above top_line.
    std::complex<double> OrderVector(int32_t k) const;

    // The resampled (and weighted) block: block_length values, room for block_length + 2.
    const double* Resampled() const { return resampled_.Doubles(); }
    // Its spectrum (CCS, block_length + 2 values) when a spectrum was asked for.
    const double* Spectrum() const { return spectrum_.Doubles(); }
    int32_t Lines() const { return lines_; }
    int32_t TopLine() const { return topLine_; }
    int32_t BlockLength() const { return blockLength_; }
    int32_t SamplesPerRevolution() const { return samplesPerRevolution_; }
    int32_t MaxRevolutionSamples() const { return maxRevolutionSamples_; }

  private:
    struct Segment {
        std::vector<double> samples;
        double frequency = 0.0;  // revolution frequency, Hz
    };

    int32_t ComputeBlock();
    // The line count and block length for `needed` lines; false when none fits.
    bool ChooseSizes(int32_t needed);
    void ResampleRevolution(int32_t j, double* out) const;

    bool ready_ = false;
    double sampleRate_ = 0.0;
    double maxFrequency_ = 0.0;
    int32_t revolutions_ = 0;
    double amplitudeScale_ = 1.0;
    double fixedSpeed_ = 0.0;
    bool wantSpectrum_ = false;
    const double* speedInput_ = nullptr;  // not owned
    double pulsePhase_ = 0.0;
    double pulseStep_ = 0.0;
    bool syntheticPulses_ = false;
    int32_t samplesSincePulse_ = 0;
    int32_t fastBudget_ = 0;
    int32_t halfSecond_ = 0;
    int32_t maxRevolutionSamples_ = 0;
    int32_t minRevolutionSamples_ = 0;
    std::vector<Segment> segments_;
    int32_t currentSegment_ = -1;
    int32_t lines_ = 0;
    int32_t topLine_ = 0;
    int32_t blockLength_ = 0;
    int32_t samplesPerRevolution_ = 0;
    int32_t linesKey_ = 0;
    RealTransform transform_;
    platform::AlignedBuffer resampled_;
    platform::AlignedBuffer spectrum_;
    r6600::TimeWindow window_;
    WindowWeights weights_;
    double meanRevolutionFrequency_ = 0.0;
};
