#include "server/server_log.h"

#include <time.h>
#include <unistd.h>

#include <atomic>
#include <deque>
#include <mutex>

#include "core/text_utils.h"
#include "platform/clock.h"
#include "platform/code_page.h"
#include "server/server_logger.h"

namespace {

// Never destroyed: threads that still log at exit, and the crash handler, find them whole.
CLogger& server_log() {
    static CLogger* const log = new CLogger();
    return *log;
}

CLogger& opc_log() {
    static CLogger* const log = new CLogger();
    return *log;
}

std::atomic<bool> g_open{false};
// The time-zone bias (UTC = local + bias, minutes) of the last line, for the crash lines.
std::atomic<int32_t> g_bias_minutes{0};

struct RecentLines {
    std::mutex lock;
    std::deque<std::string> lines;
};

RecentLines& recent_lines() {
    static RecentLines* const list = new RecentLines();
    return *list;
}

std::string stamped_line(std::string_view message) {
    int32_t bias = 0;
    const uint64_t local = platform::clock().local_filetime(&bias);
    g_bias_minutes.store(bias, std::memory_order_relaxed);
    platform::SystemTime fields;
    if (!platform::filetime_to_system_time(local, fields))
        fields = {};
    return format_server_log_line(fields, message);
}

// --- Crash lines: no allocation, no locks ----------------------------------------------------

// Appends the decimal digits of the value, at least `width` of them.
char* put_digits(char* out, char* end, uint64_t value, int width) {
    char digits[24];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0 && count < 24);
    while (count < width && count < 24)
        digits[count++] = '0';
    while (count > 0 && out < end)
        *out++ = digits[--count];
    return out;
}

char* put_text(char* out, char* end, const char* text) {
    while (*text != '\0' && out < end)
        *out++ = *text++;
    return out;
}

}  // namespace

void open_server_logs(const std::string& serverLogPath, const std::string& opcLogPath) {
    server_log().Open(serverLogPath, false);
    opc_log().Open(opcLogPath, true);
    g_open.store(true);
}

void close_server_logs() {
    g_open.store(false);
    server_log().Close();
    opc_log().Close();
}

bool server_logs_open() {
    return g_open.load();
}

std::string format_server_log_line(const platform::SystemTime& local, std::string_view message) {
    return fmt::format("{:04d}/{:02d}/{:02d} {:02d}:{:02d}:{:02d}.{:d}; {}", local.year,
                       local.month, local.day, local.hour, local.minute, local.second,
                       local.milliseconds, message);
}

void cut_log_message(std::string& message) {
    r6600::cut_text(message, kMaxLogMessageBytes, true);
}

void server_log_message(std::string message) {
    if (!server_logs_open())
        return;
    cut_log_message(message);
    const std::string line = stamped_line(message);
    server_log().Write(line);
    RecentLines& recent = recent_lines();
    std::lock_guard<std::mutex> guard(recent.lock);
    if (recent.lines.size() > kRecentLinesLimit)
        recent.lines.erase(recent.lines.begin(), recent.lines.begin() + kRecentLinesTrim);
    recent.lines.push_back("S;" + line);
}

bool opc_log_message(std::string message) {
    if (!server_logs_open())
        return false;
    cut_log_message(message);
    opc_log().Write(stamped_line(message));
    return true;
}

void OpcLogSink(const std::string& text) {
    opc_log_message(text);
}

std::vector<std::string> GetRecentLogLines() {
    RecentLines& recent = recent_lines();
    std::lock_guard<std::mutex> guard(recent.lock);
    return {recent.lines.begin(), recent.lines.end()};
}

void ClearRecentLogLines() {
    RecentLines& recent = recent_lines();
    std::lock_guard<std::mutex> guard(recent.lock);
    recent.lines.clear();
}

std::vector<std::string> TakeRecentLogLines() {
    RecentLines& recent = recent_lines();
    std::lock_guard<std::mutex> guard(recent.lock);
    std::vector<std::string> lines(recent.lines.begin(), recent.lines.end());
    recent.lines.clear();
    return lines;
}

void server_log_sink(int /*level*/, const std::wstring& line) {
    server_log_message(platform::to_utf8(line));
}

void write_crash_log_line(const char* text) noexcept {
    const int fd = server_log().Descriptor();
    if (fd < 0 || text == nullptr)
        return;
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const int64_t local_seconds = static_cast<int64_t>(now.tv_sec) -
                                  int64_t{g_bias_minutes.load(std::memory_order_relaxed)} * 60;
    int64_t days = local_seconds / platform::kSecondsPerDay;
    int64_t second_of_day = local_seconds % platform::kSecondsPerDay;
    if (second_of_day < 0) {
        second_of_day += platform::kSecondsPerDay;
        --days;
    }
    const platform::CivilDate date = platform::civil_from_days(days);
    char line[4096 + 64];
    char* const end = line + sizeof line - 2;  // room for CR LF
    char* p = line;
    p = put_digits(p, end, static_cast<uint64_t>(date.year), 4);
    p = put_text(p, end, "/");
    p = put_digits(p, end, date.month, 2);
    p = put_text(p, end, "/");
    p = put_digits(p, end, date.day, 2);
    p = put_text(p, end, " ");
    p = put_digits(p, end, static_cast<uint64_t>(second_of_day / 3600), 2);
    p = put_text(p, end, ":");
    p = put_digits(p, end, static_cast<uint64_t>(second_of_day / 60 % 60), 2);
    p = put_text(p, end, ":");
    p = put_digits(p, end, static_cast<uint64_t>(second_of_day % 60), 2);
    p = put_text(p, end, ".");
    p = put_digits(p, end, static_cast<uint64_t>(now.tv_nsec / 1000000), 1);
    p = put_text(p, end, "; ");
    p = put_text(p, end, text);
    *p++ = '\r';
    *p++ = '\n';
    // The file is opened for appending; a short write leaves a cut line, nothing worse.
    (void)!::write(fd, line, static_cast<std::size_t>(p - line));
}
