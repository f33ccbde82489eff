/*
 * Converts switch and whole-number parameters between their values and the texts that are shown,
 * typed or stored. Each parser tries its accepted spellings in turn and ends in InvalidText, so a
 * caller handles one exception for every text that is not a value. The on/off switch stores its
 * default-language words, and its parser accepts exactly those first, so a stored setting reads
 * back under another language.
 */
#include "params/param_dst_common.h"

#include <stdexcept>
#include <vector>

#include "core/param_texts.h"
#include "core/text_utils.h"

namespace r6600 {

namespace {

namespace common = param_text::Common;

}  // namespace

VariableList ParamDstBoolCommon::GetChoices() const {
    static const std::vector<bool> kYesNo{true, false};
    return make_variables(kYesNo.begin(), kYesNo.end(), false);
}

std::wstring ParamDstBoolOnOff::ToText(const bool& v) const {
    return *(v ? common::on() : common::off()).Get();
}

std::wstring ParamDstBoolOnOff::GetConfigText() const {
    return (*value ? common::on() : common::off()).GetDefault();
}

bool ParamDstBoolOnOff::FromText(const std::wstring& text) const {
    // Fixed spellings come before translated ones, so a word that means the opposite in the
    // current language cannot flip a stored setting.
    if (text == common::on().GetDefault())
        return true;
    if (text == common::off().GetDefault())
        return false;
    if (text == L"true")
        return true;
    if (text == L"false")
        return false;
    if (common::on().Matches(text))
        return true;
    if (common::off().Matches(text))
        return false;
    if (common::yes().Matches(text))
        return true;
    if (common::no().Matches(text))
        return false;
    throw Exceptions::InvalidText(Self());
}

std::wstring ParamDstBoolYesNo::ToText(const bool& v) const {
    return *(v ? common::yes() : common::no()).Get();
}

bool ParamDstBoolYesNo::FromText(const std::wstring& text) const {
    if (common::yes().Matches(text))
        return true;
    if (common::no().Matches(text))
        return false;
    if (common::on().Matches(text))
        return true;
    if (common::off().Matches(text))
        return false;
    if (text == L"true")
        return true;
    if (text == L"false")
        return false;
    throw Exceptions::InvalidText(Self());
}

int32_t ParamDstInt32Common::FromText(const std::wstring& text) const {
    try {
        return to_int(text);
    } catch (const std::invalid_argument&) {
    } catch (const std::out_of_range&) {
    }
    throw Exceptions::InvalidText(Self());
}

uint32_t ParamDstUInt32Common::FromText(const std::wstring& text) const {
    try {
        // Parsing at 64 bits keeps numbers just outside the range representable, so the next test
        // can refuse them: "4294967295" is returned, while "4294967296" and "-1" leave the try
        // block without a return and reach the throw.
        const int64_t n = to_int64(text);
        if (n >= 0 && n <= 4294967295LL)
            return static_cast<uint32_t>(n);
    } catch (const std::invalid_argument&) {
    } catch (const std::out_of_range&) {
    }
    throw Exceptions::InvalidText(Self());
}

}  // namespace r6600
