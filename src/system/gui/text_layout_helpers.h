#pragma once
// Small layout helpers: a row of equal rectangles, text lines centred in a rectangle and a
// centred text with a suffix after it. UI thread for the drawing ones.

#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx/draw_context.h"

namespace utils {

// n rectangles of w x h with their tops at top, the first starting at left and the last
// ending at right; the lefts step by (right - left - w) / (n - 1) (integer division).
// One rectangle (n = 1) stands at left; n below 1 gives none.
std::vector<gfx::Rect> spread_rects(int left, int top, int right, int w, int h, int n);

// Draws the texts as lines of the context's text height h, each centred horizontally in
// one line without prefix processing, the block centred vertically in the rectangle: the
// first line's top is (top + bottom) / 2 - h x (n / 2), h / 2 higher when n is odd. The
// rectangle becomes the block's box: its bottom the last line's bottom, its left
// (left + right) / 2 - w / 2 and its right left + w, w being the widest text's width
// (the top stays). Returns the new right edge.
int draw_text_lines(gfx::DrawContext& dc, gfx::Rect& rect, const std::vector<std::wstring>& texts);

// Draws the text centred in one line; a non-empty suffix follows it, left-aligned,
// vertically centred, without prefix processing, from x = w / 2 + (left + right) / 2 + 1
// (w: the text's width).
void draw_text_with_suffix(gfx::DrawContext& dc, const gfx::Rect& rect, std::wstring_view text,
                           std::wstring_view suffix);

}  // namespace utils
