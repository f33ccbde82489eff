/*
 * Registers the result-code texts in code order and looks them up by code: the current text from
 * the array, the English default from the section's entries. Both lookups rely on position n
 * belonging to code n.
 */
#include "texts/interface_error_texts.h"

namespace texts {

InterfaceErrorSection::InterfaceErrorSection() : TextSection(L"InterfaceError") {
    for (int32_t code = 0; code < r6600::kRetCount; ++code) {
        const r6600::RetText& row = r6600::kRetTexts[code];
        // The entry gets the address of its array element, so that element must stay in place.
        TextSection::Add(&Texts[static_cast<std::size_t>(code)], row.key, row.english);
    }
}

InterfaceErrorSection& InterfaceError() {
    static InterfaceErrorSection section;
    return section;
}

}  // namespace texts

std::wstring fs_error_text(int code) {
    std::wstring text;
    fs_error_text_into(text, code);
    return text;
}

void fs_error_text_into(std::wstring& out, int code) {
    const auto& slots = texts::InterfaceError().Texts;
    // Tested before the cast below, which would turn a negative code into a huge index.
    if (code < 0 || code >= static_cast<int>(slots.size()))
        code = r6600::Unknown;
    out = slots[static_cast<std::size_t>(code)];
}

std::wstring fs_error_default_text(int code) {
    const auto& entries = texts::InterfaceError().GetEntries();
    if (code < 0 || static_cast<std::size_t>(code) >= entries.size())
        return L"Unknown error";
    return entries[static_cast<std::size_t>(code)].defaultText;
}
