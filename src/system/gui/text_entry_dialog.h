#pragma once
// The text-entry dialog (an edit field with a prompt and the on-screen keyboard) as the
// utility layer reaches it.
//
// The widget toolkit sits above this library; it installs its dialog here
// (set_text_entry_dialog) when the program's windows exist. Without one the user cannot be
// asked: open_text_entry_dialog gives null. Tests install scripted dialogs.
//
// UI thread: the dialog runs modally.

#include <cstdint>
#include <memory>
#include <string>

namespace utils {

struct TextEntryRequest {
    std::wstring title;
    std::wstring initialText;
    // The longest text the field takes, in UTF-16 code units.
    int32_t maxLength = 0;
    // Characters the on-screen keyboard does not offer.
    std::wstring withheldChars;
    std::wstring message;
    // 0 free text; 1 and 2 numeric (a "," entered becomes ".").
    int32_t mode = 0;
};

// One open dialog; destroying the object closes it.
class TextEntryDialog {
  public:
    virtual ~TextEntryDialog() = default;
    // Runs the dialog modally showing text (the initial text on the first run, then what
    // the caller gives back, for example a rejected name). True when the user confirmed;
    // text then holds what was entered. On cancel text is left as it was.
    virtual bool Run(std::wstring& text) = 0;
};

using TextEntryDialogFactory = std::unique_ptr<TextEntryDialog> (*)(const TextEntryRequest&);

// Installs the dialog (null removes it) and returns the previous one.
TextEntryDialogFactory set_text_entry_dialog(TextEntryDialogFactory factory);

// A new dialog for the request; null when none is installed.
std::unique_ptr<TextEntryDialog> open_text_entry_dialog(const TextEntryRequest& request);

}  // namespace utils
