// The temperature board over a pseudo-terminal: the test plays the board on the master
// side.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "acquisition/device/serial_com.h"
#include "acquisition/device/temperature_board.h"
#include "acquisition/board/dc_value_holder.h"
#include "platform/clock.h"
#include "platform/serial_port/serial_port.h"
#include "support/pseudo_terminal.h"
#include "system/program_log_fixture.h"
#include "system/settings_store.h"

namespace {

using namespace std::chrono_literals;

bool contains(const std::vector<std::string>& lines, const std::string& piece) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
        return line.find(piece) != std::string::npos;
    });
}

// Polls on the real steady clock rather than the platform clock, so a test that freezes time with
// a ManualClock still reaches the limit.
template <typename Condition>
bool eventually(Condition condition, std::chrono::milliseconds limit = 3000ms) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (condition())
            return true;
        std::this_thread::sleep_for(5ms);
    }
    // One last look after the deadline counts a condition that came true during the final sleep.
    return condition();
}

class TemperatureBoardTest : public test::ProgramLogTest {
  protected:
    void SetUp() override {
        test::ProgramLogTest::SetUp();
        ASSERT_TRUE(pty_.ok());
        // The port timeouts outlive the test, so the old ones are kept here and put back in
        // TearDown.
        previous_timeouts_ = serial_port::set_timeouts({500, 500});
        init_serial_port_registry();
    }
    void TearDown() override {
        // The flag must be set before the join: the board thread leaves its loop only when it sees
        // it, and it uses pty_ and the counters until then.
        stop_ = true;
        if (board_thread_.joinable())
            board_thread_.join();
        free_serial_port_registry();
        serial_port::set_timeouts(previous_timeouts_);
        settings_store().Init(L"", L"");
        test::ProgramLogTest::TearDown();
    }
    // The settings file with COM 5 on the pseudo-terminal and the board's keys.
    std::unique_ptr<TemperatureBoard> MakeBoard(const std::string& keys) {
        // The keys come last so that they fall into the board's section; callers pass only
        // complete key lines, each ended by CR LF.
        test::write_bytes(dir_ / "KT7.cfg", "[SERIAL PORTS]\r\nCOM5=" + pty_.slave() +
                                                "\r\n[TEMPERATURE BOARD]\r\n" + keys);
        // The settings must be loaded before the board is created from them. The result is null
        // when the keys name no usable port, as with port=-1.
        settings_store().Init(dir_.Wide("KT7.cfg"), dir_.Wide("profiles"));
        return create_temperature_board();
    }
    // Answers every "TEMP;" with the next answer (the last one repeats).
    void PlayBoard(std::vector<std::string> answers) {
        // The answers are captured by copy because the thread runs on after this call returns. The
        // list must not be empty, since the index below is limited to size() - 1.
        board_thread_ = std::thread([this, answers] {
            std::size_t next = 0;
            while (!stop_) {
                if (pty_.Receive(50) != "TEMP;")
                    continue;
                // With two answers the third command gives min(2, 1) = 1, the second answer again.
                pty_.Send(answers[std::min(next, answers.size() - 1)]);
                ++next;
                // Counted after sending, so a count of 2 means that both answers have gone out.
                ++commands_;
            }
        });
    }
    static float Value(const TemperatureBoard& board) { return board.GetValueHolder()->Get(); }

    test::PseudoTerminal pty_;
    serial_port::Timeouts previous_timeouts_;
    std::thread board_thread_;
    std::atomic<bool> stop_{false};
    std::atomic<int> commands_{0};
};

TEST_F(TemperatureBoardTest, AGoodAnswerSetsTheValueAndGoesToTheLog) {
    const std::string logBase = (dir_ / "temperature/temp.log").string();
    auto board = MakeBoard("port=5\r\nbaud=9600\r\nfile path=" + logBase +
                           "\r\nlines=100\r\nfiles=2\r\ndc channel=6\r\n");
    ASSERT_TRUE(board);
    EXPECT_EQ(board->GetDcChannel(), 6);
    EXPECT_EQ(Value(*board), DcValueHolder::kInvalid);
    PlayBoard({"1,23.5;"});
    board->Start();
    ASSERT_TRUE(eventually([&] { return Value(*board) == 23.5f; }));
    board->Stop();
    EXPECT_FALSE(board->HasFailed());
    const auto lines = ProgramMessages();
    EXPECT_TRUE(contains(lines, "TEMPERATURE BOARD (COM5) com: port=5, baud=9600"));
    // The interval of 60 and the log level of 0 are defaults: the keys above set neither.
    EXPECT_TRUE(contains(lines, "TEMPERATURE BOARD (COM5) setup: filePath=" + logBase +
                                    ", fileLines=100, filesCnt=2, dcChannel=6, intervalSec=60, "
                                    "logLevel=0"));
    EXPECT_TRUE(contains(lines, "TEMPERATURE BOARD (COM5) initilizing logger"));
    EXPECT_TRUE(contains(lines, "TEMPERATURE BOARD (COM5) finished"));
    bool logged = false;
    for (const auto& entry : std::filesystem::directory_iterator(dir_ / "temperature"))
        logged = logged || test::read_bytes(entry.path()).find("1,23.5;") != std::string::npos;
    EXPECT_TRUE(logged);
}

TEST_F(TemperatureBoardTest, UnparsableAnswersFailThePollAndKeepTheValue) {
    struct Case {
        std::vector<std::string> answers;
        std::string logged;
    };
    // A blank before the comma fails as a separator error, while 1e39 is a number but exceeds the
    // float range of about 3.4e38. The pair of answers is listed twice to look for the log line of
    // each.
    const Case cases[] = {
        {{"1 ,23.5;"}, "error while parsing separator: 1 ,23.5;"},
        {{"1,x;", "1,1e39;"}, "error while parsing answer: 1,x;"},
        {{"1,x;", "1,1e39;"}, "error while parsing answer: 1,1e39;"},
        {{"zz;"}, "error while parsing answer: zz;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logged);
        auto board = MakeBoard("port=5\r\nfile path=\r\n");
        ASSERT_TRUE(board);
        // The previous case left the flag set, and a new board thread would end at once.
        stop_ = false;
        commands_ = 0;
        PlayBoard(c.answers);
        board->Start();
        // The second command comes within three seconds although the default interval is 60 s, so
        // it belongs to the same poll: the board asks again before it reports failure.
        ASSERT_TRUE(eventually([&] { return commands_.load() == 2 && board->HasFailed(); }));
        board->Stop();
        stop_ = true;
        // Joined in each case, because assigning a new thread to one still joinable would
        // terminate the program.
        board_thread_.join();
        EXPECT_EQ(Value(*board), DcValueHolder::kInvalid);
        EXPECT_TRUE(contains(ProgramMessages(), "TEMPERATURE BOARD (COM5) " + c.logged));
    }
    // An empty file path writes no temperature log.
    EXPECT_FALSE(contains(ProgramMessages(), "initilizing logger"));
}

TEST_F(TemperatureBoardTest, NoBoardWithoutAPortAndNoLogWithoutLines) {
    EXPECT_FALSE(MakeBoard("port=-1\r\n"));
    EXPECT_TRUE(contains(ProgramMessages(), "TEMPERATURE BOARD: not used"));

    auto board =
        MakeBoard("port=5\r\nlines=0\r\nfile path=" + (dir_ / "t/t.log").string() + "\r\n");
    ASSERT_TRUE(board);
    // The field before the comma need not be a number; only the value after it is read as one.
    PlayBoard({"A,-4.25;"});
    board->Start();
    ASSERT_TRUE(eventually([&] { return Value(*board) == -4.25f; }));
    board->Stop();
    EXPECT_FALSE(std::filesystem::exists(dir_ / "t"));
}

TEST_F(TemperatureBoardTest, PollsFollowTheDelayOnTheClockAndStopCutsTheWait) {
    platform::ManualClock clock;
    platform::ScopedClock scoped(clock);
    auto board = MakeBoard("port=5\r\ndelay[sec]=10\r\n");
    ASSERT_TRUE(board);
    PlayBoard({"1,20;", "1,21;"});
    board->Start();
    ASSERT_TRUE(eventually([&] { return Value(*board) == 20.0f; }));
    const int64_t firstPoll = clock.monotonic_ms();
    // Real time for the board thread to enter its wait before the manual clock moves; a wait begun
    // after the advance would end later than the steps below reach.
    std::this_thread::sleep_for(50ms);
    // 9900 ms is just short of the 10 s delay, so no second poll may follow; the further 100 ms
    // complete it.
    clock.Advance(9900);
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(commands_.load(), 1);
    clock.Advance(100);
    ASSERT_TRUE(eventually([&] { return Value(*board) == 21.0f; }));
    EXPECT_EQ(commands_.load(), 2);
    EXPECT_GE(clock.monotonic_ms() - firstPoll, 10000);
    // The manual clock stands still from here, so the next 10 s wait cannot run out and only Stop
    // can end it; real time measures how quickly.
    const auto before = std::chrono::steady_clock::now();
    board->Stop();
    EXPECT_LT(std::chrono::steady_clock::now() - before, 1000ms);
}

}  // namespace
