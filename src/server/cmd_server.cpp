#include "server/cmd_server.h"

#include <stdexcept>
#include <system_error>

#include "platform/clock.h"
#include "server/server_log.h"
#include "server/server_settings.h"

namespace {

std::atomic<int32_t> g_idle_limit_sec{3600};

// Polls the flag every kPollMs while it is 1, at most `polls` times; true when it cleared.
bool wait_for_clear(const std::atomic<int32_t>& flag, int32_t polls) {
    for (int32_t i = 0; i < polls && flag.load() == 1; ++i)
        platform::clock().sleep_ms(CCmdServer::kPollMs);
    return flag.load() != 1;
}

}  // namespace

int32_t socket_idle_limit_sec() {
    return g_idle_limit_sec.load();
}

CCmdServer::CCmdServer(CmdServerBodies bodies, int32_t port)
    : bodies_(std::move(bodies)), port_(port) {}

CCmdServer::~CCmdServer() {
    Stop();
}

bool CCmdServer::HasWatchdogThread() const {
    std::lock_guard<std::mutex> guard(watchdogLock_);
    return watchdogThread_.joinable();
}

bool CCmdServer::HasAcceptThread() const {
    std::lock_guard<std::mutex> guard(acceptLock_);
    return acceptThread_.joinable();
}

bool CCmdServer::StartWatchdogLocked() {
    if (watchdogThread_.joinable() || !bodies_.watchdog)
        return false;
    ServerLog("WD : Thread start");
    watchdogStop_.store(0);
    try {
        watchdogThread_ = std::thread([this] {
            bodies_.watchdog(*this);
            watchdogStop_.store(0);
        });
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

int32_t CCmdServer::Start() {
    {
        std::lock_guard<std::mutex> guard(watchdogLock_);
        StartWatchdogLocked();
    }
    std::lock_guard<std::mutex> guard(acceptLock_);
    if (listener_)
        return 0;
    if (!bodies_.listener)
        return 1;
    ServerLog("TCP : Thread start");
    g_idle_limit_sec.store(server_settings()->GetSocketIdleTimeoutSec());
    ServerLog("TCP : Socket Idle Timeout Sec:%d", g_idle_limit_sec.load());
    ServerLog("TCP : Creating socket on port %d", port_);
    try {
        listener_ = bodies_.listener();
        if (!listener_)
            throw std::runtime_error("no listener");
        ServerLog("TCP : Starting server...");
        if (listener_->Listen(port_) != 0) {
            ServerLog("TCP : Can't create server : %d", listener_->LastError());
            return 1;
        }
        ServerLog("TCP : Server created");
        acceptStop_.store(0);
        try {
            acceptThread_ = std::thread([this, listener = listener_.get()] {
                if (bodies_.accept)
                    bodies_.accept(*this, *listener);
                acceptStop_.store(0);
            });
        } catch (const std::system_error&) {
            ServerLog("CreateThread CCmdServerThread error");
        }
    } catch (const std::exception&) {
        // Only the listener's making can throw here, before any thread exists.
        ServerLog("CCmdServerThread start error");
        listener_.reset();
    }
    return 1;
}

bool CCmdServer::StartWatchdog() {
    std::lock_guard<std::mutex> guard(watchdogLock_);
    return StartWatchdogLocked();
}

void CCmdServer::StopWatchdog() {
    std::lock_guard<std::mutex> guard(watchdogLock_);
    if (!watchdogThread_.joinable())
        return;
    ServerLog("WD : Thread stop");
    watchdogStop_.store(1);
    if (!wait_for_clear(watchdogStop_, kWatchdogPolls)) {
        ServerLog("WD : Thread term");
        watchdogStop_.store(0);
    }
    watchdogThread_.join();
    ServerLog("WD : Thread stopped");
}

void CCmdServer::Stop() {
    ServerLog("Stop threads..");
    StopWatchdog();
    std::lock_guard<std::mutex> guard(acceptLock_);
    if (!acceptThread_.joinable()) {
        // A listener without a thread (its start failed) goes all the same.
        listener_.reset();
        return;
    }
    ServerLog("TCP : Thread stopping");
    acceptStop_.store(1);
    listener_->Shutdown();
    if (!wait_for_clear(acceptStop_, kAcceptPolls)) {
        ServerLog("TCP : Thread term...");
        acceptStop_.store(0);
    }
    acceptThread_.join();
    listener_.reset();
    ServerLog("TCP : Thread stopped");
}
