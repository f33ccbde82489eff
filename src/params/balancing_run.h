#pragma once
// One entry of a classic balancing job: the values of one plane in one run (the measured
// vibration, the dynamic factor, the trial or correction weight and its split), with the
// error and warning bits of the computation. The balancing project keeps them in run-major
// order and stores each as the record below. A plain value that owns its lists; one thread
// at a time.
//
// Record (little-endian, offsets; size 275 + 8 x n): 0 int32 size | 4 errorFlags | 5
// warningFlags | 6 source | 7 time (FILETIME) | 15 isTrim | 19 runKind | 23 detection |
// 27 plane | 28 channel | 29 vibrationUnit | 65 speedUnit | 101 massUnit (36-byte unit chunks)
// | 137 amplitude | 145 phase | 153 speed | 161 mass | 169 massAngle | 177 two reserved doubles
// | 193 dynamic-factor chunk of 60 bytes: int32 60, dfAmplitude, dfPhase, dfUnit, dfDetection |
// 253 splitAngle1 | 261 splitAngle2 | 269 splitComponent1 | 270 splitComponent2 |
// 271 int32 n | 275 blockAngles (n doubles, degrees).
// Doubles without a value hold the largest double; angles are degrees.

#include <array>
#include <complex>
#include <cstdint>
#include <vector>

#include "core/filetime.h"
#include "core/unit.h"

namespace r6600 {

class Stream;

// Display data of the balancing screens: computed, never stored. The balancer screen keeps
// the spectrum of a reading here: lists 0 to 4 are the stored amplitudes, the stored phases
// (degrees), the line frequencies (Hz), the amplitudes and phases converted for display;
// amplitudeUnit is the unit of the stored amplitudes and maxDisplayAmplitude the largest
// valid converted amplitude (0 when none).
struct BalancingViewCache {
    std::array<std::vector<double>, 5> lists;
    int32_t word = 0;
    std::vector<double> further;
    Unit amplitudeUnit = kUnitMmPerS;
    double maxDisplayAmplitude = 0.0;
};

class BalancingRun {
  public:
    static constexpr int32_t kFixedSerializedSize = 275;
    static constexpr int32_t kDynamicFactorSize = 60;

    // The default entry: no values, mm/s, RPM, gram, detection 3, no dynamic factor (both
    // values without a value, mm/s, detection 3).
    BalancingRun();

    int32_t workingWord = 0;  // never written or compared
    uint8_t errorFlags = 0;
    uint8_t warningFlags = 0;
    uint8_t source = 0;
    FILETIME time = 0;
    int32_t isTrim = 0;
    int32_t runKind = 0;
    int32_t detection = 3;
    uint8_t plane = 0;
    uint8_t channel = 0;
    Unit vibrationUnit = kUnitMmPerS;
    Unit speedUnit = kUnitRpm;
    Unit massUnit = kUnitGram;
    double amplitude;
    double phase;
    double speed;
    double mass;
    double massAngle;
    double reserved1;  // not compared
    double reserved2;  // not compared
    double dfAmplitude;
    double dfPhase;
    Unit dfUnit = kUnitMmPerS;  // not compared
    int32_t dfDetection = 3;    // not compared
    double splitAngle1;
    double splitAngle2;
    uint8_t splitComponent1 = 0;
    uint8_t splitComponent2 = 0;
    std::vector<double> blockAngles;
    BalancingViewCache viewCache;  // never stored or compared

    int32_t GetSerializedSize() const;
    // False with 28 (InvalidArgument) for a list too long for a record.
    bool Write(Stream& stream) const;
    // Starts from the default entry with dfAmplitude and dfPhase 0, dfDetection 0 and time 0
    // (an entry without a dynamic-factor record has none), then each field while inside; the
    // dynamic-factor record only when it starts inside. A block-angle count that is negative
    // or needs more bytes than the record has left is refused with 20. An end of data after
    // the size field is 20; before it, 2 (no further record).
    bool Read(Stream& stream);
    // Frees every list, the view cache's included.
    void Release();

    // errorFlags, warningFlags, source, time, isTrim, runKind, detection, plane, channel, the
    // three units, amplitude to massAngle, dfAmplitude, dfPhase, the split angles and
    // components and the block angles; doubles with two NaNs equal.
    bool Equals(const BalancingRun& other) const;
    bool Differs(const BalancingRun& other) const { return !Equals(other); }

    // The three flag bytes 0; amplitude, phase, speed, mass, massAngle, the split angles and
    // the dynamic factor without a value; split components 0. The block angles are emptied
    // when clearList is set, the view cache's five lists (its word and largest amplitude) when
    // clearWorkingLists is set.
    void Reset(bool clearWorkingLists, bool clearList);
    // Stores a dynamic factor with unit mm/s and detection 3.
    void SetReading(double amplitudeA, double phaseB);
    // The dynamic factor without a value, mm/s, detection 3.
    void ResetReading();
    // The result: mass, massAngle and split angles without a value, split components 0.
    void ResetValues();
    // When warningFlags is set: its bits go to errorFlags, it is cleared and the result reset.
    void CommitFlag();
    // Sum over the block angles of (cos, sin), times the factor that converts massUnit into
    // the target unit, the conversion offset added to the real part (factor 1, offset 0 when
    // the units do not convert).
    std::complex<double> GetAngleVector(const Unit& target) const;
};

// The program's default entry.
const BalancingRun& default_balancing_run();

}  // namespace r6600
