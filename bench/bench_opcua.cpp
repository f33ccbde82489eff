// The OPC UA server under load, with a loopback client made of the layer's own client
// messages on the same thread: value writes into 100,000 variables while 1,000 of them are
// monitored and the server iterates (counter writes_per_s, bytes_per_variable), and 10,000
// monitored items that all change before every 50-ms publishing cycle (counter
// notifications_per_s; overflow_bits must stay 0).

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/opcua/binary_codec.h"
#include "platform/opcua/client_messages.h"
#include "platform/opcua/server.h"
#include "platform/tcp_stream.h"

namespace {

namespace ua = platform::ua;
namespace client = opcua::client;
using opcua::Decoder;
using opcua::NodeId;

uint32_t le32(const std::string& bytes, std::size_t at) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + static_cast<std::size_t>(i)]))
             << (8 * i);
    return v;
}

// A client on the same thread: it sends, then iterates the server until the answer is in.
class LoopbackClient {
  public:
    explicit LoopbackClient(opcua::Server& server) : server_(server) {
        if (socket_.Connect("127.0.0.1", server.Port()) !=
            platform::TcpStream::ConnectResult::Connected)
            throw std::runtime_error("no connection");
        socket_.SetNonBlocking(true);
        const std::string url = "opc.tcp://127.0.0.1:" + std::to_string(server.Port());
        Send(client::hello(url));
        (void)NextChunk();
        Send(client::open_channel(3600000));
        const std::string opn = NextChunk();
        channel_ = le32(opn, 8);
        token_ = 1;
        const std::string created = Call(client::create_session(url, 600000));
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
        ++sequence_;
        Send(client::chunks("MSG", channel_, token_, sequence_, sequence_, body));
    }
    // The next whole message body (chunks joined), iterating the server meanwhile.
    std::string NextMessage() {
        std::string body;
        for (;;) {
            const std::string c = NextChunk();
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

    static void SkipResponseHeader(Decoder& d) {
        (void)d.DateTime();
        (void)d.U32();
        (void)d.U32();
        d.SkipDiagnostics();
        const int32_t strings = d.ArrayLength(4);
        for (int32_t i = 0; i < strings; ++i)
            (void)d.String();
        (void)d.Object();
    }

  private:
    void Send(const std::string& bytes) {
        std::size_t sent = 0;
        while (sent < bytes.size()) {
            const ssize_t n = socket_.SendSome(bytes.data() + sent, bytes.size() - sent);
            if (n > 0)
                sent += static_cast<std::size_t>(n);
            else
                server_.Iterate();
        }
    }
    void Receive() {
        char buffer[65536];
        for (;;) {
            const ssize_t n = socket_.ReceiveSome(buffer, sizeof buffer);
            if (n <= 0)
                return;
            in_.append(buffer, static_cast<std::size_t>(n));
        }
    }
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

NodeId var(int i) {
    return NodeId::String(1, "d" + std::to_string(i));
}

std::unique_ptr<opcua::Server> server_with(int variables) {
    opcua::ServerConfig config;
    config.port = 0;
    config.minPublishingIntervalMs = 50;
    config.minSamplingIntervalMs = 50;
    auto server = std::make_unique<opcua::Server>(config);
    for (int i = 0; i < variables; ++i) {
        ua::VariableAttributes a;
        a.displayName = {"en_US", "d" + std::to_string(i)};
        a.dataType = NodeId::Numeric(0, ua::kDoubleType);
        a.value = 0.0;
        server->AddVariableNode(var(i), NodeId::Numeric(0, ua::kObjectsFolder),
                                NodeId::Numeric(0, ua::kOrganizes), {1, "d" + std::to_string(i)},
                                NodeId::Numeric(0, ua::kBaseDataVariableType), a, nullptr);
    }
    server->Startup();
    return server;
}

uint32_t subscribe(LoopbackClient& c, int count, double intervalMs) {
    const std::string created = c.Call(client::create_subscription(c.Token(), intervalMs, 100));
    Decoder sub(created);
    (void)sub.Node();
    LoopbackClient::SkipResponseHeader(sub);
    const uint32_t id = sub.U32();
    std::vector<NodeId> nodes;
    for (int i = 0; i < count; ++i)
        nodes.push_back(var(i));
    c.Call(client::create_monitored_items(c.Token(), id, nodes, intervalMs, 1));
    return id;
}

// Counts the notifications of a PublishResponse and the overflow bits among them.
void count_notifications(const std::string& body, int64_t& notes, int64_t& overflows,
                         uint32_t& sequence) {
    Decoder d(body);
    const NodeId type = d.Node();
    if (type != NodeId::Numeric(0, 829))
        return;
    LoopbackClient::SkipResponseHeader(d);
    (void)d.U32();
    const int32_t available = d.ArrayLength(4);
    for (int32_t i = 0; i < available; ++i)
        (void)d.U32();
    (void)d.Bool();
    sequence = d.U32();
    (void)d.DateTime();
    const int32_t data = d.ArrayLength(3);
    for (int32_t i = 0; i < data; ++i) {
        const opcua::ExtensionObject o = d.Object();
        if (o.typeId != NodeId::Numeric(0, 811))
            continue;
        Decoder n(o.body);
        const int32_t count = n.ArrayLength(5);
        for (int32_t k = 0; k < count; ++k) {
            (void)n.U32();
            const opcua::DataValue v = n.Data();
            if (v.hasStatus && (v.status & 0x80u) != 0)
                ++overflows;
            ++notes;
        }
    }
}

void BM_WritesWhileIterating(benchmark::State& state) {
    constexpr int kVariables = 100000;
    malloc_trim(0);
    const std::size_t before = mallinfo2().uordblks;
    auto server = server_with(kVariables);
    const std::size_t after = mallinfo2().uordblks;
    LoopbackClient c(*server);
    const uint32_t subscription = subscribe(c, 1000, 100);
    std::vector<client::Acknowledgement> acks;
    c.SendRequest(client::publish(c.Token(), {}));
    std::vector<NodeId> ids;
    for (int i = 0; i < kVariables; ++i)
        ids.push_back(var(i));
    ua::DataValue v;
    int64_t writes = 0, notes = 0, overflows = 0;
    double value = 0.0;
    for (auto _ : state) {
        for (int i = 0; i < kVariables; ++i) {
            v.value = value;
            v.sourceTimestamp = static_cast<uint64_t>(writes) + 1;
            server->WriteValue(ids[static_cast<std::size_t>(i)], v);
            ++writes;
            if ((i & 8191) == 0) {
                const std::string body = c.PollMessage();
                if (!body.empty()) {
                    uint32_t sequence = 0;
                    count_notifications(body, notes, overflows, sequence);
                    acks = {{subscription, sequence}};
                    c.SendRequest(client::publish(c.Token(), acks));
                }
            }
        }
        value += 1.0;
    }
    state.counters["writes_per_s"] =
        benchmark::Counter(static_cast<double>(writes), benchmark::Counter::kIsRate);
    state.counters["bytes_per_variable"] =
        static_cast<double>(after - before) / static_cast<double>(kVariables);
    state.counters["notifications"] = static_cast<double>(notes);
}
BENCHMARK(BM_WritesWhileIterating)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_NotificationsPerCycle(benchmark::State& state) {
    constexpr int kItems = 10000;
    auto server = server_with(kItems);
    LoopbackClient c(*server);
    const uint32_t subscription = subscribe(c, kItems, 50);
    int64_t notes = 0, overflows = 0;
    uint32_t sequence = 0;
    // The first values of every item.
    c.SendRequest(client::publish(c.Token(), {}));
    while (notes < kItems) {
        const std::string body = c.NextMessage();
        count_notifications(body, notes, overflows, sequence);
        c.SendRequest(client::publish(c.Token(), {{subscription, sequence}}));
    }
    notes = 0;
    ua::DataValue v;
    double value = 1.0;
    for (auto _ : state) {
        for (int i = 0; i < kItems; ++i) {
            v.value = value;
            server->WriteValue(var(i), v);
        }
        value += 1.0;
        int64_t cycle = 0;
        while (cycle < kItems) {
            const std::string body = c.NextMessage();
            count_notifications(body, cycle, overflows, sequence);
            c.SendRequest(client::publish(c.Token(), {{subscription, sequence}}));
        }
        notes += cycle;
    }
    state.counters["notifications_per_s"] =
        benchmark::Counter(static_cast<double>(notes), benchmark::Counter::kIsRate);
    state.counters["overflow_bits"] = static_cast<double>(overflows);
}
BENCHMARK(BM_NotificationsPerCycle)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
