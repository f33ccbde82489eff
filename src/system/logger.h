#pragma once
// A thread-safe writer of a small ring of text log files with a fixed number of lines per
// file. ProgramLog (program_log.h) is the one every part of the program writes into;
// owners of special logs (device communication, measuring loops, data logs of online
// cells) create further loggers and delete them themselves.
//
// Files: Open takes a path such as ".../KT7log/2024_03_05_14_07_09.log"; the file of
// rotation index n (1 to the file count) is base "_(n)" extension, e.g.
// "2024_03_05_14_07_09_(1).log". Every "\n" is written as CR LF. A line is the local time
// "%04d/%02d/%02d %02d:%02d:%02d.%03d;" (or without milliseconds), the message in UTF-8
// and a line end; a message with inner line breaks is still one line for the count. When
// a file holds its lines per file, the next write moves to the next index (back to 1
// after the last) and truncates that file; a header, when set, is the first line of
// every file started empty. Open continues the newest file, so the program goes on where
// it stopped after a restart.
//
// Failures: a file that cannot be opened or written drops the line and is reported into
// ProgramLog ("Error while opening log file ..." / "Error while writing to log file ...";
// ProgramLog never reports into itself); the next attempt is made on the first write more
// than an hour (3,600,000 ms of the tick count) after the last one, or at once after Open
// or Close. A log call never throws.
//
// Levels: a message of level m is written when the logger's level is at least m; m = -1
// means the default level.
//
// Threads: the writing operations and the level accessors take the logger's lock and may
// be called from any thread. Open, Close, SetHeader, SetCloseAfterWrite,
// OmitMilliseconds, Reset, CloseFile and WriteText take no lock: the owner calls them
// while no other thread writes to the logger. Lock order: a logger's own lock, then
// ProgramLog's, then SendingLogBuffer's.

#include <cstdint>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

#include <fmt/printf.h>
#include <fmt/xchar.h>

class Logger {
  public:
    static constexpr uint32_t kReopenWaitMs = 3600000;     // a failed file is retried hourly
    static constexpr uint32_t kThrottleMs = 3600000;       // LogThrottled: one line per hour
    static constexpr std::size_t kMaxMessageUnits = 4095;  // UTF-16 units of a message

    // Unopened: every line is dropped until Open.
    Logger() = default;
    // Closes the file.
    ~Logger();
    Logger(const Logger&) = delete;
    Logger& operator=(const Logger&) = delete;

    // Configures the ring and selects the file to continue: of the existing files of
    // index 1 to file_count the one with the newest last-write time (whole seconds; equal
    // times keep the lower index), index 1 when none exists; its "\n" bytes are counted
    // as its lines. The file stays closed; the first write opens it. The tag (the file
    // name without directory and extension when empty) names the logger's lines in
    // SendingLogBuffer. Creates the directory with its parents; throws utils::UtilsError
    // "Logger: Error while creating logger" over the directory error when that fails (a
    // user abort passes unchanged).
    void Open(const std::wstring& path, int32_t lines_per_file, int32_t file_count, bool forward,
              const std::string& tag);
    // Closes the file; the next write reopens it at once.
    void Close();
    // From now on every write opens the file, writes and closes it (and the hourly wait
    // after a failure does not apply). Closes the file.
    void SetCloseAfterWrite();
    bool IsCloseAfterWrite() const { return close_after_write_; }
    // Later time stamps have no millisecond part.
    void OmitMilliseconds() { omit_milliseconds_ = true; }
    // The first line of every file started empty; "\n" is added when missing.
    void SetHeader(const std::string& header);

    void SetLevel(int32_t level);
    int32_t GetLevel() const;
    void SetDefaultLevel(int32_t level);
    // The level test (see above), under the lock and without it.
    bool IsEnabled(int32_t level) const;
    bool IsEnabledNoLock(int32_t level) const;

    // One line of the printf-style message (fmt::sprintf: "%s" takes a wide text) when
    // the level test passes. A format that does not fit its arguments writes the format
    // text itself. The message is cut to 4095 UTF-16 units.
    template <typename... Args>
    void Log(int32_t level, const wchar_t* format, const Args&... args) {
        if (!IsEnabled(level))
            return;
        LogMessage(level, Format(format, args...));
    }
    // As Log, then (when bytes is not null) " " and every byte as "%02x ".
    template <typename... Args>
    void LogHex(int32_t level, const void* bytes, uint32_t count, const wchar_t* format,
                const Args&... args) {
        if (!IsEnabled(level))
            return;
        LogHexMessage(level, bytes, count, Format(format, args...));
    }
    // Log of a ready message (never used as a format).
    void LogMessage(int32_t level, std::wstring_view message);
    void LogHexMessage(int32_t level, const void* bytes, uint32_t count, std::wstring_view message);
    // One line of the time stamp and the UTF-8 text unchanged, whatever the levels.
    void LogText(const std::string& text);
    // The text unchanged, without a time stamp, whatever the levels.
    void LogRaw(const std::string& text);
    // At most one line per hour per distinct text; the first line written after
    // suppressed repeats starts with their count, "%ux ".
    void LogThrottled(int32_t level, const std::wstring& text);
    // At level 0: "%s Err %d, %s": the text, the calling thread's last error and its
    // system text.
    void LogLastError(const std::wstring& text);
    // Writes the text unchanged into the open file (nothing when none is open) and counts
    // one line when it was written and flushed. No time stamp, no lock.
    void WriteText(const std::string& text);

    // False while a failed open is less than an hour old.
    bool MayReopen() const;
    // Closes the file and forgets the path: the logger is unopened again.
    void Reset();
    // Closes the file; the wait after a failed open stays.
    void CloseFile();

  private:
    template <typename... Args>
    static std::wstring Format(const wchar_t* format, const Args&... args) {
        try {
            return fmt::sprintf(format, args...);
        } catch (...) {
            return format != nullptr ? std::wstring(format) : std::wstring();
        }
    }

    struct Throttle {
        uint32_t last_written = 0;  // tick count; 0 = never
        uint32_t suppressed = 0;
    };

    bool Passes(int32_t level) const;
    std::wstring FileOf(int32_t index) const;
    bool OpenCurrent(const char* mode);
    void Rotate();
    void Reopen(const char* mode, bool write_header);
    void WriteHeader();
    void Flush();
    // Writes the time stamp and the finished report into this logger (ProgramLog).
    void WriteReport(const std::string& report);
    void Forward(const std::string& line, const std::string& error_text) const;
    bool WriteBytes(const std::string& text);
    void CloseStream();

    std::wstring directory_;
    std::wstring base_path_;
    std::wstring extension_;
    std::wstring current_file_;
    int32_t lines_per_file_ = 0;
    int32_t file_count_ = 0;
    bool forward_ = false;
    std::string tag_;
    int32_t line_count_ = 0;
    int32_t index_ = 0;
    bool close_after_write_ = false;
    bool omit_milliseconds_ = false;
    bool opened_ = false;     // Open configured a path; lines before it are dropped
    std::string line_;        // the line being written: time stamp and UTF-8 message
    std::string error_text_;  // the report of the last failed open or write, or empty
    int32_t level_ = 0;
    int32_t default_level_ = 0;
    std::FILE* file_ = nullptr;  // owned; null when closed
    mutable std::mutex lock_;
    uint32_t last_open_attempt_ = 0;  // tick count
    bool open_attempted_ = false;
    std::string header_;
    std::map<std::wstring, Throttle> throttle_;
};
