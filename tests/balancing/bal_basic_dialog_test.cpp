// The classic balancer's basic settings dialog: the image following the plane count, the
// rows each setup shows, typed components and averages, the two remove-trial rows and the
// arrangement picture with its preview.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "balancing/bal_basic_dialog.h"
#include "core/app_constants.h"
#include "dialogs/dialogs_fixture.h"
#include "params/balancing_plane.h"
#include "params/balancing_setup.h"
#include "system/app_paths.h"
#include "widgets/drawing_style.h"

namespace {

namespace fs = std::filesystem;
using Row = BalBasicDialog::Row;

// The other fields keep their defaults, so each test sets only what it is about. The type also
// carries the plane count: 0, 1 and 4 are one-plane images, while 2, 3, 5 and 6 have two planes.
r6600::BalancingSetup setup_of(int32_t type) {
    r6600::BalancingSetup s;
    s.balancingType = type;
    return s;
}

class BalBasicDialogTest : public test::SettingsDialogTest {
  protected:
    // An override replaces the base version, so the base teardown has to be called here. It goes
    // first, and the global skin resources are reset after it.
    void TearDown() override {
        SettingsDialogTest::TearDown();
        // The layout's diagram fonts would stay for the picture tests of this program.
        program_skin_resources() = SkinResources();
    }
    // The rows' value texts of a shared id, in order.
    static std::vector<std::wstring> ValuesOf(const ModalParamDlg& dialog, int id) {
        // The walk goes over every row by index because a lookup by id yields a single row, while
        // the two remove-trial rows share one id. The result is empty if no row has the id.
        std::vector<std::wstring> values;
        for (unsigned i = 0; i < dialog.Count(); ++i)
            if (dialog.GetId(i) == id)
                values.push_back(dialog.GetRow(i)->value);
        return values;
    }
    // A base picture folder with the shipped frame.
    void MakePictures(const std::string& relative) {
        // The frame goes into the "48x48" folder below the given one. Its content does not matter,
        // as the tests look only at the folder name and the visibility. copy_file throws if the
        // target exists, so a test may make each folder once.
        const fs::path size = fs::path(app_paths().balancer_pictures_dir) / relative / "48x48";
        fs::create_directories(size);
        fs::copy_file(fs::path(R6600_SOURCE_DIR) / "data/Bmp/balancer/none/48x48/none.bmp",
                      size / "a.bmp");
    }
    // Builds the path from the same root as MakePictures, so it can be compared with the picture's
    // CurrentFolder as a plain string.
    std::wstring Folder(const std::string& relative) {
        return (fs::path(app_paths().balancer_pictures_dir) / relative).wstring();
    }
};

// Switching the plane count keeps the kind of image where the other count has a counterpart: 0 and
// 2 belong together, as do 1 and 3, and 4 and 5. Image 6 has no way back: one plane turns it into
// 4, and two planes then give 5.
TEST_F(BalBasicDialogTest, ThePlaneCountConvertsTheImageBothWays) {
    UseSoftKeys();
    // Only the image of a run's first case is handed to the dialog. In the second case it repeats
    // what the first one must have stored, which makes the chain readable.
    struct Case {
        int32_t image;
        std::wstring choose;
        std::wstring shown;
        int32_t stored;
    };
    // Each case switches the plane count once and then back.
    const std::vector<std::vector<Case>> runs{
        {{1, L"2", L"2 outside rotors", 3}, {3, L"1", L"overhung rotor", 1}},
        {{0, L"2", L"intermediate rotor", 2}, {2, L"1", L"intermediate rotor", 0}},
        {{4, L"2", L"undef", 5}, {5, L"1", L"undef", 4}},
        {{6, L"1", L"undef", 4}, {4, L"2", L"undef", 5}},
    };
    for (const std::vector<Case>& run : runs) {
        SCOPED_TRACE(run.front().image);
        BalBasicDialog dialog;
        dialog.Setup(setup_of(run.front().image), {});
        std::vector<std::wstring> shown;
        std::vector<int32_t> stored;
        // The script works on the dialog while Run shows it, and its last key, VK_LEFT, leaves the
        // dialog so that Run can return. The observations are collected inside and compared
        // afterwards.
        EXPECT_TRUE(Run(dialog, [&] {
            for (const Case& c : run) {
                OpenRow(dialog, Row::kPlanes);
                Choose(dialog, c.choose);
                shown.push_back(ValueOf(dialog, Row::kImage));
                stored.push_back(dialog.GetSetup().balancingType);
            }
            harness_.Key(ui::VK_LEFT);
        }));
        for (size_t i = 0; i < run.size(); ++i) {
            EXPECT_EQ(shown[i], run[i].shown) << i;
            EXPECT_EQ(stored[i], run[i].stored) << i;
        }
    }
}

// The rows depend on two values. The two-plane images 2, 3, 5 and 6 add point B, a second
// component count and a second remove-trial row; images 0, 1 and 6 offer the look. Correction mode
// 2, sliding blocks, hides the component and remove-trial rows and shows its own row instead.
TEST_F(BalBasicDialogTest, RowsFollowTheImageAndTheCorrectionWeights) {
    UseSoftKeys();
    struct Case {
        int32_t image;
        uint8_t correction;
        bool look, pointB, remove, components2, slidingBlocks;
        size_t removeRows;
    };
    const std::vector<Case> cases{
        {0, 0, true, false, true, false, false, 1},
        {1, 1, true, false, true, false, false, 1},
        {4, 0, false, false, true, false, false, 1},
        {2, 0, false, true, true, true, false, 2},
        {3, 0, false, true, true, true, false, 2},
        {5, 1, false, true, true, true, false, 2},
        {6, 0, true, true, true, true, false, 2},
        // Sliding blocks come only from a stored setup.
        {6, 2, true, true, false, false, true, 0},
        {0, 2, true, false, false, false, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.image << " " << int(c.correction));
        r6600::BalancingSetup s = setup_of(c.image);
        s.correctionWeightMode = c.correction;
        BalBasicDialog dialog;
        dialog.Setup(s, {});
        // The ids are copied while the dialog is up, and the rows are checked from that copy after
        // it has closed.
        std::vector<int> ids;
        std::wstring rotationLabel;
        EXPECT_TRUE(Run(dialog, [&] {
            ids = RowIds(dialog);
            rotationLabel = LabelOf(dialog, Row::kRotation);
            harness_.Key(ui::VK_LEFT);
        }));
        const auto has = [&](int id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); };
        EXPECT_EQ(has(Row::kLook), c.look);
        EXPECT_EQ(has(Row::kPointBChannel), c.pointB);
        // The first component row comes and goes with the remove-trial rows, so one flag covers
        // both.
        EXPECT_EQ(has(Row::kComponents1), c.remove);
        EXPECT_EQ(has(Row::kComponents2), c.components2);
        EXPECT_EQ(has(Row::kSlidingBlocks), c.slidingBlocks);
        // Both remove-trial rows carry the same id, so finding one is not enough; they have to be
        // counted.
        EXPECT_EQ(size_t(std::count(ids.begin(), ids.end(), int(Row::kRemoveTrial))), c.removeRows);
        EXPECT_EQ(rotationLabel, c.pointB ? L"Rotation (Plane 1)" : L"Rotation");
        // Sliding blocks keep every trial weight on.
        if (c.slidingBlocks) {
            // The value 3 sets the bits of both planes. It is expected for image 0 too, although
            // that has only one plane.
            EXPECT_EQ(dialog.GetSetup().keepTrialBits, 3);
        }
    }
}

// A number too small to use and a number that cannot be stored are treated differently. A
// component count of 2 becomes 0, "not used", without a box, while 300 and -1 are refused with
// one. Averages below 1 are simply stored as 1.
TEST_F(BalBasicDialogTest, TypedComponentsAndAveragesAreCheckedAndStored) {
    UseSoftKeys();
    BalBasicDialog dialog;
    dialog.Setup(setup_of(2), {});
    std::wstring initial1, initial2, initialAverages;
    std::vector<uint8_t> components1;
    std::vector<int32_t> averages;
    std::vector<std::wstring> averageTexts;
    test::ShownBox refused, refusedNegative;
    uint8_t after300 = 0, components2 = 0;
    std::wstring shown2;
    EXPECT_TRUE(Run(dialog, [&] {
        // The answers are queued before the option is chosen, because choosing it opens the entry,
        // which waits for them. The text comes first and the answer to the refusal box second, in
        // the order they are needed. If asked for, initial receives the text the entry offered
        // when it opened.
        const auto type = [&](int row, const std::wstring& option, const std::wstring& text,
                              std::wstring* initial = nullptr, test::ShownBox* box = nullptr) {
            TypeNext(text, nullptr, initial);
            if (box)
                AnswerNext(*box);
            OpenRow(dialog, row);
            Choose(dialog, option);
        };
        type(Row::kComponents1, L"enter number", L"2", &initial1);
        components1.push_back(dialog.GetSetup().components1);
        type(Row::kComponents1, L"enter number", L"3");
        components1.push_back(dialog.GetSetup().components1);
        // Above the record's byte: refused, the row keeps 3.
        type(Row::kComponents1, L"enter number", L"300", nullptr, &refused);
        // The field is a uint8_t: cut to a byte, 300 would be stored as 44. The unchanged 3 shows
        // that the refusal comes before anything is stored.
        after300 = dialog.GetSetup().components1;
        // Plane 2 follows plane 1 until it has a count of its own.
        shown2 = ValueOf(dialog, Row::kComponents2);
        type(Row::kComponents2, L"enter number", L"-1", &initial2, &refusedNegative);
        type(Row::kComponents2, L"enter number", L"12");
        components2 = dialog.GetSetup().components2;
        // The offered text is recorded only on the first pass, while the averages list is still
        // empty; later passes would overwrite it with what the earlier ones stored. Both 0 and -5
        // end as 1, which the row shows as "off".
        for (const wchar_t* text : {L"0", L"-5", L"12"}) {
            type(Row::kAverages, L"user", text, averages.empty() ? &initialAverages : nullptr);
            averages.push_back(dialog.GetSetup().averages);
            averageTexts.push_back(ValueOf(dialog, Row::kAverages));
        }
        harness_.Key(ui::VK_LEFT);
    }));
    EXPECT_EQ(initial1, L"3");
    EXPECT_EQ(components1, (std::vector<uint8_t>{0, 3}));
    EXPECT_TRUE(refused.shown);
    EXPECT_EQ(after300, 3);
    EXPECT_EQ(shown2, L"3");  // plane 2 follows plane 1
    EXPECT_TRUE(refusedNegative.shown);
    EXPECT_EQ(initial2, L"3");
    EXPECT_EQ(components2, 12);
    EXPECT_EQ(dialog.GetSetup().components2, 12);
    EXPECT_EQ(initialAverages, L"1");
    EXPECT_EQ(averages, (std::vector<int32_t>{1, 1, 12}));
    EXPECT_EQ(averageTexts, (std::vector<std::wstring>{L"off", L"off", L"12"}));
}

// A typed text is read for the number it starts with; one without a number counts as 0,
// with no box: averages "off", plane 1 "not used", plane 2 "as plane 1".
TEST_F(BalBasicDialogTest, TypedTextsWithoutANumberCountAsZero) {
    UseSoftKeys();
    // All three values start away from zero, so the zeros found at the end must come from the
    // typed texts and not from the defaults.
    r6600::BalancingSetup s = setup_of(2);
    s.averages = 8;
    s.components1 = 6;
    s.components2 = 12;
    BalBasicDialog dialog;
    dialog.Setup(s, {});
    std::wstring averagesText, components2Text;
    EXPECT_TRUE(Run(dialog, [&] {
        TypeNext(L"abc");
        OpenRow(dialog, Row::kAverages);
        Choose(dialog, L"user");
        averagesText = ValueOf(dialog, Row::kAverages);
        TypeNext(L"x");
        OpenRow(dialog, Row::kComponents1);
        Choose(dialog, L"enter number");
        TypeNext(L"");
        OpenRow(dialog, Row::kComponents2);
        Choose(dialog, L"enter number");
        components2Text = ValueOf(dialog, Row::kComponents2);
        harness_.Key(ui::VK_LEFT);
    }));
    // An empty queue proves that all three entries opened and took their text. If one had not, its
    // text would have gone to a later entry or been left over.
    EXPECT_EQ(harness_.PendingScripts(), 0u);
    // The averages have no zero: 1 is the stored form of "off". The component counts do keep 0.
    EXPECT_EQ(dialog.GetSetup().averages, 1);
    EXPECT_EQ(averagesText, L"off");
    EXPECT_EQ(dialog.GetSetup().components1, 0);
    EXPECT_EQ(dialog.GetSetup().components2, 0);
    EXPECT_EQ(components2Text, L"not used");  // as plane 1, which is not used now
}

TEST_F(BalBasicDialogTest, EachRemoveTrialRowChangesOnlyItsOwnPlane) {
    UseSoftKeys();
    r6600::BalancingSetup s = setup_of(2);
    // Each plane has one bit, plane 1 the lowest, and a set bit means the weight stays on, which
    // the row shows as "no". The value goes from 2 (yes, no) to 3 (no, no) and then to 1 (no,
    // yes), so each step changes one bit and leaves the other plane's alone.
    s.keepTrialBits = 2;  // plane 2's trial weight stays
    const std::array<r6600::BalancingPlane, 2> points{r6600::BalancingPlane{0},
                                                      r6600::BalancingPlane{1}};
    BalBasicDialog dialog;
    dialog.Setup(s, points);
    std::vector<std::wstring> before, afterFirst, afterSecond, channels;
    uint8_t bitsAfterFirst = 0;
    EXPECT_TRUE(Run(dialog, [&] {
        // One option per AC input of the instrument.
        OpenRow(dialog, Row::kPointAChannel);
        channels = OptionTexts(dialog);
        Choose(dialog, L"3");
        before = ValuesOf(dialog, Row::kRemoveTrial);
        // The index is that of the first row with the shared id, plane 1's; plane 2's row follows
        // directly. They are opened by position, since the id cannot tell them apart.
        const unsigned first = dialog.IndexOfId(Row::kRemoveTrial);
        OpenRowAt(dialog, first);
        Choose(dialog, L"no");
        afterFirst = ValuesOf(dialog, Row::kRemoveTrial);
        bitsAfterFirst = dialog.GetSetup().keepTrialBits;
        OpenRowAt(dialog, first + 1);
        Choose(dialog, L"yes");
        afterSecond = ValuesOf(dialog, Row::kRemoveTrial);
        harness_.Key(ui::VK_LEFT);
    }));
    EXPECT_EQ(before, (std::vector<std::wstring>{L"yes", L"no"}));
    EXPECT_EQ(afterFirst, (std::vector<std::wstring>{L"no", L"no"}));
    EXPECT_EQ(bitsAfterFirst, 3);
    EXPECT_EQ(afterSecond, (std::vector<std::wstring>{L"no", L"yes"}));
    EXPECT_EQ(dialog.GetSetup().keepTrialBits, 1);
    EXPECT_EQ(channels, (std::vector<std::wstring>{L"1", L"2", L"3", L"4"}));
    // Channels are stored from 0 and shown from 1, so the option "3" gives 2. Point B keeps the 1
    // it was set up with.
    EXPECT_EQ(dialog.GetPlanePoints()[0].channel, 2);
    EXPECT_EQ(dialog.GetPlanePoints()[1].channel, 1);

    // Back to one plane: plane 2's trial weight is removed again.
    BalBasicDialog single;
    single.Setup(s, points);
    EXPECT_TRUE(Run(single, [&] {
        OpenRow(single, Row::kPlanes);
        Choose(single, L"1");
        harness_.Key(ui::VK_LEFT);
    }));
    // The second dialog starts from the same setup, in which only plane 2's bit is set. Going to
    // one plane has to clear it, or a bit for a plane that no longer exists would stay in the
    // stored setup.
    EXPECT_EQ(single.GetSetup().keepTrialBits, 0);
    EXPECT_EQ(single.GetSetup().balancingType, 0);
}

// The picture follows the highlighted option of an open row, while the setup changes only when an
// option is chosen. Leaving the options with escape therefore has to bring the setup's own picture
// back.
TEST_F(BalBasicDialogTest, ThePicturePreviewsTheOptionUnderTheSelection) {
    UseSoftKeys();
    // The first folder level follows the image, "01" for type 0 and "02" for type 1, and the
    // second the look. No folder is made for type 0 seen from the left, which the look preview
    // below relies on.
    MakePictures("01/right/base");
    MakePictures("02/right/base");
    MakePictures("02/left/base");
    r6600::BalancingSetup s = setup_of(0);
    BalBasicDialog dialog;
    dialog.Setup(s, {});
    // Loaded, but hidden until the dialog shows.
    EXPECT_EQ(dialog.Picture().CurrentFolder(), Folder("01/right/base"));
    EXPECT_FALSE(dialog.Picture().IsWindowVisible());
    EXPECT_EQ(dialog.Picture().GetParent(), &recMain_);
    const r6600::ScreenArea& area = r6600::screen_area();
    EXPECT_EQ(dialog.Picture().GetNormalRect(), gfx::Rect(area.left, area.top, area.right, area.bottom));

    std::vector<std::wstring> folders;
    std::vector<bool> visible;
    // Folder and visibility are recorded together, so the same index in both lists is the same
    // moment. A hidden picture still reports a folder, so the name alone would not tell whether it
    // can be seen.
    const auto note = [&] {
        folders.push_back(dialog.Picture().CurrentFolder());
        visible.push_back(dialog.Picture().IsWindowVisible());
    };
    EXPECT_TRUE(Run(dialog, [&] {
        note();  // the setup's own picture
        // The options open with the current one, "intermediate rotor", selected, so the picture
        // stays the same. One step down is "overhung rotor", and two steps up from there reach
        // "undef".
        OpenRow(dialog, Row::kImage);  // options "undef", "intermediate rotor", "overhung rotor"
        note();
        harness_.Key(ui::VK_DOWN);
        note();  // "overhung rotor" under the selection
        harness_.Key(ui::VK_UP);
        harness_.Key(ui::VK_UP);
        note();  // "undef": no pictures
        harness_.Key(ui::VK_ESCAPE);
        note();  // left without choosing
        OpenRow(dialog, Row::kLook);
        harness_.Key(ui::VK_DOWN);
        note();  // "left" previewed
        harness_.Key(ui::VK_ESCAPE);
        OpenRow(dialog, Row::kImage);
        Choose(dialog, L"overhung rotor");
        note();
        harness_.Key(ui::VK_LEFT);
    }));
    const std::vector<std::wstring> expected{
        Folder("01/right/base"), Folder("01/right/base"), Folder("02/right/base"), Folder("none"),
        Folder("01/right/base"), Folder("none"),
        Folder("02/right/base")};
    EXPECT_EQ(folders, expected);
    // The folder "none" appears twice with different results: "undef" hides the picture, while the
    // left look, which has no folder of its own here, shows the "none" picture.
    EXPECT_EQ(visible, (std::vector<bool>{true, true, true, false, true, true, true}));
    // The dialog's end hides the picture.
    EXPECT_FALSE(dialog.Picture().IsWindowVisible());
    // The setup itself changed only by the choice.
    EXPECT_EQ(dialog.GetSetup().balancingType, 1);
    // The look was previewed but left with escape, so the side is still the 0 it started with, the
    // right one.
    EXPECT_EQ(dialog.GetSetup().viewSide, 0);
}

}  // namespace
