#pragma once
// The whole seconds a running reading shows for its progress: the header's "T:" and the
// count-down bar both take their figure from here, so the two never disagree on rounding or
// on when the total replaces the elapsed time.

#include <cstdint>

// seconds rounded (halves up) once it has reached 1 s in the run; reachedOneSecond is set
// then and stays set. Below 1 s: the rounded totalSeconds when reachedOneSecond is set and
// totalDue holds (the reading is over), else 0. A value outside the int32 range is clamped;
// a non-number counts as below 1 s.
int32_t progress_value(double seconds, bool& reachedOneSecond, bool totalDue, double totalSeconds);
