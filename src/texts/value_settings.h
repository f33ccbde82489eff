#pragma once
// The instrument-wide settings that the value texts read, in one place: the display
// precisions, the module numbering, the phase range, the unit choices and the spectrum
// detection mode. Each call reads the current value from the settings objects that the
// settings store loads, so a changed setting shows in the next text.
//
// Read-only; callable from any thread (the settings change on the UI thread only).

#include <cstdint>

#include "core/unit.h"
#include "params/data_cell_graph_settings.h"

namespace texts {

// "precision graph", "precision status", "precision params": significant digits.
int32_t precision_graph();
int32_t precision_status();
int32_t precision_params();
// "small num visible": status values below 0.001 in engineering notation.
bool small_num_visible();
// "modul offset": index of the instrument's first module, added to module letters and
// channel numbers.
int32_t modul_offset();
// "phase range": 1 shows phases from 0 to 360 degrees, other values -180 to 180.
int32_t phase_range();
// The angle moved once into the phase range (no modulo).
double normalize_phase(double degrees);
// "units type": 1 selects the imperial unit of a metric/imperial pair.
int32_t units_type();
// "frequency unit", "speed unit": unit codes of the unit table.
int32_t frequency_unit_code();
int32_t speed_unit_code();

// The measuring modules: total count and modules per group.
int32_t module_count();
int32_t modules_per_group();
// "dc and tacho multiplexed" (section "MULTIPLEXER").
bool dc_and_tacho_multiplexed();
// "dc input in mA" (section "INSTRUMENT"): DC sensitivities are given per mA.
bool dc_input_in_milliamps();

// The detection mode of the spectrum settings (1 0-P, 2 P-P, 3 RMS; other values as
// stored).
int32_t spectrum_detection_mode();

// The force, acceleration, velocity and displacement units of the unit system, from which
// the frequency-response kinds take their unit pairs.
r6600::FrfUnitSet frf_units();

}  // namespace texts
