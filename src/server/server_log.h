#pragma once
// The online server's logs: the server log ("Serfin.log": the life of the service, the
// watchdog, the command server and the engine client), the OPC log ("R5180_OPC.log": the
// OPC UA side and the messages of its library), and the list of recent server-log lines
// that the command set hands to its clients.
//
// A line is the local time and the message, "%04d/%02d/%02d %02d:%02d:%02d.%d; %s" (the
// milliseconds without leading zeros: .0, .5, .50), narrow UTF-8, ended by CR LF in the
// file (CLogger). Messages are formatted with fmt::sprintf from the program's own formats
// (never outside text), in full, then cut to 8191 bytes at a character boundary.
//
// The logs exist between open_server_logs and close_server_logs (StartServer and
// StopServer); lines before and after are dropped, and then the recent-lines list is not
// touched either. Each server-log line is also kept in the list as "S;" + the line; when
// the list holds more than 1500 entries as a line comes, its 500 oldest go first.
//
// Threads: every function may be called from any thread. Each log has its own lock (its
// CLogger's); the list has its own, taken after the file write. The logs are never
// destroyed, so a thread that logs while the server stops finds a closed log, not a
// destroyed one.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/printf.h>

#include "platform/calendar.h"

constexpr std::size_t kMaxLogMessageBytes = 8191;
constexpr std::size_t kRecentLinesLimit = 1500;
constexpr std::size_t kRecentLinesTrim = 500;

// Opens the server log on its path keeping its content, and the OPC log on its path after
// deleting the old file (paths in UTF-8). A log whose file cannot be opened drops its lines;
// the server log still fills the recent-lines list.
void open_server_logs(const std::string& serverLogPath, const std::string& opcLogPath);
// Closes both logs; later lines are dropped.
void close_server_logs();
// Between open_server_logs and close_server_logs.
bool server_logs_open();

// The line of a message at the given local time.
std::string format_server_log_line(const platform::SystemTime& local, std::string_view message);

// Cuts the message to kMaxLogMessageBytes at a character boundary.
void cut_log_message(std::string& message);

// The message of a format and its values; the format itself when they do not fit it.
template <typename... Args>
std::string format_log_message(const char* format, const Args&... args) {
    std::string message;
    try {
        message = fmt::sprintf(format, args...);
    } catch (...) {
        message = format != nullptr ? format : "";
    }
    return message;
}

// One line of a finished message (cut as above) in the server log and the recent-lines
// list.
void server_log_message(std::string message);
// One line of a finished message (cut as above) in the OPC log; false without an OPC log.
bool opc_log_message(std::string message);

// One line in the server log (and the recent-lines list), printf-style.
template <typename... Args>
void ServerLog(const char* format, const Args&... args) {
    if (server_logs_open())
        server_log_message(format_log_message(format, args...));
}
// One line in the OPC log, printf-style; 0 when there is no OPC log, else 1.
template <typename... Args>
int OpcLog(const char* format, const Args&... args) {
    if (!server_logs_open())
        return 0;
    return opc_log_message(format_log_message(format, args...)) ? 1 : 0;
}
// One line of a finished text in the OPC log (the OPC UA library's messages).
void OpcLogSink(const std::string& text);

// A copy of the recent-lines list, oldest first.
std::vector<std::string> GetRecentLogLines();
// Empties the list.
void ClearRecentLogLines();
// The recent lines, taken and emptied in one step (no line is lost between the two).
std::vector<std::string> TakeRecentLogLines();

// The utility layer's log sink (core/log_sink.h) into the server log; the program installs
// it at start, so the lines of the shared libraries reach the server log.
void server_log_sink(int level, const std::wstring& line);

// One line in the server log from inside a signal handler (the crash report's writer):
// async-signal-safe calls only, the time from the real-time clock with the time-zone bias
// of the last ordinary line.
void write_crash_log_line(const char* line) noexcept;
