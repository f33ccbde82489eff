#pragma once
// The start and stop of the online server: StartServer opens the logs, writes the start
// banner, installs the crash report and starts the controller of the watchdog and command
// threads; StopServer stops it again and closes the logs.
//
// The start's lines, in order: "===============", the version banner, "IP:%s",
// "HostName:%s", the restart line, "CrashDump enabled...", "RestartOnCfg enabled..." (when
// set), "MinimalTimeDiffMSec to settime : %d". The stop's: "Service stop rq - soft
// stop..." (or "- power off..." when the stop comes from a system shutdown), the
// controller's lines, "threads stopped....", "Service stop", "===============".
//
// The crash report: "Serfin.dmp" in the log directory, created at the start (mode 0600,
// never through a link), receives the signal and a backtrace when the process faults; the
// server log receives "App crashed :%x", "Creating minidump file :%s..." and "Dump OK";
// then the signal ends the process as it would have, so the system's core handling takes
// the full dump under its own rules.
//
// Threads: StartServer and StopServer run on the main thread (service start and stop);
// the power-off flag may be read from any thread.

#include <sys/socket.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "instrument/version_text.h"
#include "server/cmd_server.h"

struct ServerStart {
    // The program file the paths are built from; empty: the running program's.
    std::wstring programFile;
    // What the controller's threads run.
    CmdServerBodies bodies;
};

// The start sequence: the paths (and the settings file), a missing log directory created,
// the logs opened, the banner, the crash report, the controller started.
void StartServer(const ServerStart& start);
// The stop sequence; nothing (and no line) without a controller.
void StopServer();
// Stops or starts the controller's threads again (nothing without a controller).
void PauseServer();
void ResumeServer();

// Whether the stop comes from a shutdown of the system (set by the service control before
// StopServer; the watchdog sends the engine the stop request 2 instead of 1).
void set_power_off(bool on);
bool is_power_off();

// The version banner: "Service v %d.%d.%d.%d build(%s - %s)  is running..." with the four
// numbers and the build's date and time, or "Service is running..." without numbers.
std::string version_banner(const std::optional<BuildVersion>& version, const char* date,
                           const char* time);

// The host's addresses as text, joined with " // "; empty when the host name cannot be
// resolved.
std::string GetLocalIpAddresses();

// Resolves a host name into its socket addresses (getaddrinfo with any family, stream
// sockets and the passive flag); false when it cannot be resolved.
using AddressResolver =
    std::function<bool(const std::string& host, std::vector<sockaddr_storage>& addresses)>;
// Installs a resolver (an empty one restores the real one); returns the previous one.
AddressResolver set_address_resolver(AddressResolver resolver);
