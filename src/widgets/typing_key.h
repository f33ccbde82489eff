#pragma once
// TypingKey: one key of a typing layer of the soft keys. Without a hardware keyboard, text
// is typed on F2 to F11 like a telephone keypad: each key carries a digit and a group of
// characters, and repeated presses cycle through them.
//
// The letter keys come from the ten texts of the "Alphabet" text section (a language file
// may replace them), each "value@characters@caption". Case mapping uses a "C.UTF-8"
// locale object of its own, never the process's global locale, so letters such as the
// Czech ones map the same whatever the program's locale is.
//
// A plain value; no state beyond it. Any thread.

#include <cstdint>
#include <string>
#include <string_view>

struct TypingKey {
    int32_t value = 0;           // the key's digit
    int32_t count = 0;           // the number of characters
    std::wstring characters;     // cycled by repeated presses
    std::wstring caption;        // shown on the key
    std::wstring secondCaption;  // shown small on the key

    // "value@characters@caption", cut at every "@" with empty parts skipped, then every
    // excluded character removed from the parts: the caption is the value, followed by a line
    // break and the third part when that is still not empty. A text that does not give exactly
    // three parts leaves the key as it was, less the excluded characters.
    void Parse(std::wstring_view text, std::wstring_view excluded);
    // Parse, then characters and caption in upper (lower) case.
    void InitUpper(std::wstring_view text, std::wstring_view excluded);
    void InitLower(std::wstring_view text, std::wstring_view excluded);
    // The digit n followed by the extra characters, captioned n with the extra characters
    // as the second caption.
    void InitDigit(int32_t n, std::wstring_view extra);
};
