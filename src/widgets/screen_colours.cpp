/*
 * Looks the skin up on each call, so a later call follows a changed skin.
 */
#include "widgets/screen_colours.h"

#include "widgets/colour_contrast.h"
#include "widgets/skin.h"

namespace widgets {

TextColours screen_colours() {
    const Skin& s = ::skin();
    return {readable_colour(s.textColour, s.mainScreenColour), s.mainScreenColour};
}

}  // namespace widgets
