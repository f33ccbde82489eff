#pragma once
// The texts of the core library's result codes (Ret), and the lookups that turn a code
// into its text for the screen or the log.

#include <array>
#include <string>

#include "core/ret.h"
#include "texts/text_section.h"

namespace texts {

// Section "InterfaceError": one entry per result code, registered in code order from the
// core library's table r6600::kRetTexts (key = the code's name), so that entry n is the text
// of code n.
class InterfaceErrorSection : public TextSection {
  public:
    InterfaceErrorSection();

    // Current texts by code 0 to 33.
    std::array<std::wstring, r6600::kRetCount> Texts;
};

// The section object, built with its English defaults on first use.
InterfaceErrorSection& InterfaceError();

}  // namespace texts

// The current text of a result code (the loaded language's); a code outside 0 to 33 gives
// the text of Unknown (13).
std::wstring fs_error_text(int code);
void fs_error_text_into(std::wstring& out, int code);
// The English text of a code, for the log, whatever language is loaded; a code that is no
// position of the section's entries gives "Unknown error".
std::wstring fs_error_default_text(int code);
