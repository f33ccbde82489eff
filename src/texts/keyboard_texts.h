#pragma once
// On-screen keyboard, launcher titles and the settings of the language itself.
//
// Each section lists its entries once, in registration order, in the table macro above its
// type (see texts/text_section.h); a language file replaces the texts under their keys.

#include <array>
#include <string>

#include "texts/text_section.h"

namespace texts {

// Entries of "Keyboard": member, key, English default, comment.
// clang-format off
#define R6600_TEXTS_KEYBOARD(TEXT, LOCAL) \
    TEXT(Enter, L"Enter", L"⏎", nullptr) \
    TEXT(Esc, L"Esc", L"╳", nullptr) \
    TEXT(Back, L"Back", L"⌫", nullptr) \
    TEXT(Shift, L"Shift", L"⇧", nullptr) \
    TEXT(Caps, L"Caps", L"⇪", nullptr) \
    TEXT(Symbols, L"Symbols", L"&123", nullptr) \
    TEXT(Left, L"Left", L"←", nullptr) \
    TEXT(Right, L"Right", L"→", nullptr) \
    TEXT(Delete, L"Delete", L"Del", nullptr) \
    TEXT(lower1, L"lower1", L"q1 w2 e3ěéëèêę r4řŕŗ t5ťţ y6ýÿ u7ůúüùûų i8íïìîįı o9óöòô p0", L"Write one or more sybols for each key. First symbol is displayed on keyboard, next symbols are alternatives. Enter space character after each key") \
    TEXT(lower2, L"lower2", L"aáåäàâąă sšśßş§ dďđ f gģğ h j kķ lľĺłļ '\"", L"Write one or more sybols for each key. First symbol is displayed on keyboard, next symbols are alternatives. Enter space character after each key") \
    TEXT(lower3, L"lower3", L"zžźż x cčćç© v b nňñńņ mµ ,; .: ?!/)@-_(", L"Write one or more sybols for each key. First symbol is displayed on keyboard, next symbols are alternatives. Enter space character after each key") \
    TEXT(upper1, L"upper1", L"Q1 W2 E3ĚÉËÈÊĘ R4ŘŔŖ T5ŤŢ Y6ÝŸ U7ŮÚÜÙÛŲ I8ÍÏÌÎĮİ O9ÓÖÒÔ P0", L"Write one or more sybols for each key. First symbol is displayed on keyboard, next symbols are alternatives. Enter space character after each key") \
    TEXT(upper2, L"upper2", L"AÁÅÄẦÂĄĂ SŠŚßŞ§ DĎĐ F GǴĞ H J KĶ LĽĹŁĻ '\"", L"Write one or more sybols for each key. First symbol is displayed on keyboard, next symbols are alternatives. Enter space character after each key") \
    TEXT(upper3, L"upper3", L"ZŽŹŻ X CČĆÇ© V B NŇÑŃŅ Mµ ,; .: ?!/)@-_(", L"Write one or more sybols for each key. First symbol is displayed on keyboard, next symbols are alternatives. Enter space character after each key") \
    TEXT(symbols1, L"symbols1", L"!¡ %‰ & [ ] { }", L"Write one or more sybols for each key. First symbol is displayed on keyboard, next symbols are alternatives. Enter space character after each key") \
    TEXT(symbols2, L"symbols2", L"( ) < > - = +", L"Write one or more sybols for each key. First symbol is displayed on keyboard, next symbols are alternatives. Enter space character after each key") \
    TEXT(symbols3, L"symbols3", L"/ \\ ; : \" ' ?¿ *", L"Write one or more sybols for each key. First symbol is displayed on keyboard, next symbols are alternatives. Enter space character after each key")
// clang-format on

// Section "Keyboard": Special keys of the on-screen keyboard and its nine rows of character keys
// (kKeyboardRows): keys separated by one blank, the first character of a key shown on it,
// the others its alternatives.
class KeyboardSection : public TextSection {
  public:
    KeyboardSection();

    R6600_TEXTS_KEYBOARD(R6600_TEXT_MEMBER, R6600_TEXT_MEMBER)
};

// The rows of character keys: lower case, upper case, symbols, rows 1 to 3 each.
inline constexpr std::array<std::wstring KeyboardSection::*, 9> kKeyboardRows = {
    &KeyboardSection::lower1,   &KeyboardSection::lower2,   &KeyboardSection::lower3,
    &KeyboardSection::upper1,   &KeyboardSection::upper2,   &KeyboardSection::upper3,
    &KeyboardSection::symbols1, &KeyboardSection::symbols2, &KeyboardSection::symbols3,
};

// The section object, built with its English defaults on first use.
KeyboardSection& Keyboard();

// Entries of "Launcher": member, key, English default, comment.
// clang-format off
#define R6600_TEXTS_LAUNCHER(TEXT, LOCAL) \
    TEXT(SelectMode, L"SelectMode", L"Select Mode", nullptr) \
    TEXT(SelectUpdate, L"SelectUpdate", L"Select update file", nullptr)
// clang-format on

// Section "Launcher": Titles of the module launcher.
class LauncherSection : public TextSection {
  public:
    LauncherSection();

    R6600_TEXTS_LAUNCHER(R6600_TEXT_MEMBER, R6600_TEXT_MEMBER)
};

// The section object, built with its English defaults on first use.
LauncherSection& Launcher();

// Entries of "Localization": member, key, English default, comment.
// clang-format off
#define R6600_TEXTS_LOCALIZATION(TEXT, LOCAL) \
    TEXT(Locale, L"Locale", L"English", L"do not translate") \
    TEXT(CodePageNum, L"CodePageNum", L"1252", L"do not translate") \
    TEXT(Keyboard, L"Keyboard", L"00000409", L"do not translate")
// clang-format on

// Section "Localization": Settings of the language itself: locale name, code page of the notices
// files (CodePage, taken from CodePageNum after every language file) and keyboard layout.
class LocalizationSection : public TextSection {
  public:
    LocalizationSection();

    R6600_TEXTS_LOCALIZATION(R6600_TEXT_MEMBER, R6600_TEXT_MEMBER)
    // The code page of the notices files: the number in CodePageNum, 1252 for none or 0.
    int CodePage = 1252;
};

// The section object, built with its English defaults on first use.
LocalizationSection& Localization();

}  // namespace texts
