/*
 * Manages a Cairo image surface together with cached copies of its data pointer, size, stride and
 * format. Surfaces come in through Adopt, which the sizing constructor also uses, and leave
 * through Reset, which the destructor and move assignment call. Pixel methods work directly on the
 * cached memory, so Cairo has to be flushed before and told afterwards when both touch the same
 * surface.
 */
#include "platform/gfx/image.h"

#include <cairo.h>

#include <cstring>

namespace gfx {

Image::Image() : lock_(std::make_unique<std::recursive_mutex>()) {}

// Delegating first gives even an empty image a mutex, which lock() relies on.
Image::Image(int width, int height, PixelFormat format) : Image() {
    if (width <= 0 || height <= 0)
        return;
    cairo_surface_t* s = cairo_image_surface_create(
        format == PixelFormat::Rgb24 ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32, width, height);
    // Cairo reports failure through an error surface, not a null pointer, so the status is what
    // counts.
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return;
    }
    *this = Adopt(s);
    // A new Cairo surface is zeroed, which already means transparent for ARGB32.
    if (format == PixelFormat::Rgb24) {
        Fill(Colour(0, 0, 0));
    }
}

Image::~Image() {
    Reset();
}

Image::Image(Image&& o) noexcept
    : surface_(o.surface_),
      data_(o.data_),
      width_(o.width_),
      height_(o.height_),
      stride_(o.stride_),
      format_(o.format_),
      lock_(std::move(o.lock_)) {
    o.surface_ = nullptr;
    o.data_ = nullptr;
    o.width_ = o.height_ = o.stride_ = 0;
    // The mutex moved along with the surface, so the source gets a new one and can still be
    // locked.
    o.lock_ = std::make_unique<std::recursive_mutex>();
}

Image& Image::operator=(Image&& o) noexcept {
    if (this != &o) {
        Reset();
        surface_ = o.surface_;
        data_ = o.data_;
        width_ = o.width_;
        height_ = o.height_;
        stride_ = o.stride_;
        format_ = o.format_;
        // Swapping leaves both objects with a mutex. Neither image may be locked during a move, as
        // unlock() would then reach the other mutex.
        std::swap(lock_, o.lock_);
        o.surface_ = nullptr;
        o.data_ = nullptr;
        o.width_ = o.height_ = o.stride_ = 0;
    }
    return *this;
}

void Image::Reset() {
    if (surface_)
        cairo_surface_destroy(surface_);
    surface_ = nullptr;
    data_ = nullptr;
    width_ = height_ = stride_ = 0;
}

// Owns the reference from the moment of the call: every refusal destroys the surface, so the
// caller must not release it again.
Image Image::Adopt(cairo_surface_t* surface) {
    Image img;
    if (!surface)
        return img;
    if (cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE ||
        cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return img;
    }
    const cairo_format_t f = cairo_image_surface_get_format(surface);
    if (f != CAIRO_FORMAT_RGB24 && f != CAIRO_FORMAT_ARGB32) {
        cairo_surface_destroy(surface);
        return img;
    }
    cairo_surface_flush(surface);
    img.surface_ = surface;
    img.format_ = f == CAIRO_FORMAT_RGB24 ? PixelFormat::Rgb24 : PixelFormat::Argb32;
    img.data_ = cairo_image_surface_get_data(surface);
    img.width_ = cairo_image_surface_get_width(surface);
    img.height_ = cairo_image_surface_get_height(surface);
    img.stride_ = cairo_image_surface_get_stride(surface);
    return img;
}

// Copies row by row, 4 bytes per pixel, so row padding is never copied. The copy has its own
// mutex, and this method does not take the source's lock.
Image Image::Clone() const {
    Image copy(width_, height_, format_);
    if (copy.IsEmpty())
        return copy;
    cairo_surface_flush(surface_);
    for (int y = 0; y < height_; ++y)
        std::memcpy(copy.Row(y), Row(y), size_t(width_) * 4);
    copy.MarkDirty();
    return copy;
}

Colour Image::GetPixel(int x, int y) const {
    if (IsEmpty() || x < 0 || y < 0 || x >= width_ || y >= height_)
        return Colour();
    const uint32_t p = Row(y)[x];
    if (format_ == PixelFormat::Rgb24)
        return Colour::FromPixel(p);
    const uint32_t a = p >> 24;
    if (a == 0)
        return Colour();
    // Rounded division by alpha: a stored 64 with alpha 128 gives (16320 + 64) / 128 = 128. The
    // cap at 255 covers channels larger than their alpha, which would overflow the byte.
    auto un = [a](uint32_t c) { return uint8_t(std::min<uint32_t>(255, (c * 255 + a / 2) / a)); };
    return Colour(un((p >> 16) & 0xFF), un((p >> 8) & 0xFF), un(p & 0xFF));
}

void Image::SetPixel(int x, int y, Colour c) {
    if (IsEmpty() || x < 0 || y < 0 || x >= width_ || y >= height_)
        return;
    // Unlike Fill, this leaves MarkDirty() to the caller.
    Row(y)[x] = c.Pixel();
}

void Image::Fill(Colour c) {
    if (IsEmpty())
        return;
    cairo_surface_flush(surface_);
    const uint32_t p = c.Pixel();
    for (int y = 0; y < height_; ++y) {
        uint32_t* row = Row(y);
        std::fill(row, row + width_, p);
    }
    MarkDirty();
}

void Image::MarkDirty() {
    if (surface_)
        cairo_surface_mark_dirty(surface_);
}

}  // namespace gfx
