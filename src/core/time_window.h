#pragma once
// The time window of spectra: window type and, for the transient and exponential windows,
// shift and length in milliseconds. A plain 20-byte record inside measurement definitions.

#include <cstdint>

namespace r6600 {

// Window types.
enum TimeWindowType : int32_t {
    WindowHann = 0,
    WindowRectangular = 1,
    WindowTransient = 2,
    WindowExponential = 3,
    WindowFlatTop = 4,
};

struct TimeWindow {
    int32_t size = 20;          // record size
    int32_t type = WindowHann;  // TimeWindowType
    int32_t reserved = 0;
    float shift = 0.0f;     // ms; meaningful for types 2 and 3 only
    float length = 100.0f;  // ms; meaningful for types 2 and 3 only
};

}  // namespace r6600
