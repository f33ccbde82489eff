#pragma once
// TCP connections over POSIX sockets, in place of the Winsock stream sockets: a stream that
// connects by host name (IPv4) and moves bytes with time-outs, and a listener that takes
// connections.
//
// Sockets are close-on-exec, so a program started later never inherits one. Sends never
// raise SIGPIPE (a closed peer is an error of the call). The time-outs are the socket's own
// (SO_RCVTIMEO, SO_SNDTIMEO): a call that waited that long fails with EAGAIN. Connections
// send without delay (TCP_NODELAY): the protocols are requests and answers. A call
// interrupted by a signal is repeated. errno is kept as the failing call left it.
//
// Threads: one thread uses a stream or a listener at a time, except Shutdown, which any
// thread may call to wake a call blocked in it (the call then fails or reports the end).

#include <sys/types.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

class TcpStream {
  public:
    enum class ConnectResult {
        Connected,
        ResolveFailed,  // the name or the port could not be resolved
        NoAddress,      // resolution gave no address
        ConnectFailed,  // no address accepted the connection (errno kept)
    };

    TcpStream() = default;
    ~TcpStream() { Close(); }
    TcpStream(const TcpStream&) = delete;
    TcpStream& operator=(const TcpStream&) = delete;

    // Closes what was open, resolves the host with the port as decimal text (IPv4, stream)
    // and connects to the first address that accepts. A connection that reached the socket
    // itself (a local port nobody listens on) is refused (ECONNREFUSED).
    ConnectResult Connect(const std::string& host, uint16_t port);
    // The socket's receive and send time-outs in milliseconds (0: none); false on failure.
    bool SetTimeouts(int32_t receiveMs, int32_t sendMs);

    // One send: the bytes moved (possibly fewer than asked), or -1 (errno kept; EAGAIN when
    // the send time-out ran out).
    ssize_t SendSome(const void* data, std::size_t size);
    // One receive: the bytes moved, 0 when the peer closed the connection, or -1 (errno
    // kept; EAGAIN when the receive time-out ran out).
    ssize_t ReceiveSome(void* data, std::size_t size);
    // Sends everything, repeating partial sends; false on the first failure (errno kept).
    bool SendAll(const void* data, std::size_t size);
    // Sends size bytes of the open file from offset, copied by the kernel straight from the
    // file (sendfile); false on the first failure, or with errno EIO when the file ends
    // early. The SIGPIPE rule holds: a closed peer fails the call.
    bool SendFileAll(int fileFd, int64_t offset, std::size_t size);
    // Receives exactly size bytes; false on a failure or the peer's end (errno 0 then).
    bool ReceiveAll(void* data, std::size_t size);

    // Ends both directions, which wakes a call blocked in this stream; the socket stays
    // open until Close. Any thread, any number of times.
    void Shutdown();
    // Ends the sending direction only: the peer reads what was sent, then the end.
    void ShutdownSend();
    void Close();
    bool IsOpen() const { return fd_.load() >= 0; }
    // Switches the socket to calls that never wait: a receive or send that cannot move a
    // byte fails with EAGAIN at once. False on failure.
    bool SetNonBlocking(bool on);
    // The peer's IPv4 address and port as "a.b.c.d:port" (empty when unknown).
    std::string PeerName() const;
    // The peer's numeric address without the port, IPv4 or IPv6; an IPv4-mapped IPv6
    // address is given in its IPv4 form. Empty when unknown.
    std::string PeerAddress() const;

  private:
    friend class TcpListener;
    void Adopt(int fd) {
        Close();
        fd_.store(fd);
    }

    std::atomic<int> fd_{-1};
};

class TcpListener {
  public:
    TcpListener() = default;
    ~TcpListener() { Close(); }
    TcpListener(const TcpListener&) = delete;
    TcpListener& operator=(const TcpListener&) = delete;

    // Binds the address and port (0: one the system picks) and listens; false on failure
    // (errno kept, no socket left). An IPv4 address ("127.0.0.1"; empty: every interface)
    // gives an IPv4 socket; an IPv6 address an IPv6 socket that also takes IPv4 ("::": every
    // interface of both families).
    bool Listen(const std::string& address, uint16_t port, int backlog = 16);
    // The bound port; 0 when not listening.
    uint16_t Port() const;
    // Waits for a connection; false when the listener was shut down or failed. A
    // non-blocking listener returns false with EAGAIN at once when none is waiting.
    bool Accept(TcpStream& connection);
    // See TcpStream::SetNonBlocking; connections taken then are non-blocking too.
    bool SetNonBlocking(bool on);
    // Wakes a blocked Accept, which then fails; any thread.
    void Shutdown();
    void Close();
    bool IsListening() const { return fd_.load() >= 0; }

  private:
    std::atomic<int> fd_{-1};
    bool nonBlocking_ = false;
};

}  // namespace platform
