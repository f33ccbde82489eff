// The data client's OPC UA side: the server made from "Serfin.ini", its two threads and
// their log lines, the interval limits, the listener, the transfer rule, the measurement
// maps and the handle cleared by StopUa.

#include <gtest/gtest.h>

#include <crypt.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "platform/opcua/peer_process.h"
#include "platform/tcp_stream.h"
#include "server/r51_data_server.h"
#include "server/server_log_fixture.h"
#include "server/server_settings.h"

namespace {

namespace ua = platform::ua;

class DataClientUa : public test::OpenServerLogs {
  protected:
    void TearDown() override {
        client_.reset();
        use_server_settings_file(L"");
        test::OpenServerLogs::TearDown();
    }

    // Writes the [ua] section (port 0 unless given) and makes the process read it.
    void Settings(const std::string& lines) {
        std::string text = "[ua]\r\n";
        if (lines.find("port=") == std::string::npos)
            text += "port=0\r\n";
        text += lines;
        test::write_bytes(dir_ / "Serfin.ini", text);
        use_server_settings_file(test::wide(dir_ / "Serfin.ini"));
    }

    std::unique_ptr<CR51DataServer> Start() {
        return std::make_unique<CR51DataServer>(DataServerSetup::FromSettings());
    }

    std::string Opc() { return test::read_bytes(dir_ / "R5180_OPC.log"); }

    // Waits (real time) until the OPC log holds the line.
    bool WaitLine(const std::string& message, int timeoutMs = 10000) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < end) {
            if (Opc().find("; " + message + "\r\n") != std::string::npos)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    int Count(const std::string& message) {
        const std::string opc = Opc();
        const std::string line = "; " + message + "\r\n";
        int n = 0;
        for (auto at = opc.find(line); at != std::string::npos; at = opc.find(line, at + 1))
            ++n;
        return n;
    }

    std::ptrdiff_t Position(const std::string& message) {
        const auto at = Opc().find("; " + message + "\r\n");
        return at == std::string::npos ? -1 : static_cast<std::ptrdiff_t>(at);
    }

    std::string Url() { return "opc.tcp://127.0.0.1:" + std::to_string(client_->UaPort()); }

    std::unique_ptr<CR51DataServer> client_;
};

std::string sha512_hash(const std::string& password) {
    struct crypt_data data;
    std::memset(&data, 0, sizeof data);
    const char* hash = ::crypt_r(password.c_str(), "$6$pepperpepper$", &data);
    return hash != nullptr ? hash : "";
}

TEST_F(DataClientUa, ThreadsStartLogInOrderAndStopUaEndsThem) {
    Settings("");
    client_ = Start();
    ASSERT_TRUE(WaitLine("UA Behaviour : 1"));
    ASSERT_TRUE(WaitLine("UA Server iterate :100 ms"));
    // Each thread's lines in its order; the update thread starts after "started".
    EXPECT_LT(Position("UA Server started..."), Position("UA startup :0"));
    EXPECT_LT(Position("UA startup :0"), Position("UA Server iterate :100 ms"));
    EXPECT_LT(Position("UA Server started..."), Position("UA Update Dataloop running..."));
    EXPECT_LT(Position("UA Update Dataloop running..."), Position("UA Update Rate : 500 ms"));
    EXPECT_LT(Position("UA Update Rate : 500 ms"), Position("UA Behaviour : 1"));
    EXPECT_NE(Opc().find("listening on 127.0.0.1:"), std::string::npos);

    // The listener takes connections on the loopback address only, and none after StopUa.
    const uint16_t port = client_->UaPort();
    ASSERT_NE(port, 0);
    {
        platform::TcpStream probe;
        EXPECT_EQ(probe.Connect("127.0.0.1", port), platform::TcpStream::ConnectResult::Connected);
    }
    client_->StopUa();
    EXPECT_EQ(Count("UA Update Dataloop stopped..."), 1);
    EXPECT_EQ(Count("UA Server stopped..."), 1);
    EXPECT_EQ(client_->UaPort(), 0);
    platform::TcpStream late;
    EXPECT_EQ(late.Connect("127.0.0.1", port), platform::TcpStream::ConnectResult::ConnectFailed);
    // With the handle cleared every status call answers Bad.
    EXPECT_FALSE(client_->WriteStatusInt("R5xxx", "card_cnt", 1, ua::kGood, 0));
    // The measurements stay for a command that still holds the client; they go with it.
    EXPECT_EQ(Count("Free Map..."), 0);
    client_.reset();
    EXPECT_EQ(Count("Stopping UA"), 2);
    EXPECT_EQ(Count("UA stopped"), 2);
    EXPECT_EQ(Count("Free Map..."), 1);
}

TEST_F(DataClientUa, PortInUseIsLoggedAndStopUaStillEndsBothThreads) {
    Settings("");
    client_ = Start();
    ASSERT_TRUE(WaitLine("UA startup :0"));
    Settings("port=" + std::to_string(client_->UaPort()) + "\r\n");
    auto second = Start();
    ASSERT_TRUE(WaitLine("UA startup :-2147155968"));
    second->StopUa();
    EXPECT_EQ(Count("UA Update Dataloop stopped..."), 1);
    EXPECT_EQ(Count("UA Server stopped..."), 1);
    second.reset();
    // The first still serves.
    platform::TcpStream probe;
    EXPECT_EQ(probe.Connect("127.0.0.1", client_->UaPort()),
              platform::TcpStream::ConnectResult::Connected);
}

TEST_F(DataClientUa, PortOutsideTheTcpRangeKeepsTheDefault) {
    for (const char* port : {"65536", "-1", "117342"}) {
        SCOPED_TRACE(port);
        Settings(std::string("port=") + port + "\r\n");
        const UaSetup setup = UaSetup::FromSettings();
        EXPECT_EQ(setup.port, 51802);
        EXPECT_TRUE(WaitLine(std::string("UA port ") + port + " out of range, 51802 used"));
    }
    Settings("port=4841\r\n");
    EXPECT_EQ(UaSetup::FromSettings().port, 4841);
}

TEST_F(DataClientUa, UpdateRateSetsIntervalsAndTheIterateStep) {
    struct Case {
        int rate;
        int minimum;
        int iterate;
    };
    const Case cases[] = {{500, 100, 100}, {40, 50, 50}, {75, 75, 74}, {99, 99, 98}};
    const std::string noPeer = test::peer_unavailable();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        Settings("UpdateRateMS=" + std::to_string(c.rate) + "\r\n");
        client_ = Start();
        EXPECT_EQ(client_->MinIntervalMs(), c.minimum);
        ASSERT_TRUE(WaitLine("UA Server iterate :" + std::to_string(c.iterate) + " ms"));
        ASSERT_TRUE(WaitLine("UA Update Rate : " + std::to_string(std::max(c.rate, 50)) + " ms"));
        if (noPeer.empty()) {
            struct Ask {
                double publishing;
                double sampling;
                double revisedPublishing;
                double revisedSampling;
            };
            for (const Ask& a : {Ask{20, 0, double(c.minimum), double(c.minimum)},
                                 Ask{1e7, 1e8, 3600000, 86400000}}) {
                Json::Value o(Json::objectValue);
                o["node"] = "ns=0;i=2259";
                o["publishing"] = a.publishing;
                o["sampling"] = a.sampling;
                test::PeerProcess peer(Url(), "subscribe", o);
                const Json::Value ready = peer.JsonLine("READY ");
                EXPECT_EQ(ready["revisedPublishing"].asDouble(), a.revisedPublishing);
                EXPECT_EQ(ready["revisedSampling"].asDouble(), a.revisedSampling);
                peer.Send("done");
                (void)peer.JsonLine("RESULT ");
            }
        }
        client_.reset();
        std::remove((dir_ / "R5180_OPC.log").c_str());
        close_server_logs();
        open_server_logs((dir_ / "Serfin.log").string(), (dir_ / "R5180_OPC.log").string());
    }
    if (!noPeer.empty())
        GTEST_SKIP() << "limits checked in the log only: " << noPeer;
}

TEST_F(DataClientUa, TransferFollowsTheSettings) {
    const std::string noPeer = test::peer_unavailable();
    if (!noPeer.empty())
        GTEST_SKIP() << noPeer;
    const std::string login = "login3=op:" + sha512_hash("pw") + "\r\nlogin4=bad:plain\r\n";
    Json::Value op(Json::objectValue);
    op["name"] = "op";
    op["password"] = "pw";
    struct Case {
        const char* settings;
        bool fromOp;
        uint32_t result;
        bool compatLine;
    };
    const Case cases[] = {
        {"", false, 0, false},
        {"", true, 0x801F0000u, false},
        {"oldbehaviour=1\r\n", false, 0x801F0000u, true},
        {"uaserverallowtransfersubscriptions=0\r\n", false, 0x801F0000u, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.settings) + (c.fromOp ? " op" : " anonymous"));
        Settings(login + c.settings);
        client_ = Start();
        ASSERT_TRUE(WaitLine("UA startup :0"));
        // The entry without a supported hash is named by its key only.
        EXPECT_GE(Count("UA login4 ignored: no supported password hash"), 1);
        EXPECT_EQ(Opc().find("plain"), std::string::npos);
        Json::Value o(Json::objectValue);
        if (c.fromOp)
            o["from"] = op;
        const Json::Value r = test::run_peer(Url(), "transfer", o);
        ASSERT_TRUE(r.isMember("result")) << r.toStyledString();
        EXPECT_EQ(r["result"].asUInt(), c.result);
        EXPECT_EQ(Count("TransferSubscription failed due to compat mode") > 0, c.compatLine);
        client_.reset();
        std::remove((dir_ / "R5180_OPC.log").c_str());
        close_server_logs();
        open_server_logs((dir_ / "Serfin.log").string(), (dir_ / "R5180_OPC.log").string());
    }
}

TEST_F(DataClientUa, MeasurementMapsAreEmptyWithoutAScriptAndStatusVariablesAreServed) {
    Settings("");
    client_ = Start();
    MeasurementMap map;
    EXPECT_TRUE(client_->GetMeasurementMap(map));
    EXPECT_TRUE(map.empty());
    EXPECT_EQ(client_->FindMeasurement(L"any"), nullptr);
    EXPECT_TRUE(client_->RefreshMeasurements(map));
    // A missing measurement ends a pass with false.
    map[L"gone"] = nullptr;
    EXPECT_FALSE(client_->RefreshMeasurements(map));
    // The unit status variables went into the served address space.
    EXPECT_TRUE(client_->WriteStatusInt("R5xxx", "card_cnt", 2, ua::kGood, 0));
}

TEST(MeasurementMapOrder, KeysCompareAsUtf16CodeUnits) {
    struct Case {
        std::wstring less;
        std::wstring more;
    };
    const Case cases[] = {
        {L"A", L"B"},
        {L"A", L"AB"},
        {L"B", L"a"},
        {L"\uD7FF", L"\U0001F600"},  // below the surrogates
        {L"\U0001F600", L"\uE000"},  // a pair sorts below U+E000 in UTF-16
        {L"\U0001F600", L"\uFFFD"},
        {L"\U00010000", L"\U0010FFFF"},
    };
    Utf16Less less;
    for (const Case& c : cases) {
        EXPECT_TRUE(less(c.less, c.more));
        EXPECT_FALSE(less(c.more, c.less));
    }
    EXPECT_FALSE(less(L"same", L"same"));
}

}  // namespace
