#pragma once
// Raster and vector pictures from files, and PNG saving.
//
// Raster pictures (PNG, JPEG, GIF first frame, BMP of any kind) are decoded by content
// into premultiplied ARGB32 images. Files are outside input: the size is read first and
// pictures above 16384 pixels a side or 64 megapixels are refused; a decoding error gives
// an empty image and a reason, never a crash.
//
// Vector pictures are SVG files, drawn stretched into a rectangle, mirrored on request.
// Anything else (an enhanced metafile, for example) does not load.
//
// Saving writes PNG: RGB24 images as 8-bit RGB, ARGB32 as 8-bit RGBA, through a temporary
// file that is synced and renamed over the target, so a failed save leaves an old file
// whole.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>

#include "platform/gfx/geometry.h"
#include "platform/gfx/image.h"

namespace gfx {

class DrawContext;

constexpr int kMaxPictureSide = 16384;
constexpr int64_t kMaxPicturePixels = 64LL * 1024 * 1024;

// Decodes a raster picture file; an empty image on failure (reason in *error when given).
Image load_picture(const std::filesystem::path& path, std::string* error = nullptr);
// The same from bytes in memory.
Image decode_picture(std::span<const uint8_t> bytes, std::string* error = nullptr);

// Writes an image as PNG; false (with the reason) when it could not be written.
bool save_png(const Image& image, const std::filesystem::path& path, std::string* error = nullptr);

class VectorPicture {
  public:
    VectorPicture();
    ~VectorPicture();
    VectorPicture(VectorPicture&&) noexcept;
    VectorPicture& operator=(VectorPicture&&) noexcept;

    // Loads an SVG file; false (empty picture, reason in *error) for anything else.
    bool Load(const std::filesystem::path& path, std::string* error = nullptr);
    bool IsEmpty() const { return impl_ == nullptr; }
    // The picture's own size in pixels (0 x 0 when it has none).
    Size NaturalSize() const;
    // Draws the picture stretched into the rectangle (context coordinates), mirrored left
    // to right about the rectangle when asked. Nothing when empty.
    void Draw(DrawContext& dc, const Rect& r, bool mirrored = false) const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace gfx
