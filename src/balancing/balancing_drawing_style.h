#pragma once
// The roles the balancing pictures take from the program's shared drawing style: the
// plot background, the line and label colours, the vector colour and the fonts. A font
// the style has not built yet (a test without the layout, for example) is null and leaves
// the context's font in place. And the text colours of both balancers' screens (the
// classic and the advanced one) beyond the main screen's (widgets::screen_colours): the
// entries in the skin's keyboard colours, and the signal colours (a value over its limit,
// one within it) on the screen, each made readable on its ground (colour_contrast.h), so
// neither a skin nor a fixed signal colour leaves a text unreadable. Private to the
// balancing code; UI thread.

#include "platform/gfx/brush.h"
#include "platform/gfx/colour.h"
#include "platform/gfx/font.h"
#include "system/gui/skin_resources.h"
#include "widgets/screen_colours.h"

namespace balancing_style {

const SkinResources& skin();
gfx::Colour background();
gfx::BrushPtr background_brush();
// The default line colour: rotor outlines, markers, texts.
gfx::Colour line_colour();
gfx::Colour vector_colour();
// The arc marking of a correction weight and its label: red, readable on the background.
gfx::Colour arc_colour();
gfx::FontPtr caption_font();
gfx::FontPtr label_font();
gfx::FontPtr value_font();
gfx::FontPtr unit_font();
// The small font of the picture scales (angle ticks).
gfx::FontPtr scale_font();

// The fields that open an editor when touched (the advanced balancer's entries).
widgets::TextColours entry_colours();
// A signal colour as a text on the screen's ground: its hue, as light or dark as reading
// needs.
gfx::Colour screen_signal(gfx::Colour wanted);

}  // namespace balancing_style
