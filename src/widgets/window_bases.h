#pragma once
// The bases of the program's custom-drawn windows.
//
// CWndDoubleBuffer is the flicker-free base: it owns an RGB24 back buffer of its client
// size and a drawing context on it; subclasses paint the whole picture into that buffer
// (DrawBuffer, through Redraw, or by drawing into MemDC themselves) and the window only
// copies it to the screen. Painting is one copy, erasing is answered without drawing, so
// the screen is never cleared between two copies. Every size change rebuilds the buffer
// filled with the style's window background colour (the graph scheme's background), then
// calls OnSizeChanged when both sides are at least 1; a subclass redraws there. Graphs,
// status and text strips, notices, progress bars, the clock strip and the battery window
// build on it.
//
// CWndBitmap keeps a picture that its subclass draws once into MemDC; the picture survives
// repaints and is replaced (black) only when the window takes a new, non-empty size.
//
// CWndFramed is a band of one colour around its first child window: it paints its whole
// client area in the frame colour and, when resized, moves the first child to
// GetInnerRect (the client area shrunk by the frame width on each side).
//
// UI thread only; nothing here locks.

#include <memory>

#include "platform/gfx/colour.h"
#include "platform/gfx/draw_context.h"
#include "platform/gfx/geometry.h"
#include "platform/gfx/image.h"
#include "platform/gfx/region.h"
#include "platform/ui/window.h"

namespace widgets {

// The class name of the program's own plain windows.
inline constexpr const wchar_t* kPlainWindowClass = L"Wnd";

class CWndDoubleBuffer : public ui::Window {
  public:
    // The drawing context starts on a 1 x 1 picture that is never shown.
    CWndDoubleBuffer();
    ~CWndDoubleBuffer() override;

    // A visible child (WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS) without title.
    bool CreateChild(ui::Window* parent, const gfx::Rect& rect, int control_id);
    // The same with the caller's style.
    bool CreateStyled(ui::Window* parent, uint32_t style, const gfx::Rect& rect, int control_id);

    // DrawBuffer into the back buffer, then the whole client area invalidated without
    // erase: the screen shows it at the next paint.
    void Redraw();
    // Copies the back buffer to the window at once, without waiting for a paint (shown at
    // the end of the loop's current pass).
    void BlitNow();

    // The drawing context on the back buffer.
    gfx::DrawContext& MemDC() { return *memDc_; }
    int BufferWidth() const { return width_; }
    int BufferHeight() const { return height_; }
    // (0, 0, width, height).
    const gfx::Rect& ClientRect() const { return clientRect_; }
    // The region of the client area, for subclasses that clip their drawing to it.
    const gfx::Region& ClipRegion() const { return clipRegion_; }
    const gfx::Image& Buffer() const { return buffer_; }

  protected:
    // After the buffer was rebuilt for a size with both sides at least 1.
    virtual void OnSizeChanged(int width, int height) { (void)width, (void)height; }
    // Paints the whole picture into the context (the back buffer's, from Redraw).
    virtual void DrawBuffer(gfx::DrawContext* dc) { (void)dc; }

    void OnSize(int cx, int cy) override;
    bool OnEraseBkgnd(gfx::DrawContext& dc) override;
    void OnPaint(gfx::DrawContext& dc) override;

  private:
    void ResetContext();

    gfx::Image buffer_;
    std::unique_ptr<gfx::DrawContext> memDc_;  // on buffer_ (a measuring context while empty)
    int width_ = 0;
    int height_ = 0;
    gfx::Rect clientRect_;
    gfx::Region clipRegion_;
};

class CWndBitmap : public ui::Window {
  public:
    CWndBitmap();
    ~CWndBitmap() override;

    // The context on the picture: transparent text background, the default text colour as
    // background colour and brush, the normal text font.
    gfx::DrawContext& MemDC() { return *memDc_; }
    const gfx::Image& Picture() const { return picture_; }

  protected:
    void OnSize(int cx, int cy) override;
    void OnPaint(gfx::DrawContext& dc) override;

  private:
    gfx::Image picture_;
    std::unique_ptr<gfx::DrawContext> memDc_;
};

class CWndFramed : public ui::Window {
  public:
    // Creates nothing.
    CWndFramed() = default;
    // Creates the window at once (WS_CHILD | WS_VISIBLE, id 0).
    CWndFramed(ui::Window* parent, const gfx::Rect& rect);

    // Each stores the value and repaints the whole window with erase.
    void SetFrameColour(gfx::ColorRef colour);
    void SetFrameWidth(int pixels);
    int FrameWidth() const { return frameWidth_; }
    // The client rectangle shrunk by the frame width on every side.
    void GetInnerRect(gfx::Rect& out) const;

  protected:
    void OnPaint(gfx::DrawContext& dc) override;
    void OnSize(int cx, int cy) override;

  private:
    // The creator sets both right after construction.
    gfx::ColorRef frameColour_ = 0;
    int frameWidth_ = 0;
};

}  // namespace widgets
