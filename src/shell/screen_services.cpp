/*
 * Connects the screens with program-wide state: the shortcut table, the replaceable function
 * query, the audio output level and the template list. The Screen members first turn a shortcut
 * slot into a function number, where a number below 1 means that the slot has nothing to name or
 * run. Usability then passes through the registered query, or the built-in test when none is set,
 * and last through the screen's own rule for the signal source. The free functions keep no state
 * of their own apart from the help test, which remembers its first answer.
 */
#include "shell/screen_services.h"

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include "acquisition/device/audio_output.h"
#include "instrument/instrument_globals.h"
#include "core/filesystem.h"
#include "core/log_sink.h"
#include "core/paths.h"
#include "platform/code_page.h"
#include "platform/ui/message.h"
#include "shell/screen.h"
#include "start/program_start.h"
#include "system/app_paths.h"
#include "system/file_operations.h"
#include "system/quick_template.h"
#include "system/settings_records.h"
#include "texts/message_status_texts.h"
#include "texts/message_texts.h"
#include "texts/module_names.h"
#include "texts/status_texts.h"
#include "widgets/main_window_link.h"
#include "widgets/msg_dlg.h"

namespace {

// The speaker symbol (U+1F508; in UTF-16 the pair D83D DD08).
constexpr wchar_t kSpeakerSymbol[] = L"\U0001F508";
// The level is shown from 0 (its lowest, -50) to 150.
constexpr int kLevelShownOffset = 50;
// Tool function 11 chooses the signal source.
constexpr int32_t kSignalSourceFunction = 11;

// Null until set_tool_function_query is called; IsShortcutUsable then asks tool_function_built
// instead.
ToolFunctionQuery g_toolFunctionQuery = nullptr;

// A slot outside the table gives 0, the same as an empty one, so the callers need no range check.
int32_t shortcut_function(int n) {
    const std::vector<int32_t>& table = instrument_globals().shortcuts;
    return n >= 0 && size_t(n) < table.size() ? table[size_t(n)] : 0;
}

}  // namespace

void set_tool_function_query(ToolFunctionQuery query) {
    g_toolFunctionQuery = query;
}

// --- Screen ----------------------------------------------------------------------------

std::wstring Screen::GetShortcutText(int n) {
    const int32_t function = shortcut_function(n);
    if (function < 1)
        return L".";
    std::wstring name;
    function_type_name(name, uint32_t(function));
    return name;
}

bool Screen::IsShortcutUsable(int n) {
    const int32_t function = shortcut_function(n);
    if (function < 1)
        return false;
    if (!(g_toolFunctionQuery != nullptr ? g_toolFunctionQuery(function)
                                         : tool_function_built(function)))
        return false;
    return function != kSignalSourceFunction || CanChooseSignalSource();
}

void Screen::UserExit(bool logOff) {
    // The question is asked only while IsVirtualWindowOff() holds; otherwise the exit goes ahead
    // without one. Anything but Yes leaves the program running and the log-off request untouched.
    if (instrument_globals().IsVirtualWindowOff()) {
        const texts::MessagesSection& m = texts::Messages();
        widgets::CMsgDlg question(logOff ? m.LogOffQuestion : m.PowerOffQuestion,
                                  widgets::kMsgYes | widgets::kMsgNo, 0, L"");
        if (uint32_t(question.DoModal()) != widgets::kMsgYes)
            return;
    }
    utils::log_format(L"User Exit (logoff = %d)", logOff ? 1 : 0);
    // Stored before WM_CLOSE is posted, so the request is already in place when the main window
    // handles the message.
    log_off_requested() = logOff;
    if (ui::Window* main = main_window())
        main->PostMessage(ui::WM_CLOSE);
}

// --- Free services -----------------------------------------------------------------------

bool help_pages_exist() {
    static const bool exists = r6600::path_exists(help_dir(layout_settings().facelift));
    return exists;
}

std::wstring make_numbered_name(const std::wstring& directory, const std::wstring& base) {
    return r6600::unique_name(L"", base, [&directory](std::wstring_view name) {
        return utils::name_taken_in(directory, name);
    });
}

bool can_volume_down() {
    return AudioOutput::GetLevel() >= AudioOutput::kMinLevel + 1;
}

bool can_volume_up() {
    return AudioOutput::GetLevel() < AudioOutput::kMaxLevel;
}

std::wstring volume_caption() {
    if (AudioOutput::IsClipping())
        return fmt::sprintf(L"%s %s", kSpeakerSymbol, texts::Error().Overload);
    // A level of -20, for example, is shown as 30.
    return fmt::sprintf(L"%s %d", kSpeakerSymbol, AudioOutput::GetLevel() + kLevelShownOffset);
}

void load_basic_templates() {
    // The list loads itself once per run and falls back to the built-in templates.
    (void)quick_templates();
}

bool is_basic_template(const std::wstring& name) {
    const QuickTemplateList& list = quick_templates();
    // Converted once before the loop, because the stored names are compared as UTF-8 and the
    // display names as wide text.
    const std::string utf8 = platform::to_utf8(name);
    for (uint32_t i = 0; i < list.Count(); ++i) {
        const QuickTemplate& t = list.At(i);
        if (quick_template_name(t.params.subtype, t.name) == name || t.name == utf8)
            return true;
    }
    return false;
}
