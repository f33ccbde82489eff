#pragma once
// The units chosen for showing frequencies and speeds, and the texts of the battery and
// temperature readings.
//
// Frequencies and speeds are kept in Hz and shown multiplied by the factor of the unit that
// the settings "frequency unit" and "speed unit" choose (a unit code of the unit table,
// default 13 = Hz): 60 for CPM and RPM. A code that is no frequency unit is shown as Hz,
// while its unit record keeps the configured code. Each setting has one cache of factor,
// name and unit record (type = the code, no SI prefix), looked up again only when the
// setting's code differs from the cached one; every accessor refreshes first. Refreshing
// the speed cache to a new code also makes that unit the default speed unit of new
// measurement definitions (params/default_speed_units.h).
//
// Thread-safe.

#include <string>

#include "instrument/board_readings.h"
#include "core/unit.h"

// The factor, the display name ("Hz", "CPM") and the unit record of the "frequency unit"
// setting.
double FreqUnitFactor();
std::wstring FreqUnitName();
r6600::Unit FreqUnitRecord();
// The same for the "speed unit" setting.
double SpeedUnitFactor();
std::wstring SpeedUnitName();
r6600::Unit SpeedUnitRecord();
// The refresh alone, after the settings changed.
void RefreshFreqUnit();
void RefreshSpeedUnit();

// The name and factor of a unit code when it is a frequency unit, else those of Hz;
// always true.
bool lookup_frequency_unit(int32_t unit, std::wstring& name, double& factor);

// "%.2f V" of the voltage.
std::wstring battery_voltage_text(const BatteryReading& reading);
// "error I2C (0x%x)" with the error code when the I2C flag is set, else "error (0x%x)" when
// the error flag is set, else "%.1f °C" of the temperature.
std::wstring temperature_text(const TemperatureReading& reading);
