// The nine user shortcuts and the quick switch between the two built-in languages.

#include "core/app_constants.h"
#include "core/paths.h"
#include "instrument/instrument_globals.h"
#include "shell/screen.h"
#include "shell/shortcut_editor.h"
#include "start/display_settings_fill.h"
#include "system/app_paths.h"
#include "system/file_operations.h"
#include "system/settings_store.h"
#include "texts/menu_texts.h"
#include "widgets/status_bar.h"

namespace {

// The static is built on first use, so an editor can be registered at any time, even before other
// globals of the program are initialised.
ShortcutEditor& editor() {
    static ShortcutEditor registered;
    return registered;
}

}  // namespace

void set_shortcut_editor(ShortcutEditor e) {
    editor() = std::move(e);
}

const ShortcutEditor& shortcut_editor() {
    return editor();
}

void Screen::RunShortcut(int n) {
    const std::vector<int32_t>& table = instrument_globals().shortcuts;
    if (n < 0 || size_t(n) >= table.size())
        return;
    const int32_t function = table[size_t(n)];
    if (function == 0) {
        // A shortcut without a function asks for one.
        show_status_message(texts::MenuGlobals().Shortcuts);
        // The message stands for the duration of this call. With no editor registered the call
        // returns at once and the message is hidden again.
        EditShortcuts(n);
        hide_status_message();
        return;
    }
    RunToolFunction(0, function, L"");
}

void Screen::EditShortcuts(int n) {
    if (!editor())
        return;
    std::vector<ToolFunctionEntry> functions;
    BuildToolFunctionList(functions, false);
    editor()(functions, n);
}

void Screen::ToggleLanguage() {
    InstrumentGlobals& globals = instrument_globals();
    // Any language other than ENG switches to ENG, and ENG switches to CZE.
    const std::wstring next = globals.language != L"ENG" ? L"ENG" : L"CZE";
    // Checked before anything changes: when the target's language file is absent, the current
    // language and the stored settings both stay as they are.
    if (!utils::is_regular_file(
            r6600::path_join(app_paths().lang_dir, next + r6600::kLanguageFileExtension)))
        return;
    globals.language = next;
    fill_display_settings();
    RefreshAppearance();
    OnSettingsChanged();
    // Saved last, after the display settings and the screen have taken over the new language.
    settings_store().SaveGlobals();
}
