#pragma once
// Formatting a translated text that holds printf-style conversions ("Speed Change[%s]",
// "%s in %s is not available").
//
// The text registry takes a translation only when its conversions read the same arguments
// as the English default (texts/format_arguments.h), so the arguments the caller passes for
// the default fit the current text. A text that does not fit anyway (set some other way) is
// returned as it stands instead of failing. Callable from any thread.

#include <string>
#include <string_view>

#include <fmt/printf.h>
#include <fmt/xchar.h>

namespace texts {

template <typename... Args>
std::wstring format_translated(const std::wstring& format, const Args&... args) {
    try {
        return fmt::sprintf(std::wstring_view(format), args...);
    } catch (const fmt::format_error&) {
        return format;
    }
}

}  // namespace texts
