// The lubrication panel: percentages, the state with its strict bounds, the instruction and
// its blinking, the value text, and the full refresh, driven by overall values given to the
// channel's buffer as the processor gives them.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "core/data_record_header.h"
#include "engine/pomur_channel.h"
#include "modules/wnd_pomur.h"
#include "storage/data_buffer_static.h"
#include "widgets/widgets_fixture.h"

namespace {

class PomurPanelTest : public test::WidgetsTest {
  protected:
    void SetUp() override {
        WidgetsTest::SetUp();
        channel_.Setup(1);
        panel_ = std::make_unique<WndPomur>(channel_);
        ASSERT_TRUE(panel_->Create(&main_, {0, 0, 600, 400}, 1));
        harness_.RunUntilIdle();
    }
    void TearDown() override {
        panel_->DestroyWindow();
        panel_.reset();
        WidgetsTest::TearDown();
    }

    // A complete (or still averaging) overall value published into the channel's buffer.
    void Give(double value, bool complete = true) {
        r6600::DataBuffer& buffer = *channel_.GetOverall();
        auto& overall = static_cast<r6600::DataBufferStatic&>(buffer);
        r6600::BufferLock guard(buffer);
        overall.value = value;
        r6600::DataRecordHeader h;
        h.SetItemId(buffer.GetItemId());
        time_ += 10000000;
        h.SetRecordTime(time_);
        h.SetStartTime(time_);
        h.SetDataLength(buffer.GetItemTypeParam().GetDataLength());
        h.SetAverages(complete ? 1 : 0);
        ASSERT_TRUE(buffer.AppendRecord(h, complete, complete));
    }
    void GiveAndPoll(double value, bool complete = true) {
        Give(value, complete);
        panel_->Poll();
    }

    // The interval of the panel's blink timer, none when it does not run.
    std::optional<int> BlinkInterval() const {
        for (const auto& t : harness_.LiveTimers())
            if (t.window == panel_->Handle() && t.id == WndPomur::kBlinkTimer)
                return t.interval_ms;
        return std::nullopt;
    }

    PomurChannel channel_;
    std::unique_ptr<WndPomur> panel_;
    r6600::FILETIME time_ = 0;
};

TEST_F(PomurPanelTest, FallingLevelBlinksSlowlyThenStopsWhenGreased) {
    EXPECT_EQ(panel_->GetState(), WndPomur::kRefreshed);
    GiveAndPoll(2.0);  // the reference: 100 %, above two thirds
    EXPECT_EQ(panel_->GetState(), WndPomur::kGreaseFast);
    EXPECT_EQ(BlinkInterval(), WndPomur::kFastBlinkMs);

    GiveAndPoll(1.3);
    EXPECT_DOUBLE_EQ(panel_->Percentage(), 65.0);
    EXPECT_EQ(panel_->GetState(), WndPomur::kGreaseSlow);
    EXPECT_EQ(panel_->GetInstruction(), L"Grease");
    EXPECT_EQ(BlinkInterval(), WndPomur::kSlowBlinkMs);
    EXPECT_NE(panel_->ValueDisplay().text.find(L"/ 65% of"), std::wstring::npos)
        << std::string(panel_->ValueDisplay().text.begin(), panel_->ValueDisplay().text.end());

    // Each tick adds a dot, and after four the dots start again.
    const int before = panel_->GetBlinkCounter();
    harness_.Advance(WndPomur::kSlowBlinkMs);
    EXPECT_EQ(panel_->GetBlinkCounter(), (before + 1) % 5);
    EXPECT_EQ(panel_->InstructionDisplay().text,
              L"Grease" + std::wstring(size_t(panel_->GetBlinkCounter()), L'.'));
    harness_.Advance(4 * WndPomur::kSlowBlinkMs);
    EXPECT_EQ(panel_->GetBlinkCounter(), before);

    GiveAndPoll(0.6);
    EXPECT_DOUBLE_EQ(panel_->Percentage(), 30.0);
    EXPECT_EQ(panel_->GetState(), WndPomur::kGreased);
    EXPECT_EQ(panel_->InstructionDisplay().text, L"Greased");
    EXPECT_EQ(panel_->GetBlinkCounter(), 0);
    EXPECT_FALSE(BlinkInterval().has_value());
}

TEST_F(PomurPanelTest, StateTable) {
    struct Case {
        bool refresh, valid;
        double current, reference, percent;
        int32_t state;
    };
    const Case cases[] = {
        {true, true, 2.0, 2.0, 100.0, WndPomur::kRefreshed},
        {false, false, 2.0, 2.0, 100.0, WndPomur::kNoValue},
        {false, true, 0.2, 0.21, 95.0, WndPomur::kGreased},  // low level whatever the percentage
        {false, true, 1.0, 0.0, 0.0, WndPomur::kGreased},    // no reference
        {false, true, 66.666, 100.0, 66.666, WndPomur::kGreaseSlow},  // strictly greater
        {false, true, 2.0, 3.0, 200.0 / 3.0, WndPomur::kGreaseFast},
        {false, true, 1.0, 3.0, 33.3333, WndPomur::kGreased},
        {false, true, 1.0, 3.0, 33.3334, WndPomur::kGreaseSlow},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WndPomur::EvaluateState(c.refresh, c.valid, c.current, c.reference, c.percent),
                  c.state)
            << c.current << " of " << c.reference;
}

TEST_F(PomurPanelTest, LowLevelIsGreasedAndTheStateChangesOnlyWithNewData) {
    GiveAndPoll(0.21);  // the reference itself, 100 %, but below 0.24 g
    EXPECT_EQ(panel_->GetState(), WndPomur::kGreased);
    EXPECT_EQ(panel_->GetInstruction(), L"Greased");
    EXPECT_FALSE(BlinkInterval().has_value());

    // Without a new record a poll changes nothing, even after a refresh set state 1.
    panel_->Refresh();
    EXPECT_EQ(panel_->GetState(), WndPomur::kRefreshed);
    panel_->Poll();
    EXPECT_EQ(panel_->GetState(), WndPomur::kRefreshed);
}

TEST_F(PomurPanelTest, FullRefreshStopsTheBlinkingAndKeepsTheInstruction) {
    GiveAndPoll(2.0);
    GiveAndPoll(1.9);
    ASSERT_EQ(BlinkInterval(), WndPomur::kFastBlinkMs);
    harness_.Advance(WndPomur::kFastBlinkMs);
    ASSERT_EQ(panel_->GetBlinkCounter(), 1);
    panel_->Refresh();
    EXPECT_EQ(panel_->GetState(), WndPomur::kRefreshed);
    EXPECT_FALSE(BlinkInterval().has_value());
    EXPECT_EQ(panel_->GetBlinkCounter(), 0);
    EXPECT_EQ(panel_->InstructionDisplay().text, L"Grease");
}

TEST_F(PomurPanelTest, ValueTextWithAndWithoutAValidValue) {
    panel_->Refresh();
    EXPECT_EQ(panel_->ValueDisplay().text.substr(0, 2), L"- ");
    GiveAndPoll(2.0);
    GiveAndPoll(1.0, false);  // still averaging: no value, no reference
    EXPECT_EQ(panel_->GetState(), WndPomur::kNoValue);
    EXPECT_EQ(panel_->GetInstruction(), L"");
    EXPECT_EQ(panel_->ValueDisplay().text.substr(0, 2), L"- ");
    EXPECT_EQ(panel_->Percentage(), 0.0);
    // The next complete value is the new reference; 2 of 3 rounds 66.67 up to 67.
    GiveAndPoll(3.0);
    GiveAndPoll(2.0);
    EXPECT_EQ(panel_->GetState(), WndPomur::kGreaseFast);
    EXPECT_NE(panel_->ValueDisplay().text.find(L"/ 67% of"), std::wstring::npos);
}

}  // namespace
