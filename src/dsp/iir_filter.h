#pragma once
// IirFilter: a five-biquad IIR filter whose coefficients come from a coefficient file
// (coefficient_file.h): the high-pass, single- and double-integrating high-pass and
// low-pass of the program's "KT7coef" files, or a sensor's linearisation (".lin") file.
// Used by the device pipeline, the generators, the speed sources and the audio output.
//
// Filter: dst = src x input_gain, through the biquads (state carried from call to call),
// x output_gain. A biquad's b0 or a0 that the file gives as exactly 0 is taken as 1.
// Loaders answer false on any failure (nothing is logged); the owner then runs without the
// filter, and Filter answers false, leaving the destination alone.
//
// One owner thread; loading allocates, filtering does not.

#include <array>
#include <cstdint>
#include <string>

#include "dsp/filter_states.h"
#include "platform/dsp/biquad_filter.h"

class IirFilter {
  public:
    // Drops the biquads.
    void Free();

    // The high-pass of corner fc at sample rate fs (integration 0 "HP.txt", 1 "IHP.txt",
    // 2 "IIHP.txt"), read with the key 65536 / fs x fc (float); a key above the file's last
    // takes the last section. Whatever the read gave, integration 1 sets scale_factor to
    // single_factor and multiplies the output gain by single_factor x 65536 / fs,
    // integration 2 sets it to double_factor and multiplies the output gain by
    // (65536 / fs)^2 x double_factor. Returns whether the file was read.
    bool LoadHighPass(double fs, double fc, int32_t integration, double single_factor,
                      double double_factor);
    // The low-pass of corner fc ("LP.txt", key as above, last section accepted). False
    // (no filter) unless fc > 0 and fs / fc > 2.5.
    bool LoadLowPass(double fs, double fc);
    // The section of the given file for the key; a key above the file's last fails.
    bool LoadFromFile(const std::wstring& path, float key);

    bool Filter(const double* src, double* dst, int32_t n);
    bool FilterInPlace(double* values, int32_t n);
    // first.Filter (src into dst) and then second.FilterInPlace in one pass that runs both
    // filters' biquads as one pipeline: the same values bit for bit, and the same states.
    // stats, when given, gets the sum of squares and the peak of the n values
    // (platform::BiquadCascade::OutputStats). False, with nothing done, unless both have a
    // filter.
    static bool FilterChain(IirFilter& first, IirFilter& second, const double* src, double* dst,
                            int32_t n, platform::BiquadCascade::OutputStats* stats = nullptr);
    bool IsReady() const { return state_.IsReady(); }

    int32_t integration = 0;    // 0 none, 1 single, 2 double (set by LoadHighPass)
    double scale_factor = 1.0;  // the integration factor of an integrating high-pass, else 1
    double input_gain = 1.0;
    double output_gain = 1.0;
    std::array<double, 30> taps{};  // five biquads b0, b1, b2, a0, a1, a2

  private:
    bool Load(const std::wstring& path, float key, bool accept_above_last);

    IirState state_;
};
