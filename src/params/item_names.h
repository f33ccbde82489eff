#pragma once
// Default names of project items: "%03u_root", "%03u_machine", "%03u_measplace", and for a
// measurement "%03u_" followed by a compact descriptor of its definition (data type, channels,
// band, lines or samples, unit file text), for example "012_spec_ch:1_B:2-1000_L:800_mm/s".
// Numbers are printed with "%g" (no locale). The micro and degree signs of a unit text become
// "u" and "o": single bytes in a Windows code page, whole two-byte sequences in UTF-8.
//
// The names are narrow text in the unit's code page and may hold ":", ";" and "/": they are
// not file names. Pure functions.

#include <cstdint>
#include <string>
#include <string_view>

namespace r6600 {

class DataCellTypeParam;

// The descriptor of a definition, wrappers included ("minmax_d:600sec_stat_ch:..."), with the
// sign replacement applied; empty for the types that have none (and for a definition whose
// settings do not match its type).
std::string measurement_descriptor(const DataCellTypeParam& param);
// Whether the descriptor's unit text is UTF-8 (a user unit of code page 65001, or of code
// page 0 while the configured ANSI page is 65001).
bool measurement_descriptor_is_utf8(const DataCellTypeParam& param);

// The default name of an item of the node type (0 root ... 3 measurement; the prefix alone for
// any other type); param is used for a measurement only.
std::string default_item_name(uint32_t id, int32_t nodeType, const DataCellTypeParam& param);

// Whether text of the code page is UTF-8 (65001, or 0 while the ANSI page is 65001).
bool is_utf8_code_page(int32_t codePage);

}  // namespace r6600
