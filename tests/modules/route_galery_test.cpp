// The route gallery beside an item list: the pictures of the selected item in name order,
// swipes, the fallback item, and the entries of a folder that must never be read.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "modules/route_galery.h"
#include "support/frame_contrast.h"
#include "support/test_support.h"
#include "widgets/colour_contrast.h"
#include "widgets/dialog_support.h"
#include "widgets/list_box.h"
#include "widgets/screen_colours.h"

namespace {

namespace fs = std::filesystem;

// Notes the pictures given to the picture window instead of loading them.
class RecordingGalery : public RouteGalery {
  public:
    using RouteGalery::RouteGalery;
    // The file names in the order they were handed to the picture window, repeats included.
    std::vector<std::wstring> shown;

  protected:
    // Does not call the base class, so nothing is loaded and a few bytes will do for a picture
    // file.
    void ShowPicture(const std::wstring& path) override {
        shown.push_back(fs::path(std::string(path.begin(), path.end())).filename().wstring());
    }
};

class RouteGaleryTest : public test::DialogTest {
  protected:
    // The layout is chosen before the list is created, so that the windows are built for it.
    // UseLayout is virtual and works here because SetUp runs after construction.
    void SetUp() override {
        test::DialogTest::SetUp();
        UseLayout();
        base_ = dir_ / "work/data/KT7route/R1/notices/images";
        ASSERT_TRUE(list_.Create(0, 800, 0, 500, 0, 0, 0, 0, &recMain_, nullptr, 3));
        // The ids double as folder names: the pictures of item 7 lie in "7" below the base folder.
        list_.AddItem(L"pump", 7);
        list_.AddItem(L"fan", 8);
        list_.ShowWindow(true);
        harness_.RunUntilIdle();
    }
    virtual void UseLayout() { UseSoftKeys(); }
    // The list goes while the base fixture still has its main window.
    void TearDown() override {
        list_.DestroyWindow();
        test::DialogTest::TearDown();
    }
    // Writes just four bytes, enough for a file to be listed but not for a picture to be decoded.
    void Pictures(const std::string& id, std::vector<const char*> names) {
        fs::create_directories(base_ / id);
        for (const char* n : names)
            test::write_bytes(base_ / id / n, "\x89PNG");
    }
    std::wstring Base() const { return test::wide(base_); }
    // Press and release without a move between them; only the distance counts. A negative dx, to
    // the left, leads to the next picture and a positive one to the previous.
    void Swipe(widgets::ImageWnd& w, int dx) {
        const gfx::Point from{40, 20};
        w.SendMessage(ui::WM_LBUTTONDOWN, 0, ui::point_to_lparam(from));
        w.SendMessage(ui::WM_LBUTTONUP, 0, ui::point_to_lparam({from.x + dx, from.y}));
    }

    fs::path base_;
    MyListBox list_;
};

TEST_F(RouteGaleryTest, ShowsTheItemsPicturesInNameOrderAndSwipesThroughThem) {
    Pictures("7", {"c.png", "A.png", "b.png"});
    list_.SelectById(7);
    RecordingGalery g(Base(), list_, true, -1);
    g.Start();
    EXPECT_EQ(g.Pictures(), (std::vector<std::wstring>{L"A.png", L"b.png", L"c.png"}));
    EXPECT_EQ(g.shown, std::vector<std::wstring>{L"A.png"});
    EXPECT_TRUE(g.PictureWindow().IsWindowVisible());

    Swipe(g.PictureWindow(), -20);
    EXPECT_EQ(g.shown.back(), L"b.png");
    Swipe(g.PictureWindow(), -5);  // too short for a swipe
    EXPECT_EQ(g.CurrentIndex(), 1);
    g.ShowNext();
    g.ShowNext();  // at the last one: nothing
    // The ShowNext at the end added no entry, so the last picture was not shown a second time
    // either.
    EXPECT_EQ(g.shown, (std::vector<std::wstring>{L"A.png", L"b.png", L"c.png"}));
    Swipe(g.PictureWindow(), 20);
    EXPECT_EQ(g.shown.back(), L"b.png");
}

TEST_F(RouteGaleryTest, AnItemWithoutPicturesShowsTheFallbacksOrHidesTheWindow) {
    Pictures("1", {"plant.png"});
    list_.SelectById(8);
    // The last argument is the item whose pictures stand in when the selected one has none; -1
    // names no such item. Id 1 exists only as a folder, not in the list.
    RecordingGalery withFallback(Base(), list_, true, 1);
    withFallback.Start();
    EXPECT_EQ(withFallback.shown, std::vector<std::wstring>{L"plant.png"});

    RecordingGalery without(Base(), list_, true, -1);
    without.Start();
    EXPECT_TRUE(without.shown.empty());
    EXPECT_FALSE(without.PictureWindow().IsWindowVisible());
}

TEST_F(RouteGaleryTest, OnlyRegularFilesOfBoundedSizeReachThePictureWindow) {
    Pictures("7", {"a.png"});
    const fs::path folder = base_ / "7";
    ASSERT_EQ(::mkfifo((folder / "b.fifo").c_str(), 0600), 0);
    // Left out although it leads to a regular file, so the entry itself is examined and not its
    // target.
    fs::create_symlink("/etc/passwd", folder / "c.png");
    fs::create_directories(folder / "d.png");
    {
        // Seeking to the last byte and writing only that gives a file of 104857600 bytes (100 MiB)
        // that needs hardly any disk space where sparse files are supported.
        std::ofstream sparse(folder / "e.png", std::ios::binary);
        sparse.seekp((100ll << 20) - 1);
        sparse.put('\0');
    }
    // Sorts behind all the rejected entries, so finding it shows that they are skipped and do not
    // end the listing.
    test::write_bytes(folder / "f.png", "\x89PNG");
    list_.SelectById(7);
    RecordingGalery g(Base(), list_, true, -1);
    g.Start();  // a pipe opened for reading would block here
    EXPECT_EQ(g.Pictures(), (std::vector<std::wstring>{L"a.png", L"f.png"}));
    g.ShowNext();
    EXPECT_EQ(g.shown, (std::vector<std::wstring>{L"a.png", L"f.png"}));
}

TEST_F(RouteGaleryTest, FollowsTheListsSelectionAndIgnoresItAfterDestruction) {
    Pictures("7", {"seven.png"});
    Pictures("8", {"eight.png"});
    list_.SelectById(7);
    {
        RecordingGalery g(Base(), list_, true, -1);
        g.Start();
        list_.SelectById(8);
        // The gallery learns of the new selection through the message loop, so the check has to
        // wait for it.
        harness_.RunUntilIdle();
        EXPECT_EQ(g.shown.back(), L"eight.png");
    }
    list_.SelectById(7);  // the gallery's handler outlives it and does nothing
    harness_.RunUntilIdle();
}

// In either layout (true: the side buttons), on the skin's ground.
class RouteGaleryLookTest : public RouteGaleryTest, public ::testing::WithParamInterface<bool> {
  protected:
    void UseLayout() override {
        if (GetParam())
            UseClassic();
        else
            UseSoftKeys();
    }
};

// A picture that cannot be read says so in the picture window, on the main screen's ground
// and readable there.
TEST_P(RouteGaleryLookTest, AnUnreadablePictureSaysSoReadablyOnTheScreensGround) {
    Pictures("7", {"broken.png"});
    list_.SelectById(7);
    // The plain class, since the recording one replaces the loading that has to fail here.
    RouteGalery g(Base(), list_, true, -1);
    g.Start();
    harness_.RunUntilIdle();
    ASSERT_TRUE(g.PictureWindow().IsWindowVisible());
    const gfx::Image shot = harness_.Snapshot(g.PictureWindow());
    const test::InkOnGround c = test::ink_on_ground(shot, shot.Bounds());
    EXPECT_EQ(c.ground.Pixel(), widgets::screen_colours().ground.Pixel());
    // Guards the contrast check below, which says nothing unless a message was really drawn.
    EXPECT_GT(c.inkPixels, 20) << "the message drawn";
    EXPECT_GE(c.ratio, widgets::kReadableContrast)
        << "drawn #" << std::hex << c.ink.Pixel() << " on #" << c.ground.Pixel();
}

INSTANTIATE_TEST_SUITE_P(BothLayouts, RouteGaleryLookTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             // Gives each case a readable name in place of its index.
                             return info.param ? "SideButtons" : "SoftKeys";
                         });

}  // namespace
