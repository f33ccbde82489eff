/*
 * Each constructor expands its section's table with the add macros, registering the entries in
 * table order. Each accessor holds a function-local static, so calls share one object whose
 * references stay valid until program exit.
 */
#include "texts/module_texts.h"

#include "core/param_texts.h"

namespace texts {

ModulsSection::ModulsSection() : TextSection(L"Moduls") {
    R6600_TEXTS_MODULS(R6600_TEXT_ADD, R6600_TEXT_ADD_LOCAL);
}

ModulsSection& Moduls() {
    static ModulsSection section;
    return section;
}

SignalSourceSection::SignalSourceSection() : TextSection(L"SignalSource") {
    R6600_TEXTS_SIGNAL_SOURCE(R6600_TEXT_ADD, R6600_TEXT_ADD_LOCAL);
}

SignalSourceSection& SignalSource() {
    static SignalSourceSection section;
    return section;
}

ShortcutsDlgSection::ShortcutsDlgSection() : TextSection(L"ShortcutsDlg") {
    R6600_TEXTS_SHORTCUTS_DLG(R6600_TEXT_ADD, R6600_TEXT_ADD_LOCAL);
}

ShortcutsDlgSection& ShortcutsDlg() {
    static ShortcutsDlgSection section;
    return section;
}

}  // namespace texts
