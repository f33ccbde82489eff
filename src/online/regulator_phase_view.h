#pragma once
// The phase view of a spectrum with phase, as the save regulator compares spectra: the
// line amplitudes and phases (degrees) of a reading. The phase change test finds the first
// line, at or above the min threshold, whose amplitude or phase vector changed by at least
// the abs threshold and at least the rel threshold against the smaller amplitude. A value at
// or above the largest double, or equal to the largest float, is no value.
//
// A plain value; used by the regulator's thread only.

#include <cstdint>
#include <span>
#include <vector>

namespace online {

struct RegulatorPhaseView {
    uint8_t inUse = 0;
    std::vector<double> amplitudes;
    std::vector<double> phases;  // degrees

    void Build(std::span<const double> amplitudeLines, std::span<const double> phaseLines);
    void Clear();
};

struct RegulatorPhaseChange {
    int32_t line = -1;
    double refAmplitude = 0.0;
    double refPhase = 0.0;
    double amplitude = 0.0;
    double phase = 0.0;
};

// The phase change test of the current view against the reference with the regulator's
// first abs, rel and min thresholds: only when all four vectors have lines and both views
// the same count. True with the first changed line.
bool phase_change(const RegulatorPhaseView& reference, const RegulatorPhaseView& current,
                  double absThreshold, double relThreshold, double minThreshold,
                  RegulatorPhaseChange& result);

// The no-value rule of the views.
bool is_regulator_value(double x);

}  // namespace online
