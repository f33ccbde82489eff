#include <algorithm>
#include <array>
#include <cwctype>
#include <limits>
#include <map>

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include "instrument/instrument.h"
#include "instrument/instrument_globals.h"
#include "instrument/speed_check_settings.h"
#include "core/app_constants.h"
#include "core/filesystem.h"
#include "core/log_sink.h"
#include "core/paths.h"
#include "shell/disc_preparation.h"
#include "shell/main_dialog.h"
#include "shell/module_table.h"
#include "shell/screen.h"
#include "shell/screen_services.h"
#include "shell/tools_menu.h"
#include "system/app_paths.h"
#include "system/command_file_runner.h"
#include "system/instrument_disc_path.h"
#include "system/power_management.h"
#include "platform/ui/event_loop.h"
#include "system/settings_records.h"
#include "texts/button_texts.h"
#include "texts/menu_texts.h"
#include "texts/message_texts.h"
#include "texts/module_names.h"
#include "widgets/about_dlg.h"
#include "widgets/html_dlg.h"
#include "widgets/list_box.h"
#include "widgets/main_window_link.h"
#include "widgets/msg_dlg.h"
#include "widgets/my_dialog.h"
#include "widgets/soft_key_manager.h"
#include "widgets/status_bar.h"
#include "widgets/text_edit_dlg.h"

namespace {

constexpr int kSignalSourceFunction = 11;
constexpr int kGraphPropertiesFunction = 14;
constexpr int kSensorsFunction = 16;
constexpr int kExitFunction = 26;
constexpr int kStethoscopeModule = 6;
// The USB manager's command that takes a hardware configuration number.
constexpr int kHardwareConfigCommand = 2;

// The order of the layout-2 list.
constexpr std::array<int32_t, 32> kListOrder = {0,  1,  2,  5,  3,  4,  6,  7,  8,  9,  10,
                                                11, 12, 13, 14, 15, 16, 30, 17, 18, 19, 28,
                                                20, 21, 22, 23, 27, 24, 25, 26, 29, 31};

std::map<int, ToolFunctionAction>& tool_actions() {
    static std::map<int, ToolFunctionAction> actions;
    return actions;
}

const ToolFunctionAction* installed_action(int id) {
    const auto it = tool_actions().find(id);
    return it != tool_actions().end() && it->second ? &it->second : nullptr;
}

bool full_screen() {
    return instrument_globals().IsVirtualWindowOff();
}

bool speed_check_offered() {
    return instrument_globals().enableSpeedCheck || speed_check_settings().enabled != 0;
}

// --- The actions of the shell's own rows ---------------------------------------------------

void run_brightness(Screen&) {
    widgets::MyDialogBrightness dialog;
    dialog.DoModal();
}

void run_user_notes(Screen&) {
    const std::wstring directory = template_dir();
    if (!r6600::is_directory(directory) && r6600::create_dirs(directory) != r6600::NoError) {
        widgets::show_message(texts::Messages().Error, L"Could not create KT7Template directory");
        return;
    }
    Screen::EditPredefinedNotices(r6600::path_join(directory, L"user_notices.txt"),
                                  tool_function_caption_line(8));
}

// The leading decimal integer of the text (after blanks, with its sign); 0 when it does not
// start with one. Beyond the range of an int it is cut to the nearest bound.
int leading_integer(const std::wstring& text) {
    size_t i = 0;
    while (i < text.size() && std::iswspace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == L'-' || text[i] == L'+'))
        negative = text[i++] == L'-';
    long long value = 0;
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) {
        value = value * 10 + (text[i] - L'0');
        if (value > std::numeric_limits<int>::max())
            return negative ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();
    }
    return int(negative ? -value : value);
}

void run_hardware_config(Screen&) {
    widgets::CTextEditDlg dialog(L"Enter hw cfg number", L"", -1, L"", 1, L"");
    if (dialog.DoModal() == 0)
        return;
    const int number = leading_integer(dialog.GetText());
    if (number == 0)
        return;
    if (UsbManager* usb = main_dialog_services().usb)
        usb->Register(kHardwareConfigCommand, number);
}

void run_remote_control(Screen& screen) {
    run_remote_control_script();
    run_hardware_config(screen);
}

}  // namespace

std::wstring help_page_path() {
    const std::wstring root = help_dir(layout_settings().facelift);
    const std::wstring& language = instrument_globals().language;
    for (const std::wstring& name : {language, std::wstring(L"ENG")}) {
        if (!is_plain_name_component(name))
            continue;
        const std::wstring page = r6600::path_join3(root, name, r6600::kHelpStartPage);
        if (r6600::is_file(page))
            return page;
    }
    std::vector<r6600::FindData> entries;
    r6600::list_dir(entries, root, L"*");
    r6600::sort_by_name(entries);
    std::wstring last;
    for (const r6600::FindData& entry : entries) {
        if (!entry.IsDirectory() || !is_plain_name_component(entry.name))
            continue;
        const std::wstring page = r6600::path_join3(root, entry.name, r6600::kHelpStartPage);
        if (r6600::is_file(page))
            last = page;
    }
    return last;
}

namespace {

void run_help(Screen&) {
    const std::wstring page = help_page_path();
    if (page.empty())
        return;
    widgets::HtmlDlg dialog;
    dialog.address = page;
    dialog.DoModal();
}

void run_screenshot(Screen& screen) {
    screen.MessageBar().ShowWindow(false);
    screen.UpdateWindow();
    screen.TakeScreenshot();
}

void run_about(Screen&) {
    widgets::AboutDlg dialog;
    dialog.DoModal();
}

void run_exit(Screen& screen) {
    utils::log_line(L"power off item selected");
    screen.UserExit(false);
}

void run_log_off(Screen& screen) {
    utils::log_line(L"log off item selected");
    screen.UserExit(true);
}

// The stethoscope over the current page: a screen of its own, run modally over the main
// window's other controls; its exit ends that run (Screen::Exit), so the page beneath stays.
void run_stethoscope(Screen&) {
    ui::Window* main = main_window();
    if (main == nullptr)
        return;
    std::unique_ptr<Screen> stethoscope = create_module_screen(kStethoscopeModule, L"");
    if (!stethoscope || !stethoscope->CreateScreen(main))
        return;
    widgets::run_modal_with_siblings_disabled(*stethoscope);
    if (stethoscope->IsWindow()) {
        stethoscope->Deactivate(true);
        stethoscope->DestroyWindow();
    }
}

// --- The table -----------------------------------------------------------------------------

// Whether the function is offered (menu flag 1 while the layout-2 menu is built).
using Availability = bool (*)(Screen&, bool menuFlag);
using Action = void (*)(Screen&);

struct ToolFunctionRow {
    int32_t id;
    Availability available;
    // The shell's own action; null with `installed`: the action the program's start
    // installs (the dialogs and modules above the shell), offered only once it is there.
    Action action;
    bool installed;
};

bool always(Screen&, bool) {
    return true;
}
bool never(Screen&, bool) {
    return false;
}
bool when_full_screen(Screen&, bool) {
    return full_screen();
}

// The caption of each function comes from function_type_name (texts/module_names.h).
const std::array<ToolFunctionRow, 32> kRows = {{
    {0, always, nullptr, false},
    {1, always, nullptr, true},
    {2, when_full_screen, nullptr, true},
    {3, when_full_screen, nullptr, true},
    {4, always, nullptr, true},
    {5, [](Screen&, bool menuFlag) { return !menuFlag && display_brightness_present(); },
     run_brightness, false},
    {6, always, nullptr, true},
    {7, [](Screen& s, bool) { return s.HasProfilesAndNotes(); },
     [](Screen& s) { s.OpenProfileList(); }, false},
    {8, [](Screen& s, bool) { return s.HasProfilesAndNotes(); }, run_user_notes, false},
    {9, always, nullptr, true},
    {10, always, [](Screen& s) { s.EditShortcuts(-1); }, false},
    {11, [](Screen& s, bool) { return s.CanChooseSignalSource(); },
     [](Screen& s) { s.OpenSignalSourceList(); }, false},
    {12, [](Screen& s, bool) { return s.HasTriggerSettings(); }, nullptr, true},
    {13, always, nullptr, true},
    {14, [](Screen& s, bool) { return s.HasGraphProperties(); }, nullptr, true},
    {15, [](Screen&, bool) { return speed_check_offered(); }, nullptr, true},
    {16, always,
     [](Screen& s) {
         s.OnF6Key();
         s.SetMenuTitle(tool_function_caption_line(kSensorsFunction));
     },
     false},
    {17, never, nullptr, false},
    {18, never, nullptr, false},
    {19, never, nullptr, false},
    {20, [](Screen&, bool) { return remote_script_present(); }, run_remote_control, false},
    {21, [](Screen& s, bool) { return s.CanUpdateSoftware(); },
     [](Screen& s) {
         // The update list opens only while the battery allows it.
         if (s.CanUpdateSoftware() && !s.CheckBattery(false))
             s.ShowUpdateList();
     },
     false},
    {22, [](Screen&, bool) { return help_pages_exist(); }, run_help, false},
    {23, always, run_screenshot, false},
    {24, always, run_about, false},
    {25, never, run_hardware_config, false},
    {26, always, run_exit, false},
    {27, always, nullptr, true},
    {28, [](Screen&, bool) {
         return soft_key_layout() && (instrument_globals().enableTouchscreen || !full_screen());
     },
     nullptr, true},
    {29, [](Screen&, bool) { return instrument_globals().logOffOffered && full_screen(); },
     run_log_off, false},
    {30, [](Screen&, bool) { return has_module_screen(kStethoscopeModule); }, run_stethoscope,
     false},
    {31, [](Screen& s, bool) { return s.HasTestFunction(); },
     [](Screen& s) {
         if (s.HasTestFunction())
             s.RunTestFunction();
     },
     false},
}};

const ToolFunctionRow* row_of(int id) {
    return id >= 0 && id < int(kRows.size()) ? &kRows[size_t(id)] : nullptr;
}

}  // namespace

bool tool_function_built(int id) {
    const ToolFunctionRow* row = row_of(id);
    return row != nullptr && (!row->installed || installed_action(id) != nullptr);
}

bool display_brightness_present() {
    return system_power_management().IsAvailable();
}

void run_remote_control_script() {
    const std::wstring disc = instrument_disc_path();
    if (disc.empty())
        return;
    const std::wstring script = r6600::path_join(disc, r6600::kRemoteScriptFile);
    if (!r6600::path_exists(script))
        return;
    // A start that fails is logged by the runner; the cursor shows only for a running script.
    if (start_command_file(script, disc, {})) {
        if (ui::EventLoop* loop = ui::EventLoop::Current())
            loop->ShowCursor(true);
    }
}

void set_tool_function_action(int id, ToolFunctionAction action) {
    if (action)
        tool_actions()[id] = std::move(action);
    else
        tool_actions().erase(id);
}

std::wstring tool_function_caption(int id) {
    if (id < 0 || id > 31)
        return {};
    // The graph properties keep their line break here; the shortcut names have it single.
    if (id == kGraphPropertiesFunction)
        return texts::Buttons().GraphProperties;
    if (id == kExitFunction)
        return full_screen() ? texts::MenuGlobals().PowerOff : texts::Menu().Exit;
    std::wstring text;
    function_type_name(text, uint32_t(id));
    return text;
}

std::wstring tool_function_caption_line(int id) {
    std::wstring text = tool_function_caption(id);
    std::replace(text.begin(), text.end(), L'\n', L' ');
    return text;
}

bool Screen::IsToolFunctionAvailable(int id, bool menuFlag) {
    const ToolFunctionRow* row = row_of(id);
    if (row == nullptr)
        return true;
    if (row->installed && installed_action(id) == nullptr)
        return false;
    return row->available(*this, menuFlag);
}

void Screen::BuildToolFunctionList(std::vector<ToolFunctionEntry>& list, bool menuFlag) {
    for (const int32_t id : kListOrder) {
        ToolFunctionEntry entry;
        entry.id = id;
        entry.available = IsToolFunctionAvailable(id, menuFlag) ? 1 : 0;
        entry.enabled = id == kSignalSourceFunction ? (CanChooseSignalSource() ? 1 : 0) : 1;
        list.push_back(entry);
    }
}

void Screen::FillToolsMenu(MyListBox& list) {
    const auto item = [&](int id) {
        if (IsToolFunctionAvailable(id, false))
            list.AddItem(tool_function_caption_line(id), id, true);
    };
    const auto parameterRow = [&](int id) {
        if (!IsToolFunctionAvailable(id, false))
            return;
        ListRowSpec spec;
        spec.label = tool_function_caption_line(id);
        spec.id = id;
        list.AddParamRow(spec);
    };
    item(12);
    parameterRow(1);
    parameterRow(6);
    item(13);
    parameterRow(14);
    item(9);
    item(15);
    item(8);
    item(7);
    item(24);
    item(22);
    item(23);
    item(2);
    // The source row shows also where the screen forbids the choice, disabled.
    list.AddItem(
        fmt::sprintf(r6600::kCaptionEqualsFormat, tool_function_caption(kSignalSourceFunction),
                     instrument().GetSourceName()),
        kSignalSourceFunction, CanChooseSignalSource());
}

void Screen::RunToolFunction(int, int id, const std::wstring&) {
    if (id == kSignalSourceFunction && !CanChooseSignalSource())
        return;
    if (!IsToolFunctionAvailable(id, false))
        return;
    ClosePopupList();
    ActivateTopContent();
    show_status_message(tool_function_caption_line(id));
    if (const ToolFunctionRow* row = row_of(id)) {
        if (row->action != nullptr) {
            row->action(*this);
        } else if (const ToolFunctionAction* action = installed_action(id)) {
            (*action)(*this);
        }
    }
    hide_status_message();
}
