#pragma once
// The rounding of drawing coordinates computed in floating point.
//
// Pure function; any thread.

#include <cstdint>

// The value clamped to [-10000, 10000] and rounded to the nearest integer, halves away from
// zero. NaN gives -2^31, the value the platform's conversion of NaN to an integer produced,
// which callers test for.
int32_t RoundClamped(double value);
