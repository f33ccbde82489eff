/*
 * Shows one picture from a file under an optional title line, or an error text when it cannot be
 * loaded. LoadPicture fills either picture_ or errorText_, and Draw chooses between them.
 * DrawTitle has to run first in Draw, because it sets pictureArea_, which the other two drawing
 * steps use. PlacedRect does the fitting both for moving the window and for drawing inside it. The
 * mouse handlers share pressPoint_ to turn a horizontal drag into a gallery step.
 */
#include "widgets/image_wnd.h"

#include "platform/gfx/picture.h"
#include "platform/path_codec.h"
#include "system/gui/rect_helpers.h"
#include "system/gui/text_measure.h"
#include "system/system_error_texts.h"
#include "widgets/drawing_style.h"
#include "widgets/drawing_style_names.h"

namespace widgets {

namespace {

// Whether any pixel of a premultiplied ARGB32 picture is not fully opaque.
bool has_alpha(const gfx::Image& image) {
    if (image.Format() != gfx::PixelFormat::Argb32)
        return false;
    for (int y = 0; y < image.Height(); ++y) {
        const uint32_t* row = image.Row(y);
        for (int x = 0; x < image.Width(); ++x) {
            // The top byte is the alpha value: 0x80402010 gives 0x80 and ends the search at once,
            // while a fully opaque picture is read to its last pixel.
            if ((row[x] >> 24) != 0xFF)
                return true;
        }
    }
    return false;
}

}  // namespace

ImageWnd::ImageWnd()
    : font_(drawing_style().Fonts[style::FontSmall]),
      backgroundBrush_(drawing_style().GraphBrushes[0]),
      textColour_(drawing_style().GraphColors[2]) {}

ImageWnd::~ImageWnd() = default;

void ImageWnd::LoadPicture(const std::wstring& path, const std::wstring& title) {
    path_ = path;
    title_ = title;
    // The old picture is dropped first, so after a failed load the error text is not accompanied
    // by the previous image.
    picture_ = Picture();

    gfx::Image image;
    std::string native;
    // If the path cannot be converted, image stays empty and takes the same error branch as a file
    // that cannot be read.
    if (platform::path_to_native(path, native))
        image = gfx::load_picture(native);
    if (image.IsEmpty()) {
        errorText_ = utils::com_error_text(utils::kComFail);
    } else {
        // The pixels must be examined before the next line moves the image away.
        picture_.alpha = has_alpha(image);
        picture_.image = std::move(image);
        errorText_.clear();
        // The new picture may have other proportions, so the window is fitted again into the
        // rectangle last given to PlaceInRect.
        if (!placement_.IsEmpty())
            PlaceInRect(placement_);
    }
    if (IsWindow())
        Invalidate(false);
}

gfx::Rect ImageWnd::PlacedRect(const gfx::Rect& area) const {
    return utils::fit_rect(picture_.image.Width(), picture_.image.Height(), area, enlarge,
                           pinToCorner);
}

void ImageWnd::PlaceInRect(const gfx::Rect& rect) {
    // Stored even when nothing can be moved yet, so a rectangle given before the picture is loaded
    // is used by LoadPicture later.
    placement_ = rect;
    if (HasPicture() && !rect.IsEmpty() && IsWindow())
        MoveWindow(PlacedRect(rect), true);
}

void ImageWnd::Draw(gfx::DrawContext& dc) {
    if (backgroundBrush_)
        dc.FillRect(ClientRect(), *backgroundBrush_);
    DrawTitle(dc);
    if (pictureArea_.IsEmpty())
        return;
    if (!errorText_.empty()) {
        DrawErrorText(dc);
    } else {
        DrawPicture(dc);
    }
}

void ImageWnd::DrawTitle(gfx::DrawContext& dc) {
    dc.SetTextColor(textColour_);
    dc.SetBkMode(gfx::BkMode::Transparent);
    select_font_if(dc, font_);
    dc.SetTextAlign(gfx::TA_LEFT);
    const gfx::Rect client = ClientRect();
    if (title_.empty()) {
        pictureArea_ = client;
        return;
    }
    // The title takes one text line at the top: in a client area from 0 to 200 with text 16 high,
    // the picture gets 16 to 200.
    const gfx::Rect line(client.left, client.top, client.right, client.top + text_height(dc));
    dc.DrawText(title_, line,
                gfx::DT_SINGLELINE | gfx::DT_CENTER | gfx::DT_VCENTER | gfx::DT_NOPREFIX);
    pictureArea_ = gfx::Rect(client.left, line.bottom, client.right, client.bottom);
}

void ImageWnd::DrawErrorText(gfx::DrawContext& dc) {
    // Wrapping is done on a copy, so errorText_ stays whole and can be wrapped afresh when the
    // width changes.
    std::wstring text = errorText_;
    wrap_text_to_width(dc, text, pictureArea_.Width(), false);
    dc.DrawText(text, pictureArea_, gfx::DT_CENTER | gfx::DT_WORDBREAK | gfx::DT_NOPREFIX);
}

void ImageWnd::DrawPicture(gfx::DrawContext& dc) {
    if (!HasPicture())
        return;
    const gfx::Image& image = picture_.image;
    const gfx::Rect dst = PlacedRect(pictureArea_);
    // A transparent colour takes precedence over alpha, and only pictures with neither are
    // stretched with smoothing. The 255 adds no fading of its own to the pixels' alpha.
    if (picture_.transparent) {
        dc.TransparentBlt(dst, image, image.Bounds(), *picture_.transparent);
    } else if (picture_.alpha) {
        dc.AlphaBlend(dst, image, image.Bounds(), 255);
    } else {
        dc.StretchBlt(dst, image, image.Bounds(), gfx::StretchFilter::Smooth);
    }
}

void ImageWnd::DrawBuffer(gfx::DrawContext* dc) {
    if (dc)
        Draw(*dc);
}

void ImageWnd::OnPaint(gfx::DrawContext& dc) {
    // The content goes into the memory context before the base class paints; in the reverse order
    // the window would show the previous content.
    Draw(MemDC());
    CWndDoubleBuffer::OnPaint(dc);
}

void ImageWnd::OnLButtonDown(const ui::Message& m) {
    pressPoint_ = m.point;
    CWndDoubleBuffer::OnLButtonDown(m);
}

// The second press of a double click arrives here and not in OnLButtonDown. Without storing the
// point, the next release would be measured from the first press.
void ImageWnd::OnLButtonDblClk(const ui::Message& m) {
    pressPoint_ = m.point;
    CWndDoubleBuffer::OnLButtonDblClk(m);
}

void ImageWnd::OnLButtonUp(const ui::Message& m) {
    CWndDoubleBuffer::OnLButtonUp(m);
    if (!gallery_)
        return;
    // Only the horizontal distance counts: pressing at 300 and releasing at 100 gives -200, a drag
    // to the left, which asks for the next picture if it exceeds kSwipeDistance. A drag of exactly
    // that distance does nothing.
    const int dx = m.point.x - pressPoint_.x;
    if (dx < -kSwipeDistance) {
        gallery_->ShowNext();
    } else if (dx > kSwipeDistance) {
        gallery_->ShowPrevious();
    }
}

}  // namespace widgets
