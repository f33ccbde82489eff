#pragma once
// A top-level window: the frame of the program's main dialog on the display.
//
// Its rectangle is the client area's place on the screen; a decorated window (PC) gets a
// title bar and borders from the display around that area, a borderless one (instrument)
// none. It owns the frame buffer: an RGB24 image of its client size into which it and all
// its descendants paint. Pixels stay until painted over (the model is not composited),
// which is what immediate drawing, scrolling, transparent labels and screenshots rely on.
//
// Close requests from the display (title bar, window manager) become WM_CLOSE unless
// close is disabled (while a modal dialog runs); a posted WM_CLOSE always arrives.
//
// UI thread only.

#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/gfx/image.h"
#include "platform/ui/window.h"

namespace ui {

class TopLevelWindow : public Window {
  public:
    TopLevelWindow();
    ~TopLevelWindow() override;

    // Creates the window at a screen rectangle (the client area).
    bool CreateTopLevel(std::wstring_view title, const gfx::Rect& screen_rect, bool decorated,
                        bool visible = true, std::wstring_view class_name = L"TopLevel");

    bool IsDecorated() const { return decorated_; }
    // The frame buffer (RGB24, the client size).
    gfx::Image& FrameBuffer() { return *frame_; }
    const gfx::Image& FrameBuffer() const { return *frame_; }

    // Loads a PNG as the window's icon; false (icon unchanged) when it cannot be read.
    bool SetIcon(const std::filesystem::path& png);
    const gfx::Image& Icon() const { return icon_; }

    void SetCloseEnabled(bool enabled) { close_enabled_ = enabled; }
    bool IsCloseEnabled() const { return close_enabled_; }

    // Raises the window above the other top-level windows and asks for the input focus;
    // it becomes the window that gets keys when no window has the focus.
    void SetForeground();

    // A copy of a screen rectangle of the composed screen (overlapping windows included).
    gfx::Image CaptureScreen(const gfx::Rect& screen_rect) const;

    // The rectangles drawn since the last presentation (frame coordinates).
    const std::vector<gfx::Rect>& DirtyRects() const { return dirty_; }

  private:
    friend class Window;
    friend class EventLoop;
    friend class WindowDC;

    // Reallocates the frame buffer for the client size, keeping what still fits.
    void ResizeFrame();
    void MarkDirty(const gfx::Rect& frame_rect);
    std::vector<gfx::Rect> TakeDirty();
    std::shared_ptr<gfx::Image> SharedFrame() const { return frame_; }

    bool decorated_ = false;
    bool close_enabled_ = true;
    // Shared with the drawing contexts in use, so a window destroyed while drawing never
    // leaves a context with a freed image.
    std::shared_ptr<gfx::Image> frame_;
    gfx::Image icon_;
    std::vector<gfx::Rect> dirty_;
};

}  // namespace ui
