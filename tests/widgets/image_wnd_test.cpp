// The picture window: placement with and without enlarging, the title line, alpha
// blending, the error text of a file that does not load, and swipes to a gallery. The
// pictures are PNG files written by python3.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dialog_support.h"
#include "platform/gfx/brush.h"
#include "system/gui/text_measure.h"
#include "system/system_error_texts.h"
#include "widgets/drawing_style.h"
#include "widgets/image_wnd.h"

namespace {

namespace fs = std::filesystem;

using widgets::ImageWnd;

const gfx::Colour kBackground(0, 0, 255);
const gfx::Colour kRed(255, 0, 0);

// Stands in for a gallery and notes the requests in the order they arrive.
class RecordingGallery : public ImageWnd::IGalery {
  public:
    void ShowPrevious() override { calls.push_back("previous"); }
    void ShowNext() override { calls.push_back("next"); }
    std::vector<std::string> calls;
};

class ImageWndTest : public test::DialogTest {
  protected:
    // The base class sets up the layout and the temporary folder before the pictures are written
    // there. Without python3 the tests are skipped, since there would be nothing to load.
    void SetUp() override {
        test::DialogTest::SetUp();
        UseSoftKeys();
        if (!test::have_python())
            GTEST_SKIP() << "python3 writes the pictures";
        // w x h pixels of one RGBA colour.
        const std::string script = R"(
import struct, sys, zlib
def png(path, w, h, rgba):
    raw = b''.join(b'\x00' + bytes(rgba) * w for _ in range(h))
    def chunk(kind, data):
        return (struct.pack('>I', len(data)) + kind + data +
                struct.pack('>I', zlib.crc32(kind + data) & 0xffffffff))
    open(path, 'wb').write(b'\x89PNG\r\n\x1a\n' +
        chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 6, 0, 0, 0)) +
        chunk(b'IDAT', zlib.compress(raw)) + chunk(b'IEND', b''))
png(sys.argv[1] + '/red.png', 100, 50, (255, 0, 0, 255))
png(sys.argv[1] + '/half.png', 10, 10, (255, 0, 0, 128))
print('ok')
)";
        ASSERT_EQ(test::run_python(script, dir_.path()), "ok");
    }
    void TearDown() override {
        // The window is a child of recMain_, so it goes before the base class takes its own
        // windows down.
        wnd_.reset();
        test::DialogTest::TearDown();
    }

    // Loads a picture, lets the window paint and keeps the result in shot_ for the pixel checks.
    // The window is made at the first call and reused by later ones, so a test can also see what a
    // new picture does to the state left by the previous one.
    void Show(const std::string& file, const std::wstring& title, bool enlarge) {
        // Made after the layout: the window takes the style's font when it is built.
        if (!wnd_) {
            wnd_ = std::make_unique<ImageWnd>();
            ASSERT_TRUE(wnd_->CreateChild(&recMain_, gfx::Rect(0, 0, 400, 400), 5));
            wnd_->SetBackgroundBrush(gfx::Brush::Create(kBackground));
        }
        wnd_->enlarge = enlarge;
        wnd_->LoadPicture(dir_.Wide(file), title);
        // Painting is done by the message loop, so it has to run before the snapshot.
        harness_.RunUntilIdle();
        shot_ = harness_.Snapshot(*wnd_);
    }
    // The rectangle of the red pixels in the last snapshot.
    gfx::Rect RedArea() const {
        // Starts inside out, so the first red pixel sets all four sides. If there is none, the
        // rectangle stays inside out and equals none of the expected ones.
        gfx::Rect r(shot_.Width(), shot_.Height(), -1, -1);
        for (int y = 0; y < shot_.Height(); ++y) {
            for (int x = 0; x < shot_.Width(); ++x) {
                // An exact comparison: blended or smoothed pixels do not count as red.
                if (shot_.GetPixel(x, y) == kRed) {
                    r.left = std::min(r.left, x);
                    r.top = std::min(r.top, y);
                    // Right and bottom lie one past the last red pixel, as in the other
                    // rectangles.
                    r.right = std::max(r.right, x + 1);
                    r.bottom = std::max(r.bottom, y + 1);
                }
            }
        }
        return r;
    }

    std::unique_ptr<ImageWnd> wnd_;
    gfx::Image shot_;
};

TEST_F(ImageWndTest, PictureKeepsItsAspectRatioInItsArea) {
    const int title = font_height(drawing_style().Fonts[3]);
    struct Case {
        const char* name;
        std::wstring title;
        bool enlarge;
        gfx::Rect drawn;
    };
    // The picture is 100 x 50. Enlarged to the 400 pixels of width it becomes 400 x 200, so its
    // top is (400 - 200) / 2 = 100. At its own size it starts at (400 - 100) / 2 = 150 and (400 -
    // 50) / 2 = 175. A title takes its line off the top, and the picture is centred in what
    // remains.
    const std::vector<Case> cases{
        {"enlarged to the width", L"", true, {0, 100, 400, 300}},
        {"kept at its size, centred", L"", false, {150, 175, 250, 225}},
        {"below a title line",
         L"Pump",
         true,
         {0, title + (400 - title) / 2 - 100, 400, title + (400 - title) / 2 + 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Show("red.png", c.title, c.enlarge);
        EXPECT_EQ(RedArea(), c.drawn);
        // The picture area is the space available below the title, not the smaller part that the
        // picture covers.
        EXPECT_EQ(wnd_->PictureArea(), gfx::Rect(0, c.title.empty() ? 0 : title, 400, 400));
        EXPECT_EQ(wnd_->ErrorText(), L"");
    }
    // Placing the window puts it where the picture goes in the rectangle.
    wnd_->enlarge = true;
    wnd_->PlaceInRect(gfx::Rect(0, 0, 400, 400));
    EXPECT_EQ(wnd_->GetNormalRect(), gfx::Rect(0, 100, 400, 300));
}

TEST_F(ImageWndTest, HalfTransparentPixelsBlendWithTheBackground) {
    // The 10 x 10 picture is centred at its own size and covers 195 to 205 in both directions, so
    // the pixel at (200, 200) lies inside it.
    Show("half.png", L"", false);
    // 255 x 128 / 255 of red over blue left at 127 / 255.
    const gfx::Colour c = shot_.GetPixel(200, 200);
    // One step of tolerance leaves room for the rounding of the blend.
    EXPECT_NEAR(c.r, 128, 1);
    EXPECT_NEAR(c.g, 0, 1);
    EXPECT_NEAR(c.b, 127, 1);
}

TEST_F(ImageWndTest, FileThatDoesNotLoadShowsTheErrorText) {
    Show("missing.png", L"", true);
    EXPECT_FALSE(wnd_->HasPicture());
    EXPECT_EQ(wnd_->ErrorText(), L"Unspecified error");
    EXPECT_EQ(utils::com_error_text(0x80070002), L"Error 0x80070002");
    // Counts the pixels in the top 60 rows that differ from the background. The text itself is
    // checked through ErrorText, so a modest number is enough to show that something was drawn.
    int text = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 400; ++x)
            text += shot_.GetPixel(x, y) != kBackground;
    EXPECT_GT(text, 20) << "the error text is drawn at the top";
    // Not a picture either.
    test::write_bytes(dir_ / "text.png", "no picture");
    // This file exists but has no picture data, and it ends in the same error text as the missing
    // one.
    Show("text.png", L"", true);
    EXPECT_EQ(wnd_->ErrorText(), L"Unspecified error");
    // The next picture that loads clears it.
    Show("red.png", L"", true);
    EXPECT_EQ(wnd_->ErrorText(), L"");
    EXPECT_EQ(RedArea(), gfx::Rect(0, 100, 400, 300));
}

TEST_F(ImageWndTest, SwipesLongerThanTenPixelsAskTheGallery) {
    Show("red.png", L"", true);
    RecordingGallery gallery;
    wnd_->SetGallery(&gallery);
    struct Case {
        int dx;
        std::vector<std::string> calls;
    };
    // The distance must exceed 10 pixels: 10 does nothing, 11 counts. A swipe to the left asks for
    // the next picture, one to the right for the previous.
    const std::vector<Case> cases{
        {-10, {}}, {10, {}}, {0, {}}, {-11, {"next"}}, {11, {"previous"}}, {-150, {"next"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dx);
        gallery.calls.clear();
        const gfx::Rect r = wnd_->GetWindowRect();
        // Starts in the middle, so that even the swipe of 150 pixels ends inside the 400 pixel
        // wide window.
        const gfx::Point press{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        harness_.PointerDown(press);
        // The 5 pixels of vertical movement must not affect the result.
        harness_.PointerUp({press.x + c.dx, press.y + 5});
        EXPECT_EQ(gallery.calls, c.calls);
    }
}

}  // namespace
