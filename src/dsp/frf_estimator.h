#pragma once
// FrfEstimator: the averaged auto and cross spectra of a reference channel X and a response
// channel Y, and from them the frequency response (H1, H2, Hv or the response amplitude),
// the coherence and the phase, line by line. The frequency-response processor owns one.
//
// Spectra come from RealTransform (divided by n, in the phase convention of Setup); line
// 0 (DC) of both is set to 0 before it is summed, so every result is 0 there. Sums:
// gxx = sum |X|^2, gyy = sum |Y|^2, gxy = sum conj(X) Y over the blocks of the current
// average; after N blocks the next one starts a new average. Amplitudes are RMS
// (sqrt(mean power) x sqrt 2) in the units of the samples; phases are degrees.
//
// Setup allocates every array; AddBlock and the result functions neither allocate nor
// wait. Owned by one processor and used by its thread. The window records given to Setup
// are not owned: they must outlive the estimator or the next Setup.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/time_window.h"
#include "dsp/transforms.h"
#include "platform/dsp/aligned_buffer.h"

class FrfEstimator {
  public:
    FrfEstimator() = default;

    // Frees everything, then prepares blocks of `samples` samples and `lines` result lines.
    // False (nothing prepared) without an average count, for samples < 1, or for lines
    // outside 0 .. samples / 2 + 1 (the spectra hold no more). A null window, or a
    // rectangular one, leaves its channel unweighted; the others are filled by
    // TimeWindow::FillWeights (samples, sample step, base index). N = *averages, 0 giving 1.
    // With phaseSignFlag (the instrument's phase sign, from the owner) both spectra are
    // conjugated, which turns the sign of the phases.
    bool Setup(const uint32_t* averages, int32_t samples, int32_t lines,
               const r6600::TimeWindow* windowX, const r6600::TimeWindow* windowY,
               double sampleStep, int32_t baseIndex, bool phaseSignFlag);
    // For each weighted channel whose live window record changed since it was copied:
    // copies it, refills the weights and restarts the average.
    void RefreshWindows();
    // One block of `samples` samples of each channel. A block the transform cannot take is
    // skipped.
    void AddBlock(const double* x, const double* y);

    // The averaged RMS spectra, `lines` values each; the no-value marker on every line
    // while no block is averaged.
    void AmplitudeX(double* out) const;
    void AmplitudeY(double* out) const;
    // Per line: real and imaginary part, coherence, magnitude and phase (degrees) of the
    // response B / P (H1), Q / B (H2) or sqrt(Q / P) (Hv), with P = gxx, Q = gyy and B =
    // |gxy|; all five are 0 on a line where P, Q or B is 0. The five arrays are distinct.
    // Each returns the count of blocks in the average.
    uint32_t ResponseH1(double* re, double* im, double* coherence, double* magnitude,
                        double* phase) const;
    uint32_t ResponseH2(double* re, double* im, double* coherence, double* magnitude,
                        double* phase) const;
    uint32_t ResponseHv(double* re, double* im, double* coherence, double* magnitude,
                        double* phase) const;
    // The same with the averaged Y amplitude in place of the magnitude, written on every
    // line (re and im follow from it and the phase).
    uint32_t ResponseWithYAmplitude(double* re, double* im, double* coherence, double* amplitude,
                                    double* phase) const;

    // A new average starts with the next block.
    void Reset() { count_ = 0; }
    void Free();

    int32_t Samples() const { return samples_; }
    int32_t Lines() const { return lines_; }
    uint32_t Count() const { return count_; }
    uint32_t Target() const { return target_; }

    // Turns the one-sided spectrum of a transform divided by n into RMS values.
    double amplitude_factor = 1.4142135623730951;

  private:
    enum class Form { H1, H2, Hv, YAmplitude };

    struct Channel {
        const r6600::TimeWindow* live = nullptr;  // not owned; null = rectangular
        r6600::TimeWindow copy;
        bool weighted = false;
        platform::AlignedBuffer weights;
        platform::AlignedBuffer spectrum;  // samples + 2 doubles (CCS)
    };

    bool PrepareChannel(Channel& channel, const r6600::TimeWindow* window);
    void FillWeights(Channel& channel);
    // The weighted block of one channel transformed into its spectrum, line 0 cleared.
    bool Transform(Channel& channel, const double* block);
    uint32_t Response(Form form, double* re, double* im, double* coherence, double* magnitude,
                      double* phase) const;
    void Amplitude(const std::vector<double>& power, double* out) const;
    std::size_t LineCount() const { return static_cast<std::size_t>(lines_); }

    int32_t samples_ = 0;
    int32_t lines_ = 0;
    double sampleStep_ = 0.0;
    int32_t baseIndex_ = 0;
    uint32_t target_ = 1;
    uint32_t count_ = 0;
    Channel x_, y_;
    platform::AlignedBuffer windowed_;  // samples doubles, with either channel weighted
    RealTransform transform_;
    std::vector<double> gxx_, gyy_, gxyRe_, gxyIm_, gxyMagnitude_;
};
