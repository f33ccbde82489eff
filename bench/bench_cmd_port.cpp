// The command port under load: 20 concurrent loopback clients, each sending ping (0) and the
// status snapshot (7) in turn, through the real accept thread, sessions and framing. The
// counters give the per-request latency's median and 99th percentile (microseconds) and the
// requests per second of all clients together. Goal: ping p99 below 1 ms. Each client is
// answered once before its requests are timed: a connection's first answer waits for the
// accept thread to take it and start its session, which is not a request's latency (with
// 100 pings per client that first one would be the 99th percentile by itself).
// Without an engine data client the snapshot is answered 6 at once, so this measures the
// port itself rather than the engine.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "core/crc32.h"
#include "platform/tcp_stream.h"
#include "server/cmd_session.h"
#include "server/cmd_socket.h"

namespace {

constexpr int kClients = 20;

std::vector<uint8_t> frame_of(int32_t code) {
    std::vector<uint8_t> payload(4);
    std::memcpy(payload.data(), &code, 4);
    CmdMessageHeader header;
    header.length = 4;
    header.crc = r6600::crc32(payload.data(), payload.size());
    std::vector<uint8_t> out(CmdMessageHeader::kSize);
    header.Write(out.data());
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

bool ask(platform::TcpStream& stream, const std::vector<uint8_t>& request) {
    if (!stream.SendAll(request.data(), request.size()))
        return false;
    uint8_t header[CmdMessageHeader::kSize];
    if (!stream.ReceiveAll(header, sizeof header))
        return false;
    CmdMessageHeader h;
    if (!h.Read(header))
        return false;
    std::vector<uint8_t> payload(h.length);
    return stream.ReceiveAll(payload.data(), payload.size());
}

void BM_CommandPortPingAndStatus(benchmark::State& state) {
    CmdAccess access;
    access.maxSessions = kClients;
    R5100SocketServer* listener = nullptr;
    CmdServerBodies bodies;
    bodies.listener = [&] {
        auto l = std::make_unique<R5100SocketServer>(access.listenAddress);
        listener = l.get();
        return l;
    };
    bodies.accept = [&](CCmdServer& s, CmdListener& l) { CCmdServerThread(s, l, access); };
    CCmdServer server(bodies, 0);
    server.Start();
    const uint16_t port = listener->BoundPort();
    const auto ping = frame_of(0);
    const auto status = frame_of(7);
    const int perClient = static_cast<int>(state.range(0));

    std::vector<double> pingUs;
    std::vector<double> statusUs;
    double seconds = 0;
    for (auto _ : state) {
        std::vector<std::vector<double>> pings(kClients), statuses(kClients);
        const auto start = std::chrono::steady_clock::now();
        std::vector<std::thread> clients;
        for (int c = 0; c < kClients; ++c) {
            clients.emplace_back([&, c] {
                platform::TcpStream stream;
                if (stream.Connect("127.0.0.1", port) !=
                    platform::TcpStream::ConnectResult::Connected)
                    return;
                if (!ask(stream, ping))
                    return;
                for (int i = 0; i < perClient; ++i) {
                    const bool isPing = i % 2 == 0;
                    const auto t0 = std::chrono::steady_clock::now();
                    if (!ask(stream, isPing ? ping : status))
                        return;
                    const double us = std::chrono::duration<double, std::micro>(
                                          std::chrono::steady_clock::now() - t0)
                                          .count();
                    (isPing ? pings : statuses)[static_cast<std::size_t>(c)].push_back(us);
                }
            });
        }
        for (auto& t : clients)
            t.join();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        for (int c = 0; c < kClients; ++c) {
            pingUs.insert(pingUs.end(), pings[c].begin(), pings[c].end());
            statusUs.insert(statusUs.end(), statuses[c].begin(), statuses[c].end());
        }
    }
    auto percentile = [](std::vector<double>& v, double p) {
        if (v.empty())
            return 0.0;
        std::sort(v.begin(), v.end());
        return v[static_cast<std::size_t>(p * static_cast<double>(v.size() - 1))];
    };
    state.counters["ping_p50_us"] = percentile(pingUs, 0.50);
    state.counters["ping_p99_us"] = percentile(pingUs, 0.99);
    state.counters["status_p50_us"] = percentile(statusUs, 0.50);
    state.counters["status_p99_us"] = percentile(statusUs, 0.99);
    state.counters["requests_per_s"] =
        seconds > 0 ? static_cast<double>(pingUs.size() + statusUs.size()) / seconds : 0;
    server.Stop();
}
BENCHMARK(BM_CommandPortPingAndStatus)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
