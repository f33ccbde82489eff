#pragma once
// Queries of the computer itself and control of it: its model and processor name (for the
// start-up log), looking up or ending a process by the name of its program (the online
// administration's auxiliary process), and shutting down or restarting the system.
//
// Model and processor are read from the kernel's files below a root directory ("/" by
// default; tests point it at a fixture tree): the model is the DMI "sys_vendor" followed
// by "product_name" (sys/class/dmi/id), without a separator, a missing file adding
// nothing; the processor is the last "model name" of proc/cpuinfo. A missing DMI
// directory or cpuinfo file throws a utils::UtilsError that names the failed lookup
// ("Failed getting computer model", "Failed getting CPU"; English only).
//
// Processes are those of the running system's /proc, taken in ascending process-id order,
// and only living ones (no zombies) of the caller's own real user: a look-alike started by
// another user is neither reported nor ended. A program given as a full path (a text with
// "/") matches only a process whose program file (the "exe" link, without a " (deleted)"
// suffix) is that file; a bare name matches the base name of the program file, or, when
// that cannot be read, the base name of its first argument, without regard to case. Linux
// program names carry no extension: callers pass the bare name. A caller that starts a
// helper process itself should keep its process id rather than look it up by name.
//
// The shutdown runs the fixed command "systemctl poweroff" (or "reboot") without a shell,
// through a replaceable launcher; the program never raises its own privileges, the
// system's policy decides. Failures are only logged.
//
// Threads: any thread; the root and the launcher are set once, before other threads use
// these functions (tests set them).

#include <string>
#include <vector>

#include "system/process_handle.h"

namespace utils {

// The manufacturer and model, one after the other. Throws UtilsError on failure.
std::wstring computer_model();
// The processor's name. Throws UtilsError on failure.
std::wstring processor_name();

// True when a process of the own user runs the program (a name, case ignored, or a full
// path). Logs nothing.
bool is_process_running(const std::wstring& name);

enum class ProcessLookup {
    Opened,         // the handle holds the first matching process
    NotFound,       // no process matched
    NoProcessList,  // the process list cannot be read (errno kept)
    OpenFailed,     // it matched but could not be opened, or ended meanwhile (errno kept)
};
// Opens the first process of the own user running the program (as is_process_running
// matches it) into the handle, closing what the handle held. Logs nothing.
ProcessLookup open_own_process(const std::wstring& program, ProcessHandle& handle);
// Ends (SIGKILL) the first process of the own user running a program of that name; true
// when one was found, whether or not ending it succeeded; false when none was found or
// the process list cannot be read. Further processes of the name keep running. Logs
// "TerminateProcess %s", then the outcome.
bool terminate_process_by_name(const std::wstring& name);

// Logs "System Shutdown: reboot = %d", then asks the system to power off or restart.
void system_shutdown(bool reboot);

// Makes computer_model and processor_name the instrument's machine queries
// (instrument/instrument.h); the start calls it before the instrument is first used.
void install_machine_identity_queries();

// Sets the directory below which the computer model and processor are read; returns the
// previous one.
std::wstring set_system_query_root(const std::wstring& root);

// Runs the program at the absolute path with the argument vector (argument 0 first) by
// execve, without a shell, and waits for it; 0 when it ran and succeeded, otherwise an
// errno value (EPERM when the command ended with a failure status).
using ShutdownLauncher = int (*)(const std::string& program, const std::vector<std::string>& argv);
// Installs the launcher the shutdown uses (null restores the default one); returns the
// previous one.
ShutdownLauncher set_shutdown_launcher(ShutdownLauncher launcher);

}  // namespace utils
