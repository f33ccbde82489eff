// The skin: its file's keys over the layout's defaults, and where each picture is found.

#include "widgets/skin.h"

#include <gtest/gtest.h>

#include "python_files.h"
#include "widgets_fixture.h"

namespace {

using test::PythonFile;

// Colours written as 0xRRGGBB.
constexpr auto hex = gfx::Colour::FromPixel;

class SkinTest : public test::WidgetsTest {
  protected:
    std::wstring SkinDir() const { return dir_.Wide("skin"); }
    std::wstring DefaultDir() const { return dir_.Wide("default"); }
    // Paths are relative to the scratch directory. Files must be written before Load, which reads
    // the configuration and looks up the pictures.
    void Files(const std::vector<PythonFile>& files) {
        test::write_python_files(dir_.path(), files);
    }
    // The layout is applied first because the defaults, the picture names and the icon directories
    // that Load uses all depend on it. The skin is one shared object, so a further Load replaces
    // what an earlier one found.
    void Load(int32_t layout) {
        layout_record().Apply(layout, false);
        layout_record().ApplyWindowRect();
        skin().Load(SkinDir(), DefaultDir());
    }
    // The path of a picture relative to the scratch directory; empty when none was found.
    std::wstring Found(const PictureFile& file) const {
        // The search with rfind at position 0 matches only a prefix. A path outside the scratch
        // directory comes back whole, so a picture from a wrong place shows up in the failed
        // comparison.
        const std::wstring root = dir_.Wide("");
        return file.path.rfind(root, 0) == 0 ? file.path.substr(root.size()) : file.path;
    }
};

// In layout 1 both texts are white by default and the selected one follows the configured colour.
// In layout 2 the plain text defaults to 0x6E6E6E but the selected one to white, so "1;2;3"
// changes only the plain text.
TEST_F(SkinTest, TheSelectedIconTextFollowsTheTextColourWhereTheirDefaultsAgree) {
    const struct {
        int32_t layout;
        const char* value;
        gfx::Colour text;
        gfx::Colour selected;
    } cases[] = {
        {1, "1;2;3", hex(0x010203), hex(0x010203)},
        {1, "300;0;0", hex(0xFFFFFF), hex(0xFFFFFF)},
        {1, "1;2", hex(0xFFFFFF), hex(0xFFFFFF)},
        {2, "1;2;3", hex(0x010203), hex(0xFFFFFF)},
    };
    for (const auto& c : cases) {
        // The file is written anew for each case, so no key survives from the case before.
        Files({{"skin/skin.cfg", std::string("[ICON_TEXT]\ncolor=") + c.value + "\n"}});
        Load(c.layout);
        EXPECT_EQ(skin().iconTextColour, c.text) << c.layout << " " << c.value;
        EXPECT_EQ(skin().iconTextColourSelected, c.selected) << c.layout << " " << c.value;
    }
}

// The key "top" stands in two sections with different values, 400 and 7, so a reader that ignored
// the sections would mix them up.
TEST_F(SkinTest, EachKeyIsReadFromItsOwnSection) {
    Files({{"skin/skin.cfg",
            "[MAIN]\ntransparent color=1;1;1\n"
            "[MAIN SCREEN]\ncolor=10;20;30\nkeyboard border color=0;0;255\n"
            "[ICON]\ntop=400\nspace py=3\n"
            "[ICON_TEXT]\nvertical alignment=3\nhorizontal alignment=-1\nfont height=20\n"
            "[ICON PICTURE]\ntop=7\nright=90\n"
            "[OTHER]\nsn prefix=SN-\nroute modification enabled=off\n"
            "structured analyzer enabled=maybe\n"}});
    Load(1);
    const Skin& s = skin();
    EXPECT_EQ(s.transparentColour, hex(0x010101));
    // Components are decimal in the file: 10;20;30 is 0A, 14, 1E in hexadecimal.
    EXPECT_EQ(s.mainScreenColour, hex(0x0A141E));
    EXPECT_EQ(s.keyboardBorderColour, hex(0x0000FF));
    EXPECT_EQ(s.keyboardColour, hex(0x193776));  // not in the file
    EXPECT_EQ(s.iconTop, 400);
    EXPECT_EQ(s.iconSpacingY, 3);
    EXPECT_EQ(s.iconPictureTop, 7);
    EXPECT_EQ(s.iconPictureRight, 90);
    // The section sets only top and right, so left keeps its layout 1 default, 19.
    EXPECT_EQ(s.iconPictureLeft, 19);
    // Alignments out of range read as 0, not as their defaults.
    EXPECT_EQ(s.iconTextVerticalAlignment, 0);
    EXPECT_EQ(s.iconTextHorizontalAlignment, 0);
    EXPECT_EQ(s.iconFontHeight, 20);
    EXPECT_EQ(s.snPrefix, L"SN-");
    EXPECT_FALSE(s.routeModificationEnabled);
    // "off" is understood as false, but "maybe" is no known word, so the default, true, stays in
    // force.
    EXPECT_TRUE(s.structuredAnalyzerEnabled);
}

TEST_F(SkinTest, AnEmptySkinGivesTheDefaultsAndTheDefaultDirectorysPictures) {
    // The readme only makes the skin directory exist. It holds no skin.cfg, so each value below is
    // a layout 2 default.
    Files({{"skin/readme.txt", "", PythonFile::Empty},
           {"default/logo.png", "", PythonFile::Empty},
           {"default/mainf2.png", "", PythonFile::Empty},
           {"default/keys/butUp.png", "", PythonFile::Empty},
           {"default/keys/Arrow_BR.bmp", "", PythonFile::Empty}});
    Load(2);
    const Skin& s = skin();
    EXPECT_EQ(s.mainScreenColour, hex(0x282828));
    EXPECT_EQ(s.textColour, hex(0x48A9C5));
    EXPECT_EQ(s.iconTextColour, hex(0x6E6E6E));
    EXPECT_EQ(s.transparentColour, hex(0x967B15));
    EXPECT_EQ(s.iconTop, 60);
    EXPECT_EQ(s.iconTextX, 100);
    EXPECT_EQ(s.iconPictureLeft, 50);
    EXPECT_EQ(s.iconFontHeight, 15);
    EXPECT_TRUE(s.routeModificationEnabled);
    // The skin directory lacks each of these pictures, so the lookup goes on to the same relative
    // name in the default directory.
    EXPECT_EQ(Found(s.logo), L"default/logo.png");
    EXPECT_EQ(Found(s.mainBackground), L"default/mainf2.png");
    EXPECT_EQ(Found(s.navigationPictures[1]), L"default/keys/butUp.png");
    EXPECT_EQ(Found(s.arrowPictures[7]), L"default/keys/Arrow_BR.bmp");
    EXPECT_EQ(s.arrowPictures[7].index, 0);
    // A picture found in neither directory leaves an empty path; loading does not fail for it.
    EXPECT_TRUE(s.keyPictures[0].path.empty());
}

// The two pictures of a pair are looked up independently, so one pair can mix directories. Where
// both directories have a file, as with route.png, the skin's own wins.
TEST_F(SkinTest, EachPictureOfAnIconPairComesFromWhereverItIs) {
    Files({{"default/icons/analyzer.png", "", PythonFile::Empty},
           {"skin/icons/analyzerSel.png", "", PythonFile::Empty},
           {"skin/icons/route.png", "", PythonFile::Empty},
           {"default/icons/route.png", "", PythonFile::Empty},
           {"skin/main_online.png", "", PythonFile::Empty}});
    Load(1);
    const SkinIconPair& analyzer = skin().moduleIcons[0];
    EXPECT_EQ(Found(analyzer.normal), L"default/icons/analyzer.png");
    EXPECT_EQ(Found(analyzer.selected), L"skin/icons/analyzerSel.png");
    EXPECT_EQ(Found(skin().moduleIcons[1].normal), L"skin/icons/route.png");
    // Layout 1 takes its background from main_online.png, while layout 2 looks for mainf2.png.
    EXPECT_EQ(Found(skin().mainBackground), L"skin/main_online.png");
}

// The brand text XB selects the directory icons_XB. The choice is made per picture: runup.png is
// missing there and still comes from the plain icons directory.
TEST_F(SkinTest, TheBrandsIconDirectoryComesFirst) {
    Files({{"skin/icons/route.png", "", PythonFile::Empty},
           {"skin/icons_XB/route.png", "", PythonFile::Empty},
           {"skin/icons/runup.png", "", PythonFile::Empty}});
    test::change_display_settings([](r6600::DisplaySettings& s) { s.brandText = L"XB"; });
    Load(1);
    EXPECT_EQ(Found(skin().moduleIcons[1].normal), L"skin/icons_XB/route.png");
    EXPECT_EQ(Found(skin().moduleIcons[2].normal), L"skin/icons/runup.png");
    // The paths are fixed while loading, so a changed brand shows only after another Load. With no
    // brand text the same files lead back to the plain directory.
    test::change_display_settings([](r6600::DisplaySettings& s) { s.brandText.clear(); });
    Load(1);
    EXPECT_EQ(Found(skin().moduleIcons[1].normal), L"skin/icons/route.png");
}

// Layout 2 uses names ending in 2 and the directory icons2. It does not fall back on the classic
// names, so icon_nsel.png and icons/analyzer.png stay unused although they exist.
TEST_F(SkinTest, TheSoftKeyLayoutTriesOnlyItsOwnIconNames) {
    Files({{"skin/icon_sel.png", "", PythonFile::Empty},
           {"skin/icon_nsel.png", "", PythonFile::Empty},
           {"skin/icon_sel2.png", "", PythonFile::Empty},
           {"skin/icons/analyzer.png", "", PythonFile::Empty},
           {"skin/icons2/route.png", "", PythonFile::Empty}});
    Load(2);
    EXPECT_EQ(Found(skin().iconFrameSelected), L"skin/icon_sel2.png");
    EXPECT_TRUE(skin().iconFrameNormal.path.empty());
    EXPECT_TRUE(skin().moduleIcons[0].normal.path.empty());
    EXPECT_EQ(Found(skin().moduleIcons[1].normal), L"skin/icons2/route.png");
    // The same files under layout 1 give the opposite picture: now the names without the 2 are
    // found.
    Load(1);
    EXPECT_EQ(Found(skin().iconFrameNormal), L"skin/icon_nsel.png");
    EXPECT_EQ(Found(skin().moduleIcons[0].normal), L"skin/icons/analyzer.png");
}

}  // namespace
