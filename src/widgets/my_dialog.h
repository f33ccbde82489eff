#pragma once
// MyDialog: the base of every dialog and message box. No dialog comes from a template: a
// dialog is a plain child window of the main window, filled with the program's own labels,
// lists and fields, and run in a modal loop of its own (DoModal).
//
// The base settles what every dialog shares:
// - modality: the dialog is a child of the main window; the main window is enabled for the
//   time of the loop, its other tab-stop children are disabled, and the top-level window's
//   close request is refused (each state is restored afterwards, innermost dialog first);
// - keys: Enter calls OnOK and ends with 1, Esc (and Home with soft keys) ends with 2, F13
//   to F24 pass on to the main window (the instrument's answers), everything else reaches
//   only edit windows unless a subclass takes it first in its own PreTranslateMessage;
// - the hand-over of the side-button bar (classic layout) and the soft keys (soft-key
//   layout) to the dialog and back, also for a dialog opened from a dialog;
// - painting: the style's dialog brush and an optional frame pen.
//
// A dialog object normally lives on the caller's stack: construct, set inputs, DoModal,
// read outputs. DoModal may run again on the same object; each run makes a new window.
// UI thread only.

#include <cstdint>
#include <functional>
#include <string>

#include "platform/gfx/brush.h"
#include "platform/gfx/pen.h"
#include "platform/ui/window.h"
#include "widgets/my_static_display.h"

namespace widgets {

// End codes of the base.
inline constexpr int kDialogAccepted = 1;
inline constexpr int kDialogCancelled = 2;

class MyDialog : public ui::Window {
  public:
    // Background Brushes[1], frame Pens[1] of the drawing style; no window.
    MyDialog();
    ~MyDialog() override;

    // Runs the dialog modally and returns its end code: 2 when the window cannot be made.
    int DoModal();
    // Ends the loop with code while the dialog runs it; nothing otherwise.
    void CloseIfModal(int code);
    // The rectangle's outline in the frame pen over the null brush; nothing without a pen.
    void DrawFrame(gfx::DrawContext& dc, const gfx::Rect& r) const;
    bool InModalLoop() const { return inModalLoop; }

    bool PreTranslateMessage(ui::Message& m) override;

    // Shared with the drawing style, never freed here; null frame pen: no frame.
    gfx::BrushPtr backgroundBrush;
    gfx::PenPtr framePen;

  protected:
    // Once, after the window exists and before it shows: build children, keys, size and
    // place. True: DoModal gives the focus to the dialog window.
    virtual bool OnInitDialog() { return true; }
    // Enter closes the dialog: copy the edited values out here.
    virtual void OnOK() {}
    // Each time the dialog window gets the focus: hand it to the main child.
    virtual void SetDefaultFocus() {}
    // The rectangle the window is created at (in the parent's client coordinates); the
    // base keeps the one asked for.
    virtual gfx::Rect PreCreateWindow(const gfx::Rect& requested) { return requested; }

    int OnCreate() override;
    bool OnEraseBkgnd(gfx::DrawContext& dc) override;
    void OnPaint(gfx::DrawContext& dc) override;
    void OnSetFocus(ui::WindowHandle previous) override;

    // The two-label layout of message boxes: sizes and places the dialog in the screen area
    // (centred vertically when top is 0) and creates the title label (Fonts[1]) and the body
    // label (Fonts[3], alignment as a static style) in Colors[3] on the dialog's brush.
    void LayoutTitleAndBody(MyStaticDisplay& titleLabel, std::wstring title,
                            MyStaticDisplay& bodyLabel, std::wstring body, uint32_t alignment,
                            int top);

  private:
    bool inModalLoop = false;
};

// Runs the window's modal loop as a child of its parent: a disabled parent is enabled for
// the time of the loop, the window goes to the top of the z-order and shows, prepare runs
// (may be empty; it may place the focus), the parent's other visible and enabled tab-stop children
// are disabled, the top-level window's close request is refused; after the loop every one of those
// is restored in reverse. The window is not destroyed. Returns the loop's end code (-1 without a
// parent). A child for which hideInstead answers true is hidden instead of disabled, and shown
// again afterwards. A child that went meanwhile is skipped.
int run_modal_with_siblings_disabled(
    ui::Window& window, const std::function<void()>& prepare = {},
    const std::function<bool(const ui::Window&)>& hideInstead = {});

// The brightness dialog: Up and Down step the display brightness by 10 %, Enter, Esc and
// Home close it with 0; the value shows as "%d%%".
class MyDialogBrightness : public MyDialog {
  public:
    // The last value read.
    int GetBrightness() const { return brightness_; }
    bool PreTranslateMessage(ui::Message& m) override;
    const MyStaticDisplay& ValueLabel() const { return valueLabel_; }

  protected:
    bool OnInitDialog() override;

  private:
    void ShowValue();

    int brightness_ = 100;
    MyStaticDisplay titleLabel_;
    MyStaticDisplay valueLabel_;
};

}  // namespace widgets
