#include "system/log_line_buffer.h"

#include <fmt/printf.h>

#include "system/log_time.h"

namespace {

// The second ";"-separated field of an entry: the time stamp in "tag;stamp;message".
std::string second_field(const std::string& entry) {
    const std::size_t first = entry.find(';');
    if (first == std::string::npos)
        return {};
    const std::size_t second = entry.find(';', first + 1);
    return entry.substr(first + 1,
                        second == std::string::npos ? std::string::npos : second - first - 1);
}

}  // namespace

void LogLineBuffer::Add(const std::string& tag, const std::string& line,
                        const std::string& error_text) {
    std::lock_guard<std::mutex> hold(lock_);
    const std::size_t size = entries_.size();
    if (size >= kTrimAt) {
        const std::size_t dropped = size - kKeep;
        removed_ += static_cast<int32_t>(dropped);
        if (!since_.empty())
            --removed_;  // the front entry is the previous notice, not a log line
        else
            since_ = second_field(entries_.front());
        format_log_timestamp(work_, true);
        work_.insert(0, "Q;");
        work_ += fmt::sprintf("removed %d log lines since %s\n", removed_, since_);
        entries_.erase(entries_.begin(), entries_.begin() + static_cast<std::ptrdiff_t>(dropped));
        entries_.push_front(work_);
    }
    entries_.push_back(tag + ";" + line);
    if (!error_text.empty())
        entries_.push_back(tag + ";" + error_text);
}

void LogLineBuffer::Drain(std::vector<uint8_t>& out) {
    std::lock_guard<std::mutex> hold(lock_);
    removed_ = 0;
    since_.clear();
    for (const std::string& entry : entries_)
        out.insert(out.end(), entry.begin(), entry.end());
    entries_.clear();
}

std::size_t LogLineBuffer::Size() const {
    std::lock_guard<std::mutex> hold(lock_);
    return entries_.size();
}
