#pragma once
// MemBitmap: a picture in memory with a lock of its own, so one thread may load it while
// another draws it. It loads uncompressed 24-bit BMP files (gfx::load_bmp, the one BMP
// reader, with its size limits; nothing is read past a file's end) and offers plain,
// stretched (nearest pixel) and colour-keyed drawing and pixel access. Pixels cross the
// interface as Windows colour values (0x00BBGGRR).
//
// Every operation holds the picture's recursive lock, except DrawPart, GetSize and Picture,
// whose callers are UI-thread windows drawing their own pictures. Width and height are 0
// until a picture is made; Release drops the pixels but keeps them.

#include <filesystem>
#include <memory>
#include <mutex>

#include "platform/gfx/colour.h"
#include "platform/gfx/draw_context.h"
#include "platform/gfx/geometry.h"
#include "platform/gfx/image.h"

namespace widgets {

class MemBitmap {
  public:
    MemBitmap() = default;
    ~MemBitmap();
    MemBitmap(const MemBitmap&) = delete;
    MemBitmap& operator=(const MemBitmap&) = delete;

    // Drops the pixels (width and height stay).
    void Release();
    // A new black RGB24 picture of the size; false (and empty) when it cannot be made.
    bool Create(int width, int height);
    // Replaces the picture by the BMP file's; false (and empty) when the file is not an
    // uncompressed one-plane 24-bit BMP the reader accepts. A top-down file loads upright.
    bool LoadBmp(const std::filesystem::path& path);

    bool IsEmpty() const;
    // The whole picture at (x, y) in its own size; nothing when empty.
    void DrawAt(gfx::DrawContext& dc, int x, int y) const;
    void DrawAt(gfx::DrawContext& dc, gfx::Point p) const { DrawAt(dc, p.x, p.y); }
    // The whole picture stretched (nearest pixel) into the rectangle.
    void DrawStretched(gfx::DrawContext& dc, const gfx::Rect& r) const;
    // The part of the picture that the rectangle selects, to (0, 0) of the context.
    void DrawPart(gfx::DrawContext& dc, const gfx::Rect& r) const;
    // The whole picture stretched into the rectangle, pixels of the key colour left out.
    void DrawTransparent(gfx::DrawContext& dc, const gfx::Rect& r, gfx::ColorRef key) const;
    // The same at (x, y) in the picture's own size.
    void DrawTransparentAt(gfx::DrawContext& dc, int x, int y, gfx::ColorRef key) const;

    // The pixel's colour; 0 when empty or outside the picture.
    gfx::ColorRef GetPixel(int x, int y) const;
    // Sets the pixel when it lies inside a picture.
    void SetPixel(int x, int y, gfx::ColorRef colour);
    // Every pixel that is neither the kept colour nor the new one becomes the new one (a
    // one-colour silhouette that keeps its transparent colour).
    void Recolour(gfx::ColorRef kept, gfx::ColorRef colour);

    gfx::Size GetSize() const { return {width_, height_}; }
    // A drawing context over the pixels for the owner to draw into; null when empty. The
    // context must not outlive the picture, nor be used while another thread draws it.
    std::unique_ptr<gfx::DrawContext> OpenContext();
    // The pixels (unlocked; the owner's thread).
    const gfx::Image& Picture() const { return image_; }

  private:
    // Releases the picture, then keeps the image when it is not empty.
    bool Take(gfx::Image image);

    mutable std::recursive_mutex lock_;
    gfx::Image image_;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace widgets
