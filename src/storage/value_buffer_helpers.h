#pragma once
// Helpers shared by the value buffers (one to three doubles or a byte per record): payload
// writing, the conversion of level records that older versions stored in decibels, the
// running minimum and maximum of a reading, and the Cartesian trend columns. Pure functions.

#include <cstdint>

namespace r6600 {

class DataCellTypeParam;
class DataRecordHeader;
class Stream;

// Degrees to radians.
inline constexpr double kRadiansPerDegree = 0.017453292519943295;

// Writes the double as 8 little-endian bytes.
bool write_double_le(Stream& stream, double value);

// A level (L, Leq) of a record written by an older version, which stored decibels (header
// int32 at byte 127 = 0): 10^(v/20) x the 0 dB reference of the definition's unit. Other
// records, other types and values that hold no value come back unchanged.
double level_from_stored(double value, const DataRecordHeader& header,
                         const DataCellTypeParam& params);

// The running minimum and maximum of a reading over its averages: widened by x while the
// reading counts more than one average, else both x.
inline void update_min_max(double x, int32_t averages, double& minimum, double& maximum) {
    if (averages > 1) {
        minimum = x < minimum ? x : minimum;
        maximum = x > maximum ? x : maximum;
    } else {
        minimum = x;
        maximum = x;
    }
}

// magnitude x cos(angle) and magnitude x sin(angle) (degrees); both hold no value when either
// input holds none.
void polar_to_cartesian(double magnitude, double angleDegrees, double& re, double& im);

}  // namespace r6600
