/*
 * Keeps pictures in memory for windows and copies them to the screen on paint, and lays out a
 * one-colour frame around a child. In the two picture classes OnSize is where image and context
 * are replaced, in a fixed order: context released, image swapped, new context made on it.
 * CWndDoubleBuffer shares that last step between its constructor and OnSize through ResetContext.
 * Drawing goes into the context, and OnPaint only copies the image.
 */
#include "widgets/window_bases.h"

#include "widgets/drawing_style.h"
#include "widgets/drawing_style_names.h"

namespace widgets {

namespace {

// The window background of the double-buffered windows: the graph scheme's background.
gfx::Colour window_background() {
    return drawing_style().GraphColors[0];
}

}  // namespace

// --- CWndDoubleBuffer ---

CWndDoubleBuffer::CWndDoubleBuffer() : buffer_(1, 1) {
    // The sizes stay 0 here, so BlitNow does nothing until the first OnSize.
    buffer_.Fill(window_background());
    ResetContext();
}

// Must run in this destructor's body, while the members still exist. They are destroyed afterwards
// in reverse order of declaration, the context before the buffer it draws on.
CWndDoubleBuffer::~CWndDoubleBuffer() {
    // The window goes first, then the context and the buffer.
    DestroyWindow();
}

void CWndDoubleBuffer::ResetContext() {
    // The old context goes before a new one is made on the same buffer. An empty buffer still gets
    // a context, because MemDC dereferences the pointer without a check.
    memDc_.reset();
    memDc_ = buffer_.IsEmpty() ? std::make_unique<gfx::DrawContext>()
                               : std::make_unique<gfx::DrawContext>(buffer_);
    memDc_->SetBkMode(gfx::BkMode::Opaque);
    memDc_->SetBkColor(window_background());
}

bool CWndDoubleBuffer::CreateChild(ui::Window* parent, const gfx::Rect& rect, int control_id) {
    return CreateStyled(parent, ui::WS_CHILD | ui::WS_VISIBLE | ui::WS_CLIPSIBLINGS, rect,
                        control_id);
}

bool CWndDoubleBuffer::CreateStyled(ui::Window* parent, uint32_t style, const gfx::Rect& rect,
                                    int control_id) {
    return Create(kPlainWindowClass, L"", style, rect, parent, control_id);
}

void CWndDoubleBuffer::Redraw() {
    DrawBuffer(memDc_.get());
    Invalidate(false);
}

void CWndDoubleBuffer::BlitNow() {
    if (!IsWindow() || buffer_.IsEmpty() || width_ <= 0 || height_ <= 0)
        return;
    ui::WindowDC dc = GetDC();
    dc->BitBlt(clientRect_, buffer_, {0, 0});
}

void CWndDoubleBuffer::OnSize(int cx, int cy) {
    // The context refers to the old image, so it has to go before the image is replaced. Fonts and
    // colours that a subclass selected go with it and must be selected again in OnSizeChanged.
    memDc_.reset();
    // The new buffer's content is the background until a subclass draws, so what shows
    // before the first drawing is always the same.
    buffer_ = gfx::Image(cx, cy);
    if (!buffer_.IsEmpty())
        buffer_.Fill(window_background());
    ResetContext();
    // If no image could be made, the sizes become 0, whatever the window's real size, and
    // OnSizeChanged is skipped.
    width_ = buffer_.IsEmpty() ? 0 : cx;
    height_ = buffer_.IsEmpty() ? 0 : cy;
    clientRect_ = gfx::Rect(0, 0, width_, height_);
    clipRegion_ = gfx::Region(clientRect_);
    if (width_ >= 1 && height_ >= 1)
        OnSizeChanged(width_, height_);
}

bool CWndDoubleBuffer::OnEraseBkgnd(gfx::DrawContext& dc) {
    (void)dc;
    // True reports the erase as done, so no default background is painted.
    return true;
}

void CWndDoubleBuffer::OnPaint(gfx::DrawContext& dc) {
    if (!buffer_.IsEmpty())
        dc.BitBlt(clientRect_, buffer_, {0, 0});
}

// --- CWndBitmap ---

CWndBitmap::CWndBitmap() : memDc_(std::make_unique<gfx::DrawContext>()) {}

CWndBitmap::~CWndBitmap() {
    DestroyWindow();
}

void CWndBitmap::OnSize(int cx, int cy) {
    // A zero size or an image that could not be made leaves the old picture and its context
    // untouched.
    if (cx <= 0 || cy <= 0)
        return;
    gfx::Image picture(cx, cy);
    if (picture.IsEmpty())
        return;
    memDc_.reset();
    picture_ = std::move(picture);
    memDc_ = std::make_unique<gfx::DrawContext>(picture_);
    const DrawingStyle& style = drawing_style();
    memDc_->SetBkMode(gfx::BkMode::Transparent);
    memDc_->SetBkColor(style.Colors[style::DefaultTextColour]);
    if (style.Brushes[style::DefaultTextBrush])
        memDc_->SelectBrush(style.Brushes[style::DefaultTextBrush]);
    if (style.Fonts[style::NormalTextFont])
        memDc_->SelectFont(style.Fonts[style::NormalTextFont]);
}

void CWndBitmap::OnPaint(gfx::DrawContext& dc) {
    if (!picture_.IsEmpty())
        dc.BitBlt(GetClientRect(), picture_, {0, 0});
}

// --- CWndFramed ---

CWndFramed::CWndFramed(ui::Window* parent, const gfx::Rect& rect) {
    // Messages sent during Create reach this class's handlers, not those of a derived class, and
    // find frame colour and width still 0.
    Create(kPlainWindowClass, L"", ui::WS_CHILD | ui::WS_VISIBLE, rect, parent, 0);
}

void CWndFramed::SetFrameColour(gfx::ColorRef colour) {
    frameColour_ = colour;
    if (IsWindow())
        Invalidate(true);
}

void CWndFramed::SetFrameWidth(int pixels) {
    frameWidth_ = pixels;
    if (IsWindow())
        Invalidate(true);
}

void CWndFramed::GetInnerRect(gfx::Rect& out) const {
    // With a width of 3, a client area of 100 x 50 gives (3, 3, 97, 47).
    out = GetClientRect().Inflate(-frameWidth_, -frameWidth_);
}

void CWndFramed::OnPaint(gfx::DrawContext& dc) {
    dc.FillSolidRect(GetClientRect(), gfx::Colour::FromColorRef(frameColour_));
}

void CWndFramed::OnSize(int cx, int cy) {
    (void)cx, (void)cy;
    if (Children().empty())
        return;
    gfx::Rect inner;
    GetInnerRect(inner);
    // Only the first child follows the frame; others keep their place.
    Children().front()->MoveWindow(inner, true);
}

}  // namespace widgets
