#pragma once
// Measuring text, breaking it into lines for a width, fitting it into a box by choosing a
// font, drawing it anchored, and shortening a path to a width, as the widgets and the
// drawing helpers do it.
//
// measure_text is DrawText with DT_CALCRECT | DT_NOPREFIX in the context's selected font
// ("&" is an ordinary character, "\n" breaks lines); text_height is the font's line height
// (ascent + descent). The forms that take a font measure on a screen context. A list of
// fonts for fitting runs from small to large (a font table's 30 entries, or a skin's
// graded fonts); one search serves every fitting form. Texts are wide strings with the
// single line feed as line break. No state; UI thread (the thread that owns the context).

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx/draw_context.h"
#include "platform/gfx/font.h"
#include "platform/gfx/font_table.h"

// --- Measuring ---

// Width and height of the text in the context's font.
gfx::Size measure_text(gfx::DrawContext& dc, std::wstring_view text);
// The same in the given font (the system font when it is null).
gfx::Size measure_text_with_font(const gfx::FontPtr& font, std::wstring_view text);
// The line height of the context's font.
int text_height(const gfx::DrawContext& dc);
// The line height of a font (the system font when it is null).
int font_height(const gfx::FontPtr& font);
// The widest of the first n texts (of those there are).
int max_text_width(gfx::DrawContext& dc, std::span<const std::wstring> texts, size_t n);

// --- Wrapping ---

// Breaks the text in place into lines not wider than width, at spaces, underscores and
// line feeds (the chosen ones become line feeds; a word wider than the width stands alone
// on its line, never split) and returns the size of the result; with clamp its width is at
// most width. A text narrower than the width is returned unchanged.
gfx::Size wrap_text_to_width(gfx::DrawContext& dc, std::wstring& text, int width, bool clamp);
gfx::Size wrap_text_with_font(const gfx::FontPtr& font, std::wstring& text, int width, bool clamp);

// --- Fitting ---

// The largest index from start (at most the last) down to 0 whose font makes the text fit
// width and height, or -1; null entries are passed over. The font selected before is
// selected again.
int fit_font_index(std::span<const gfx::FontPtr> fonts, gfx::DrawContext& dc, int width, int height,
                   std::wstring_view text, int start);
// The same, leaving the last font tried selected.
int fit_font_index_selecting(std::span<const gfx::FontPtr> fonts, gfx::DrawContext& dc, int width,
                             int height, std::wstring_view text, int start);
// fit_font_index_selecting from highest; when none fits, font 0 stays selected and 0 is
// returned. An empty list selects nothing.
int fit_font(std::span<const gfx::FontPtr> fonts, gfx::DrawContext& dc, int width, int height,
             std::wstring_view text, int highest);
// The table's largest font in which the text fits (fits true), or its font 0 (fits false);
// the context's font is left as it was.
gfx::FontPtr fit_font(const gfx::FontTable& table, gfx::DrawContext& dc, int width, int height,
                      std::wstring_view text, bool& fits);
// Lowers index to the table's largest font at which the text fits. With wrap, the text
// (a copy) is wrapped to the width in each font tried, from index down to 1; when even
// font 1 does not fit, index ends at 0 without a try. The font of the last try stays
// selected; the caller wraps the text itself with the resulting font.
void fit_wrapped_font_index(gfx::DrawContext& dc, const gfx::FontTable& table, int& index,
                            std::wstring_view text, int width, int height, bool wrap);

// Selects the font when it is not null; returns the font selected before (the current one
// when nothing changed).
gfx::FontPtr select_font_if(gfx::DrawContext& dc, const gfx::FontPtr& font);

// --- Drawing ---

// Anchors: 0 top or left, 1 centre, 2 bottom or right. The text's measured box is moved so
// that the anchor lies at (x, y) and drawn aligned the same way, without prefix processing.
void draw_text_at(gfx::DrawContext& dc, std::wstring_view text, int x, int y, int verticalAnchor,
                  int horizontalAnchor);
// Flags: 1 centred, else 2 right-aligned, else left; 4 centres the text vertically in the
// rectangle, else 8 centres it on the rectangle's bottom edge. Drawn with word breaking,
// without prefix processing.
void draw_text_in_rect(gfx::DrawContext& dc, std::wstring_view text, const gfx::Rect& rect,
                       unsigned flags);

// --- Shortening ---

// The path ("/"-separated) made to fit the width in the context's font (one line): first
// its segments from the start become "..." one by one (a leading "/" belongs to the first
// segment), then the end is cut by 6 characters at a time with "..." appended, until it
// fits or is shorter than 6 characters. A width below 10 or an empty text comes back
// unchanged.
std::wstring shorten_path_to_width(const std::wstring& text, int width, gfx::DrawContext& dc);

// The walk behind shorten_path_to_width, with what differs between its users: a text
// that is measured after the shortened one but never cut (a status field's right text),
// the narrowest width worth shortening for (below it the text comes back unchanged), and
// the length at or below which the end is no longer cut.
struct SegmentShortening {
    std::wstring_view trailing;
    int minimumWidth = 10;
    size_t uncutLength = 5;
};
std::wstring shorten_segments_to_width(const std::wstring& text, int width, gfx::DrawContext& dc,
                                       const SegmentShortening& rule);
