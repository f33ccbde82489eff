#pragma once
// The record of the installed USB drivers that every start leaves in the log directory: the
// device-console tool's "driverfiles *usb*" listing in "<log base>_(usb).log".
//
// The tool does not come with the program: the listing runs only where one is installed
// as "devcon.exe" in the program's directory. It is started by its path with an argument
// vector (no shell), its standard output and error going to the new file, and waited for
// at most timeoutMs; a tool that is still running then is killed with its process group
// (exit code 137) so that it cannot keep the instrument from starting.

#include <string>

inline constexpr int kDevconTimeoutMs = 10000;

// Logs "Devcon: devcon is NULL" without a tool path and "Devcon: devcon path not exists"
// when the tool is missing. Otherwise creates logDir/<logBase>"_(usb).log" (a file that
// exists already, or cannot be made: "Devcon: Error while creating file" with the error),
// runs the tool ("Devcon: Error while creating process" with the error when it cannot)
// and logs "Devcon: exit code = %d" (or "Devcon: Error while getting exit code").
void run_devcon_usb_log(const std::wstring& logDir, const std::wstring& logBase,
                        const std::wstring& devconPath, int timeoutMs = kDevconTimeoutMs);
