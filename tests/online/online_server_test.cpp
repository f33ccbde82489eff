// The engine's data ports against a python3 client (socket, struct, zlib) on ephemeral
// loopback ports: the answer record (sign, status, copied bytes, check byte), requests in
// pieces, the commands' words and blocks, the queue's packets until acknowledged and across
// clients, a newer client replacing the older one, the loopback-only listener and speeds
// that are no numbers. The answer builder's table adds a queue of more than 4 GiB.

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "core/crc32.h"
#include "online/online_queue.h"
#include "online/online_queue_cfg.h"
#include "online/online_record.h"
#include "online/online_request_handler.h"
#include "online/online_server.h"
#include "platform/tcp_stream.h"
#include "processors/online_words.h"
#include "server/r51_data_server.h"
#include "support/test_support.h"
#include "system/program_log_fixture.h"

namespace {

namespace fs = std::filesystem;
using online::OnlineRequestHandler;

class FakeListener : public online::IOnlineServerCmdsListener {
  public:
    void OnOneReading() override { ++oneReadings; }
    void OnOneReadingButton() override { ++buttonReadings; }
    void OnSpeed(uint32_t id, double hz) override {
        std::lock_guard<std::mutex> hold(lock);
        speeds.emplace_back(id, hz);
    }
    void GetUlmexSerialized(std::vector<uint8_t>& out) override { out = {1, 2, 3}; }
    void GetUlmexCopied(std::vector<uint8_t>& out) override { out = {4, 5}; }

    std::atomic<int> oneReadings{0};
    std::atomic<int> buttonReadings{0};
    std::mutex lock;
    std::vector<std::pair<uint32_t, double>> speeds;
};

const char* const kClient = R"PY(
import socket, struct, sys, time, zlib
qport, aport = int(sys.argv[1]), int(sys.argv[2])
socket.setdefaulttimeout(10)  # a fault fails the table instead of hanging it

def req(cmd, arg=0, speed=0.0, sign=b'VORLA', fill=None, badxor=False):
    b = bytearray(32)
    b[0:5] = sign
    b[5] = cmd
    struct.pack_into('<If', b, 6, arg, speed)
    if fill:
        for i in list(range(14, 18)) + list(range(19, 31)):
            b[i] = (i * 11 + 3) & 0xFF
    x = 0
    for c in b[:31]:
        x ^= c
    b[31] = x ^ (1 if badxor else 0)
    return bytes(b)

def recv_exact(s, n):
    data = b''
    while len(data) < n:
        part = s.recv(n - len(data))
        if not part:
            return None
        data += part
    return data

def answer(s):
    a = recv_exact(s, 32)
    x = 0
    for c in a[:31]:
        x ^= c
    return a, 'xor-ok' if x == a[31] else 'xor-bad'

def words(a):
    return struct.unpack_from('<III', a, 19)

def exchange(s, r):
    s.sendall(r)
    a, ok = answer(s)
    w19, w23, w27 = words(a)
    block = recv_exact(s, w19) if w19 and r[5] in (1, 6, 13, 14) else b''
    return a, ok, w19, w23, w27, block

s = socket.create_connection(('127.0.0.1', qport))
r = req(0)
s.sendall(r[:10]); time.sleep(0.05); s.sendall(r[10:20]); time.sleep(0.05); s.sendall(r[20:])
a, ok = answer(s)
s.settimeout(0.3)
try:
    more = s.recv(1)
except socket.timeout:
    more = b''
s.settimeout(10)
print('ping', a[:5].decode(), a[18], ok, 'once' if not more else 'twice')

r = req(7, 0x01020304, sign=b'VORLX', fill=True)
s.sendall(r)
a, ok = answer(s)
print('sign', a[:5].decode(), a[18], ok, a[5:18] == r[5:18] and a[19:31] == r[19:31])

a, ok = exchange(s, req(0, badxor=True))[:2]
print('xor', a[18], ok)
a, ok = exchange(s, req(0))[:2]
print('after-xor', a[18], ok)
print('code15', exchange(s, req(15))[0][18])
a, ok, w19, w23, w27, _ = exchange(s, req(4, fill=True))
print('log', a[18], w19, w23, w27)
for _ in range(2):
    a, ok, w19, w23, w27, _ = exchange(s, req(6, 4242))
    print('actual-unknown', w19, w23, w27)
a = exchange(s, req(3, 0))[0]
print('button0', a[18], exchange(s, req(7))[2])
a = exchange(s, req(3, 5))[0]
print('button5', a[18], exchange(s, req(7))[2])
for v in (float('nan'), float('inf'), 12.5):
    exchange(s, req(12, 3, v))
print('ulmex', exchange(s, req(13))[5].hex(), exchange(s, req(14))[5].hex(), exchange(s, req(14))[4])

print('ack-first', exchange(s, req(2))[2])
for i in range(2):
    a, ok, w19, w23, w27, block = exchange(s, req(1))
    print('send', w19, w23 == zlib.crc32(block), block.hex()[:8], w27)
print('ack', exchange(s, req(2))[2])
a, ok, w19, w23, w27, block = exchange(s, req(1))
print('send', w19, w23 == zlib.crc32(block), block.hex()[:8], w27)

s2 = socket.create_connection(('127.0.0.1', qport))
s.settimeout(5)
try:
    gone = s.recv(1) == b''
except OSError:
    gone = True
print('first-ended', gone)
a, ok, w19, w23, w27, block = exchange(s2, req(1))
print('send-again', w19, w23 == zlib.crc32(block), block.hex()[:8])
print('ack', exchange(s2, req(2))[2])
print('send-empty', exchange(s2, req(1))[2:5])

listening = {}
for line in open('/proc/net/tcp').read().splitlines()[1:]:
    f = line.split()
    addr, port = f[1].split(':')
    if f[3] == '0A' and int(port, 16) in (qport, aport):
        listening[int(port, 16)] = addr
print('listen', listening.get(qport), listening.get(aport))
)PY";

class DataServer : public test::ProgramLogTest {
  protected:
    void SetUp() override {
        ProgramLogTest::SetUp();
        test::write_bytes(dir_ / "online.cfg", "[Queue]\noptimal packet=100\n");
        cfg.Load(dir_.Wide("online.cfg"));
        queue = std::make_unique<OnlineQueue>(false, dir_.Wide("queue"), cfg);
        set_online_queue(queue.get());
        set_control_button_word(0);
    }
    void TearDown() override {
        set_online_queue(nullptr);
        queue.reset();
        set_control_button_word(0);
        set_all_readings_word(0);
        ProgramLogTest::TearDown();
    }

    OnlineQueueCfg cfg;
    std::unique_ptr<OnlineQueue> queue;
    FakeListener listener;
    online::OnlineCellMap cells;
};

TEST_F(DataServer, PythonClientTable) {
    if (!test::have_python())
        GTEST_SKIP() << "no python3";
    queue->Push(std::vector<uint8_t>(60, 0xA1));
    queue->Push(std::vector<uint8_t>(50, 0xB2));
    online::OnlineServer queuePort("0", cells, &listener);
    online::OnlineServer actualPort("0", cells, &listener);
    ASSERT_NE(queuePort.GetPort(), 0);
    const auto out = test::python_output(
        kClient, std::to_string(queuePort.GetPort()) + " " + std::to_string(actualPort.GetPort()));
    ASSERT_TRUE(out);
    const std::string expected =
        "ping VORLA 0 xor-ok once\n"
        "sign VORLA 1 xor-ok True\n"
        "xor 4 xor-ok\n"
        "after-xor 0 xor-ok\n"
        "code15 2\n"
        "log 0 0 0 0\n"
        "actual-unknown 0 0 0\n"
        "actual-unknown 0 0 1\n"
        "button0 0 0\n"
        "button5 0 5\n"
        "ulmex 010203 0405 4\n"
        "ack-first 0\n"
        "send 60 True a1a1a1a1 0\n"
        "send 60 True a1a1a1a1 0\n"
        "ack 1\n"
        "send 50 True b2b2b2b2 0\n"
        "first-ended True\n"
        "send-again 50 True b2b2b2b2\n"
        "ack 0\n"
        "send-empty (0, 0, 0)\n"
        "listen 0100007F 0100007F\n";
    EXPECT_EQ(*out, expected);
    // Mask 0 asked no cell, mask 5 once; only the finite speed arrived.
    EXPECT_EQ(listener.buttonReadings.load(), 1);
    EXPECT_EQ(control_button_word(), 5u);
    ASSERT_EQ(listener.speeds.size(), 1u);
    EXPECT_EQ(listener.speeds[0], (std::pair<uint32_t, double>{3, 12.5}));
    EXPECT_EQ(queue->GetSize(), 0u);
}

// The online server's own data client against both ports: the queue's packets fetched and
// acknowledged until it is empty, the size and the all-readings word.
TEST_F(DataServer, TheOnlineServersDataClientIsServed) {
    queue->Push(std::vector<uint8_t>(60, 0xA1));
    queue->Push(std::vector<uint8_t>(50, 0xB2));
    online::OnlineServer queuePort("0", cells, &listener);
    online::OnlineServer actualPort("0", cells, &listener);
    DataServerSetup setup;
    setup.queuePort = queuePort.GetPort();
    setup.actualPort = actualPort.GetPort();
    CR51DataServer client(setup);
    std::vector<uint8_t> block;
    int32_t err = -1;
    bool more = false;
    ASSERT_TRUE(client.GetQueueData(block, err)) << err;
    EXPECT_EQ(block, std::vector<uint8_t>(60, 0xA1));
    ASSERT_TRUE(client.AckQueueData(0, more, err)) << err;
    EXPECT_TRUE(more);
    ASSERT_TRUE(client.GetQueueData(block, err)) << err;
    EXPECT_EQ(block, std::vector<uint8_t>(50, 0xB2));
    ASSERT_TRUE(client.AckQueueData(0, more, err)) << err;
    EXPECT_FALSE(more);
    int32_t low = -1;
    int32_t high = -1;
    ASSERT_TRUE(client.GetQueueDataSize(low, high, err)) << err;
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, 0);
    ASSERT_TRUE(client.SaveAllReadings(true, 0, err)) << err;
    int32_t readings = 0;
    ASSERT_TRUE(client.GetAllReadingsState(readings, err)) << err;
    EXPECT_NE(readings, 0);
    EXPECT_EQ(static_cast<int32_t>(all_readings_word()), readings);
}

// File packets go from their files: the same bytes and checksum again until the
// acknowledgement, also after the other port acknowledged (and so deleted) the packet that
// this port still serves; a client that leaves in the middle of a large packet ends only
// its connection (no SIGPIPE), and the next client gets that packet whole.
class DataServerFiles : public DataServer {
  protected:
    void SetUp() override {
        DataServer::SetUp();
        set_online_queue(nullptr);
        queue = std::make_unique<OnlineQueue>(true, dir_.Wide("files"), cfg);
        set_online_queue(queue.get());
    }

    // One request and its answer; the block into block. False on a failed transfer.
    static bool Exchange(platform::TcpStream& s, uint8_t command, std::vector<uint8_t>& block,
                         uint32_t& crc) {
        const auto request = r6600::OnlineRecord::Request(command, 0).Encode();
        r6600::OnlineRecord::Bytes answer{};
        if (!s.SendAll(request.data(), request.size()) ||
            !s.ReceiveAll(answer.data(), answer.size()))
            return false;
        r6600::OnlineRecord decoded;
        if (decoded.Decode(answer) != r6600::OnlineRecord::Check::Ok || decoded.status != 0)
            return false;
        crc = decoded.value2;
        block.assign(command == r6600::OnlineRecord::CMD_SEND ? decoded.value1 : 0, 0);
        return block.empty() || s.ReceiveAll(block.data(), block.size());
    }

    static std::vector<uint8_t> Pattern(size_t size, uint32_t seed) {
        std::vector<uint8_t> bytes(size);
        for (size_t i = 0; i < size; ++i)
            bytes[i] = static_cast<uint8_t>((i * 131 + seed) ^ (i >> 9));
        return bytes;
    }
};

TEST_F(DataServerFiles, FilePacketsAreSentFromTheirFiles) {
    using R = r6600::OnlineRecord;
    const std::vector<uint8_t> first = Pattern(150, 1);
    const std::vector<uint8_t> second = Pattern(70001, 2);
    queue->Push(first);
    queue->Push(second);
    online::OnlineServer portA("0", cells, &listener);
    online::OnlineServer portB("0", cells, &listener);
    platform::TcpStream a;
    platform::TcpStream b;
    ASSERT_EQ(a.Connect("127.0.0.1", portA.GetPort()),
              platform::TcpStream::ConnectResult::Connected);
    ASSERT_EQ(b.Connect("127.0.0.1", portB.GetPort()),
              platform::TcpStream::ConnectResult::Connected);
    std::vector<uint8_t> block;
    uint32_t crc = 0;
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(Exchange(a, R::CMD_SEND, block, crc));
        EXPECT_EQ(block, first);
        EXPECT_EQ(crc, r6600::crc32(first.data(), first.size()));
    }
    // Port B takes the same delivered packet and acknowledges it: its file is deleted.
    ASSERT_TRUE(Exchange(b, R::CMD_SEND, block, crc));
    EXPECT_EQ(block, first);
    ASSERT_TRUE(Exchange(b, R::CMD_ACK, block, crc));
    ASSERT_TRUE(Exchange(a, R::CMD_SEND, block, crc));
    EXPECT_EQ(block, first);
    EXPECT_EQ(crc, r6600::crc32(first.data(), first.size()));
    ASSERT_TRUE(Exchange(a, R::CMD_ACK, block, crc));
    ASSERT_TRUE(Exchange(a, R::CMD_SEND, block, crc));
    EXPECT_EQ(block, second);
    EXPECT_EQ(crc, r6600::crc32(second.data(), second.size()));
    ASSERT_TRUE(Exchange(a, R::CMD_ACK, block, crc));
    ASSERT_TRUE(Exchange(a, R::CMD_SEND, block, crc));
    EXPECT_TRUE(block.empty());
}

// The checksum of a written packet is taken while writing; an adopted file's when it is
// first sent. A written packet whose file was cut shorter is not served (a read error).
TEST_F(DataServerFiles, AdoptedAndCutFilesAreChecked) {
    using R = r6600::OnlineRecord;
    set_online_queue(nullptr);
    queue.reset();
    const std::vector<uint8_t> left = Pattern(5000, 4);
    fs::create_directories(dir_ / "files");
    test::write_bytes(dir_ / "files/file.packet.3", std::string(left.begin(), left.end()));
    queue = std::make_unique<OnlineQueue>(true, dir_.Wide("files"), cfg);
    set_online_queue(queue.get());
    queue->Push(Pattern(3000, 5));
    online::OnlineServer port("0", cells, &listener);
    platform::TcpStream s;
    ASSERT_EQ(s.Connect("127.0.0.1", port.GetPort()),
              platform::TcpStream::ConnectResult::Connected);
    std::vector<uint8_t> block;
    uint32_t crc = 0;
    ASSERT_TRUE(Exchange(s, R::CMD_SEND, block, crc));
    EXPECT_EQ(block, left);
    EXPECT_EQ(crc, r6600::crc32(left.data(), left.size()));
    ASSERT_TRUE(Exchange(s, R::CMD_ACK, block, crc));
    fs::resize_file(dir_ / "files/file.packet.1", 1000);
    ASSERT_TRUE(Exchange(s, R::CMD_SEND, block, crc));
    EXPECT_TRUE(block.empty());
    EXPECT_EQ(crc, 0u);
}

TEST_F(DataServerFiles, AClientLeavingInTheMiddleOfAPacketEndsOnlyItsConnection) {
    using R = r6600::OnlineRecord;
    const std::vector<uint8_t> big = Pattern(24u << 20, 3);
    queue->Push(big);
    online::OnlineServer port("0", cells, &listener);
    {
        platform::TcpStream leaving;
        ASSERT_EQ(leaving.Connect("127.0.0.1", port.GetPort()),
                  platform::TcpStream::ConnectResult::Connected);
        const auto request = R::Request(R::CMD_SEND, 0).Encode();
        r6600::OnlineRecord::Bytes answer{};
        ASSERT_TRUE(leaving.SendAll(request.data(), request.size()));
        ASSERT_TRUE(leaving.ReceiveAll(answer.data(), answer.size()));
        std::vector<uint8_t> some(4096);
        ASSERT_TRUE(leaving.ReceiveAll(some.data(), some.size()));
    }  // closed with most of the packet unread
    platform::TcpStream next;
    ASSERT_EQ(next.Connect("127.0.0.1", port.GetPort()),
              platform::TcpStream::ConnectResult::Connected);
    std::vector<uint8_t> block;
    uint32_t crc = 0;
    ASSERT_TRUE(Exchange(next, R::CMD_SEND, block, crc));
    EXPECT_EQ(block.size(), big.size());
    EXPECT_TRUE(block == big);
    EXPECT_EQ(crc, r6600::crc32(big.data(), big.size()));
}

// One row per request: the answer's status, words and block as the builder gives them.
TEST_F(DataServer, AnswerBuilderTable) {
    // Two left-over packets of 4 GiB - 1 each (sparse files): more than 32 bits of bytes.
    set_online_queue(nullptr);
    queue.reset();
    fs::create_directories(dir_ / "queue");
    for (const char* name : {"file.packet.0", "file.packet.1"}) {
        { std::ofstream touch(dir_ / "queue" / name); }
        fs::resize_file(dir_ / "queue" / name, 0xFFFFFFFFull);
    }
    queue = std::make_unique<OnlineQueue>(false, dir_.Wide("queue"), cfg);
    set_online_queue(queue.get());

    online::OnlineSendState state;
    OnlineRequestHandler handler("51801", state, cells, &listener);
    auto request = [](uint8_t command, uint32_t argument) {
        r6600::OnlineRecord r = r6600::OnlineRecord::Request(command, argument);
        r.value1 = 0x11111111;  // result words a client left set come back overwritten
        r.value2 = 0x22222222;
        r.number = 0x33333333;
        return r.Encode();
    };
    struct Row {
        uint8_t command;
        uint32_t argument;
        uint8_t status;
        uint32_t w19, w23, w27;
        std::size_t block;
    } rows[] = {
        {r6600::OnlineRecord::CMD_SIZE, 0, 0, 0xFFFFFFFEu, 1, 0x33333333, 0},
        {r6600::OnlineRecord::CMD_LOG, 0, 0, 0, 0, 0, 0},
        {r6600::OnlineRecord::CMD_ALL_READINGS, 9, 0, 0x11111111, 0x22222222, 0x33333333, 0},
        {r6600::OnlineRecord::CMD_ALL_READINGS_GET, 0, 0, 9, 0x22222222, 0x33333333, 0},
        {r6600::OnlineRecord::CMD_ACTUAL, 77, 0, 0, 0, 0, 0},
        {r6600::OnlineRecord::CMD_ULMEX_COPIED, 0, 0, 2, r6600::crc32("\x04\x05", 2), 1, 2},
        {r6600::OnlineRecord::CMD_ONE_READING, 0, 0, 0x11111111, 0x22222222, 0x33333333, 0},
        {15, 0, 2, 0x11111111, 0x22222222, 0x33333333, 0},
    };
    for (const Row& row : rows) {
        const auto reply = handler.Handle(request(row.command, row.argument));
        r6600::OnlineRecord answer;
        ASSERT_EQ(answer.Decode(reply.answer), r6600::OnlineRecord::Check::Ok);
        EXPECT_EQ(answer.status, row.status) << int(row.command);
        EXPECT_EQ(answer.value1, row.w19) << int(row.command);
        EXPECT_EQ(answer.value2, row.w23) << int(row.command);
        EXPECT_EQ(answer.number, row.w27) << int(row.command);
        EXPECT_EQ(reply.block.size(), row.block) << int(row.command);
    }
    EXPECT_EQ(listener.oneReadings.load(), 1);
    EXPECT_EQ(handler.GetSequence(), 2);
}

}  // namespace
