// A screen's screenshot: its client area as the display shows it, saved under the proposed
// name as a PNG that pngcheck and an independent reader accept, and the screen restored
// however the save ends.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/calendar.h"
#include "screen_support.h"
#include "system/gui/png_check.h"
#include "system/gui/scripted_dialog.h"
#include "system/gui/window_helpers.h"
#include "system/instrument_disc.h"
#include "system/message_box.h"
#include "widgets/dialog_support.h"

namespace {

namespace fs = std::filesystem;
using test::DialogAnswer;

// Drives a screen's screenshot with a scripted name dialog, a message box that only records and a
// fixed clock, then checks the file, the order of the hooks around the capture and the messages
// shown. The lambdas installed for the disc and the message box capture nothing, so the folder and
// the texts live in function-local statics they can reach. The seams are in place before the
// screen is created, and the screen is destroyed before they are put back. A test sets the
// dialog's answers first and then takes the screenshot.
fs::path& disc_root() {
    static fs::path root;
    return root;
}

std::vector<std::wstring>& shown_messages() {
    static std::vector<std::wstring> texts;
    return texts;
}

// A screen painted in a pattern, counting the calls around the capture.
class PaintedScreen : public test::StubScreen {
  public:
    std::vector<std::wstring> order;
    void BeforeScreenshot() override { order.push_back(L"before"); }
    void AfterScreenshot() override { order.push_back(L"after"); }

  protected:
    // The colour encodes the place: red is the cell's left edge and green its top edge, both cut
    // to 8 bits, so the pattern repeats after 256 pixels. A capture shifted by a cell or more
    // therefore shows up as a wrong colour.
    void OnPaint(gfx::DrawContext& dc) override {
        const gfx::Rect r = GetClientRect();
        for (int y = 0; y < r.bottom; y += 16)
            for (int x = 0; x < r.right; x += 16)
                dc.FillSolidRect(gfx::Rect(x, y, x + 16, y + 16),
                                 gfx::Colour(uint8_t(x), uint8_t(y), 90));
    }
};

class ScreenshotTest : public test::DialogTest {
  protected:
    void SetUp() override {
        test::DialogTest::SetUp();
        disc_root() = dir_ / "disc";
        fs::create_directories(disc_root());
        previousWait_ = set_instrument_disc_wait([] { return disc_root().wstring(); });
        previousEntry_ = utils::set_text_entry_dialog(test::open_scripted_dialog);
        // The script outlives a fixture, so a fresh one drops earlier answers and requests; the
        // first test expects exactly one request.
        test::dialog_script() = test::DialogScript{};
        // Returns 1 at once, so no box waits for a key; the caption and the flags are dropped.
        previousBox_ = set_message_box([](const std::wstring& text, const std::wstring&, int) {
            shown_messages().push_back(text);
            return 1;
        });
        shown_messages().clear();
        uint64_t utc = 0;
        // The single-digit month, hour, minute and second make the proposed name show its zero
        // padding: 9:05:07 becomes 09_05_07.
        ASSERT_TRUE(platform::calendar_to_filetime(2024, 1, 31, 9, 5, 7, 0, utc));
        harness_.Clock().SetUtc(utc);
        UseSoftKeys();
        screen_ = std::make_unique<PaintedScreen>();
        ASSERT_TRUE(screen_->CreateScreen(&recMain_));
        harness_.RunUntilIdle();
    }
    void TearDown() override {
        screen_.reset();
        set_message_box(previousBox_);
        utils::set_text_entry_dialog(previousEntry_);
        set_instrument_disc_wait(previousWait_);
        test::DialogTest::TearDown();
    }
    fs::path Images() const { return disc_root() / "images"; }

    std::unique_ptr<PaintedScreen> screen_;
    InstrumentDiscWait previousWait_ = nullptr;
    utils::TextEntryDialogFactory previousEntry_ = nullptr;
    MessageBoxHook previousBox_ = nullptr;
};

TEST_F(ScreenshotTest, ProposedNameWritesTheClientAreaAsRgbPng) {
    // Accepting with an empty second field keeps the proposed name, as the file looked for below
    // shows.
    test::dialog_script().answers = {{DialogAnswer::Accept, {}}};
    screen_->TakeScreenshot();

    const fs::path file = Images() / "IMG_20240131_09_05_07.png";
    ASSERT_TRUE(fs::exists(file));
    EXPECT_EQ(screen_->order, (std::vector<std::wstring>{L"before", L"after"}));
    ASSERT_EQ(test::dialog_script().requests.size(), 1u);
    EXPECT_EQ(test::dialog_script().requests[0].title, L"Enter the name.");

    const gfx::Rect client = utils::client_rect_on_screen(*screen_);
    const test::CommandOutput check = test::run_command("pngcheck " + file.string());
    EXPECT_EQ(check.status, 0) << check.output;
    EXPECT_NE(check.output.find("(" + std::to_string(client.Width()) + "x" +
                                std::to_string(client.Height()) + ", 24-bit RGB"),
              std::string::npos)
        << check.output;

    // The expected picture is cut out of the harness's screen at the client area's screen
    // position, so the file is compared with what is displayed and not with a second painting.
    gfx::Image expected(client.Width(), client.Height());
    gfx::DrawContext(expected).BitBlt(gfx::Rect(0, 0, client.Width(), client.Height()),
                                      harness_.Screen(), {client.left, client.top});
    ASSERT_TRUE(gfx::save_png(expected, dir_ / "expected.png"));
    // Two queries give two answers. Pixel 20,40 lies in the cell that starts at 16,32, hence the
    // expected 16,32,90.
    const auto answer = test::png_query(file, {"same:" + (dir_ / "expected.png").string(),
                                               "px:20,40"});
    ASSERT_EQ(answer.size(), 2u) << answer[0];
    EXPECT_EQ(answer[0], "same");
    EXPECT_EQ(answer[1], "16,32,90");
    EXPECT_TRUE(shown_messages().empty());
}

TEST_F(ScreenshotTest, CancelledNameAndFailedSaveStillRestoreTheScreen) {
    test::dialog_script().answers = {{DialogAnswer::Cancel, {}}};
    screen_->TakeScreenshot();
    EXPECT_EQ(screen_->order, (std::vector<std::wstring>{L"before", L"after"}));
    // is_empty() throws for a missing path, so this also requires the folder to exist although the
    // name was cancelled.
    EXPECT_TRUE(fs::is_empty(Images()));
    EXPECT_TRUE(shown_messages().empty()) << "a cancel says nothing";

    // "images" is a file: the directory cannot be made, the failure is shown.
    fs::remove(Images());
    test::write_bytes(Images(), "x");
    // Without this the second pair of calls would follow the first and the comparison would see
    // four entries.
    screen_->order.clear();
    test::dialog_script() = test::DialogScript{};
    test::dialog_script().answers = {{DialogAnswer::Accept, {}}};
    screen_->TakeScreenshot();
    EXPECT_EQ(screen_->order, (std::vector<std::wstring>{L"before", L"after"}));
    // Fatal on purpose: back() on an empty vector is undefined.
    ASSERT_FALSE(shown_messages().empty());
    EXPECT_EQ(shown_messages().back(), L"Error while saving image");
}

}  // namespace
