#include "balancing/balancing_drawing_style.h"

#include "widgets/drawing_style.h"
#include "widgets/drawing_style_names.h"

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
    return gfx::Colour(255, 0, 0);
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

}  // namespace balancing_style
