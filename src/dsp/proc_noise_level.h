#pragma once
// The measurement procedures that run on a finished spectrum (SignalAnalysis::Proc), and the
// noise-level procedure: the 75th percentile of the amplitude lines in a band as the noise
// floor, given in dB below the spectrum's highest line, with two thresholds above it. The
// motor-current analysis draws the three levels as level lines of a phase spectrum.
//
// Owned by its user; run on the owner's thread after every new spectrum.

#include <cstdint>
#include <vector>

#include "storage/marks.h"

class BandEvaluator;

namespace SignalAnalysis {

class Proc {
  public:
    virtual ~Proc() = default;
    virtual void Run() = 0;
};

class ProcNoiseLevel : public Proc {
  public:
    // evaluator: not owned; output: not owned, may be none; band in the spectrum's x unit.
    ProcNoiseLevel(const BandEvaluator* evaluator, std::vector<r6600::LevelLine>* output,
                   double offset_1, double offset_2, double band_low, double band_high);

    // Empties the output, stores noise = the 75th percentile of the band and appends
    // (level, 0), (level + offset_1, 1), (level + offset_2, 2) with
    // level = 20 log10(noise / the highest line) in dB. A zero noise or highest line gives the
    // missing value for the three levels. A band outside the spectrum stores noise 0 and
    // appends nothing.
    void Run() override;
    // The last noise amplitude (0 after a failure).
    double Noise() const { return noise_; }

  private:
    const BandEvaluator* evaluator_;         // not owned
    std::vector<r6600::LevelLine>* output_;  // not owned, may be none
    double offset_1_;
    double offset_2_;
    double band_low_;
    double band_high_;
    double noise_ = 0.0;
};

}  // namespace SignalAnalysis
