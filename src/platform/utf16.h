#pragma once
// UTF-16 <-> wide text (UTF-32 wchar_t on Linux).
//
// Every stored or wire form of text in the system is UTF-16LE; in memory text is
// std::wstring. This is the one place that converts between the two.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// What decoding does with a surrogate that has no partner.
enum class LoneSurrogate {
    Keep,     // keep the unit as its own character, so decode-then-encode gives the same bytes
    Replace,  // replace it with U+FFFD (text files shown to the user)
};

// Number of UTF-16 code units the text needs (characters above U+FFFF count twice).
std::size_t utf16_length(std::wstring_view text);

std::u16string to_utf16(std::wstring_view text);
std::wstring from_utf16(std::u16string_view units, LoneSurrogate lone = LoneSurrogate::Keep);

// Appends the text as UTF-16LE bytes.
void append_utf16le(std::string& out, std::wstring_view text);

// Decodes UTF-16LE bytes; an odd last byte is dropped.
std::wstring decode_utf16le(const void* data, std::size_t byte_count,
                            LoneSurrogate lone = LoneSurrogate::Keep);
// Decodes UTF-16BE bytes; an odd last byte is dropped.
std::wstring decode_utf16be(const void* data, std::size_t byte_count,
                            LoneSurrogate lone = LoneSurrogate::Keep);

}  // namespace platform
