#pragma once
// The process entry of the online server and its service control: in place of the Windows
// service dispatcher, control handler and status reports.
//
// The server runs as a foreground process. Started with "--service", or by the service
// manager (NOTIFY_SOCKET set: a unit of Type=notify), it takes the service path
// (ServiceMain): it reports RUNNING ("READY=1") before StartServer. Any other start is the
// console run: StartServer on the main thread. Both then wait in RunMessageLoop for SIGTERM,
// SIGINT or SIGHUP (blocked by the main thread before any thread starts) and stop cleanly:
// the signal is taken as SHUTDOWN when the service manager's SystemState is "stopping" (the
// system goes down), else as STOP; either reports STOP_PENDING ("STOPPING=1"), sets or clears
// the power-off flag and runs StopServer; the process then ends with exit code 0. PAUSE and
// CONTINUE are never announced and no signal maps to them.
//
// The texts for a debugger go to standard error (the journal under the service manager).
// SIGPIPE is ignored process-wide: a client that goes away must not end the server.
//
// Threads: everything here runs on the main thread.

#include <cstdint>

#include "server/server_start.h"

enum class ServiceState {
    StartPending,
    Running,
    StopPending,
    Stopped,
    PausePending,
    Paused,
    ContinuePending,
};

enum class ServiceControl : int32_t {
    Stop = 1,
    Pause = 2,
    Continue = 3,
    Interrogate = 4,
    Shutdown = 5,
};

// The program's entry: see above. Returns the exit code (0).
int ServerMain(int argc, char** argv, const ServerStart& start);

// The service path: the RUNNING report, StartServer, RunMessageLoop.
void ServiceMain(const ServerStart& start);

// Reports the state to the service manager (RUNNING as "READY=1", STOP_PENDING as
// "STOPPING=1"; the other states have no notice); true when the report succeeded or has
// nothing to send. Nothing in the console run.
bool ReportServiceStatus(ServiceState state);
// Whether reports go to the service manager (the service path sets it).
void set_service_mode(bool service);

// Runs the control; true when the server has stopped and the message loop ends (STOP and
// SHUTDOWN).
bool ServiceCtrlHandler(int32_t control);

// Waits for the termination signals and hands each, as STOP or SHUTDOWN, to
// ServiceCtrlHandler until that ends the loop; 0.
int RunMessageLoop();

// The control a termination signal means now: SHUTDOWN while the system stops, else STOP.
ServiceControl control_of_termination_signal();
