#pragma once
// Fixed bound sets for the value entries of the waveform-animation dialog. Each call returns
// a new list, the minimum first.

#include "params/extreme.h"

namespace r6600 {

// -1000 <= value <= 1000.
BoundSet SymmetricThousandBounds();
// 0 <= value <= 1000.
BoundSet PositiveThousandBounds();

}  // namespace r6600
