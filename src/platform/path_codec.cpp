#include "platform/path_codec.h"

#include <cstdint>

namespace platform {

namespace {

constexpr char32_t kEscapeBase = 0xDC00;

void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// Decodes one well-formed UTF-8 sequence (no overlong forms, no surrogates, nothing
// above U+10FFFF) at the start of bytes; returns its length, or 0 when there is none.
size_t decode_one(std::string_view bytes, char32_t& c) {
    auto byte = [&](size_t i) { return static_cast<uint8_t>(bytes[i]); };
    uint8_t b0 = byte(0);
    size_t n;
    uint8_t lo = 0x80, hi = 0xBF;  // allowed range of the second byte
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        n = 2;
        c = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        n = 3;
        c = b0 & 0x0F;
        if (b0 == 0xE0)
            lo = 0xA0;  // overlong
        if (b0 == 0xED)
            hi = 0x9F;  // surrogates
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        n = 4;
        c = b0 & 0x07;
        if (b0 == 0xF0)
            lo = 0x90;  // overlong
        if (b0 == 0xF4)
            hi = 0x8F;  // above U+10FFFF
    } else {
        return 0;
    }
    if (bytes.size() < n)
        return 0;
    for (size_t i = 1; i < n; ++i) {
        uint8_t b = byte(i);
        if (i == 1 ? (b < lo || b > hi) : (b < 0x80 || b > 0xBF))
            return 0;
        c = (c << 6) | (b & 0x3F);
    }
    return n;
}

}  // namespace

bool path_to_native(std::wstring_view path, std::string& out) {
    out.clear();
    out.reserve(path.size());
    for (wchar_t wc : path) {
        auto c = static_cast<char32_t>(wc);
        if (c == 0 || c > 0x10FFFF)
            return false;
        if (c >= 0xD800 && c <= 0xDFFF) {
            if (c < kEscapeBase + 0x80 || c > kEscapeBase + 0xFF)
                return false;
            out.push_back(static_cast<char>(c - kEscapeBase));
            continue;
        }
        append_utf8(out, c);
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
        size_t n = decode_one(bytes.substr(i), c);
        if (n == 0) {
            out.push_back(static_cast<wchar_t>(kEscapeBase + b));
            ++i;
        } else {
            out.push_back(static_cast<wchar_t>(c));
            i += n;
        }
    }
    return out;
}

}  // namespace platform
