#pragma once
// Lists of named numbers ("name:value;name:value") and the 0 dB reference settings built
// from one.
//
// The 0 dB reference map (unit display text -> reference value) is read by processor and
// graph threads while the settings loader replaces it. The loader therefore builds a new map
// apart and publishes it in one step; readers take a snapshot that stays valid and unchanged
// however long they hold it.

#include <map>
#include <memory>
#include <string>

namespace r6600 {

using NamedValues = std::map<std::wstring, double>;

// Adds the pairs of text to out. The text is split at pairSeparator (runs of separators count
// as one, leading ones are skipped); each piece is split at nameSeparator into the name and
// the value text (further parts are ignored). Parsing ends at the first piece with an empty
// name or value text, or whose value text does not start with a number; the pairs added
// before stay. The value is read as a decimal double (leading white space skipped, reading
// stops where the number ends); a later pair with the same name overwrites the earlier one.
void parse_named_values(const std::wstring& text, NamedValues& out, wchar_t nameSeparator,
                        wchar_t pairSeparator);

// A snapshot of the current 0 dB reference map (empty until the settings are loaded).
std::shared_ptr<const NamedValues> db_reference_map();

// Replaces the 0 dB reference map by values, in one step.
void publish_db_reference_map(NamedValues values);

// Builds a new 0 dB reference map from the settings text ("unit:value;unit:value") and
// publishes it; entries the text does not name are gone afterwards.
void load_db_reference_map(const std::wstring& text);

}  // namespace r6600
