#pragma once
// The one choice of the colours in which a screen's texts are drawn on the main screen: the
// skin's main-screen text colour on its main-screen colour, the text made readable on that
// ground (colour_contrast.h: at least 4.5:1), so no skin leaves a label unreadable. The
// balancers' screens and the route mode's preview take it from here. UI thread (the skin).

#include "platform/gfx/colour.h"

namespace widgets {

// A text colour and the ground it is drawn on.
struct TextColours {
    gfx::Colour text;
    gfx::Colour ground;
};

// Labels, captions and read-only values on the main screen.
TextColours screen_colours();

}  // namespace widgets
