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

#include "opcua_loopback_client.h"

namespace {

namespace ua = platform::ua;
using bench_opcua::le32;
using bench_opcua::LoopbackClient;
namespace client = opcua::client;
using opcua::Decoder;
using opcua::NodeId;

// "d<i>", the name of variable i.
std::string name(int i) {
    return std::string("d").append(std::to_string(i));
}

// Creating, monitoring and writing all get their ids from here, so variable i is the same node in
// each.
NodeId var(int i) {
    return NodeId::String(1, name(i));
}

std::unique_ptr<opcua::Server> server_with(int variables) {
    opcua::ServerConfig config;
    config.port = 0;
    // These floors are no higher than the 100 and 50 ms the benchmarks subscribe with.
    config.minPublishingIntervalMs = 50;
    config.minSamplingIntervalMs = 50;
    auto server = std::make_unique<opcua::Server>(config);
    for (int i = 0; i < variables; ++i) {
        ua::VariableAttributes a;
        a.displayName = {"en_US", name(i)};
        a.dataType = NodeId::Numeric(0, ua::kDoubleType);
        // The initial value is a double, like the declared data type and the values written later.
        a.value = 0.0;
        server->AddVariableNode(var(i), NodeId::Numeric(0, ua::kObjectsFolder),
                                NodeId::Numeric(0, ua::kOrganizes), {1, name(i)},
                                NodeId::Numeric(0, ua::kBaseDataVariableType), a, nullptr);
    }
    // Started only after all variables are added, so building the address space is finished before
    // a client connects.
    server->Startup();
    return server;
}

// Monitors variables 0 to count - 1, so count must not exceed the number the server was made with.
// The returned id is needed to acknowledge notifications.
uint32_t subscribe(LoopbackClient& c, int count, double intervalMs) {
    std::vector<NodeId> nodes;
    for (int i = 0; i < count; ++i)
        nodes.push_back(var(i));
    return bench_opcua::subscribe_nodes(c, nodes, intervalMs);
}

// Counts the notifications of a PublishResponse and the overflow bits among them.
void count_notifications(const std::string& body, int64_t& notes, int64_t& overflows,
                         uint32_t& sequence) {
    // The decoder moves forward with each read, so fields of no interest still have to be read, in
    // order, to reach the next one.
    Decoder d(body);
    const NodeId type = d.Node();
    // Any other message leaves the counters and the sequence number as the caller passed them.
    if (type != NodeId::Numeric(0, 829))
        return;
    LoopbackClient::SkipResponseHeader(d);
    (void)d.U32();
    const int32_t available = d.ArrayLength(4);
    for (int32_t i = 0; i < available; ++i)
        (void)d.U32();
    (void)d.Bool();
    // Handed back to the caller, who returns it as the acknowledgement in the next publish
    // request.
    sequence = d.U32();
    (void)d.DateTime();
    const int32_t data = d.ArrayLength(3);
    for (int32_t i = 0; i < data; ++i) {
        const opcua::ExtensionObject o = d.Object();
        // The object has already been read whole, so skipping it leaves the outer decoder at the
        // next entry.
        if (o.typeId != NodeId::Numeric(0, 811))
            continue;
        Decoder n(o.body);
        const int32_t count = n.ArrayLength(5);
        for (int32_t k = 0; k < count; ++k) {
            (void)n.U32();
            const opcua::DataValue v = n.Data();
            // Tests one bit of the status: 0x480 counts as an overflow, 0x400 does not. The value
            // is counted as a notification either way.
            if (v.hasStatus && (v.status & 0x80u) != 0)
                ++overflows;
            ++notes;
        }
    }
}

void BM_WritesWhileIterating(benchmark::State& state) {
    constexpr int kVariables = 100000;
    // The heap in use is read before and after the server is built, and the difference is divided
    // by the number of variables. The client is created later so that its memory stays out of the
    // figure.
    malloc_trim(0);
    const std::size_t before = mallinfo2().uordblks;
    auto server = server_with(kVariables);
    const std::size_t after = mallinfo2().uordblks;
    LoopbackClient c(*server);
    const uint32_t subscription = subscribe(c, 1000, 100);
    std::vector<client::Acknowledgement> acks;
    // The server can send notifications only in answer to a publish request, so one is outstanding
    // before the writes begin.
    c.SendRequest(client::publish(c.Token(), {}));
    // The ids are made beforehand, so the timed loop does not spend its time building name
    // strings.
    std::vector<NodeId> ids;
    for (int i = 0; i < kVariables; ++i)
        ids.push_back(var(i));
    ua::DataValue v;
    int64_t writes = 0, notes = 0, overflows = 0;
    double value = 0.0;
    for (auto _ : state) {
        for (int i = 0; i < kVariables; ++i) {
            v.value = value;
            // The timestamp counts up by one with each write, starting at 1, so no two writes
            // share one.
            v.sourceTimestamp = static_cast<uint64_t>(writes) + 1;
            server->WriteValue(ids[static_cast<std::size_t>(i)], v);
            ++writes;
            // Polls when i is a multiple of 8192, that is at 0, 8192 and so on to 98304: 13 times
            // in a pass of 100,000 writes.
            if ((i & 8191) == 0) {
                const std::string body = c.PollMessage();
                // Nothing may have arrived yet, and then the writes simply go on. After a message
                // the next publish request goes out at once, with the acknowledgement, so that one
                // stays outstanding.
                if (!body.empty()) {
                    uint32_t sequence = 0;
                    count_notifications(body, notes, overflows, sequence);
                    acks = {{subscription, sequence}};
                    c.SendRequest(client::publish(c.Token(), acks));
                }
            }
        }
        // Each pass writes a new value, so every monitored variable really changes.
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
    // Takes in the initial values before timing starts; otherwise they would be counted as
    // notifications of the first cycle.
    while (notes < kItems) {
        const std::string body = c.NextMessage();
        count_notifications(body, notes, overflows, sequence);
        c.SendRequest(client::publish(c.Token(), {{subscription, sequence}}));
    }
    notes = 0;
    ua::DataValue v;
    // Starts at 1 because the variables were created with 0, so even the first pass changes every
    // item.
    double value = 1.0;
    for (auto _ : state) {
        for (int i = 0; i < kItems; ++i) {
            v.value = value;
            server->WriteValue(var(i), v);
        }
        value += 1.0;
        int64_t cycle = 0;
        // The notifications of one cycle may be spread over several responses, so the loop reads
        // on until all 10,000 items are in. Only then are the next values written, which keeps one
        // change per item in a cycle.
        while (cycle < kItems) {
            const std::string body = c.NextMessage();
            count_notifications(body, cycle, overflows, sequence);
            c.SendRequest(client::publish(c.Token(), {{subscription, sequence}}));
        }
        notes += cycle;
    }
    state.counters["notifications_per_s"] =
        benchmark::Counter(static_cast<double>(notes), benchmark::Counter::kIsRate);
    // Covers the initial values as well, since only notes is reset before the timed loop.
    state.counters["overflow_bits"] = static_cast<double>(overflows);
}
BENCHMARK(BM_NotificationsPerCycle)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
