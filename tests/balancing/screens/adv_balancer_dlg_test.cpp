// The advanced balancer's basic settings dialog.

#include "balancing/screens/adv_balancer_dlg.h"

#include <gtest/gtest.h>

#include "dialogs/dialogs_fixture.h"

namespace {

using r6600::AdvBalancerSettings;

// Typed values reach ApplyText as the text entry would hand them over.
class TypingDlg : public AdvBalancerDlg {
  public:
    using AdvBalancerDlg::AdvBalancerDlg;
    using AdvBalancerDlg::ApplyText;
};

// Fixture for driving the dialog by keys. Run shows it and calls the given function while it is
// open, so rows and values are read inside that function and the stored settings afterwards.
class AdvBalancerDlgTest : public test::SettingsDialogTest {
  protected:
    void SetUp() override {
        SettingsDialogTest::SetUp();
        UseSoftKeys();
    }
    // Settings as the dialog would hold them. Normalize runs last because it has to see both
    // counts.
    AdvBalancerSettings Settings(int32_t planes, int32_t points) {
        AdvBalancerSettings s;
        s.planes = planes;
        s.points = points;
        s.Normalize();
        return s;
    }
};

TEST_F(AdvBalancerDlgTest, StoredPlanesAbovePointsAreShownNormalised) {
    AdvBalancerSettings s;
    s.planes = 3;
    s.points = 2;
    // Built from raw settings on purpose: going through the Settings helper would normalise them
    // before the dialog could.
    AdvBalancerDlg dialog(s);
    std::vector<int> ids;
    std::wstring planes, points, resolution, resolutionNote;
    EXPECT_TRUE(Run(dialog, [&] {
        ids = RowIds(dialog);
        planes = ValueOf(dialog, AdvBalancerDlg::kPlanes);
        points = ValueOf(dialog, AdvBalancerDlg::kPoints);
        resolution = ValueOf(dialog, AdvBalancerDlg::kResolution);
        resolutionNote = dialog.GetRow(dialog.IndexOfId(AdvBalancerDlg::kResolution))->note;
        // LEFT is the key that saves and closes; it makes Run return true.
        harness_.Key(ui::VK_LEFT);
    }));
    EXPECT_EQ(planes, L"3");
    EXPECT_EQ(points, L"3");
    EXPECT_EQ(resolution, L"speed / 4");
    EXPECT_EQ(resolutionNote, L"t = 4 revs");
    // Rows in order: counts, mode, averaging, resolution, one per point, one per plane,
    // sampling, then Save.
    EXPECT_EQ(ids, (std::vector<int>{112, 113, 124, 132, 32, 1000, 1001, 1002, 2000, 2001, 2002,
                                     123, 0}));
    EXPECT_EQ(dialog.GetSettings().points, 3);
}

TEST_F(AdvBalancerDlgTest, PointOptionsStartAtPlanesAndPlanesDragPointsUp) {
    AdvBalancerDlg dialog(Settings(4, 4));
    std::vector<std::wstring> pointOptions;
    std::wstring pointsAfter;
    EXPECT_TRUE(Run(dialog, [&] {
        OpenRow(dialog, AdvBalancerDlg::kPoints);
        pointOptions = OptionTexts(dialog);
        // Escape closes just the option list; the dialog stays open for the next row.
        harness_.Key(ui::VK_ESCAPE);
        OpenRow(dialog, AdvBalancerDlg::kPlanes);
        // Six planes need at least six points, so the 4 points rise along with them, without the
        // points row being touched.
        Choose(dialog, L"6");
        pointsAfter = ValueOf(dialog, AdvBalancerDlg::kPoints);
        harness_.Key(ui::VK_LEFT);
    }));
    EXPECT_EQ(pointOptions, (std::vector<std::wstring>{L"4", L"5", L"6", L"7", L"8"}));
    EXPECT_EQ(pointsAfter, L"6");
    EXPECT_EQ(dialog.GetSettings().planes, 6);
    EXPECT_EQ(dialog.GetSettings().points, 6);
}

TEST_F(AdvBalancerDlgTest, AveragesShowOffAndTypedCountsStayInRange) {
    AdvBalancerDlg dialog(Settings(1, 1));
    std::vector<std::wstring> options;
    std::wstring shown;
    EXPECT_TRUE(Run(dialog, [&] {
        OpenRow(dialog, AdvBalancerDlg::kAverages);
        options = OptionTexts(dialog);
        harness_.Key(ui::VK_ESCAPE);
        // The text has to be waiting before "user" is chosen, because that choice opens the text
        // entry.
        TypeNext(L"12");
        OpenRow(dialog, AdvBalancerDlg::kAverages);
        Choose(dialog, L"user");
        shown = ValueOf(dialog, AdvBalancerDlg::kAverages);
        harness_.Key(ui::VK_LEFT);
    }));
    // The first option reads "off" in the place where a count of 1 would stand.
    EXPECT_EQ(options, (std::vector<std::wstring>{L"off", L"2", L"4", L"8", L"16", L"32", L"user"}));
    EXPECT_EQ(shown, L"12");
    EXPECT_EQ(dialog.GetSettings().averages, 12);

    struct Case {
        int row;
        std::wstring typed;
        int32_t planes, points, averages, resolution;
    };
    // Start: 2 planes, 3 points, averages 4, resolution 8.
    const std::vector<Case> cases{
        {AdvBalancerDlg::kAverages, L"x", 2, 3, 4, 8},
        {AdvBalancerDlg::kAverages, L"0", 2, 3, 1, 8},
        {AdvBalancerDlg::kAverages, L"-5", 2, 3, 1, 8},
        {AdvBalancerDlg::kResolution, L"0", 2, 3, 4, 1},
        {AdvBalancerDlg::kResolution, L" 16", 2, 3, 4, 16},
        {AdvBalancerDlg::kPlanes, L"20", 8, 8, 4, 8},
        {AdvBalancerDlg::kPlanes, L"0", 1, 3, 4, 8},
        {AdvBalancerDlg::kPoints, L"-1", 2, 2, 4, 8},
        {AdvBalancerDlg::kPoints, L"99", 2, 8, 4, 8},
        {AdvBalancerDlg::kSampling, L"1", 2, 3, 4, 8},
    };
    // Every case starts from fresh settings. Text that is no number changes nothing, while a
    // number outside the range is moved to its nearest limit. So 20 planes become 8 and pull the
    // points to 8, 0 planes become 1 and leave 3 points, and -1 points stop at the 2 planes.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed.begin(), c.typed.end()));
        AdvBalancerSettings s = Settings(2, 3);
        s.averages = 4;
        s.resolution = 8;
        TypingDlg typing(s);
        // Called directly, without showing the dialog, so no key handling is involved.
        typing.ApplyText(c.typed, c.row);
        EXPECT_EQ(typing.GetSettings().planes, c.planes);
        EXPECT_EQ(typing.GetSettings().points, c.points);
        EXPECT_EQ(typing.GetSettings().averages, c.averages);
        EXPECT_EQ(typing.GetSettings().resolution, c.resolution);
        // Sampling is not a typed value: even text sent to its own row leaves it at 0.
        EXPECT_EQ(typing.GetSettings().sampling, 0);
    }
}

TEST_F(AdvBalancerDlgTest, ResolutionAndChannelOptions) {
    const std::vector<int32_t> revs = AdvBalancerDlg::ResolutionChoices();
    ASSERT_FALSE(revs.empty());
    EXPECT_EQ(revs.front(), 4);
    EXPECT_EQ(revs.back(), 65536);
    // Doubling from 4 up to 65536, the powers 2 to 16 of two, gives 15 values.
    EXPECT_EQ(revs.size(), 15u);

    instrument().InitCnt(1, 1);  // one module of 4 inputs
    AdvBalancerDlg dialog(Settings(1, 2));
    std::vector<std::wstring> resolutions, channels;
    std::wstring pointB;
    EXPECT_TRUE(Run(dialog, [&] {
        OpenRow(dialog, AdvBalancerDlg::kResolution);
        resolutions = OptionTexts(dialog);
        harness_.Key(ui::VK_ESCAPE);
        // Points count from 0, so this is the row of point B. Its options are the module's four
        // inputs and "off".
        OpenRow(dialog, AdvBalancerDlg::kFirstPoint + 1);
        channels = OptionTexts(dialog);
        Choose(dialog, L"off");
        pointB = ValueOf(dialog, AdvBalancerDlg::kFirstPoint + 1);
        harness_.Key(ui::VK_LEFT);
    }));
    // One row more than the choices, for "user" at the end.
    ASSERT_EQ(resolutions.size(), revs.size() + 1);
    EXPECT_EQ(resolutions.front(), L"speed / 4");
    EXPECT_EQ(resolutions.back(), L"user");
    EXPECT_EQ(channels, (std::vector<std::wstring>{L"1", L"2", L"3", L"4", L"off"}));
    EXPECT_EQ(pointB, L"off");
    // "off" is stored as channel -1.
    EXPECT_EQ(dialog.GetSettings().channels.at(1), -1);
}

}  // namespace
