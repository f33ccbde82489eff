#pragma once
// The tool functions that every screen offers, by their fixed ids 0-31 (the F8 menu of
// either layout and the user shortcuts run them through Screen::RunToolFunction). Actions
// that live in libraries above the shell (the calculator) are installed by the program's
// start; a function without its action is not offered.
//
// UI thread.

#include <cstdint>
#include <functional>
#include <string>

class Screen;

// One entry of the layout-2 list.
struct ToolFunctionEntry {
    int32_t id = 0;
    uint8_t available = 0;
    uint8_t enabled = 1;
};

using ToolFunctionAction = std::function<void(Screen&)>;
// Installs (or, with an empty action, removes) the action of a tool function.
void set_tool_function_action(int id, ToolFunctionAction action);

// The caption of the function; line breaks stay (the line form replaces them by blanks).
std::wstring tool_function_caption(int id);
std::wstring tool_function_caption_line(int id);
