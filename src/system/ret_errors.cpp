#include "system/ret_errors.h"

#include "core/json_file.h"
#include "core/ret.h"
#include "platform/code_page.h"
#include "platform/last_error.h"
#include "system/section_texts.h"

namespace utils {

namespace {

bool has_entry(int32_t code) {
    return code >= 0 && code < r6600::kRetCount;
}

// General failures of a system call: the last system error may say more.
bool consults_last_error(int32_t code) {
    return code == r6600::SystError || code == r6600::Write || code == r6600::Read ||
           code == r6600::FileDescriptor;
}

}  // namespace

std::wstring ret_display_text(int32_t code) {
    const r6600::RetText& entry = r6600::kRetTexts[has_entry(code) ? code : r6600::Unknown];
    return section_text(L"InterfaceError", entry.key, entry.english);
}

std::wstring ret_log_text(int32_t code) {
    return has_entry(code) ? std::wstring(r6600::kRetTexts[code].english)
                           : std::wstring(L"Unknown error");
}

std::shared_ptr<UtilsError> error_from_ret(int32_t code) {
    if (code == r6600::NoError)
        return {};
    if (consults_last_error(code)) {
        const int32_t mapped = r6600::last_error_to_ret(code);
        if (mapped != code)
            return error_from_ret(mapped);
        return std::make_shared<UtilsErrorWinError>(
            ret_display_text(code), ret_log_text(code),
            static_cast<uint32_t>(platform::last_error().errno_value));
    }
    return std::make_shared<UtilsError>(ret_display_text(code), ret_log_text(code));
}

void throw_if_failed(int32_t code) {
    std::shared_ptr<UtilsError> error = error_from_ret(code);
    if (error)
        throw UtilsError(*error);
}

void read_json_file_or_throw(const std::wstring& path, Json::Value& document, bool must_exist) {
    std::string report;
    const r6600::Ret result = r6600::read_json_file(report, path, document, must_exist);
    if (result == r6600::CompatibilityError) {
        const std::wstring text = platform::from_utf8(report);
        throw UtilsError(text, text);
    }
    throw_if_failed(result);
}

bool report_if_failed(int32_t code, const std::wstring& text, const std::wstring& log_text) {
    if (code == r6600::NoError)
        return true;
    try {
        std::shared_ptr<UtilsError> error = error_from_ret(code);
        UtilsError::Wrap(text, log_text, *error).Show();
    } catch (const UtilsErrorUserAbort&) {
    }
    return false;
}

}  // namespace utils
