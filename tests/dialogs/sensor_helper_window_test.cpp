// The sensor placement window: its place in the corner of the main window, its state when
// created, and what it paints with and without its picture.

#include "dialogs/sensor_helper_window.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/test_support.h"
#include "system/app_paths.h"
#include "widgets/dialog_support.h"

namespace {

// Creates the placement window inside the main window and compares its rectangle, state and
// painted pixels with fixed values. HasPicture answers before Create, so the picture has to be on
// disk when the window object is constructed. The program path leads into a temporary directory,
// which holds a picture only after WritePicture. Shot shows the window and lets painting finish
// before it copies the pixels.
constexpr gfx::Colour kBlack{0, 0, 0};
constexpr gfx::Colour kWhite{255, 255, 255};
constexpr gfx::Colour kRed{255, 0, 0};

class SensorHelperWindowTest : public test::DialogTest {
  protected:
    void SetUp() override {
        DialogTest::SetUp();
        UseSoftKeys();
        // Pictures are looked for in Bmp beside the program file, hence "program/prog" here and
        // "program/Bmp" in WritePicture.
        init_app_paths(dir_.Wide("work"), dir_.Wide("program/prog"));
    }
    void WritePicture() {
        std::filesystem::create_directories(dir_ / "program/Bmp");
        std::ofstream(dir_ / "program/Bmp/SensorAngles.svg")
            << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"20\">"
               "<rect width=\"40\" height=\"20\" fill=\"#ff0000\"/></svg>";
    }
    gfx::Image Shot(SensorHelperWindow& w) {
        w.ShowWindow(true);
        harness_.RunUntilIdle();
        return harness_.Snapshot(w);
    }

    test::TempDir dir_;
};

TEST_F(SensorHelperWindowTest, SitsHiddenAndDisabledInTheLowerRightCorner) {
    // The expected corner below holds only for this size of the main window, so the test stops if
    // it differs.
    ASSERT_EQ(recMain_.GetClientRect(), gfx::Rect(0, 0, 1225, 864));
    SensorHelperWindow w;
    ASSERT_TRUE(w.Create());
    // The window is 400 by 247: 1225 - 400 = 825 and 864 - 247 = 617.
    EXPECT_EQ(w.GetNormalRect(), gfx::Rect(825, 617, 1225, 864));
    EXPECT_EQ(w.GetTop(), 617);
    EXPECT_EQ(w.GetDlgCtrlID(), 1);
    EXPECT_EQ(w.GetParent(), &recMain_);
    EXPECT_FALSE(w.IsWindowVisible());
    EXPECT_FALSE(w.IsWindowEnabled());
    EXPECT_EQ(recMain_.Children().back(), &w) << "on top of its siblings";
}

TEST_F(SensorHelperWindowTest, WithoutThePictureOnlyTheFrameShows) {
    SensorHelperWindow w;
    EXPECT_FALSE(w.HasPicture());
    ASSERT_TRUE(w.Create());
    const gfx::Image shot = Shot(w);
    ASSERT_EQ(shot.Width(), 400);
    ASSERT_EQ(shot.Height(), 247);
    for (int x = 0; x < 400; ++x) {
        EXPECT_EQ(shot.GetPixel(x, 0), kBlack);
        EXPECT_EQ(shot.GetPixel(x, 246), kBlack);
    }
    int inside = 0;
    for (int y = 1; y < 246; ++y) {
        EXPECT_EQ(shot.GetPixel(0, y), kBlack);
        EXPECT_EQ(shot.GetPixel(399, y), kBlack);
        for (int x = 1; x < 399; ++x)
            inside += shot.GetPixel(x, y) == kWhite;
    }
    // The frame takes one pixel on each side, 400 - 2 by 247 - 2, and everything inside must be
    // white.
    EXPECT_EQ(inside, 398 * 245);
}

TEST_F(SensorHelperWindowTest, PictureFillsTheInsetClientArea) {
    WritePicture();
    SensorHelperWindow w;
    EXPECT_TRUE(w.HasPicture());
    ASSERT_TRUE(w.Create());
    const gfx::Image shot = Shot(w);
    // Stretched into {1, 1, 398, 245}: inset by 1 at the left and top, 2 at the right and
    // bottom; the column and row left between picture and frame keep the background.
    EXPECT_EQ(shot.GetPixel(0, 100), kBlack);
    EXPECT_EQ(shot.GetPixel(1, 1), kRed);
    EXPECT_EQ(shot.GetPixel(200, 120), kRed);
    EXPECT_EQ(shot.GetPixel(397, 244), kRed);
    // The picture's last column is 397, so 398 is still background and 399 is the frame.
    EXPECT_EQ(shot.GetPixel(398, 100), kWhite);
    EXPECT_EQ(shot.GetPixel(200, 245), kWhite);
    EXPECT_EQ(shot.GetPixel(399, 100), kBlack);
}

}  // namespace
