// Picture files and the screen capture: lookup order and letter case, the colour key,
// unreadable files logged once, and a capture of a window in a headless display compared
// pixel for pixel with the composed screen by an independent reader.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ink.h"
#include "platform/gfx/brush.h"
#include "platform/gfx/picture.h"
#include "platform/ui/top_level_window.h"
#include "platform/ui_headless/harness.h"
#include "png_check.h"
#include "system/message_box.h"
#include "system/program_log_fixture.h"
#include "system/gui/picture_holder.h"
#include "system/gui/screen_capture.h"
#include "system/gui/window_helpers.h"

namespace {

namespace fs = std::filesystem;
using gfx::Colour;
using gfx::Rect;

// A COLORREF keeps red in the low byte: 0x96 is 150, 0x7B is 123 and 0x15 is 21.
const Colour kKey(150, 123, 21);  // the Windows colour 0x157B96
const Colour kPatch(10, 200, 30);

std::wstring wide(const fs::path& p) {
    const std::string s = p.string();
    return std::wstring(s.begin(), s.end());
}

// Writes the low byte first whatever the host's byte order, as BMP and EMF need: 54 becomes 36 00
// 00 00 in hex.
void put32(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        s.push_back(char((v >> (8 * i)) & 0xFF));
}

// A 24-bit BMP whose left half has the key colour and whose right half the patch colour.
std::string bmp_bytes(int w, int h) {
    // BMP rows are padded to a multiple of four bytes: 40 pixels take 120 bytes as they are, while
    // 5 pixels would take 15 and be padded to 16.
    const int row = (w * 3 + 3) / 4 * 4;
    std::string s = "BM";
    // The pixels start after 54 bytes, a 14-byte file header and a 40-byte info header. A 40 by 30
    // picture makes 54 + 120 * 30 = 3654 bytes.
    put32(s, uint32_t(54 + row * h));
    put32(s, 0);
    put32(s, 54);
    put32(s, 40);
    put32(s, uint32_t(w));
    // A positive height means rows stored from the bottom up; as all rows are equal, the order
    // does not show.
    put32(s, uint32_t(h));
    // One plane and 24 bits per pixel, two 16-bit fields. The length is explicit because the
    // literal contains zero bytes.
    s += std::string("\x01\x00\x18\x00", 4);
    put32(s, 0);
    put32(s, uint32_t(row * h));
    put32(s, 2835);
    put32(s, 2835);
    put32(s, 0);
    put32(s, 0);
    for (int y = 0; y < h; ++y) {
        std::string line;
        for (int x = 0; x < w; ++x) {
            const Colour c = x < w / 2 ? kKey : kPatch;
            // BMP stores blue, green, red.
            line += char(c.b);
            line += char(c.g);
            line += char(c.r);
        }
        line.resize(size_t(row), '\0');
        s += line;
    }
    return s;
}

// A real enhanced metafile: a header record and an end-of-file record.
std::string emf_bytes() {
    std::string s;
    put32(s, 1);    // EMR_HEADER
    put32(s, 108);  // record size
    // Two rectangles as left, top, right, bottom: indices 0, 1, 4 and 5 give 0, the others 100, so
    // both are (0, 0, 100, 100).
    for (int i = 0; i < 8; ++i)
        put32(s, i % 4 < 2 ? 0 : 100);  // bounds and frame
    put32(s, 0x464D4520);               // " EMF"
    put32(s, 0x10000);                  // version
    put32(s, 108 + 20);                 // file size
    put32(s, 2);                        // records
    // 56 bytes are written so far; 52 zeros bring the header up to the 108 it declares, so the
    // next record starts where a reader expects it.
    s.append(size_t(108 - s.size()), '\0');
    // Five 32-bit fields make the 20 bytes declared; the last field repeats the record size.
    put32(s, 14);  // EMR_EOF
    put32(s, 20);
    put32(s, 0);
    put32(s, 16);
    put32(s, 20);
    return s;
}

// CountInLog pastes its text into a single-quoted python literal, so the text must contain no
// quote or backslash.
class PictureTest : public test::ProgramLogTest {
  protected:
    // How many lines of the UTF-8 program log hold the text (counted by python).
    std::string CountInLog(const std::string& text) {
        // A log that was never written has no file.
        return test::run_python(
            "import os, sys\n"
            "p = sys.argv[1]\n"
            "data = open(p, 'rb').read().decode('utf-8') if os.path.exists(p) else ''\n"
            "print(sum(1 for l in data.split('\\r\\n') if '" +
                text + "' in l))\n",
            dir_ / "plog/program_(1).log");
    }
};

TEST_F(PictureTest, BitmapComesFirstAndIsDrawnWithoutTheKeyColour) {
    fs::create_directories(dir_ / "skin");
    test::write_bytes(dir_ / "skin/x.bmp", bmp_bytes(40, 30));
    gfx::Image png(8, 8);
    ASSERT_TRUE(gfx::save_png(png, dir_ / "skin/x.png"));

    PictureFile file;
    ASSERT_TRUE(find_picture_file(file, wide(dir_ / "skin"), L"x"));
    // The index is the place in the lookup order; these tests show 0 for .bmp, 1 for .emf and 2
    // for .png.
    EXPECT_EQ(file.index, 0);
    EXPECT_EQ(file.path, wide(dir_ / "skin/x.bmp"));

    PictureHolder holder;
    ASSERT_TRUE(holder.Load(file));
    EXPECT_TRUE(holder.HasColourKey());
    EXPECT_EQ(holder.Width(), 40);
    EXPECT_EQ(holder.Height(), 30);

    gfx::Image out(97, 61);
    // White is neither the key nor the patch colour, so pixels left out by the key cannot be
    // counted as either.
    out.Fill(Colour(255, 255, 255));
    gfx::DrawContext dc(out);
    holder.Draw(dc, Rect(3, 2, 95, 60), kKey.ToColorRef());
    ASSERT_TRUE(gfx::save_png(out, dir_ / "keyed.png"));
    const auto answer =
        test::png_query(dir_ / "keyed.png", {"count:150,123,21", "count:10,200,30"});
    ASSERT_EQ(answer.size(), 2u) << answer[0];
    EXPECT_EQ(answer[0], "0");
    // At its own size the patch half has 20 * 30 = 600 pixels, so more than 1000 proves that the
    // picture was enlarged into the rectangle.
    EXPECT_GT(std::stoi(answer[1]), 1000);
    // Without the key the same picture shows both halves.
    holder.DrawStretched(dc, Rect(3, 2, 95, 60));
    // The rectangle spans x from 3 to 95, so x = 10 lies in the left half, which has the key
    // colour.
    EXPECT_EQ(out.GetPixel(10, 30), kKey);
}

TEST_F(PictureTest, LetterCaseDiffersOnlyAfterTheExactName) {
    fs::create_directories(dir_ / "a");
    gfx::Image png(6, 5);
    ASSERT_TRUE(gfx::save_png(png, dir_ / "a/X.PNG"));
    PictureFile file;
    ASSERT_TRUE(find_picture_file(file, wide(dir_ / "a"), L"x"));
    // Neither name nor extension matches in exact case, yet the file is found, and the path
    // returned keeps the spelling on disk.
    EXPECT_EQ(file.index, 2);
    EXPECT_EQ(file.path, wide(dir_ / "a/X.PNG"));
    // An exact ".png" of another base does not count; an exact earlier extension wins.
    test::write_bytes(dir_ / "a/x.emf", emf_bytes());
    ASSERT_TRUE(find_picture_file(file, wide(dir_ / "a"), L"x"));
    EXPECT_EQ(file.index, 1);
    PictureHolder holder;
    ASSERT_TRUE(holder.Load(PictureFile{2, wide(dir_ / "a/X.PNG")}));
    EXPECT_EQ(holder.Width(), 6);
    EXPECT_FALSE(holder.HasColourKey());
}

TEST_F(PictureTest, MissingFilesLoadNothingAndLogNothing) {
    fs::create_directories(dir_ / "empty");
    // Starts with stale values to show that a failed search overwrites both fields.
    PictureFile file{0, L"stale"};
    EXPECT_FALSE(find_picture_file(file, wide(dir_ / "empty"), L"x"));
    // Index 6 with an empty path is the "nothing found" result; Load refuses it without a log
    // line.
    EXPECT_EQ(file.index, 6);
    EXPECT_EQ(file.path, L"");
    PictureHolder holder;
    EXPECT_FALSE(holder.Load(file));
    EXPECT_FALSE(holder.Load(PictureFile{2, L""}));
    EXPECT_EQ(holder.Width(), -1);
    EXPECT_EQ(CountInLog("Error loading picture"), "0");
}

TEST_F(PictureTest, UnreadableFilesAreLoggedOnceAndLeaveTheHolderEmpty) {
    fs::create_directories(dir_ / "bad");
    // Begins with the PNG signature but ends before any image data, so it cannot be decoded.
    test::write_bytes(dir_ / "bad/broken.png", "\x89PNG\r\n\x1a\n\x00\x00\x00\x0dIHDR");
    test::write_bytes(dir_ / "bad/meta.emf", emf_bytes());
    PictureHolder holder;
    // A path that names no file is logged, unlike the empty path, which is refused silently.
    ASSERT_TRUE(holder.Load(PictureFile{2, wide(dir_ / "bad/x.png")}) == false);
    holder.Clear();

    PictureFile broken;
    // The search succeeds for a broken file; the damage comes to light in Load.
    ASSERT_TRUE(find_picture_file(broken, wide(dir_ / "bad"), L"broken"));
    EXPECT_FALSE(holder.Load(broken));
    EXPECT_TRUE(holder.IsEmpty());
    PictureFile meta;
    ASSERT_TRUE(find_picture_file(meta, wide(dir_ / "bad"), L"meta"));
    EXPECT_EQ(meta.index, 1);
    // The lookup accepts .emf files, but loading this one fails and is logged like a damaged
    // picture.
    EXPECT_FALSE(holder.Load(meta));
    EXPECT_TRUE(holder.IsEmpty());
    EXPECT_EQ(holder.Width(), -1);
    EXPECT_EQ(CountInLog("Error loading picture " + (dir_ / "bad/broken.png").string()), "1");
    EXPECT_EQ(CountInLog("Error loading picture " + (dir_ / "bad/meta.emf").string()), "1");
    EXPECT_EQ(CountInLog("Error loading picture"), "3");  // the missing x.png too
}

// The main dialog's part of the capture: its clipboard-update handler.
class MainWindow : public ui::TopLevelWindow {
  protected:
    // A capture has two halves: capture_window_to_png arms it, and on_clipboard_capture takes it
    // once the clipboard update arrives. Without this forwarding the second half would not run.
    intptr_t OnMessage(ui::Message& m) override {
        if (m.id == ui::WM_CLIPBOARDUPDATE)
            on_clipboard_capture();
        return 0;
    }
};

class Pattern : public ui::Window {
  protected:
    // Each 8-pixel block takes its colour from its position, so a shifted capture would differ.
    // Red wraps at x = 256, but blue is halved before the cast: in the top row, blocks 0 and 256
    // both have red 0, with blue 0 and 128.
    void OnPaint(gfx::DrawContext& dc) override {
        const Rect r = GetClientRect();
        for (int y = 0; y < r.bottom; y += 8)
            for (int x = 0; x < r.right; x += 8)
                dc.FillSolidRect(Rect(x, y, x + 8, y + 8),
                                 Colour(uint8_t(x), uint8_t(y), uint8_t((x + y) / 2)));
    }
};

class Overlay : public ui::Window {
  protected:
    void OnPaint(gfx::DrawContext& dc) override {
        // Pattern's red values are multiples of 8, so a red of 255 can only come from this window.
        dc.FillSolidRect(GetClientRect(), Colour(255, 0, 255));
    }
};

class CaptureTest : public PictureTest {
  protected:
    void SetUp() override {
        PictureTest::SetUp();
        previous_box_ = set_message_box([](const std::wstring& text, const std::wstring&, int) {
            shown().push_back(text);
            return 1;
        });
        // The list is static, because the hook captures nothing, and so outlives each test; it has
        // to be emptied here.
        shown().clear();
    }
    void TearDown() override {
        set_message_box(previous_box_);
        PictureTest::TearDown();
    }
    static std::vector<std::wstring>& shown() {
        static std::vector<std::wstring> texts;
        return texts;
    }
    MessageBoxHook previous_box_ = nullptr;
};

TEST_F(CaptureTest, CaptureEqualsTheComposedScreenOfTheClientArea) {
    // Declared before the windows, so it is destroyed after them.
    ui::Harness harness;
    MainWindow main;
    ASSERT_TRUE(main.CreateTopLevel(L"Main", Rect(0, 0, 400, 300), false));
    main.SetBackgroundBrush(gfx::Brush::Create(Colour(200, 200, 200)));
    Pattern pattern;
    ASSERT_TRUE(pattern.Create(L"Pattern", L"", ui::WS_CHILD | ui::WS_VISIBLE,
                               Rect(40, 30, 360, 270), &main, 1));
    Overlay overlay;  // a sibling above the captured window covers part of it
    ASSERT_TRUE(overlay.Create(L"Overlay", L"", ui::WS_CHILD | ui::WS_VISIBLE,
                               Rect(300, 200, 390, 290), &main, 2));
    harness.RunUntilIdle();
    // The main window sits at (0, 0) and adds no offset, so the child's rectangle is the same in
    // screen coordinates.
    EXPECT_EQ(utils::client_rect_on_screen(pattern), Rect(40, 30, 360, 270));

    const fs::path target = dir_ / "shot.png";
    capture_window_to_png(&pattern, wide(target));
    // The call above only arms the capture; the clipboard update is delivered while the harness
    // runs.
    harness.RunUntilIdle();

    gfx::Image expected(320, 240);
    const gfx::Image screen = harness.Screen();
    // Copies the captured window's 320 by 240 area out of the composed screen, starting at its
    // corner (40, 30).
    gfx::DrawContext(expected).BitBlt(Rect(0, 0, 320, 240), screen, {40, 30});
    ASSERT_TRUE(gfx::save_png(expected, dir_ / "expected.png"));
    // Pixel (300, 200) of the picture is (340, 230) on screen, inside the overlay, so the covering
    // window must appear in the capture.
    const auto answer =
        test::png_query(target, {"info", "same:" + (dir_ / "expected.png").string(), "px:300,200"});
    ASSERT_EQ(answer.size(), 3u) << answer[0];
    EXPECT_EQ(answer[0], "320 240 8 2");
    EXPECT_EQ(answer[1], "same");
    EXPECT_EQ(answer[2], "255,0,255");
    EXPECT_EQ(ProgramMessages(),
              (std::vector<std::string>{"PrintScreen: Start begin", "PrintScreen: Start end",
                                        "PrintScreen: Capture begin", "PrintScreen: Capture end"}));
    EXPECT_TRUE(shown().empty());

    // Only a started capture is taken.
    on_clipboard_capture();
    EXPECT_EQ(ProgramMessages().size(), 4u);
}

TEST_F(CaptureTest, FailedSaveIsShownAndAGoneWindowOnlyEndsTheCapture) {
    ui::Harness harness;
    MainWindow main;
    ASSERT_TRUE(main.CreateTopLevel(L"Main", Rect(0, 0, 200, 100), false));
    // Held by pointer so that the window can be destroyed in the middle of the test.
    auto pattern = std::make_unique<Pattern>();
    ASSERT_TRUE(pattern->Create(L"Pattern", L"", ui::WS_CHILD | ui::WS_VISIBLE, Rect(0, 0, 50, 50),
                                &main, 1));
    harness.RunUntilIdle();

    // The .jpg extension makes the save fail. The error ends in a message box instead of leaving
    // the message handler, and the capture still logs its end.
    capture_window_to_png(pattern.get(), wide(dir_ / "shot.jpg"));
    harness.RunUntilIdle();
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0], L"Error while saving image");
    EXPECT_FALSE(fs::exists(dir_ / "shot.jpg"));
    EXPECT_EQ(ProgramMessages().back(), "PrintScreen: Capture end");

    const size_t lines = ProgramMessages().size();
    capture_window_to_png(pattern.get(), wide(dir_ / "gone.png"));
    pattern.reset();  // destroyed before the capture runs
    harness.RunUntilIdle();
    EXPECT_FALSE(fs::exists(dir_ / "gone.png"));
    // The two added lines are "Start begin" and "Start end"; with the window gone, no capture
    // lines follow.
    EXPECT_EQ(ProgramMessages().size(), lines + 2);  // start lines only
    // A request still pending would be taken by this call and add lines.
    on_clipboard_capture();                          // disarmed
    EXPECT_EQ(ProgramMessages().size(), lines + 2);

    // A null window is refused before the start lines are logged, so the count stays the same.
    capture_window_to_png(nullptr, L"x.png");
    EXPECT_EQ(ProgramMessages().size(), lines + 2);
}

}  // namespace
