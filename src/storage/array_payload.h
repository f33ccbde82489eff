#pragma once
// Helpers of the buffers whose payload is one or more arrays of n values (waveforms, orbits,
// cepstra): little-endian array writing and reading, and the check that a stored record's
// data length really fits its payload before anything is read. Pure functions.

#include <cstdint>

namespace r6600 {

struct DataRecordIndexEntry;
class Stream;

// Writes n doubles as little-endian bytes; false when a write fails.
bool write_doubles_le(Stream& stream, const double* values, int32_t n);
// Reads n little-endian doubles; false on a short read (the target may be partly filled).
bool read_doubles_le(Stream& stream, double* values, int32_t n);

// The data length n of the entry's header when n x bytesPerValue fits both the payload bytes
// that the header declares and the file after the payload offset; -1 otherwise (a negative
// length, a length beyond the payload or a record cut short).
int32_t checked_data_length(const DataRecordIndexEntry& entry, const Stream& file,
                            int64_t bytesPerValue);

// Whether bytes (not negative) fit both the payload bytes that the entry's header declares
// and the file after the payload offset.
bool payload_fits(const DataRecordIndexEntry& entry, const Stream& file, int64_t bytes);

}  // namespace r6600
