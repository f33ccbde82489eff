#pragma once
// A data port of the measurement engine: listens on the loopback address (only the online
// server on the same computer may fetch or drop queued data, or feed speeds) and serves one
// client at a time; a new connection replaces the older client. The port keeps its send
// state (the packet taken by CMD_SEND and not yet acknowledged) across clients.
//
// The ports are "51801" (queued data and speeds) and "51803" (current records, buttons,
// reading requests, the machine tree); both serve the same command set. The port texts are
// settings tests may replace ("0": a port the system picks).
//
// Threads: the owner (the online interface) constructs and destroys it; the accept thread
// runs between the two. A failing accept is retried after a pause that doubles from 100 ms
// to 5 s. Destruction wakes the accept thread (shutdown of the listener) and joins it after
// it has destroyed its client.

#include <cstdint>
#include <memory>
#include <string>

#include "online/online_server_fn.h"
#include "platform/tcp_stream.h"
#include "system/thread.h"

namespace online {

// The port texts of the two servers.
struct OnlineServerPorts {
    std::string queue = "51801";
    std::string actual = "51803";
};
OnlineServerPorts& online_server_ports();

class OnlineServer final : public Thread {
  public:
    static constexpr uint32_t kFirstRetryMs = 100;
    static constexpr uint32_t kLastRetryMs = 5000;

    // Listens on 127.0.0.1 and the port and starts the accept thread; logs and throws
    // std::runtime_error ("getaddrinfo failed" for a port text that is no port number,
    // "bind failed" when the port cannot be taken).
    OnlineServer(const std::string& port, const OnlineCellMap& cells,
                 IOnlineServerCmdsListener* listener);
    ~OnlineServer() override;

    // The port listened on (the system's choice for "0").
    uint16_t GetPort() const { return listener_.Port(); }

  protected:
    void Run() override;
    void OnStop() override;

  private:
    std::string port_;
    std::wstring portText_;
    const OnlineCellMap& cells_;
    IOnlineServerCmdsListener* listener_cmds_;  // not owned; may be null
    platform::TcpListener listener_;
    OnlineSendState state_;  // the accept loop's; lent to its clients
    std::unique_ptr<OnlineServerFn> client_;
};

}  // namespace online
