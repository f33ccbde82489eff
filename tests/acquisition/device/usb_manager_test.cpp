// The USB manager over a keyboard in memory, on a manual clock: the LED steps it writes,
// the answers, the queue and the messages to the main window.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "acquisition/device/usb_manager.h"
#include "platform/clock.h"
#include "platform/keyboard_leds.h"
#include "platform/ui_poster.h"
#include "system/program_log_fixture.h"

namespace {

constexpr uint32_t kWindow = 77;

class RecordingPoster : public platform::UiPoster {
  public:
    // Only the value in wparam is kept: the tests see 0 when a command starts or restarts and 1
    // when the manager has nothing left to run.
    bool Post(uint32_t window, uint32_t message, uintptr_t wparam, intptr_t) override {
        if (window == kWindow && message == UsbManager::kMessage)
            posted.push_back(int(wparam));
        return true;
    }
    std::vector<int> posted;
};

class UsbManagerTest : public test::ProgramLogTest {
  protected:
    // Clock and poster are installed before the manager is built. The manager takes over the LEDs,
    // so leds_ is a plain pointer that is valid until manager_ is reset. Num Lock starts lit,
    // which lets the tests see whether the toggles were undone.
    void SetUp() override {
        test::ProgramLogTest::SetUp();
        platform::set_clock(&clock_);
        platform::set_ui_poster(&poster_);
        auto leds = std::make_unique<platform::FakeKeyboardLeds>(platform::kLedNumLock);
        leds_ = leds.get();
        manager_ = std::make_unique<UsbManager>(std::move(leds));
        manager_->SetWindow(kWindow);
    }
    void TearDown() override {
        manager_.reset();
        platform::set_ui_poster(nullptr);
        platform::set_clock(nullptr);
        test::ProgramLogTest::TearDown();
    }
    // n timer calls 50 ms apart.
    void Ticks(int n) {
        // The clock moves before the call, so each tick can carry a step: Ticks(6) sends one whole
        // command.
        for (int i = 0; i < n; ++i) {
            clock_.Advance(50);
            manager_->Tick();
        }
    }
    std::vector<int> Masks() const {
        std::vector<int> masks;
        for (const auto& w : leds_->Writes())
            masks.push_back(w.mask);
        return masks;
    }
    bool Logged(const std::string& text) const {
        const std::vector<std::string> lines = ProgramMessages();
        return std::find(lines.begin(), lines.end(), text) != lines.end();
    }

    platform::ManualClock clock_;
    RecordingPoster poster_;
    platform::FakeKeyboardLeds* leds_ = nullptr;
    std::unique_ptr<UsbManager> manager_;
};

// Six steps are three masks, each toggled twice: 7, then the first code, then the second, so (3,
// 2) gives 7, 7, 3, 3, 2, 2. A repeated toggle cancels itself, which is why Num Lock alone is lit
// at the end.
TEST_F(UsbManagerTest, CommandTogglesSixStepsAtTickPaceAndLeavesTheLedsAsTheyWere) {
    clock_.Advance(1000);
    manager_->Register(3, 2);
    EXPECT_TRUE(manager_->IsBusy());
    EXPECT_EQ(poster_.posted, std::vector<int>({0}));

    Ticks(1);
    // A timer call sooner than 50 ms after the last step sends nothing.
    clock_.Advance(30);
    manager_->Tick();
    EXPECT_EQ(leds_->Writes().size(), 1u);
    Ticks(5);
    EXPECT_EQ(Masks(), std::vector<int>({7, 7, 3, 3, 2, 2}));
    for (size_t i = 1; i < leds_->Writes().size(); ++i)
        EXPECT_GE(leds_->Writes()[i].at_ms - leds_->Writes()[i - 1].at_ms, 50);
    EXPECT_EQ(leds_->Lit(), platform::kLedNumLock);

    // F20's confirmation of code 4 is not this command's; F15 (code 3) finishes it.
    manager_->ConfirmIfExpected(4);
    EXPECT_TRUE(manager_->IsBusy());
    manager_->Confirm(3);
    EXPECT_FALSE(manager_->IsBusy());
    EXPECT_EQ(poster_.posted, std::vector<int>({0, 1}));
    EXPECT_TRUE(Logged("USB Manager: starting cmd 3, 2"));
    EXPECT_FALSE(Logged("USB Manager: VK_NUMLOCK error"));
}

// The right code after three of six steps is logged and otherwise ignored. The remaining three
// steps follow, and the same code then finishes the command.
TEST_F(UsbManagerTest, ConfirmBeforeTheLastStepIsUnexpectedAndTheCommandGoesOn) {
    manager_->Register(3, 2);
    Ticks(3);
    manager_->Confirm(3);
    EXPECT_TRUE(Logged("USB Manager: unexpected confirm"));
    EXPECT_TRUE(manager_->IsBusy());
    Ticks(3);
    manager_->Confirm(3);
    EXPECT_FALSE(manager_->IsBusy());
}

// One step leaves mask 7 toggled. Starting over from there would invert the LEDs for the whole new
// command, so the restart waits for the next tick, which writes the second 7: 1 + 1 + 6 = 8
// writes.
TEST_F(UsbManagerTest, ErrorAnswerAfterAnOddStepRestartsAtTheNextTickWithTheLedsBack) {
    manager_->Register(3, 2);
    Ticks(1);
    manager_->Confirm(7);  // F19
    EXPECT_TRUE(Logged("USB Manager: error state"));
    EXPECT_TRUE(Logged("USB Manager: restarting cmd 3, 2"));
    // The outstanding toggle goes first, then the command starts again.
    Ticks(1);
    EXPECT_EQ(poster_.posted, std::vector<int>({0, 0}));
    EXPECT_EQ(leds_->Lit(), platform::kLedNumLock);
    Ticks(6);
    EXPECT_EQ(Masks(), std::vector<int>({7, 7, 7, 7, 3, 3, 2, 2}));
    EXPECT_EQ(leds_->Lit(), platform::kLedNumLock);
    manager_->Confirm(3);
    EXPECT_FALSE(manager_->IsBusy());
}

// After two steps the pair of 7s is complete and the LEDs are as they were, so Confirm restarts
// the command itself: the second 0 is posted before another tick. A wrong code restarts midway,
// where the right one would be logged as unexpected.
TEST_F(UsbManagerTest, WrongConfirmationAfterAnEvenStepRestartsAtOnce) {
    manager_->Register(3, 2);
    Ticks(2);
    manager_->Confirm(5);
    EXPECT_TRUE(Logged("USB Manager: confirm error (5 received, 3 expected)"));
    EXPECT_EQ(poster_.posted, std::vector<int>({0, 0}));
    Ticks(6);
    EXPECT_EQ(Masks(), std::vector<int>({7, 7, 7, 7, 3, 3, 2, 2}));
}

// Waiting commands have one slot per first code. (4, 5) overwrites (4, 1) in slot 4; (3, 6) takes
// slot 3 and is cleared when (3, 2), already running, is asked for again. That leaves (4, 5) to
// follow.
TEST_F(UsbManagerTest, QueueDropsARepeatAndKeepsTheLatestPairPerFirstCode) {
    manager_->Register(3, 2);
    manager_->Register(4, 1);
    EXPECT_TRUE(Logged("USB Manager: cmd delayed"));
    manager_->Register(4, 5);  // replaces (4, 1)
    manager_->Register(3, 6);
    manager_->Register(3, 2);  // the running pair: its queued slot is cleared
    EXPECT_TRUE(Logged("USB Manager: cmd removed for redundancy"));
    Ticks(6);
    leds_->ClearWrites();
    manager_->Confirm(3);
    EXPECT_TRUE(Logged("USB Manager: from stack"));
    EXPECT_TRUE(manager_->IsBusy());
    // Going on to the queued command posts a second 0 with no 1 in between, so the window hears of
    // the end once, after (4, 5).
    EXPECT_EQ(poster_.posted, std::vector<int>({0, 0}));
    Ticks(6);
    EXPECT_EQ(Masks(), std::vector<int>({7, 7, 4, 4, 5, 5}));
    manager_->Confirm(4);
    EXPECT_FALSE(manager_->IsBusy());
    EXPECT_EQ(poster_.posted, std::vector<int>({0, 0, 1}));
}

TEST_F(UsbManagerTest, QueuedCommandKeepsTheManagerBusy) {
    manager_->Register(3, 2);
    manager_->Register(4, 1);
    Ticks(6);
    manager_->Confirm(3);
    // (4, 1) runs now; the device keeps waiting until it has finished too.
    EXPECT_TRUE(manager_->IsBusy());
}

// The six steps use the first six ticks; the other fourteen pass in silence. The time-out posts a
// 1 as a confirmation would and does not repeat the command, so the writes stay at six.
TEST_F(UsbManagerTest, SilenceFinishesTheCommandAfterTwentyTicks) {
    manager_->Register(3, 2);
    Ticks(19);
    EXPECT_TRUE(manager_->IsBusy());
    Ticks(1);
    EXPECT_FALSE(manager_->IsBusy());
    EXPECT_TRUE(Logged("USB Manager: timeout while sending 3, 2"));
    EXPECT_EQ(poster_.posted, std::vector<int>({0, 1}));
    EXPECT_EQ(leds_->Writes().size(), 6u);
}

TEST_F(UsbManagerTest, RefusedWritesEndTheCommandAtTheTimeOut) {
    leds_->SetFailing(true);
    manager_->Register(3, 2);
    Ticks(19);
    EXPECT_TRUE(manager_->IsBusy());
    Ticks(1);
    EXPECT_FALSE(manager_->IsBusy());
    EXPECT_TRUE(Logged("USB Manager: error while sending input (write refused)"));
    EXPECT_TRUE(Logged("USB Manager: timeout while sending 3, 2"));
}

// Both codes are checked: (2, 7) fails on its second, (0, 3) and (7, 1) on their first, one on
// either side of the range. A refused pair leaves nothing but its log line.
TEST_F(UsbManagerTest, CodesOutsideOneToSixAreLoggedAndNothingRuns) {
    struct Case {
        int a, b;
        const char* line;
    };
    for (const Case& c :
         {Case{2, 7, "USB Manager: triplet2 error"}, Case{0, 3, "USB Manager: triplet1 error"},
          Case{7, 1, "USB Manager: triplet1 error"}}) {
        manager_->Register(c.a, c.b);
        EXPECT_TRUE(Logged(c.line)) << c.a << ", " << c.b;
        EXPECT_FALSE(manager_->IsBusy()) << c.a << ", " << c.b;
    }
    Ticks(3);
    EXPECT_TRUE(leds_->Writes().empty());
    EXPECT_TRUE(poster_.posted.empty());
}

TEST_F(UsbManagerTest, KeyboardBacklightOptionSendsItsCommand) {
    manager_->SetOption(false);
    Ticks(6);
    EXPECT_EQ(Masks(), std::vector<int>({7, 7, 3, 3, 4, 4}));
    manager_->Confirm(3);
    leds_->ClearWrites();
    manager_->SetOption(true);
    Ticks(6);
    EXPECT_EQ(Masks(), std::vector<int>({7, 7, 3, 3, 3, 3}));
}

TEST_F(UsbManagerTest, WithoutAKeyboardDeviceCommandsAreDroppedAndNothingWaits) {
    test::write_bytes(dir_ / "KT7.cfg", "[USB MANAGER]\r\nkeyboard device=\r\n");
    std::unique_ptr<UsbManager> none = UsbManager::Create(dir_.Wide("KT7.cfg"));
    // The second manager is pointed at the configuration file itself, a path that exists but is no
    // keyboard. It must end up like the empty entry, without a channel.
    test::write_bytes(dir_ / "KT7.cfg",
                      "[USB MANAGER]\r\nkeyboard device=" + (dir_ / "KT7.cfg").string() + "\r\n");
    std::unique_ptr<UsbManager> unusable = UsbManager::Create(dir_.Wide("KT7.cfg"));
    EXPECT_TRUE(Logged("USB Manager: no keyboard device configured"));
    for (UsbManager* m : {none.get(), unusable.get()}) {
        EXPECT_FALSE(m->HasChannel());
        m->SetWindow(kWindow);
        m->Register(3, 2);
        EXPECT_FALSE(m->IsBusy());
        m->Tick();
    }
    EXPECT_TRUE(poster_.posted.empty());
    EXPECT_TRUE(Logged("USB Manager: no keyboard device, cmd 3, 2 dropped"));
}

}  // namespace
