#pragma once
// KeyboardPanel: the plain child window that holds one group of soft keys (the left panel
// with F2 to F7, the bottom panel with F8 to F11, the right panel with the navigation
// keys). It paints the keyboard colour, a rounded frame that stays open towards the edge
// of the screen, and thin separators between the keys; the buttons and caption labels are
// its children.
//
// Stops are the key boundaries relative to the first (vertical for the left and right
// panels, horizontal for the bottom one). Colours and the frame come from the drawing
// style (the keyboard brush, the frame pen and its width).
//
// UI thread only.

#include <cstdint>
#include <vector>

#include "platform/ui/window.h"

class KeyboardPanel : public ui::Window {
  public:
    enum Side : int32_t { Left = 0, Bottom = 1, Right = 2 };

    // Takes the stops (replacing the previous ones) and the side; no repaint.
    void SetStops(std::vector<int32_t> stops, int32_t side);
    const std::vector<int32_t>& Stops() const { return stops_; }

  protected:
    void OnPaint(gfx::DrawContext& dc) override;

  private:
    std::vector<int32_t> stops_;
    int32_t side_ = Left;
};
