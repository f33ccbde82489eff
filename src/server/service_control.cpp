/*
 * Runs the server process from entry to exit by turning termination signals into service controls.
 * ServerMain picks the service or console path, and both call StartServer and then block in
 * RunMessageLoop, which passes each signal to ServiceCtrlHandler until a stop has completed. The
 * service-mode flag decides whether status reports leave the process, so it is set before the
 * first report.
 */
#include "server/service_control.h"

#include <signal.h>

#include <atomic>
#include <cstdio>
#include <cstring>

#include "platform/service_manager.h"
#include "platform/termination_signals.h"

namespace {

std::atomic<bool> g_service_mode{false};

void debug_text(const char* text) {
    std::fprintf(stderr, "%s\n", text);
    std::fflush(stderr);
}

bool service_requested(int argc, char** argv) {
    // Starts at 1 to skip the program name; the option must match exactly and may stand anywhere.
    for (int i = 1; i < argc; ++i) {
        if (argv[i] != nullptr && std::strcmp(argv[i], "--service") == 0)
            return true;
    }
    return platform::started_by_service_manager();
}

}  // namespace

void set_service_mode(bool service) {
    g_service_mode.store(service);
}

bool ReportServiceStatus(ServiceState state) {
    // The console run has nobody to notify, and true keeps callers from taking that for a failed
    // report.
    if (!g_service_mode.load())
        return true;
    switch (state) {
        case ServiceState::Running:
            return platform::notify_service_manager("READY=1");
        case ServiceState::StopPending:
            return platform::notify_service_manager("STOPPING=1");
        default:
            return true;
    }
}

bool ServiceCtrlHandler(int32_t control) {
    // A number outside the enumeration, such as 9, matches no case and falls through to the
    // message after the switch.
    switch (static_cast<ServiceControl>(control)) {
        case ServiceControl::Stop:
        case ServiceControl::Shutdown:
            // Reported before StopServer, which returns only after the threads have ended.
            ReportServiceStatus(ServiceState::StopPending);
            // Set on both paths, so a plain stop also clears a flag left from earlier; StopServer
            // reads it for its first line.
            set_power_off(static_cast<ServiceControl>(control) == ServiceControl::Shutdown);
            StopServer();
            ReportServiceStatus(ServiceState::Stopped);
            return true;
        case ServiceControl::Pause:
            ReportServiceStatus(ServiceState::PausePending);
            PauseServer();
            ReportServiceStatus(ServiceState::Paused);
            return false;
        case ServiceControl::Continue:
            ReportServiceStatus(ServiceState::ContinuePending);
            ResumeServer();
            ReportServiceStatus(ServiceState::Running);
            return false;
        case ServiceControl::Interrogate:
            return false;
    }
    debug_text("Bad service request");
    return false;
}

ServiceControl control_of_termination_signal() {
    // Asked when the signal arrives; any answer other than "stopping" counts as a plain stop.
    return platform::service_manager_system_state() == "stopping" ? ServiceControl::Shutdown
                                                                  : ServiceControl::Stop;
}

int RunMessageLoop() {
    for (;;) {
        (void)platform::wait_for_termination_signal();
        if (ServiceCtrlHandler(static_cast<int32_t>(control_of_termination_signal())))
            return 0;
    }
}

void ServiceMain(const ServerStart& start) {
    set_service_mode(true);
    ReportServiceStatus(ServiceState::StartPending);
    // A failed report is only noted, and the server starts all the same.
    if (!ReportServiceStatus(ServiceState::Running))
        debug_text("Serfin: ServiceMain: SetServiceStatus returned error");
    StartServer(start);
    RunMessageLoop();
}

int ServerMain(int argc, char** argv, const ServerStart& start) {
    // Before any thread exists, so every thread inherits the block and only the message
    // loop takes these signals.
    platform::block_termination_signals();
    ::signal(SIGPIPE, SIG_IGN);
    debug_text("Serfin: Main: Entry");
    if (service_requested(argc, argv)) {
        ServiceMain(start);
    } else {
        StartServer(start);
        RunMessageLoop();
    }
    debug_text("Serfin: Main: Exit");
    return 0;
}
