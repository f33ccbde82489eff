/*
 * Passes log lines to one process-wide sink held in an atomic pointer; without a sink they are
 * dropped.
 */
#include "core/log_sink.h"

#include <atomic>

namespace utils {

namespace {
std::atomic<LogSink> g_sink{nullptr};
}

LogSink set_log_sink(LogSink sink) {
    return g_sink.exchange(sink, std::memory_order_acq_rel);
}

void log_line(const std::wstring& line) {
    // Loaded once, so the pointer tested is the pointer called.
    LogSink sink = g_sink.load(std::memory_order_acquire);
    if (sink != nullptr)
        sink(0, line);
}

}  // namespace utils
