#pragma once
// BandStage: a five-biquad IIR stage of a channel chain: the high-pass, single- or
// double-integrating high-pass or low-pass whose coefficients come from the coefficient
// files ("HP.txt", "IHP.txt", "IIHP.txt", "LP.txt" in the program's "KT7coef",
// coefficient_file.h). Each file holds sections keyed by the corner for a 65536 Hz rate;
// a stage at rate R with corner f reads the section of key 65536 / R x f.
//
// Process: output = source block x input gain, through the biquads (state carried from
// block to block), x output gain. The integrators of the files are designed for 65536 Hz;
// the output gain takes the factor 65536 / R (single) or (65536 / R)^2 (double) and the
// recording's integration gain, so the output is in the integrated unit at any rate.
//
// Failures: a file that cannot be opened or has a bad layout, and an integration other
// than 0, 1 or 2, are logged into ProgramLog and thrown as std::runtime_error with an empty
// message (the request that wanted the stage ends with it). A stage that is not wanted (no
// corner) or cannot run (its biquads have an a0 of 0) answers false.
//
// Threads: the measurement-loop thread of the device that owns the chain; Setup allocates,
// Process does not.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "dsp/filter_stage_info.h"
#include "dsp/filter_states.h"

class BandStage : public FilterStageInfo {
  public:
    BandStage() { Reset(); }
    BandStage(const BandStage&) = delete;
    BandStage& operator=(const BandStage&) = delete;

    // The high-pass of corner f1 (integration 0 "HP.txt", 1 "IHP.txt", 2 "IIHP.txt");
    // single_gain and double_gain are the recording's integration gains. False when f1 and
    // integration are both 0, or the rate is not positive.
    bool SetupHighPass(const FilterStageInfo& input, float f1, int32_t integration,
                       double single_gain, double double_gain);
    // The low-pass of corner f2 ("LP.txt"). False for f2 = 0, or when rate / f2 < 2.5 (the
    // decimation filters already hold that band).
    bool SetupLowPass(const FilterStageInfo& input, float f2);
    // One block of the source. False without a set-up or for a source block of another
    // length.
    bool Process();

    // The section of the file for the key (a corner at 65536 Hz) into the gains and
    // coefficients; a key outside the file's keys takes the first or last section.
    // Throws as above.
    void ReadCoefficients(const std::wstring& path, float key);

    double input_gain = 1.0;
    double output_gain = 1.0;
    std::array<double, 30> coefficients{};  // five biquads b0, b1, b2, a0, a1, a2

  private:
    // Reads the file's section for the corner and builds the output buffer and the biquads.
    bool Build(const std::wstring& path, float corner);

    std::vector<double> buffer_;
    IirState state_;
};
