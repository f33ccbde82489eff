#pragma once
// Pieces shared by the sensor records of an input channel and the sensor catalogue: the
// fixed name field, the position-angle rule and the tolerance test of "similar" settings.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace r6600 {

// A sensor's name: narrow text in the code page stored beside it (UTF-8 when it came from
// JSON), zero-terminated when shorter than the field. A name of exactly 128 bytes has no
// terminator, so every reader stops after 128 bytes.
constexpr std::size_t kSensorNameBytes = 128;
using SensorName = std::array<char, kSensorNameBytes>;

// The bytes before the first zero, at most 128.
std::string_view sensor_name_view(const SensorName& name);
// The two names as texts of at most 128 bytes are equal.
bool sensor_names_equal(const SensorName& a, const SensorName& b);
// Copies text up to its first zero into the field: at most 127 bytes and a terminator (the
// rule of copy_text); the rest of the field is cleared.
void set_sensor_name(SensorName& name, std::string_view text);

// A mounting angle in degrees is valid from -360 to 360; FLT_MAX means "no angle".
constexpr bool is_valid_angle(float angle) {
    return angle >= -360.0f && angle <= 360.0f;
}

// True when b lies outside a +- percent of a. The tolerance is taken from a, so the test
// is not symmetric: 100 and 111 differ by 10 %, 111 and 100 do not. The tolerance is a
// magnitude, so a negative value (a DC offset of -5 mV) does not differ from itself.
constexpr bool differs_by_percent(double a, double b, double percent) {
    const double tolerance = (a < 0 ? -a : a) * percent / 100.0;
    return b > a + tolerance || b < a - tolerance;
}

}  // namespace r6600
