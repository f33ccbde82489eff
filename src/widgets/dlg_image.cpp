/*
 * Lays out a titled picture before its dialog exists, then shows both inside a red frame. The
 * layout uses only the size of placement_, and OnInitDialog later moves the window to that
 * rectangle, so SetPlacement and SetTitle must come before LayoutAndCreatePicture.
 */
#include "widgets/dlg_image.h"

#include "platform/ui/virtual_keys.h"
#include "system/gui/text_measure.h"
#include "texts/button_texts.h"
#include "widgets/btn_bar.h"
#include "widgets/dialog_keys.h"
#include "widgets/drawing_style.h"
#include "widgets/drawing_style_names.h"
#include "widgets/main_window_link.h"
#include "widgets/my_button.h"
#include "widgets/soft_key_manager.h"

namespace widgets {

// LayoutAndCreatePicture measures with this font and OnPaint draws with it, so replace it only
// before the layout.
DlgImage::DlgImage() : font(drawing_style().Fonts[style::FontNormal]) {
    framePen = drawing_style().Pens[style::PenThickRed];
}

void DlgImage::SetPlacement(int left, int top, int right, int bottom) {
    placement_ = gfx::Rect(left, top, right, bottom);
}

std::unique_ptr<gfx::DrawContext> DlgImage::LayoutAndCreatePicture() {
    const int width = placement_.Width();
    const int height = placement_.Height();
    const int titleHeight = wrap_text_with_font(font, title_, width - 10, false).cy;
    titleRect_ = gfx::Rect(5, 5, width - 5, titleHeight + 5);
    pictureOrigin_ = gfx::Point{5, titleHeight + 10};
    // At 400 x 300 with a title 40 high, the picture is 390 x 245 at (5, 50) and ends at 295,
    // leaving 5 pixels below.
    if (!picture_.Create(width - 10, height - titleHeight - 15))
        return nullptr;
    return picture_.OpenContext();
}

bool DlgImage::OnInitDialog() {
    MyDialog::OnInitDialog();
    if (soft_key_mode()) {
        enable_soft_keys({ui::VK_RETURN, ui::VK_ESCAPE, ui::VK_HOME});
    } else {
        BtnBar& bar = dialog_button_bar();
        bar.Reset(1);
        bar.SetButton(side_button_index(ui::VK_RETURN), shared_button_pictures().start,
                      &texts::Buttons().Ok, true);
    }
    // The placement is on the screen; the dialog is a child of the main window.
    gfx::Rect r = placement_;
    // Without a parent the screen rectangle is used unchanged.
    if (ui::Window* parent = GetParent())
        r = parent->ScreenToClient(placement_);
    MoveWindow(r, true);
    return true;
}

void DlgImage::OnPaint(gfx::DrawContext& dc) {
    gfx::SavedState saved(dc);
    dc.SelectPen(drawing_style().Pens[style::PenThickRed]);
    dc.SelectBrush(drawing_style().Brushes[style::WhiteBrush]);
    dc.Rectangle(GetClientRect());
    dc.SelectFont(font);
    dc.SetBkMode(gfx::BkMode::Transparent);
    gfx::Rect t = titleRect_;
    // No word-break flag is needed, since the title already holds its line breaks; DT_NOPREFIX
    // keeps an ampersand visible.
    dc.DrawText(title_, t, gfx::DT_CENTER | gfx::DT_TOP | gfx::DT_NOPREFIX);
    picture_.DrawAt(dc, pictureOrigin_);
}

}  // namespace widgets
