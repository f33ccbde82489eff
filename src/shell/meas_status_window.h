#pragma once
// MeasStatusWindow: one small status window of a running measurement, as the status
// manager (meas_status_manager.h) drives it: a title and three lines (the first, the second
// and the small third line), moved with its bottom-right corner, drawn and shown or hidden.
// These are the operations of the widget toolkit's information window (InfoWnd): the
// program installs a factory that makes one per call (set_meas_status_window_factory).
//
// The program's main dialog installs the factory of the toolkit's information window
// (info_window_status_factory); until a factory is installed the windows show nothing.
//
// UI thread only.

#include <functional>
#include <memory>
#include <string>

#include "platform/gfx/font.h"
#include "platform/gfx/geometry.h"

class MeasStatusWindow {
  public:
    virtual ~MeasStatusWindow() = default;

    virtual void SetTitle(const std::wstring& text) = 0;
    // With a title, a non-empty line shows as title + ": " + text.
    virtual void SetLine1(const std::wstring& text) = 0;
    virtual void SetLine2(const std::wstring& text) = 0;
    virtual void SetBottomText(const std::wstring& text) = 0;
    // Moves the window (parent coordinates) without resizing it.
    virtual void MoveBottomRightTo(int x, int y) = 0;
    // Draws the texts into the window and shows the result.
    virtual void Draw() = 0;
    virtual void Show(bool visible) = 0;
};

// Makes a hidden window of the main window at the rectangle (main-window coordinates), with
// the font of its lines and the font of its third line.
using MeasStatusWindowFactory = std::function<std::unique_ptr<MeasStatusWindow>(
    const gfx::Rect& rect, const gfx::FontPtr& lineFont, const gfx::FontPtr& smallFont)>;

// Installs the factory (an empty one restores the window that shows nothing); returns the
// previous one.
MeasStatusWindowFactory set_meas_status_window_factory(MeasStatusWindowFactory factory);
// Makes the status windows as information windows (widgets::InfoWnd) of the main window;
// none (the factory answers null) without a main window.
MeasStatusWindowFactory info_window_status_factory();
// A new window from the installed factory, or the one that shows nothing.
std::unique_ptr<MeasStatusWindow> make_meas_status_window(const gfx::Rect& rect,
                                                          const gfx::FontPtr& lineFont,
                                                          const gfx::FontPtr& smallFont);
