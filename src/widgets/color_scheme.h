#pragma once
// The graph colour scheme's values: the 36 graph colours (background, texts, cursors,
// axes, grid, cascades, the deflection-shape view ...) and the six marker colours, the two
// built-in schemes (dark and light) and the colour-scheme files (".col" in the colours
// directory, keys in skin_keys.h).
//
// A scheme file is outside input: each key is read with the one colour reader
// (parse_rgb_text: three numbers 0 to 255), and a missing or malformed value keeps the
// colour it replaces. The scheme's name comes from the settings, so it must be one plain
// name component to become a path.
//
// The pens and brushes made from the colours belong to the drawing style
// (apply_graph_color_scheme, drawing_style.h). No state; any thread.

#include <array>
#include <string>

#include "platform/gfx/colour.h"

struct SchemeColours {
    // 0 background, 1 to 18 the item colours of the files, 19 "cascade cursor pen",
    // 20 "semaphore notice", 21 to 27 the cascades, 28 to 35 the deflection-shape view.
    std::array<gfx::Colour, 36> graph{};
    // 0 "signal general", 1 its light form, 2 to 5 the signals 1 to 4.
    std::array<gfx::Colour, 6> markers{};
};

const SchemeColours& dark_scheme();
const SchemeColours& light_scheme();

// The colours directory's file of a scheme name; empty when the name is not one plain
// name component.
std::wstring color_scheme_path(const std::wstring& name);

// Reads every key of the file over the colours (a missing or malformed value keeps the
// colour); the light form of "signal general" becomes "signal general". False, nothing
// changed, when the file does not exist.
bool load_color_scheme_file(const std::wstring& path, SchemeColours& colours);
// Writes every key in the table's order (the light form of "signal general" is not
// written); false when a value could not be written.
bool save_color_scheme_file(const std::wstring& path, const SchemeColours& colours);
