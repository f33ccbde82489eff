#pragma once
// The scale and the name of the units chosen for frequencies and speeds.
//
// Frequencies and speeds are kept in Hz and shown multiplied by the factor of the unit that
// the settings "frequency unit" and "speed unit" choose (a unit code of the unit table,
// default 13 = Hz): 60 for CPM and RPM. A code that is no frequency unit counts as Hz. The
// factor and name are cached per setting and looked up again when the setting changes.
//
// Thread-safe.

#include <string>

// The factor and the display name ("Hz", "CPM") of the "frequency unit" setting.
double FreqUnitFactor();
std::wstring FreqUnitName();
// The same for the "speed unit" setting.
double SpeedUnitFactor();
std::wstring SpeedUnitName();
