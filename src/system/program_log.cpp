/*
 * Creates the program log on first use and routes the utility layer's lines into it through a sink
 * function. The engine switch selects the start line and decides whether the sending buffer is
 * handed out, so it has to be set before start_program_log runs. Both switches are atomics, since
 * logging threads may read them at any time.
 */
#include "system/program_log.h"

#include <atomic>

#include "core/paths.h"
#include "platform/last_error.h"
#include "system/app_paths.h"
#include "system/log_line_buffer.h"
#include "core/log_sink.h"
#include "system/system_error_texts.h"

namespace {

std::atomic<bool> g_engine_build{false};
std::atomic<bool> g_use_sending_logs{false};

void write_to_program_log(int level, const std::wstring& line) {
    ProgramLog().LogMessage(level, line);
}

}  // namespace

Logger& ProgramLog() {
    // Never destroyed: threads that log during exit must not find it gone.
    static Logger* const log = [] {
        auto* created = new Logger();
        utils::set_log_sink(&write_to_program_log);
        return created;
    }();
    return *log;
}

void install_program_log_sink() {
    (void)ProgramLog();
    // The first use of ProgramLog has already set this sink; the repeat matters when another sink
    // has replaced it since.
    utils::set_log_sink(&write_to_program_log);
}

void start_program_log(const std::wstring& version) {
    install_program_log_sink();
    Logger& log = ProgramLog();
    const AppPaths& paths = app_paths();
    log.Open(r6600::path_join(paths.log_dir, paths.start_stamp + L".log"), 100000,
             log.IsEnabled(1) ? 10 : 2, true, "L");
    log.Log(0, is_engine_build() ? L"Meas Engine started..." : L"Signal Analyser started...");
    log.Log(0, L"Version: %s", version);
}

void set_engine_build(bool engine) {
    g_engine_build.store(engine);
}

bool is_engine_build() {
    return g_engine_build.load();
}

LogLineBuffer* SendingLogBuffer() {
    // The first call creates the buffer whatever the switch says; only the returned pointer
    // depends on the switch.
    static LogLineBuffer* const buffer = new LogLineBuffer();  // never destroyed, as the log
    return is_engine_build() ? buffer : nullptr;
}

void set_use_sending_logs(bool on) {
    g_use_sending_logs.store(on);
}

bool use_sending_logs() {
    return g_use_sending_logs.load();
}

void log_error_code(uint32_t code, const std::wstring& text) {
    // The code is printed as signed: 4294967295 appears as -1.
    ProgramLog().Log(0, L"%s: %d (%s)", text.empty() ? std::wstring(L"Last error") : text,
                     static_cast<int32_t>(code), utils::system_error_text(code));
}

void log_last_error(const std::wstring& text) {
    // The error number is read before any logging call runs, so the log's own file work cannot
    // change it.
    log_error_code(static_cast<uint32_t>(platform::last_error().errno_value), text);
}
