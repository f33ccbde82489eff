/*
 * Converts file names in both directions one character at a time, with bytes that are not UTF-8
 * carried through as escape characters around kEscapeBase.
 */
#include "platform/path_codec.h"

#include <cstdint>

#include "platform/code_page.h"

namespace platform {

namespace {

constexpr char32_t kEscapeBase = 0xDC00;

}  // namespace

bool path_to_native(std::wstring_view path, std::string& out) {
    out.clear();
    out.reserve(path.size());
    for (wchar_t wc : path) {
        auto c = static_cast<char32_t>(wc);
        // The cast turns a negative wchar_t into a huge value, so this upper bound catches it too.
        if (c == 0 || c > 0x10FFFF)
            return false;
        if (c >= 0xD800 && c <= 0xDFFF) {
            // Only escapes for bytes 0x80 to 0xFF pass: U+DCE9 gives back byte 0xE9, while U+DC41
            // is refused because a plain 'A' is never escaped.
            if (c < kEscapeBase + 0x80 || c > kEscapeBase + 0xFF)
                return false;
            out.push_back(static_cast<char>(c - kEscapeBase));
            continue;
        }
        append_utf8_char(out, c);
    }
    return true;
}

std::wstring path_from_native(std::string_view bytes) {
    std::wstring out;
    out.reserve(bytes.size());
    size_t i = 0;
    while (i < bytes.size()) {
        auto b = static_cast<uint8_t>(bytes[i]);
        if (b < 0x80) {
            out.push_back(static_cast<wchar_t>(b));
            ++i;
            continue;
        }
        char32_t c = 0;
        bool ok;
        size_t n = decode_utf8_char(bytes, i, c, ok);
        if (!ok) {
            // Each byte of an invalid sequence is kept on its own, so it turns back exactly.
            out.push_back(static_cast<wchar_t>(kEscapeBase + b));
            // Steps one byte only, so a valid character that starts right after the bad byte is
            // still decoded.
            ++i;
        } else {
            out.push_back(static_cast<wchar_t>(c));
            i += n;
        }
    }
    return out;
}

}  // namespace platform
