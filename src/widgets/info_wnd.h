#pragma once
// InfoWnd: a small double-buffered box over the main window with a title, one or two value
// lines and a small bottom line; the status lines of a running measurement show in it. It
// never takes input. The owner (the measurement's status-line manager) sets its fonts
// (borrowed, not owned), texts and position on its timer and calls Draw; the box keeps its
// texts until they change.
//
// UI thread only.

#include <string>

#include "platform/gfx/font.h"
#include "widgets/window_bases.h"

namespace widgets {

class InfoWnd : public CWndDoubleBuffer {
  public:
    // A hidden, disabled child of the main window at the rectangle, above its siblings;
    // false without a main window.
    bool Create(const gfx::Rect& rect);
    void Destroy();

    void SetTextFont(gfx::FontPtr font) { textFont_ = std::move(font); }
    void SetSmallFont(gfx::FontPtr font) { smallFont_ = std::move(font); }
    void SetTitle(const std::wstring& text) { title_ = text; }
    void SetBottomText(const std::wstring& text) { bottom_ = text; }
    // With a title, a line reads the title, ": " and the text; without one the text alone.
    // An empty text empties the line.
    void SetLine1(const std::wstring& text) { line1_ = LineOf(text); }
    void SetLine2(const std::wstring& text) { line2_ = LineOf(text); }
    // Moves the window, without resizing it, so that its bottom-right corner (in the
    // parent) lies at (x, y); nothing when it already does.
    void MoveBottomRightTo(int x, int y);
    // The box, the present lines and the bottom text into the back buffer, then shown.
    void Draw();

    const std::wstring& Title() const { return title_; }
    const std::wstring& Line1() const { return line1_; }
    const std::wstring& Line2() const { return line2_; }

  private:
    std::wstring LineOf(const std::wstring& text) const;
    // One line centred horizontally, single-line, in the text font or the largest font of
    // the normal table that fits the box.
    void DrawLine(gfx::DrawContext& dc, const std::wstring& text, unsigned vertical);

    std::wstring title_;
    std::wstring line1_;
    std::wstring line2_;
    std::wstring bottom_;
    gfx::FontPtr textFont_;
    gfx::FontPtr smallFont_;
};

}  // namespace widgets
