/*
 * Converts between UTF-8 and UTF-16 by way of the platform layer's wide strings; the other two
 * functions forward to Utf8StdToWide and WideToUtf8, so each direction has one conversion path.
 */
#include "server/text_conversions.h"

#include "platform/code_page.h"
#include "platform/utf16.h"

std::u16string Utf8ToWide(const char* text) {
    // Building the std::string argument below from a null pointer would be undefined behaviour.
    if (text == nullptr)
        return {};
    return Utf8StdToWide(text);
}

std::string WideToUtf8(std::u16string_view text) {
    if (text.empty())
        return {};
    return platform::to_utf8(platform::from_utf16(text, platform::LoneSurrogate::Replace));
}

std::u16string Utf8StdToWide(const std::string& text) {
    if (text.empty())
        return {};
    return platform::to_utf16(platform::from_utf8(text));
}

std::string WideToUtf8Std(const std::u16string& text) {
    return WideToUtf8(text);
}
