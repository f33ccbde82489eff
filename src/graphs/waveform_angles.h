#pragma once
// The angle of every sample of a time waveform drawn around a circle: the trace starts at
// the top (pi / 2) and runs clockwise (angles decrease), one revolution between two
// revolution marks. Radians, 0 to the right, counter-clockwise positive. Any thread.

#include <cstdint>
#include <vector>

// angles is resized to n. marks holds one byte per sample, 1 where a revolution starts
// (null: none). Without two marks the step is 2 pi x speed x sample step when the speed is
// above 0, else 2 pi / n (the record is one revolution). From the second mark on, each
// stretch up to the next mark spans 2 pi; the last stretch keeps the step before it. The
// running angle is never reset at a mark.
void compute_waveform_angles(const uint8_t* marks, int32_t n, double speedHz, double sampleStep,
                             std::vector<double>& angles);
