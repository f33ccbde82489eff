#pragma once
// A picture in memory: a Cairo image surface, RGB24 or ARGB32.
//
// Pixels are 32-bit native words: RGB24 is 0x??RRGGBB (the top byte is unused and kept 0xFF
// by the layer's own writes), ARGB32 is premultiplied 0xAARRGGBB. Row(y) points at the
// first pixel of row y; rows are Stride() bytes apart. This is the layout of a
// little-endian XRGB8888 texture, so a display can upload rows as they are.
//
// An Image owns its surface; it is movable, not copyable (Clone() makes a deep copy).
// A default-constructed or failed image is empty (IsEmpty(), width and height 0).
//
// Images are not thread-safe by themselves. When one thread loads a picture and another
// draws it, both hold the image's lock (lock()/unlock(), recursive, so a drawing context
// holding it may call helpers that take it again); std::lock_guard<Image> works.
//
// After writing pixels through Row() while a drawing context is open on the image, call
// MarkDirty() so Cairo drops anything it cached of the old pixels.

#include <cstdint>
#include <memory>
#include <mutex>

#include "platform/gfx/colour.h"
#include "platform/gfx/geometry.h"

typedef struct _cairo_surface cairo_surface_t;

namespace gfx {

enum class PixelFormat { Rgb24, Argb32 };

class Image {
  public:
    Image();
    // A new image, RGB24 filled black or ARGB32 fully transparent. Width or height <= 0,
    // or a size Cairo refuses, gives an empty image.
    Image(int width, int height, PixelFormat format = PixelFormat::Rgb24);
    ~Image();
    Image(Image&& o) noexcept;
    Image& operator=(Image&& o) noexcept;
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    Image Clone() const;

    bool IsEmpty() const { return surface_ == nullptr; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    Size GetSize() const { return {width_, height_}; }
    Rect Bounds() const { return {0, 0, width_, height_}; }
    int Stride() const { return stride_; }
    PixelFormat Format() const { return format_; }

    uint8_t* Data() { return data_; }
    const uint8_t* Data() const { return data_; }
    uint32_t* Row(int y) { return reinterpret_cast<uint32_t*>(data_ + size_t(y) * stride_); }
    const uint32_t* Row(int y) const {
        return reinterpret_cast<const uint32_t*>(data_ + size_t(y) * stride_);
    }

    // The colour of a pixel (RGB24 as is; ARGB32 un-premultiplied, alpha dropped);
    // black outside the image.
    Colour GetPixel(int x, int y) const;
    // Sets an opaque pixel; nothing outside the image.
    void SetPixel(int x, int y, Colour c);
    // Fills the whole image with an opaque colour.
    void Fill(Colour c);

    // Tells Cairo the pixels changed behind its back.
    void MarkDirty();
    // The Cairo surface (owned by the image), for the drawing layer's own use.
    cairo_surface_t* CairoSurface() const { return surface_; }
    // Takes a surface reference over (an image surface of RGB24 or ARGB32 format).
    static Image Adopt(cairo_surface_t* surface);

    // The image's recursive lock.
    void lock() { lock_->lock(); }
    void unlock() { lock_->unlock(); }
    bool try_lock() { return lock_->try_lock(); }

  private:
    void Reset();
    cairo_surface_t* surface_ = nullptr;
    uint8_t* data_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    int stride_ = 0;
    PixelFormat format_ = PixelFormat::Rgb24;
    std::unique_ptr<std::recursive_mutex> lock_;
};

}  // namespace gfx
