#pragma once
// SpectrumAverager: the compact averager of magnitude arrays (band levels, overall values,
// time blocks, speeds) that the level, octave, amplitude-phase, centre-line, orbit and time
// processors keep over their blocks. It replaces the values it is given by the average so
// far, in place.
//
// Modes: 1 peak hold, 2 exponential, any other linear. Add averages magnitudes as RMS;
// AddMean as the arithmetic mean. Linear and peak-hold averaging run in blocks of N values:
// the (N + 1)-th starts a new block and comes back unchanged. Exponential RMS averaging
// (Add in mode 2) saturates its count at N, so from then on each value enters with weight
// 1 / N. With N <= 1 nothing is averaged.
//
// The accumulator is allocated at Init; Add and AddMean neither allocate nor wait. Owned by
// one processor and used by its thread.

#include <cstdint>
#include <optional>
#include <vector>

class SpectrumAverager {
  public:
    // Frees the accumulator; N below 1 becomes 1; mode 2 stays 2 only with
    // `exponential_allowed`, else it becomes 0 (linear). With N > 1 the accumulator holds
    // `length` values and count is 0; with N = 1 count is 1.
    void Init(int32_t length, int32_t n, int32_t mode, bool exponential_allowed);
    // Init with N = 1 and mode 0 where the definition has no such setting. True when no
    // averaging takes place (N <= 1).
    bool InitFrom(int32_t length, std::optional<uint32_t> n, std::optional<int32_t> mode,
                  bool exponential_allowed);
    // RMS average of `length` magnitudes, in place (peak hold in mode 1).
    void Add(double* values);
    // Arithmetic mean of `length` values, in place (peak hold in mode 1; mode 2 averages
    // linearly here, restarting after N like mode 0).
    void AddMean(double* values);
    // count 0 with N > 1, else 1.
    void Reset();
    // A block of N values is complete (never in exponential mode, which has no end).
    bool IsComplete() const { return count >= target && mode != 2; }

    std::vector<double> accumulator;  // `length` values, only with N > 1
    int32_t length = 0;
    int32_t mode = 0;
    uint32_t target = 1;  // N
    uint32_t count = 1;   // values taken in the current block
};
