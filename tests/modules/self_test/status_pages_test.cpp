// The status side of the self tests: the status thread against the simulated board (its
// request changes, its failures), and the temperature, strobo and battery read-outs.

#include <gtest/gtest.h>

#include <bit>
#include <chrono>
#include <functional>
#include <thread>

#include "self_test_fixture.h"
#include "modules/self_test/stat_engine.h"
#include "modules/self_test/self_test_screen_strobo.h"
#include "modules/self_test/self_test_screen_tmpr_and_bat.h"

namespace {

using test::SimulatedKt7Board;

// Polls from the test's thread while the engine's own thread works. The condition is tried before
// the clock, so one that already holds succeeds without a sleep; false means ten seconds passed
// without it, and the caller's ASSERT then ends the test instead of letting it hang.
bool wait_until(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// The status thread on the system clock: a board that answers only when the test lets it.
class StatEngineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        instrument().InitCnt(1, 1);
        // Clearing leaves the simulator without a board, so it has to come before the new board is
        // made; the driver is loaded last.
        usb_link::UsbSimulator::Instance().Clear();
        board_ = std::make_unique<SimulatedKt7Board>();
        LoadFtdiDriver({FtdiBackend::Simulator});
    }
    void TearDown() override {
        // The engine is a local of the test body and already destroyed here, so the driver is
        // unloaded after its user.
        UnloadFtdiDriver();
        usb_link::UsbSimulator::Instance().Clear();
    }
    // The statistics commands that set a mode (the reset's zero command left out).
    std::vector<std::vector<uint8_t>> ModeCommands() const {
        std::vector<std::vector<uint8_t>> found;
        // Byte 4 of a statistics command is its mode; zero marks the reset, which both the start
        // and the stop may add to the log.
        for (const auto& c : board_->CommandsWithCode(0x09))
            if (c[4] != 0)
                found.push_back(c);
        return found;
    }

    std::unique_ptr<SimulatedKt7Board> board_;
};

TEST_F(StatEngineTest, AChangedRequestIsSentOnceOnTheNextPass) {
    StatEngine engine;
    engine.SetRequest({0, 5.0f});
    ASSERT_TRUE(engine.Start());
    ASSERT_TRUE(wait_until([&] { return ModeCommands().size() == 1; }));
    board_->PushStatus(52000, 14658, 14658, 0);
    // Waiting for the first reply before changing the request makes sure the start went out with
    // 5.0, so 7.5 has to travel in a command of its own.
    ASSERT_TRUE(wait_until([&] { return engine.Latest().replies == 1; }));
    engine.SetRequest({0, 7.5f});
    // This reply lets the thread finish its pass and come round to the changed request.
    board_->PushStatus(52001, 14658, 14658, 0);
    ASSERT_TRUE(wait_until([&] { return ModeCommands().size() == 2; }));
    // One more pass with the request unchanged; a thread that repeated its command would push the
    // count past two.
    board_->PushStatus(52002, 14658, 14658, 0);
    ASSERT_TRUE(wait_until([&] { return engine.Latest().replies == 3; }));
    engine.Stop();
    // After the join the thread can add no more commands, so the lists read below are final.
    engine.Join();

    const auto modes = ModeCommands();
    ASSERT_EQ(modes.size(), 2u);  // the start and one change, nothing repeated
    EXPECT_EQ(modes[0][4], 65);
    EXPECT_EQ(modes[1][4], 65);
    // The frequency follows the mode byte as a big-endian float: 7.5 is 0x40F00000, so bytes 5 to
    // 8 are 40 F0 00 00.
    const uint32_t bits = std::bit_cast<uint32_t>(7.5f);
    EXPECT_EQ((std::vector<uint8_t>(modes[1].begin() + 5, modes[1].begin() + 9)),
              (std::vector<uint8_t>{uint8_t(bits >> 24), uint8_t(bits >> 16), uint8_t(bits >> 8),
                                    uint8_t(bits)}));
    EXPECT_EQ(engine.Latest().battery, 52002);
    EXPECT_EQ(engine.LastError(), L"");
    // The stop: the zero statistics command, then the stop command.
    const auto all = board_->Commands();
    ASSERT_GE(all.size(), 2u);
    EXPECT_EQ(all[all.size() - 2][0], 0x09);
    EXPECT_EQ(all[all.size() - 2][4], 0);
    EXPECT_EQ(all.back()[0], 0xDD);
}

TEST_F(StatEngineTest, FailuresEndTheThreadWithTheirText) {
    StatEngine engine;
    usb_link::UsbSimulator::Instance().Clear();  // no board
    // Start still succeeds without a board: connecting happens on the thread, so the failure shows
    // only in its end and in LastError.
    ASSERT_TRUE(engine.Start());
    ASSERT_TRUE(wait_until([&] { return !engine.IsRunning(); }));
    EXPECT_EQ(engine.LastError(), L"Error while connecting.");

    board_ = std::make_unique<SimulatedKt7Board>();
    // With a board present connecting works, and the failing write hits the start commands
    // instead. The same engine is started again, and the new text replaces the old one.
    usb_link::UsbSimulator::Instance().FailNextCall(usb_link::D2xxOp::Write, FT_IO_ERROR);
    ASSERT_TRUE(engine.Start());
    ASSERT_TRUE(wait_until([&] { return !engine.IsRunning(); }));
    EXPECT_EQ(engine.LastError(), L"Error while starting.");
}

class StatusPagesTest : public test::SelfTestFixture {
  protected:
    void SetUp() override {
        SelfTestFixture::SetUp();
        // Set after the base SetUp, which saves the old value for its TearDown, and before OpenOn,
        // because the module has the temperature and strobo pages only with this flag.
        instrument_globals().extendedTests = 1;
    }
    // ENTER, the replies read and the read time-out (the manual clock passes it at once),
    // then the tick that ends the run.
    void RunToTheEnd(TestScreenStat& page) {
        // Replies must be queued before this call, as nothing feeds the board during the run.
        screen_->OnEnterKey();
        WaitForEnd(page);
        harness_.Advance(ScreenModulTests::kTimerMs);
        harness_.RunUntilIdle();
        EXPECT_FALSE(screen_->IsBusy());
    }
    static std::vector<std::wstring> Texts(const TestScreen& page) {
        std::vector<std::wstring> texts;
        for (const PageLine& line : page.Lines())
            texts.push_back(line.text);
        return texts;
    }
};

TEST_F(StatusPagesTest, TemperatureAndBatteryShowTheirCodesAndKeepTheLastRecord) {
    auto& page = OpenOn<TestScreenTmprAndBat>(L"Temperature / Battery");
    // Raw 14658 (0x3942) reads as 20.0 degrees, while the two error codes used in this test,
    // 0xE12C and 0x8001, have the top bit set and are shown in hex.
    board_->QueueStatus(52000, 14658, 0xE12C, 0);
    RunToTheEnd(page);
    EXPECT_EQ(Texts(page), (std::vector<std::wstring>{L"Tin: 20.0 \u00B0C", L"Tout: error I2C (0xe12c)",
                                                      L"Vbat: 6.78 V"}));
    // One reply was queued, so the next read times out and ends the run with this error; the
    // record of that reply must survive it.
    EXPECT_EQ(page.Engine().LastError(), L"Error while reading values.");
    EXPECT_EQ(page.Record().replies, 1u);

    board_->QueueStatus(52000, 0x8001, 14658, 0);
    RunToTheEnd(page);
    EXPECT_EQ(Texts(page)[0], L"Tin: error (0x8001)");
}

TEST_F(StatusPagesTest, StroboInTachoModeShowsTheMeasuredFrequency) {
    auto& page = OpenOn<TestScreenStrobo>(L"Strobo");
    EXPECT_EQ(Texts(page), (std::vector<std::wstring>{L"USER", L"1.00 Hz", L"60.0 RPM"}));
    // No entry is queued, so EnterNumber returns false.
    screen_->OnF10Key();  // a cancelled entry changes nothing
    EXPECT_EQ(page.Request().frequency, 1.0f);
    screen_->OnEscKey();  // soft key 3: TACHO
    ASSERT_EQ(page.Request().tacho, 1);
    board_->QueueStatus(52000, 14658, 14658, 125829);
    RunToTheEnd(page);
    // In TACHO mode the frequency is a quotient with the status's fourth value as divisor:
    // 12582912 / 125829 is about 100.0001, displayed as 100 Hz.
    EXPECT_DOUBLE_EQ(page.ShownFrequency(), 12582912.0 / 125829.0);
    EXPECT_EQ(Texts(page)[0], L"TACHO");
    EXPECT_EQ(Texts(page)[1], L"100 Hz");
    EXPECT_EQ(board_->CommandsWithCode(0x09)[0][4], 129);
}

TEST_F(StatusPagesTest, StroboEntriesAndArrowsKeepTheFrequencyInItsBand) {
    auto& page = OpenOn<TestScreenStrobo>(L"Strobo");
    struct Case {
        void (TestScreenStrobo::*key)();
        std::wstring entry;
        float hz;
    };
    // RPM entries are divided by 60, then every result is held between 1 and 111 Hz: 120 gives 2,
    // 7000 would give 116.7 and stops at 111, and -3 Hz rises to 1.
    const Case cases[] = {
        {&TestScreenStrobo::SoftKey1, L"0", 1.0f},        // 0 RPM
        {&TestScreenStrobo::SoftKey1, L"7000", 111.0f},   // 7000 RPM
        {&TestScreenStrobo::SoftKey2, L"50", 50.0f},
        {&TestScreenStrobo::SoftKey2, L"-3", 1.0f},
        {&TestScreenStrobo::SoftKey1, L"120", 2.0f},
    };
    for (const Case& c : cases) {
        screen_->entries.push_back(c.entry);
        (page.*c.key)();
        EXPECT_EQ(page.Request().frequency, c.hz) << std::string(c.entry.begin(), c.entry.end());
    }
    EXPECT_EQ(screen_->entryTitles, (std::vector<std::wstring>{L"RPM", L"RPM", L"Hz", L"Hz", L"RPM"}));

    // Back to 1 Hz, since the last case left 2.
    screen_->entries.push_back(L"1");
    page.SoftKey2();
    screen_->OnUpKey();
    // Up adds one RPM, from 60 to 61. The cast matches the float the request stores; the plain
    // double would not compare equal.
    EXPECT_EQ(page.Request().frequency, static_cast<float>(61.0 / 60.0));
    screen_->OnDownKey();
    // The first press returns to 1 Hz, the second meets the lower limit; the right key is checked
    // the same way below.
    screen_->OnDownKey();
    EXPECT_EQ(page.Request().frequency, 1.0f);  // not below 1 Hz
    screen_->OnLeftKey();
    EXPECT_EQ(page.Request().frequency, 2.0f);
    screen_->OnRightKey();
    screen_->OnRightKey();
    EXPECT_EQ(page.Request().frequency, 1.0f);
    // The arrows carry their pictures only without TACHO.
    EXPECT_NE(screen_button_bar().Button(14).enabled, 0);
    screen_->OnEscKey();
    EXPECT_EQ(screen_button_bar().Button(14).enabled, 0);
}

}  // namespace
