// The window helpers on a small window tree in the headless display.

#include "system/gui/window_helpers.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/gfx/font.h"
#include "platform/ui/top_level_window.h"
#include "platform/ui/virtual_keys.h"
#include "platform/ui_headless/harness.h"

namespace {

using gfx::Rect;

// Records the messages it gets.
class Probe : public ui::Window {
  public:
    std::vector<uint32_t> received;

  protected:
    void OnKeyDown(const ui::Message& m) override { received.push_back(m.id); }
    void OnLButtonDown(const ui::Message& m) override { received.push_back(m.id); }
    intptr_t OnMessage(ui::Message& m) override {
        received.push_back(m.id);
        return 0;
    }
};

class WindowHelpersTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(main_.CreateTopLevel(L"Main", Rect(10, 20, 410, 320), false));
        const uint32_t child = ui::WS_CHILD | ui::WS_VISIBLE;
        ASSERT_TRUE(a_.Create(L"Static", L"a", child, Rect(0, 0, 100, 50), &main_, 1));
        ASSERT_TRUE(b_.Create(L"Button", L"b", child, Rect(100, 0, 200, 50), &main_, 2));
        ASSERT_TRUE(b1_.Create(L"Static", L"x", child, Rect(0, 0, 10, 10), &b_, 3));
        ASSERT_TRUE(
            c_.Create(L"STATIC", L"x", child | ui::WS_BORDER, Rect(40, 60, 140, 110), &main_, 4));
        ASSERT_TRUE(
            hidden_.Create(L"Static", L"h", ui::WS_CHILD, Rect(0, 200, 10, 210), &main_, 5));
        harness_.RunUntilIdle();
    }

    ui::Harness harness_;
    ui::TopLevelWindow main_;
    Probe a_, b_, b1_, c_, hidden_;
};

TEST_F(WindowHelpersTest, SearchesChildren) {
    // Depth first: b's child comes before the later sibling with the same text.
    EXPECT_EQ(utils::find_child_by_text(main_, L"x"), &b1_);
    EXPECT_EQ(utils::find_child_by_text(main_, L"X"), nullptr);
    EXPECT_EQ(utils::find_child_by_text(main_, L"h"), &hidden_);

    EXPECT_EQ(utils::find_child_windows(main_, L"static", L"", false),
              (std::vector<ui::Window*>{&a_, &c_, &hidden_}));
    EXPECT_EQ(utils::find_child_windows(main_, L"Static", L"", true),
              (std::vector<ui::Window*>{&a_, &c_}));
    EXPECT_EQ(utils::find_child_windows(main_, L"", L"X", false), (std::vector<ui::Window*>{&c_}));
}

TEST_F(WindowHelpersTest, RectanglesAndOrder) {
    EXPECT_TRUE(utils::window_above_or_left(a_, b_));
    EXPECT_FALSE(utils::window_above_or_left(b_, a_));
    EXPECT_TRUE(utils::window_above_or_left(b_, c_));
    EXPECT_FALSE(utils::window_above_or_left(a_, a_));

    // c has a border: its client area lies one pixel inside.
    EXPECT_EQ(utils::client_rect(c_), Rect(0, 0, 98, 48));
    EXPECT_EQ(utils::client_width(c_), 98);
    EXPECT_EQ(utils::client_height(c_), 48);
    EXPECT_EQ(utils::client_rect_on_screen(c_), Rect(51, 81, 149, 129));
    EXPECT_EQ(utils::client_rect_in_main_window(c_), Rect(39, 61, 137, 109));
    EXPECT_EQ(utils::normal_window_rect(c_), Rect(40, 60, 140, 110));
    EXPECT_EQ(utils::normal_left(c_), 40);
    EXPECT_EQ(utils::normal_top(c_), 60);
    EXPECT_EQ(utils::normal_right(c_), 140);
    EXPECT_EQ(utils::normal_bottom(c_), 110);
    EXPECT_EQ(utils::normal_top_left(c_), (gfx::Point{40, 60}));

    utils::move_to_normal_rect(c_, a_);
    EXPECT_EQ(a_.GetNormalRect(), Rect(40, 60, 140, 110));
    EXPECT_EQ(main_.Children().front(), &a_);  // z-order kept
    utils::bring_to_top(a_);
    EXPECT_EQ(main_.Children().back(), &a_);
}

TEST_F(WindowHelpersTest, TextsAreMeasuredInTheWindowsFont) {
    const gfx::FontPtr font = gfx::Font::Create(L"Arial", -20);
    a_.SetWindowText(L"Measured");
    a_.SetFont(font, false);
    EXPECT_EQ(utils::window_text(a_), L"Measured");
    EXPECT_EQ(utils::window_text_extent(a_), font->Measure(L"Measured"));
    EXPECT_EQ(utils::window_text_width(a_, 7), font->Measure(L"Measured").cx + 7);
    // Without a font of its own the system font measures.
    EXPECT_EQ(utils::window_text_extent(b_), gfx::Font::System()->Measure(L"b"));
}

TEST_F(WindowHelpersTest, ForceFocusLeavesTheParentAsItWas) {
    utils::force_focus(a_);
    EXPECT_EQ(ui::Window::GetFocus(), &a_);
    b_.EnableWindow(false);
    utils::force_focus(b1_);
    EXPECT_FALSE(b_.IsWindowEnabled());
    // The layer takes the focus away from a window under a disabled parent.
    EXPECT_NE(ui::Window::GetFocus(), &b1_);
}

TEST_F(WindowHelpersTest, PumpDropsInputAndDispatchesTheRest) {
    a_.SetFocus();
    a_.received.clear();
    ui::DeviceEvent key;
    key.kind = ui::DeviceEvent::Kind::KeyDown;
    key.key = ui::VK_RETURN;
    harness_.Backend().Inject(key);
    a_.PostMessage(ui::WM_APP + 1);
    utils::pump_messages();
    EXPECT_EQ(a_.received, (std::vector<uint32_t>{ui::WM_APP + 1}));
    harness_.RunUntilIdle();
    EXPECT_EQ(a_.received, (std::vector<uint32_t>{ui::WM_APP + 1}));
}

}  // namespace
