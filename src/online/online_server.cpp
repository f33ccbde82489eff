/*
 * Runs one loopback port and the thread that accepts its clients. The constructor checks the port
 * text, listens and then starts the thread; Run loops over Accept and wraps each connection in a
 * client object. All clients of a port share state_ by reference, so they must follow one another
 * and not overlap.
 */
#include "online/online_server.h"

#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <stdexcept>

#include "platform/code_page.h"
#include "system/program_log.h"
#include "system/system_error_texts.h"

namespace online {

namespace {

constexpr int32_t kLevelDefault = -1;
constexpr int32_t kLevelError = 0;

std::wstring error_text(int code) {
    return utils::system_error_text(static_cast<uint32_t>(code));
}

}  // namespace

OnlineServerPorts& online_server_ports() {
    static OnlineServerPorts ports;
    return ports;
}

OnlineServer::OnlineServer(const std::string& port, const OnlineCellMap& cells,
                           IOnlineServerCmdsListener* listener)
    : port_(port), portText_(platform::from_utf8(port)), cells_(cells), listener_cmds_(listener) {
    // A uint16_t target makes from_chars refuse "70000" as out of range, and the end-pointer test
    // refuses "80x".
    uint16_t number = 0;
    const auto parsed = std::from_chars(port.data(), port.data() + port.size(), number);
    if (port.empty() || parsed.ec != std::errc() || parsed.ptr != port.data() + port.size()) {
        ProgramLog().Log(kLevelError, L"OnlineServer (%s): getaddrinfo failed with error: %d %s",
                         portText_, EINVAL, error_text(EINVAL));
        throw std::runtime_error("getaddrinfo failed");
    }
    if (!listener_.Listen("127.0.0.1", number, SOMAXCONN)) {
        // errno is taken before the logging calls, which may overwrite it.
        const int code = errno;
        ProgramLog().Log(kLevelError, L"OnlineServer (%s): bind failed with error: %d %s",
                         portText_, code, error_text(code));
        throw std::runtime_error("bind failed");
    }
    if (!Start()) {
        // The destructor does not run for an object whose constructor throws, so the listener is
        // closed here.
        listener_.Close();
        throw std::runtime_error("thread failed");
    }
    ProgramLog().Log(kLevelDefault, L"OnlineServer (%s): running", portText_);
}

OnlineServer::~OnlineServer() {
    ProgramLog().Log(kLevelDefault, L"OnlineServer (%s): destroying", portText_);
    Stop();
    Join();
    listener_.Close();
    ProgramLog().Log(kLevelDefault, L"OnlineServer (%s): destroyed", portText_);
}

void OnlineServer::OnStop() {
    listener_.Shutdown();
}

void OnlineServer::Run() {
    uint32_t retryMs = kFirstRetryMs;
    while (ShouldRun()) {
        auto connection = std::make_unique<platform::TcpStream>();
        if (!listener_.Accept(*connection)) {
            const int code = errno;
            // Stopping shuts the listener down, which also makes Accept fail; that case ends the
            // loop without an error line.
            if (!ShouldRun())
                break;
            ProgramLog().Log(kLevelError, L"OnlineServer (%s): accept failed with error: %d %s",
                             portText_, code, error_text(code));
            // A listener that keeps failing (no descriptors left, say) is not polled flat out.
            WaitForStop(retryMs);
            // The pauses run 100, 200, 400 and so on to 3200, then 5000 ms.
            retryMs = std::min(retryMs * 2, kLastRetryMs);
            continue;
        }
        retryMs = kFirstRetryMs;
        ProgramLog().Log(kLevelDefault, L"OnlineServer (%s): accepted (ip: %s)", portText_,
                         platform::from_utf8(connection->PeerAddress()));
        // The old client is destroyed, its thread joined, before the new one is built. Assigning
        // directly would construct the new client first and let both use state_.
        client_.reset();
        client_ = std::make_unique<OnlineServerFn>(std::move(connection), port_, state_, cells_,
                                                   listener_cmds_);
        client_->Start();
    }
    client_.reset();
}

}  // namespace online
