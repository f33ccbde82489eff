// The graph colour scheme: built-in schemes, scheme files read by key and written in
// order, the fallback of a missing file, and the pens and brushes made from the colours.

#include "widgets/color_scheme.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/ini_file.h"
#include "python_files.h"
#include "system/ini_values.h"
#include "widgets_fixture.h"

namespace {

// Colours written as 0xRRGGBB.
constexpr auto hex = gfx::Colour::FromPixel;

class ColorSchemeTest : public test::WidgetsTest {
  protected:
    // Changes the settings only. The drawing style follows at StartLayout or at
    // apply_graph_color_scheme, so a test calls one of them afterwards.
    void UseScheme(int32_t scheme, const std::wstring& name) {
        test::change_display_settings([&](r6600::DisplaySettings& s) {
            s.colorScheme = scheme;
            s.colorSchemeName = name;
        });
    }
    // Scheme names map to files here: "mine" becomes work/data/KT7colors/mine.col.
    std::wstring SchemeFile(const std::string& name) const {
        return dir_.Wide("work/data/KT7colors/" + name + ".col");
    }
};

// A key that the file lacks keeps the dark scheme's colour, so only entry 0, the background,
// differs.
TEST_F(ColorSchemeTest, AFileWithOnlyABackgroundGivesTheDarkSchemeWithThatBackground) {
    test::write_python_files(
        dir_.path(), {{"work/data/KT7colors/mine.col", "[Graph]\nbackground=255;255;255\n"}});
    // Has to come before StartLayout, which builds the style from these settings.
    UseScheme(2, L"mine");
    StartLayout();
    const DrawingStyle& s = drawing_style();
    EXPECT_EQ(s.GraphColors[0], hex(0xFFFFFF));
    for (size_t i = 1; i < s.GraphColors.size(); ++i)
        EXPECT_EQ(s.GraphColors[i], dark_scheme().graph[i]) << i;
    EXPECT_EQ(s.GraphBrushes[0]->GetColour(), hex(0xFFFFFF));
    // The shade follows the loaded background, not the dark one: 255 - 40 = 215, which is 0xD7 in
    // each channel.
    EXPECT_EQ(s.GraphShadeBrush->GetColour(), hex(0xD7D7D7));
    // A file sets the light form of the general signal colour to the general one.
    EXPECT_EQ(s.Markers.general.colour, hex(0x00FF00));
    EXPECT_EQ(s.Markers.generalLight.colour, hex(0x00FF00));
    EXPECT_EQ(r6600::display_settings().colorScheme, 2);
}

TEST_F(ColorSchemeTest, ASchemeWithoutItsFileEndsAtTheDarkSchemeWithoutAName) {
    // This file lies one directory above the scheme files, exactly where "../mine" would lead.
    // That name must still be dropped although its file exists.
    test::write_python_files(dir_.path(), {{"work/data/mine.col", "[Graph]\nbackground=1;1;1\n"}});
    int dropped = 0;
    // The hook refers to the local counter, so the previous hook is kept and put back before the
    // counter goes out of scope.
    const r6600::ColorSchemeDroppedHook previous =
        r6600::set_color_scheme_dropped_hook([&dropped] { ++dropped; });
    for (const wchar_t* name : {L"gone", L"../mine", L""}) {
        UseScheme(5, name);
        // Reset after the settings change, so that the count covers the apply call alone.
        dropped = 0;
        apply_graph_color_scheme();
        EXPECT_EQ(r6600::display_settings().colorScheme, 0) << name;
        EXPECT_EQ(r6600::display_settings().colorSchemeName, L"") << name;
        EXPECT_EQ(dropped, 1) << name;
        EXPECT_EQ(drawing_style().GraphColors, dark_scheme().graph) << name;
        // The dark scheme now stands: nothing more is dropped.
        apply_graph_color_scheme();
        EXPECT_EQ(dropped, 1) << name;
    }
    r6600::set_color_scheme_dropped_hook(previous);
}

TEST_F(ColorSchemeTest, ASavedSchemeHoldsEveryKeyOnceInTheFilesOrder) {
    ASSERT_TRUE(save_color_scheme_file(SchemeFile("saved"), light_scheme()));
    // Strict parsing raises an error on a repeated key, so the output also proves that each key
    // occurs once. Setting optionxform to str keeps the keys' case, and allowing only "=" as
    // delimiter stops a colon from splitting a line. Each section is printed as its name, its
    // number of keys and the keys in file order.
    const char script[] = R"(
import sys, configparser
cp = configparser.ConfigParser(delimiters=('=',), interpolation=None, strict=True)
cp.optionxform = str
cp.read(sys.argv[1], encoding='utf-8')
for s in cp.sections():
    print(s, len(cp[s]), ','.join(cp[s].keys()))
print(cp['Graph']['signal1'], cp['Graph']['cascade cursor pen'], cp['ZEP']['axes'])
)";
    EXPECT_EQ(test::run_python(script, dir_ / "work/data/KT7colors/saved.col"),
              "Graph 33 signal1,signal2,signal3,signal4,signal general,background,"
              "text not selected,text selected,text error,text warning,graph selected,"
              "graph not selected,cursor,cursor mirrored,axes,grid,trigger,tacho,fault freqs,"
              "reference,orbit arrow,undefined value,cascade selected,cascade cursor,"
              "semaphore notice,cascade cursor pen,cascade1,cascade2,cascade3,cascade4,cascade5,"
              "cascade6,cascade7\n"
              "ZEP 8 vertices,selected vertices,suggested vertices,edges,dirs,measured dirs,"
              "selected dirs,axes\n"
              "0;0;255 80;80;80 100;100;100");
}

TEST_F(ColorSchemeTest, ASavedSchemeReadsBackByKeyAndAMalformedValueKeepsItsColour) {
    const std::wstring file = SchemeFile("saved");
    ASSERT_TRUE(save_color_scheme_file(file, light_scheme()));
    // One good value and two malformed ones go over the saved scheme: "1;2" lacks a channel and
    // "-5;0;0" has one below zero.
    ASSERT_TRUE(ini_write_colour(L"Graph", L"cursor", gfx::rgb(0x11, 0x22, 0x33), file));
    ASSERT_TRUE(platform::write_ini_string(L"Graph", L"grid", L"1;2", file));
    ASSERT_TRUE(platform::write_ini_string(L"ZEP", L"edges", L"-5;0;0", file));
    SchemeColours read = dark_scheme();
    ASSERT_TRUE(load_color_scheme_file(file, read));
    SchemeColours expected = light_scheme();
    expected.graph[7] = hex(0x112233);
    // Entries 10 (grid) and 31 (edges) were malformed, so they keep what the structure held before
    // loading. That is the dark scheme, not the light one that was saved.
    expected.graph[10] = dark_scheme().graph[10];
    expected.graph[31] = dark_scheme().graph[31];
    // The file has a single key for the general signal, so both marker entries come back with that
    // colour.
    expected.markers[1] = expected.markers[0];
    EXPECT_EQ(read.graph, expected.graph);
    EXPECT_EQ(read.markers, expected.markers);
    SchemeColours untouched = dark_scheme();
    // A missing file is reported by the result, and the graph colours passed in stay as they were.
    EXPECT_FALSE(load_color_scheme_file(SchemeFile("none"), untouched));
    EXPECT_EQ(untouched.graph, dark_scheme().graph);
}

TEST_F(ColorSchemeTest, TheShadeBrushIsTheBackgroundMovedTowardsTheMiddle) {
    StartLayout();
    // The dark background 0x00 moves up by 40 to 0x28; the light one further down, 0xFF, moves
    // down by 40 to 0xD7.
    EXPECT_EQ(drawing_style().GraphShadeBrush->GetColour(), hex(0x282828));
    UseScheme(1, L"");
    apply_graph_color_scheme();
    EXPECT_EQ(drawing_style().GraphShadeBrush->GetColour(), hex(0xD7D7D7));
    EXPECT_EQ(drawing_style().GraphPens[0]->GetColour(), hex(0x000000));   // the cursor
    EXPECT_EQ(drawing_style().GraphPens[15]->GetColour(), hex(0x505050));  // cascade cursor pen
    EXPECT_EQ(drawing_style().Markers.signal[0].colour, hex(0x0000FF));
}

TEST_F(ColorSchemeTest, SwitchingTheSchemeTwiceLeavesOneObjectPerPenAndBrush) {
    StartLayout();
    // Weak pointers watch the objects without keeping them alive, so an entry expires as soon as
    // its last owner lets go.
    auto watch = [] {
        const DrawingStyle& s = drawing_style();
        std::vector<std::weak_ptr<const void>> held;
        for (const gfx::PenPtr& p : s.GraphPens)
            held.emplace_back(p);
        for (size_t i = 0; i < 6; ++i)
            held.emplace_back(s.GraphBrushes[i]);
        held.emplace_back(s.GraphShadeBrush);
        held.emplace_back(s.Markers.signal[3].contrastPen);
        return held;
    };
    const auto first = watch();
    UseScheme(1, L"");
    apply_graph_color_scheme();
    const auto second = watch();
    UseScheme(0, L"");
    apply_graph_color_scheme();
    for (size_t i = 0; i < first.size(); ++i) {
        // Objects of the first style went at the first switch or the second; those of the light
        // scheme went at the second. Returning to scheme 0 makes new objects and does not revive
        // the old ones.
        EXPECT_TRUE(first[i].expired()) << i;
        EXPECT_TRUE(second[i].expired()) << i;
    }
    // A count of 1 means that the style is the sole owner of each current object.
    for (const auto& held : watch())
        EXPECT_EQ(held.use_count(), 1);
}

// A channel up to 0x80 goes up and a higher one goes down. With 70 (0x46), 0x80 becomes 0xC6 and
// 0x81 becomes 0x3B. With 200, 0x64 gives 100 + 200 = 300, which wraps to 44, or 0x2C.
TEST(ShiftColor, MovesEachChannelTowardsTheMiddleAndWrapsWithinEightBits) {
    const struct {
        gfx::Colour in;
        int amount;
        gfx::Colour out;
    } cases[] = {
        {hex(0x000000), 40, hex(0x282828)},  {hex(0xFFFFFF), 40, hex(0xD7D7D7)},
        {hex(0x808081), 70, hex(0xC6C63B)},  {hex(0xC80000), 70, hex(0x824646)},
        {hex(0x640000), 200, hex(0x2CC8C8)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shift_color(c.in, c.amount), c.out) << int(c.in.r) << " " << c.amount;
    ColorSet set;
    set.Set(hex(0x102030));
    // The contrast colour is the colour shifted by 70: 0x10, 0x20 and 0x30 become 0x56, 0x66 and
    // 0x76.
    EXPECT_EQ(set.contrast, hex(0x566676));
    EXPECT_EQ(set.contrastPen->GetColour(), set.contrast);
    EXPECT_EQ(set.brush->GetColour(), hex(0x102030));
}

}  // namespace
