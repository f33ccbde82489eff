// The input multiplexer over the pseudo-terminal board: the first switch with its coupling
// and supply commands, later switches, the positions' texts, several modules, accepted and
// failed coupling answers, a port of 0; and, in the engine build, its state segment.

#include <gtest/gtest.h>

#include <sys/mman.h>

#include <optional>

#include "instrument/port_settings.h"
#include "online/multiplexer_board.h"
#include "serial_board_fixture.h"
#include "support/test_support.h"
#include "system/shared_memory_segment.h"

namespace {

using namespace online_test;

using Flags = std::array<uint8_t, 4>;
// One flag for each input 0 to 3. A set flag leads to "ACDC:n,0;" and "ICP:n,1;", a cleared one to
// "ICP:n,0;" and "ACDC:n,1;".
constexpr Flags kOnOffOnOff{1, 0, 1, 0};

class Multiplexer : public SerialBoardTest {
  protected:
    void SetUp() override {
        SerialBoardTest::SetUp();
        // The settings are shared by the whole process, so they are saved before the port is
        // pointed at the pseudo-terminal and put back in TearDown.
        saved = multiplexer_settings();
        multiplexer_settings().port = Com();
    }
    void TearDown() override {
        multiplexer_settings() = saved;
        SerialBoardTest::TearDown();
    }
    // Makes one switch and returns just the commands it caused: the peer's record is cleared
    // first, so "INIT;" shows up only if this very switch sent it.
    std::vector<std::string> Switch(MultiplexerBoard& board, int32_t position, int32_t modules,
                                    const Flags& flags, bool succeeds = true) {
        peer.Clear();
        EXPECT_EQ(board.SetPosition(position, modules, flags), succeeds);
        return peer.Texts();
    }

    MultiplexerSettings saved;
};

TEST_F(Multiplexer, FirstSwitchSetsEveryInputLaterOnlyThePosition) {
    auto board = MultiplexerBoard::Create();
    ASSERT_NE(board, nullptr);
    // The position goes out in hex with its 8-bit complement: 5 gives fa, 0 gives ff, 255 gives ff
    // and 0. For each input the order depends on the flag: the ICP command comes last when
    // switching on and first when switching off.
    EXPECT_EQ(
        Switch(*board, 5, 1, kOnOffOnOff),
        (std::vector<std::string>{"INIT;", "MPX:5,fa;", "ACDC:0,0;", "ICP:0,1;", "ICP:1,0;",
                                  "ACDC:1,1;", "ACDC:2,0;", "ICP:2,1;", "ICP:3,0;", "ACDC:3,1;"}));
    // The flags are those already set, so the position command is sent alone, even though the
    // position has not changed either.
    EXPECT_EQ(Switch(*board, 5, 1, kOnOffOnOff), std::vector<std::string>{"MPX:5,fa;"});
    EXPECT_EQ(Switch(*board, 0, 1, kOnOffOnOff), std::vector<std::string>{"MPX:0,ff;"});
    EXPECT_EQ(Switch(*board, 255, 1, kOnOffOnOff), std::vector<std::string>{"MPX:ff,0;"});
    // Against the flags before, input 1 alone changes from 0 to 1, so its two commands are the
    // only ones that follow the position.
    EXPECT_EQ(Switch(*board, 3, 1, {1, 1, 1, 0}),
              (std::vector<std::string>{"MPX:3,fc;", "ACDC:1,0;", "ICP:1,1;"}));
    EXPECT_EQ(board->GetState().position, 3);
    EXPECT_EQ(board->GetState().comState, 1u);
}

TEST_F(Multiplexer, SeveralModulesGetNoCouplingCommands) {
    auto board = MultiplexerBoard::Create();
    // With two modules the flags have no effect on what is sent, neither at the first switch nor
    // when they change at the next.
    EXPECT_EQ(Switch(*board, 5, 2, kOnOffOnOff), (std::vector<std::string>{"INIT;", "MPX:5,fa;"}));
    EXPECT_EQ(Switch(*board, 6, 2, {0, 0, 0, 0}), std::vector<std::string>{"MPX:6,f9;"});
}

TEST_F(Multiplexer, CouplingAnswersThatPassAndThatFail) {
    auto board = MultiplexerBoard::Create();
    // Error code 1 to a coupling or supply command counts as done.
    peer.SetAnswer(
        [](const std::string& c) { return c.rfind("ACDC:", 0) == 0 ? "ERR:1;" : "ACK;"; });
    // All ten commands go out: "INIT;", the position, and two for each of the four inputs.
    EXPECT_EQ(Switch(*board, 5, 1, kOnOffOnOff).size(), 10u);

    // Input 1 is the one that changes here, and its second command is refused. The switch fails
    // and the board loses its initialised state, with comState 3.
    peer.SetAnswer([](const std::string& c) { return c == "ICP:1,1;" ? "NAK;" : "ACK;"; });
    EXPECT_EQ(Switch(*board, 5, 1, {1, 1, 1, 0}, false),
              (std::vector<std::string>{"MPX:5,fa;", "ACDC:1,0;", "ICP:1,1;"}));
    EXPECT_FALSE(board->IsInitialised());
    EXPECT_EQ(board->GetState().comState, 3u);

    // The next switch starts again with "INIT;" and all four inputs.
    peer.SetAnswer(BoardPeer::DefaultAnswer());
    EXPECT_EQ(
        Switch(*board, 5, 1, {1, 1, 1, 0}),
        (std::vector<std::string>{"INIT;", "MPX:5,fa;", "ACDC:0,0;", "ICP:0,1;", "ACDC:1,0;",
                                  "ICP:1,1;", "ACDC:2,0;", "ICP:2,1;", "ICP:3,0;", "ACDC:3,1;"}));
}

TEST_F(Multiplexer, PortZeroMeansNone) {
    multiplexer_settings().port.port = 0;
    EXPECT_FALSE(MultiplexerBoard::IsConfigured());
    EXPECT_EQ(MultiplexerBoard::Create(), nullptr);
    // Negative ports are treated like 0: no board is made.
    multiplexer_settings().port.port = -1;
    EXPECT_EQ(MultiplexerBoard::Create(), nullptr);
}

class FixedSegmentMultiplexerPublication : public Multiplexer {
  protected:
    void SetUp() override {
        Multiplexer::SetUp();
        // The segment names are fixed, so a block left by an earlier run is unlinked before the
        // test and the test's own block after it.
        Remove();
        set_engine_build(true);
    }
    void TearDown() override {
        Remove();
        Multiplexer::TearDown();
    }
    static void Remove() {
        ::shm_unlink("/SharedVorlaData-R5100_MULTIPLEXER");
        ::shm_unlink("/SharedVorlaMutex-R5100_MULTIPLEXER");
    }
    // The four words of the published block (python struct), or nothing without python.
    std::optional<std::string> Published() {
        // The first three words are the header (alive, capacity, used); the block's 16 bytes of
        // data start at byte 12.
        return test::python_output(R"(
import struct
with open('/dev/shm/SharedVorlaData-R5100_MULTIPLEXER', 'rb') as f:
    b = f.read()
print(*struct.unpack_from('<iii', b, 0), *struct.unpack_from('<iIii', b, 12))
)");
    }
};

TEST_F(FixedSegmentMultiplexerPublication, StateKeepsTheLastGoodPosition) {
    auto board = MultiplexerBoard::Create();
    if (auto before = Published()) {
        // In the data the second word is the comState and the last one the position.
        EXPECT_EQ(*before, "1 16 16 2 1 0 0\n");
    }
    Switch(*board, 7, 2, kOnOffOnOff);
    if (auto after = Published()) {
        EXPECT_EQ(*after, "1 16 16 2 1 -1 7\n");
    }
    peer.SetAnswer([](const std::string&) { return ""; });  // silence
    Switch(*board, 9, 2, kOnOffOnOff, false);
    if (auto failed = Published()) {
        // Without an answer the comState becomes 2, while the position stays at 7: the failed
        // switch to 9 is not published.
        EXPECT_EQ(*failed, "1 16 16 2 2 -1 7\n");
    }
    board->Release();
    EXPECT_FALSE(SharedMemorySegment("R5100_MULTIPLEXER").Exists());
}

}  // namespace
