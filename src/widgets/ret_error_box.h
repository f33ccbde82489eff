#pragma once
// The box that reports a failed file operation by its result code (core/ret.h).
//
// UI thread only.

#include <cstdint>
#include <string>

namespace widgets {

// True for 0 (NoError). Any other code shows the box titled title with the detail and,
// on the next line, the code's text, and gives false. The result codes hold no code for an
// operation the user cancelled, so every failure is shown.
bool report_ret_error(int32_t code, const std::wstring& title, const std::wstring& detail);

}  // namespace widgets
