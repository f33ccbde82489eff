#include "server/cmd_session.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <list>
#include <mutex>
#include <thread>

#include "platform/clock.h"
#include "server/cmd_commands.h"
#include "server/cmd_socket.h"
#include "server/server_log.h"
#include "server/server_settings.h"
#include "system/system_queries.h"

namespace {

std::atomic<int32_t> g_client_counter{0};

constexpr int32_t kSessionTimeoutSec = 21600;

template <typename... Args>
void client_log(int32_t client, const char* format, const Args&... args) {
    ServerLog("%s", fmt::sprintf("C%04d: ", client) + format_log_message(format, args...));
}

int64_t now_ms() {
    return platform::clock().monotonic_ms();
}

std::string join(const std::vector<std::string>& items) {
    std::string text;
    for (const std::string& item : items)
        text += (text.empty() ? "" : ",") + item;
    return text;
}

struct Session {
    std::shared_ptr<R5100Socket> socket;
    std::thread thread;
    std::atomic<bool> done{false};
};

// Joins the sessions that have ended; returns how many still run.
std::size_t reap(std::list<Session>& sessions, std::mutex& lock) {
    std::list<Session> ended;
    {
        std::lock_guard<std::mutex> guard(lock);
        for (auto it = sessions.begin(); it != sessions.end();) {
            auto next = std::next(it);
            if (it->done.load())
                ended.splice(ended.end(), sessions, it);
            it = next;
        }
    }
    for (Session& s : ended)
        s.thread.join();
    std::lock_guard<std::mutex> guard(lock);
    return sessions.size();
}

enum class End { Normal, Fault };

}  // namespace

CmdAccess CmdAccess::FromSettings() {
    CmdAccess access;
    auto settings = server_settings();
    access.listenAddress = settings->GetSocketListenAddress();
    access.allowedClients = settings->GetSocketAllowedClients();
    access.maxSessions = std::max(1, settings->GetSocketMaxSessions());
    const int32_t mb = std::clamp(settings->GetSocketMaxPayloadMB(), 1, 4095);
    access.maxPayloadBytes = static_cast<uint32_t>(mb) * 1024u * 1024u;
    return access;
}

std::unique_ptr<CmdListener> MakeCmdListener(const CmdAccess& access) {
    return std::make_unique<R5100SocketServer>(access.listenAddress);
}

void add_command_port(CmdServerBodies& bodies) {
    auto access = std::make_shared<CmdAccess>();
    bodies.listener = [access] {
        *access = CmdAccess::FromSettings();
        return MakeCmdListener(*access);
    };
    bodies.accept = [access](CCmdServer& server, CmdListener& listener) {
        CCmdServerThread(server, listener, *access);
    };
}

void CCmdServerThread(CCmdServer& server, CmdListener& listener, const CmdAccess& access) {
    auto* socketServer = dynamic_cast<R5100SocketServer*>(&listener);
    if (socketServer == nullptr)
        return;
    ServerLog("TCP : Init");
    ServerLog("TCP : serving %s, port %d", access.listenAddress, server.Port());
    ServerLog("TCP : admitted clients %s", join(access.allowedClients));
    std::list<Session> sessions;
    std::mutex lock;
    int64_t backoffMs = 0;
    try {
        while (server.AcceptStopFlag().load() == 0) {
            ServerLog("TCP : Waiting for connection...");
            std::unique_ptr<R5100Socket> accepted = socketServer->Accept();
            if (!accepted) {
                if (server.AcceptStopFlag().load() != 0) {
                    server.AcceptStopFlag().store(0);
                    break;
                }
                ServerLog("TCP : Accept... failed (%d)", socketServer->GetLastError());
                backoffMs = backoffMs == 0 ? 1 : std::min<int64_t>(backoffMs * 2, 1000);
                // In short steps: a stop must not wait out a second of back-off.
                for (int64_t slept = 0;
                     slept < backoffMs && server.AcceptStopFlag().load() == 0; slept += 10)
                    std::this_thread::sleep_for(
                        std::chrono::milliseconds(std::min<int64_t>(10, backoffMs - slept)));
                continue;
            }
            backoffMs = 0;
            std::string peer;
            accepted->GetPeerAddress(peer);
            const bool admitted = !peer.empty() && std::find(access.allowedClients.begin(),
                                                             access.allowedClients.end(),
                                                             peer) != access.allowedClients.end();
            if (!admitted) {
                ServerLog("TCP : connection from %s refused", peer);
                continue;
            }
            if (reap(sessions, lock) >= static_cast<std::size_t>(access.maxSessions)) {
                ServerLog("TCP : too many sessions");
                continue;
            }
            std::lock_guard<std::mutex> guard(lock);
            Session& session = sessions.emplace_back();
            session.socket = std::shared_ptr<R5100Socket>(std::move(accepted));
            session.thread = std::thread([&server, &session, payload = access.maxPayloadBytes] {
                CmdClientThread(server, *session.socket, payload);
                session.done.store(true);
            });
        }
    } catch (const std::exception&) {
        ServerLog("TCP : Error");
    }
    // The sessions end with the accept thread: their sockets are shut down, which wakes
    // their receives, and they are joined before the controller goes on.
    {
        std::lock_guard<std::mutex> guard(lock);
        for (Session& s : sessions)
            s.socket->Shutdown();
    }
    for (Session& s : sessions)
        s.thread.join();
    ServerLog("TCP : Closed");
}

void CmdClientThread(CCmdServer& server, R5100Socket& socket, uint32_t maxPayloadBytes) {
    const int32_t client = ++g_client_counter;
    std::string peer;
    if (socket.GetPeerAddress(peer))
        client_log(client, "connected... %s", peer);
    else
        client_log(client, "connected...");
    socket.SetTimeouts(kSessionTimeoutSec, kSessionTimeoutSec);
    socket.SetMaxPayload(maxPayloadBytes);
    int64_t lastActivity = now_ms();
    int32_t previousSend = 0;
    End end = End::Normal;
    try {
        for (;;) {
            if (server.WatchdogStopFlag().load() != 0 || previousSend != 0)
                break;
            std::vector<uint8_t> payload;
            const int32_t rc = socket.RecvMessage(payload);
            const int64_t idleSec = (now_ms() - lastActivity) / 1000;
            if (server.WatchdogStopFlag().load() != 0)
                break;
            if (rc == 5) {
                client_log(client, "Socket - waiting inactive %d", static_cast<int32_t>(idleSec));
                if (idleSec > socket_idle_limit_sec()) {
                    client_log(client, "Socket - inactive time reached, closing connection");
                    end = End::Fault;
                    break;
                }
                platform::clock().sleep_ms(1);
                continue;
            }
            lastActivity = now_ms();
            if (rc == 1) {
                if (socket.GetLastError() == R5100Socket::kErrorReset) {
                    client_log(client, "disconnected WSAECONNRESET...");
                } else {
                    client_log(client, "Socket Fault Err:  %d", socket.GetLastError());
                    end = End::Fault;
                }
                break;
            }
            if (rc != 0) {
                client_log(client, "SOCK_ERR: %d!", rc);
                end = End::Fault;
                break;
            }
            if (payload.size() < 4) {
                client_log(client, "small datasize: %d!", static_cast<int32_t>(payload.size()));
                end = End::Fault;
                break;
            }
            const int32_t code = static_cast<int32_t>(
                static_cast<uint32_t>(payload[0]) | static_cast<uint32_t>(payload[1]) << 8 |
                static_cast<uint32_t>(payload[2]) << 16 | static_cast<uint32_t>(payload[3]) << 24);
            const std::span<const uint8_t> data(payload.data() + 4, payload.size() - 4);
            if (logs_command_line(code))
                client_log(client, "CMD %d (%d)", code, static_cast<int32_t>(data.size()));
            CmdRun run = RunCommand(client, code, data, server);
            std::vector<uint8_t> reply(4);
            for (int i = 0; i < 4; ++i)
                reply[i] = static_cast<uint8_t>(static_cast<uint32_t>(run.result) >> (8 * i));
            const bool withData = !run.reply.empty();
            reply.insert(reply.end(), run.reply.begin(), run.reply.end());
            if (withData && logs_send_lines(code))
                client_log(client, "Sending %d bytes - cmd %d | re %d",
                           static_cast<int32_t>(reply.size()), code, run.result);
            previousSend = socket.SendMessage(reply.data(), static_cast<uint32_t>(reply.size()));
            if (withData && logs_send_lines(code))
                client_log(client, "Send status :%d", previousSend);
            if (run.after != CmdAfterReply::Nothing) {
                // The reply is out; the unit goes down now and nothing more is answered.
                server.StopWatchdog();
                utils::system_shutdown(run.after == CmdAfterReply::Reboot);
                close_server_logs();
                ::_exit(0);
            }
        }
    } catch (const std::exception&) {
        end = End::Fault;
    }
    client_log(client, end == End::Normal ? "WD close socket..." : "WD close socket... Err");
    socket.Close();
}
