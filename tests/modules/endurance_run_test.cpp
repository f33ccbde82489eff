// The endurance test's timing against a fake analyser and a manual clock: the cycle of one
// point, the delays read afresh from the settings file, the log lines and the texts.

#include "modules/endurance_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "system/program_log_fixture.h"

namespace {

// Records the calls; StepTest and AdvanceTest follow a script set by the test.
class FakeAnalyser : public EnduranceTestHost {
  public:
    void StartTestTimer() override { calls.push_back("timer"); }
    void ReselectSet() override { calls.push_back("reselect"); }
    void AdvanceTest(EnduranceTest& test) override {
        calls.push_back("advance");
        test.SetCountdown(static_cast<uint32_t>(test.GetDelayAfterPoint()));
    }
    // Open, start (then the measurement runs for runMs), report finished.
    void StepTest(EnduranceTest& test) override {
        calls.push_back("step");
        if (!open) {
            open = true;
        } else if (!measuring) {
            measuring = true;
            test.OnMeasStarted();
            clock->Advance(runMs);
        } else {
            measuring = false;
            test.OnMeasFinished();
        }
    }
    std::vector<std::string> calls;
    platform::ManualClock* clock = nullptr;
    int64_t runMs = 0;
    bool open = false;
    bool measuring = false;
};

class EnduranceTestTest : public test::ProgramLogTest {
  protected:
    void SetUp() override {
        test::ProgramLogTest::SetUp();
        analyser_.clock = &clock_;
    }
    std::wstring Settings(const std::string& text) {
        test::write_bytes(dir_ / "KT7.cfg", text);
        return dir_.Wide("KT7.cfg");
    }
    // The messages that start with "Test".
    std::vector<std::string> TestLines() const {
        std::vector<std::string> out;
        for (const std::string& m : ProgramMessages())
            if (m.rfind("Test", 0) == 0)
                out.push_back(m);
        return out;
    }

    platform::ManualClock clock_{platform::kFiletimeUnixEpoch + 1234567};
    platform::ScopedClock scoped_{clock_};
    FakeAnalyser analyser_;
};

TEST(EnduranceTestTexts, DurationAndDelay) {
    const struct {
        int64_t units;
        const wchar_t* text;
    } durations[] = {{0, L"0s"},
                     {50000000, L"5s"},
                     {650000000, L"1m5s"},
                     {36050000000, L"1h0m5s"},
                     {29000000, L"2s"},
                     {36000000000, L"1h0m0s"}};
    for (const auto& d : durations)
        EXPECT_EQ(EnduranceTest::FormatDuration(d.units), d.text) << d.units;

    FakeAnalyser analyser;
    EnduranceTest test(analyser, L"");
    const struct {
        uint32_t countdown;
        const wchar_t* text;
    } delays[] = {{0, L""}, {900, L"test delay: 15m0s"}, {59, L"test delay: 59s"},
                  {60, L"test delay: 1m0s"}};
    for (const auto& d : delays) {
        test.SetCountdown(d.countdown);
        EXPECT_EQ(test.GetDelayText(), d.text) << d.countdown;
    }
}

TEST_F(EnduranceTestTest, DelaysComeFromTheFileWithDefaultsForBadValues) {
    const struct {
        std::string file;
        int32_t meas, point, machine, route;
    } cases[] = {
        {"", 5, 60, 900, 2700},
        {"[OTHER]\ndelay after meas=1\n", 5, 60, 900, 2700},
        {"[TEST]\ndelay after meas=-5\ndelay after point=x\ndelay after machine=30\n"
         "delay after route=0\n",
         5, 60, 30, 0},
    };
    for (const auto& c : cases) {
        EnduranceTest test(analyser_, Settings(c.file));
        EXPECT_EQ(test.GetDelayAfterMeas(), c.meas) << c.file;
        EXPECT_EQ(test.GetDelayAfterPoint(), c.point) << c.file;
        EXPECT_EQ(test.GetDelayAfterMachine(), c.machine) << c.file;
        EXPECT_EQ(test.GetDelayAfterRoute(), c.route) << c.file;
    }
}

// Open, measure for 3.5 s, wait 5 s, advance, wait the delay after point, open again; the
// duration and the summary are logged when the measurement is reported finished.
TEST_F(EnduranceTestTest, OnePointCycleAndItsLog) {
    analyser_.runMs = 3500;
    EnduranceTest test(analyser_, Settings("[TEST]\ndelay after point=2\n"));
    test.Start();
    EXPECT_EQ(analyser_.calls, (std::vector<std::string>{"timer", "reselect"}));
    analyser_.calls.clear();
    test.OnTimer();  // opens
    clock_.Advance(1500);
    test.OnTimer();  // starts; the measurement runs 3.5 s
    test.OnTimer();  // finished: 3.5 s measured of 5 s
    EXPECT_EQ(test.GetCountdown(), 5u);
    EXPECT_EQ(test.GetDelayText(), L"test delay: 5s");
    for (int i = 0; i < 5; ++i)
        test.OnTimer();
    EXPECT_EQ(analyser_.calls, (std::vector<std::string>{"step", "step", "step"}));
    test.OnTimer();
    EXPECT_EQ(analyser_.calls.back(), "advance");
    EXPECT_EQ(test.GetCountdown(), 2u);
    test.OnTimer();
    test.OnTimer();
    test.OnTimer();
    EXPECT_EQ(analyser_.calls.back(), "step");
    EXPECT_EQ(std::count(analyser_.calls.begin(), analyser_.calls.end(), "step"), 4);
    EXPECT_EQ(TestLines(), (std::vector<std::string>{
                               "Test started", "Test meas duration: 3s",
                               "Test total duration: 5s", "Test total meas duration: 3s 70%",
                               "Test battery level: -1%"}));
}

TEST_F(EnduranceTestTest, FinishedWithoutStartAndZeroDelay) {
    EnduranceTest test(analyser_, Settings("[TEST]\ndelay after meas=0\n"));
    test.OnMeasFinished();  // a measurement started before the test
    EXPECT_EQ(test.GetCountdown(), 0u);
    test.OnTimer();
    EXPECT_EQ(analyser_.calls, (std::vector<std::string>{"advance"}));
    EXPECT_EQ(TestLines(), (std::vector<std::string>{"Test started"}));
}

// A second start keeps the first time; the share truncates; a summary in the test's first
// millisecond logs 0 % rather than dividing by zero.
TEST_F(EnduranceTestTest, FinishTimesTheRunningMeasurement) {
    {
        EnduranceTest test(analyser_, L"");
        test.Finish();
    }
    EnduranceTest test(analyser_, L"");
    clock_.Advance(1000);
    test.OnMeasStarted();
    clock_.Advance(1000);
    test.OnMeasStarted();
    clock_.Advance(998);
    test.Finish();  // 1.998 s measured of 2.998 s: 66.6 %
    const std::vector<std::string> lines = TestLines();
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "Test started", "Test finished", "Test total duration: 0s",
                         "Test total meas duration: 0s 0%", "Test battery level: -1%",
                         "Test started", "Test meas duration: 1s", "Test total duration: 2s",
                         "Test total meas duration: 1s 66%", "Test battery level: -1%",
                         "Test finished", "Test total duration: 2s",
                         "Test total meas duration: 1s 66%", "Test battery level: -1%"}));
}

}  // namespace
