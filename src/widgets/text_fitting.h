#pragma once
// Drawing a text fitted into a rectangle on one line: in the given font when it fits,
// otherwise in the largest font of the style's normal font table in which it fits, or in
// that table's smallest font when none does (the text may then stand out of the
// rectangle). Measuring, wrapping and the fitting search are in system/gui/text_measure.h.
//
// Both set the transparent background mode and select the context's previous font again.
// UI thread only.

#include <string_view>

#include "platform/gfx/draw_context.h"
#include "platform/gfx/font.h"

// format: DrawText alignment flags; the text is drawn single-line without prefix
// processing.
void draw_text_fitted(gfx::DrawContext& dc, std::wstring_view text, const gfx::Rect& rect,
                      const gfx::FontPtr& font, unsigned format);
// The same starting with entry start of the normal font table.
void draw_text_fitted_in_table(gfx::DrawContext& dc, std::wstring_view text, const gfx::Rect& rect,
                               int start, unsigned format);
