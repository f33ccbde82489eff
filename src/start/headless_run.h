#pragma once
// The headless run: with "proj:" on the command line the program measures a record into a
// project without any window and ends with the runner's result code.
//
// The runner lives with the measurement engine, above this library, and installs itself
// here (set_headless_runner) before the start routine runs. A program built without it
// logs one line and ends with the runner's "Unknown error" code.

#include <cstdint>
#include <string>

class KT7CCommandLineInfo;

// The runner's result codes: 0 "No error" to 10 "Data could not be saved"; 11 is
// "Unknown error".
inline constexpr int kHeadlessUnknownError = 11;

// Runs the record (the "record:" value) into the project ("proj:") with the measurement set
// ("id:"); returns the result code.
using HeadlessRunner = int (*)(const std::wstring& record, const std::wstring& project,
                               uint32_t id);
// Installs the runner (null removes it); returns the previous one. Once, at start.
HeadlessRunner set_headless_runner(HeadlessRunner runner);

// Saves all settings, then runs the installed runner with the command line's values;
// returns its result code, the process's exit code.
int run_headless(const KT7CCommandLineInfo& info);
