#pragma once
// DlgImage: a picture drawn by the caller, under a centred title, in a modal dialog with a
// white background and a thick red frame, placed where the caller asks. Use: SetTitle,
// SetPlacement, LayoutAndCreatePicture (draw into the returned context), DoModal. Enter or
// Esc closes it. UI thread only.

#include <memory>
#include <string>

#include "platform/gfx/draw_context.h"
#include "platform/gfx/font.h"
#include "widgets/mem_bitmap.h"
#include "widgets/my_dialog.h"

namespace widgets {

class DlgImage : public MyDialog {
  public:
    // The style's normal font.
    DlgImage();

    void SetTitle(std::wstring title) { title_ = std::move(title); }
    // The dialog's rectangle in screen coordinates.
    void SetPlacement(int left, int top, int right, int bottom);
    // Wraps the title to the width - 10 (line breaks go into the title), lays out the title
    // rectangle (5, 5, width - 5, T + 5) and the picture at (5, T + 10), and creates the
    // empty picture of (width - 10) x (height - T - 15); returns a context to draw into
    // (null when the picture cannot be made). Keep the context no longer than the dialog.
    std::unique_ptr<gfx::DrawContext> LayoutAndCreatePicture();

    const std::wstring& Title() const { return title_; }
    const gfx::Rect& TitleRect() const { return titleRect_; }
    gfx::Point PictureOrigin() const { return pictureOrigin_; }
    const MemBitmap& Picture() const { return picture_; }

    gfx::FontPtr font;  // shared with the style

  protected:
    bool OnInitDialog() override;
    void OnPaint(gfx::DrawContext& dc) override;

  private:
    std::wstring title_;
    MemBitmap picture_;
    gfx::Rect placement_;
    gfx::Rect titleRect_;
    gfx::Point pictureOrigin_;
};

}  // namespace widgets
