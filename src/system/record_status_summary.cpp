#include "system/record_status_summary.h"

#include <fmt/format.h>
#include <fmt/xchar.h>

#include "core/definitions.h"
#include "system/section_texts.h"

namespace {

std::wstring error_text(const wchar_t* key, const wchar_t* english) {
    return utils::section_text(L"Error", key, english);
}

// The text, a blank and the 1-based channel numbers joined by ", ".
std::wstring with_channels(std::wstring text, const std::vector<uint8_t>& channels) {
    text += L' ';
    for (std::size_t i = 0; i < channels.size(); ++i) {
        if (i > 0)
            text += L", ";
        text += fmt::format(L"{}", channels[i] + 1);
    }
    return text;
}

}  // namespace

void RecordStatusSummary::Add(uint32_t status, uint8_t channel) {
    status_ |= status;
    const int32_t word = static_cast<int32_t>(status);
    if (r6600::status_any_2_3_5(word))
        icp_channels_.push_back(channel);
    if (r6600::status_any_0_1_4(word))
        overload_channels_.push_back(channel);
}

std::wstring RecordStatusSummary::Text() const {
    const int32_t s = static_cast<int32_t>(status_);
    if (r6600::status_bit15(s))
        return error_text(L"Stream", L"Stream error");
    if (r6600::status_bit16(s))
        return error_text(L"EndOfRec", L"End of Record");
    if (r6600::status_any_2_3_5(s))
        return with_channels(error_text(L"Icp", L"ICP error"), icp_channels_);
    if (r6600::status_any_0_1_4(s))
        return with_channels(error_text(L"Overload", L"overload"), overload_channels_);
    if (r6600::status_bit7(s))
        return error_text(L"LoSpeed", L"Low speed");
    if (r6600::status_bit8(s))
        return error_text(L"HiSpeed", L"High speed");
    if (r6600::status_bit14(s))
        return error_text(L"UnstableLineFreq", L"Unstable line frequency");
    if (r6600::status_bit9(s))
        return error_text(L"UnstableAmplitude", L"Unstable amplitude");
    if (r6600::status_bit10(s))
        return error_text(L"UnstablePhase", L"Unstable phase");
    if (r6600::status_bit11(s))
        return error_text(L"UnstableSpeed", L"Unstable speed");
    if (r6600::status_bit12(s))
        return error_text(L"LineFreqError", L"Line frequency error");
    return {};
}
