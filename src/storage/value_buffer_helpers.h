#pragma once
// Helpers shared by the value buffers (one to three doubles or a byte per record): payload
// writing, the conversion of level records that older versions stored in decibels, and the
// Cartesian trend columns. Pure functions.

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

// magnitude x cos(angle) and magnitude x sin(angle) (degrees); both hold no value when either
// input holds none.
void polar_to_cartesian(double magnitude, double angleDegrees, double& re, double& im);

}  // namespace r6600
