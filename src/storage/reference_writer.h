#pragma once
// Writers of one reference record at a stream's position (see storage/reference.h for the
// layout). The header is a new header with byte 29 set (the type parameters follow), the
// data length of the type parameters at bytes 53-56, the reference's time in both time
// fields and the given speed; the item id stays 0 (the "references" index carries it).
// Each returns false at the first failed write, and writes nothing without type
// parameters. Any thread that owns the stream.

#include <cstdint>
#include <span>

#include "core/filetime.h"

namespace r6600 {

class DataCellTypeParam;
class Stream;

// Header and type parameters only.
bool write_reference_head(Stream& stream, FILETIME time, double speed,
                          const DataCellTypeParam* params);
// The head and one double.
bool write_reference_value(Stream& stream, double value, FILETIME time, double speed,
                           const DataCellTypeParam* params);
// The head and data length doubles (the older per-item file), or floats (the "references"
// file). False, with nothing written, when values holds fewer than the data length.
bool write_reference_spectrum(Stream& stream, std::span<const double> values, FILETIME time,
                              double speed, const DataCellTypeParam* params);
bool write_reference_spectrum_float(Stream& stream, std::span<const double> values, FILETIME time,
                                    double speed, const DataCellTypeParam* params);

}  // namespace r6600
