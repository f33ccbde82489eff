/*
 * Checks where a static control gets its colours and how its style becomes text flags. The fixture
 * puts a label on a parent that can answer colour requests, and the test changes the parent's
 * answer, repaints and reads pixels from the parent's frame.
 */
#include <gtest/gtest.h>

#include "platform/gfx/brush.h"
#include "platform/gfx/font.h"
#include "platform/ui/static_control.h"
#include "platform/ui/top_level_window.h"
#include "platform/ui_headless/harness.h"

namespace {

constexpr gfx::Colour kParent{0, 128, 0};
constexpr gfx::Colour kYellow{255, 255, 0};

// A parent that answers its labels' colour requests when asked to.
class ColouringParent : public ui::TopLevelWindow {
  public:
    bool answer = false;
    gfx::BrushPtr brush;

  protected:
    bool OnCtlColor(ui::ColourRequest& request) override {
        if (!answer)
            return TopLevelWindow::OnCtlColor(request);
        // The brush fills the label's background; Transparent keeps the text from painting a box
        // of its own over it.
        request.text_colour = {255, 0, 0};
        request.background_mode = gfx::BkMode::Transparent;
        request.brush = brush;
        return true;
    }
};

class StaticControlTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(top_.CreateTopLevel(L"t", {0, 0, 200, 100}, false));
        top_.SetBackgroundBrush(gfx::Brush::Create(kParent));
        ASSERT_TRUE(label_.CreateStatic(L"", ui::WS_VISIBLE | ui::SS_NOPREFIX, {10, 10, 110, 40},
                                        &top_, 7));
        label_.SetFont(gfx::Font::Create(L"Arial", 20));
        harness_.RunUntilIdle();
    }
    gfx::Colour Pixel(int x, int y) const { return top_.FrameBuffer().GetPixel(x, y); }

    // Declared first and so destroyed last, after the label and its parent.
    ui::Harness harness_;
    ColouringParent top_;
    ui::StaticControl label_;
};

TEST_F(StaticControlTest, ColoursComeFromTheParentOrTheDefault) {
    EXPECT_EQ(label_.GetClassName(), ui::kStaticClass);
    // Nobody answers: the request's default background.
    EXPECT_EQ(Pixel(105, 35), gfx::Colour(255, 255, 255));

    top_.answer = true;
    top_.brush = gfx::Brush::Create(kYellow);
    label_.SetWindowText(L"I");  // a text change repaints the label
    harness_.RunUntilIdle();
    // The point is near the label's bottom right corner, far from the single narrow letter, so it
    // shows background.
    EXPECT_EQ(Pixel(105, 35), kYellow);

    // A null brush fills nothing, so the parent's background has to show through. That is why the
    // parent is invalidated with erase below: yellow from the last paint would otherwise remain.
    top_.brush = gfx::Brush::Null();
    top_.Invalidate(true);
    harness_.RunUntilIdle();
    EXPECT_EQ(Pixel(105, 35), kParent);
    // The text is drawn in the answered colour.
    bool red = false;
    // Searches the left end of the label, where the letter stands. One pixel of pure red is
    // enough, so blended edge pixels do not matter.
    for (int y = 10; y < 40; ++y)
        for (int x = 10; x < 40; ++x)
            red = red || Pixel(x, y) == gfx::Colour(255, 0, 0);
    EXPECT_TRUE(red);
}

TEST(StaticControlFlags, PrefixIsOnUnlessSwitchedOff) {
    // The style bit switches prefix handling off, so without it DT_NOPREFIX must be absent. Word
    // breaking is on in both cases below.
    EXPECT_EQ(ui::StaticControl::TextFlags(ui::SS_RIGHT) & gfx::DT_NOPREFIX, 0u);
    EXPECT_EQ(ui::StaticControl::TextFlags(ui::SS_RIGHT), gfx::DT_RIGHT | gfx::DT_WORDBREAK);
    EXPECT_EQ(ui::StaticControl::TextFlags(ui::SS_CENTER | ui::SS_NOPREFIX),
              gfx::DT_CENTER | gfx::DT_WORDBREAK | gfx::DT_NOPREFIX);
}

}  // namespace
