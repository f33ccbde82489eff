/*
 * Runs both ends of an OPC UA connection on one thread: whenever the client would have to wait, it
 * iterates the server instead. The constructor goes through hello, channel, session and activation
 * in that order, so a constructed client is ready for Call. Received bytes collect in in_, from
 * which whole chunks are cut by the size in their header. The server must already be listening and
 * must outlive the client, which keeps a reference to it.
 */
#pragma once
// A client of the OPC UA server on the benchmark's own thread, made of the layer's own client
// messages: it sends a request, then iterates the server until the answer is in. One session,
// anonymous, over a loopback socket; subscribe_nodes makes one subscription that monitors the
// given nodes.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/opcua/binary_codec.h"
#include "platform/opcua/client_messages.h"
#include "platform/opcua/server.h"
#include "platform/tcp_stream.h"

namespace bench_opcua {

namespace client = opcua::client;
using opcua::Decoder;
using opcua::NodeId;

// Needs four bytes from the given position on. The inner cast keeps a byte such as 0xF0 from being
// sign-extended over the higher ones. The bytes 10 01 00 00 (hex) give 272.
inline uint32_t le32(const std::string& bytes, std::size_t at) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + static_cast<std::size_t>(i)]))
             << (8 * i);
    return v;
}

class LoopbackClient {
  public:
    explicit LoopbackClient(opcua::Server& server) : server_(server) {
        if (socket_.Connect("127.0.0.1", server.Port()) !=
            platform::TcpStream::ConnectResult::Connected)
            throw std::runtime_error("no connection");
        // A blocking receive would stop the very thread that has to run the server.
        socket_.SetNonBlocking(true);
        const std::string url = "opc.tcp://127.0.0.1:" + std::to_string(server.Port());
        Send(client::hello(url));
        (void)NextChunk();
        Send(client::open_channel(3600000));
        const std::string opn = NextChunk();
        // The channel id follows the 8-byte chunk header. The token is not read from the answer
        // but taken to be 1.
        channel_ = le32(opn, 8);
        token_ = 1;
        const std::string created = Call(client::create_session(url, 600000));
        // The fields have to be read in the order of the message: type id, response header,
        // session id and then the authentication token that later requests carry.
        Decoder session(created);
        (void)session.Node();
        SkipResponseHeader(session);
        (void)session.Node();  // session id
        auth_ = session.Node();
        Call(client::activate_anonymous(auth_));
    }

    std::string Call(const std::string& body) {
        SendRequest(body);
        return NextMessage();
    }
    void SendRequest(const std::string& body) {
        // Raised before use, so the first request goes out with 2. The same number is passed for
        // both number arguments.
        ++sequence_;
        Send(client::chunks("MSG", channel_, token_, sequence_, sequence_, body));
    }
    // The next whole message body (chunks joined), iterating the server meanwhile.
    std::string NextMessage() {
        std::string body;
        for (;;) {
            const std::string c = NextChunk();
            // The body starts after 24 bytes: type, chunk flag and size (8), channel (4), token
            // (4), sequence number and request id (8). The flag F marks the last chunk of a
            // message.
            body.append(c, 24, std::string::npos);
            if (c[3] == 'F')
                return body;
        }
    }
    // A message body when one is already there after one iteration, else empty.
    std::string PollMessage() {
        server_.Iterate();
        Receive();
        std::size_t at = 0;
        std::string body;
        // Nothing is erased until the final chunk is there. If it is missing, the partial body is
        // dropped and the next poll scans the same bytes again.
        while (in_.size() - at >= 8) {
            const uint32_t size = le32(in_, at + 4);
            if (in_.size() - at < size)
                break;
            body.append(in_, at + 24, size - 24);
            const bool final = in_[at + 3] == 'F';
            at += size;
            if (final) {
                in_.erase(0, at);
                return body;
            }
        }
        return {};
    }
    const NodeId& Token() const { return auth_; }

    // Leaves the decoder at the first field of the service's own answer. The service result is
    // skipped, not checked.
    static void SkipResponseHeader(Decoder& d) {
        (void)d.DateTime();
        (void)d.U32();
        (void)d.U32();
        d.SkipDiagnostics();
        const int32_t strings = d.ArrayLength(4);
        // A length of zero or below reads no strings.
        for (int32_t i = 0; i < strings; ++i)
            (void)d.String();
        (void)d.Object();
    }

  private:
    void Send(const std::string& bytes) {
        std::size_t sent = 0;
        while (sent < bytes.size()) {
            // When the socket takes nothing, iterating the server lets it read and so make room.
            const ssize_t n = socket_.SendSome(bytes.data() + sent, bytes.size() - sent);
            if (n > 0)
                sent += static_cast<std::size_t>(n);
            else
                server_.Iterate();
        }
    }
    // Reads until the socket has nothing more, which works only because it is non-blocking.
    void Receive() {
        char buffer[65536];
        for (;;) {
            const ssize_t n = socket_.ReceiveSome(buffer, sizeof buffer);
            if (n <= 0)
                return;
            in_.append(buffer, static_cast<std::size_t>(n));
        }
    }
    // Returns one chunk with its header. Bytes behind it stay in in_ for the next call.
    std::string NextChunk() {
        for (;;) {
            if (in_.size() >= 8) {
                const uint32_t size = le32(in_, 4);
                if (in_.size() >= size) {
                    std::string c = in_.substr(0, size);
                    in_.erase(0, size);
                    return c;
                }
            }
            server_.Iterate();
            Receive();
        }
    }

    opcua::Server& server_;
    platform::TcpStream socket_;
    std::string in_;
    uint32_t channel_ = 0;
    uint32_t token_ = 0;
    uint32_t sequence_ = 1;
    NodeId auth_;
};

// One subscription at the interval with a monitored item per node; its id.
inline uint32_t subscribe_nodes(LoopbackClient& c, const std::vector<NodeId>& nodes,
                                double intervalMs) {
    const std::string created = c.Call(client::create_subscription(c.Token(), intervalMs, 100));
    Decoder sub(created);
    (void)sub.Node();
    LoopbackClient::SkipResponseHeader(sub);
    // The subscription id is the first field after the response header.
    const uint32_t id = sub.U32();
    c.Call(client::create_monitored_items(c.Token(), id, nodes, intervalMs, 1));
    return id;
}

}  // namespace bench_opcua
