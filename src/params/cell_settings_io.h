#pragma once
// Stored form and equality of the settings sub-records (params/cell_settings.h), chosen by
// the effective type of a definition. Used by DataCellTypeParam's chunk and comparison.
//
// A settings chunk is an int32 size (the whole chunk) followed by the sub-record's members
// in member order, each in its own width: bytes and bools 1, uint16 2, int32, uint32, float
// and codes 4, double 8, and the nested records as chunks of their own (Unit 36, TimeWindow
// 20, OrdersParam 6, SeverityLimits 40, SpectrumSettings 110, the recorder's selection 34
// and trigger 29). extension members are an empty chunk (the int32 4); type 47 leaves out
// reservedCode, which type 7 stores.
//
// Members kept for older readers are refreshed from their newer counterparts before they
// are written: legacyNumAvg = numAvg clamped to 255; legacyLowpass = lowpass when fs is 0 or
// the standard rate of lowpass, else 0; legacyResolution = the number of halvings of
// resolutionAps / 4 down to 1 (0 for 4 and below). Reading applies the reverse rules right
// after the member concerned, whether or not the chunk held it:
//   - legacyLowpass above 0 is copied to lowpass (a lowpass stored later overwrites it);
//   - a numAvg below 2 takes legacyNumAvg, and legacyNumAvg becomes 1;
//   - resolutionAps is 0 before its read; 0 afterwards becomes 4 x 2^legacyResolution, or 4
//     when legacyResolution is 30 or more (the shift would leave 32 bits);
//   - an octave code at or above its count (resolution 4, range 9, weighting 5, averaging 3;
//     compared as signed) becomes 0; the writer writes 0 for such a code.
// Nested records are read only while inside the settings chunk, each over its own defaults
// (a unit through read_unit_if_present).

#include <cstdint>

#include "params/cell_settings.h"

namespace r6600 {

class Stream;

// Bytes of the type's settings chunk, its size field included; 0 for a type without a
// sub-record (26 and 27 included).
int32_t cell_settings_chunk_size(int32_t effectiveType);

// Writes the settings chunk of the type, refreshing the legacy members and setting every
// extension to 4 first. False with 7 (UnknownDatacell) when the type has no sub-record or
// the settings do not hold it; otherwise false when a write or a chunk's size check fails
// (the stream's lastError says why).
bool write_cell_settings(Stream& stream, CellSettings& settings, int32_t effectiveType);

// Replaces the settings by the type's defaults, then reads the settings chunk at the
// stream's position. False with 7 for a type without a sub-record; otherwise false on a
// stream error (20 for a read past the chunk's end or the data's, 25 for a malformed
// extension block); the settings then hold what was read so far.
bool read_cell_settings(Stream& stream, CellSettings& settings, int32_t effectiveType);

// The sub-records compared member by member for the type: floats with ==, doubles with
// compare_double, units, windows, orders, limits and spectra with their own equality. Never
// compared: the legacy and extension members (legacyNumAvg only of the spectrum and the
// order spectrum), reservedCode of 9, 10 and 47, octRange of 20. True for a type without a
// sub-record; false when only one of the two holds the type's sub-record.
bool cell_settings_equal(const CellSettings& a, const CellSettings& b, int32_t effectiveType);

}  // namespace r6600
