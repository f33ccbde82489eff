/*
 * Each function reads the skin or the shared drawing style again at every call and keeps nothing,
 * so callers get the values in force at that moment. The colours a text must be read in pass
 * through readable_colour together with the ground they stand on.
 */
#include "balancing/balancing_drawing_style.h"

#include "widgets/colour_contrast.h"
#include "widgets/drawing_style.h"
#include "widgets/drawing_style_names.h"
#include "widgets/skin.h"

namespace balancing_style {

const SkinResources& skin() {
    return program_skin_resources();
}

gfx::Colour background() {
    return gfx::Colour::FromColorRef(skin().backgroundColour);
}

gfx::BrushPtr background_brush() {
    return gfx::Brush::Create(background());
}

gfx::Colour line_colour() {
    return gfx::Colour::FromColorRef(skin().axisColour);
}

gfx::Colour vector_colour() {
    return gfx::Colour::FromColorRef(skin().markerColour);
}

gfx::Colour arc_colour() {
    return widgets::readable_colour(gfx::Colour(255, 0, 0), background());
}

gfx::FontPtr caption_font() {
    return drawing_style().Fonts[style::FontLabelBold];
}

gfx::FontPtr label_font() {
    return drawing_style().Fonts[style::FontLabel];
}

gfx::FontPtr value_font() {
    return drawing_style().Fonts[style::FontValue];
}

gfx::FontPtr unit_font() {
    return drawing_style().Fonts[style::FontSmall];
}

gfx::FontPtr scale_font() {
    return skin().diagramFont;
}

widgets::TextColours entry_colours() {
    // The leading :: picks the global skin(), which has the keyboard colours; without it the name
    // would find balancing_style::skin() above, which returns a different type.
    const Skin& s = ::skin();
    return {widgets::readable_colour(s.keyboardTextColour, s.keyboardColour), s.keyboardColour};
}

gfx::Colour screen_signal(gfx::Colour wanted) {
    return widgets::readable_colour(wanted, ::skin().mainScreenColour);
}

}  // namespace balancing_style
