#pragma once
// The program's message box, as this library reaches it.
//
// The widget toolkit sits above this library; it installs its message box here
// (set_message_box) when the program's windows exist. show_message then shows the box
// modally and returns the answer pressed. Without a message box (the measurement engine,
// tests, the time before the windows exist) nothing is shown and the default answer is
// returned.
//
// Threads: install once at start; show_message belongs on the UI thread.

#include <string>

// Shows text with caption in the message box; returns the answer chosen.
using MessageBoxHook = int (*)(const std::wstring& text, const std::wstring& caption,
                               int default_answer);

// Installs the message box (null removes it) and returns the previous one.
MessageBoxHook set_message_box(MessageBoxHook hook);

// Shows the message box with the text and caption and waits for the answer; the default
// answer when no message box is installed.
int show_message(const std::wstring& text, const std::wstring& caption, int default_answer);
