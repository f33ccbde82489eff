// The command port end to end: frames, sockets, sessions, admission and the commands that
// need no files, through real loopback connections.

#include "server/cmd_session.h"

#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

#include <gtest/gtest.h>

#include "core/crc32.h"
#include "platform/clock.h"
#include "platform/system_time_setter.h"
#include "platform/tcp_stream.h"
#include "server/cmd_socket.h"
#include "server/fake_engine_py.h"
#include "server/r51_data_server.h"
#include "server/server_paths.h"
#include "server/server_settings.h"
#include "server_log_fixture.h"
#include "system/system_queries.h"

namespace {

using namespace std::chrono_literals;

std::vector<uint8_t> frame(const std::vector<uint8_t>& payload) {
    CmdMessageHeader header;
    header.length = static_cast<uint32_t>(payload.size());
    header.crc = payload.empty() ? 0 : r6600::crc32(payload.data(), payload.size());
    std::vector<uint8_t> out(CmdMessageHeader::kSize);
    header.Write(out.data());
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

std::vector<uint8_t> request(int32_t code, const std::vector<uint8_t>& data = {}) {
    std::vector<uint8_t> p(4 + data.size());
    std::memcpy(p.data(), &code, 4);
    std::copy(data.begin(), data.end(), p.begin() + 4);
    return p;
}

// A raw client of the command port, bound to a chosen loopback address.
class Client {
  public:
    explicit Client(uint16_t port, const char* bindTo = "127.0.0.1") {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        ::inet_pton(AF_INET, bindTo, &local.sin_addr);
        sockaddr_in remote{};
        remote.sin_family = AF_INET;
        remote.sin_port = htons(port);
        ::inet_pton(AF_INET, "127.0.0.1", &remote.sin_addr);
        ok_ = ::bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0 &&
              ::connect(fd_, reinterpret_cast<sockaddr*>(&remote), sizeof remote) == 0;
        timeval tv{5, 0};
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    }
    ~Client() { Close(); }
    bool ok() const { return ok_; }
    void Close() {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }
    bool Send(const std::vector<uint8_t>& bytes) {
        return ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) ==
               static_cast<ssize_t>(bytes.size());
    }
    // One reply payload; nullopt when the connection ended or timed out.
    std::optional<std::vector<uint8_t>> Reply() {
        uint8_t raw[20];
        if (!Receive(raw, 20))
            return std::nullopt;
        CmdMessageHeader header;
        if (!header.Read(raw))
            return std::nullopt;
        std::vector<uint8_t> payload(header.length);
        if (!Receive(payload.data(), payload.size()))
            return std::nullopt;
        if (r6600::crc32(payload.data(), payload.size()) != header.crc)
            return std::nullopt;
        return payload;
    }
    std::optional<std::vector<uint8_t>> Ask(int32_t code, const std::vector<uint8_t>& data = {}) {
        if (!Send(frame(request(code, data))))
            return std::nullopt;
        return Reply();
    }
    // True when the server ended the connection without sending anything more (a reset
    // when it closed with request bytes unread).
    bool Closed() {
        uint8_t b;
        return !Receive(&b, 1) && (errno == 0 || errno == ECONNRESET);
    }
    // Closing after this sends a reset instead of an orderly end.
    void Reset() {
        linger l{1, 0};
        ::setsockopt(fd_, SOL_SOCKET, SO_LINGER, &l, sizeof l);
        Close();
    }

  private:
    bool Receive(void* data, std::size_t n) {
        auto* p = static_cast<uint8_t*>(data);
        while (n > 0) {
            const ssize_t got = ::recv(fd_, p, n, 0);
            if (got == 0)
                errno = 0;
            if (got <= 0)
                return false;
            p += got;
            n -= static_cast<std::size_t>(got);
        }
        return true;
    }
    int fd_ = -1;
    bool ok_ = false;
};

bool wait_for_line(const std::string& line, int times = 1) {
    for (int i = 0; i < 500; ++i) {
        if (test::recent_count(line) >= times)
            return true;
        std::this_thread::sleep_for(10ms);
    }
    return false;
}

class CmdPort : public test::OpenServerLogs {
  protected:
    void StartPort(CmdAccess access = {}) {
        access_ = access;
        CmdServerBodies bodies;
        bodies.listener = [this] {
            auto l = std::make_unique<R5100SocketServer>(access_.listenAddress);
            listener_ = l.get();
            return l;
        };
        bodies.accept = [this](CCmdServer& s, CmdListener& l) { CCmdServerThread(s, l, access_); };
        server_ = std::make_unique<CCmdServer>(bodies, 0);
        server_->Start();
        ASSERT_NE(listener_, nullptr);
        port_ = listener_->BoundPort();
        ASSERT_NE(port_, 0);
    }
    void TearDown() override {
        server_.reset();
        test::OpenServerLogs::TearDown();
    }

    CmdAccess access_;
    std::unique_ptr<CCmdServer> server_;
    R5100SocketServer* listener_ = nullptr;
    uint16_t port_ = 0;
};

}  // namespace

namespace {

// Recent lines whose message ends with the text (the client number varies).
int count_ending(const std::string& tail) {
    int n = 0;
    for (const std::string& m : test::recent_messages())
        if (m.size() >= tail.size() && m.compare(m.size() - tail.size(), tail.size(), tail) == 0)
            ++n;
    return n;
}

bool wait_ending(const std::string& tail, int times = 1) {
    for (int i = 0; i < 500; ++i) {
        if (count_ending(tail) >= times)
            return true;
        std::this_thread::sleep_for(10ms);
    }
    return false;
}

// Resident memory of the process, in bytes.
int64_t resident_bytes() {
    std::ifstream statm("/proc/self/statm");
    int64_t size = 0, resident = 0;
    statm >> size >> resident;
    return resident * ::sysconf(_SC_PAGESIZE);
}

std::vector<uint8_t> bytes_of(std::initializer_list<int32_t> values) {
    std::vector<uint8_t> out;
    for (int32_t v : values) {
        uint8_t b[4];
        std::memcpy(b, &v, 4);
        out.insert(out.end(), b, b + 4);
    }
    return out;
}

}  // namespace

TEST_F(CmdPort, KnownAndUnknownCodesKeepTheSession) {
    StartPort();
    Client c(port_);
    ASSERT_TRUE(c.ok());
    EXPECT_EQ(c.Ask(0), bytes_of({0}));
    for (int32_t code : {18, 20, 23, 37, 45, -1}) {
        SCOPED_TRACE(code);
        EXPECT_EQ(c.Ask(code), bytes_of({1}));
    }
    EXPECT_EQ(c.Ask(16), bytes_of({0, 2}));
    EXPECT_EQ(count_ending(": Unknown cmd"), 6);
}

TEST_F(CmdPort, BrokenFramesEndTheSessionWithoutReply) {
    StartPort();
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* line;
    };
    std::vector<uint8_t> badMagic = frame(request(0));
    badMagic[0] = 'W';
    std::vector<uint8_t> badCrc = frame(request(0));
    badCrc[16] ^= 1;
    std::vector<uint8_t> huge(20);
    CmdMessageHeader h;
    h.length = 0xFFFFFFFFu;
    h.Write(huge.data());
    const std::vector<Case> cases = {
        {"empty payload", frame({}), ": small datasize: 0!"},
        {"three bytes", frame({1, 2, 3}), ": small datasize: 3!"},
        {"wrong magic", badMagic, ": SOCK_ERR: 4!"},
        {"CRC mismatch", badCrc, ": SOCK_ERR: 3!"},
        {"4 GiB announced", huge, ": Socket Fault Err:  12"},
    };
    int faults = 0;
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const int64_t before = resident_bytes();
        Client c(port_);
        ASSERT_TRUE(c.ok());
        ASSERT_TRUE(c.Send(row.bytes));
        EXPECT_TRUE(c.Closed());
        EXPECT_TRUE(wait_ending(row.line));
        EXPECT_TRUE(wait_ending(": WD close socket... Err", ++faults));
        // Refused before anything of the announced size is allocated.
        EXPECT_LT(resident_bytes() - before, 10 << 20);
    }
}

TEST_F(CmdPort, OrderlyCloseIsAFaultAndResetIsNot) {
    StartPort();
    {
        Client c(port_);
        ASSERT_TRUE(c.Ask(0));
        c.Close();
        EXPECT_TRUE(wait_ending(": Socket Fault Err:  0"));
        EXPECT_TRUE(wait_ending(": WD close socket... Err"));
    }
    {
        Client c(port_);
        ASSERT_TRUE(c.Ask(0));
        c.Reset();
        EXPECT_TRUE(wait_ending(": disconnected WSAECONNRESET..."));
        EXPECT_TRUE(wait_ending(": WD close socket..."));
    }
}

TEST_F(CmdPort, DefaultListenerIsLoopbackOnly) {
    StartPort();
    Client other(port_, "127.0.0.1");
    EXPECT_TRUE(other.ok());
    // Bound to 127.0.0.1 alone: the same port on another loopback address is not served.
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port_);
    ::inet_pton(AF_INET, "127.0.0.2", &to.sin_addr);
    EXPECT_NE(::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to), 0);
    ::close(fd);
    const CmdAccess defaults;
    EXPECT_EQ(defaults.listenAddress, "127.0.0.1");
    EXPECT_EQ(defaults.allowedClients, (std::vector<std::string>{"127.0.0.1", "::1"}));
}

TEST_F(CmdPort, OnlyAllowedPeersAreServed) {
    CmdAccess access;
    access.listenAddress = "0.0.0.0";
    access.allowedClients = {"127.0.0.2"};
    StartPort(access);
    Client refused(port_, "127.0.0.3");
    ASSERT_TRUE(refused.ok());
    EXPECT_TRUE(refused.Closed());
    EXPECT_TRUE(wait_for_line("TCP : connection from 127.0.0.3 refused"));
    Client served(port_, "127.0.0.2");
    EXPECT_EQ(served.Ask(0), bytes_of({0}));
}

TEST_F(CmdPort, DualStackListenerAdmitsMappedIpv4AsIpv4) {
    CmdAccess access;
    access.listenAddress = "::";
    access.allowedClients = {"127.0.0.1"};
    StartPort(access);
    Client c(port_);
    EXPECT_EQ(c.Ask(0), bytes_of({0}));
    EXPECT_EQ(count_ending(": connected... 127.0.0.1"), 1);
}

TEST_F(CmdPort, SessionLimitClosesTheExtraConnectionUntilOneLeaves) {
    CmdAccess access;
    access.maxSessions = 2;
    StartPort(access);
    auto a = std::make_unique<Client>(port_);
    Client b(port_);
    ASSERT_TRUE(a->Ask(0));
    ASSERT_TRUE(b.Ask(0));
    Client third(port_);
    EXPECT_TRUE(third.Closed());
    EXPECT_TRUE(wait_for_line("TCP : too many sessions"));
    a.reset();
    ASSERT_TRUE(wait_ending(": WD close socket... Err"));
    // The ended session is reaped at the next accept; it may still be finishing.
    bool served = false;
    for (int i = 0; i < 50 && !served; ++i) {
        Client again(port_);
        served = again.Ask(0).has_value();
        if (!served)
            std::this_thread::sleep_for(20ms);
    }
    EXPECT_TRUE(served);
}

TEST_F(CmdPort, AcceptFailuresBackOff) {
    StartPort();
    ASSERT_TRUE(wait_for_line("TCP : Waiting for connection..."));
    // A listener shut down under the accept thread (without a stop) fails every accept.
    listener_->Shutdown();
    std::this_thread::sleep_for(600ms);
    auto failures = [] {
        int n = 0;
        for (const std::string& m : test::recent_messages())
            n += m.rfind("TCP : Accept... failed", 0) == 0 ? 1 : 0;
        return n;
    };
    // Waits of 1, 2, 4 ... ms between tries: the n-th try comes 2^(n-1) - 1 ms after the
    // first at the soonest, so 600 ms hold at most ten, where a spin would log thousands.
    EXPECT_GE(failures(), 3);
    EXPECT_LE(failures(), 10);
    // A stop ends the accept thread within its wait, back-off or not.
    server_.reset();
    EXPECT_EQ(test::recent_count("TCP : Thread term..."), 0);
    EXPECT_EQ(test::recent_count("TCP : Thread stopped"), 1);
}

namespace {

// Where the recording launcher writes (the parent's scratch directory, from the
// environment, since the death test's child runs the test anew in a directory of its own).
std::string g_shutdown_record;
std::string g_reply_marker;

// Records the program and its arguments once the client has its reply (waits up to 5 s).
int record_shutdown(const std::string& program, const std::vector<std::string>& argv) {
    bool replied = false;
    for (int i = 0; i < 500 && !replied; ++i) {
        replied = std::filesystem::exists(g_reply_marker);
        if (!replied)
            std::this_thread::sleep_for(10ms);
    }
    std::ofstream out(g_shutdown_record);
    out << program;
    for (const std::string& a : argv)
        out << ' ' << a;
    out << (replied ? " replied" : " unreplied") << '\n';
    return 0;
}

}  // namespace

TEST_F(CmdPort, RebootAndPowerOffComeAfterTheReply) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ::setenv("R6600_SHUTDOWN_RECORD_DIR", dir_.path().c_str(), 0);
    for (const auto& [code, verb] : {std::pair{1, "reboot"}, std::pair{2, "poweroff"}}) {
        SCOPED_TRACE(verb);
        const std::string record =
            std::string(std::getenv("R6600_SHUTDOWN_RECORD_DIR")) + "/shutdown" +
            std::to_string(code) + ".txt";
        EXPECT_EXIT(
            {
                g_shutdown_record = record;
                g_reply_marker = record + ".reply";
                utils::set_shutdown_launcher(record_shutdown);
                StartPort();
                Client c(port_);
                if (c.Ask(code) == bytes_of({0}))
                    std::ofstream(g_reply_marker) << "0";
                // The session ends the process; this only bounds a failure.
                std::this_thread::sleep_for(10s);
                ::_exit(3);
            },
            ::testing::ExitedWithCode(0), "");
        std::ifstream in(record);
        std::string line;
        ASSERT_TRUE(std::getline(in, line));
        EXPECT_EQ(line, std::string("/usr/bin/systemctl systemctl ") + verb + " replied");
    }
    ::unsetenv("R6600_SHUTDOWN_RECORD_DIR");
}

TEST_F(CmdPort, StopShutsSessionsDownAndJoinsThem) {
    StartPort();
    std::vector<std::unique_ptr<Client>> clients;
    for (int i = 0; i < 3; ++i) {
        clients.push_back(std::make_unique<Client>(port_));
        ASSERT_TRUE(clients.back()->Ask(0));
    }
    server_.reset();
    // Joined: every session has logged its end before the controller is gone.
    EXPECT_EQ(count_ending(": WD close socket... Err"), 3);
    for (auto& c : clients)
        EXPECT_TRUE(c->Closed());
}

// --- Sockets -------------------------------------------------------------------------------

namespace {

// A connected pair: the server side wrapped in an R5100Socket, the client side raw.
struct SocketPair {
    SocketPair() {
        platform::TcpListener listener;
        EXPECT_TRUE(listener.Listen("127.0.0.1", 0));
        client = std::make_unique<Client>(listener.Port());
        auto stream = std::make_unique<platform::TcpStream>();
        EXPECT_TRUE(listener.Accept(*stream));
        socket = std::make_unique<R5100Socket>(std::move(stream));
    }
    std::unique_ptr<Client> client;
    std::unique_ptr<R5100Socket> socket;
};

}  // namespace

TEST(CmdSocket, EmptyMessagesBothWays) {
    SocketPair pair;
    EXPECT_EQ(pair.socket->SendMessage(nullptr, 0), 0);
    EXPECT_EQ(pair.client->Reply(), std::vector<uint8_t>{});
    ASSERT_TRUE(pair.client->Send(frame({})));
    std::vector<uint8_t> payload{9};
    EXPECT_EQ(pair.socket->RecvMessage(payload), 0);
    EXPECT_TRUE(payload.empty());
    // The header of an empty message: magic, length 0, CRC 0.
    uint8_t raw[20];
    CmdMessageHeader{}.Write(raw);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(raw), 12), "VORLA_SOCKET");
    EXPECT_EQ(std::vector<uint8_t>(raw + 12, raw + 20), std::vector<uint8_t>(8, 0));
}

TEST(CmdSocket, HalfAPayloadTimesOutAndCloses) {
    SocketPair pair;
    pair.socket->SetTimeouts(1, 1);
    std::vector<uint8_t> bytes = frame({1, 2, 3, 4, 5, 6, 7, 8});
    bytes.resize(24);
    ASSERT_TRUE(pair.client->Send(bytes));
    std::vector<uint8_t> payload;
    EXPECT_EQ(pair.socket->RecvMessage(payload), 5);
    EXPECT_TRUE(payload.empty());
    EXPECT_FALSE(pair.socket->HasSocket());
}

TEST(CmdSocket, CloseTwiceAndListenOnAUsedPort) {
    SocketPair pair;
    EXPECT_EQ(pair.socket->Close(), 0);
    EXPECT_EQ(pair.socket->Close(), -1);
    R5100SocketServer first("127.0.0.1");
    ASSERT_EQ(first.Listen(0), 0);
    R5100SocketServer second("127.0.0.1");
    EXPECT_EQ(second.Listen(first.BoundPort()), 1);
    EXPECT_EQ(second.GetLastError(), EADDRINUSE);
    EXPECT_EQ(second.BoundPort(), 0);
}

TEST(CmdSocket, PythonFramesAreReadAndAnswered) {
    if (!test::have_python())
        GTEST_SKIP() << "no python3";
    SocketPair pair;
    // zlib's CRC-32 over the payload, written by an independent encoder.
    const std::string script = R"(
import struct, sys, zlib
p = struct.pack('<i', 16) + b'abc'
sys.stdout.write((b'VORLA_SOCKET' + struct.pack('<II', len(p), zlib.crc32(p)) + p).hex())
)";
    const std::string hex = test::run_python(script);
    std::vector<uint8_t> bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    ASSERT_EQ(bytes.size(), 27u);
    ASSERT_TRUE(pair.client->Send(bytes));
    std::vector<uint8_t> payload;
    EXPECT_EQ(pair.socket->RecvMessage(payload), 0);
    EXPECT_EQ(payload, std::vector<uint8_t>(bytes.begin() + 20, bytes.end()));
}

TEST_F(CmdPort, TextThatIsNotUtf8EndsTheSessionAsAFault) {
    StartPort();
    Client c(port_);
    std::vector<uint8_t> field(1024, 0);
    field[0] = 0xC3;  // a lead byte without its continuation
    field[1] = 'x';
    EXPECT_EQ(c.Send(frame(request(36, field))), true);
    EXPECT_TRUE(c.Closed());
    EXPECT_TRUE(wait_ending(": WD close socket... Err"));
}
