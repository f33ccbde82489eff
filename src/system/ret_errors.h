#pragma once
// Result codes of the core library (Ret) turned into error objects of the utility layer.
//
// The display text of a code is its current text in the section "InterfaceError" (the
// text of code 13, "Unknown Error", for a code without an entry); the log text is the
// English default of the code, or "Unknown error". The codes 1, 24, 25 and 26 are general
// failures of a system call, so they first look at the calling thread's last system error
// (recorded at the failing call): when it maps to a more precise code (missing path 11,
// exists 9, disk full 23, invalid name 12), that code's error is built instead; otherwise
// the error carries the system error number and its text. Building an error logs it.
// Any thread.

#include <cstdint>
#include <memory>
#include <string>

#include <json/forwards.h>

#include "system/utils_error.h"

namespace utils {

// The error of the code (a UtilsErrorWinError for 1, 24, 25 and 26 when the last error
// does not map to another code); empty for 0.
std::shared_ptr<UtilsError> error_from_ret(int32_t code);

// Nothing for 0; otherwise throws the code's error as a plain UtilsError (all messages
// kept).
void throw_if_failed(int32_t code);

// r6600::read_json_file with its failure thrown: a text that is not valid JSON as a
// UtilsError with the parser's report, any other failure as throw_if_failed throws it.
void read_json_file_or_throw(const std::wstring& path, Json::Value& document, bool must_exist);

// True for 0. Otherwise wraps the code's error with the two texts, shows it and returns
// false.
bool report_if_failed(int32_t code, const std::wstring& text, const std::wstring& log_text);

// The display and log texts of a code as described above.
std::wstring ret_display_text(int32_t code);
std::wstring ret_log_text(int32_t code);

}  // namespace utils
