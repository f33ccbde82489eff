#pragma once
// The user-shortcut dialog as the screens open it: the settings-dialog library, which sits
// above the screens, registers it at start (install_settings_dialogs); until then none is
// registered and editing the shortcuts shows nothing.
//
// UI thread (the dialog is modal).

#include <functional>
#include <vector>

#include "shell/tools_menu.h"

// Shows the shortcut dialog for shortcut slot (0-8), or for all with -1, offering the
// available functions of the list; a saved end replaces the shortcut table and saves it
// (true).
using ShortcutEditor =
    std::function<bool(const std::vector<ToolFunctionEntry>& functions, int slot)>;

// Replaces the registered editor (empty: none).
void set_shortcut_editor(ShortcutEditor editor);
const ShortcutEditor& shortcut_editor();
