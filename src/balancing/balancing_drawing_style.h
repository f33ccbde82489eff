#pragma once
// The roles the balancing pictures take from the program's shared drawing style: the
// plot background, the line and label colours, the vector colour and the fonts. A font
// the style has not built yet (a test without the layout, for example) is null and leaves
// the context's font in place. Private to the balancing pictures; UI thread.

#include "platform/gfx/brush.h"
#include "platform/gfx/colour.h"
#include "platform/gfx/font.h"
#include "system/gui/skin_resources.h"

namespace balancing_style {

const SkinResources& skin();
gfx::Colour background();
gfx::BrushPtr background_brush();
// The default line colour: rotor outlines, markers, texts.
gfx::Colour line_colour();
gfx::Colour vector_colour();
gfx::Colour arc_colour();
gfx::FontPtr caption_font();
gfx::FontPtr label_font();
gfx::FontPtr value_font();
gfx::FontPtr unit_font();
// The small font of the picture scales (angle ticks).
gfx::FontPtr scale_font();

}  // namespace balancing_style
