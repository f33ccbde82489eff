/*
 * Shows the sensor placement picture as a child window in the lower right corner of the main
 * window. The constructor loads the picture, Create makes the window, and the owner then shows or
 * hides it. OnPaint draws a framed white background and plays the picture inside it.
 */
#include "dialogs/sensor_helper_window.h"

#include "graphs/picture_paths.h"
#include "platform/gfx/brush.h"
#include "platform/gfx/pen.h"
#include "system/app_paths.h"
#include "system/gui/window_helpers.h"
#include "widgets/drawing_style.h"
#include "widgets/drawing_style_names.h"
#include "widgets/main_window_link.h"

namespace {

gfx::PenPtr frame_pen() {
    // The pen comes from the shared drawing style; if that has none, a black pen of width 1 takes
    // its place, so painting always has a pen to select.
    const gfx::PenPtr& pen = drawing_style().Pens[style::PenBlackThin];
    return pen ? pen : gfx::Pen::Create(gfx::PenStyle::Solid, 1, gfx::Colour{0, 0, 0});
}

gfx::BrushPtr background_brush() {
    const gfx::BrushPtr& brush = drawing_style().Brushes[style::WhiteBrush];
    return brush ? brush : gfx::Brush::Create(gfx::Colour{255, 255, 255});
}

}  // namespace

SensorHelperWindow::SensorHelperWindow() {
    picture_.Load(picture_file(app_paths().program_pictures_dir, L"SensorAngles.emf"));
}

int SensorHelperWindow::GetTop() const {
    return utils::window_top(this);
}

SensorHelperWindow::~SensorHelperWindow() {
    // Create may have failed or never been called, so the window is destroyed only if it exists.
    if (IsWindow())
        DestroyWindow();
}

bool SensorHelperWindow::Create() {
    ui::Window* parent = main_window();
    if (parent == nullptr)
        return false;
    const gfx::Rect area = parent->GetClientRect();
    // In the parent's client coordinates: an area of 1920 by 1080 gives 1520, 833 to 1920, 1080.
    // The place is worked out once, here, and does not follow a later resize of the main window.
    const gfx::Rect rect(area.right - kWidth, area.bottom - kHeight, area.right, area.bottom);
    // The style leaves out the visible flag, so the window stays hidden until its owner shows it.
    if (!ui::Window::Create(L"SensorHelperWindow", L"", ui::WS_CHILD | ui::WS_CLIPSIBLINGS, rect,
                            parent, kControlId))
        return false;
    EnableWindow(false);
    BringWindowToTop();
    return true;
}

void SensorHelperWindow::OnPaint(gfx::DrawContext& dc) {
    const gfx::Rect client = GetClientRect();
    const gfx::PenPtr oldPen = dc.SelectPen(frame_pen());
    const gfx::BrushPtr oldBrush = dc.SelectBrush(background_brush());
    dc.Rectangle(client);
    // The earlier brush and pen go back in reverse order before the picture is played.
    dc.SelectBrush(oldBrush);
    dc.SelectPen(oldPen);
    // The inset keeps the picture off the frame: a client area of 400 by 247 leaves 1, 1 to 398,
    // 245.
    if (!picture_.IsEmpty())
        picture_.Play(dc, gfx::Rect(client.left + 1, client.top + 1, client.right - 2,
                                    client.bottom - 2));
}
