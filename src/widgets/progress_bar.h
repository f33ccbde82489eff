#pragma once
// ProgresBar: a small double-buffered bar with a text centred over it (a percentage, or
// the seconds of a countdown). The fill grows from the left by percent x width / 100,
// clipped to the bar; the text is drawn in a font whose character height is the bar's
// height. The bar draws itself when its value changes.
//
// MeasCountDownWnd: the bar as the countdown of a timed measurement, "elapsed s/total s",
// read from a countdown source that its owner passes (the measurement's duration counter;
// the total is the longest expected duration of the run, rounded to whole seconds and at
// least 1).
//
// UI thread only; the source guards its own figures.

#include <cstdint>
#include <functional>
#include <string>

#include "platform/gfx/brush.h"
#include "platform/gfx/font.h"
#include "platform/gfx/pen.h"
#include "widgets/window_bases.h"

namespace widgets {

// What a countdown reads, on the UI thread: the longest expected duration of the run in
// seconds, and the elapsed whole seconds to show. Both must be set.
struct CountDownSource {
    std::function<double()> longestSeconds;
    std::function<int32_t()> shownSeconds;
};

class ProgresBar : public CWndDoubleBuffer {
  public:
    // Black 1-pixel pen, white brush, empty text; no window.
    ProgresBar();
    ~ProgresBar() override;

    // A visible child at the rectangle (id 0), brought to the top and drawn; the fill
    // brush is shared with its owner (the drawing style).
    bool Create(ui::Window* parent, int left, int top, int right, int bottom,
                gfx::BrushPtr fillBrush);
    // Stores the text, sets the fill for the percent and draws.
    void SetValue(int percent, std::wstring text);
    // Draws frame, fill and text into the back buffer and presents it.
    void Draw();

    const std::wstring& Text() const { return text_; }
    const gfx::Rect& FillRect() const { return fillRect_; }
    const gfx::FontPtr& TextFont() const { return font_; }

  protected:
    // Sets the fill's right edge (clipped to the bar).
    void SetFillRight(long long right);

    gfx::Rect frameRect_;
    gfx::Rect fillRect_;
    gfx::FontPtr font_;
    gfx::PenPtr framePen_;
    gfx::BrushPtr backgroundBrush_;
    gfx::BrushPtr fillBrush_;  // shared, not owned
    std::wstring text_;
};

class MeasCountDownWnd : public ProgresBar {
  public:
    explicit MeasCountDownWnd(CountDownSource source);

    // Total from the source, elapsed 0, drawn.
    void Start();
    // Takes the source's elapsed seconds and draws when they changed.
    void Refresh();

    int TotalSeconds() const { return total_; }
    int ElapsedSeconds() const { return elapsed_; }

  private:
    void Show();

    CountDownSource source_;
    int total_ = 1;
    int elapsed_ = 0;
};

}  // namespace widgets
