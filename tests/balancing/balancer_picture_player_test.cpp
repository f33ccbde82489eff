// The balancer's picture player: the folder chosen for a setup and run state, loading only
// on a change of folder, the fallback to the shipped "none" picture and the play
// direction; and the result picture's four drawings.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "balancing/balancer_picture_player.h"
#include "balancing/balancer_result.h"
#include "params/balancing_setup.h"
#include "system/app_paths.h"
#include "widgets/widgets_fixture.h"

namespace {

namespace fs = std::filesystem;

r6600::BalancingSetup setup_of(int32_t type, int32_t look, int32_t rotation) {
    r6600::BalancingSetup s;
    s.balancingType = type;
    s.viewSide = look;
    s.rotation = rotation;
    return s;
}

class BalancerPicturePlayerTest : public test::WidgetsTest {
  protected:
    void SetUp() override {
        WidgetsTest::SetUp();
        root_ = fs::path(app_paths().balancer_pictures_dir);
        fs::create_directories(root_);
        // The shipped fallback, as the program finds it.
        fs::copy(fs::path(R6600_SOURCE_DIR) / "data/Bmp/balancer/none", root_ / "none",
                 fs::copy_options::recursive);
    }
    std::wstring Folder(const std::string& relative) const {
        return (root_ / relative).wstring();
    }
    // A picture folder of the state with n copies of the shipped frame in one size folder.
    void MakeFolder(const std::string& relative, int frames) {
        const fs::path size = root_ / relative / "48x48";
        fs::create_directories(size);
        for (int i = 0; i < frames; ++i) {
            fs::copy_file(root_ / "none/48x48/none.bmp", size / ("f" + std::to_string(i) + ".bmp"),
                          fs::copy_options::overwrite_existing);
        }
    }

    fs::path root_;
};

TEST_F(BalancerPicturePlayerTest, FolderFollowsTheSetupAndTheRunState) {
    for (const char* f : {"01/right/base", "02/left/base", "03/left/plane1/init/movie",
                          "03/left/plane2/trial/plane2/anim", "05/right/plane1/correction/movie",
                          "04/left/plane1/trial/plane1"})
        fs::create_directories(root_ / f);
    struct Case {
        r6600::BalancingSetup setup;
        bool base;
        int plane, runKind, playKind;
        bool initial;
        std::string folder;
        bool noPictures;
    };
    const std::vector<Case> cases{
        {setup_of(4, 0, 0), false, 0, 0, 0, false, "none", true},
        {setup_of(5, 0, 0), true, 0, 0, 0, false, "none", true},
        {setup_of(7, 0, 0), true, 0, 0, 0, false, "none", true},
        // A base request ignores plane, run kind and play kind.
        {setup_of(0, 0, 0), true, 1, 1, 1, true, "01/right/base", false},
        {setup_of(1, 1, 0), true, 0, -1, 0, false, "02/left/base", false},
        // Only types 0, 1 and 6 look from the right.
        {setup_of(2, 0, 0), false, 0, 1, 1, true, "03/left/plane1/init/movie", false},
        {setup_of(2, 0, 0), false, 1, 1, 0, false, "03/left/plane2/trial/plane2/anim", false},
        {setup_of(6, 0, 1), false, 0, -1, 1, false, "05/right/plane1/correction/movie", false},
        // Values outside the lists add no component.
        {setup_of(3, 0, 1), false, 0, 0, 5, false, "04/left/plane1/trial/plane1", false},
        // A state without a folder falls back.
        {setup_of(6, 1, 1), false, 0, -1, 1, false, "none", false},
        {setup_of(0, 0, 0), false, 2, 7, 0, false, "none", false},
    };
    BalancerPicturePlayer player;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder + " type " + std::to_string(c.setup.balancingType));
        EXPECT_EQ(player.FolderFor(c.setup, c.base, c.plane, c.runKind, c.playKind, c.initial),
                  Folder(c.folder));
        EXPECT_EQ(player.HasNoPictures(), c.noPictures);
    }
}

TEST_F(BalancerPicturePlayerTest, ShowLoadsOnlyWhenTheFolderChanges) {
    MakeFolder("01/right/base", 1);
    fs::create_directories(root_ / "02/right/base");  // exists, but holds nothing to load
    BalancerPicturePlayer player;
    ASSERT_TRUE(player.Create(&main_));
    EXPECT_FALSE(player.IsWindowVisible());
    EXPECT_EQ(player.GetDlgCtrlID(), 1);

    // Types without pictures show the shipped neutral frame.
    EXPECT_TRUE(player.Show(400, false, setup_of(5, 0, 2), false, 0, 0, 0, true));
    EXPECT_TRUE(player.HasNoPictures());
    EXPECT_EQ(player.CurrentFolder(), Folder("none"));
    EXPECT_EQ(player.FrameCount(), 1u);
    EXPECT_EQ(player.GetSize(), (gfx::Size{48, 48}));

    const r6600::BalancingSetup overhung = setup_of(0, 0, 0);
    EXPECT_TRUE(player.Show(400, false, overhung, true, 0, 0, 0, false));
    EXPECT_EQ(player.FrameCount(), 1u);
    // A second frame appears on the disk: the same state does not reload the folder.
    MakeFolder("01/right/base", 2);
    EXPECT_TRUE(player.Show(400, false, overhung, true, 1, -1, 1, false));
    EXPECT_EQ(player.FrameCount(), 1u);
    // Clear forgets the folder, so the next Show loads it again.
    player.Clear();
    EXPECT_EQ(player.FrameCount(), 0u);
    EXPECT_TRUE(player.CurrentFolder().empty());
    EXPECT_TRUE(player.Show(400, true, overhung, true, 0, 0, 0, false));
    EXPECT_EQ(player.FrameCount(), 2u);
    EXPECT_TRUE(player.HasDisabledPicture());

    // A folder the loader cannot read, or no size folder low enough: the loader's failure.
    EXPECT_FALSE(player.Show(400, false, setup_of(1, 0, 0), true, 0, 0, 0, false));
    EXPECT_EQ(player.CurrentFolder(), Folder("02/right/base"));
    EXPECT_TRUE(LogHas(L"Loading bitmaps ERROR path empty"));
    EXPECT_FALSE(player.Show(20, false, setup_of(4, 0, 0), false, 0, 0, 0, false));
}

TEST_F(BalancerPicturePlayerTest, PlayDirectionFollowsPlanesLookAndRotation) {
    struct Case {
        int32_t type, look, rotation;
        bool backwards;
    };
    const std::vector<Case> cases{
        // One plane seen from the left: backwards for clockwise.
        {0, 1, 0, true}, {0, 1, 1, false}, {4, 1, 2, false},
        // One plane seen from the right: backwards for counter-clockwise.
        {1, 0, 1, true}, {1, 0, 0, false}, {4, 0, 2, false},
        // Two planes: clockwise alone decides, whatever the look.
        {2, 0, 0, true}, {6, 1, 0, true}, {3, 1, 1, false}, {5, 0, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.look << " " << c.rotation);
        EXPECT_EQ(BalancerPicturePlayer::PlaysBackwards(setup_of(c.type, c.look, c.rotation)),
                  c.backwards);
    }

    // The two-plane clockwise setup runs BitmapPlayer's timer 1: from the first frame to
    // the last. Three frames over the budget of 14: 10 ms x (14 / 3) = 40 ms per frame.
    MakeFolder("03/left/plane1/init/anim", 3);
    BalancerPicturePlayer player;
    ASSERT_TRUE(player.Create(&main_));
    const r6600::BalancingSetup clockwise = setup_of(2, 1, 0);
    ASSERT_TRUE(player.Show(400, false, clockwise, false, 0, 0, 0, true));
    player.Play(clockwise, 10);
    EXPECT_TRUE(player.IsPlaying());
    harness_.Advance(39);
    EXPECT_EQ(player.CurrentIndex(), 0u);
    harness_.Advance(1);
    EXPECT_EQ(player.CurrentIndex(), 2u);
    player.Play(setup_of(2, 1, 1), 10);
    harness_.Advance(40);
    EXPECT_EQ(player.CurrentIndex(), 1u);
    player.Pause();
    EXPECT_FALSE(player.IsPlaying());
    harness_.Advance(200);
    EXPECT_EQ(player.CurrentIndex(), 0u);
}

TEST_F(BalancerPicturePlayerTest, ResultPictureDrawsEachKindIntoItsBitmap) {
    BalancerResult result;
    // Without a size there is no bitmap to draw on.
    ASSERT_TRUE(result.Create(widgets::kPlainWindowClass, L"", ui::WS_CHILD | ui::WS_VISIBLE,
                              gfx::Rect(), &main_, 5));
    result.ShowSingleWeight(30.0, 0, false, 0.0, true);
    EXPECT_TRUE(result.Picture().IsEmpty());

    result.MoveWindow({10, 10, 170, 170});
    harness_.RunUntilIdle();
    const auto snapshot = [&] {
        std::vector<uint32_t> pixels;
        const gfx::Image& p = result.Picture();
        for (int y = 0; y < p.Height(); ++y)
            pixels.insert(pixels.end(), p.Row(y), p.Row(y) + p.Width());
        return pixels;
    };
    const std::vector<uint32_t> blank = snapshot();
    std::vector<std::vector<uint32_t>> drawn;
    result.ShowSingleWeight(30.0, 0, false, 0.0, true);
    EXPECT_TRUE(result.HasPendingUpdate());
    EXPECT_EQ(result.Painter().ArcLabelRect().IsEmpty(), false);
    drawn.push_back(snapshot());
    harness_.RunUntilIdle();
    EXPECT_FALSE(result.HasPendingUpdate());
    result.ShowTwoWeights(30.0, 120.0, 0, false, 0.0);
    EXPECT_TRUE(result.HasPendingUpdate());
    drawn.push_back(snapshot());
    result.ShowWeightList({0.0, 120.0, 240.0}, 1, false);
    drawn.push_back(snapshot());
    result.ShowComponentWeights(6, 1, 4, 1, true, 90.0);
    drawn.push_back(snapshot());
    // Each drawing fills the client area's picture, and each kind draws its own picture.
    EXPECT_EQ(result.Picture().Width(), 160);
    for (size_t i = 0; i < drawn.size(); ++i) {
        EXPECT_NE(drawn[i], blank) << i;
        for (size_t j = i + 1; j < drawn.size(); ++j)
            EXPECT_NE(drawn[i], drawn[j]) << i << " " << j;
    }
}

}  // namespace
