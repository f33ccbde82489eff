/*
 * Writes a double as decimal text in a narrow buffer and widens it at the end. The trimmed form
 * calls the plain one and then strips its text in place.
 */
#include "texts/printf_number.h"

#include <cstdio>
#include <string>

namespace texts {

std::wstring printf_fixed(double value, int32_t decimals, bool plus) {
    if (decimals > kMaxDecimals)
        decimals = kMaxDecimals;
    const char* format = plus ? "%+.*f" : "%.*f";
    // Large enough for any double with a few decimals; longer texts take a second pass.
    char small[64];
    int length = std::snprintf(small, sizeof small, format, decimals, value);
    if (length < 0)
        return std::wstring();
    std::string text;
    // snprintf returns the full length without the terminating null, so 63 characters still fit
    // and 64 take the second pass.
    if (static_cast<std::size_t>(length) < sizeof small) {
        text.assign(small, static_cast<std::size_t>(length));
    } else {
        // The extra place is for the null that snprintf writes; the later resize drops it.
        text.resize(static_cast<std::size_t>(length) + 1);
        std::snprintf(text.data(), text.size(), format, decimals, value);
        text.resize(static_cast<std::size_t>(length));
    }
    return std::wstring(text.begin(), text.end());  // printf writes ASCII only
}

void trim_trailing(std::wstring& text, std::wstring_view chars) {
    for (wchar_t c : chars) {
        std::size_t end = text.size();
        while (end > 0 && text[end - 1] == c)
            --end;
        text.erase(end);
    }
}

std::wstring printf_fixed_trimmed(double value, int32_t decimals) {
    std::wstring text = printf_fixed(value, decimals);
    // Without a point the zeros are integer digits: "100" would shrink to "1".
    if (text.find(L'.') != std::wstring::npos)
        trim_trailing(text, L"0.");
    return text;
}

}  // namespace texts
