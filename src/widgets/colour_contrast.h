#pragma once
// How well text of one colour reads on another: the relative luminance of an sRGB colour
// (0 black to 1 white) and the contrast ratio of two colours (1 to 21), as the web's
// accessibility guidelines define them; text reads well from 4.5:1 (kReadableContrast).
// readable_colour turns a colour that a screen wants for its text (a warning red, the
// skin's text colour) into one that reaches that ratio on the ground it is drawn on, so a
// skin or a fixed signal colour never leaves a text unreadable. Pure functions; any thread.

#include "platform/gfx/colour.h"

namespace widgets {

inline constexpr double kReadableContrast = 4.5;

double relative_luminance(gfx::Colour c);
// (L1 + 0.05) / (L2 + 0.05) with L1 the lighter of the two; the order does not matter.
double contrast_ratio(gfx::Colour a, gfx::Colour b);

// The wanted colour itself when it reaches the minimum on the background; otherwise the
// least mixture of it with white (on a background on which white stands out more than
// black) or with black that does, so its hue stays recognisable. A minimum above what white
// or black reach on that background gives white or black.
gfx::Colour readable_colour(gfx::Colour wanted, gfx::Colour background,
                            double minimum = kReadableContrast);

}  // namespace widgets
