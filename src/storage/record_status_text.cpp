/*
 * Turns a record's status word into one line of text by testing condition bits in a fixed sequence
 * and returning at the first hit, so an earlier condition hides the later ones. The tests written
 * out by hand either need more than a lookup or must come before those in the table. All texts
 * pass through one helper that consults the caller's lookup, and nothing is kept between calls.
 */
#include "storage/record_status_text.h"

#include <cstdint>

#include "core/data_record_header.h"
#include "core/definitions.h"

namespace r6600 {

namespace {

struct StatusRow {
    int32_t mask;
    const wchar_t* key;
    const wchar_t* english;
};

// The rows after ICP, overload and the speed bit 7, in the order of precedence.
constexpr StatusRow kLaterRows[] = {
    {kStatusHighSpeed, L"HiSpeed", L"High speed"},
    {kStatusUnstableLineFreq, L"UnstableLineFreq", L"Unstable line frequency"},
    {kStatusUnstableAmplitude, L"UnstableAmplitude", L"Unstable amplitude"},
    {kStatusUnstablePhase, L"UnstablePhase", L"Unstable phase"},
    {kStatusUnstableSpeed, L"UnstableSpeed", L"Unstable speed"},
    {kStatusLineFreqError, L"LineFreqError", L"Line frequency error"},
    {kStatusMachineNotRunning, L"MachineNotRunning", L"Machine not running"},
    {kStatusConditionNotMet, L"ConditionNotMet", L"Condition not met"},
    {kStatusSpeedConditionNotMet, L"SpeedConditionNotMet", L"Speed condition not met"},
    {kStatusNoTrig, L"NoTrig", L"No trigger"},
    {kStatusWaitingForControlButton, L"WaitingForControlButton", L"Waiting for control button"},
    {kStatusControlCellError, L"ControllCellError", L"Control cell error"},
};

}  // namespace

std::wstring record_status_text(const DataRecordHeader& header,
                                std::span<const std::wstring> channelNames,
                                const StatusTextLookup& lookup) {
    // An empty std::function tests false, so a caller that passes no lookup gets the English text
    // instead of an exception.
    const auto text = [&lookup](const wchar_t* key, const wchar_t* english) {
        return lookup ? lookup(key, english) : std::wstring(english);
    };
    // The masks are indexed by channel. With the bits of channels 1 and 3 set and the single name
    // "A", "ICP error" becomes "ICP error A, 3": index 2 lies past the names, so its number is
    // used.
    const auto withChannels = [&](std::wstring line, const int32_t(&masks)[3], int32_t status) {
        bool first = true;
        line += L' ';
        for (size_t i = 0; i < 3; ++i) {
            if ((status & masks[i]) == 0)
                continue;
            if (!first)
                line += L", ";
            first = false;
            if (i < channelNames.size() && !channelNames[i].empty())
                line += channelNames[i];
            else
                line += std::to_wstring(i + 1);
        }
        return line;
    };

    const int32_t status = header.GetStatus();
    if ((status & kStatusStream) != 0)
        return text(L"Stream", L"Stream error");
    if ((status & kStatusNotAvailable) != 0)
        return text(L"NotAvailable", L"Not available");
    if ((status & kStatusEndOfRec) != 0)
        return text(L"EndOfRec", L"End of Record");
    if ((status & kStatusAllIcp) != 0)
        return withChannels(text(L"Icp", L"ICP error"), kIcpMasks, status);
    if ((status & kStatusAllOverload) != 0)
        return withChannels(text(L"Overload", L"overload"), kOverloadMasks, status);
    if ((status & kStatusLowSpeed) != 0) {
        return header.GetSpeed() > 0 ? text(L"LoSpeed", L"Low speed")
                                     : text(L"NoSpeed", L"No speed");
    }
    // The order of the table decides: with both high speed and no trigger set, only "High speed"
    // is returned.
    for (const StatusRow& row : kLaterRows) {
        if ((status & row.mask) != 0)
            return text(row.key, row.english);
    }
    return {};
}

}  // namespace r6600
