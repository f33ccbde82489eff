#pragma once
// The tool functions that every screen offers, by their fixed ids 0-31: the settings
// dialogs, date and time, profiles, notes, shortcuts, the signal source, screenshot, help,
// about, exit and log off, the calculator, the stethoscope and the remote-control script.
// The F8 menu of either layout and the user shortcuts run them through
// Screen::RunToolFunction (screen_tools.cpp holds the one table of them). Actions that live
// in libraries above the shell (the settings dialogs, the calculator, the export, and the
// screen lists installed with them) are installed by the program's start; a function whose
// action is not installed is not offered.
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
// Whether the build has the function: the shell's own, or one whose action is installed.
bool tool_function_built(int id);

// The caption of the function; line breaks stay (the line form replaces them by blanks).
// Empty outside 0-31.
std::wstring tool_function_caption(int id);
std::wstring tool_function_caption_line(int id);

// Whether the instrument disc held the remote-control script at start: remote_script_present
// (shell/disc_preparation.h), set by the start's disc preparation.
// Whether the display has a brightness control (the brightness function is offered).
bool display_brightness_present();
// The help page the help function opens: help.htm of the configured language's directory
// in the help directory, else of "ENG", else of the last directory (in name order) that
// holds one; empty when none does (nothing opens). A language that is not one plain name
// counts as a missing page.
std::wstring help_page_path();
// Starts the disc's "remote.bat", when there is one, without waiting for it: as a regular
// file by its path, without a shell and without arguments, in the disc as working
// directory; a waiter thread reaps it and logs its exit code. The mouse cursor shows once
// it runs.
void run_remote_control_script();
