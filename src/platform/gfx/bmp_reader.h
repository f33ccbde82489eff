#pragma once
// Reader of uncompressed 24-bit BMP files (the instrument's own pictures).
//
// Accepted: a 14-byte file header of type "BM" and a 40-byte info header with 24 bits per
// pixel, no compression and one plane. Width and height are the absolute values of the
// fields (a negative height means top-down rows); rows are padded to 4 bytes. Refused (an
// empty image): any other format, a side above 16384, a pixel offset below 54 or beyond the
// end of the file, a declared file size below the pixel offset, or a file that lacks more
// than 16 MiB of its pixel rows (a small damaged file must not make a huge picture). A file
// that ends before its last row otherwise loads what it holds; missing rows stay black.
// Nothing is read past the end.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "platform/gfx/image.h"

namespace gfx {

// An RGB24 image, or an empty one with the reason in *error.
Image load_bmp(const std::filesystem::path& path, std::string* error = nullptr);
Image decode_bmp(std::span<const uint8_t> bytes, std::string* error = nullptr);

}  // namespace gfx
