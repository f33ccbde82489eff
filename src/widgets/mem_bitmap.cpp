/*
 * Keeps one gfx::Image behind a recursive mutex and lets callers replace, draw or edit it. Create
 * and LoadBmp build a new image and hand it to Take, which stores it together with its width and
 * height. Drawing and pixel access check for an empty image and then do nothing or return 0, so a
 * caller may draw before a load or after a failed one.
 */
#include "widgets/mem_bitmap.h"

#include "platform/gfx/bmp_reader.h"

namespace widgets {

using Lock = std::lock_guard<std::recursive_mutex>;

MemBitmap::~MemBitmap() {
    Lock lock(lock_);
    image_ = gfx::Image();
}

void MemBitmap::Release() {
    Lock lock(lock_);
    image_ = gfx::Image();
}

bool MemBitmap::Take(gfx::Image image) {
    Lock lock(lock_);
    // Release locks again, which works only because the mutex is recursive. The old pixels go
    // before the new image is checked, so a failed load leaves no picture, while width_ and
    // height_ keep the previous size.
    Release();
    if (image.IsEmpty())
        return false;
    image_ = std::move(image);
    width_ = image_.Width();
    height_ = image_.Height();
    return true;
}

bool MemBitmap::Create(int width, int height) {
    Lock lock(lock_);
    return Take(gfx::Image(width, height));
}

std::unique_ptr<gfx::DrawContext> MemBitmap::OpenContext() {
    Lock lock(lock_);
    if (image_.IsEmpty())
        return nullptr;
    return std::make_unique<gfx::DrawContext>(image_);
}

bool MemBitmap::LoadBmp(const std::filesystem::path& path) {
    Lock lock(lock_);
    // The lock is held while the file is read, so a thread that wants to draw waits until the load
    // has ended.
    return Take(gfx::load_bmp(path));
}

bool MemBitmap::IsEmpty() const {
    Lock lock(lock_);
    return image_.IsEmpty();
}

void MemBitmap::DrawAt(gfx::DrawContext& dc, int x, int y) const {
    Lock lock(lock_);
    if (!image_.IsEmpty())
        dc.BitBlt(gfx::Rect::FromSize({x, y}, image_.GetSize()), image_, {0, 0});
}

void MemBitmap::DrawStretched(gfx::DrawContext& dc, const gfx::Rect& r) const {
    Lock lock(lock_);
    if (!image_.IsEmpty())
        dc.StretchBlt(r, image_, image_.Bounds(), gfx::StretchFilter::Nearest);
}

void MemBitmap::DrawPart(gfx::DrawContext& dc, const gfx::Rect& r) const {
    if (!image_.IsEmpty())
        dc.BitBlt(gfx::Rect::FromSize({0, 0}, r.GetSize()), image_, r.TopLeft());
}

void MemBitmap::DrawTransparent(gfx::DrawContext& dc, const gfx::Rect& r, gfx::ColorRef key) const {
    Lock lock(lock_);
    if (!image_.IsEmpty())
        dc.TransparentBlt(r, image_, image_.Bounds(), gfx::Colour::FromColorRef(key));
}

void MemBitmap::DrawTransparentAt(gfx::DrawContext& dc, int x, int y, gfx::ColorRef key) const {
    Lock lock(lock_);
    DrawTransparent(dc, gfx::Rect::FromSize({x, y}, image_.GetSize()), key);
}

gfx::ColorRef MemBitmap::GetPixel(int x, int y) const {
    Lock lock(lock_);
    // 0 is also the value of black, so the result alone does not tell a black pixel from a missing
    // one.
    if (image_.IsEmpty() || x < 0 || y < 0 || x >= image_.Width() || y >= image_.Height())
        return 0;
    return image_.GetPixel(x, y).ToColorRef();
}

void MemBitmap::SetPixel(int x, int y, gfx::ColorRef colour) {
    Lock lock(lock_);
    if (image_.IsEmpty() || x < 0 || y < 0 || x >= image_.Width() || y >= image_.Height())
        return;
    image_.SetPixel(x, y, gfx::Colour::FromColorRef(colour));
    image_.MarkDirty();
}

void MemBitmap::Recolour(gfx::ColorRef kept, gfx::ColorRef colour) {
    Lock lock(lock_);
    if (image_.IsEmpty())
        return;
    // Colours are compared without their top byte, but a changed pixel gets the whole target
    // value, top byte included.
    const uint32_t keep = gfx::Colour::FromColorRef(kept).Pixel() & 0x00FFFFFFu;
    const uint32_t target = gfx::Colour::FromColorRef(colour).Pixel();
    for (int y = 0; y < image_.Height(); ++y) {
        uint32_t* row = image_.Row(y);
        for (int x = 0; x < image_.Width(); ++x) {
            const uint32_t rgb = row[x] & 0x00FFFFFFu;
            if (rgb != keep && rgb != (target & 0x00FFFFFFu))
                row[x] = target;
        }
    }
    image_.MarkDirty();
}

}  // namespace widgets
