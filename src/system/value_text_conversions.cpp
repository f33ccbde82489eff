#include "system/value_text_conversions.h"

#include <locale>
#include <sstream>

#include "core/text_utils.h"

namespace utils {

namespace {

// The ANSI page of the conversions.
constexpr int32_t kAnsiPage = 0;

}  // namespace

void text_to_small_int(const std::wstring& text, int8_t& out) {
    std::wistringstream stream(text);
    stream.imbue(std::locale::classic());
    // The stream leaves 0 when no number is read and the int limit when the number is
    // beyond it.
    int value = 0;
    stream >> value;
    out = int8_t(uint8_t(unsigned(value) & 0xFF));
}

void small_unsigned_to_text(uint8_t value, std::wstring& out) {
    out = std::to_wstring(unsigned(value));
}

void text_copy_in(const std::wstring& text, std::wstring& out) {
    out = text;
}

void text_copy_out(const std::wstring& text, std::wstring& out) {
    out = text;
}

void wide_to_ansi_string(const std::wstring& text, std::string& out) {
    std::string narrow;
    if (!r6600::to_narrow(text.c_str(), kAnsiPage, narrow))
        narrow.clear();
    out = std::move(narrow);
}

void ansi_to_wide_text(const char* text, std::wstring& out) {
    std::wstring wide;
    if (!text || !*text || !r6600::to_wide(text, kAnsiPage, wide))
        wide.clear();
    out = std::move(wide);
}

void wide_to_utf8_string(const std::wstring& text, std::string& out) {
    out = r6600::to_utf8(text.substr(0, text.find(L'\0')));
}

void utf8_to_wide_text(const std::string& text, std::wstring& out) {
    out = r6600::from_utf8(text.substr(0, text.find('\0')));
}

}  // namespace utils
