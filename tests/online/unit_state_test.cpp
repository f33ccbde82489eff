/*
 * Checks the byte layout of the online board and multiplexer blocks and their way into shared
 * memory. A board state is encoded, read back both by python's struct as an independent reader and
 * by Decode, and then handed to a publisher that copies it into a named segment. The segment names
 * are system-wide, so the fixture unlinks them around each test, and two runs at once would
 * disturb each other.
 */
#include "online/unit_state.h"

#include <gtest/gtest.h>

#include <sys/mman.h>

#include <string>

#include "support/test_support.h"
#include "system/program_log_fixture.h"
#include "system/shared_memory_segment.h"

namespace {

using namespace r6600;

// Only the middle relay ends in 2 and the two loops differ in every field, so a record in the
// wrong place shows up in the printed tuples.
OnlineBoardState sample_board(uint32_t boardNumber) {
    OnlineBoardState board;
    for (uint32_t i = 0; i < 3; ++i)
        board.relays.push_back({1, -1, i == 1 ? 2u : 1u});
    board.loops.push_back({1, 0, 4.0});
    board.loops.push_back({2, 0x21, 20.5});
    board.binaries.push_back({1, -1, published_input_bits(boardNumber, 0x5), 1});
    return board;
}

// The board block as python's struct reads it.
const char* const kBoardScript = R"PY(
import struct, sys
b = open(sys.argv[1], 'rb').read()
print(len(b), struct.unpack_from('<iIII', b, 0))
print([struct.unpack_from('<IiI', b, 16 + 12 * i) for i in range(3)])
print([struct.unpack_from('<Iid', b, 1552 + 16 * i) for i in range(2)])
print(struct.unpack_from('<IiII', b, 3600))
print(any(b[52:1552]), any(b[1584:3600]), any(b[3616:]))
)PY";

TEST(UnitStateTest, BoardBlockLaysOutItsRecords) {
    std::array<uint8_t, kOnlineBoardBlockSize> block{};
    ASSERT_TRUE(sample_board(2).Encode(block));
    const auto out = test::run_python_on(kBoardScript, std::string(block.begin(), block.end()));
    if (!out)
        GTEST_SKIP() << "no python3";
    // After a head of 16 bytes come room for 128 relays of 12 bytes (16 to 1552), 128 loops of 16
    // (to 3600) and 8 binaries of 16 (to 3728). The three False say that the room behind the used
    // records is zero, for example from 16 + 3 * 12 = 52 on.
    EXPECT_EQ(*out,
              "3728 (2, 3, 2, 1)\n"
              "[(1, -1, 1), (1, -1, 2), (1, -1, 1)]\n"
              "[(1, 0, 4.0), (2, 33, 20.5)]\n"
              "(1, -1, 80, 1)\n"
              "False False False\n");
    OnlineBoardState back;
    ASSERT_TRUE(OnlineBoardState::Decode(block.data(), back));
    EXPECT_EQ(back.relays.size(), 3u);
    EXPECT_EQ(back.loops[1].currentMa, 20.5);
}

TEST(UnitStateTest, CountsBeyondTheirRoomAreRefused) {
    OnlineBoardState board;
    board.relays.resize(kMaxBoardRelays + 1);
    std::array<uint8_t, kOnlineBoardBlockSize> block{};
    EXPECT_FALSE(board.Encode(block));
    board.relays.resize(kMaxBoardRelays);
    board.loops.resize(kMaxBoardLoops);
    board.binaries.resize(kMaxBinaryRecords);
    ASSERT_TRUE(board.Encode(block));
    OnlineBoardState back;
    EXPECT_TRUE(OnlineBoardState::Decode(block.data(), back));
    // The little-endian counts sit at bytes 4, 8 and 12, so at + 3 is the highest byte of one. A
    // fresh copy per round leaves one bad count at a time.
    for (const std::size_t at : {4u, 8u, 12u}) {
        SCOPED_TRACE(at);
        std::array<uint8_t, kOnlineBoardBlockSize> bad = block;
        bad[at + 3] = 0x80;  // a count of 2^31 and more
        EXPECT_FALSE(OnlineBoardState::Decode(bad.data(), back));
    }
}

// Boards 0 and 1 share the name without a suffix. The bits of board 2 move up by four.
TEST(UnitStateTest, NamesAndMultiplexerBlock) {
    EXPECT_EQ(online_board_segment_name(0), "R5100_ONLINE_BOARD");
    EXPECT_EQ(online_board_segment_name(1), "R5100_ONLINE_BOARD");
    EXPECT_EQ(online_board_segment_name(2), "R5100_ONLINE_BOARD_2");
    EXPECT_EQ(published_input_bits(1, 0x5), 0x5u);
    EXPECT_EQ(published_input_bits(2, 0x5), 0x50u);
    const auto block = MultiplexerState{}.Encode();
    const std::array<uint8_t, 16> expected{2, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(block, expected);
}

class FixedSegmentUnitStatePublisherTest : public test::ProgramLogTest {
  protected:
    void SetUp() override {
        test::ProgramLogTest::SetUp();
        // A POSIX segment outlives its process, so one left by a broken run must go before the
        // test as well.
        Remove();
    }
    void TearDown() override {
        Remove();
        test::ProgramLogTest::TearDown();
    }
    static void Remove() {
        for (const std::string name : {"R5100_ONLINE_BOARD_2", "R5100_MULTIPLEXER"}) {
            ::shm_unlink(("/SharedVorlaData-" + name).c_str());
            ::shm_unlink(("/SharedVorlaMutex-" + name).c_str());
        }
    }
};

TEST_F(FixedSegmentUnitStatePublisherTest, BlocksReachTheirSegments) {
    {
        UnitStatePublisher publisher(online_board_segment_name(2), kOnlineBoardBlockSize,
                                     L"OnlineBoard_2");
        ASSERT_TRUE(publisher.Created());
        std::array<uint8_t, kOnlineBoardBlockSize> block{};
        ASSERT_TRUE(sample_board(2).Encode(block));
        EXPECT_TRUE(publisher.Write(block.data()));
        const std::string data = test::read_bytes("/dev/shm/SharedVorlaData-R5100_ONLINE_BOARD_2");
        // The data segment has 12 bytes ahead of the block: 12 + 3728 = 3740.
        ASSERT_EQ(data.size(), 12u + kOnlineBoardBlockSize);
        EXPECT_EQ(data.substr(12), std::string(block.begin(), block.end()));

        UnitStatePublisher multiplexer(kMultiplexerSegmentName, kMultiplexerBlockSize, L"MPX");
        EXPECT_TRUE(multiplexer.Write(MultiplexerState{}.Encode().data()));
    }
    // The end of a publisher removes its segment.
    EXPECT_FALSE(SharedMemorySegment("R5100_ONLINE_BOARD_2").Exists());
    EXPECT_TRUE(ProgramMessages().empty());
}

TEST_F(FixedSegmentUnitStatePublisherTest, SegmentOfAnotherCapacityIsLoggedAndSkipped) {
    SharedMemorySegment other("R5100_ONLINE_BOARD_2");
    // The name is already taken with room for 16 bytes, too little for the 3728 of a board block.
    // The publisher must leave that segment alone, so its length stays 0.
    ASSERT_TRUE(other.Create(16));
    UnitStatePublisher publisher(online_board_segment_name(2), kOnlineBoardBlockSize,
                                 L"OnlineBoard_2");
    EXPECT_FALSE(publisher.Created());
    EXPECT_EQ(ProgramMessages(),
              std::vector<std::string>{"OnlineBoard_2 error: shared mem not created"});
    std::array<uint8_t, kOnlineBoardBlockSize> block{};
    ASSERT_TRUE(sample_board(2).Encode(block));
    EXPECT_FALSE(publisher.Write(block.data()));
    EXPECT_EQ(other.GetLength(), 0);
}

}  // namespace
