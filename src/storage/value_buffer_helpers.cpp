/*
 * Converts stored decibel levels and polar readings for the value buffers and writes doubles as
 * bytes, keeping "no value" intact through the conversions.
 */
#include "storage/value_buffer_helpers.h"

#include <array>
#include <cmath>

#include "core/data_record_header.h"
#include "core/definitions.h"
#include "core/stream.h"
#include "core/unit.h"
#include "params/data_cell_type_param.h"
#include "storage/le_bytes.h"

namespace r6600 {

bool write_double_le(Stream& stream, double value) {
    std::array<uint8_t, 8> bytes{};
    store_le(bytes.data(), value);
    return stream.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
}

double level_from_stored(double value, const DataRecordHeader& header,
                         const DataCellTypeParam& params) {
    if (header.Get<int32_t>(DataRecordHeader::kOffsetNative) != 0 || is_invalid(value))
        return value;
    const int32_t type = params.GetEffectiveType();
    if (!is_sound_level_type(type))
        return value;
    // A stored 20 gives 10^1 = 10 times the reference, and a stored 0 gives the reference itself.
    return std::pow(10.0, value / 20.0) * db_reference(params.GetUnitOrNone());
}

void polar_to_cartesian(double magnitude, double angleDegrees, double& re, double& im) {
    // Both outputs are marked together, so no half-valid vector results. Otherwise 2 at 90 degrees
    // gives re near 0 and im 2.
    if (is_invalid(magnitude) || is_invalid(angleDegrees)) {
        set_invalid(re);
        set_invalid(im);
        return;
    }
    const double radians = angleDegrees * kRadiansPerDegree;
    re = magnitude * std::cos(radians);
    im = magnitude * std::sin(radians);
}

}  // namespace r6600
