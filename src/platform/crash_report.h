#pragma once
// The crash report of a program: in place of the minidump that an unhandled-exception
// filter writes.
//
// When the process faults (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT) or std::terminate is
// called, "dump.dmp" is written into the report directory: the signal, the process and
// thread ids and the stack as backtrace_symbols_fd gives it. Then the signal is raised
// again with its default action, so the process ends as it would have without the report
// (by the signal, with a core file where the system keeps them).
//
// The handlers run on an alternate stack (a stack overflow can still be reported) and do
// only what is safe in a signal handler: the directory is opened beforehand, the file is
// created relative to it without following a symbolic link, the texts are made without
// allocation, and the stack walker is loaded at installation.
//
// A program may instead name its report file (the online server's "Serfin.dmp"): its
// folder is opened at once, and only a fault creates the file there (or empties the last
// fault's), mode 0600, never through a symbolic link and only as a regular file; a run
// that ends well leaves no report behind. Such a program may also name a writer of its
// log, which the handler calls with the lines "App crashed :%x" (the signal number in
// hexadecimal), "Creating minidump file :%s..." (the file's path), then "Dump OK" or
// "Writing Dump Failed..." ("Creating file failed... :%s..." when the file cannot be
// made). The writer runs inside the signal handler, so it may only make
// async-signal-safe calls.
//
// Threads: install and set the directory or the file on the main thread at start; the
// handlers run on whatever thread faults.

#include <string>

namespace platform {

// Installs the handlers (once; later calls only change the directory). An empty
// directory, or one that cannot be opened, writes no report until another is set.
void install_crash_report(const std::string& directory);
// Makes a new directory the target of the report (opened now); the previous one is
// closed. An empty or unusable directory keeps the previous one.
void set_crash_report_directory(const std::string& directory);

// Names the file that receives the report from now on, in place of the directory's
// "dump.dmp", and opens its folder; nothing is created until a fault, and a report already
// there stays until a fault replaces it. False when the path is empty or ends in "/", or
// its folder cannot be opened: a fault then writes no report and logs "Creating file
// failed... :%s...".
bool set_crash_report_file(const std::string& path);

// Receives one line (without line end) about the report; async-signal-safe calls only.
using CrashReportLogWriter = void (*)(const char* line) noexcept;
// Installs the log writer (null: no lines).
void set_crash_report_log(CrashReportLogWriter writer);

}  // namespace platform
