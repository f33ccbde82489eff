#include "system/utils_error.h"

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include "platform/last_error.h"
#include "system/message_box.h"
#include "core/log_sink.h"
#include "system/section_texts.h"
#include "system/system_error_texts.h"

namespace utils {

UtilsError::UtilsError(const std::wstring& text, const std::wstring& log_text) {
    LogChosen(text, log_text);
    PushFront(text);
}

UtilsError UtilsError::Wrap(const std::wstring& text, const std::wstring& log_text,
                            const UtilsError& inner) {
    UtilsError error;
    error.messages_ = inner.messages_;
    LogChosen(text, log_text);
    error.PushFront(text);
    return error;
}

void UtilsError::Append(const std::wstring& text) {
    if (!text.empty())
        messages_.push_back(text);
}

std::wstring UtilsError::Join(const std::wstring& separator) const {
    std::wstring joined;
    for (std::size_t i = 0; i < messages_.size(); ++i) {
        if (i > 0)
            joined += separator;
        joined += messages_[i];
    }
    return joined;
}

std::wstring UtilsError::First() const {
    return messages_.empty() ? std::wstring() : messages_.front();
}

std::wstring UtilsError::Details() const {
    std::wstring details;
    for (std::size_t i = 1; i < messages_.size(); ++i) {
        if (!details.empty())
            details += L'\n';
        details += messages_[i];
    }
    return details;
}

void UtilsError::Show() const {
    const std::wstring text = First();
    if (!text.empty())
        show_message(text, Details(), 0);
}

void UtilsError::LogChosen(const std::wstring& text, const std::wstring& log_text) {
    log_line(log_text.empty() ? text : log_text);
}

void UtilsError::PushFront(const std::wstring& text) {
    if (!text.empty())
        messages_.push_front(text);
}

UtilsErrorWinError::UtilsErrorWinError(const std::wstring& text, const std::wstring& log_text,
                                       uint32_t code) {
    const std::wstring system_text = system_error_text(code);
    log_line(
        fmt::sprintf(L"%s / 0x%x / %s", log_text.empty() ? text : log_text, code, system_text));
    PushFront(system_text);
    PushFront(text);
}

UtilsErrorWinError::UtilsErrorWinError(const std::wstring& text, uint32_t code)
    : UtilsErrorWinError(text, std::wstring(), code) {}

UtilsErrorWinError UtilsErrorWinError::FromLastError(const std::wstring& text,
                                                     const std::wstring& log_text) {
    return UtilsErrorWinError(text, log_text,
                              static_cast<uint32_t>(platform::last_error().errno_value));
}

UtilsErrorHR::UtilsErrorHR(const std::wstring& text, const std::wstring& log_text, int32_t result)
    : result_(result) {
    const uint32_t code = static_cast<uint32_t>(result);
    const std::wstring message = result_code_text(code);
    log_line(fmt::sprintf(L"%s / %s (%x)", log_text.empty() ? text : log_text, message, code));
    PushFront(fmt::sprintf(L"%s (%x)", message, code));
    PushFront(text);
}

}  // namespace utils
