/*
 * Converts between wide strings with one code point per element and UTF-16 as char16_t units,
 * little-endian bytes or big-endian bytes. The decoders supply a function that fetches unit i and
 * share decode_units, which joins surrogate pairs; the encoders supply an emit function and share
 * encode_units, which splits them. utf16_length repeats the ranges of encode_units without calling
 * it, so a change to one has to be made in both.
 */
#include "platform/utf16.h"

namespace platform {

namespace {

bool is_high(char32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool is_low(char32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

template <typename UnitAt>
std::wstring decode_units(std::size_t count, UnitAt unit_at, LoneSurrogate lone) {
    std::wstring out;
    out.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        char32_t u = unit_at(i);
        // The bound is tested before unit_at(i + 1), so a high surrogate in last place counts as
        // lone and nothing past the end is read.
        if (is_high(u) && i + 1 < count && is_low(unit_at(i + 1))) {
            char32_t lo = unit_at(i + 1);
            // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            out.push_back(static_cast<wchar_t>(0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00)));
            ++i;
        } else if ((is_high(u) || is_low(u)) && lone == LoneSurrogate::Replace) {
            out.push_back(L'\uFFFD');
        } else {
            out.push_back(static_cast<wchar_t>(u));
        }
    }
    return out;
}

template <typename Emit>
void encode_units(std::wstring_view text, Emit emit) {
    for (wchar_t wc : text) {
        auto c = static_cast<char32_t>(wc);
        if (c >= 0x10000 && c <= 0x10FFFF) {
            // 0x1F600 leaves 0xF600: the upper bits 0x3D give D83D, the low ten bits 0x200 give
            // DE00.
            c -= 0x10000;
            emit(static_cast<char16_t>(0xD800 + (c >> 10)));
            emit(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
        } else if (c > 0x10FFFF) {
            emit(u'\uFFFD');  // not a Unicode character: nothing in UTF-16 can hold it
        } else {
            // A lone surrogate kept by decoding leaves here unchanged, which is what
            // LoneSurrogate::Keep relies on.
            emit(static_cast<char16_t>(c));
        }
    }
}

}  // namespace

std::size_t utf16_length(std::wstring_view text) {
    std::size_t n = 0;
    for (wchar_t wc : text) {
        auto c = static_cast<char32_t>(wc);
        // A value above 0x10FFFF counts once, because encode_units writes a single U+FFFD for it.
        n += (c >= 0x10000 && c <= 0x10FFFF) ? 2 : 1;
    }
    return n;
}

std::u16string to_utf16(std::wstring_view text) {
    std::u16string out;
    out.reserve(text.size());
    encode_units(text, [&](char16_t u) { out.push_back(u); });
    return out;
}

std::wstring from_utf16(std::u16string_view units, LoneSurrogate lone) {
    return decode_units(units.size(), [&](std::size_t i) { return char32_t(units[i]); }, lone);
}

void append_utf16le(std::string& out, std::wstring_view text) {
    out.reserve(out.size() + 2 * text.size());
    encode_units(text, [&](char16_t u) {
        out.push_back(static_cast<char>(u & 0xFF));
        out.push_back(static_cast<char>(u >> 8));
    });
}

std::wstring decode_utf16le(const void* data, std::size_t byte_count, LoneSurrogate lone) {
    // Unsigned bytes matter: a signed byte of 0x80 or more would spread its sign over the other
    // half of the unit.
    const auto* b = static_cast<const unsigned char*>(data);
    return decode_units(
        byte_count / 2, [&](std::size_t i) { return char32_t(b[2 * i] | (b[2 * i + 1] << 8)); },
        lone);
}

std::wstring decode_utf16be(const void* data, std::size_t byte_count, LoneSurrogate lone) {
    const auto* b = static_cast<const unsigned char*>(data);
    return decode_units(
        byte_count / 2, [&](std::size_t i) { return char32_t((b[2 * i] << 8) | b[2 * i + 1]); },
        lone);
}

}  // namespace platform
