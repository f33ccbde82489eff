/*
 * Forwards font selection and measuring to the wrapped context, whose selected font therefore
 * changes.
 */
#include "graphs/label_measure.h"

#include <utility>

#include "system/gui/text_measure.h"

gfx::FontPtr DrawContextMeasure::SelectFont(gfx::FontPtr font) {
    return dc_.SelectFont(std::move(font));
}

gfx::Size DrawContextMeasure::Measure(std::wstring_view text) {
    return measure_text(dc_, text);
}
