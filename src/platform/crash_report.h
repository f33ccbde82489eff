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
// Threads: install and set the directory on the main thread at start; the handlers run on
// whatever thread faults.

#include <string>

namespace platform {

// Installs the handlers (once; later calls only change the directory). An empty
// directory, or one that cannot be opened, writes no report until another is set.
void install_crash_report(const std::string& directory);
// Makes a new directory the target of the report (opened now); the previous one is
// closed. An empty or unusable directory keeps the previous one.
void set_crash_report_directory(const std::string& directory);

}  // namespace platform
