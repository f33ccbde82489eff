#pragma once
// CalibProcessor: the measurement of the calibration engine on one channel. After a
// settling stretch it collects whole blocks until a measurement length is reached, converts
// them into the expected output's unit, and records their RMS value and the signal
// frequency, a configured number of times (with a count of 1 for ever, each value replacing
// the last). Its results are a KpResults: series 0 values, 1 frequencies, 2 the filtered
// samples of the last measurement (or of the settling stretch).
//
// The frequency comes from rising passages of the raw input through 70 % of the settling
// maximum (re-armed below 0): each raw sample is tested first and counted after, so whole
// periods give the exact frequency. A measurement without a passage keeps the last one.
//
// CalibFilterChain: the optional stages of the processing, in order DC canceller, the
// 87-tap FIR low-pass (dsp/calib_fir_table.h), high-pass (with single or double
// integration for unit order 1 or 2, the plain kind for any other order), low-pass (none
// when the rate cannot carry its corner), envelope; each keeps its state from block to
// block and is rebuilt only when its settings change.
//
// One owner thread (the engine's device thread); buffers are reserved at set-up.

#include <cstdint>
#include <optional>
#include <vector>

#include "dsp/dc_blocker.h"
#include "dsp/envelope_follower.h"
#include "dsp/filter_states.h"
#include "dsp/iir_filter.h"
#include "dsp/level_crossing.h"
#include "engine/remote/kp_records.h"

class CalibFilterChain {
  public:
    // Drops the stages whose settings changed (all of them with the rate; the high-pass
    // also with n or a scale factor) and builds the missing ones that are switched on.
    void Configure(const KpFilters& filters, int32_t order, double sampleRate, double scale1,
                   double scale2);
    // Runs the stages in place.
    void Apply(double* samples, int32_t count);

    bool HasDcCanceler() const { return dc.has_value(); }
    bool HasFir() const { return fir.has_value(); }
    bool HasHighPass() const { return highPass.has_value(); }
    bool HasLowPass() const { return lowPass.has_value(); }
    bool HasEnvelope() const { return envelope.has_value(); }

  private:
    std::optional<DcBlocker> dc;
    std::optional<FirState> fir;
    std::optional<IirFilter> highPass;
    std::optional<IirFilter> lowPass;
    std::optional<EnvelopeFollower> envelope;
    bool configured = false;
    KpFilters settings;
    int32_t order = 0;
    double rate = 0.0;
    double scale1 = 1.0;
    double scale2 = 1.0;
};

class CalibProcessor {
  public:
    // Lengths from proc; the settling window over settlingLen (mode 1) or half of it (mode
    // 2); the chain configured; the detector at level 0.1, hysteresis 0.1; counters and
    // series cleared; stamped.
    void Setup(const KpProc& proc, const KpFilters& filters, double sampleRate, double factor,
               int32_t order, double scale1, double scale2);
    // One acquired block of raw samples.
    void ProcessBlock(const double* samples, int32_t count);

    const KpResults& Results() const { return results; }
    const CalibFilterChain& Chain() const { return chain; }

  private:
    uint32_t measLen = 0;
    uint32_t measCnt = 0;
    double rate = 0.0;
    double factor = 1.0;
    double scale1 = 1.0;
    int64_t windowLength = 0;    // W: samples weighted by the rising Hann half
    int64_t windowPosition = 0;  // samples of the run weighted so far
    CalibFilterChain chain;
    std::vector<double> work;
    int64_t settling = 0;  // samples still to settle
    std::vector<double> buffer;
    LevelCrossing detector;
    int32_t crossings = 0;
    int64_t samplesSinceFirst = 0;  // wide: a signal without a second passage runs for hours
    double frequency = 0.0;
    KpResults results;
};
