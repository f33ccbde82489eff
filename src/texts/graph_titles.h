#pragma once
// The one-line title of a measurement graph: a summary of the whole measurement definition
// of a cell ("time ch:1 B:10-1000Hz FS:2560Hz NS:4096", "spectrum ch:1 R:0-1000Hz L:800"),
// built from fixed abbreviations and the cell's settings. The graph header shows it; the
// bump-test screen and the project holder ask for the form limited to 49 characters, which
// names a new measurement item the user left unnamed.
//
// The abbreviations are fixed English; only the pieces taken from the text sections follow
// the loaded language ("Manual Entry", the value-type and point-direction names, the names
// of the camera types, "none"). Frequencies are shown in the selected frequency unit and
// channel numbers count the setting "modul offset". A setting the definition lacks shows as
// the missing text "???", a title for an unknown data type is the unknown text "???".
// Stateless; callable from any thread.

#include <cstddef>
#include <string>

namespace r6600 {
class DataCellTypeParam;
struct OrdersParam;
}  // namespace r6600

// The longest title the bump-test screen and the project holder take, in UTF-16 units.
inline constexpr std::size_t kGraphTitleLimit = 49;

// The title of the definition. With `outer_type` the outer data type is described (a
// density or min/max wrapper as "density - " or "min/max - " before the title of its inner
// type); without it the inner type of the wrapper. An externally given value is "Manual
// Entry" whatever it measures. With `limit` the title is cut to its first 49 UTF-16 units,
// one unit earlier where the cut would split a surrogate pair; a wrapper's inner title is
// cut before the prefix is added, and the whole once more.
std::wstring graph_title_text(const r6600::DataCellTypeParam& param, bool outer_type, bool limit);
void graph_title_text_into(std::wstring& out, const r6600::DataCellTypeParam& param,
                           bool outer_type, bool limit);

// The orders of an order analysis: "1/2, 1-10" with half orders, else "1-10"; the missing
// text for null.
std::wstring order_range_text(const r6600::OrdersParam* orders);
void order_range_text_into(std::wstring& out, const r6600::OrdersParam* orders);

// The text cut to at most `units` UTF-16 units without splitting a surrogate pair.
std::wstring cut_to_utf16_units(const std::wstring& text, std::size_t units);
