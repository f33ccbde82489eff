#pragma once
// The 56-byte result record of the motor-current analysis, as its fields. A score is a byte
// of 1 (good) to 255 (bad); 0 means "not evaluated". A plain value.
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
