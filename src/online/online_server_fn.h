#pragma once
// One client connection of a data port: a thread that receives 32-byte requests (however the
// bytes arrive), answers each through its OnlineRequestHandler and sends the data block that
// follows the answer, until the peer closes the connection, a transfer fails, or the server
// ends it (a newer client on the port, or the server's end).
//
// Threads: made and destroyed by its port's accept thread; Stop (from there) shuts the
// socket down, which wakes a blocked receive or send. The destructor joins the thread.

#include <cstdint>
#include <memory>
#include <string>

#include "online/online_request_handler.h"
#include "platform/tcp_stream.h"
#include "system/thread.h"

namespace online {

class OnlineServerFn final : public Thread {
  public:
    OnlineServerFn(std::unique_ptr<platform::TcpStream> socket, std::string port,
                   OnlineSendState& state, const OnlineCellMap& cells,
                   IOnlineServerCmdsListener* listener);
    // Stops the thread, closes the socket and joins.
    ~OnlineServerFn() override;

    // Whether the block is a well-formed sequence of record items (online/online_data.h):
    // each item's name (at most 128 bytes) starts with its header's id, its two FILETIMEs
    // are equal, its definition chunk reads whole and as long as it would be written, a
    // single-value type carries 8 bytes per value, and the items fill the block exactly.
    // An empty block is well-formed. A fault is logged ("OnlineServerFn::CheckConsistency:
    // ..."). Positions are 64-bit.
    static bool CheckConsistency(const uint8_t* block, uint64_t length);

  protected:
    void Run() override;
    void OnStop() override;

  private:
    std::unique_ptr<platform::TcpStream> socket_;
    std::string port_;
    std::wstring portText_;
    OnlineRequestHandler handler_;
};

}  // namespace online
