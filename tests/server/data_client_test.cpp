#include "server/r51_data_server.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "core/crc32.h"
#include "platform/clock.h"
#include "server/fake_engine_py.h"

namespace {

using r6600::OnlineRecord;

// The bytes the fake engine sends as a block of n bytes.
std::vector<uint8_t> known_block(std::size_t n) {
    std::vector<uint8_t> block(n);
    for (std::size_t i = 0; i < n; ++i)
        block[i] = static_cast<uint8_t>((i * 13 + 7) & 0xFF);
    return block;
}

std::unique_ptr<CR51DataServer> client_of(const test::PyFakeEngine& fake,
                                          int32_t timeoutMs = 10000) {
    DataServerSetup setup;
    setup.queuePort = fake.queuePort;
    setup.actualPort = fake.actualPort;
    setup.receiveTimeoutMs = timeoutMs;
    setup.sendTimeoutMs = timeoutMs;
    return std::make_unique<CR51DataServer>(setup);
}

struct ExchangeCase {
    const char* name;
    const char* config;
    int32_t timeoutMs;
    // Runs the calls; returns the result codes in order.
    std::function<std::vector<int32_t>(CR51DataServer&)> calls;
    std::vector<int32_t> codes;
    // Lines the fake must have logged, with how often.
    std::vector<std::pair<std::string, int>> lines;
};

int32_t all_readings_state(CR51DataServer& c) {
    int32_t state = -1, err = -1;
    c.GetAllReadingsState(state, err);
    return err;
}

int32_t actual(CR51DataServer& c, uint32_t id, std::vector<uint8_t>* out = nullptr) {
    std::vector<uint8_t> block;
    int32_t err = -1;
    c.GetActualData(id, block, err);
    if (out != nullptr)
        *out = block;
    return err;
}

int32_t queue_size(CR51DataServer& c) {
    int32_t a = 0, b = 0, err = -1;
    c.GetQueueDataSize(a, b, err);
    return err;
}

TEST(DataClientTest, ExchangesAgainstFakeEngine) {
    if (!test::have_python())
        GTEST_SKIP() << "no python3";
    const std::vector<ExchangeCase> cases = {
        {"each port pings first",
         "{}",
         10000,
         [](CR51DataServer& c) {
             return std::vector<int32_t>{queue_size(c), all_readings_state(c)};
         },
         {0, 0},
         {{"req 0 0 0 0 1", 1}, {"req 0 5 0 0 1", 1}, {"req 1 0 0 0 1", 1}, {"req 1 9 0 0 1", 1}}},
        {"refused ping sends no request",
         R"({"0": {"status": 1}})",
         10000,
         [](CR51DataServer& c) {
             int32_t err = -1;
             c.SaveOneReading(err);
             return std::vector<int32_t>{err};
         },
         {8},
         {{"req 1 0 0 0 1", 1}, {"req 1 10 0 0 1", 0}}},
        {"wrong sign keeps the connection",
         R"({"9": {"bad_sign": [true, false]}})",
         10000,
         [](CR51DataServer& c) {
             return std::vector<int32_t>{all_readings_state(c), all_readings_state(c)};
         },
         {6, 0},
         {{"connect 1", 1}, {"req 1 0 0 0 1", 1}, {"req 1 9 0 0 1", 2}}},
        {"wrong XOR keeps the connection",
         R"({"9": {"bad_xor": [true, false]}})",
         10000,
         [](CR51DataServer& c) {
             return std::vector<int32_t>{all_readings_state(c), all_readings_state(c)};
         },
         {7, 0},
         {{"connect 1", 1}, {"req 1 9 0 0 1", 2}}},
        {"refused status keeps the connection",
         R"({"9": {"status": [2, 0]}})",
         10000,
         [](CR51DataServer& c) {
             return std::vector<int32_t>{all_readings_state(c), all_readings_state(c)};
         },
         {8, 0},
         {{"connect 1", 1}, {"req 1 9 0 0 1", 2}}},
        {"a refusal with a block is read past, the next answer is in step",
         R"({"6": {"block": 1000, "status": [3, 0]}})",
         10000,
         [](CR51DataServer& c) {
             std::vector<uint8_t> second;
             std::vector<int32_t> codes{actual(c, 3), actual(c, 3, &second)};
             codes.push_back(second == known_block(1000) ? 0 : -1);
             return codes;
         },
         {8, 0, 0},
         {{"connect 1", 1}, {"req 1 6 3 0 1", 2}}},
        {"CRC off by one drops the block in step",
         R"({"6": {"block": 1000, "crc_delta": [1, 0]}})",
         10000,
         [](CR51DataServer& c) {
             return std::vector<int32_t>{actual(c, 3), actual(c, 3)};
         },
         {10, 0},
         {{"connect 1", 1}, {"req 1 6 3 0 1", 2}}},
        {"size 0xFFFFFFF0 closes both, the next request pings anew",
         R"({"6": {"value1": [4294967280, 0], "value2": 0}})",
         10000,
         [](CR51DataServer& c) {
             return std::vector<int32_t>{queue_size(c), actual(c, 1), actual(c, 1)};
         },
         {0, 9, 0},
         {{"close 0", 1}, {"close 1", 1}, {"connect 1", 2}, {"req 1 0 0 0 1", 2}}},
        {"close in mid-block",
         R"({"6": {"block": 1000, "cut": 500}})",
         10000,
         [](CR51DataServer& c) { return std::vector<int32_t>{actual(c, 2)}; },
         {5},
         {{"cut 1", 1}}},
        {"silence runs out the time and closes both",
         R"({"9": {"silent": true}})",
         300,
         [](CR51DataServer& c) {
             return std::vector<int32_t>{queue_size(c), all_readings_state(c)};
         },
         {0, 11},
         {{"close 0", 1}, {"close 1", 1}}},
        {"a send failure on the queue port closes the actual port too",
         R"({"5": {"reset": [true, false]}})",
         10000,
         [](CR51DataServer& c) {
             std::vector<int32_t> codes{all_readings_state(c), queue_size(c)};
             // The reset reaches the client before its next send.
             std::this_thread::sleep_for(std::chrono::milliseconds(200));
             codes.push_back(queue_size(c));
             return codes;
         },
         {0, 0, 4},
         {{"reset 0", 1}, {"close 1", 1}}},
        {"speed carries the id and the float",
         "{}",
         10000,
         [](CR51DataServer& c) { return std::vector<int32_t>{c.SendSpeed(7, 12.5f)}; },
         {0},
         {{"req 0 12 7 12.5 1", 1}}},
    };
    for (const ExchangeCase& row : cases) {
        SCOPED_TRACE(row.name);
        test::PyFakeEngine fake(row.config);
        ASSERT_TRUE(fake.Ready());
        auto client = client_of(fake, row.timeoutMs);
        EXPECT_EQ(row.calls(*client), row.codes);
        for (const auto& [line, times] : row.lines) {
            if (times > 0) {
                EXPECT_TRUE(fake.WaitFor(line, times)) << line;
            }
            EXPECT_EQ(fake.Count(line), times) << line;
        }
    }
}

TEST(DataClientTest, BlocksAndStates) {
    if (!test::have_python())
        GTEST_SKIP() << "no python3";
    test::PyFakeEngine fake(
        R"({"6": {"block": [1000, 0]}, "9": {"value1": [0, 1, 7]}, "7": {"value1": 0}})");
    ASSERT_TRUE(fake.Ready());
    auto client = client_of(fake);
    std::vector<uint8_t> block;
    int32_t err = -1;
    OnlineRecord answer;
    EXPECT_TRUE(client->GetActualData(42, block, err, &answer));
    EXPECT_EQ(err, 0);
    EXPECT_EQ(block, known_block(1000));
    EXPECT_EQ(answer.value2, r6600::crc32(block.data(), block.size()));
    // Size 0: success without a block.
    EXPECT_TRUE(client->GetActualData(42, block, err));
    EXPECT_TRUE(block.empty());
    for (int32_t expected : {2, 1, 0}) {
        int32_t state = -1;
        EXPECT_TRUE(client->GetAllReadingsState(state, err));
        EXPECT_EQ(state, expected);
    }
    int32_t state = -1;
    EXPECT_TRUE(client->GetSaveButtonState(state, err));
    EXPECT_EQ(state, 2);
}

TEST(DataClientTest, RefusedConnectionIsThree) {
    // A port nobody listens on: take one and let it go.
    platform::TcpListener listener;
    ASSERT_TRUE(listener.Listen("127.0.0.1", 0));
    DataServerSetup setup;
    setup.queuePort = listener.Port();
    setup.actualPort = listener.Port();
    listener.Close();
    CR51DataServer client(setup);
    EXPECT_EQ(queue_size(client), 3);
    EXPECT_EQ(all_readings_state(client), 3);
}

TEST(DataClientTest, AHungEngineHoldsUpOneExchangeAtATimeAndAStoppedClientAsksNothing) {
    if (!test::have_python())
        GTEST_SKIP() << "no python3";
    test::PyFakeEngine fake(R"({"9": {"silent": [true, false]}})");
    ASSERT_TRUE(fake.Ready());
    auto client = client_of(fake, 3000);
    // The first caller waits out the time-out; the second, behind it on the engine lock,
    // fails with it and never asks.
    int32_t first = -1, second = -1;
    std::thread a([&] { first = all_readings_state(*client); });
    ASSERT_TRUE(fake.WaitFor("req 1 9 0 0 1"));
    std::thread b([&] { second = all_readings_state(*client); });
    a.join();
    b.join();
    EXPECT_EQ(first, 11);
    EXPECT_EQ(second, 11);
    EXPECT_EQ(fake.Count("req 1 9 0 0 1"), 1);
    // The next caller asks anew.
    EXPECT_EQ(all_readings_state(*client), 0);
    EXPECT_EQ(fake.Count("req 1 9 0 0 1"), 2);

    // Stopped: every request fails at once, and nothing reaches the engine.
    client->StopUa();
    EXPECT_EQ(all_readings_state(*client), 3);
    EXPECT_EQ(actual(*client, 1), 3);
    EXPECT_EQ(client->SendSpeed(1, 1.0f), 3);
    EXPECT_EQ(fake.Count("req 1 9 0 0 1"), 2);
    EXPECT_EQ(fake.Count("req 1 6 1 0 1"), 0);
    EXPECT_EQ(fake.Count("req 0 12 1 1 1"), 0);
}

// --- Timers ----------------------------------------------------------------------------

class DataClientTimerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!test::have_python())
            GTEST_SKIP() << "no python3";
        fake_ = std::make_unique<test::PyFakeEngine>("{}");
        ASSERT_TRUE(fake_->Ready());
        client_ = client_of(*fake_);
    }
    void TearDown() override { client_.reset(); }
    // Lets the timer threads look at the clock a few times.
    static void Settle() { std::this_thread::sleep_for(std::chrono::milliseconds(150)); }

    platform::ManualClock clock_;
    platform::ScopedClock scoped_{clock_};
    std::unique_ptr<test::PyFakeEngine> fake_;
    std::unique_ptr<CR51DataServer> client_;
};

TEST_F(DataClientTimerTest, AllReadingsSwitchOffAfterTheirSeconds) {
    int32_t err = -1;
    ASSERT_TRUE(client_->SaveAllReadings(true, 1, err));
    EXPECT_TRUE(fake_->WaitFor("req 1 8 1 0 1"));
    clock_.Advance(999);
    Settle();
    EXPECT_EQ(fake_->Count("req 1 8 0 0 1"), 0);
    clock_.Advance(1);
    EXPECT_TRUE(fake_->WaitFor("req 1 8 0 0 1"));
}

TEST_F(DataClientTimerTest, SecondOnRestartsTheTimerWithoutOff) {
    int32_t err = -1;
    ASSERT_TRUE(client_->SaveAllReadings(true, 1, err));
    clock_.Advance(500);
    ASSERT_TRUE(client_->SaveAllReadings(true, 1, err));
    clock_.Advance(500);
    Settle();
    EXPECT_EQ(fake_->Count("req 1 8 0 0 1"), 0);
    clock_.Advance(500);
    EXPECT_TRUE(fake_->WaitFor("req 1 8 0 0 1"));
    Settle();
    EXPECT_EQ(fake_->Count("req 1 8 0 0 1"), 1);
    EXPECT_EQ(fake_->Count("req 1 8 1 0 1"), 2);
}

TEST_F(DataClientTimerTest, OffDuringATimerSendsOneOff) {
    int32_t err = -1;
    ASSERT_TRUE(client_->SaveAllReadings(true, 1, err));
    ASSERT_TRUE(client_->SaveAllReadings(false, 0, err));
    clock_.Advance(2000);
    Settle();
    EXPECT_EQ(fake_->Count("req 1 8 0 0 1"), 1);
}

TEST_F(DataClientTimerTest, OneReadingCancelsWithoutOff) {
    int32_t err = -1;
    ASSERT_TRUE(client_->SaveAllReadings(true, 1, err));
    ASSERT_TRUE(client_->SaveOneReading(err));
    ASSERT_TRUE(client_->SetSaveButton(true, 1, err));
    ASSERT_TRUE(client_->SaveOneReadingManual(err));
    clock_.Advance(2000);
    Settle();
    EXPECT_EQ(fake_->Count("req 1 8 0 0 1"), 0);
    EXPECT_EQ(fake_->Count("req 1 3 0 0 1"), 0);
    EXPECT_EQ(fake_->Count("req 1 10 0 0 1"), 1);
    EXPECT_EQ(fake_->Count("req 1 11 0 0 1"), 1);
}

TEST_F(DataClientTimerTest, SaveButtonSwitchesOffAlike) {
    int32_t err = -1;
    ASSERT_TRUE(client_->SetSaveButton(true, 1, err));
    EXPECT_TRUE(fake_->WaitFor("req 1 3 1 0 1"));
    clock_.Advance(1000);
    EXPECT_TRUE(fake_->WaitFor("req 1 3 0 0 1"));
}

TEST_F(DataClientTimerTest, DestructionDuringATimerSendsNothingAndNegativeSecondsNoTimer) {
    int32_t err = -1;
    ASSERT_TRUE(client_->SaveAllReadings(true, -5, err));
    ASSERT_TRUE(client_->SetSaveButton(true, 1, err));
    client_.reset();
    clock_.Advance(100000);
    Settle();
    EXPECT_EQ(fake_->Count("req 1 8 0 0 1"), 0);
    EXPECT_EQ(fake_->Count("req 1 3 0 0 1"), 0);
}

}  // namespace
