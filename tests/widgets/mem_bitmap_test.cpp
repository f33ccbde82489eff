/*
 * Checks loading, pixel access and drawing of memory bitmaps, the player that animates a folder of
 * them, and the window that shows one without its key colour. Each test first writes its own BMP
 * files through write_bmps, then loads them and compares single pixels of the bitmap, of a canvas
 * or of the main window's frame buffer. The pictures are only a few pixels large, so each expected
 * colour can be worked out from the lambda that made it. Player tests move the harness clock by
 * hand, which makes frame changes exact to the millisecond.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/gfx/brush.h"
#include "platform/gfx/draw_context.h"
#include "platform/gfx/image.h"
#include "platform/ui/top_level_window.h"
#include "widgets/bitmap_player.h"
#include "widgets/drawing_style_names.h"
#include "widgets/mem_bitmap.h"
#include "widgets/window_bases.h"
#include "widgets_fixture.h"

namespace {

using test::fs::path;

// Writes BMP files with python's struct: each entry is (relative path, width, height,
// bits per pixel, top-down, compression, planes, pixel rows as (r, g, b) tuples or None
// for a constant colour given as the last element).
void write_bmps(const path& root, const std::string& entries) {
    // Rows are padded to a multiple of four bytes: 3 pixels of 24 bits take 9 bytes and are stored
    // as 12. A top-down file has a negative height. The lambda gets the upright row in both cases,
    // so one lambda describes the same picture for both row orders; in a bottom-up file of height
    // 2 the first stored row is y = 1.
    const std::string script = R"(
import os, struct, sys
root = sys.argv[1]
def bmp(w, h, bpp, top_down, compression, planes, pixel):
    row = (w * bpp // 8 + 3) & ~3
    data = b''
    for y in range(h):
        yy = y if top_down else h - 1 - y
        line = b''
        for x in range(w):
            r, g, b = pixel(x, yy)
            line += bytes((b, g, r)) + (b'\x00' if bpp == 32 else b'')
        data += line + b'\x00' * (row - len(line))
    info = struct.pack('<IiiHHIIiiII', 40, w, -h if top_down else h, planes, bpp, compression,
                       len(data), 2835, 2835, 0, 0)
    head = struct.pack('<2sIHHI', b'BM', 54 + len(data), 0, 0, 54)
    return head + info + data
for name, w, h, bpp, top_down, compression, planes, pixel in [
)" + entries + R"(]:
    full = os.path.join(root, name)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    open(full, 'wb').write(bmp(w, h, bpp, top_down, compression, planes, pixel))
print('ok')
)";
    // The script prints ok after its last file, so an error in Python shows up here. ASSERT_EQ
    // leaves the function with a plain return, which is why this helper must stay void.
    ASSERT_EQ(test::run_python(script, root), "ok");
}

// A picture with the key colour RGB(150, 123, 21) in its left column and a gradient.
constexpr const char* kKeyed =
    "('keyed.bmp', 3, 2, 24, False, 0, 1,"
    " lambda x, y: (150, 123, 21) if x == 0 else (10 * x, 20 * y, 200)),\n"
    "('top.bmp', 3, 2, 24, True, 0, 1,"
    " lambda x, y: (150, 123, 21) if x == 0 else (10 * x, 20 * y, 200)),\n"
    "('deep.bmp', 2, 2, 32, False, 0, 1, lambda x, y: (1, 2, 3)),\n"
    "('packed.bmp', 2, 2, 24, False, 1, 1, lambda x, y: (1, 2, 3)),\n"
    "('planes.bmp', 2, 2, 24, False, 0, 2, lambda x, y: (1, 2, 3)),\n";

class MemoryBitmaps : public test::WidgetsTest {};

TEST_F(MemoryBitmaps, LoadsOnlyPlainTwentyFourBitFilesUpright) {
    write_bmps(dir_.path(), kKeyed);
    widgets::MemBitmap bottomUp, topDown, other;
    ASSERT_TRUE(bottomUp.LoadBmp(dir_ / "keyed.bmp"));
    ASSERT_TRUE(topDown.LoadBmp(dir_ / "top.bmp"));
    EXPECT_EQ(topDown.GetSize(), (gfx::Size{3, 2}));
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(bottomUp.GetPixel(x, y), topDown.GetPixel(x, y)) << x << "," << y;
    }
    // x = 2 and y = 1 give (10 * 2, 20 * 1, 200). Read upside down, the pixel would be (20, 0,
    // 200), so this also fixes which way is up, which comparing the two files alone would not.
    EXPECT_EQ(bottomUp.GetPixel(2, 1), gfx::rgb(20, 20, 200));
    // Each of the first three files breaks one condition: 32 bits per pixel, compression 1, or 2
    // planes. The last does not exist.
    for (const char* name : {"deep.bmp", "packed.bmp", "planes.bmp", "missing.bmp"}) {
        EXPECT_FALSE(other.LoadBmp(dir_ / name)) << name;
        EXPECT_TRUE(other.IsEmpty()) << name;
        EXPECT_EQ(other.GetPixel(0, 0), 0u) << name;
    }
}

TEST_F(MemoryBitmaps, PixelsOutsideAndRecolour) {
    write_bmps(dir_.path(), kKeyed);
    widgets::MemBitmap bmp;
    ASSERT_TRUE(bmp.LoadBmp(dir_ / "keyed.bmp"));
    EXPECT_EQ(bmp.GetPixel(3, 0), 0u);
    EXPECT_EQ(bmp.GetPixel(0, 2), 0u);
    EXPECT_EQ(bmp.GetPixel(-1, 0), 0u);
    // Both points lie one step outside the three columns, where an unchecked index could reach a
    // pixel of another row. That is why the whole picture is searched for the colour afterwards.
    bmp.SetPixel(3, 0, gfx::rgb(9, 9, 9));
    bmp.SetPixel(-1, 1, gfx::rgb(9, 9, 9));
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x)
            EXPECT_NE(bmp.GetPixel(x, y), gfx::rgb(9, 9, 9));
    }
    bmp.SetPixel(2, 1, gfx::rgb(9, 9, 9));
    EXPECT_EQ(bmp.GetPixel(2, 1), gfx::rgb(9, 9, 9));

    const gfx::ColorRef key = widgets::BmpWnd::kTransparentColour;
    // The first argument is the colour to keep: every pixel that differs from it becomes white,
    // and the key column stays as it was.
    bmp.Recolour(key, gfx::rgb(255, 255, 255));
    EXPECT_EQ(bmp.GetPixel(0, 0), key);
    EXPECT_EQ(bmp.GetPixel(0, 1), key);
    EXPECT_EQ(bmp.GetPixel(1, 0), gfx::rgb(255, 255, 255));
    EXPECT_EQ(bmp.GetPixel(2, 1), gfx::rgb(255, 255, 255));

    widgets::MemBitmap empty;
    empty.Recolour(key, 0);
    EXPECT_EQ(empty.GetSize(), (gfx::Size{0, 0}));
    ASSERT_TRUE(empty.Create(4, 5));
    EXPECT_EQ(empty.GetSize(), (gfx::Size{4, 5}));
    // Release drops the pixels but keeps the last size, so IsEmpty and not GetSize tells whether
    // there is a picture.
    empty.Release();
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_EQ(empty.GetSize(), (gfx::Size{4, 5}));
}

TEST_F(MemoryBitmaps, DrawingPlainStretchedPartAndKeyed) {
    write_bmps(dir_.path(), kKeyed);
    widgets::MemBitmap bmp;
    ASSERT_TRUE(bmp.LoadBmp(dir_ / "keyed.bmp"));
    gfx::Image canvas(12, 8);
    canvas.Fill({255, 255, 255});
    gfx::DrawContext dc(canvas);

    // Stretching 3 x 2 to 9 x 6 turns each source pixel into a 3 x 3 block. Canvas (1, 1) falls
    // into the key pixel (0, 0) and stays white; (8, 5) comes from (2, 1). The whole canvas is
    // searched, so a key pixel left at the edge of a block would be found too.
    bmp.DrawTransparent(dc, {0, 0, 9, 6}, widgets::BmpWnd::kTransparentColour);
    const gfx::Colour key = gfx::Colour::FromColorRef(widgets::BmpWnd::kTransparentColour);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 12; ++x)
            EXPECT_NE(canvas.GetPixel(x, y), key) << x << "," << y;
    }
    EXPECT_EQ(canvas.GetPixel(1, 1), gfx::Colour(255, 255, 255));
    EXPECT_EQ(canvas.GetPixel(8, 5), gfx::Colour(20, 20, 200));

    canvas.Fill({255, 255, 255});
    // Blocks of 2 x 2 here, and the key colour is drawn like any other. (6, 4) is the first point
    // beyond the target, since right and bottom are exclusive.
    bmp.DrawStretched(dc, {0, 0, 6, 4});
    EXPECT_EQ(canvas.GetPixel(1, 1), key);
    EXPECT_EQ(canvas.GetPixel(5, 3), gfx::Colour(20, 20, 200));
    EXPECT_EQ(canvas.GetPixel(6, 4), gfx::Colour(255, 255, 255));

    canvas.Fill({255, 255, 255});
    // Unscaled, the picture covers x 5 to 7 and y 5 to 6, so (8, 6) is just outside.
    bmp.DrawAt(dc, 5, 5);
    EXPECT_EQ(canvas.GetPixel(5, 5), key);
    EXPECT_EQ(canvas.GetPixel(7, 6), gfx::Colour(20, 20, 200));
    EXPECT_EQ(canvas.GetPixel(8, 6), gfx::Colour(255, 255, 255));

    canvas.Fill({255, 255, 255});
    // The rectangle selects source pixels (1, 1) and (2, 1) and puts them at the canvas origin:
    // source (2, 1) lands on (1, 0). The part is one row high, so (0, 1) stays white.
    bmp.DrawPart(dc, {1, 1, 3, 2});
    EXPECT_EQ(canvas.GetPixel(1, 0), gfx::Colour(20, 20, 200));
    EXPECT_EQ(canvas.GetPixel(0, 1), gfx::Colour(255, 255, 255));

    canvas.Fill({255, 255, 255});
    bmp.DrawTransparentAt(dc, 2, 2, widgets::BmpWnd::kTransparentColour);
    EXPECT_EQ(canvas.GetPixel(2, 2), gfx::Colour(255, 255, 255));
    EXPECT_EQ(canvas.GetPixel(4, 3), gfx::Colour(20, 20, 200));
}

// Frames of a player: numbered white or black pictures.
std::string frames(const std::string& folder, int count, int w, int h, const std::string& rgb) {
    std::string out;
    for (int i = 0; i < count; ++i) {
        // Counting from 100 keeps all numbers at three digits: 28 frames run from f100 to f127,
        // and sorting the names as text gives the same order.
        out += "('" + folder + "/f" + std::to_string(100 + i) + ".bmp', " + std::to_string(w) +
               ", " + std::to_string(h) + ", 24, False, 0, 1, lambda x, y: " + rgb + "),\n";
    }
    return out;
}

TEST_F(MemoryBitmaps, PlayerChoosesTheSizeFolderAndRemovesThumbnails) {
    // The height in the folder name decides: a limit of 400 takes 240, a limit of 480 takes 480,
    // and 100 is below both. The hidden folder's 300 would be the closer match for 400, and the
    // hidden file would be a third frame, so both prove that names with a leading dot are passed
    // over.
    write_bmps(dir_.path(), frames("anim/320x240", 2, 3, 2, "(255, 255, 255)") +
                                frames("anim/640x480", 2, 6, 4, "(255, 255, 255)") +
                                frames("anim/.99x300", 1, 9, 9, "(0, 0, 0)") +
                                "('anim/320x240/.hidden.bmp', 7, 7, 24, False, 0, 1, "
                                "lambda x, y: (0, 0, 0)),\n");
    widgets::BitmapPlayer player;
    ASSERT_TRUE(player.Create(&main_));
    EXPECT_TRUE(player.Load(dir_ / "anim", 400, false));
    EXPECT_EQ(player.FrameCount(), 2u);
    EXPECT_EQ(player.GetSize(), (gfx::Size{3, 2}));
    EXPECT_TRUE(player.Load(dir_ / "anim", 480, false));
    EXPECT_EQ(player.GetSize(), (gfx::Size{6, 4}));

    test::caught_log_lines().clear();
    EXPECT_FALSE(player.Load(dir_ / "anim", 100, false));
    // A failed load leaves the player without frames, not with those of the load before.
    EXPECT_EQ(player.FrameCount(), 0u);
    EXPECT_TRUE(LogHas(L"Loading bitmaps ERROR path empty"));

    test::fs::create_directories(dir_ / "thumbs/10x10");
    test::write_bytes(dir_ / "thumbs/10x10/THUMBS.db", "x");
    test::write_bytes(dir_ / "keep.db", "kept");
    // The thumbnail file is matched without regard to case, and here it is a link. Deleting must
    // remove the link itself and leave keep.db with its content.
    test::fs::create_symlink(dir_ / "keep.db", dir_ / "thumbs/10x10/Thumbs.db");
    // Just the two signature bytes, without the headers. As this is the folder's only picture, the
    // load reports the file and then that there are no bitmaps.
    test::write_bytes(dir_ / "thumbs/10x10/broken.bmp", "BM");
    test::caught_log_lines().clear();
    EXPECT_FALSE(player.Load(dir_ / "thumbs", 100, false));
    EXPECT_FALSE(test::fs::exists(dir_ / "thumbs/10x10/THUMBS.db"));
    // symlink_status looks at the link itself. Plain exists would follow it and also report false
    // for a link whose target had been deleted.
    EXPECT_FALSE(test::fs::exists(test::fs::symlink_status(dir_ / "thumbs/10x10/Thumbs.db")));
    EXPECT_EQ(test::read_bytes(dir_ / "keep.db"), "kept");
    EXPECT_TRUE(LogHas(L"Deleting thumbs: " + dir_.Wide("thumbs/10x10/THUMBS.db")));
    EXPECT_TRUE(
        LogHas(L"Loading bitmaps ERROR load from file " + dir_.Wide("thumbs/10x10/broken.bmp")));
    EXPECT_TRUE(LogHas(L"Loading bitmaps ERROR no bitmaps"));

    test::caught_log_lines().clear();
    EXPECT_FALSE(player.Load(dir_ / "nowhere", 100, false));
    EXPECT_TRUE(LogHas(L"Loading bitmaps ERROR FindFirstFile " + dir_.Wide("nowhere/*")));
}

TEST_F(MemoryBitmaps, PlayerTimingAndDisabledPicture) {
    write_bmps(dir_.path(), frames("anim/4x3", 28, 4, 3, "(255, 255, 255)") +
                                "('soft/4x3/a.bmp', 3, 1, 24, False, 0, 1, "
                                "lambda x, y: (255, 255, 255) if x == 0 else (0, 0, 0)),\n");
    // A parent colour that occurs in none of the frames shows later whether the player drew
    // anything.
    main_.SetBackgroundBrush(gfx::Brush::Create({0, 0, 200}));
    widgets::BitmapPlayer player;
    ASSERT_TRUE(player.Create(&main_));
    ASSERT_TRUE(player.Load(dir_ / "anim", 400, true));
    ASSERT_TRUE(player.HasDisabledPicture());
    // Averaging white gives white again, but the disabled picture is expected at 230, slightly
    // darker than the enabled frame, so the two states can be told apart below.
    EXPECT_EQ(player.DisabledPicture().GetPixel(1, 1), gfx::rgb(230, 230, 230));

    player.MoveTo(10, 20);
    EXPECT_EQ(player.GetNormalRect(), gfx::Rect(10, 20, 14, 23));
    player.MoveBottomRightTo(100, 50);
    // The point is the exclusive bottom right corner: 100 - 4 and 50 - 3 give the top left one.
    EXPECT_EQ(player.GetNormalRect(), gfx::Rect(96, 47, 100, 50));

    // Total 14 over 28 frames: interval x 0, the shortest timer (10 ms).
    player.Play(false, 50, 14);
    EXPECT_TRUE(player.IsPlaying());
    harness_.Advance(10);
    EXPECT_EQ(player.CurrentIndex(), 1u);
    harness_.Advance(10);
    EXPECT_EQ(player.CurrentIndex(), 2u);
    player.Play(true, 50, 56);  // 50 x 2 = 100 ms, backwards from 0 to the last
    // Stopping one millisecond short of the interval shows that the frame changes at 100 ms and
    // not before.
    harness_.Advance(99);
    EXPECT_EQ(player.CurrentIndex(), 0u);
    harness_.Advance(1);
    EXPECT_EQ(player.CurrentIndex(), 27u);
    player.Stop();
    EXPECT_FALSE(player.IsPlaying());
    // Two more intervals pass without a step, and the index is back at 0 although the last frame
    // shown was 27.
    harness_.Advance(200);
    EXPECT_EQ(player.CurrentIndex(), 0u);

    // Disabled: the softened picture; without one, nothing over the parent.
    player.EnableWindow(false);
    harness_.RunUntilIdle();
    // The player now covers x 96 to 99 and y 47 to 49, so this is its pixel (1, 1).
    EXPECT_EQ(main_.FrameBuffer().GetPixel(97, 48), gfx::Colour(230, 230, 230));
    player.Play(false, 10, 0);
    EXPECT_FALSE(player.IsPlaying());
    // Loading with false also drops the disabled picture of the earlier load. The parent's blue at
    // the same point then shows that a disabled player without one draws nothing.
    ASSERT_TRUE(player.Load(dir_ / "anim", 400, false));
    main_.Invalidate(true);
    harness_.RunUntilIdle();
    EXPECT_EQ(main_.FrameBuffer().GetPixel(97, 48), gfx::Colour(0, 0, 200));
    player.EnableWindow(true);
    harness_.RunUntilIdle();
    EXPECT_EQ(main_.FrameBuffer().GetPixel(97, 48), gfx::Colour(255, 255, 255));

    // The 5 x 5 average: one white pixel among black gives a third of white.
    ASSERT_TRUE(player.Load(dir_ / "soft", 400, true));
    // The 5 x 5 window is cut to the picture, which is 3 x 1, so each pixel averages the same
    // three values: 255 / 3 = 85. Dividing by 25 would give 10.
    EXPECT_EQ(player.DisabledPicture().GetPixel(0, 0), gfx::rgb(85, 85, 85));
    EXPECT_EQ(player.DisabledPicture().GetPixel(2, 0), gfx::rgb(85, 85, 85));
}

TEST_F(MemoryBitmaps, PictureWindowDrawsWithoutItsKeyColour) {
    write_bmps(dir_.path(), kKeyed);
    StartLayout();
    widgets::BmpWnd w;
    ASSERT_TRUE(w.Picture().LoadBmp(dir_ / "keyed.bmp"));
    ASSERT_TRUE(
        w.Create(widgets::kPlainWindowClass, L"", ui::WS_VISIBLE, {0, 0, 30, 20}, &main_, 1));
    harness_.RunUntilIdle();
    const gfx::BrushPtr& brush = drawing_style().Brushes[style::MainBackgroundBrush];
    ASSERT_TRUE(brush);
    // The 3 x 2 picture fills the 30 x 20 window in 10 x 10 blocks. (2, 2) lies in the key column
    // and shows the background brush; (29, 19) is the last pixel of source (2, 1).
    EXPECT_EQ(main_.FrameBuffer().GetPixel(2, 2), brush->GetColour());
    EXPECT_EQ(main_.FrameBuffer().GetPixel(29, 19), gfx::Colour(20, 20, 200));
}

}  // namespace
