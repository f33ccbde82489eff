#pragma once
// Helpers of the buffers whose payload is one or more arrays of n values (waveforms, orbits,
// cepstra, spectra, orders): little-endian array writing and reading, the optional arrays
// (minimum and maximum spectra) that follow the fixed ones, and the check that a stored
// record's data length really fits its payload before anything is read.

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace r6600 {

struct DataRecordIndexEntry;
class Stream;

// Writes n doubles as little-endian bytes; false when a write fails.
bool write_doubles_le(Stream& stream, const double* values, int32_t n);
// Reads n little-endian doubles; false on a short read (the target may be partly filled).
bool read_doubles_le(Stream& stream, double* values, int32_t n);

// Payload bytes of n values (none for a negative n) in `fixed` arrays and each optional array
// that holds n values.
int32_t arrays_payload_size(int32_t n, int32_t fixed,
                            std::initializer_list<const std::vector<double>*> optional);
// Writes n values of each optional array that holds n values, in order; false when a write
// fails.
bool write_optional_arrays(Stream& stream, int32_t n,
                           std::initializer_list<const std::vector<double>*> optional);
// The arrays of arrayBytes bytes that a payload of payloadBytes announces: 4, 3, 2, else 1.
int64_t arrays_in_payload(int64_t payloadBytes, int64_t arrayBytes);
// After the fixed arrays of a payload: the first `present` optional arrays sized to n values
// (0.0) and read while every read so far succeeded (ok), the others emptied. Answers ok,
// false once a read fails.
bool read_optional_arrays(Stream& stream, int32_t n, int64_t present,
                          std::initializer_list<std::vector<double>*> optional, bool ok);

// The data length n of the entry's header when n x bytesPerValue fits both the payload bytes
// that the header declares and the file after the payload offset; -1 otherwise (a negative
// length, a length beyond the payload or a record cut short).
int32_t checked_data_length(const DataRecordIndexEntry& entry, const Stream& file,
                            int64_t bytesPerValue);

// How far ReadPayload of an array class got: Refused (no entry, or its data length does not
// fit, as checked_data_length), Unreached (the payload position cannot be reached; nothing
// was read) or Ready (the stream stands at the payload).
enum class PayloadStart { Refused, Unreached, Ready };
// checked_data_length of the entry (null: Refused) into length, then the seek to its payload.
PayloadStart seek_array_payload(const DataRecordIndexEntry* entry, Stream& file,
                                int64_t bytesPerValue, int32_t& length);

// Whether bytes (not negative) fit both the payload bytes that the entry's header declares
// and the file after the payload offset.
bool payload_fits(const DataRecordIndexEntry& entry, const Stream& file, int64_t bytes);

}  // namespace r6600
