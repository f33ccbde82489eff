#pragma once
// The copies between a buffer's payload and an older compact layout
// (storage/data_buffer_old.h) that the buffer classes share. Every copy first checks that
// the layout holds the bytes it touches: a layout read from an older file may be smaller
// than what a class copies (a wrong layout for the data type, a count the file set), and
// then nothing is copied. Little-endian doubles, packed.

#include <cstdint>
#include <initializer_list>

namespace r6600 {

class DataBufferOld;

// The layout reports at least bytes bytes and has storage for them (always true for 0).
bool old_layout_holds(const DataBufferOld& old, int64_t bytes);
// The values one after the other from the layout's first byte; false, with nothing
// written, when the layout holds fewer bytes.
bool export_doubles(DataBufferOld& old, std::initializer_list<double> values);
// The doubles from the layout's first byte into the targets in order; false, with no
// target changed, when the layout holds fewer bytes.
bool import_doubles(const DataBufferOld& old, std::initializer_list<double*> targets);

}  // namespace r6600
