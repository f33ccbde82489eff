// The layout record: layout levels, defaults by layout and place, the texts over them,
// the main window's placement on the display, the soft-key stop lists and the work area
// of both layouts.

#include "widgets/layout_record.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/app_constants.h"
#include "widgets_fixture.h"

namespace {

using test::WidgetsTest;

// Copies the four edges of the shared screen area into one rectangle, so that a test can compare
// them in a single expectation. The area's separate width field is not covered; the first layout
// test checks it, 1125 - 100 = 1025.
gfx::Rect area_rect() {
    const r6600::ScreenArea& a = r6600::screen_area();
    return {a.left, a.top, a.right, a.bottom};
}

// Adds nothing to the base fixture but a suite name, so its tests run on the default display,
// which the expectations below take to be 1920 by 1080.
class LayoutRecordTest : public WidgetsTest {};

// The layout lists are read as a stream: a number, up to and including the next
// separator, the next number; the first item that is no number ends the list.
TEST(LayoutLists, ReadingStopsAtTheFirstItemThatIsNoNumber) {
    // In "1,,2" the read after the first comma meets another comma, so the list ends at {1}. In
    // "7abc,-3" the rest of the first item is skipped up to the comma and -3 still counts. With a
    // comma as separator "12;13" is a single item. 2147483648 does not fit int32_t and ends the
    // list before the 5 is reached.
    const struct {
        const wchar_t* text;
        std::vector<int32_t> numbers;
    } cases[] = {
        {L"4, 125, 246, 367, 488", {4, 125, 246, 367, 488}},
        {L"4,x,246", {4}},
        {L"1,,2", {1}},
        {L",1,2", {}},
        {L"7abc,-3", {7, -3}},
        {L"12;13", {12}},
        {L"2147483647,2147483648,5", {2147483647}},
        {L"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parse_int_list(c.text, L','), c.numbers) << testing::PrintToString(c.text);
}

// The sizes have to add up: 100 left panel + 1025 area + 100 right panel = 1225 wide, and 64 logo
// bar + 736 area + 64 bottom keys = 864 high.
TEST_F(LayoutRecordTest, WithoutFaceliftAPcGetsTheSoftKeyLayoutWithLogoBarAndRightPanel) {
    StartLayout();
    const LayoutRecord& r = layout_record();
    EXPECT_EQ(r.layout, 2);
    EXPECT_EQ(main_.GetClientRect(), gfx::Rect(0, 0, 1225, 864));
    EXPECT_EQ(r.topBarHeight, 64);
    EXPECT_EQ(r.rightButtonsWidth, 100);
    EXPECT_EQ(area_rect(), gfx::Rect(100, 64, 1125, 800));
    EXPECT_EQ(r6600::screen_area().width, 1025);
    EXPECT_EQ(r.sideButtonTops, (std::vector<int32_t>{0, 123, 257, 389, 522, 654, 788}));
    // These tops follow from the last side top: 788 / 7 gives step 112, remainder 4. The gap after
    // the second stop is two steps plus the remainder, 112 + 224 + 4 = 340; the other stops are
    // one step apart.
    EXPECT_EQ(r.rightKeyTops, (std::vector<int32_t>{0, 112, 340, 452, 564, 676, 788}));
    EXPECT_EQ(r.bottomButtonLefts, (std::vector<int32_t>{191, 382, 573, 764, 955}));
    // The strip fills the gap between the left panel, which ends at 100, and the first bottom key
    // at 191.
    EXPECT_EQ(r.ClockStripRect(), gfx::Rect(100, 800, 191, 863));
    // The launcher of the soft-key layout.
    EXPECT_EQ(r.iconGridTop, 60);
    EXPECT_EQ(r.iconHeight, 163);
    EXPECT_TRUE(LogHas(L"x = 66, y = 0, cx = 1225, cy = 864"));
}

// There is no logo bar here, so the area starts at 0 and ends at 800 - 64 = 736. The right panel
// is 120 wide instead of 100 and takes its room from the 1125 of the window: 1125 - 120 = 1005.
TEST_F(LayoutRecordTest, OnTheInstrumentTheRightPanelIsThereOnlyWhenAskedFor) {
    test::change_display_settings([](r6600::DisplaySettings& s) { s.virtualUseWindow = false; });
    SetGlobal(L"use right buttons", L"on");
    StartLayout();
    EXPECT_EQ(main_.GetClientRect(), gfx::Rect(0, 0, 1125, 800));
    EXPECT_EQ(layout_record().topBarHeight, 0);
    EXPECT_EQ(layout_record().rightButtonsWidth, 120);
    EXPECT_EQ(area_rect(), gfx::Rect(100, 0, 1005, 736));

    SetGlobal(L"use right buttons", L"off");
    StartLayout();
    EXPECT_EQ(layout_record().rightButtonsWidth, 0);
}

// Factory rectangles leave out the logo bar and the right panel: level 2 is 1191 - 66 = 1125 by
// 800, to which the windowed layout adds 100 and 64 to reach 1225 by 864.
TEST_F(LayoutRecordTest, EveryLevelOfTwoOrMoreIsTheSoftKeyLayoutAndBelowOneTheClassic) {
    const struct {
        int32_t facelift;
        int32_t held;
        gfx::Rect factory;
    } cases[] = {
        {-1, 0, {0, 0, 800, 600}},  {0, 0, {0, 0, 800, 600}},   {1, 1, {85, 0, 1225, 800}},
        {2, 2, {66, 0, 1191, 800}}, {3, 2, {66, 0, 1191, 800}}, {1000, 2, {66, 0, 1191, 800}},
    };
    for (const auto& c : cases) {
        layout_record().Apply(c.facelift, false);
        EXPECT_EQ(layout_record().layout, c.held) << c.facelift;
        EXPECT_EQ(layout_record().FactoryWindowRect(), c.factory) << c.facelift;
    }
    // Level 3 lays the window out exactly as level 2.
    SetGlobal(L"facelift", L"3");
    StartLayout();
    EXPECT_EQ(main_.GetClientRect(), gfx::Rect(0, 0, 1225, 864));
    EXPECT_EQ(area_rect(), gfx::Rect(100, 64, 1125, 800));
    EXPECT_EQ(drawing_style().UiFace, L"Calibri");
}

// The factor is 960 / 864: 123 becomes 136.67 and so 137, 389 becomes 432.2 and so 432. Cutting
// off the fraction would give 136 and fail here.
TEST_F(LayoutRecordTest, AnotherHeightScalesTheSideTopsToNearestWhole) {
    SetGlobal(L"screen height", L"960");
    StartLayout();
    EXPECT_EQ(main_.GetClientRect().Height(), 960);
    EXPECT_EQ(layout_record().sideButtonTops,
              (std::vector<int32_t>{0, 137, 286, 432, 580, 727, 876}));
    EXPECT_EQ(layout_record().rightKeyTops.back(), 876);
}

// A soft-key list needs seven entries. The last case has seven and is still refused for its
// values, whose distance would not even fit 32 bits.
TEST_F(LayoutRecordTest, StopListsOfTheRightLengthAreTakenAsTheyAre) {
    const struct {
        const wchar_t* tops;
        std::vector<int32_t> expected;
    } cases[] = {
        {L"0, 100, 200, 300, 400, 500, 700", {0, 100, 200, 300, 400, 500, 700}},
        // Six entries, or none that are numbers: the defaults (unscaled here).
        {L"0,100,200,300,400,500", {0, 123, 257, 389, 522, 654, 788}},
        {L"x,y", {0, 123, 257, 389, 522, 654, 788}},
        // A value no screen has makes the list as good as missing.
        {L"-2147483648,0,0,0,0,0,2147483647", {0, 123, 257, 389, 522, 654, 788}},
    };
    for (const auto& c : cases) {
        SetGlobal(L"side buttons tops", c.tops);
        LoadLayout();
        EXPECT_EQ(layout_record().sideButtonTops, c.expected) << c.tops;
    }
    // a = 0, b = 700: step 100, no remainder.
    EXPECT_EQ(layout_record().rightKeyTops.size(), 7u);
    SetGlobal(L"side buttons tops", L"0, 100, 200, 300, 400, 500, 700");
    LoadLayout();
    // The right keys are derived from the side list in force, so setting the side tops moves both
    // panels. The double gap from 100 to 300 stays.
    EXPECT_EQ(layout_record().rightKeyTops,
              (std::vector<int32_t>{0, 100, 300, 400, 500, 600, 700}));
}

// Text after the digits is ignored. 1000001 and -1000001 would fit int32_t but are refused like
// the number that overflows, and the height stays at 864.
TEST_F(LayoutRecordTest, KeyedNumbersSkipBlanksAndKeepTheDefaultWithoutANumber) {
    const struct {
        const wchar_t* text;
        int32_t height;
    } cases[] = {{L"  700", 700},       {L"700px", 700},   {L"abc", 864},
                 {L"99999999999", 864}, {L"1000001", 864}, {L"-1000001", 864}};
    for (const auto& c : cases) {
        SetGlobal(L"screen height", c.text);
        // The store is loaded before Apply, which then works from the text just set.
        settings_store().LoadLayout();
        layout_record().Apply(2, false);
        EXPECT_EQ(layout_record().windowHeight, c.height) << c.text;
    }
}

// At its default x of 66 a window 1920 wide would end at 1986, beyond the display, so x goes back
// to 0.
TEST_F(LayoutRecordTest, AWidthOfZeroTakesTheDisplayAndMovesTheWindowBackOntoIt) {
    SetGlobal(L"screen width", L"0");
    StartLayout();
    EXPECT_EQ(main_.GetWindowRect(), gfx::Rect(0, 0, 1920, 864));
    EXPECT_EQ(layout_record().windowX, 0);
    // Bottom keys follow the wider window.
    EXPECT_EQ(layout_record().bottomButtonLefts.front(), gfx::mul_div(191, 1920, 1225));
}

class SmallDisplayTest : public WidgetsTest {
  protected:
    // The display has to be chosen in the constructor, since the base fixture takes its size
    // there.
    SmallDisplayTest() : WidgetsTest({1280, 720}) {}
};

TEST_F(SmallDisplayTest, AWindowLargerThanTheDisplayIsCutMovedOntoItAndLosesItsLogoBar) {
    // The height is cut from 864 to 720. The width of 1225 fits, but 66 + 1225 = 1291 passes the
    // display's edge at 1280, so the window moves left by 11 to 55. Without the logo bar the area
    // runs from 0 to 720 - 64 = 656.
    StartLayout();
    EXPECT_EQ(main_.GetWindowRect(), gfx::Rect(55, 0, 1280, 720));
    EXPECT_EQ(layout_record().topBarHeight, 0);
    EXPECT_EQ(area_rect(), gfx::Rect(100, 0, 1125, 656));
}

// 500 + 700 = 1200 is below the display's end at 1080, so y moves up to 380 and the height is
// kept.
TEST_F(LayoutRecordTest, AWindowLowerThanItsDefaultHasNoLogoBarAndStaysOnTheDisplay) {
    SetGlobal(L"screen height", L"700");
    SetGlobal(L"screen y", L"500");
    StartLayout();
    EXPECT_EQ(main_.GetWindowRect(), gfx::Rect(66, 380, 1291, 1080));
    EXPECT_EQ(layout_record().topBarHeight, 0);
}

// The arguments are edges, while position and size are stored: 1010 - 10 = 1000 wide and 720 - 20
// = 700 high.
TEST_F(LayoutRecordTest, SetWindowRectStoresTheRectangleInTheSettingsFile) {
    StartLayout();
    layout_record().SetWindowRect(10, 20, 1010, 720);
    EXPECT_EQ(layout_record().windowX, 10);
    EXPECT_EQ(layout_record().windowHeight, 700);
    EXPECT_EQ(layout_settings().screenWidth, L"1000");
    // An independent reader checks the file on disk, not the record's own view of it. It decodes
    // UTF-16 and splits keys at "=" alone; optionxform keeps the case of the key names.
    const char script[] = R"(
import sys, codecs, configparser
text = codecs.open(sys.argv[1], 'r', 'utf-16').read()
cp = configparser.ConfigParser(delimiters=('=',), interpolation=None, strict=False)
cp.optionxform = str
cp.read_string(text)
g = cp['globals']
print(g['screen x'], g['screen y'], g['screen width'], g['screen height'])
)";
    EXPECT_EQ(test::run_python(script, dir_ / "work/data/KT7.cfg"), "10 20 1000 700");
}

// --- The classic layouts -------------------------------------------------------------------

TEST_F(LayoutRecordTest, LayoutOneAtItsOwnSizeUsesTheFixedButtonsAndLargeLauncher) {
    SetGlobal(L"facelift", L"1");
    StartLayout();
    EXPECT_EQ(main_.GetClientRect(), gfx::Rect(0, 0, 1140, 800));
    EXPECT_EQ(area_rect(), gfx::Rect(90, 0, 1050, 735));
    EXPECT_EQ(layout_record().iconGridTop, 349);
    EXPECT_EQ(layout_record().iconSpacingY, 16);
    EXPECT_TRUE(LogHas(L"side buttos tops 32, 186, 340, 494, 648"));
    EXPECT_TRUE(LogHas(L"bottom buttos lefts 93, 305, 517, 731, 943"));
    const LayoutMetrics& m = drawing_style().Metrics;
    EXPECT_EQ(m.leftButtons[4], gfx::Rect(0, 648, 86, 734));
    EXPECT_EQ(m.rightButtons[0], gfx::Rect(1054, 32, 1140, 118));
    EXPECT_EQ(m.bottomButtons[0], gfx::Rect(93, 736, 191, 800));
    EXPECT_EQ(drawing_style().UiFace, L"Arial");
}

// The first and last tops keep their distance to the window's edges: 32 from the top and 900 - 152
// = 748, as 800 - 152 = 648 at the own size. The three between are (748 - 32) / 4 = 179 apart.
TEST_F(LayoutRecordTest, LayoutOneAtAnotherSizeSpreadsTheButtonsEvenly) {
    SetGlobal(L"facelift", L"1");
    SetGlobal(L"screen height", L"900");
    StartLayout();
    EXPECT_EQ(layout_record().sideButtonTops, (std::vector<int32_t>{32, 211, 390, 569, 748}));
    EXPECT_EQ(area_rect().bottom, 835);

    SetGlobal(L"screen height", L"");
    // A width 16 below the layout's own 1140 is enough to bring other launcher values, 249 and 6
    // instead of 349 and 16.
    SetGlobal(L"screen width", L"1124");
    StartLayout();
    EXPECT_EQ(layout_record().iconGridTop, 249);
    EXPECT_EQ(layout_record().iconSpacingY, 6);
}

TEST_F(LayoutRecordTest, ClassicTopsTakeFiveValuesAndIgnoreTheSoftKeyList) {
    SetGlobal(L"facelift", L"1");
    SetGlobal(L"side buttons tops", L"0, 100, 200, 300, 400, 500, 600");
    StartLayout();
    EXPECT_EQ(layout_record().sideButtonTops, (std::vector<int32_t>{32, 186, 340, 494, 648}));
    SetGlobal(L"side buttons tops", L"10,110,210,310,410");
    // At this height the defaults would be spread out, so the unchanged 10 to 410 shows that a
    // valid list of five is neither scaled nor replaced.
    SetGlobal(L"screen height", L"900");
    StartLayout();
    EXPECT_EQ(layout_record().sideButtonTops, (std::vector<int32_t>{10, 110, 210, 310, 410}));
}

// The window object still exists but is no longer registered as the main one. Both calls have to
// cope with the null pointer, and the unchanged client size shows that the window was left alone.
TEST_F(LayoutRecordTest, WithoutAMainWindowNothingIsPlaced) {
    set_main_window(nullptr);
    layout_record().Apply(2, false);
    layout_record().ApplyWindowRect();
    EXPECT_TRUE(layout_record().sideButtonTops.empty());
    EXPECT_EQ(layout_record().ClockStripRect(), gfx::Rect());
    EXPECT_EQ(main_.GetClientRect(), gfx::Rect(0, 0, 802, 570));
}

}  // namespace
