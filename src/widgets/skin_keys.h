#pragma once
// The names of the two kinds of settings file that give the user interface its look: the
// skin file "skin.cfg" of a skin directory and the colour-scheme files (".col" in the
// colours directory). Both are INI files read with the typed readers of
// system/ini_values.h.
//
// The skin's keys are read in the order of Skin::ReadSettings (skin.h). The colour-scheme
// keys are one ordered table that both the loader and the saver walk: a key belongs to a
// slot of the scheme's colours (color_scheme.h), not to a position, so the file's order
// ("semaphore notice" before "cascade cursor pen") and the colours' order in memory may
// differ.

#include <array>
#include <cstdint>

// --- The skin file --------------------------------------------------------------------

inline constexpr wchar_t kSkinFileName[] = L"skin.cfg";

inline constexpr wchar_t kSkinMainSection[] = L"MAIN";
inline constexpr wchar_t kSkinMainScreenSection[] = L"MAIN SCREEN";
inline constexpr wchar_t kSkinIconSection[] = L"ICON";
inline constexpr wchar_t kSkinIconTextSection[] = L"ICON_TEXT";
inline constexpr wchar_t kSkinIconPictureSection[] = L"ICON PICTURE";
inline constexpr wchar_t kSkinOtherSection[] = L"OTHER";

// --- The colour-scheme files ----------------------------------------------------------

inline constexpr wchar_t kSchemeGraphSection[] = L"Graph";
inline constexpr wchar_t kSchemeZepSection[] = L"ZEP";

// Where a scheme key's colour lives: one of the graph colours or one of the six marker
// colours (0 "signal general", 1 its light form, which no file holds, 2 to 5 the four
// signals).
struct SchemeSlot {
    bool marker = false;
    uint8_t index = 0;
};

struct SchemeKey {
    const wchar_t* section;
    const wchar_t* key;
    SchemeSlot slot;
};

namespace scheme_key_detail {
constexpr SchemeKey graph(const wchar_t* key, uint8_t index) {
    return {kSchemeGraphSection, key, {false, index}};
}
constexpr SchemeKey marker(const wchar_t* key, uint8_t index) {
    return {kSchemeGraphSection, key, {true, index}};
}
constexpr SchemeKey zep(const wchar_t* key, uint8_t index) {
    return {kSchemeZepSection, key, {false, index}};
}
}  // namespace scheme_key_detail

// The marker slot of "signal general", whose light form a loaded file sets too.
inline constexpr uint8_t kSignalGeneralMarker = 0;
inline constexpr uint8_t kSignalGeneralLightMarker = 1;

// Every key of a colour-scheme file, in the order the files are read and written.
inline constexpr std::array<SchemeKey, 41> kSchemeKeys = [] {
    using namespace scheme_key_detail;
    return std::array<SchemeKey, 41>{
        marker(L"signal1", 2),
        marker(L"signal2", 3),
        marker(L"signal3", 4),
        marker(L"signal4", 5),
        marker(L"signal general", kSignalGeneralMarker),
        // The item colours, in the order of the graph colours 0 to 18.
        graph(L"background", 0),
        graph(L"text not selected", 1),
        graph(L"text selected", 2),
        graph(L"text error", 3),
        graph(L"text warning", 4),
        graph(L"graph selected", 5),
        graph(L"graph not selected", 6),
        graph(L"cursor", 7),
        graph(L"cursor mirrored", 8),
        graph(L"axes", 9),
        graph(L"grid", 10),
        graph(L"trigger", 11),
        graph(L"tacho", 12),
        graph(L"fault freqs", 13),
        graph(L"reference", 14),
        graph(L"orbit arrow", 15),
        graph(L"undefined value", 16),
        graph(L"cascade selected", 17),
        graph(L"cascade cursor", 18),
        graph(L"semaphore notice", 20),
        graph(L"cascade cursor pen", 19),
        graph(L"cascade1", 21),
        graph(L"cascade2", 22),
        graph(L"cascade3", 23),
        graph(L"cascade4", 24),
        graph(L"cascade5", 25),
        graph(L"cascade6", 26),
        graph(L"cascade7", 27),
        zep(L"vertices", 28),
        zep(L"selected vertices", 29),
        zep(L"suggested vertices", 30),
        zep(L"edges", 31),
        zep(L"dirs", 32),
        zep(L"measured dirs", 33),
        zep(L"selected dirs", 34),
        zep(L"axes", 35),
    };
}();
