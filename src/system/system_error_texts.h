#pragma once
// Texts of system error numbers (errno values, which take the place of the Windows error
// codes), for log lines and the error objects. The calling thread's last error is the
// value recorded at the failing call (platform/last_error.h), never errno read later:
// logging in between would have changed errno. Stateless; any thread.

#include <cstdint>
#include <string>

namespace utils {

// The system's message for the number without trailing white space; empty when the
// system has no name for the number.
std::wstring system_error_text(uint32_t code);
// system_error_text of the calling thread's last error.
std::wstring last_error_text();
// "%s / err code %d / %s": the name ("GetLastError" when empty), the last error number
// and its text.
std::wstring describe_last_error(const std::wstring& name);

// The message of a COM result code (an HRESULT) as the picture loading reports it:
// "Unspecified error" for E_FAIL, "Error 0x%08X" for any other code.
inline constexpr uint32_t kComFail = 0x80004005;  // E_FAIL
std::wstring com_error_text(uint32_t code);

}  // namespace utils
