// The waveform animation's set-up dialog: model choice with preview, one channel row per
// direction with 255 beyond the inputs, and the two typed playback parameters.

#include "animation/wav_animation_dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/app_constants.h"
#include "dialogs/dialogs_fixture.h"
#include "support/test_support.h"

namespace {

// n directions on one vertex of a two-vertex model.
std::string model_text(int n) {
    // Ids go up in tens, so an id cannot be mistaken for a position: model_text(2) lists
    // directions 10 and 20. The comma goes in front of each entry but the first, which keeps the
    // JSON valid for any n, with an empty list for 0.
    std::string dirs;
    for (int i = 1; i <= n; ++i)
        dirs += (i > 1 ? "," : "") + std::string("{\"id\": ") + std::to_string(10 * i) +
                ", \"vert_id\": \"a\"}";
    return R"({"vertices": [{"id": "a", "x": 0}, {"id": "b", "x": 1}],
               "edges": [{"a": "a", "b": "b"}], "dirs": [)" +
           dirs + "]}";
}

class WavAnimationDialogTest : public test::SettingsDialogTest {
  protected:
    // The model files have to be there before a test builds its dialog on the directory. One
    // extension is in capitals, so the listing is also tried without regard to case.
    void SetUp() override {
        SettingsDialogTest::SetUp();
        UseSoftKeys();
        std::filesystem::create_directories(dir_ / "models");
        test::write_bytes(dir_ / "models" / "two.model", model_text(2));
        test::write_bytes(dir_ / "models" / "Many.MODEL", model_text(6));
    }
    static r6600::DataCell TimeCell() {
        r6600::DataCell cell;
        cell.typeParam.SetDataType(r6600::DataTypeTime, 0, true);
        return cell;
    }
    test::TempDir dir_;
};

TEST_F(WavAnimationDialogTest, ChannelsPerDirectionAndThePreview) {
    const uint32_t inputs = instrument().GetAcChannelCount();
    // "Many" has six directions. With fewer inputs than that, at least the last direction has no
    // input, which the 255 expected in row 203 rests on.
    ASSERT_LT(inputs, 6u);
    WavAnimationDialog dialog(dir_.Wide("models"));
    zep::Model none;
    dialog.Prepare(TimeCell(), L"", none, {});
    EXPECT_EQ(dialog.ModelNames(), (std::vector<std::wstring>{L"Many", L"two"}));
    EXPECT_FALSE(dialog.Preview().IsWindowVisible());  // the empty model is not previewed
    // The steps run while the dialog is open and end with the key that closes it. The checks after
    // Run then read what was saved.
    Run(dialog, [&] {
        OpenRow(dialog, WavAnimationDialog::kModelRow);
        EXPECT_EQ(OptionTexts(dialog), (std::vector<std::wstring>{L"Many", L"two"}));
        Choose(dialog, L"Many");
        // Six directions: the inputs get their channels, the rest 255.
        EXPECT_EQ(LabelOf(dialog, 198), L"Channel for direction 10");
        // The channel rows follow the order of the directions from row 198, so the sixth, with id
        // 60, is at 198 + 5 = 203.
        EXPECT_EQ(LabelOf(dialog, 203), L"Channel for direction 60");
        EXPECT_EQ(ValueOf(dialog, 203), L"255");
        EXPECT_NE(ValueOf(dialog, 198), L"255");
        // The preview: 200 x 200 at the bottom right of the screen area, shown.
        const r6600::ScreenArea& area = r6600::screen_area();
        EXPECT_EQ(dialog.Preview().GetNormalRect(),
                  gfx::Rect(area.right - 200, area.bottom - 200, area.right, area.bottom));
        EXPECT_TRUE(dialog.Preview().IsWindowVisible());
        EXPECT_EQ(dialog.Preview().GetAnimation()->GetParameters().vibrationScale, 0.0);
        // While the list is open the highlighted model is previewed.
        OpenRow(dialog, WavAnimationDialog::kModelRow);
        // Down moves the highlight from "Many" to "two", and the preview changes to two directions
        // before anything is chosen. Escape drops the highlight, and the preview must return to
        // the six of the chosen model.
        harness_.Key(ui::VK_DOWN);
        EXPECT_EQ(dialog.Preview().GetAnimation()->GetModel().dirs.size(), 2u);
        harness_.Key(ui::VK_ESCAPE);
        EXPECT_EQ(dialog.Preview().GetAnimation()->GetModel().dirs.size(), 6u);
        harness_.Key(ui::VK_LEFT);  // save
    });
    EXPECT_EQ(dialog.ModelName(), L"Many");
    const WavAnimation::ChannelTable& channels = dialog.Channels();
    ASSERT_EQ(channels.size(), 6u);
    // The table is keyed by direction id, not by row, and its channels count from 0. With two
    // inputs, direction 10 would have channel 0, direction 20 channel 1 and direction 30 onwards
    // 255.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(channels.at(10 * (i + 1)), uint32_t(i) < inputs ? i : 255) << i;
}

TEST_F(WavAnimationDialogTest, CurrentModelOutsideTheListAndTypedParameters) {
    zep::Model current;
    current.vertices.push_back({"p", 0, 0, 0});
    WavAnimationDialog dialog(dir_.Wide("models"));
    // No file in the directory is called "old", so the dialog can only offer it from the name and
    // model handed over here. It comes ahead of the sorted files.
    dialog.Prepare(TimeCell(), L"old", current, {50, 10});
    Run(dialog, [&] {
        EXPECT_EQ(ValueOf(dialog, WavAnimationDialog::kModelRow), L"old");
        OpenRow(dialog, WavAnimationDialog::kModelRow);
        EXPECT_EQ(OptionTexts(dialog), (std::vector<std::wstring>{L"old", L"Many", L"two"}));
        harness_.Key(ui::VK_ESCAPE);
        // The cases run in order on one dialog, and a refused text leaves the value of the case
        // before it. So 1001 leaves the initial 50, 250 is taken, and after -1000 neither "x" nor
        // 1000.5 changes the speed.
        struct Case {
            int row;
            std::wstring text;
            std::wstring shown;
        } cases[] = {{195, L"1001", L"50"},
                     {195, L"250", L"250"},
                     {196, L"-1000", L"-1000"},
                     {196, L"x", L"-1000"},
                     {196, L"1000.5", L"-1000"}};
        for (const Case& c : cases) {
            // The text is set before the row is opened, since opening the row is what asks for it.
            TypeNext(c.text);
            OpenRow(dialog, c.row);
            EXPECT_EQ(ValueOf(dialog, c.row), c.shown) << c.row;
        }
        harness_.Key(ui::VK_LEFT);
    });
    EXPECT_EQ(dialog.ModelName(), L"old");
    EXPECT_EQ(dialog.Parameters().vibrationScale, 250);
    EXPECT_EQ(dialog.Parameters().playbackSpeed, -1000);
}

}  // namespace
