#include "system/system_error_texts.h"

#include <cstring>

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include "platform/code_page.h"
#include "platform/last_error.h"
#include "system/text_helpers.h"

namespace utils {

std::wstring system_error_text(uint32_t code) {
    // A number the system does not know gets no text (strerror would invent
    // "Unknown error N").
    const int number = static_cast<int>(code);
    if (number < 0 || ::strerrorname_np(number) == nullptr)
        return {};
    char buffer[256];
    const char* text = ::strerror_r(number, buffer, sizeof buffer);
    return trim(platform::from_utf8(text != nullptr ? text : ""));
}

std::wstring last_error_text() {
    return system_error_text(static_cast<uint32_t>(platform::last_error().errno_value));
}

std::wstring describe_last_error(const std::wstring& name) {
    const int code = platform::last_error().errno_value;
    return fmt::sprintf(L"%s / err code %d / %s", name.empty() ? L"GetLastError" : name, code,
                        system_error_text(static_cast<uint32_t>(code)));
}

std::wstring com_error_text(uint32_t code) {
    if (code == kComFail)
        return L"Unspecified error";
    return fmt::sprintf(L"Error 0x%08X", code);
}

}  // namespace utils
