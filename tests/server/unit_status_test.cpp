#include "server/unit_status.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "platform/clock.h"
#include "server/segment_writer_py.h"
#include "server/server_log_fixture.h"

namespace {

namespace ua = platform::ua;

constexpr uint64_t kStart = 133000000000000000ULL;  // a UTC FILETIME in 2022
constexpr int32_t kBias = -60;                      // UTC = local + bias

const char* const kSegments[] = {"R5100_GLOBAL", "R5100_CARD0",       "R5100_CARD1",
                                 "R5100_CARD2",  "R5100_MULTIPLEXER", "R5100_ONLINE_BOARD"};

std::vector<uint8_t> global_block(int32_t value, int32_t cards) {
    std::vector<uint8_t> b;
    test::put32(b, static_cast<uint32_t>(value));
    test::put32(b, static_cast<uint32_t>(cards));
    return b;
}

std::vector<uint8_t> card_block(uint64_t localTime, uint32_t error, uint8_t icp2) {
    std::vector<uint8_t> b(33, 0);
    test::set32(b, 0, 33);
    test::set32(b, 4, static_cast<uint32_t>(localTime));
    test::set32(b, 8, static_cast<uint32_t>(localTime >> 32));
    test::set32(b, 12, error);
    b[17] = icp2;
    test::set32(b, 20, 1);  // waiting for a trigger
    return b;
}

std::vector<uint8_t> board_block(uint32_t relays, uint32_t loops, uint32_t binaries) {
    std::vector<uint8_t> b(3728, 0);
    test::set32(b, 0, 2);
    test::set32(b, 4, relays);
    test::set32(b, 8, loops);
    test::set32(b, 12, binaries);
    for (uint32_t i = 0; i < std::min<uint32_t>(relays, 128); ++i) {
        test::set32(b, 16 + 12 * i, 1);
        test::set32(b, 16 + 12 * i + 8, i + 1);
    }
    if (loops >= 1) {
        const double ma = 12.5;
        std::memcpy(&b[1552 + 8], &ma, 8);
    }
    return b;
}

class FixedSegmentUnitStatusTest : public test::OpenServerLogs {
  protected:
    void SetUp() override {
        if (!test::have_python())
            GTEST_SKIP() << "no python3";
        test::OpenServerLogs::SetUp();
        for (const char* name : kSegments)
            test::remove_segment(name);
    }
    void TearDown() override {
        server_.reset();
        for (const char* name : kSegments)
            test::remove_segment(name);
        test::OpenServerLogs::TearDown();
    }
    void Start(const std::string& prefix = {}) {
        DataServerSetup setup;
        setup.addressSpace = space_;
        setup.globPrefix = prefix;
        server_ = std::make_unique<CR51DataServer>(setup);
    }
    void Refresh() {
        clock_.Advance(1000);
        server_->UpdateUnitStatus();
    }
    std::optional<ua::MemoryAddressSpace::Node> Node(const std::string& name) const {
        return space_->Find(ua::NodeId::String(1, name));
    }
    // Value and status of a variable as text, "missing" without it.
    std::string Value(const std::string& name) const {
        const auto node = Node(name);
        if (!node)
            return "missing";
        std::string text = std::visit(
            [](const auto& v) -> std::string {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, std::monostate>)
                    return "none";
                else if constexpr (std::is_same_v<T, bool>)
                    return v ? "true" : "false";
                else
                    return std::to_string(v);
            },
            node->value.value);
        return text + (node->value.status == ua::kGood                 ? " Good"
                       : node->value.status == ua::kBadNoCommunication ? " BadNoCommunication"
                                                                       : " other");
    }
    int CountNames(const std::string& part) const {
        const auto names = space_->Names();
        return static_cast<int>(std::count_if(names.begin(), names.end(), [&](const auto& n) {
            return n.find(part) != std::string::npos;
        }));
    }

    platform::ManualClock clock_{kStart, kBias};
    platform::ScopedClock scoped_{clock_};
    std::shared_ptr<ua::MemoryAddressSpace> space_ = std::make_shared<ua::MemoryAddressSpace>();
    std::unique_ptr<CR51DataServer> server_;
};

TEST_F(FixedSegmentUnitStatusTest, CardsFollowTheGlobalSegment) {
    Start();
    // Missing, then created but never written: no card count.
    EXPECT_EQ(Value("R5xxx_card_cnt"), "0 BadNoCommunication");
    ASSERT_TRUE(test::write_segment("R5100_GLOBAL", 8, {}));
    Refresh();
    EXPECT_EQ(Value("R5xxx_card_cnt"), "0 BadNoCommunication");
    EXPECT_EQ(CountNames("CARD"), 0);

    const uint64_t cardTime = kStart - 5000000;  // local
    ASSERT_TRUE(test::write_segment("R5100_CARD0", 33, card_block(cardTime, 3, 1)));
    ASSERT_TRUE(test::write_segment("R5100_CARD1", 33, card_block(cardTime, 0, 0)));
    ASSERT_TRUE(test::write_segment("R5100_GLOBAL", 8, global_block(7, 2)));
    Refresh();
    EXPECT_EQ(Value("R5xxx_card_cnt"), "2 Good");
    EXPECT_EQ(Value("R5xxx_CARD_A_err_code"), "3 Good");
    EXPECT_EQ(Value("R5xxx_CARD_A_icp_2"), "true Good");
    EXPECT_EQ(Value("R5xxx_CARD_A_icp_1"), "false Good");
    EXPECT_EQ(Value("R5xxx_CARD_A_flags_waiting_trig"), "true Good");
    EXPECT_EQ(Value("R5xxx_CARD_B_err_code"), "0 Good");
    EXPECT_EQ(Value("R5xxx_CARD_C_err_code"), "missing");
    // The card's own local time, in UTC.
    EXPECT_EQ(Node("R5xxx_CARD_A_err_code")->value.sourceTimestamp,
              cardTime - 3600ULL * 10000000ULL);
    EXPECT_EQ(Node("R5xxx_CARD_A_err_code")->value.serverTimestamp, clock_.utc_filetime());

    ASSERT_TRUE(test::write_segment("R5100_CARD2", 33, card_block(cardTime, 0, 0)));
    ASSERT_TRUE(test::write_segment("R5100_GLOBAL", 8, global_block(7, 3)));
    Refresh();
    EXPECT_EQ(Value("R5xxx_CARD_C_err_code"), "0 Good");

    // The engine's farewell: alive 0, then the names removed.
    ASSERT_TRUE(test::write_segment("R5100_CARD1", 33, card_block(cardTime, 0, 0), 0));
    test::remove_segment("R5100_CARD1");
    Refresh();
    EXPECT_EQ(Value("R5xxx_CARD_B_err_code"), "1 BadNoCommunication");

    ASSERT_TRUE(test::write_segment("R5100_GLOBAL", 8, global_block(7, 0)));
    Refresh();
    EXPECT_EQ(CountNames("CARD"), 0);
    EXPECT_EQ(Value("R5xxx_card_cnt"), "0 Good");

    // More cards than letters: not trusted.
    ASSERT_TRUE(test::write_segment("R5100_GLOBAL", 8, global_block(7, 27)));
    Refresh();
    EXPECT_EQ(Value("R5xxx_card_cnt"), "0 BadNoCommunication");
    EXPECT_EQ(CountNames("CARD"), 0);
}

TEST_F(FixedSegmentUnitStatusTest, BoardElementsFollowTheirCounts) {
    ASSERT_TRUE(test::write_segment("R5100_GLOBAL", 8, global_block(0, 0)));
    ASSERT_TRUE(test::write_segment("R5100_ONLINE_BOARD", 3728, board_block(2, 1, 0)));
    Start();
    EXPECT_EQ(Value("ioboard_cntRelays"), "2 Good");
    EXPECT_EQ(Value("ioboard_Relay_1_state"), "1 Good");
    EXPECT_EQ(Value("ioboard_Relay_2_state"), "2 Good");
    EXPECT_EQ(Value("ioboard_Loop_1_value_mA"), "12.500000 Good");
    EXPECT_EQ(Value("ioboard_Relay_3_state"), "missing");
    EXPECT_EQ(CountNames("Bin_"), 0);

    ASSERT_TRUE(test::write_segment("R5100_ONLINE_BOARD", 3728, board_block(129, 1, 0)));
    Refresh();
    EXPECT_EQ(Value("ioboard_cntRelays"), "0 BadNoCommunication");
    EXPECT_EQ(Value("ioboard_Relay_1_state"), "0 BadNoCommunication");

    // Back to fewer relays: the old elements' variables go.
    ASSERT_TRUE(test::write_segment("R5100_ONLINE_BOARD", 3728, board_block(1, 0, 1)));
    Refresh();
    EXPECT_EQ(Value("ioboard_cntRelays"), "1 Good");
    EXPECT_EQ(Value("ioboard_Relay_2_state"), "missing");
    EXPECT_EQ(Value("ioboard_Loop_1_value_mA"), "missing");
    EXPECT_EQ(Value("ioboard_Bin_1_rst"), "0 Good");
}

TEST_F(FixedSegmentUnitStatusTest, PrefixAndRefreshRate) {
    ASSERT_TRUE(test::write_segment("R5100_GLOBAL", 8, global_block(0, 0)));
    ASSERT_TRUE(test::write_segment("R5100_MULTIPLEXER", 16,
                                    {2, 0, 0, 0, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 4, 0, 0, 0}));
    Start("P");
    EXPECT_EQ(Value("P-mpx_com_state"), "1 Good");
    EXPECT_EQ(Value("P-mpx_com_unexpected_answer_code"), "-1 Good");
    EXPECT_EQ(Value("P-mpx_actual_multiplex"), "4 Good");
    EXPECT_EQ(Value("mpx_com_state"), "missing");

    Refresh();
    const int32_t writes = Node("P-mpx_com_state")->writes;
    clock_.Advance(600);
    server_->UpdateUnitStatus();
    EXPECT_EQ(Node("P-mpx_com_state")->writes, writes);
    clock_.Advance(400);
    server_->UpdateUnitStatus();
    EXPECT_EQ(Node("P-mpx_com_state")->writes, writes + 1);

    // A removed variable is written no more.
    server_->RemoveStatusNode("mpx", "com_state");
    EXPECT_FALSE(server_->WriteStatusUInt("mpx", "com_state", 1, ua::kGood, kStart));
}

TEST_F(FixedSegmentUnitStatusTest, StatusBlockReadsAsLaidOut) {
    Start();
    EXPECT_EQ(server_->GetUnitStatusBlock(), std::vector<uint8_t>(4, 0));
    ASSERT_TRUE(test::write_segment("R5100_CARD0", 33, card_block(kStart, 5, 0)));
    ASSERT_TRUE(test::write_segment("R5100_CARD1", 33, card_block(kStart, 6, 0)));
    ASSERT_TRUE(test::write_segment("R5100_GLOBAL", 8, global_block(1234, 2)));
    ASSERT_TRUE(test::write_segment("R5100_MULTIPLEXER", 16,
                                    {2, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0}));
    ASSERT_TRUE(test::write_segment("R5100_ONLINE_BOARD", 3728, board_block(3, 2, 1)));
    Refresh();
    const std::vector<uint8_t> block = server_->GetUnitStatusBlock();
    std::string bytes(block.begin(), block.end());
    const auto out = test::run_python_on(R"PY(
import struct, sys
b = open(sys.argv[1], 'rb').read()
valid, value, n = struct.unpack_from('<iii', b, 0)
at = 12
errs = []
for i in range(n):
    errs.append(struct.unpack_from('<I', b, at + 12)[0])
    at += 33
mpx = struct.unpack_from('<i', b, at)[0]; at += 4
pos = struct.unpack_from('<i', b, at + 12)[0]; at += 16
board = struct.unpack_from('<i', b, at)[0]; at += 4
relays, loops, bins = struct.unpack_from('<III', b, at + 4); at += 3728
print(valid, value, n, errs, mpx, pos, board, relays, loops, bins, at == len(b))
)PY",
                                         bytes);
    ASSERT_TRUE(out);
    EXPECT_EQ(*out, "1 1234 2 [5, 6] 1 3 1 3 2 1 True\n");
}

TEST_F(FixedSegmentUnitStatusTest, StopUaLetsGoOfTheAddressSpace) {
    ASSERT_TRUE(test::write_segment("R5100_GLOBAL", 8, global_block(0, 1)));
    ASSERT_TRUE(test::write_segment("R5100_CARD0", 33, card_block(kStart, 0, 0)));
    Start();
    ASSERT_NE(Node("R5xxx_CARD_A_err_code"), std::nullopt);
    server_->StopUa();
    const int64_t changes = space_->Changes();
    ASSERT_TRUE(test::write_segment("R5100_CARD0", 33, card_block(kStart, 9, 0)));
    Refresh();
    EXPECT_FALSE(server_->WriteStatusUInt("R5xxx_CARD_A", "err_code", 1, ua::kGood, kStart));
    server_.reset();
    EXPECT_EQ(space_->Changes(), changes);
    EXPECT_EQ(Value("R5xxx_CARD_A_err_code"), "0 Good");
    const std::string opc = test::read_bytes(dir_ / "R5180_OPC.log");
    auto count = [&](const std::string& text) {
        int n = 0;
        for (std::size_t at = opc.find(text); at != std::string::npos; at = opc.find(text, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(count("; Stopping UA\r\n"), 2);
    EXPECT_EQ(count("; UA stopped\r\n"), 2);
    EXPECT_EQ(count("UA Status Meas:R5xxx_card_cnt Type: 5"), 1);
}

}  // namespace
