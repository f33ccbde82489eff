#pragma once
// The framed messages of the command port and the sockets that carry them.
//
// A frame is a 20-byte header followed by its payload: the 12 ASCII bytes "VORLA_SOCKET"
// (no terminating zero), the payload length (uint32 LE) and the CRC-32 of the payload
// (uint32 LE; 0 for an empty payload). Nothing separates frames.
//
// R5100Socket is one connected stream with receive and send time-outs in milliseconds,
// enforced twice: by the socket's own time-out on each call and by the program's clock over
// a whole buffer. Result codes of the transfers: 0 done, 1 socket failure (the last error
// holds the code; an orderly close by the peer is 1 with the last error 0), 3 CRC mismatch,
// 4 a header without the magic, 5 time-out. Last errors are the codes the logs have always
// shown: 10054 for a reset connection, 10060 for a time-out of the socket, otherwise errno;
// 0 for a time-out seen by the clock.
//
// A received payload is bounded before anything is allocated: a header announcing more than
// the socket's payload limit ends the connection as a socket failure (1). Below that limit
// the payload's buffer grows with the bytes that arrive (a first step of 64 KiB, then
// doubling up to the announced length), so memory follows what a peer sends, not what its
// header promises.
//
// Threads: one thread uses a socket at a time; Shutdown may come from any thread and wakes a
// blocked call.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/tcp_stream.h"
#include "server/cmd_server.h"

struct CmdMessageHeader {
    static constexpr std::size_t kSize = 20;
    static constexpr char kMagic[13] = "VORLA_SOCKET";

    uint32_t length = 0;
    uint32_t crc = 0;

    // The 20 wire bytes.
    void Write(uint8_t out[kSize]) const;
    // False when the bytes do not begin with the magic.
    bool Read(const uint8_t in[kSize]);
};

class R5100Socket {
  public:
    static constexpr int32_t kDefaultTimeoutMs = 60000;
    static constexpr uint32_t kDefaultMaxPayload = 256u * 1024 * 1024;
    static constexpr uint32_t kFirstReceiveBytes = 64u * 1024;
    static constexpr int32_t kErrorReset = 10054;
    static constexpr int32_t kErrorTimedOut = 10060;

    R5100Socket();
    // Takes a connected stream (owned).
    explicit R5100Socket(std::unique_ptr<platform::TcpStream> stream);
    virtual ~R5100Socket();
    R5100Socket(const R5100Socket&) = delete;
    R5100Socket& operator=(const R5100Socket&) = delete;

    // -1 without a socket; else closes it and returns 0.
    int Close();
    // The peer's numeric address (IPv4-mapped given as IPv4); false, text empty, when unknown.
    bool GetPeerAddress(std::string& text) const;
    // Both times in seconds; stored ×1000 and set on the socket.
    void SetTimeouts(int32_t receiveSec, int32_t sendSec);
    int32_t GetLastError() const { return lastError_; }
    bool HasSocket() const { return stream_ && stream_->IsOpen(); }
    // The largest payload RecvMessage accepts.
    void SetMaxPayload(uint32_t bytes) { maxPayload_ = bytes; }
    // Wakes a call blocked in this socket; any thread.
    void Shutdown();

    int32_t RecvAll(void* buffer, uint32_t n);
    int32_t SendAll(const void* data, uint32_t n);
    // One frame; the payload is exactly the announced length. On failure it is empty.
    int32_t RecvMessage(std::vector<uint8_t>& payload);
    // The header and the payload; a message of up to 64 KiB goes out as one write.
    int32_t SendMessage(const void* payload, uint32_t length);

  protected:
    // Receives into bytes until `received` reaches `wanted`; the time-out counts from start.
    int32_t ReceiveUntil(uint8_t* bytes, uint32_t wanted, uint32_t& received, int64_t start);
    // The payload of n bytes into a buffer that grows as the bytes arrive.
    int32_t ReceivePayload(std::vector<uint8_t>& payload, uint32_t n);

    std::unique_ptr<platform::TcpStream> stream_;
    int32_t receiveTimeoutMs_ = kDefaultTimeoutMs;
    int32_t sendTimeoutMs_ = kDefaultTimeoutMs;
    int32_t lastError_ = 0;
    uint32_t maxPayload_ = kDefaultMaxPayload;
};

// The listening socket of the command port, bound to one address.
class R5100SocketServer : public R5100Socket, public CmdListener {
  public:
    // "127.0.0.1", "0.0.0.0", "::" (both families on every interface) or one address.
    explicit R5100SocketServer(std::string listenAddress = "127.0.0.1");

    // 0 listening; 1 failure (last error: errno), with no socket left.
    int32_t Listen(int32_t port) override;
    // The next connection, or none when the wait failed (shut down, closed, an error kept
    // as last error).
    std::unique_ptr<R5100Socket> Accept();
    // The bound port (0 when not listening).
    uint16_t BoundPort() const;
    int32_t LastError() const override { return lastError_; }
    void Shutdown() override;

  private:
    std::string address_;
    platform::TcpListener listener_;
};

// The errno of a failed call as the code the logs show.
int32_t socket_error_code(int error);
