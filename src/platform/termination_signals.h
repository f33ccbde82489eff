#pragma once
// The requests of the system to end the program (SIGTERM, SIGINT, SIGHUP): in place of
// the session-end message that Windows sends to the main window.
//
// The program blocks the three signals at its very start, before it starts any thread, so
// that every thread inherits the block and none of them is ended by them halfway through
// its work. A watch thread then takes them one by one and hands each to a callback (the
// interactive program posts a session end to its main window, so the ordinary clean-up
// runs). A program that wants the default actions (end at once) unblocks them again.
//
// Threads: block and unblock on the main thread; the callback runs on the watch thread.

#include <functional>
#include <thread>

namespace platform {

// Blocks or unblocks SIGTERM, SIGINT and SIGHUP for the calling thread (and the threads it
// starts afterwards). Unblocking delivers one that is pending, with its default action.
void block_termination_signals();
void unblock_termination_signals();
// Waits on the calling thread until one of the three (blocked) signals comes, a pending one
// at once, and takes it; its number.
int wait_for_termination_signal();

class TerminationSignalWatch {
  public:
    TerminationSignalWatch() = default;
    // Stops the watch.
    ~TerminationSignalWatch();
    TerminationSignalWatch(const TerminationSignalWatch&) = delete;
    TerminationSignalWatch& operator=(const TerminationSignalWatch&) = delete;

    // Starts the thread that hands every blocked termination signal (one that was pending
    // before included) to the callback with its number. False when the watch could not be
    // set up (the signals then stay pending). The signals must be blocked in every thread.
    bool Start(std::function<void(int)> onSignal);
    // Ends the thread and waits for it; signals that come later stay pending.
    void Stop();

  private:
    int signal_fd_ = -1;
    int stop_fd_ = -1;
    std::thread thread_;
};

}  // namespace platform
