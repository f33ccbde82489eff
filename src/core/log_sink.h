#pragma once
// Where the libraries below the program log write their log lines.
//
// The utility layer's error objects log themselves when they are built; the safe list
// files, the power management, the instrument records and other helpers write progress
// lines; all of them go through log_line. The program log sits above these libraries, so
// it installs itself here at start (set_log_sink); until then, and in programs without a
// log, the lines are dropped. Every line is finished text: the sink writes it as it is,
// never as a format.
//
// Threads: the sink is installed once at start, before other threads run, and may be
// called from any thread; it does its own locking.

#include <string>

#include <fmt/printf.h>
#include <fmt/xchar.h>

namespace utils {

// Receives one finished line with its message level (0 for every line written here).
using LogSink = void (*)(int level, const std::wstring& line);

// Installs the sink (null removes it) and returns the previous one.
LogSink set_log_sink(LogSink sink);

// Writes the line at level 0 through the sink, when one is installed.
void log_line(const std::wstring& line);

// Formats printf-style (fmt::sprintf: "%s" takes any text, "%d" any integer) and writes
// the line. The format is always one of the program's own constants, never outside text.
template <typename... Args>
void log_format(const wchar_t* format, const Args&... args) {
    log_line(fmt::sprintf(format, args...));
}

}  // namespace utils
