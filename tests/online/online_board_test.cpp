// The online I/O board's worker over the pseudo-terminal board on the manual clock: the
// board initialisation, one "TBI;" per pass, the inputs of board 2, the lost port and its
// reconnection, the system relay while a module reports an error, the end of the worker;
// and, in the engine build, the state block in shared memory read by python.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>

#include "acquisition/device/board_status.h"
#include "instrument/instrument.h"
#include "online/online_board.h"
#include "serial_board_fixture.h"
#include "storage/interval_trigger.h"
#include "support/test_support.h"
#include "system/shared_memory_segment.h"

namespace {

using namespace online_test;

// The readings the board hands to its binary-input processors.
struct InputReadings {
    // One ProcessInputs call as the worker made it; the time and bias arguments are not recorded.
    struct Reading {
        uint16_t inputs;
        bool first;
    };
    // The worker thread appends while the test thread reads, so both sides take this lock.
    std::mutex lock;
    std::vector<Reading> readings;
    // Returns a copy made under the lock, so a test can index it while the worker goes on
    // appending.
    std::vector<Reading> Get() {
        std::lock_guard<std::mutex> g(lock);
        return readings;
    }
};

// Stands in for the board's binary-input processors. The board owns the fake, while the log is
// shared with the fixture, so readings can be examined without reaching into the board.
class FakeInputs : public OnlineBinaryInputs {
  public:
    explicit FakeInputs(std::shared_ptr<InputReadings> log) : log(std::move(log)) {}
    // Takes any buffer except null; the code is 0 either way, so only the return value tells a
    // refusal.
    bool Add(r6600::DataBuffer* buffer, int32_t& code, std::vector<std::wstring>*) override {
        code = 0;
        return buffer != nullptr;
    }
    void Clear() override {}
    void CreateCells(OnlineInterface*, const ProcessorInitConditions*) override {}
    // Runs on the worker's thread. The input word is stored as the board passes it, after any
    // shift for the board's number.
    int32_t ProcessInputs(uint16_t inputs, bool first, r6600::FILETIME, int32_t) override {
        std::lock_guard<std::mutex> g(log->lock);
        log->readings.push_back({inputs, first});
        return 1;
    }

  private:
    std::shared_ptr<InputReadings> log;
};

// The commands after the last occurrence of the command (all when it never came).
std::vector<std::string> after_last(const std::vector<std::string>& texts, const std::string& c) {
    // The reverse iterator's base() points one past the match, so the match itself is left out:
    // {"A;", "WDT:7d00;", "RDY;"} gives {"RDY;"}. With no match, rend().base() is begin() and the
    // whole list comes back.
    const auto at = std::find(texts.rbegin(), texts.rend(), c);
    return std::vector<std::string>(at.base(), texts.end());
}

// Common ground of the worker tests. The order they follow is MakeBoard, then relays, loops and
// bindings, then EndInitialisation, then StartWorker. StopWorker comes before the command list is
// compared in full, since the list grows while the worker runs.
class BoardWorker : public SerialBoardTest {
  protected:
    // Starts with no modules, so no module error can turn the system relay off unless the test
    // calls OneModule.
    void SetUp() override {
        SerialBoardTest::SetUp();
        instrument().InitCnt(1, 0);
    }
    // The instrument and the interval trigger are process-wide. A trigger left armed would fire at
    // the next test's worker start and hold back its polls.
    void TearDown() override {
        instrument().InitCnt(1, 0);
        r6600::IntervalTrigger::Global().Setup(false, 0, 0, false);
        SerialBoardTest::TearDown();
    }
    // A configured board with the binary-input processors, initialised for a run.
    std::unique_ptr<OnlineBoard> MakeBoard(int32_t index, bool keepVals, int32_t port = kPort) {
        // Leaves EndInitialisation to the caller, because relays, loops and bindings are added
        // before it. The result of Configure is not checked here.
        auto board = std::make_unique<OnlineBoard>(std::make_unique<FakeInputs>(inputs));
        OnlineBoardIoSettings io;
        io.keepVals = keepVals;
        board->Configure(index, Com(port), io);
        return board;
    }
    // Polls the condition on the calling thread against real time, not the manual clock. The
    // condition is tested before the limit, so one that already holds succeeds even with a limit
    // of zero.
    static bool WaitUntil(const std::function<bool()>& condition,
                          std::chrono::milliseconds limit = 15s) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!condition()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            // Real sleep, which yields the processor to the worker between two checks.
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }
    // One module whose board status the test sets.
    BoardStatus& OneModule() {
        // Replaces the module-free instrument of SetUp. Call it before the worker starts, so that
        // the worker does not run while the modules are being set up.
        instrument().InitCnt(1, 1);
        return board_status(*instrument().GetModule(0));
    }

    // Every board from MakeBoard logs here, so two boards in one test would mix their readings.
    std::shared_ptr<InputReadings> inputs = std::make_shared<InputReadings>();
};

// Runs one board per keepVals value against the same peer and compares the whole conversation,
// from the first command to the last.
TEST_F(BoardWorker, StartInitialisesTheBoardThenPollsOncePerPass) {
    struct Case {
        bool keepVals;
        std::vector<std::string> start;
    };
    // The watchdog time is sent in hexadecimal: 2710 is 10000, the wdt value in the logged
    // settings. Keeping the values drops "INIT;" from the start.
    const Case cases[] = {{false, {"INIT;", "RDY;", "WDT:2710;"}}, {true, {"RDY;", "WDT:2710;"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keepVals);
        // The peer outlives the board of the previous case; its old commands would satisfy the
        // wait below and shift the indices.
        peer.Clear();
        auto board = MakeBoard(0, c.keepVals);
        board->EndInitialisation(nullptr, nullptr);
        ASSERT_TRUE(board->StartWorker());
        EXPECT_FALSE(board->StartWorker());  // one worker per board
        // Three polls give two gaps to measure.
        ASSERT_TRUE(peer.WaitForCount("TBI;", 3));
        board->StopWorker();
        EXPECT_FALSE(board->IsWorkerRunning());
        // Read after the stop, when no further command can arrive.
        const auto commands = peer.Commands();
        // With values kept the stop disarms the board's watchdog.
        const std::size_t polls = commands.size() - (c.keepVals ? 1 : 0);
        // Guards the indexing below: the start commands plus the three polls awaited above must be
        // there.
        ASSERT_GE(polls, c.start.size() + 3);
        EXPECT_EQ(commands.back().text == "WDT:0;", c.keepVals);
        for (std::size_t i = 0; i < c.start.size(); ++i)
            EXPECT_EQ(commands[i].text, c.start[i]);
        // Between the start commands and the optional closing "WDT:0;" nothing but polls may
        // appear.
        for (std::size_t i = c.start.size(); i < polls; ++i) {
            EXPECT_EQ(commands[i].text, "TBI;");
            // The first poll is left out, as it follows the start commands rather than another
            // poll. The gap can be compared exactly because time is the manual clock's.
            if (i > c.start.size()) {
                EXPECT_EQ(commands[i].ms - commands[i - 1].ms, 1000);
            }
        }
    }
    // The log is searched after both cases; keepVals=1 in the settings line comes from the second
    // one.
    EXPECT_TRUE(Logged("R5100_ONLINE_BOARD (COM5) COM: port=5, baud=115200"));
    EXPECT_TRUE(
        Logged("R5100_ONLINE_BOARD (COM5) IO: wdt=10000, keepVals=1, turnOffWhenICPError=1"));
}

// Checks how settings survive bad and absent entries and a round trip through a file, then how the
// index and the port form the names.
TEST_F(BoardWorker, IoSettingsAndNames) {
    // "on" reads as 1. "maybe" is no switch value, so that setting stays at 1, the value a board
    // has without a file, as the settings line logged in the test above shows.
    test::write_bytes(
        dir_ / "io.cfg",
        "[ONLINE BOARD]\r\nwdt=5000\r\nkeep vals=on\r\nturn off when icp error=maybe\r\n");
    OnlineBoard board;
    board.ReadIoSettings(dir_.Wide("io.cfg"), L"ONLINE BOARD");
    EXPECT_EQ(board.GetIoSettings().Describe(), L"wdt=5000, keepVals=1, turnOffWhenICPError=1");
    board.ReadIoSettings(dir_.Wide("io.cfg"), L"ONLINE BOARD 2");  // nothing there: kept
    EXPECT_EQ(board.GetIoSettings().wdt, 5000);
    // Writes to a section that was absent before; a fresh board then reads it back, so the
    // equality cannot come from values it already held.
    ASSERT_TRUE(board.WriteIoSettings(dir_.Wide("io.cfg"), L"ONLINE BOARD 2"));
    OnlineBoard other;
    other.ReadIoSettings(dir_.Wide("io.cfg"), L"ONLINE BOARD 2");
    EXPECT_EQ(other.GetIoSettings().Describe(), board.GetIoSettings().Describe());

    // Configure refuses port -1 but still gives the board its name. Index 0 has no suffix, index 1
    // gets "_1", and the serial line's name adds the port.
    EXPECT_FALSE(board.Configure(0, Com(-1), OnlineBoardIoSettings{}));
    EXPECT_EQ(board.GetName(), L"R5100_ONLINE_BOARD");
    EXPECT_TRUE(board.Configure(1, Com(), OnlineBoardIoSettings{}));
    EXPECT_EQ(board.GetName(), L"R5100_ONLINE_BOARD_1");
    EXPECT_EQ(board.GetSerial().GetName(), L"R5100_ONLINE_BOARD_1 (COM5)");
}

// Each board delivers four inputs, and the second one's are moved up by four bits before the
// processors see them.
TEST_F(BoardWorker, SecondBoardsInputsAreFourToSeven) {
    // The peer answers 3, that is inputs 0 and 1 of this board; the same answer gives 0x3 on the
    // first board.
    peer.SetAnswer([](const std::string& c) { return c == "TBI;" ? "BIN:3,0;" : "ACK;"; });
    auto board = MakeBoard(2, false);
    board->EndInitialisation(nullptr, nullptr);
    ASSERT_TRUE(board->StartWorker());
    // Two readings are needed to see that the flag is set on the first and gone on the second.
    ASSERT_TRUE(WaitUntil([&] { return inputs->Get().size() >= 2; }));
    // Counted before the mark: a reading that arrives between the two is the marked one.
    const std::size_t marked = inputs->Get().size();
    board->MarkFirstReading();
    // Waits for two readings beyond the count, so that both indices tested below exist.
    ASSERT_TRUE(WaitUntil([&] { return inputs->Get().size() >= marked + 2; }));
    board->StopWorker();
    const auto readings = inputs->Get();
    // 3 shifted left by four is 0x30.
    EXPECT_EQ(readings[0].inputs, 0x30);
    // The worker's first reading carries the flag without any call of MarkFirstReading.
    EXPECT_TRUE(readings[0].first);
    EXPECT_FALSE(readings[1].first);
    // The mark reaches the next reading (or the one after, when it came mid-exchange).
    EXPECT_TRUE(readings[marked].first || readings[marked + 1].first);
    // The published entry is at position 0 even for board 2; the board's number shows in the bits,
    // not in the position. A comState of 1 goes with an answered poll, 2 with a silent board.
    const r6600::BinaryInputState entry = board->GetState().binaries.at(0);
    EXPECT_EQ(entry.comState, 1u);
    EXPECT_EQ(entry.bits, 0x30u);
    EXPECT_EQ(board->GetName(), L"R5100_ONLINE_BOARD_2");
}

// A malformed answer counts as a lost port: the worker closes it, waits, and starts over as with a
// new board. Relay and loop outputs are sent again although their values did not change, because
// "INIT;" precedes them.
TEST_F(BoardWorker, LostPortIsReservedAgainAndEverythingIsSentAnew) {
    auto relayBuffer = alarmed_measurement(1, {2.0, 8.0, 1.0, 9.0}, {{0, {0, 0, 1, 0, 0}}});
    auto loopBuffer = measurement(2);
    // 8.5 is above the limit 8.0 and below 9.0, which drives relay 0 to "REL:00,1;".
    set_reading(*relayBuffer, 8.5);
    // A reading of 0.0 puts the loop at "LOP:00,4.0000;".
    set_reading(*loopBuffer, 0.0);
    auto loop = std::make_shared<r6600::LoopRecord>();
    loop->enabled = 1;
    // Ties the loop to the measurement with id 2, whose buffer is bound below.
    loop->measurementId = 2;
    // Held by shared pointer, so that copies of the answer function go on counting in one place.
    auto tbi = std::make_shared<int>(0);
    peer.SetAnswer([tbi](const std::string& c) -> std::string {
        if (c != "TBI;")
            return "ACK;";
        // The count runs on across the reconnection, so only the second poll of the whole test
        // gets the malformed answer.
        return ++*tbi == 2 ? "BIN:3;" : "BIN:0,0;";  // one number: unexpected
    });
    auto board = MakeBoard(0, false);
    ASSERT_TRUE(board->AddRelays({r6600::RelayRecord{}}));
    ASSERT_TRUE(board->AddLoops({loop}, nullptr));
    board->BindMeasurement(relayBuffer.get());
    board->BindMeasurement(loopBuffer.get());
    board->EndInitialisation(nullptr, nullptr);
    ASSERT_TRUE(board->StartWorker());
    // One good poll, the malformed one, then two on the new connection.
    ASSERT_TRUE(peer.WaitForCount("TBI;", 4));
    board->StopWorker();
    // Relays and loops follow the first answered poll of each connection. The malformed poll is
    // followed by "INIT;" at once, with no outputs in between.
    const std::vector<std::string> expected{
        "INIT;", "RDY;", "WDT:2710;", "TBI;", "REL:00,1;", "LOP:00,4.0000;",
        "TBI;",  // answered "BIN:3;"
        "INIT;", "RDY;", "WDT:2710;", "TBI;", "REL:00,1;", "LOP:00,4.0000;", "TBI;"};
    const auto commands = peer.Commands();
    // The worker may have sent more before it stopped, so only the beginning is compared.
    ASSERT_GE(commands.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(commands[i].text, expected[i]) << i;
    // Command 6 is the poll with the malformed answer, command 7 the "INIT;" of the new
    // connection.
    EXPECT_EQ(commands[7].ms - commands[6].ms, 2000);  // 20 steps of 100 ms
    EXPECT_TRUE(Logged("R5100_ONLINE_BOARD (COM5): closed"));
}

// The start commands are acknowledged and only the poll stays without an answer, so the error must
// come from the read timeout of "TBI;".
TEST_F(BoardWorker, SilentBoardGivesConnectionError) {
    peer.SetAnswer([](const std::string& c) { return c == "TBI;" ? "" : "ACK;"; });
    auto board = MakeBoard(0, false);
    board->EndInitialisation(nullptr, nullptr);
    ASSERT_TRUE(board->StartWorker());
    EXPECT_TRUE(WaitUntil([&] { return board->GetState().binaries.at(0).comState == 2u; }));
    board->StopWorker();
    EXPECT_TRUE(
        Logged("R5100_ONLINE_BOARD (COM5): Error while reading / cmd = TBI; / reading "
               "timeout"));
}

// Follows the relay through a whole cycle: on, off on a module error, on again after the error
// clears, and off once more on an ICP error.
TEST_F(BoardWorker, ModuleErrorLetsTheSystemRelayFallUntilItClears) {
    BoardStatus& status = OneModule();
    auto board = MakeBoard(0, false);
    board->EndInitialisation(nullptr, nullptr);
    ASSERT_TRUE(board->StartWorker());
    // One poll first, so that the error meets a running board with the relay on.
    ASSERT_TRUE(peer.WaitForCount("TBI;", 1));
    // The worker answers the error with "WDT:7d00;", which is 32000 in hexadecimal, and then falls
    // silent.
    status.SetError(5, 0, L"test error");
    ASSERT_TRUE(peer.WaitForCount("WDT:7d00;", 1));
    ASSERT_TRUE(WaitUntil([&] { return board->IsSystemRelayOff(); }));
    // Nothing goes to the board while the module is in error.
    const std::size_t off = peer.Texts().size();
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(peer.Texts().size(), off);
    status.ClearError();
    // The first "WDT:7d00;" has arrived by now, so after_last cannot return the whole list here.
    // Three commands are awaited because three are compared.
    ASSERT_TRUE(peer.WaitFor(
        [](const std::vector<std::string>& t) { return after_last(t, "WDT:7d00;").size() >= 3; }));
    // Coming back sends "RDY;" and the normal watchdog time, but no "INIT;", even though this
    // board does not keep its values.
    const auto back = after_last(peer.Texts(), "WDT:7d00;");
    EXPECT_EQ(std::vector<std::string>(back.begin(), back.begin() + 3),
              (std::vector<std::string>{"RDY;", "WDT:2710;", "TBI;"}));
    EXPECT_TRUE(Logged("R5100_ONLINE_BOARD (COM5): System relay is going off."));
    EXPECT_TRUE(Logged("R5100_ONLINE_BOARD (COM5): System relay is going on."));

    // An ICP error counts too while it turns the relay off.
    status.SetIcpError(0, true);
    // The peer was not cleared, so the count of 2 includes the command from the first error.
    ASSERT_TRUE(peer.WaitForCount("WDT:7d00;", 2));
    board->StopWorker();
    // Cleared after the stop, so no worker is left to switch the relay back on.
    status.SetIcpError(0, false);
}

// An instrument with no modules must not be taken for one in error.
TEST_F(BoardWorker, WithoutModulesTheSystemRelayStaysOn) {
    instrument().InitCnt(1, 0);
    auto board = MakeBoard(0, false);
    board->EndInitialisation(nullptr, nullptr);
    ASSERT_TRUE(board->StartWorker());
    // Twenty passes give a wrong decision ample chance to show.
    ASSERT_TRUE(peer.WaitForCount("TBI;", 20));
    EXPECT_FALSE(board->IsSystemRelayOff());
    board->StopWorker();
    const auto texts = peer.Texts();
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "WDT:7d00;"), 0);
}

// "WDT:0;" needs both conditions. In the other two cases the stop sends no such command, and the
// last watchdog time sent stays in force.
TEST_F(BoardWorker, StopDisarmsTheWatchdogOnlyWithTheRelayOnAndValuesKept) {
    struct Case {
        bool keepVals;
        bool moduleError;
        bool watchdogOff;
    };
    for (const Case& c :
         {Case{true, false, true}, Case{true, true, false}, Case{false, false, false}}) {
        SCOPED_TRACE(::testing::Message() << c.keepVals << c.moduleError);
        peer.Clear();
        BoardStatus& status = OneModule();
        auto board = MakeBoard(0, c.keepVals);
        board->EndInitialisation(nullptr, nullptr);
        ASSERT_TRUE(board->StartWorker());
        ASSERT_TRUE(peer.WaitForCount("TBI;", 1));
        if (c.moduleError) {
            status.SetError(5, 0, L"test error");
            // Stopping before the relay is off would test the case with the relay on instead.
            ASSERT_TRUE(WaitUntil([&] { return board->IsSystemRelayOff(); }));
        }
        // The stop comes before ClearError; otherwise the worker could turn the relay on again and
        // then disarm the watchdog.
        board->StopWorker();
        status.ClearError();
        const auto texts = peer.Texts();
        EXPECT_EQ(texts.back() == "WDT:0;", c.watchdogOff);
        // The count also rules out a "WDT:0;" sent earlier than the stop.
        EXPECT_EQ(std::count(texts.begin(), texts.end(), "WDT:0;"), c.watchdogOff ? 1 : 0);
    }
}

// A worker held up by an unacknowledged trigger must still notice a stop request, and must not
// poll while it is held.
TEST_F(BoardWorker, StopEndsTheWaitWhileContinuousSavingSwitchesItsPiece) {
    r6600::IntervalTrigger& trigger = r6600::IntervalTrigger::Global();
    // The worker's start fires the trigger, which nobody acknowledges.
    trigger.Setup(true, 0, 600 * platform::kFiletimeUnitsPerSecond, false);
    auto board = MakeBoard(0, false);
    board->EndInitialisation(nullptr, nullptr);
    ASSERT_TRUE(board->StartWorker());
    ASSERT_TRUE(peer.WaitForCount("WDT:2710;", 1));
    // Waits past 1000 ms on the manual clock, so that the absence of polls is observed over some
    // time.
    ASSERT_TRUE(WaitUntil([&] { return trigger.IsFired() && clock.monotonic_ms() > 1000; }));
    // Used in place of StopWorker so that the time until the worker ends can be measured from the
    // request.
    board->RequestStop();
    const int64_t stopped = clock.monotonic_ms();
    ASSERT_TRUE(WaitUntil([&] { return !board->IsWorkerRunning(); }, 5s));
    // Manual-clock time: the waiting worker has to look at the request at least this often.
    EXPECT_LE(clock.monotonic_ms() - stopped, 200);
    const auto texts = peer.Texts();
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "TBI;"), 0);
}

// --- Publication (engine build) ---------------------------------------------------------

class FixedSegmentBoardPublication : public BoardWorker {
  protected:
    // Blocks left under these names by an earlier run are removed before the board creates its
    // own. The engine build is switched on here, before a board exists.
    void SetUp() override {
        BoardWorker::SetUp();
        Remove();
        set_engine_build(true);
    }
    void TearDown() override {
        Remove();
        BoardWorker::TearDown();
    }
    // Unlike the other worker tests, these run on the real clock.
    bool UsesManualClock() const override { return false; }
    static void Remove() {
        // Each block has a data and a mutex name. Results are ignored, since a name that does not
        // exist is the normal case.
        for (const std::string name : {"R5100_ONLINE_BOARD", "R5100_ONLINE_BOARD_2"}) {
            ::shm_unlink(("/SharedVorlaData-" + name).c_str());
            ::shm_unlink(("/SharedVorlaMutex-" + name).c_str());
        }
    }
};

// Fills all three parts of the block with distinct values, reads it from another process while the
// worker runs, and then checks what remains after the end.
TEST_F(FixedSegmentBoardPublication, BlockShowsRelaysLoopsAndInputsUntilTheWorkerEnds) {
    constexpr std::array<double, 4> limits{2.0, 8.0, 1.0, 9.0};
    // Relays 0 and 2 hang on the measurement at 8.5, relay 1 on the one at 5.0, which lies within
    // all four limits. The last number of the relay lines tells them apart: 1, 2, 1.
    auto alarmed = alarmed_measurement(1, limits, {{0, {0, 0, 1, 0, 0}}, {2, {0, 0, 1, 0, 0}}});
    auto quiet = alarmed_measurement(2, limits, {{1, {0, 0, 1, 0, 0}}});
    auto low = measurement(3);
    auto mid = measurement(4);
    auto binary = measurement(5, true);
    set_reading(*alarmed, 8.5);
    set_reading(*quiet, 5.0);
    set_reading(*low, 0.0);
    set_reading(*mid, 16.0);
    std::vector<r6600::RelayRecord> relays(3);
    std::vector<std::shared_ptr<const r6600::LoopRecord>> loops;
    for (int32_t i = 0; i < 3; ++i)
        relays[static_cast<std::size_t>(i)].relayNumber = i;
    // Loop 0 follows measurement 3 and loop 1 measurement 4: reading 0.0 gives 4.0000 and 16.0
    // gives 12.0000.
    for (int32_t i = 0; i < 2; ++i) {
        auto loop = std::make_shared<r6600::LoopRecord>();
        loop->enabled = 1;
        loop->loopIndex = i;
        loop->measurementId = 3 + i;
        loops.push_back(loop);
    }
    peer.SetAnswer([](const std::string& c) { return c == "TBI;" ? "BIN:5,0;" : "ACK;"; });
    auto board = MakeBoard(0, false);
    ASSERT_TRUE(board->AddRelays(relays));
    ASSERT_TRUE(board->AddLoops(loops, nullptr));
    int32_t code = -1;
    std::vector<std::wstring> errors;
    ASSERT_TRUE(board->AddBinaryInput(binary.get(), code, errors));
    // The binary buffer is absent because it was handed over through AddBinaryInput above.
    for (auto* b : {alarmed.get(), quiet.get(), low.get(), mid.get()})
        board->BindMeasurement(b);
    board->EndInitialisation(nullptr, nullptr);
    ASSERT_TRUE(board->StartWorker());
    // The second poll comes after the first pass's block was written.
    ASSERT_TRUE(peer.WaitForCount("TBI;", 2));
    // A mapping of our own sees the header after the worker has removed the names.
    const int fd = ::open("/dev/shm/SharedVorlaData-R5100_ONLINE_BOARD", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    // The 12 bytes are the header in front of the block: alive, capacity and used length. The
    // mapping stays valid after the descriptor is closed and the name is unlinked.
    void* header = ::mmap(nullptr, 12, PROT_READ, MAP_SHARED, fd, 0);
    ::close(fd);
    ASSERT_NE(header, MAP_FAILED);

    // The block starts with four words, then relays of 12 bytes from 16, loops of 16 bytes from
    // 1552 and inputs from 3600. The gap from 16 to 1552 holds 128 relays, the one from 1552 to
    // 3600 holds 128 loops. The script blanks the used ranges, for example 16 to 52 for three
    // relays, and requires zeros everywhere else.
    const auto out = test::python_output(R"(
import mmap, os, struct, sys
fd = os.open('/dev/shm/SharedVorlaData-R5100_ONLINE_BOARD', os.O_RDONLY)
m = mmap.mmap(fd, 0, prot=mmap.PROT_READ)
alive, capacity, used = struct.unpack_from('<iii', m, 0)
d = m[12:12 + capacity]
print(alive, capacity, used, *struct.unpack_from('<iIII', d, 0))
for i in range(3):
    print('relay', *struct.unpack_from('<Iii', d, 16 + 12 * i))
for i in range(2):
    s, c, ma = struct.unpack_from('<Iid', d, 1552 + 16 * i)
    print('loop', s, c, '%.4f' % ma)
print('inputs', *struct.unpack_from('<IiII', d, 3600))
used_ranges = [(0, 16), (16, 52), (1552, 1584), (3600, 3616)]
rest = bytearray(d)
for a, b in used_ranges:
    rest[a:b] = bytes(b - a)
print('zeros', rest == bytes(len(rest)), len(d))
)");
    // Must follow the python run, because the worker's end removes the names the script opens.
    board->StopWorker();
    // Without output from python the block's contents go unchecked, but the header check below
    // still runs.
    if (out) {
        EXPECT_EQ(*out,
                  "1 3728 3728 2 3 2 1\n"
                  "relay 1 -1 1\nrelay 1 -1 2\nrelay 1 -1 1\n"
                  "loop 1 -1 4.0000\nloop 1 -1 12.0000\n"
                  "inputs 1 -1 5 0\n"
                  "zeros True 3728\n");
    }
    // Starts at -1, so the 0 expected below must have come from the mapping.
    int32_t alive = -1;
    std::memcpy(&alive, header, sizeof alive);
    ::munmap(header, 12);
    // A reader that still holds a mapping learns from this word that the publisher is gone.
    EXPECT_EQ(alive, 0);
    EXPECT_FALSE(SharedMemorySegment("R5100_ONLINE_BOARD").Exists());
}

// Readers must find a complete block with its counts even when the first pass is held up.
TEST_F(FixedSegmentBoardPublication, TheBlockIsWrittenAtTheStartBeforeAnyPass) {
    r6600::IntervalTrigger& trigger = r6600::IntervalTrigger::Global();
    // The start fires the trigger, which nobody acknowledges: no pass runs.
    trigger.Setup(true, 0, 600 * platform::kFiletimeUnitsPerSecond, false);
    auto board = MakeBoard(0, false);
    ASSERT_TRUE(board->AddRelays(std::vector<r6600::RelayRecord>(3)));
    board->EndInitialisation(nullptr, nullptr);
    ASSERT_TRUE(board->StartWorker());
    // The watchdog command is the last of the start commands.
    ASSERT_TRUE(peer.WaitForCount("WDT:2710;", 1));
    ASSERT_TRUE(WaitUntil([&] { return trigger.IsFired(); }));
    // The file is the 12-byte header followed by the block, so offsets counted from the file's
    // start are 12 higher than those in the block.
    const std::string data = test::read_bytes("/dev/shm/SharedVorlaData-R5100_ONLINE_BOARD");
    ASSERT_EQ(data.size(), 12u + r6600::kOnlineBoardBlockSize);
    // Copies the four bytes instead of casting the pointer, which keeps alignment out of the
    // question.
    const auto word = [&](std::size_t at) {
        uint32_t value = 0;
        std::memcpy(&value, data.data() + at, 4);
        return value;
    };
    // Used length, then the marker and the counts: 3 relays, no loops, the binary record.
    EXPECT_EQ(word(8), uint32_t(r6600::kOnlineBoardBlockSize));
    EXPECT_EQ(word(12), 2u);
    EXPECT_EQ(word(16), 3u);
    EXPECT_EQ(word(20), 0u);
    EXPECT_EQ(word(24), 1u);
    const auto texts = peer.Texts();
    // With no poll sent, the block can only have come from the worker's start.
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "TBI;"), 0);
    board->StopWorker();
}

// Both peers give the same answer, so a difference between the two blocks comes from the boards'
// numbers alone.
TEST_F(FixedSegmentBoardPublication, TwoBoardsPublishTheSecondUnderItsNumber) {
    peer.SetAnswer([](const std::string& c) { return c == "TBI;" ? "BIN:3,0;" : "ACK;"; });
    peer2.SetAnswer([](const std::string& c) { return c == "TBI;" ? "BIN:3,0;" : "ACK;"; });
    auto first = MakeBoard(1, false);
    // Each board needs a port of its own; the second one talks to peer2.
    auto second = MakeBoard(2, false, kSecondPort);
    for (auto* b : {first.get(), second.get()}) {
        b->EndInitialisation(nullptr, nullptr);
        ASSERT_TRUE(b->StartWorker());
    }
    // A second poll means that the first pass, and with it the block, is complete.
    ASSERT_TRUE(peer.WaitForCount("TBI;", 2));
    ASSERT_TRUE(peer2.WaitForCount("TBI;", 2));
    // Reads the bits word, 8 bytes into the inputs record at 3600. The 64-bit result lets -1 mean
    // a block of the wrong size without matching any 32-bit value.
    const auto bits = [](const std::string& name) -> int64_t {
        const std::string data = test::read_bytes("/dev/shm/SharedVorlaData-" + name);
        if (data.size() != 12u + r6600::kOnlineBoardBlockSize)
            return -1;
        uint32_t value = 0;
        std::memcpy(&value, data.data() + 12 + 3608, 4);
        return value;
    };
    // Board 1 publishes under the name without a number, although GetName gives it the suffix
    // "_1"; board 2 keeps its suffix in both. The answer 3 stays 0x3 on the first and becomes 0x30
    // on the second.
    EXPECT_EQ(bits("R5100_ONLINE_BOARD"), 0x3);
    EXPECT_EQ(bits("R5100_ONLINE_BOARD_2"), 0x30);
    first->StopWorker();
    second->StopWorker();
    EXPECT_FALSE(SharedMemorySegment("R5100_ONLINE_BOARD_2").Exists());
}

}  // namespace
