#include <array>
#include <map>

#include "acquisition/instrument_globals.h"
#include "shell/screen.h"
#include "shell/tools_menu.h"
#include "texts/module_names.h"
#include "widgets/soft_key_manager.h"
#include "widgets/status_bar.h"

namespace {

constexpr int kNotUsedFunction = 0;
constexpr int kProfilesFunction = 7;
constexpr int kShortcutsFunction = 10;
constexpr int kSignalSourceFunction = 11;
constexpr int kUpdateFunction = 21;
constexpr int kCalculatorFunction = 28;
constexpr int kTestFunction = 31;

// The order of the layout-2 list.
constexpr std::array<int32_t, 32> kListOrder = {0,  1,  2,  5,  3,  4,  6,  7,  8,  9,  10,
                                                11, 12, 13, 14, 15, 16, 30, 17, 18, 19, 28,
                                                20, 21, 22, 23, 27, 24, 25, 26, 29, 31};

std::map<int, ToolFunctionAction>& tool_actions() {
    static std::map<int, ToolFunctionAction> actions;
    return actions;
}

const ToolFunctionAction* tool_action(int id) {
    const auto it = tool_actions().find(id);
    return it != tool_actions().end() && it->second ? &it->second : nullptr;
}

// The tool functions that are operations of the screen itself; none for the others.
ToolFunctionAction screen_action(int id) {
    switch (id) {
        case kProfilesFunction:
            return [](Screen& s) { s.OpenProfileList(); };
        case kShortcutsFunction:
            return [](Screen& s) { s.EditShortcuts(-1); };
        case kSignalSourceFunction:
            return [](Screen& s) { s.OpenSignalSourceList(); };
        case kUpdateFunction:
            return [](Screen& s) {
                if (s.CanUpdateSoftware() && !s.CheckBattery(false))
                    s.ShowUpdateList();
            };
        default:
            return {};
    }
}

bool full_screen() {
    return instrument_globals().IsVirtualWindowOff();
}

}  // namespace

void set_tool_function_action(int id, ToolFunctionAction action) {
    if (action)
        tool_actions()[id] = std::move(action);
    else
        tool_actions().erase(id);
}

std::wstring tool_function_caption(int id) {
    if (id < 0 || id > 31)
        return {};
    std::wstring text;
    function_type_name(text, uint32_t(id));
    return text;
}

std::wstring tool_function_caption_line(int id) {
    return id < 0 || id > 31 ? std::wstring() : function_type_name_line(uint32_t(id));
}

// TODO: the rest of the table (the settings dialogs, notes, screenshot, help, about, exit)
// comes with their actions; until then those ids are not offered.
bool Screen::IsToolFunctionAvailable(int id, bool menuFlag) {
    (void)menuFlag;
    if (id < 0 || id > 31)
        return true;
    switch (id) {
        case kNotUsedFunction:
        case kShortcutsFunction:
            return true;
        case kProfilesFunction:
            return HasProfilesAndNotes();
        case kSignalSourceFunction:
            return CanChooseSignalSource();
        case kUpdateFunction:
            return CanUpdateSoftware();
        case kCalculatorFunction:
            return tool_action(id) != nullptr && soft_key_layout() &&
                   (instrument_globals().enableTouchscreen || !full_screen());
        case kTestFunction:
            return HasTestFunction();
        default:
            return false;
    }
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

void Screen::RunToolFunction(int, int id, const std::wstring&) {
    if (id == kSignalSourceFunction && !CanChooseSignalSource())
        return;
    if (!IsToolFunctionAvailable(id, false))
        return;
    ClosePopupList();
    ActivateTopContent();
    if (id == kTestFunction) {
        RunTestFunction();
        return;
    }
    const ToolFunctionAction own = screen_action(id);
    const ToolFunctionAction* action = own ? &own : tool_action(id);
    if (action == nullptr)
        return;
    show_status_message(tool_function_caption_line(id));
    (*action)(*this);
    hide_status_message();
}
