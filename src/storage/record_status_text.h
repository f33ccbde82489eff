#pragma once
// The one-line status text of a data record, as graphs and value lists show it: the text
// of the first condition whose bits are set in the record's status word (bytes 61-64), in
// this order: stream error (bit 15), not available (13), end of record (16), ICP error
// (bits 2, 3, 5 for channels 1, 2, 3), overload (0, 1, 4), low or no speed (7), high speed
// (8), unstable line frequency (14), unstable amplitude (9), unstable phase (10), unstable
// speed (11), line frequency error (12), machine not running (17), condition not met (18),
// speed condition not met (21), no trigger (19), waiting for control button (20), control
// cell error (22). A status of 0, or one with only unassigned bits, has no text.
//
// The texts are those of the text section "Error"; this library sits below the text
// registry, so the caller passes the lookup (key and English default to the current
// text). Without one the English defaults are used. Pure; any thread.

#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace r6600 {

class DataRecordHeader;

using StatusTextLookup =
    std::function<std::wstring(std::wstring_view key, std::wstring_view english)>;

// The status text of a record. Bit 7 reads "Low speed" when the record's speed is above 0,
// else "No speed". The ICP and overload texts are followed by a blank and the names of the
// affected channels joined by ", ", taken from channelNames by channel index (the graph's
// channel names); a channel without a name there shows its 1-based number.
std::wstring record_status_text(const DataRecordHeader& header,
                                std::span<const std::wstring> channelNames,
                                const StatusTextLookup& lookup = {});

}  // namespace r6600
