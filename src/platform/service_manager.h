#pragma once
// The service manager of the system (systemd): in place of the Windows service control
// manager's status reports and the shutdown notice of its control requests.
//
// A program started as a service of Type=notify tells the manager its state through the
// socket named by NOTIFY_SOCKET ("READY=1" when it serves, "STOPPING=1" when it begins to
// stop). Whether a stop request comes from a shutdown of the whole system is the manager's
// SystemState: "stopping" then, asked over the system bus.
//
// Both are replaceable (tests record the notices and choose the state).
//
// Threads: any thread; the replacements are installed at set-up, before other threads use
// them.

#include <functional>
#include <string>

namespace platform {

// True when the process was started with a notification socket (NOTIFY_SOCKET set).
bool started_by_service_manager();

// Sends the state text ("READY=1", "STOPPING=1") to the manager; true when it was sent,
// false without a notification socket or when sending failed.
bool notify_service_manager(const std::string& state);

// The manager's SystemState ("running", "stopping", ...); empty when it cannot be asked.
std::string service_manager_system_state();

using ServiceNotifier = std::function<bool(const std::string& state)>;
using SystemStateQuery = std::function<std::string()>;
// Install a replacement (an empty one restores the real call); return the previous one.
ServiceNotifier set_service_notifier(ServiceNotifier notifier);
SystemStateQuery set_system_state_query(SystemStateQuery query);

}  // namespace platform
