#pragma once
// The SI prefix table of the units: index 0 to 12, 4 meaning no prefix.
//
// A value shown with a prefix is the unprefixed value divided by the prefix factor
// (1 mm = 0.001 m, so a value in mm is the value in m divided by 0.001). Each prefix has
// a wide display symbol ("µ" is U+00B5), a one-byte letter used in file names (Windows-1252:
// micro is the byte 0xB5, deka is "D", no prefix a space) and an English name, which the
// text section "Common" registers as a translatable text (the typo "mili" is its key).
// An index outside 0 to 12 has factor 1, symbol "?", letter '?' and name "?".
//
// The table is a compile-time constant: usable from any static initialiser in any
// translation unit, immutable, shared by all threads.

#include <cstdint>
#include <string_view>

namespace r6600 {

constexpr int32_t kSiPrefixCount = 13;
constexpr int32_t kNoPrefix = 4;

// Named indices, in the table's order.
enum SiPrefixIndex : int32_t {
    PrefixTera = 0,
    PrefixGiga = 1,
    PrefixMega = 2,
    PrefixKilo = 3,
    PrefixNone = 4,
    PrefixMilli = 5,
    PrefixMicro = 6,
    PrefixNano = 7,
    PrefixPico = 8,
    PrefixDeci = 9,
    PrefixCenti = 10,
    PrefixDeka = 11,
    PrefixHecto = 12,
};

struct SiPrefix {
    double factor;          // the prefixed value is the unprefixed one divided by this
    const wchar_t* symbol;  // display symbol, empty for no prefix
    char letter;            // file-name letter, a Windows-1252 byte (0xB5 for micro)
    const wchar_t* name;    // English name, the key of its translatable text
};

inline constexpr SiPrefix kSiPrefixes[kSiPrefixCount] = {
    {1e12, L"T", 'T', L"tera"},          {1e9, L"G", 'G', L"giga"},   {1e6, L"M", 'M', L"mega"},
    {1e3, L"k", 'k', L"kilo"},           {1.0, L"", ' ', L""},        {1e-3, L"m", 'm', L"mili"},
    {1e-6, L"\u00B5", '\xB5', L"micro"}, {1e-9, L"n", 'n', L"nano"},  {1e-12, L"p", 'p', L"pico"},
    {0.1, L"d", 'd', L"deci"},           {0.01, L"c", 'c', L"centi"}, {10.0, L"da", 'D', L"deka"},
    {100.0, L"h", 'h', L"hecto"},
};

// The 13 letters in index order: "TGMk m", byte 0xB5, "npdcDh" (Windows-1252).
inline constexpr std::string_view kSiPrefixLetters{"TGMk m\xB5npdcDh", kSiPrefixCount};

constexpr bool is_si_prefix(int32_t prefix) {
    return prefix >= 0 && prefix < kSiPrefixCount;
}

// Factor of the prefix; 1 outside 0 to 12.
constexpr double prefix_factor(int32_t prefix) {
    return is_si_prefix(prefix) ? kSiPrefixes[prefix].factor : 1.0;
}

// Display symbol (wide); "?" outside 0 to 12, empty for index 4.
constexpr const wchar_t* prefix_symbol(int32_t prefix) {
    return is_si_prefix(prefix) ? kSiPrefixes[prefix].symbol : L"?";
}

// File-name letter (a Windows-1252 byte); '?' outside 0 to 12, a space for index 4.
constexpr char prefix_letter(int32_t prefix) {
    return is_si_prefix(prefix) ? kSiPrefixes[prefix].letter : '?';
}

// English name; "?" outside 0 to 12, empty for index 4.
constexpr const wchar_t* prefix_name(int32_t prefix) {
    return is_si_prefix(prefix) ? kSiPrefixes[prefix].name : L"?";
}

// Index of a file-name letter (a Windows-1252 byte, a space meaning no prefix); -1 when the
// byte is no prefix letter.
constexpr int32_t prefix_from_letter(char letter) {
    for (int32_t i = 0; i < kSiPrefixCount; ++i)
        if (kSiPrefixLetters[static_cast<std::size_t>(i)] == letter)
            return i;
    return -1;
}

}  // namespace r6600
