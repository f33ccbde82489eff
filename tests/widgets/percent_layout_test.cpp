// Placing child windows by percentages of their parent.

#include "widgets/percent_layout.h"

#include <gtest/gtest.h>

#include "platform/ui/top_level_window.h"
#include "platform/ui_headless/harness.h"

namespace {

TEST(PercentLayout, PlacesTheMaskedEdgesRoundedAndKeepsTheOthers) {
    ui::Harness harness;
    ui::TopLevelWindow parent;
    ASSERT_TRUE(parent.CreateTopLevel(L"p", {0, 0, 201, 100}, false));
    ui::Window full, corner, gone;
    ASSERT_TRUE(full.Create(L"W", L"", ui::WS_CHILD | ui::WS_VISIBLE, {0, 0, 5, 5}, &parent, 1));
    ASSERT_TRUE(
        corner.Create(L"W", L"", ui::WS_CHILD | ui::WS_VISIBLE, {10, 10, 60, 70}, &parent, 2));
    ASSERT_TRUE(gone.Create(L"W", L"", ui::WS_CHILD | ui::WS_VISIBLE, {1, 1, 2, 2}, &parent, 3));

    PercentLayout layout;
    layout.Set(&full, {10.0f, 25.0f, 50.0f, 75.5f}, 15);
    // Top and left only (mask 5): the bottom-right corner stays.
    layout.Set(&corner, {25.0f, 50.0f, 90.0f, 90.0f}, 5);
    layout.Set(&gone, {0, 0, 100, 100}, 15);
    layout.Set(nullptr, {0, 0, 100, 100}, 15);
    gone.DestroyWindow();
    layout.Apply();
    // 10 % of 201 is 20.1, 50 % is 100.5 (half away from zero), 75.5 % of 100 is 75.5.
    EXPECT_EQ(full.GetNormalRect(), gfx::Rect(20, 25, 101, 76));
    EXPECT_EQ(corner.GetNormalRect(), gfx::Rect(50, 50, 60, 70));

    // The same entry again replaces the first.
    layout.Set(&full, {0, 0, 100, 100}, 15);
    layout.Apply();
    EXPECT_EQ(full.GetNormalRect(), gfx::Rect(0, 0, 201, 100));
}

}  // namespace
