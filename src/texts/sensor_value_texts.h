#pragma once
// The one-line descriptions of the sensors on the inputs and the captions of the sensor
// dialogs' sensitivity and position rows.
//
// Each text has an "_into" form. Callable from any thread.

#include <string>

namespace r6600 {
class AcSensorSettings;
class DcSensorSettings;
class Unit;
}  // namespace r6600

// "100 mV / g, ICP on, 90°": the sensitivity with 5 significant digits, the unit, the ICP
// supply and, when the sensor has a valid position angle, the angle. The missing text for
// no sensor.
std::wstring format_ac_sensor(const r6600::AcSensorSettings* sensor);
// "7.87 mV / µm, -10 mV, 90°": sensitivity, unit, offset and the angle when it is valid.
std::wstring format_dc_sensor(const r6600::DcSensorSettings* sensor);

// "Sensitivity [mV / g]"; "Sensitivity [mV / -]" without a unit.
std::wstring ac_sensitivity_caption(const std::wstring* unit_text);
std::wstring ac_sensitivity_caption(const r6600::Unit* unit);
// The same with "mA" instead of "mV" when the DC inputs measure a current.
std::wstring dc_sensitivity_caption(const std::wstring* unit_text);
std::wstring dc_sensitivity_caption(const r6600::Unit* unit);
// "Position [°]".
std::wstring position_caption();

inline void format_ac_sensor_into(std::wstring& out, const r6600::AcSensorSettings* sensor) {
    out = format_ac_sensor(sensor);
}
inline void format_dc_sensor_into(std::wstring& out, const r6600::DcSensorSettings* sensor) {
    out = format_dc_sensor(sensor);
}
inline void ac_sensitivity_caption_into(std::wstring& out, const std::wstring* unit_text) {
    out = ac_sensitivity_caption(unit_text);
}
inline void ac_sensitivity_caption_into(std::wstring& out, const r6600::Unit* unit) {
    out = ac_sensitivity_caption(unit);
}
inline void dc_sensitivity_caption_into(std::wstring& out, const std::wstring* unit_text) {
    out = dc_sensitivity_caption(unit_text);
}
inline void dc_sensitivity_caption_into(std::wstring& out, const r6600::Unit* unit) {
    out = dc_sensitivity_caption(unit);
}
inline void position_caption_into(std::wstring& out) {
    out = position_caption();
}
