#pragma once
// Starting other programs: in place of CreateProcess with inherited handles and
// ShellExecute.
//
// A program is started by execve of its absolute path with an argument vector: no shell
// and no search path, so no text of the request is ever parsed as a command. A waited run
// may send the program's standard output and error into a file that the run creates
// (new, append, close-on-exec in this process, never through a symbolic link) and may have
// a time-out: the program runs in a process group of its own, which is killed with SIGKILL
// when the time is up. A detached run starts the program in a session of its own and does
// not wait for it; it outlives this process.
//
// The runner is replaceable (tests record the requests instead of starting anything).
//
// Threads: any thread may run processes; the runner is replaced only at set-up, before
// other threads run it.

#include <functional>
#include <string>
#include <vector>

namespace platform {

struct ProcessRequest {
    std::string program;            // absolute path of the program file
    std::vector<std::string> argv;  // argument 0 first; empty: the program path alone
    std::string workingDir;         // empty: this process's current directory
    // Waited runs: the file created for standard output and error; empty: they stay
    // this process's.
    std::string outputFile;
    // Waited runs: standard output and error go to /dev/null (outputFile is not used).
    bool discardOutput = false;
    int timeoutMs = -1;     // waited runs: negative waits without limit
    bool detached = false;  // start in a new session and return at once
};

struct ProcessResult {
    enum class Outcome {
        Exited,        // the program ended by itself: exitCode
        Signalled,     // a signal ended it: exitCode is 128 + the signal
        TimedOut,      // killed at the time-out: exitCode is 137 (128 + SIGKILL)
        Started,       // a detached run started (nothing is known of its end)
        OutputFailed,  // the output file could not be created: error
        StartFailed,   // the program could not be started: error
        WaitFailed,    // the end could not be waited for: error
    };
    Outcome outcome = Outcome::StartFailed;
    int exitCode = -1;
    int error = 0;  // errno of a failure
};

using ProcessRunner = std::function<ProcessResult(const ProcessRequest&)>;

// Runs the request through the installed runner.
ProcessResult run_process(const ProcessRequest& request);

// Installs a runner (an empty one restores the real one); returns the previous one.
ProcessRunner set_process_runner(ProcessRunner runner);

// The real runner, for replacements that pass some requests on.
ProcessResult run_process_directly(const ProcessRequest& request);

// --- Watched processes ---------------------------------------------------------------
// A program started to be supervised: the same start as a waited run (argument vector, no
// shell, own process group, no signal blocked and every signal at its default), with
// standard input, output and error on /dev/null, and a process descriptor (pidfd,
// close-on-exec) that keeps naming it. Its end is seen by polling the descriptor; an own
// child that ended is reaped at once (waitid on the descriptor), so it never stays a zombie.
// The runner above is not used: a supervised program is always a real one.

// Starts the request's program; 0 and the descriptor and id, or an errno value.
int spawn_watched_process(const ProcessRequest& request, int& pidfd, int& pid);
// Opens a descriptor of a running process (not necessarily a child); -1 with errno.
int open_process_descriptor(int pid);
// SIGKILL through the descriptor; false with errno.
bool kill_through_descriptor(int pidfd);
// Waits at most timeoutMs of real time (0: only looks) for the process to end; true when it
// has ended, reaping it when it is an own child.
bool wait_process_end(int pidfd, int timeoutMs);

}  // namespace platform
