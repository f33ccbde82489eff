#pragma once
// Private text helpers shared by Font and DrawContext: prefix processing, line widths
// (cached per font), line splitting for DrawText and drawing one line with Pango.

#include <string>
#include <string_view>
#include <vector>

typedef struct _cairo cairo_t;

namespace gfx {

class Font;
struct Colour;

// A line prepared for Pango: UTF-8 text, and the byte range to underline (prefix "&").
struct PreparedLine {
    std::string utf8;
    int underline_start = -1;
    int underline_end = -1;
};

// Prefix processing ("&x" hides the "&" and underlines x, "&&" is "&") when prefix is set.
// Control characters become spaces so a line never breaks inside Pango.
PreparedLine prepare_line(std::wstring_view line, bool prefix);

// The advance width of one line in whole pixels.
int line_width(const Font& font, std::wstring_view line, bool prefix);

// Draws one line with its left end at x and its baseline at baseline (cairo user space),
// in the current Cairo source colour.
void show_line(cairo_t* cr, const Font& font, std::wstring_view line, bool prefix, double x,
               double baseline);

// Splits a text into the lines DrawText draws: "\r\n", "\n" and "\r" break lines (unless
// single_line, where they are spaces); with word_break lines also break at spaces before a
// word passes max_width, a word wider than max_width standing alone.
std::vector<std::wstring> split_text_lines(const Font& font, std::wstring_view text,
                                           bool single_line, bool word_break, int max_width,
                                           bool prefix);

}  // namespace gfx
