#pragma once
// An empty framed canvas into which the self-test screens draw themselves: DrawBackground
// clears it and hands over the back buffer, InnerRect is the area inside the frame. UI
// thread.

#include "widgets/window_bases.h"

class CGraphPlain : public widgets::CWndDoubleBuffer {
  public:
    // The back buffer filled with the "background" brush and, when framed, framed 3 x 3
    // pixels in "graph not selected".
    gfx::DrawContext& DrawBackground();
    // The client rectangle, 3 pixels in on every side when framed.
    gfx::Rect InnerRect() const;
    // The whole window to be painted again, without erasing.
    void InvalidateAll() { Invalidate(false); }

    bool framed = true;
};
