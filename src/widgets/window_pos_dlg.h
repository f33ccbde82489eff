#pragma once
// WindowPosDlg: the service dialog that fits the main window to the instrument's display
// pixel by pixel. The arrow keys move the left and top edges (the right and bottom edges
// stay, so the window also changes size) or, after the toggle key, the right and bottom
// edges; the factory key puts back the factory rectangle of the current layout. Every
// change is stored in the layout record (and its settings texts) and applied to the main
// window at once; the dialog shows the current values beside the factory ones.
//
// Keys act on the key-down; Enter (1) and Esc (2) close the dialog on their release, and
// the changes stay either way. A key that would make the width or the height smaller than
// one pixel does nothing. F13 to F24 pass on to the main window.
//
// Created on the caller's stack for one modal run; UI thread only.

#include <cstdint>
#include <string>

#include "platform/gfx/geometry.h"
#include "widgets/my_dialog.h"

namespace widgets {

class WindowPosDlg : public MyDialog {
  public:
    static constexpr int kFontIndex = 5;

    WindowPosDlg() = default;
    ~WindowPosDlg() override;

    bool PreTranslateMessage(ui::Message& m) override;

    // The main window's rectangle being edited (screen pixels).
    const gfx::Rect& Current() const { return rect_; }
    bool SizeMode() const { return sizeMode_; }
    // "x = %d (%d)\ny = ..." with the current and the factory values.
    std::wstring Text() const;

  protected:
    bool OnInitDialog() override;
    void OnPaint(gfx::DrawContext& dc) override;

  private:
    // x 0, a quarter of the screen area down, the main window's client width, half the
    // screen area high.
    void Place();
    // Stores the rectangle in the layout record, places the main window there, then this
    // dialog again.
    void Apply();
    // Steps one edge by delta; nothing when the width or height would fall below 1.
    void Step(int32_t& edge, int delta);

    gfx::Rect rect_;
    bool sizeMode_ = false;
    uint32_t toggleKey_ = 0;
    uint32_t factoryKey_ = 0;
};

}  // namespace widgets
