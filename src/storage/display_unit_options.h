#pragma once
// What the graphs tell a buffer about the units they show its signal groups in
// (DataBuffer::SetupDisplayUnits): the phase range, the detection shown when the cell's graph
// settings choose none, and the instrument's units of the frequency-response formats. A plain
// value filled by the graph from the program's display settings.

#include <cstdint>

#include "params/data_cell_graph_settings.h"

namespace r6600 {

struct DisplayUnitOptions {
    // Phases shown from 0 to 360 degrees instead of -180 to 180.
    bool phaseRange0To360 = false;
    // The detection (display mode) used when the cell's graph settings hold none
    // (DataCellGraphSettings::GetModeOr); 0 leaves RMS.
    int32_t displayMode = 0;
    // Force, acceleration, velocity and displacement units of the instrument, from which the
    // cell's frequency-response format (DataCellGraphSettings::frfFormat) takes its units.
    FrfUnitSet frfUnits;
};

}  // namespace r6600
