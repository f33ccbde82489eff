#pragma once
// The severity scores and the 56-byte result record of the motor-current analysis. A score
// is a byte of 1 (good) to 255 (bad); 0 means "not evaluated". Plain functions.
//
// Record, little-endian: bytes 0 to 3 the scores (sideband, unbalance, slot, distortion);
// floats at 4, 8, 12 the RMS currents of phases 1 to 3; at 16, 20, 24 their phase shifts
// (degrees); at 28, 32, 36 their harmonic distortions; at 40, 44, 48, 52 the line frequency,
// the synchronous frequency, the speed and the slip frequency (Hz).

#include <array>
#include <cstdint>

struct McaResult {
    uint8_t sideband = 0;
    uint8_t unbalance = 0;
    uint8_t slot = 0;
    uint8_t distortion = 0;
    std::array<double, 3> current{};
    std::array<double, 3> phaseShift{};
    std::array<double, 3> harmonicDistortion{};
    double lineFrequency = 0.0;
    double synchronous = 0.0;
    double speed = 0.0;
    double slip = 0.0;

    void Write(std::array<uint8_t, 56>& record) const;
    // The fields of a record.
    static McaResult Read(const std::array<uint8_t, 56>& record);
};

// A score from its raw value y: above 255.5 gives 255; below 0 (or not a number) 1;
// otherwise y rounded half up, at least 1.
uint8_t mca_score(double y);
// The sideband line through (la, 85) and (lb, 170) at the sideband ratio x (dB); 170 when
// la = lb.
double sideband_value(double x, double la, double lb);
// 2125 x the largest |I_i - mean| / I_i of the three currents.
double unbalance_value(const std::array<double, 3>& currents);
// (85 / 15) x 20 log10(r) for the slot-to-noise ratio r: 15 dB gives 85.
double slot_value(double ratio);
