#include "core/sensor_common.h"

#include <algorithm>

#include "core/text_utils.h"

namespace r6600 {

std::string_view sensor_name_view(const SensorName& name) {
    const auto end = std::find(name.begin(), name.end(), '\0');
    return std::string_view(name.data(), static_cast<std::size_t>(end - name.begin()));
}

bool sensor_names_equal(const SensorName& a, const SensorName& b) {
    return sensor_name_view(a) == sensor_name_view(b);
}

void set_sensor_name(SensorName& name, std::string_view text) {
    // copy_text reads up to a terminator, which a full 128-byte field does not have: give it
    // a terminated copy.
    const std::string source(text);
    name.fill('\0');
    copy_text(name.data(), static_cast<int32_t>(name.size()), source.c_str());
}

}  // namespace r6600
