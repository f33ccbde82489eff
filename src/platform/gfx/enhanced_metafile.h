#pragma once
// Pictures in the two Windows forms that documents embed: a device-independent bitmap and
// an enhanced metafile holding such a bitmap. Both are built in memory, little-endian,
// field by field.
//
// The metafile has three records: the header (bounds in the reference device's pixels,
// frame in 0.01 mm), one stretch-DIB-bits record that copies the whole picture onto the
// bounds, and the end-of-file record. Its reference device is a screen of the given
// resolution, 20 by 15 inches, so the frame is the picture's size at that resolution
// (384 pixels at 96 dpi give 4 inches, a frame of 10160).
//
// Pure functions; any thread.

#include <string>

#include "platform/gfx/image.h"

namespace gfx {

// A 40-byte bitmap information header (24 bits per pixel, no compression, every other
// field 0) followed by the rows bottom-up, blue, green and red per pixel, each row padded
// with zeros to a multiple of 4 bytes.
std::string device_independent_bitmap(const Image& image);

// Bytes of one row of device_independent_bitmap.
int dib_row_bytes(int width);

// The picture as an enhanced metafile for a reference screen of dots_per_inch (above 0).
std::string enhanced_metafile_of(const Image& image, int dots_per_inch);

}  // namespace gfx
