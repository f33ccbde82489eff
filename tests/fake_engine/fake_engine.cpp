// A stand-in for the measurement engine, for the watchdog's tests and the data client's
// benchmark: writes its heartbeat into "R5100_WATCHDOG" every 50 ms, ends when
// "R5100_STOP_RQ" asks it to, and answers the data client on loopback ports with canned
// answers (a CMD_ACTUAL block of known bytes).
//
// Environment: FAKE_QUEUE_PORT, FAKE_ACTUAL_PORT (0 or missing: none served, unless
// FAKE_PORTS_FILE asks for ports the system picks, whose numbers it then writes there),
// FAKE_BLOCK (bytes of the CMD_ACTUAL block, default 1024), FAKE_IGNORE_STOP=1 (stays after
// a stop request), FAKE_STOP_FILE (receives "stop <value>" when it ends by request),
// FAKE_NO_SEGMENTS=1 (no heartbeat, no stop request).

#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/crc32.h"
#include "online/online_record.h"
#include "platform/clock.h"
#include "platform/tcp_stream.h"
#include "system/shared_memory_segment.h"

namespace {

int env_int(const char* name, int fallback) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? std::atoi(value) : fallback;
}

void serve(std::unique_ptr<platform::TcpStream> connection, const std::vector<uint8_t>& block) {
    const uint32_t crc = r6600::crc32(block.data(), block.size());
    for (;;) {
        r6600::OnlineRecord::Bytes in{};
        if (!connection->ReceiveAll(in.data(), in.size()))
            return;
        r6600::OnlineRecord request;
        if (request.Decode(in) != r6600::OnlineRecord::Check::Ok)
            return;
        r6600::OnlineRecord answer;
        answer.command = request.command;
        const bool withBlock = request.command == r6600::OnlineRecord::CMD_ACTUAL;
        if (withBlock) {
            answer.value1 = static_cast<uint32_t>(block.size());
            answer.value2 = crc;
        }
        const auto out = answer.Encode();
        if (!connection->SendAll(out.data(), out.size()))
            return;
        if (withBlock && !connection->SendAll(block.data(), block.size()))
            return;
    }
}

void listen_on(platform::TcpListener& listener, const std::vector<uint8_t>& block) {
    for (;;) {
        auto connection = std::make_unique<platform::TcpStream>();
        if (!listener.Accept(*connection))
            return;
        std::thread(serve, std::move(connection), std::cref(block)).detach();
    }
}

}  // namespace

int main() {
    static std::vector<uint8_t> block(static_cast<std::size_t>(env_int("FAKE_BLOCK", 1024)));
    for (std::size_t i = 0; i < block.size(); ++i)
        block[i] = static_cast<uint8_t>((i * 13 + 7) & 0xFF);

    static platform::TcpListener listeners[2];
    const char* portsFile = std::getenv("FAKE_PORTS_FILE");
    const int ports[2] = {env_int("FAKE_QUEUE_PORT", 0), env_int("FAKE_ACTUAL_PORT", 0)};
    for (int i = 0; i < 2; ++i) {
        if (ports[i] == 0 && portsFile == nullptr)
            continue;
        if (!listeners[i].Listen("127.0.0.1", static_cast<uint16_t>(ports[i])))
            return 2;
        std::thread(listen_on, std::ref(listeners[i]), std::cref(block)).detach();
    }
    if (portsFile != nullptr) {
        const std::string tmp = std::string(portsFile) + ".tmp";
        {
            std::ofstream out(tmp);
            out << listeners[0].Port() << ' ' << listeners[1].Port() << '\n';
        }
        std::rename(tmp.c_str(), portsFile);
    }

    const bool segments = env_int("FAKE_NO_SEGMENTS", 0) == 0;
    const bool ignoreStop = env_int("FAKE_IGNORE_STOP", 0) != 0;
    SharedMemorySegment heartbeat("R5100_WATCHDOG");
    SharedMemorySegment stopRequest("R5100_STOP_RQ");
    if (segments)
        heartbeat.Create(8);
    for (;;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (!segments)
            continue;
        const uint64_t now = platform::clock().utc_filetime();
        std::array<uint8_t, 8> stamp{};
        for (int i = 0; i < 8; ++i)
            stamp[i] = static_cast<uint8_t>(now >> (8 * i));
        heartbeat.WriteMakingWritable(stamp.data(), 8);
        std::array<uint8_t, 4> request{};
        if (stopRequest.ReadMakingReadable(request.data(), 4) && request[0] > 0 && !ignoreStop) {
            if (const char* stopFile = std::getenv("FAKE_STOP_FILE")) {
                std::ofstream out(stopFile);
                out << "stop " << static_cast<int>(request[0]) << '\n';
            }
            heartbeat.Unmap();
            heartbeat.MarkClosed();
            ::_exit(0);
        }
    }
}
