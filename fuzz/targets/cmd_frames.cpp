// The command port's reading of a peer: the input is everything a client sends on one
// connection. Frames are read as a session reads them and each request is run by the
// command set, with the clock setter recording instead of setting, no install tree (every
// path is refused) and no engine data client (data commands answer 6). A frame handed on
// must have the announced length and CRC-32.

#include <sys/socket.h>

#include <cstring>
#include <memory>

#include "core/crc32.h"
#include "fuzz_target.h"
#include "platform/system_time_setter.h"
#include "platform/tcp_stream.h"
#include "server/cmd_commands.h"
#include "server/cmd_server.h"
#include "server/cmd_socket.h"

namespace r6600::fuzz {

namespace {

std::string frame(const std::string& payload) {
    CmdMessageHeader header;
    header.length = static_cast<uint32_t>(payload.size());
    header.crc = payload.empty() ? 0 : crc32(payload.data(), payload.size());
    uint8_t raw[CmdMessageHeader::kSize];
    header.Write(raw);
    return std::string(reinterpret_cast<char*>(raw), sizeof raw) + payload;
}

std::string request(int32_t code, const std::string& data = {}) {
    std::string p(4, '\0');
    std::memcpy(p.data(), &code, 4);
    return p + data;
}

}  // namespace

void Seeds(SeedSet& out) {
    out.Add("ping", frame(request(0)));
    out.Add("unknown", frame(request(45)) + frame(request(-1)));
    out.Add("small", frame("abc"));
    out.Add("bad-crc", frame(request(16)).replace(16, 1, "\x01"));
    out.Add("files", frame(request(4, std::string(1024, 'a'))) +
                         frame(request(25, std::string("S\0E\0", 4))) +
                         frame(request(36, "SERVERPATHData\\queue" + std::string(1004, '\0'))));
    out.Add("time", frame(request(11, std::string(16, '\x01'))) + frame(request(12)));
    out.Add("data", frame(request(19, std::string(128, 'x'))) + frame(request(31, "\x01\x02")));
    out.Token("VORLA_SOCKET");
    out.Token("SERVERPATH");
}

void Input(Bytes data) {
    static const bool setterInstalled = [] {
        platform::set_system_time_setter([](uint64_t) { return true; });
        return true;
    }();
    (void)setterInstalled;
    static platform::TcpListener listener;
    if (!listener.IsListening() && !listener.Listen("127.0.0.1", 0))
        fuzz_fail("no loopback listener");
    platform::TcpStream peer;
    if (peer.Connect("127.0.0.1", listener.Port()) != platform::TcpStream::ConnectResult::Connected)
        fuzz_fail("no loopback connection");
    auto accepted = std::make_unique<platform::TcpStream>();
    if (!listener.Accept(*accepted))
        fuzz_fail("no accepted connection");
    // Loopback takes the whole input at once; the end follows it.
    if (!data.empty() && !peer.SendAll(data.data(), data.size()))
        fuzz_fail("the input could not be sent");
    peer.ShutdownSend();

    R5100Socket socket(std::move(accepted));
    socket.SetMaxPayload(1 << 20);
    CCmdServer server(CmdServerBodies{});
    for (;;) {
        std::vector<uint8_t> payload;
        const int32_t rc = socket.RecvMessage(payload);
        if (rc != 0) {
            fuzz_check(payload.empty(), "a failed receive hands on no payload");
            break;
        }
        if (payload.size() < 4)
            break;
        int32_t code = 0;
        std::memcpy(&code, payload.data(), 4);
        try {
            const CmdRun run = RunCommand(1, code, std::span(payload).subspan(4), server);
            fuzz_check(run.result >= 0 && run.result <= 7, "a result code of the table");
        } catch (const std::runtime_error&) {
            // Text that is not UTF-8 ends the session.
            break;
        }
    }
}

}  // namespace r6600::fuzz
