#include "widgets/key_picture.h"

#include "widgets/drawing_style.h"
#include "widgets/drawing_style_names.h"
#include "widgets/layout_record.h"
#include "widgets/skin.h"

namespace {

// The picture file slot of vector pictures (find_picture_file's ".emf" index).
constexpr int kVectorPictureIndex = 1;

}  // namespace

void KeyPicture::Render(const PictureFile& picture, int width, int height,
                        const gfx::BrushPtr& background, bool mirrored) {
    Release();
    PictureHolder holder;
    if (!holder.Load(picture))
        return;
    const bool vector = picture.index == kVectorPictureIndex;
    const int w = vector ? width : holder.Width();
    const int h = vector ? height : holder.Height();
    gfx::Image image(w, h);
    if (image.IsEmpty())
        return;
    {
        gfx::DrawContext dc(image);
        if (background) {
            dc.FillRect(image.Bounds(), *background);
            dc.FrameRect(image.Bounds(), *background);
        }
        holder.Draw(dc, image.Bounds(), skin().transparentColour.ToColorRef());
    }
    if (mirrored) {
        gfx::Image flipped(w, h);
        gfx::DrawContext dc(flipped);
        dc.StretchBlt(flipped.Bounds(), image, image.Bounds(), gfx::StretchFilter::Nearest, true);
        image = std::move(flipped);
    }
    image_ = std::move(image);
}

void KeyPicture::Draw(gfx::DrawContext& dc, const gfx::Rect& rect) const {
    const int w = image_.Width();
    const int h = image_.Height();
    if (rect.Width() == w && rect.Height() == h) {
        if (!image_.IsEmpty())
            dc.BitBlt(rect, image_, {0, 0});
        return;
    }
    if (!layout_record().IsSoftKeyLayout()) {
        if (!image_.IsEmpty())
            dc.StretchBlt(rect, image_, image_.Bounds());
        return;
    }
    if (const gfx::BrushPtr& brush = drawing_style().Brushes[style::KeyboardBrush])
        dc.FillRect(rect, *brush);
    if (image_.IsEmpty())
        return;
    const int left = (rect.left + rect.right) / 2 - w / 2;
    const int top = (rect.top + rect.bottom) / 2 - h / 2;
    dc.BitBlt(gfx::Rect(left, top, left + w, top + h), image_, {0, 0});
}

void KeyPicture::Release() {
    image_ = gfx::Image();
}

void TextLines::Resize(size_t n) {
    lines_.assign(n, Line{});
}

void TextLines::ClearTexts() {
    for (Line& line : lines_)
        line.text.clear();
}

void TextLines::Layout(const gfx::Rect& rect, int lineHeight) {
    if (lines_.empty())
        return;
    int y = (rect.top + rect.bottom) / 2 - lineHeight * int(lines_.size()) / 2;
    for (Line& line : lines_) {
        line.rect = gfx::Rect(rect.left, y, rect.right, y + lineHeight);
        y += lineHeight;
    }
}

void TextLines::Draw(gfx::DrawContext& dc) const {
    for (const Line& line : lines_)
        dc.DrawText(line.text, line.rect,
                    gfx::DT_CENTER | gfx::DT_VCENTER | gfx::DT_SINGLELINE | gfx::DT_NOPREFIX);
}
