#pragma once
// The controller of the online server's two long-running threads: the watchdog thread (which
// supervises the measurement engine) and the accept thread of the command server (which
// takes the clients of the command port), each with its stop flag.
//
// What the threads do comes from outside, at construction (the program wires the real
// ones; tests pass small ones): the watchdog's body, the factory of the listening socket and
// the accept thread's body. Without a watchdog body no watchdog thread is started; without
// a listener factory the command port is not served.
//
// Stop handshake: the controller sets a stop flag to 1 and polls it every 100 ms (through
// the program's clock); the thread's body ends when it sees the flag, and its thread clears
// the flag to 0 once the body has returned. A body that overruns the wait (300 polls for
// the watchdog, 10 for the accept thread) is logged ("WD : Thread term",
// "TCP : Thread term..."), its flag is cleared so that the server goes on as if it had
// ended, and the controller then joins it: a thread is never killed, so every wait inside
// the bodies must be bounded. Before the accept thread's wait, the listener is shut down,
// which wakes a blocked accept.
//
// Every step is a line of the server log ("WD : " lines for the watchdog, "TCP : " lines
// for the accept side).
//
// Threads: Start and Stop come from the service's thread, StartWatchdog and StopWatchdog
// also from client sessions; each thread's start and stop is serialised by a lock of its
// own. The bodies run on their threads and may read the flags and the port.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class CCmdServer;

// The listening socket of the command port, as the controller drives it.
class CmdListener {
  public:
    virtual ~CmdListener() = default;
    // Starts listening on the port; 0 done, 1 failure.
    virtual int32_t Listen(int32_t port) = 0;
    // The socket's error code of the last failure.
    virtual int32_t LastError() const = 0;
    // Closes the socket and wakes an accept waiting on it; from any thread, more than once.
    virtual void Shutdown() = 0;
};

struct CmdServerBodies {
    // The watchdog thread's body; it ends when the watchdog stop flag is set.
    std::function<void(CCmdServer&)> watchdog;
    // Makes the listening socket (not listening yet).
    std::function<std::unique_ptr<CmdListener>()> listener;
    // The accept thread's body, with the listening socket; it ends when the accept stop
    // flag is set or the socket is shut down.
    std::function<void(CCmdServer&, CmdListener&)> accept;
};

class CCmdServer {
  public:
    static constexpr int32_t kCommandPort = 51800;
    static constexpr int32_t kPollMs = 100;
    static constexpr int32_t kWatchdogPolls = 300;
    static constexpr int32_t kAcceptPolls = 10;

    explicit CCmdServer(CmdServerBodies bodies, int32_t port = kCommandPort);
    // Stop.
    virtual ~CCmdServer();
    CCmdServer(const CCmdServer&) = delete;
    CCmdServer& operator=(const CCmdServer&) = delete;

    // Starts the watchdog thread when none runs; then, unless a listening socket exists
    // already (result 0), reads the clients' idle limit ([Socket] SocketIdleTimeoutSec),
    // listens on the port and starts the accept thread (result 1, also when listening
    // failed).
    int32_t Start();
    // Starts the watchdog thread; false when one runs, there is no body, or it cannot be
    // created.
    bool StartWatchdog();
    // Stops the watchdog thread (nothing, and no line, without one).
    void StopWatchdog();
    // Stops both threads.
    void Stop();

    // The engine watchdog's loop (server/engine_watchdog.h) with the running server's
    // set-up; returns when the watchdog stop flag is set and the stop sequence is done.
    void WatchdogLoop();

    int32_t Port() const { return port_; }
    std::atomic<int32_t>& WatchdogStopFlag() { return watchdogStop_; }
    std::atomic<int32_t>& AcceptStopFlag() { return acceptStop_; }
    bool HasWatchdogThread() const;
    bool HasAcceptThread() const;

  private:
    bool StartWatchdogLocked();

    const CmdServerBodies bodies_;
    const int32_t port_;
    std::atomic<int32_t> watchdogStop_{0};
    std::atomic<int32_t> acceptStop_{0};

    mutable std::mutex watchdogLock_;  // the watchdog thread's start and stop
    std::thread watchdogThread_;

    mutable std::mutex acceptLock_;  // the listener's and the accept thread's start and stop
    std::unique_ptr<CmdListener> listener_;
    std::thread acceptThread_;
};

// The clients' idle limit in seconds, process-wide: set by each CCmdServer::Start from
// [Socket] SocketIdleTimeoutSec; 3600 before.
int32_t socket_idle_limit_sec();
