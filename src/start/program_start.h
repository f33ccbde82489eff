#pragma once
// The start of the programs: everything before and after the main window, without any
// window of its own, so the windowless engine build shares it.
//
// run_program does, in this order: blocks the termination signals (before any thread
// exists, so every thread inherits the block) and installs the crash report; creates the
// process-wide objects and installs the hooks of the lower libraries; parses the command
// line; resolves the program's paths; reads the version text; creates the data, log and
// module directories; writes "kt7ver"; removes empty log sub-directories; sets up the
// settings store and reads its section "LOG"; opens the program log ("Signal Analyser
// started...", "Version: %s"); lists the USB drivers; prunes the log directory; loads the
// USB driver table; loads the brand; registers the text sections; imports the settings
// carried by the instrument disc and loads all settings; fills the widgets' display record
// (display_settings_fill.h); logs the command line. Then:
// - with "proj:", the headless run (headless_run.h) with the default actions of the
//   termination signals; its result is the exit code;
// - otherwise the single-instance lock "R6600_RUNNING.lock" (in $XDG_RUNTIME_DIR, else the
//   data directory); when another instance holds it, "Another instance of the application
//   is already running" is logged and shown and the program ends with 0. With the lock,
//   the termination signals go to the caller's handler (the main window posts itself a
//   session end), the main run runs, and after it: the USB driver is unloaded, the
//   recorder's temporary directories are deleted, "App Endpoint" is logged and a restart
//   or a log-off follows when one was requested. The exit code is the main run's, 0 when
//   the window ran.
//
// The crash report goes into the runtime directory until the log directory exists, then
// into the log directory.
//
// Main thread only; the hooks and objects it sets up are in place before any other thread
// runs.

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "platform/instance_lock.h"

// The record path of the command line in the interactive run (empty without one): the
// instrument's signal sources take it as their only source.
std::wstring& command_line_record();
// Set by the tools menu and the user's exit; acted on after the main run. Restart wins.
std::atomic<bool>& restart_requested();
std::atomic<bool>& log_off_requested();

// What differs between the programs that share the start.
struct StartOptions {
    // The engine build: its start text ("Meas Engine started...").
    bool engineBuild = false;
    // Runs right after the USB driver table is loaded (the engine build's start delay).
    std::function<void()> afterDriverLoad;
    // The program file the paths are resolved from; empty: the running program's.
    std::wstring programFile;
    int devconTimeoutMs = 10000;
    // The run while the single-instance lock is held: creates and runs the main window
    // and returns when it has closed, with the exit code (0; not 0 when it could not run).
    std::function<int()> mainRun;
    // Shows a notice before any window exists (the second instance); null: log only.
    std::function<void(const std::wstring& title, const std::wstring& text)> showNotice;
    // Gets SIGTERM, SIGINT and SIGHUP on a thread of its own during the main run; null
    // leaves them their default actions.
    std::function<void(int signal)> onTerminationSignal;
};

// The whole life of the program; returns the process's exit code.
int run_program(const std::vector<std::wstring>& arguments, const StartOptions& options);
// The same with main()'s arguments (after the program's name, read as file names).
int run_program(int argc, char** argv, const StartOptions& options);

// Constructs the process-wide objects in their fixed order (the program log, the bearing
// database holder, the settings store, the instrument and its settings records, the text
// registry, the screen area), so that they are destroyed in the reverse order after the
// program's end.
void create_process_wide_objects();

// Installs what the lower libraries ask of the start: the result-code text of the utility
// layer, its date formatter, the texts' appearance query (the default appearance is
// "virtual use window" off) and the instrument's source factory, which opens records and
// WAV files as signal sources.
void install_start_hooks();

// The single-instance lock file: "R6600_RUNNING.lock" in the user's runtime directory,
// else in the data directory.
std::wstring instance_lock_path();

// After the main run: with restart, logs "Restarting...", releases the lock and starts
// the program file again (/proc/self/exe, no arguments, in "/", detached); otherwise, with
// log-off, logs "Logging off...", ends the user's own login session (loginctl
// terminate-session of $XDG_SESSION_ID) when one is known, and releases the lock. Both go
// through platform::run_process.
void restart_or_log_off(platform::InstanceLock& lock, bool restart, bool logOff);
