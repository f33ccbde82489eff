#pragma once
// Measuring text and fitting it into a box, as the widgets and the drawing helpers do it.
//
// measure_text is DrawText with DT_CALCRECT | DT_NOPREFIX in the context's selected font
// ("&" is an ordinary character, "\n" breaks lines); text_height is the font's line height
// (ascent + descent). UI thread (the thread that owns the context).

#include <span>
#include <string_view>

#include "platform/gfx/draw_context.h"
#include "platform/gfx/font.h"

// Width and height of the text in the context's font.
gfx::Size measure_text(gfx::DrawContext& dc, std::wstring_view text);
// The same in the given font (the system font when it is null).
gfx::Size measure_text_with_font(const gfx::FontPtr& font, std::wstring_view text);
// The line height of the context's font.
int text_height(const gfx::DrawContext& dc);

// Selects the fonts from index highest (at most the last one) down to 0 and stops at the
// first in which the text fits width and height; that font stays selected and its index is
// returned. When none fits, font 0 stays selected and 0 is returned. Null entries are
// passed over; an empty list selects nothing.
int fit_font(std::span<const gfx::FontPtr> fonts, gfx::DrawContext& dc, int width, int height,
             std::wstring_view text, int highest);

// Selects the font when it is not null; returns the font selected before (the current one
// when nothing changed).
gfx::FontPtr select_font_if(gfx::DrawContext& dc, const gfx::FontPtr& font);
