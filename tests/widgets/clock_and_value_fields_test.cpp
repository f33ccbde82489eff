/*
 * Drives the clock strip and the labelled value fields on a real layout, with the harness
 * supplying the time and screen shots. The clock tests set the UTC time before creating the clock,
 * then advance it and compare the draw count and texts. The field tests build fields in groups.
 * LayoutChain on the first group settles font and column positions for the groups linked behind
 * it, and a later group takes its left edge from the units of the fields before it.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/calendar.h"
#include "system/gui/text_measure.h"
#include "widgets/clock_bar.h"
#include "widgets/display3.h"
#include "widgets/drawing_style_names.h"
#include "widgets_fixture.h"

namespace {

class ClockBarTest : public test::WidgetsTest {
  protected:
    void SetTime(int hour, int minute, int second) {
        uint64_t ft = 0;
        ASSERT_TRUE(platform::calendar_to_filetime(2026, 12, 18, hour, minute, second, 0, ft));
        harness_.Clock().SetUtc(ft);
    }
};

TEST_F(ClockBarTest, RedrawsOnlyWhenTheMinuteOrTheDateChanges) {
    StartLayout();
    SetTime(23, 58, 50);
    ClockBar clock;
    ASSERT_TRUE(clock.Create(&main_));
    const std::wstring date = clock.DateText();
    const std::wstring time = clock.TimeText();
    // The single draw comes from Create, as no time has passed yet.
    EXPECT_EQ(clock.DrawCount(), 1);
    harness_.Advance(5000);  // 23:58:55
    EXPECT_EQ(clock.DrawCount(), 1);
    harness_.Advance(5000);  // 23:59:00
    EXPECT_EQ(clock.DrawCount(), 2);
    EXPECT_NE(clock.TimeText(), time);
    EXPECT_EQ(clock.DateText(), date);
    const std::wstring before_midnight = clock.TimeText();
    // 23:59:00 plus 60 s is 00:00:00 on the 19th, so date and time both change.
    harness_.Advance(60000);  // past midnight
    EXPECT_NE(clock.DateText(), date);
    EXPECT_NE(clock.TimeText(), before_midnight);
    clock.DestroyWindow();
}

TEST_F(ClockBarTest, SoftKeyLayoutFillsTheClockStripCentred) {
    StartLayout();
    SetTime(12, 34, 0);
    ClockBar clock;
    ASSERT_TRUE(clock.Create(&main_));
    harness_.RunUntilIdle();
    EXPECT_EQ(clock.GetNormalRect(), layout_record().ClockStripRect());
    ASSERT_GT(clock.BufferWidth(), 0);
    // The ink of both lines is centred horizontally.
    const gfx::Image shot = harness_.Snapshot(clock);
    const gfx::Colour background = drawing_style().Brushes[style::MainBackgroundBrush]->GetColour();
    // Starting values that any ink pixel replaces; a blank shot leaves right at -1, below left,
    // and stops at the assertion before a centre is computed.
    int left = shot.Width(), right = -1;
    for (int y = 0; y < shot.Height(); ++y)
        for (int x = 0; x < shot.Width(); ++x)
            if (shot.GetPixel(x, y) != background) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    ASSERT_GE(right, left);
    EXPECT_NEAR((left + right) / 2.0, shot.Width() / 2.0, 3.0);
    clock.DestroyWindow();
}

class Display3Test : public test::WidgetsTest {
  protected:
    void SetUp() override {
        WidgetsTest::SetUp();
        StartLayout();
    }
    std::shared_ptr<Display3> Field(Display3Group* group, const wchar_t* label) {
        auto f = std::make_shared<Display3>();
        f->Create(group, &main_, FontTableNormal().At(12), FontTableNormal().At(12), 0, nullptr,
                  nullptr, label);
        return f;
    }
};

TEST_F(Display3Test, ValueWidthKeepsSixDigitsUnlessCleared) {
    auto f = Field(nullptr, L"Speed:");
    f->Place(10, 400, 10, 40);
    const int d = measure_text_with_font(f->Value().GetFont(), L"8").cx;
    f->SetValueText(L"12");
    // Two digits are shown, yet the width stays that of six.
    EXPECT_EQ(f->ValueWidth(), 6 * d);
    f->SetMinSixDigits(false);
    // Without the minimum the width is that of the text plus one spare digit.
    EXPECT_EQ(f->ValueWidth(), measure_text_with_font(f->Value().GetFont(), L"12").cx + d);

    f->SetUnit(L"");
    EXPECT_EQ(f->Unit().GetStoredText(), L"");
    f->SetUnit(L"mm/s");
    EXPECT_EQ(f->Unit().GetStoredText(), L"[mm/s]");
    // The long text drops the label's colon and keeps the unit's brackets.
    EXPECT_EQ(f->GetText(true), L"Speed 12 [mm/s]");
}

TEST_F(Display3Test, GroupTooSmallAtEverySizeEndsAtTheSmallestFont) {
    Display3Group group;
    auto f = Field(&group, L"Amplitude:");
    // A strip 10 wide and 2 high, too small for text at any size, so the search runs down to index
    // 0.
    f->Place(10, 20, 10, 2);
    group.LayoutChain();
    EXPECT_EQ(group.fontIndex, 0);
    EXPECT_EQ(f->Value().GetFont(), FontTableNormal().At(0));
}

TEST_F(Display3Test, ColumnsShareAWidthAndTheSecondFollowsTheFirstsUnits) {
    Display3Group first, second;
    first.SetNext(&second);
    auto a = Field(&first, L"A:");
    auto b = Field(&first, L"Longer label:");
    auto c = Field(&second, L"C:");
    second.SetLeftNeighbours({a.get(), b.get()});
    a->Place(10, 700, 10, 40);
    b->Place(10, 700, 60, 40);
    c->Place(700, 1200, 10, 40);
    a->SetAll(L"A:", L"1", L"g");
    b->SetAll(L"Longer label:", L"2", L"g");
    first.LayoutChain();
    // The values of a column end at the same x.
    EXPECT_EQ(a->Value().GetNormalRect().right, b->Value().GetNormalRect().right);
    EXPECT_EQ(a->Unit().GetNormalRect().left, b->Unit().GetNormalRect().left);
    const int before = c->GetLeft();
    EXPECT_EQ(before, std::max(a->Unit().GetNormalRect().right, b->Unit().GetNormalRect().right));
    // LayoutChain is not called again: setting the unit alone has to move the second column.
    a->SetUnit(L"kilogram metres per second");
    EXPECT_GT(c->GetLeft(), before);
}

}  // namespace
