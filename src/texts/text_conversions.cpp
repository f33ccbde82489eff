/*
 * Wraps the core conversions so that code page 0 selects UTF-8. The functions returning a string
 * start from an empty one and ignore the success flag of the _into form, so a failure comes back
 * as empty text.
 */
#include "texts/text_conversions.h"

#include <climits>

#include "core/text_utils.h"
#include "platform/code_page.h"

namespace {

// 0 is UTF-8 here; numbers beyond the int range are no code page at all, and the core
// conversion then falls back to the ANSI page like any unknown page.
int32_t resolve(uint32_t code_page) {
    if (code_page == 0)
        return platform::kCodePageUtf8;
    // 2147483647 still passes through, while 2147483648 gives -1 instead of wrapping in the cast.
    return code_page > INT32_MAX ? -1 : static_cast<int32_t>(code_page);
}

}  // namespace

bool narrow_to_text_into(const char* text, uint32_t code_page, std::wstring& out) {
    return r6600::to_wide(text, resolve(code_page), out);
}

std::wstring narrow_to_text(const char* text, uint32_t code_page) {
    std::wstring out;
    narrow_to_text_into(text, code_page, out);
    return out;
}

std::wstring utf8_to_text(const char* text) {
    return narrow_to_text(text, 0);
}

bool text_to_narrow_into(const wchar_t* text, uint32_t code_page, std::string& out) {
    return r6600::to_narrow(text, resolve(code_page), out);
}

std::string text_to_narrow(const wchar_t* text, uint32_t code_page) {
    std::string out;
    text_to_narrow_into(text, code_page, out);
    return out;
}

// Goes through c_str(), so the result ends at the first embedded zero character.
std::string text_to_utf8(const std::wstring& text) {
    return text_to_narrow(text.c_str(), 0);
}

void text_to_utf8_buffer(const std::wstring& text, char* buffer, std::size_t n) {
    if (buffer == nullptr || n == 0)
        return;
    const std::string utf8 = text_to_utf8(text);
    // The size is capped before the cast, which could otherwise turn a huge buffer size negative.
    r6600::copy_text(buffer, n > INT32_MAX ? INT32_MAX : static_cast<int32_t>(n), utf8.c_str());
}

std::wstring wide_to_text(const wchar_t* text) {
    return text ? std::wstring(text) : std::wstring();
}

void append_blank_if_not_empty(std::wstring& text) {
    if (!text.empty())
        text += L' ';
}
