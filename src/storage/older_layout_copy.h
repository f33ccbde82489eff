#pragma once
// The copies between a buffer's payload and an older compact layout
// (storage/data_buffer_old.h) that the buffer classes share. Every copy first checks that
// the layout holds the bytes it touches: a layout read from an older file may be smaller
// than what a class copies (a wrong layout for the data type, a count the file set), and
// then nothing is copied. Little-endian doubles, packed.

#include <cstdint>
#include <functional>
#include <initializer_list>

namespace r6600 {

class DataBufferOld;
class Stream;

// The layout reports at least bytes bytes and has storage for them (always true for 0).
bool old_layout_holds(const DataBufferOld& old, int64_t bytes);
// The values one after the other from the layout's first byte; false, with nothing
// written, when the layout holds fewer bytes.
bool export_doubles(DataBufferOld& old, std::initializer_list<double> values);
// The doubles from the layout's first byte into the targets in order; false, with no
// target changed, when the layout holds fewer bytes.
bool import_doubles(const DataBufferOld& old, std::initializer_list<double*> targets);

// The layout sized for n elements (SetCount), then count elements from its first byte, each
// one value of every array in turn (a single array: its count values one after the other);
// false, with nothing written, when it cannot be sized or holds fewer bytes.
bool export_double_arrays(DataBufferOld& old, int32_t n,
                          std::initializer_list<const double*> arrays, int32_t count);
// count such elements from the layout's first byte into the arrays; false, with no array
// changed, when the layout holds fewer bytes.
bool import_double_arrays(const DataBufferOld& old, std::initializer_list<double*> arrays,
                          int32_t count);
// The sample layout: n elements of a flag byte and a little-endian double, from out (9n
// bytes; the caller has checked that the layout holds them).
void store_flagged_samples(uint8_t* out, const uint8_t* flags, const double* samples, int32_t n);
// The reverse; flags may be null (the flag bytes are skipped).
void load_flagged_samples(const uint8_t* in, uint8_t* flags, double* samples, int32_t n);
// The serialized-state layout (DataBufferOldBytes): size zero bytes, then write over a
// stream on them; false for another layout or a failed write.
bool export_serialized(DataBufferOld& old, int32_t size, const std::function<bool(Stream&)>& write);
// read over a stream on the layout's bytes; false for another layout, one without bytes or
// a failed read.
bool import_serialized(const DataBufferOld& old, const std::function<bool(Stream&)>& read);
// size bytes from the start of the layout, or into it; false, with nothing copied, when the
// layout holds fewer bytes.
bool export_bytes(DataBufferOld& old, const uint8_t* bytes, int32_t size);
bool import_bytes(const DataBufferOld& old, uint8_t* bytes, int32_t size);

}  // namespace r6600
