/*
 * Checks a board's status from its setters to its three outlets: the change mark that TakeChanged
 * reads and clears, the program log, and a summary in shared memory. The first tests stay within
 * the process and compare marks, getters and log lines after each call. The later ones let a
 * Python process decode the mapped bytes, so the layout is checked independently of the C++ code.
 * The segment is either attached by the test under a name of its own or, with the engine build
 * switched on, created by Init under a fixed name. Log fixture, manual clock and segment names
 * have to be set up before the first Init or error that uses them.
 */
#include "acquisition/device/board_status.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "support/test_support.h"
#include "system/program_log_fixture.h"
#include "system/shared_memory_segment.h"

namespace {

using Lines = std::vector<std::string>;

// Gives each test a fresh status for board 0. Init leaves the change mark set, so a test that
// wants to see a mark arise calls TakeChanged first to use it up.
class BoardStatusTest : public test::ProgramLogTest {
  protected:
    void SetUp() override {
        test::ProgramLogTest::SetUp();
        status.Init(0);
    }

    BoardStatus status;
};

TEST_F(BoardStatusTest, TheFirstErrorWinsUntilItIsCleared) {
    EXPECT_TRUE(status.TakeChanged());  // Init shows itself
    status.SetError(5, 3, L"set-up command not sent");
    // Arrives while error 5 stands, so it is dropped: code, detail and text stay as they were, and
    // the log gets no line.
    status.SetError(7, 1, L"later");
    EXPECT_EQ(status.GetErrorCode(), 5);
    EXPECT_EQ(status.GetErrorDetail(), 3);
    EXPECT_EQ(status.GetErrorText(), L"set-up command not sent");
    EXPECT_TRUE(status.TakeChanged());
    // The call before has cleared the mark, so each change is reported once.
    EXPECT_FALSE(status.TakeChanged());

    status.ClearError();
    EXPECT_TRUE(status.TakeChanged());
    status.ClearError();  // nothing to clear: no line, no change
    EXPECT_FALSE(status.TakeChanged());
    // The same call that was dropped above is taken now, because ClearError has made room for a
    // new first error.
    status.SetError(7, 1, L"later");
    EXPECT_EQ(status.GetErrorCode(), 7);
    EXPECT_EQ(ProgramMessages(),
              (Lines{"Board_0: error (5)", "Board_0: ok", "Board_0: error (7)"}));
}

// Runs the three per-input flags through one sequence: on, on again, an input that does not exist,
// off. Two of the four calls change something, so each flag leaves two log lines.
TEST_F(BoardStatusTest, InputFlagsLogOnlyTheirChanges) {
    struct Case {
        void (BoardStatus::*set)(uint32_t, bool);
        const char* on;
        const char* off;
    };
    const Case cases[] = {
        {&BoardStatus::SetIcpError, "Board_0: icp err 2", "Board_0: icp ok 2"},
        {&BoardStatus::SetAcOverload, "Board_0: overload ac 2", "Board_0: overload ac ok 2"},
        {&BoardStatus::SetDcOverload, "Board_0: overload dc 2", "Board_0: overload dc ok 2"},
    };
    Lines expected;
    for (const Case& c : cases) {
        // Uses up the mark left by Init or by the previous flag's switch-off; otherwise the check
        // after setting would pass even if the setter marked nothing.
        status.TakeChanged();
        (status.*c.set)(2, true);
        (status.*c.set)(2, true);
        EXPECT_TRUE(status.TakeChanged());
        (status.*c.set)(4, true);  // there are four inputs
        // Inputs count from 0 to 3, so 4 is ignored without a mark or a line.
        EXPECT_FALSE(status.TakeChanged());
        (status.*c.set)(2, false);
        expected.push_back(c.on);
        expected.push_back(c.off);
    }
    EXPECT_EQ(ProgramMessages(), expected);

    // Input 2 is off again after the loop, and setting input 3 is enough to make the answer true:
    // it covers the inputs together.
    EXPECT_FALSE(status.HasIcpError());
    status.SetIcpError(3, true);
    EXPECT_TRUE(status.HasIcpError());
}

TEST_F(BoardStatusTest, ProgressFollowsItsStates) {
    int32_t state = 0;
    uint32_t value = 0;
    uint32_t start = 0;
    int64_t remaining = 0;
    // A wait keeps its first amount as the start and never shows more.
    const uint32_t waits[][3] = {{30, 30, 30}, {40, 30, 30}, {10, 10, 30}};
    // Columns are the amount passed, the value shown and the start shown. 40 after 30 is limited
    // to 30, and 10 shows as 10 of 30, so a display never runs backwards or over its full length.
    for (const auto& w : waits) {
        status.Wait(w[0]);
        status.GetProgress(state, value, start, remaining);
        EXPECT_EQ(state, BoardStatus::kWaiting);
        EXPECT_EQ(value, w[1]);
        EXPECT_EQ(start, w[2]);
    }

    status.StartTimed(1000);
    status.Elapse(300);
    status.GetProgress(state, value, start, remaining);
    EXPECT_EQ(state, BoardStatus::kTimed);
    EXPECT_EQ(remaining, 700);

    // Once the user has ended the measurement, neither time nor idling changes it.
    status.SetFinished();
    // Would bring the remaining time from 700 to 400 if it still counted.
    status.Elapse(300);
    status.SetIdle();
    status.GetProgress(state, value, start, remaining);
    EXPECT_EQ(state, BoardStatus::kFinished);
    EXPECT_EQ(remaining, 700);

    // Stopping ends the finished state, so the SetIdle that was ignored above takes effect now.
    status.SetStopped();
    status.SetIdle();
    status.GetProgress(state, value, start, remaining);
    EXPECT_EQ(state, BoardStatus::kIdle);
    EXPECT_FALSE(status.IsPassStarted());
    status.MarkPassStart();
    EXPECT_TRUE(status.IsPassStarted());

    // A reset before the next start clears everything but the number.
    status.SetEndOfDataMark();
    status.SetNonRealTime(true);
    // Has to clear the end mark and the real-time flag set just before, as well as the initialised
    // state, while the name from Init stays.
    status.Reset();
    status.GetProgress(state, value, start, remaining);
    EXPECT_EQ(state, BoardStatus::kIdle);
    EXPECT_FALSE(status.IsEndOfData());
    EXPECT_FALSE(status.IsNonRealTime());
    EXPECT_FALSE(status.IsInitialised());
    EXPECT_EQ(status.GetName(), L"Board_0");
}

TEST_F(BoardStatusTest, BoardFlagsMarkOnlyChanges) {
    status.TakeChanged();
    status.SetNonRealTime(true);
    status.SetNonRealTime(true);
    status.SetNonRealTime(false);
    status.SetWaitingForTrigger(true);
    // One mark stands for all changes since the last call, here the real-time flag and the trigger
    // wait.
    EXPECT_TRUE(status.TakeChanged());
    status.SetWaitingForTrigger(true);
    // The counter is stored without a mark; its value is read back at the end.
    status.SetCounter(12);
    status.SetConditionInfo(false, 1, 2);  // off: the values are not taken
    EXPECT_FALSE(status.TakeChanged());
    status.SetConditionInfo(true, 1, 2);
    int32_t first = 0;
    int32_t second = 0;
    EXPECT_TRUE(status.GetConditionInfo(first, second));
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
    EXPECT_TRUE(status.TakeChanged());
    // Switched on with the values it already has, so nothing changes and no mark is set.
    status.SetConditionInfo(true, 1, 2);
    EXPECT_FALSE(status.TakeChanged());
    EXPECT_EQ(status.GetCounter(), 12);
    // The repeated call adds no line, and neither trigger wait, counter nor condition values write
    // to the log.
    EXPECT_EQ(ProgramMessages(), (Lines{"Board_0: error nonRT", "Board_0: RT"}));
}

TEST_F(BoardStatusTest, DisplayFlagsMarkOnlyChanges) {
    using Setter = void (BoardStatus::*)(bool);
    // The flags start as false, so the first call repeats the present value. Both directions are
    // checked, since a setter that marked only switching on would leave the display showing an old
    // flag.
    for (Setter set : {&BoardStatus::SetTriggerInfoShown, &BoardStatus::SetCycleFlag,
                       &BoardStatus::SetPendingFlag}) {
        status.TakeChanged();
        (status.*set)(false);  // as it was
        EXPECT_FALSE(status.TakeChanged());
        (status.*set)(true);
        EXPECT_TRUE(status.TakeChanged());
        (status.*set)(true);
        EXPECT_FALSE(status.TakeChanged());
        (status.*set)(false);
        EXPECT_TRUE(status.TakeChanged());
    }
}

TEST_F(BoardStatusTest, EngineIndicationsMarkChangesAndCarryTheTimeToTheRetrigger) {
    status.TakeChanged();
    status.SetWaiting(true, 30000000);
    EXPECT_TRUE(status.TakeChanged());
    status.SetWaiting(true, 30000000);
    EXPECT_FALSE(status.TakeChanged());
    // The flag is still true and only the time differs, which is enough for a mark.
    status.SetWaiting(true, 20000000);  // the time counts down: the display shows it
    EXPECT_TRUE(status.TakeChanged());
    EXPECT_TRUE(status.IsWaitingForRetrigger());
    int32_t state = -1;
    uint32_t value = 0;
    uint32_t start = 0;
    int64_t remaining = 0;
    status.GetProgress(state, value, start, remaining);
    EXPECT_EQ(state, BoardStatus::kIdle);  // an indication, not a progress state
    // The remaining time comes out through GetProgress even though the state is idle, so a reader
    // must not take idle to mean that no time is left.
    EXPECT_EQ(remaining, 20000000);
    status.SetWaiting(false, 0);
    EXPECT_FALSE(status.IsWaitingForRetrigger());
    EXPECT_TRUE(status.TakeChanged());

    struct Case {
        void (BoardStatus::*set)(bool);
        bool (BoardStatus::*get)() const;
    };
    // Setter and getter are paired in the table, so a setter that wrote to the other flag would
    // fail at its own getter.
    for (const Case& c : {Case{&BoardStatus::SetOutOfWindow, &BoardStatus::IsOutOfWindow},
                          Case{&BoardStatus::SetAveraging, &BoardStatus::IsAveraging}}) {
        (status.*c.set)(true);
        EXPECT_TRUE((status.*c.get)());
        EXPECT_TRUE(status.TakeChanged());
        (status.*c.set)(true);
        EXPECT_FALSE(status.TakeChanged());
    }
    // Set once more so that Reset has all three indications to clear; the other two are still on
    // from the loop.
    status.SetWaiting(true, 1);
    status.Reset();
    EXPECT_FALSE(status.IsWaitingForRetrigger());
    EXPECT_FALSE(status.IsOutOfWindow());
    EXPECT_FALSE(status.IsAveraging());
    // None of them reaches the published summary: its flags hold only the trigger wait.
    EXPECT_EQ(status.GetSummary()[20], 0);
}

// Adds a shared memory segment to the fixture, under a name of the test's own, and removes it even
// if a test stops halfway.
class BoardStatusSegmentTest : public BoardStatusTest {
  protected:
    void TearDown() override {
        ::shm_unlink(("/SharedVorlaData-" + name).c_str());
        ::shm_unlink(("/SharedVorlaMutex-" + name).c_str());
        // Comes after the unlinking, while the fixture is still whole; a name already gone only
        // makes shm_unlink return an error, which is ignored.
        BoardStatusTest::TearDown();
    }
    // The process number keeps test runs at the same time out of each other's segments.
    const std::string name = "r6600board" + std::to_string(::getpid());
};

TEST_F(BoardStatusSegmentTest, AnErrorPublishesTheSummaryForAnotherProgram) {
    if (!test::have_python())
        GTEST_SKIP() << "python3 missing";
    // A fixed local time for the publication stamp.
    platform::ManualClock clock(133485590450000000ULL, 0);
    platform::ScopedClock scoped(clock);
    auto segment = std::make_unique<SharedMemorySegment>(name);
    // Room for exactly one summary, 33 bytes. The test then hands the segment over and must not
    // use the moved pointer again.
    ASSERT_TRUE(segment->Create(BoardStatus::kSummarySize));
    segment->Unmap();  // the status opens it itself
    status.AttachSegment(std::move(segment));

    status.SetIcpError(1, true);
    status.SetAcOverload(3, true);
    status.SetNonRealTime(true);
    status.SetWaitingForTrigger(true);
    // Comes last on purpose: the summary published with the error has to hold the flags set before
    // it.
    status.SetError(17, 0, L"frame header");

    // The first 12 bytes are the segment's header, with the used length at offset 8; the summary
    // fills bytes 12 to 44. The '<' switches off padding, so the 8-byte time directly follows the
    // 4-byte size: 4 + 8 + 4 + 4 + 4 + 4 + 4 + 1 = 33.
    const std::string script =
        "import mmap, struct, sys\n"
        "with open(sys.argv[1], 'rb') as f:\n"
        "    m = mmap.mmap(f.fileno(), 0, prot=mmap.PROT_READ)\n"
        "    used = struct.unpack_from('<i', m, 8)[0]\n"
        "    size, time, err, icp, flags, ac, dc, nonrt = "
        "struct.unpack('<iQi4si4s4sB', m[12:45])\n"
        "    print(used, size, time, err, list(icp), flags, list(ac), list(dc), nonrt)\n";
    // The lists show the inputs by position: ICP error on input 1, AC overload on input 3, no DC
    // overload. The 1 between them is the trigger wait, the last one the lost real time.
    EXPECT_EQ(test::run_python(script, "/dev/shm/SharedVorlaData-" + name),
              "33 33 133485590450000000 17 [0, 1, 0, 0] 1 [0, 0, 0, 1] [0, 0, 0, 0] 1");

    // A new set-up gives the segment up: marked closed, its names removed.
    status.Init(1);
    EXPECT_EQ(status.GetName(), L"Board_1");
    EXPECT_FALSE(test::fs::exists("/dev/shm/SharedVorlaData-" + name));
}

TEST(BoardStatusOfModule, IsAttachedOnceAndResetBeforeAStart) {
    Instrument& inst = instrument();
    inst.InitCnt(1, 2);
    BoardStatus& status = board_status(inst.modules[1]);
    // Comparing addresses shows that a second request finds the status already attached to the
    // module and does not make a new one.
    EXPECT_EQ(&board_status(inst.modules[1]), &status);
    status.Init(1);
    status.SetEndOfDataMark();
    // Reaches the status through its module, so the reference taken above sees the cleared values.
    inst.ResetBoardStatuses();
    EXPECT_FALSE(status.IsEndOfData());
    EXPECT_FALSE(status.IsInitialised());
    // The instrument outlives this test, so its modules are set up anew here, after the last use
    // of the status reference.
    inst.InitCnt(1, 0);
}

}  // namespace

namespace {

// The engine build publishes under the fixed card names the online server reads.
class FixedSegmentBoardStatusTest : public test::ProgramLogTest {
  protected:
    // Clears away segments left by a run that broke off, since an old one with another capacity
    // would make Init fail. The switch comes last, so nothing is published before the names are
    // free.
    void SetUp() override {
        test::ProgramLogTest::SetUp();
        Remove();
        set_engine_build(true);
    }
    // The switch applies to the whole process, so it goes back first; left on, later tests would
    // publish under the fixed names too. As the names hold no process number, two runs at once
    // would disturb each other.
    void TearDown() override {
        set_engine_build(false);
        Remove();
        test::ProgramLogTest::TearDown();
    }
    static void Remove() {
        ::shm_unlink("/SharedVorlaData-R5100_CARD0");
        ::shm_unlink("/SharedVorlaMutex-R5100_CARD0");
    }
    // Reads the header's three numbers and the start of the summary in a separate process. The sum
    // runs over the 17 bytes from 28 to 44, the input flags, the board flags and the real-time
    // byte, so 0 means that none of them is set.
    static std::string Published() {
        const std::string script =
            "import mmap, struct, sys\n"
            "with open(sys.argv[1], 'rb') as f:\n"
            "    m = mmap.mmap(f.fileno(), 0, prot=mmap.PROT_READ)\n"
            "    alive, capacity, used = struct.unpack_from('<iii', m, 0)\n"
            "    size, time, err = struct.unpack_from('<iQi', m, 12)\n"
            "    print(alive, capacity, used, size, time, err, sum(m[28:45]))\n";
        return test::run_python(script, "/dev/shm/SharedVorlaData-R5100_CARD0");
    }
};

TEST_F(FixedSegmentBoardStatusTest, EngineBuildPublishesTheCardFromItsSetUp) {
    if (!test::have_python())
        GTEST_SKIP() << "python3 missing";
    const uint64_t start = 133485590450000000ULL;
    platform::ManualClock clock(start, 0);
    platform::ScopedClock scoped(clock);
    BoardStatus status;
    status.Init(0);
    // Init alone has created the segment and published a first summary, without an error.
    EXPECT_EQ(Published(), "1 33 33 33 " + std::to_string(start) + " 0 0");

    clock.Advance(1000);
    status.SetError(5, 0, L"first");
    clock.Advance(1000);
    status.SetError(6, 0, L"second");
    // 1000 ms are 10000000 steps of 100 ns. The stamp stays at the first error although the second
    // came a second later: a dropped error publishes nothing.
    EXPECT_EQ(Published(), "1 33 33 33 " + std::to_string(start + 10000000) + " 5 0");
    clock.Advance(1000);
    status.ClearError();
    // Clearing publishes again, so the stamp jumps to three seconds after the start and the code
    // returns to 0.
    EXPECT_EQ(Published(), "1 33 33 33 " + std::to_string(start + 30000000) + " 0 0");
}

TEST_F(FixedSegmentBoardStatusTest, ACardSegmentThatCannotBeCreatedIsLogged) {
    // A segment of that name with another capacity stays as it is.
    SharedMemorySegment other("R5100_CARD0");
    // 8 bytes cannot hold the 33-byte summary, so Init cannot use the segment it finds under its
    // name.
    ASSERT_TRUE(other.Create(8));
    BoardStatus status;
    status.Init(0);
    const auto messages = ProgramMessages();
    EXPECT_NE(std::find(messages.begin(), messages.end(), "Board_0 error: shared mem not created"),
              messages.end());
    // The failed attempt must not resize or replace a segment that someone else has open.
    EXPECT_EQ(other.GetCapacity(), 8);
}

}  // namespace
