#include "system/logger.h"

#include <sys/stat.h>

#include <cerrno>

#include "platform/clock.h"
#include "platform/code_page.h"
#include "platform/last_error.h"
#include "platform/path_codec.h"
#include "system/file_operations.h"
#include "system/log_line_buffer.h"
#include "system/log_time.h"
#include "system/program_log.h"
#include "system/system_error_texts.h"
#include "system/utils_error.h"

namespace {

// The message cut to Logger::kMaxMessageUnits UTF-16 units, never inside a pair.
std::string message_utf8(std::wstring_view message) {
    std::size_t units = 0;
    std::size_t end = 0;
    for (; end < message.size(); ++end) {
        const std::size_t width = static_cast<uint32_t>(message[end]) > 0xFFFF ? 2 : 1;
        if (units + width > Logger::kMaxMessageUnits)
            break;
        units += width;
    }
    return platform::to_utf8(message.substr(0, end));
}

// The file name's part after the last "/" and before its last ".".
std::wstring stem_of(const std::wstring& path) {
    const std::size_t slash = path.rfind(L'/');
    std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind(L'.');
    if (dot != std::wstring::npos)
        name.resize(dot);
    return name;
}

}  // namespace

Logger::~Logger() {
    CloseStream();
}

void Logger::CloseStream() {
    if (file_ != nullptr) {
        std::fclose(file_);
        file_ = nullptr;
    }
}

std::wstring Logger::FileOf(int32_t index) const {
    return fmt::sprintf(L"%s_(%d)%s", base_path_, index, extension_);
}

bool Logger::OpenCurrent(const char* mode) {
    CloseStream();
    std::string native;
    if (!platform::path_to_native(current_file_, native)) {
        platform::set_last_error(EINVAL, false);
        return false;
    }
    file_ = std::fopen(native.c_str(), mode);
    if (file_ == nullptr) {
        platform::record_last_error(true);
        return false;
    }
    return true;
}

void Logger::Open(const std::wstring& path, int32_t lines_per_file, int32_t file_count,
                  bool forward, const std::string& tag) {
    CloseStream();
    base_path_.clear();
    extension_.clear();
    lines_per_file_ = lines_per_file;
    file_count_ = file_count;
    forward_ = forward;
    tag_ = tag.empty() ? platform::to_utf8(stem_of(path)) : tag;

    // Only a dot in the file name starts the extension, not one in a directory name.
    const std::size_t slash = path.rfind(L'/');
    const std::size_t dot = path.rfind(L'.');
    if (dot != std::wstring::npos && (slash == std::wstring::npos || dot > slash)) {
        base_path_ = path.substr(0, dot);
        extension_ = path.substr(dot);
    } else {
        base_path_ = path;
    }

    // Continue the newest file; equal times (whole seconds) keep the lower index.
    index_ = 1;
    bool seen = false;
    int64_t newest = 0;
    for (int32_t n = 1; n <= file_count_; ++n) {
        std::string native;
        struct stat status;
        if (!platform::path_to_native(FileOf(n), native) || ::stat(native.c_str(), &status) != 0)
            continue;
        const int64_t written = status.st_mtim.tv_sec;
        if (!seen || written > newest) {
            seen = true;
            newest = written;
            index_ = n;
        }
    }

    line_count_ = 0;
    current_file_ = FileOf(index_);
    // Only a regular file has lines to count: a device could be read for ever, and
    // opening a pipe would wait for a writer.
    std::string current_native;
    struct stat current;
    const bool regular = platform::path_to_native(current_file_, current_native) &&
                         ::stat(current_native.c_str(), &current) == 0 && S_ISREG(current.st_mode);
    if (regular && OpenCurrent("rbe")) {
        char buffer[8192];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, file_)) > 0) {
            for (std::size_t i = 0; i < n; ++i)
                line_count_ += buffer[i] == '\n';
        }
        CloseStream();
    }
    last_open_attempt_ = platform::tick_count();
    open_attempted_ = false;  // the first write opens the file at once
    opened_ = true;

    directory_ = slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
    if (directory_.empty())
        return;
    try {
        utils::create_directory_tree(directory_, true);
    } catch (const utils::UtilsErrorUserAbort&) {
        throw;
    } catch (const utils::UtilsError& error) {
        throw utils::UtilsError::Wrap(L"Logger: Error while creating logger", L"", error);
    }
}

void Logger::Close() {
    CloseStream();
    open_attempted_ = false;
}

void Logger::SetCloseAfterWrite() {
    close_after_write_ = true;
    CloseStream();
}

void Logger::SetHeader(const std::string& header) {
    header_ = header;
    if (!header_.empty() && header_.back() != '\n')
        header_ += '\n';
}

void Logger::SetLevel(int32_t level) {
    std::lock_guard<std::mutex> hold(lock_);
    level_ = level;
}

int32_t Logger::GetLevel() const {
    std::lock_guard<std::mutex> hold(lock_);
    return level_;
}

void Logger::SetDefaultLevel(int32_t level) {
    std::lock_guard<std::mutex> hold(lock_);
    default_level_ = level;
}

bool Logger::IsEnabled(int32_t level) const {
    std::lock_guard<std::mutex> hold(lock_);
    return Passes(level);
}

bool Logger::IsEnabledNoLock(int32_t level) const {
    return Passes(level);
}

bool Logger::Passes(int32_t level) const {
    return level_ >= (level == -1 ? default_level_ : level);
}

void Logger::LogMessage(int32_t level, std::wstring_view message) {
    LogHexMessage(level, nullptr, 0, message);
}

void Logger::LogHexMessage(int32_t level, const void* bytes, uint32_t count,
                           std::wstring_view message) {
    std::lock_guard<std::mutex> hold(lock_);
    if (!Passes(level) || !opened_)
        return;
    Rotate();
    format_log_timestamp(line_, omit_milliseconds_);
    line_ += message_utf8(message);
    if (bytes != nullptr) {
        line_ += ' ';
        const auto* data = static_cast<const uint8_t*>(bytes);
        for (uint32_t i = 0; i < count; ++i)
            line_ += fmt::format("{:02x} ", data[i]);
    }
    Flush();
}

void Logger::LogText(const std::string& text) {
    std::lock_guard<std::mutex> hold(lock_);
    if (!opened_)
        return;
    Rotate();
    format_log_timestamp(line_, omit_milliseconds_);
    line_ += text;
    Flush();
}

void Logger::LogRaw(const std::string& text) {
    std::lock_guard<std::mutex> hold(lock_);
    if (!opened_)
        return;
    Rotate();
    line_ = text;
    Flush();
}

void Logger::LogThrottled(int32_t level, const std::wstring& text) {
    std::lock_guard<std::mutex> hold(lock_);
    if (!Passes(level) || !opened_)
        return;
    Throttle& entry = throttle_[text];
    const uint32_t now = platform::tick_count();
    if (entry.last_written != 0 && static_cast<uint32_t>(now - entry.last_written) <= kThrottleMs) {
        ++entry.suppressed;
        return;
    }
    entry.last_written = now != 0 ? now : 1;  // 0 stands for "never written"
    Rotate();
    format_log_timestamp(line_, omit_milliseconds_);
    if (entry.suppressed != 0) {
        line_ += fmt::format("{}x ", entry.suppressed);
        entry.suppressed = 0;
    }
    line_ += message_utf8(text);
    Flush();
}

void Logger::LogLastError(const std::wstring& text) {
    const int code = platform::last_error().errno_value;
    const std::wstring system_text = utils::system_error_text(static_cast<uint32_t>(code));
    Log(0, L"%s Err %d, %s", text, code, system_text);
}

void Logger::WriteText(const std::string& text) {
    if (file_ == nullptr)
        return;
    if (WriteBytes(text) && std::fflush(file_) == 0)
        ++line_count_;
    Forward(text, std::string());
}

bool Logger::MayReopen() const {
    return !(open_attempted_ &&
             static_cast<uint32_t>(platform::tick_count() - last_open_attempt_) <= kReopenWaitMs);
}

void Logger::Reset() {
    CloseStream();
    base_path_.clear();
    extension_.clear();
    opened_ = false;
}

void Logger::CloseFile() {
    CloseStream();
}

bool Logger::WriteBytes(const std::string& text) {
    // Windows text files: every line feed goes to the disk as CR LF.
    std::string bytes;
    bytes.reserve(text.size() + 8);
    for (char c : text) {
        if (c == '\n')
            bytes += '\r';
        bytes += c;
    }
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) {
        platform::record_last_error(false);
        return false;
    }
    return true;
}

void Logger::WriteHeader() {
    if (WriteBytes(header_)) {
        if (std::fflush(file_) == 0)
            line_count_ = 1;
        else
            platform::record_last_error(false);
    }
    Forward(header_, std::string());
}

void Logger::Rotate() {
    if (line_count_ < lines_per_file_)
        return;
    ++index_;
    if (index_ > file_count_)
        index_ = 1;
    line_count_ = 0;
    CloseStream();
    current_file_ = FileOf(index_);
    OpenCurrent("wbe");
    last_open_attempt_ = platform::tick_count();
    open_attempted_ = true;
    if (file_ != nullptr && !header_.empty())
        WriteHeader();
}

void Logger::Reopen(const char* mode, bool write_header) {
    current_file_ = FileOf(index_);
    OpenCurrent(mode);
    last_open_attempt_ = platform::tick_count();
    open_attempted_ = true;
    if (file_ != nullptr && write_header && !header_.empty() && line_count_ == 0)
        WriteHeader();
}

void Logger::Flush() {
    if (line_.empty())
        return;
    if (line_.back() != '\n')
        line_ += '\n';
    if (file_ == nullptr) {
        if (!close_after_write_ && open_attempted_ &&
            static_cast<uint32_t>(platform::tick_count() - last_open_attempt_) <= kReopenWaitMs) {
            // The file failed less than an hour ago: the line is dropped quietly.
            error_text_.clear();
            Forward(line_, error_text_);
            line_.clear();
            return;
        }
        Reopen("abe", true);
    }
    error_text_.clear();
    const bool was_open = file_ != nullptr;
    bool written = false;
    if (was_open) {
        written = WriteBytes(line_);
        if (written && std::fflush(file_) != 0) {
            platform::record_last_error(false);
            written = false;
        }
    }
    if (written) {
        ++line_count_;
    } else {
        const int code = platform::last_error().errno_value;
        format_log_timestamp(error_text_, omit_milliseconds_);
        error_text_ +=
            fmt::sprintf(was_open ? "Error while writing to log file %s: %d, %s\n"
                                  : "Error while opening log file %s: %d, %s\n",
                         platform::to_utf8(current_file_), code,
                         platform::to_utf8(utils::system_error_text(static_cast<uint32_t>(code))));
        if (this != &ProgramLog())
            ProgramLog().WriteReport(error_text_);
        CloseStream();
    }
    if (close_after_write_)
        CloseStream();
    Forward(line_, error_text_);
    line_.clear();
}

void Logger::WriteReport(const std::string& report) {
    std::lock_guard<std::mutex> hold(lock_);
    if (!opened_)
        return;
    Rotate();
    format_log_timestamp(line_, omit_milliseconds_);
    line_ += report;
    Flush();
}

void Logger::Forward(const std::string& line, const std::string& error_text) const {
    if (!forward_ || !use_sending_logs())
        return;
    if (LogLineBuffer* buffer = SendingLogBuffer())
        buffer->Add(tag_, line, error_text);
}
