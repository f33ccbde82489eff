// The image savers against a scratch directory as the instrument disc, a frozen clock and
// a scripted text-entry dialog; the written files are read back by an independent reader.

#include "system/gui/image_saving.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>

#include "platform/calendar.h"
#include "platform/clock.h"
#include "png_check.h"
#include "scripted_dialog.h"
#include "system/capture_hooks.h"
#include "system/instrument_disc.h"
#include "system/test_files.h"

namespace {

namespace fs = std::filesystem;
using Messages = std::deque<std::wstring>;
using test::DialogAnswer;

// Widens each byte on its own without decoding, so it fits ASCII paths; a multi-byte character
// would come out as several wide ones.
std::wstring wide(const fs::path& p) {
    const std::string s = p.string();
    return std::wstring(s.begin(), s.end());
}

// The disc lambdas capture nothing, so the root they return needs a place reachable without the
// fixture. SetUp points it at a new scratch directory for each test.
fs::path& disc_root() {
    static fs::path root;
    return root;
}

// Replaces the disc wait, the text dialog and the clock, so that a save runs without a user and
// its proposed name is known beforehand.
class ImageSavingTest : public test::CaptureHooks {
  protected:
    void SetUp() override {
        test::CaptureHooks::SetUp();
        disc_root() = dir_.path() / "disc";
        fs::create_directories(disc_root());
        // Each setter returns the hook it replaces. TearDown puts both back, as they would
        // otherwise stay in force for later tests in the process.
        previous_wait_ = set_instrument_disc_wait([] { return wide(disc_root()); });
        previous_dialog_ = utils::set_text_entry_dialog(test::open_scripted_dialog);
        // The script is shared state too; a fresh one drops answers and requests left by an
        // earlier test.
        test::dialog_script() = test::DialogScript{};
        uint64_t utc = 0;
        // 31 January 2024, 09:05:07 UTC; the proposals below carry the same digits,
        // 20240131_09_05_07.
        ASSERT_TRUE(platform::calendar_to_filetime(2024, 1, 31, 9, 5, 7, 0, utc));
        clock_.SetUtc(utc);
    }
    void TearDown() override {
        set_instrument_disc_wait(previous_wait_);
        utils::set_text_entry_dialog(previous_dialog_);
        test::CaptureHooks::TearDown();
    }
    fs::path Images() const { return disc_root() / "images"; }
    // One "info" query, so one line of width, height, bit depth and colour type, as in "31 17 8
    // 2".
    std::vector<std::string> Png(const fs::path& p) { return test::png_query(p, {"info"}); }
    test::DialogScript& Script() { return test::dialog_script(); }

    // The sides differ, so swapped width and height would show in the info line.
    gfx::Image picture_{31, 17};
    test::TempDir dir_;
    platform::ManualClock clock_;
    // Declared after clock_, so it is built after the clock it is given and destroyed before it.
    platform::ScopedClock scoped_clock_{clock_};
    InstrumentDiscWait previous_wait_ = nullptr;
    utils::TextEntryDialogFactory previous_dialog_ = nullptr;
};

TEST_F(ImageSavingTest, AcceptedProposalsAreNumberedWithinTheSameSecond) {
    // The clock stands still between the saves, so both start from the same name. The second finds
    // the first file in place and proposes the "_(01)" form instead.
    Script().answers = {{DialogAnswer::Accept, {}}, {DialogAnswer::Accept, {}}};
    utils::save_image(picture_, L".png");
    // An empty path makes the saver ask for a name and hand the chosen path back through the
    // argument.
    std::wstring path;
    utils::save_image(picture_, L".png", path);

    const fs::path first = Images() / "IMG_20240131_09_05_07.png";
    const fs::path second = Images() / "IMG_20240131_09_05_07_(01).png";
    EXPECT_EQ(path, wide(second));
    // 8 bits per channel and PNG colour type 2, RGB without alpha.
    EXPECT_EQ(Png(first), (std::vector<std::string>{"31 17 8 2"}));
    EXPECT_EQ(Png(second), (std::vector<std::string>{"31 17 8 2"}));

    ASSERT_EQ(Script().requests.size(), 2u);
    const utils::TextEntryRequest& r = Script().requests[0];
    EXPECT_EQ(r.title, L"Enter the name.");
    EXPECT_EQ(r.initialText, L"IMG_20240131_09_05_07");
    EXPECT_EQ(r.message, L"The image will be stored in the \"images\" directory on KT9_DISC");
    EXPECT_EQ(r.maxLength, 49);
    EXPECT_EQ(r.withheldChars, L"/\\|?*<>:\"");
    EXPECT_EQ(r.mode, 0);
    EXPECT_EQ(Script().requests[1].initialText, L"IMG_20240131_09_05_07_(01)");
    EXPECT_EQ(Script().open, 0);
    EXPECT_TRUE(Shown().empty());
    EXPECT_TRUE(Log().empty());
}

TEST_F(ImageSavingTest, PictureWithAlphaIsWrittenAsRgba) {
    gfx::Image alpha(5, 4, gfx::PixelFormat::Argb32);
    std::wstring path = wide(dir_.path() / "a.PNG");  // the extension in any case
    utils::save_image(alpha, L".png", path);
    // Colour type 6 is RGBA; the alpha channel of the Argb32 image decides it.
    EXPECT_EQ(Png(dir_.path() / "a.PNG"), (std::vector<std::string>{"5 4 8 6"}));
}

TEST_F(ImageSavingTest, InvalidAndTakenNamesAreAskedAgainWithTheRejectedText) {
    fs::create_directories(Images());
    test::write_bytes(Images() / "taken.png", "x");
    // Three invalid texts, one taken name and one good name. The star in "a*b" is among the
    // characters the dialog is asked to withhold, so its rejection shows that the saver checks the
    // returned text itself.
    Script().answers = {{DialogAnswer::Enter, L"   "},
                        {DialogAnswer::Enter, L" .x"},
                        {DialogAnswer::Enter, L"a*b"},
                        {DialogAnswer::Enter, L"taken"},
                        {DialogAnswer::Enter, L"good"}};
    std::wstring path;
    utils::save_image(picture_, L".png", path);

    EXPECT_EQ(path, wide(Images() / "good.png"));
    EXPECT_EQ(Png(Images() / "good.png"), (std::vector<std::string>{"31 17 8 2"}));
    EXPECT_EQ(test::read_bytes(Images() / "taken.png"), "x");
    // The texts each dialog opened with: first the proposal, then the four rejected answers
    // unchanged. "good" is missing because no dialog follows it.
    EXPECT_EQ(Script().shown, (std::vector<std::wstring>{L"IMG_20240131_09_05_07", L"   ", L" .x",
                                                         L"a*b", L"taken"}));
    // One message box per rejection, in the order of the answers.
    ASSERT_EQ(Shown().size(), 4u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Shown()[size_t(i)].text, L"Invalid name.");
        EXPECT_EQ(Shown()[size_t(i)].caption, L"");
    }
    EXPECT_EQ(Shown()[3].text, L"Item exists");
}

TEST_F(ImageSavingTest, CancelAfterARejectionWritesNothingAndLogsNothing) {
    Script().answers = {{DialogAnswer::Enter, L"a*b"}, {DialogAnswer::Cancel, {}}};
    std::wstring path;
    EXPECT_THROW(utils::save_image(picture_, L".png", path), utils::UtilsErrorUserAbort);
    EXPECT_EQ(path, L"");
    // fs::is_empty throws for a path that does not exist, so the images directory must have been
    // created before the cancel.
    EXPECT_TRUE(fs::is_empty(Images()));
    EXPECT_TRUE(Log().empty());
    EXPECT_EQ(Script().open, 0);
}

TEST_F(ImageSavingTest, UnknownExtensionFailsAndWritesNothing) {
    // The extension of the given path counts, not the ".png" argument, which would have been
    // accepted.
    const std::wstring target = wide(dir_.path() / "x.jpg");
    std::wstring path = target;
    // A user abort has its own handler ahead of the general one, so it cannot pass for a failed
    // save.
    try {
        utils::save_image(picture_, L".png", path);
        FAIL() << "no error";
    } catch (const utils::UtilsErrorUserAbort&) {
        FAIL() << "user abort";
    } catch (const utils::UtilsError& e) {
        // Messages run from the general text to the more specific one with the path; further
        // causes may follow.
        ASSERT_GE(e.Messages().size(), 2u);
        EXPECT_EQ(e.Messages()[0], L"Error while saving image");
        EXPECT_EQ(e.Messages()[1], L"Error while saving image (" + target + L")");
    }
    EXPECT_FALSE(fs::exists(dir_.path() / "x.jpg"));
    // The log runs the other way, inner error first. Its first line joins the path text and the
    // cause with " / "; the cause's wording is left open by testing just the prefix, which is what
    // rfind from position 0 does.
    ASSERT_EQ(Log().size(), 2u);
    EXPECT_EQ(Log()[0].rfind(L"Error while saving image (" + target + L") / ", 0), 0u) << Log()[0];
    EXPECT_EQ(Log()[1], L"Error while saving image");
    EXPECT_TRUE(Script().requests.empty());
    // No extension at all fails the same way.
    path = wide(dir_.path() / "noext");
    EXPECT_THROW(utils::save_image(picture_, L".png", path), utils::UtilsError);
    EXPECT_FALSE(fs::exists(dir_.path() / "noext"));
}

TEST_F(ImageSavingTest, GivenPathIsReplacedWithoutAQuestion) {
    test::write_bytes(dir_.path() / "y.png", "old content");
    std::wstring path = wide(dir_.path() / "y.png");
    utils::save_image(picture_, L".png", path);
    EXPECT_EQ(Png(dir_.path() / "y.png"), (std::vector<std::string>{"31 17 8 2"}));
    EXPECT_TRUE(Script().requests.empty());
    EXPECT_TRUE(Shown().empty());
    EXPECT_FALSE(fs::exists(Images()));  // neither disc nor directory was needed
}

TEST_F(ImageSavingTest, MissingDiscAndMissingDialogFailWithTheSavingText) {
    set_instrument_disc_wait([] { return std::wstring(); });
    try {
        utils::save_image(picture_, L".png");
        FAIL() << "no error";
    } catch (const utils::UtilsError& e) {
        EXPECT_EQ(e.Messages(), (Messages{L"Error while saving image", L"KT9_DISC not found"}));
    }
    EXPECT_EQ(Log(),
              (std::vector<std::wstring>{L"KT7_DISC not found", L"Error while saving image"}));

    // With the disc back, the save gets as far as the dialog. A missing dialog factory has to
    // count as a failure, not as a user abort.
    set_instrument_disc_wait([] { return wide(disc_root()); });
    utils::set_text_entry_dialog(nullptr);
    try {
        utils::save_image(picture_, L".png");
        FAIL() << "no error";
    } catch (const utils::UtilsErrorUserAbort&) {
        FAIL() << "user abort";
    } catch (const utils::UtilsError& e) {
        EXPECT_EQ(e.Messages(), (Messages{L"Error while saving image"}));
    }
}

TEST_F(ImageSavingTest, ThermalImagesProposeTheirKindAndWrapWriteErrors) {
    r6600::ThermalImage image;
    Script().answers = {{DialogAnswer::Accept, {}}};
    utils::save_thermal_image(image);
    // Same time stamp and directory as for pictures, with THM in place of IMG.
    const fs::path written = Images() / "THM_20240131_09_05_07.thm";
    ASSERT_TRUE(fs::exists(written));
    // The length is given because the literal starts with a zero byte and would otherwise make an
    // empty string.
    EXPECT_EQ(test::read_bytes(written).substr(0, 4), std::string("\x00\xA1\x00\x00", 4));

    Log().clear();
    // The parent directory does not exist and the saver does not create it for a given path, so
    // the write fails.
    const std::wstring target = wide(dir_.path() / "missing" / "t.thm");
    std::wstring path = target;
    try {
        utils::save_thermal_image(image, path);
        FAIL() << "no error";
    } catch (const utils::UtilsError& e) {
        ASSERT_GE(e.Messages().size(), 3u);
        EXPECT_EQ(e.Messages()[0], L"Error while saving image");
        EXPECT_EQ(e.Messages()[1], L"Error while saving image (" + target + L")");
    }
    // Inner errors are logged first, so the path text and the general text are the last two lines.
    // Here the path text stands on a line of its own, without a joined cause.
    ASSERT_GE(Log().size(), 3u);
    EXPECT_EQ(Log()[Log().size() - 2], L"Error while saving image (" + target + L")");
    EXPECT_EQ(Log().back(), L"Error while saving image");
}

}  // namespace
