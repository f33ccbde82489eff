/*
 * Exercises calculator keys, the image dialog, alarm levels, the help dialog, the group legend,
 * the main menu and the information window. Plain tests cover what needs no window; those on
 * SmallWindowsTest choose the soft key layout first and then build theirs. A modal dialog is
 * driven by a script registered before DoModal: it presses keys, copies out what can be seen only
 * while the dialog is open, and ends with a key that closes it. The help test replaces the page
 * viewer through a shared factory and must reset it before its locals go.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <json/json.h>

#include "core/app_constants.h"
#include "core/definitions.h"
#include "dialog_support.h"
#include "texts/module_names.h"
#include "widgets/alarm_level.h"
#include "widgets/calc_key.h"
#include "widgets/dlg_image.h"
#include "widgets/drawing_style.h"
#include "widgets/html_dlg.h"
#include "widgets/info_wnd.h"
#include "widgets/main_menu_dialog.h"
#include "widgets/text_cells.h"

namespace {

constexpr uint32_t ENTER = ui::VK_RETURN;
constexpr uint32_t ESC = ui::VK_ESCAPE;

class SmallWindowsTest : public test::DialogTest {};

// --- Calculator keys ---------------------------------------------------------------------

class CountingAction : public Ftion {
  public:
    // The flag is handed to the base class, from which a CalcKey with this action takes its answer
    // to Repeats.
    explicit CountingAction(bool repeats) : Ftion(repeats) {}
    void Invoke() override { ++runs; }
    int runs = 0;
};

// The four percentages are the left, top, right and bottom edges, not a position and a size: 10,
// 25, 30, 75 of 200x100 gives right = 60 and bottom = 75.
TEST(CalcKeyTest, LayoutRoundsHalfAwayFromZero) {
    struct Case {
        std::array<float, 4> percent;
        int width, height;
        gfx::Rect expected;
    };
    // In the first case 50% of 301 is 150.5 and of 201 is 100.5, which round up to 151 and 101.
    // The negative case tells rounding away from zero from rounding up, which would give -1.
    const Case cases[] = {
        {{0, 0, 50, 50}, 301, 201, {0, 0, 151, 101}},
        {{10, 25, 30, 75}, 200, 100, {20, 25, 60, 75}},
        {{-50, 0, 25, 50}, 3, 3, {-2, 0, 1, 2}},  // -1.5 rounds to -2, 0.75 to 1, 1.5 to 2
    };
    for (const Case& c : cases) {
        widgets::CalcKey key(L"7", c.percent, nullptr, 0);
        key.Layout(c.width, c.height);
        EXPECT_EQ(key.Rect(), c.expected) << c.width << "x" << c.height;
    }
}

TEST(CalcKeyTest, DisabledKeyIsNeitherHitNorRun) {
    CountingAction action(true);
    widgets::CalcKey key(L"+", {0, 0, 50, 50}, &action, widgets::CalcKey::kLargeFont);
    // The key has its rectangle only after Layout; here it becomes 0, 0, 50, 50, with the right
    // and bottom edges exclusive.
    key.Layout(100, 100);
    EXPECT_TRUE(key.UsesLargeFont());
    EXPECT_TRUE(key.Repeats());
    EXPECT_TRUE(key.HitTest({10, 10}));
    EXPECT_FALSE(key.HitTest({50, 10})) << "the right edge is outside";
    key.Run();
    EXPECT_EQ(action.runs, 1);
    key.SetEnabled(false);
    EXPECT_FALSE(key.HitTest({10, 10}));
    // Run checks the enabled state itself and does not rely on a hit test before it, so the count
    // stays at 1.
    key.Run();
    EXPECT_EQ(action.runs, 1);
    // A key without an action is valid: Run does nothing and Repeats answers false.
    widgets::CalcKey none(L"=", {0, 0, 10, 10}, nullptr, 0);
    none.Run();
    EXPECT_FALSE(none.Repeats());
}

// --- Image dialog ------------------------------------------------------------------------

TEST_F(SmallWindowsTest, ImageDialogLaysOutTitleAndPicture) {
    UseSoftKeys();
    widgets::DlgImage dlg;
    dlg.font = create_ui_font_pixels(20, false);
    dlg.SetTitle(L"Point 1");
    // Placement is given in screen coordinates. Adding the main window's origin lets the test
    // expect plain window coordinates, 100, 50, 500, 350, later on.
    const gfx::Point origin = recMain_.ClientToScreen(gfx::Point{0, 0});
    dlg.SetPlacement(origin.x + 100, origin.y + 50, origin.x + 500, origin.y + 350);
    {
        // The inner block ends the life of the drawing context before the picture is examined.
        auto dc = dlg.LayoutAndCreatePicture();
        ASSERT_TRUE(dc);
        dc->FillSolidRect(gfx::Rect(0, 0, 390, 265), gfx::Colour(0, 0, 255));
    }
    // The dialog is 400x300 with margins of 5. The title takes one line of 20 pixels, from 5 to
    // 25, and the picture starts 5 below it at 30. That leaves 400 - 10 = 390 across and 300 - 30
    // - 5 = 265 down.
    EXPECT_EQ(dlg.Picture().GetSize(), (gfx::Size{390, 265}));
    EXPECT_EQ(dlg.PictureOrigin(), (gfx::Point{5, 30}));
    EXPECT_EQ(dlg.TitleRect(), gfx::Rect(5, 5, 395, 25));

    gfx::Rect placed;
    Script([&] {
        // The rectangle is copied while the dialog is open, because it is compared only after
        // DoModal has closed it.
        placed = dlg.GetNormalRect();
        harness_.Key(ENTER);
    });
    EXPECT_EQ(dlg.DoModal(), 1);
    EXPECT_EQ(placed, gfx::Rect(100, 50, 500, 350))
        << "screen placement in main-window coordinates";

    // A long title takes more lines and the picture gives up their height.
    widgets::DlgImage wide;
    wide.font = dlg.font;
    wide.SetTitle(L"one two three four five six seven eight nine ten eleven twelve");
    wide.SetPlacement(0, 0, 120, 300);
    ASSERT_TRUE(wide.LayoutAndCreatePicture());
    EXPECT_GT(wide.PictureOrigin().y, 30);
    // The title's height is the picture's top less the margin above and the gap below it, 10 in
    // all; the 15 are these two and the bottom margin. With one line this is 300 - 20 - 15 = 265,
    // as above.
    EXPECT_EQ(wide.Picture().GetSize().cy, 300 - (wide.PictureOrigin().y - 10) - 15);
    // The wrapping is stored in the title itself as line breaks, not just applied while drawing.
    EXPECT_NE(wide.Title().find(L'\n'), std::wstring::npos);
}

// --- Alarm levels ------------------------------------------------------------------------

TEST(AlarmLevelTest, LevelsFromAJsonFileWrittenByPython) {
    if (!test::have_python())
        GTEST_SKIP() << "no Debian python3";
    test::TempDir dir;
    // The list mixes good records with a colour name, a missing id, an id given as text, a colour
    // without digits and an element that is no object, so the lookup has to cope with each.
    const std::string out = test::run_python(R"(
import json, sys
alarms = [
    {"id": 1, "name": "Alert \u00e9", "severity": 2, "color": "#0099FF"},
    {"id": 2, "name": "Red", "color": "red"},
    {"name": "no id", "color": "#FFFFFF"},
    {"id": "3", "name": "text id"},
    {"id": 4, "color": "#"},
    7,
]
with open(sys.argv[1] + "/limits.json", "w", encoding="utf-8") as f:
    json.dump({"alarms": alarms}, f)
print("ok")
)",
                                             dir.path());
    ASSERT_EQ(out, "ok");
    std::ifstream in(dir / "limits.json");
    Json::Value root;
    in >> root;
    const Json::Value& alarms = root["alarms"];

    widgets::AlarmLevelTable table;
    widgets::AlarmLevel& first = widgets::alarm_level_lookup(table, 1, alarms);
    EXPECT_EQ(first.name, L"Alert \u00e9");
    EXPECT_EQ(first.severity, 2);
    // The last pair of digits becomes the first component: FF is 255, 99 is 153 and 00 comes last.
    EXPECT_EQ(first.colour, gfx::Colour(255, 153, 0));
    ASSERT_TRUE(first.pen && first.brush);
    // A colour that is not a # followed by digits reads as black and the record is still made; the
    // same holds for the bare "#" of id 4.
    EXPECT_EQ(widgets::alarm_level_lookup(table, 2, alarms).colour, gfx::Colour(0, 0, 0));
    EXPECT_EQ(widgets::alarm_level_lookup(table, 4, alarms).colour, gfx::Colour(0, 0, 0));
    EXPECT_EQ(table.size(), 3u) << "elements without a numeric id are ignored";
    // Id 3 occurs only as the text "3", which does not count, so the lookup finds no record and
    // throws.
    EXPECT_THROW(widgets::alarm_level_lookup(table, 3, alarms), std::out_of_range);
    // Records are kept: a later list is seen only for new ids.
    widgets::AlarmLevel* kept = &first;
    // The empty list has no id 1, so the record must come from the table. The equal address also
    // shows that the later lookups did not move it, and references to records may be held.
    EXPECT_EQ(&widgets::alarm_level_lookup(table, 1, Json::Value(Json::arrayValue)), kept);
}

// An open end is marked by the invalid value, negated for the lower limit and plain for the upper.
// Only the limits that exist are written, and the comma only between two; with neither the text is
// empty.
TEST(AlarmLevelTest, LimitTextsOfTheBands) {
    widgets::AlarmLevel level(L"A", 1, gfx::Colour(1, 2, 3));
    const double none = r6600::invalid_double();
    EXPECT_EQ(widgets::LimitText(&level, 2.5, 7.1, L"b", 32).text, L"> 2.5, < 7.1");
    EXPECT_EQ(widgets::LimitText(&level, -none, 2.5, L"b", 32).text, L"< 2.5");
    EXPECT_EQ(widgets::LimitText(&level, 7.1, none, L"b", 32).text, L"> 7.1");
    EXPECT_EQ(widgets::LimitText(&level, none, none, L"b", 32).text, L"");
}

// --- Help page ---------------------------------------------------------------------------

struct BrowserLog {
    std::vector<std::wstring> navigated;
    int id = 0;
    gfx::Rect rect;
};

// Stands in for the page viewer with two nested plain windows and loads nothing. The nesting lets
// the test see whether the dialog gives the focus to the innermost window or just to the one
// GetWindow returns.
class StubBrowser : public widgets::SimpleBrowser {
  public:
    explicit StubBrowser(BrowserLog& log) : log_(log) {}
    // Members are destroyed in reverse order of declaration, which would take outer_ before its
    // child inner_. Destroying the windows here puts the child first.
    ~StubBrowser() override { inner_.DestroyWindow(), outer_.DestroyWindow(); }
    bool Create(uint32_t style, const gfx::Rect& rect, ui::Window* parent, int id) override {
        log_.id = id;
        log_.rect = rect;
        // The inner window needs the outer one as its parent, so it is created only if that
        // succeeded.
        return outer_.Create(L"Wnd", L"", style, rect, parent, id) &&
               inner_.Create(L"Wnd", L"", ui::WS_CHILD | ui::WS_VISIBLE, rect, &outer_, 1);
    }
    void Navigate(const std::wstring& address) override { log_.navigated.push_back(address); }
    ui::Window* GetWindow() override { return &outer_; }
    ui::Window inner_;

  private:
    BrowserLog& log_;
    ui::Window outer_;
};

TEST_F(SmallWindowsTest, HelpPageNavigatesAfter100MsAndAgainOnTheContentKey) {
    UseSoftKeys();
    BrowserLog log;
    StubBrowser* browser = nullptr;
    // The lambda holds references to locals of this test. It keeps a raw pointer to the stub,
    // since the ownership goes to the caller with the returned unique_ptr.
    widgets::set_simple_browser_factory([&] {
        auto b = std::make_unique<StubBrowser>(log);
        browser = b.get();
        return b;
    });
    widgets::HtmlDlg dlg;
    dlg.address = L"file:///manual/index.html";
    Script([&] {
        EXPECT_EQ(log.id, 0xE900);
        EXPECT_EQ(ui::Window::GetFocus(), &browser->inner_) << "the innermost window has the focus";
        // 99 ms must do nothing and the next one must navigate, which pins the delay to 100 ms
        // exactly.
        harness_.Advance(99);
        EXPECT_TRUE(log.navigated.empty());
        harness_.Advance(1);
        EXPECT_EQ(log.navigated.size(), 1u);
        harness_.Advance(1000);
        EXPECT_EQ(log.navigated.size(), 1u) << "the timer stops";
        for (uint32_t k : {ENTER, ui::vk_f(3), ui::VK_HOME, ui::VK_DOWN})
            harness_.Key(k);
        EXPECT_EQ(Depth(), 1u) << "other keys are swallowed";
        // The content key loads the address at once, without waiting for the timer again.
        harness_.Key(ui::VK_F2);
        EXPECT_EQ(log.navigated.size(), 2u);
        harness_.Key(ESC);
    });
    EXPECT_EQ(dlg.DoModal(), 0);
    EXPECT_EQ(log.navigated.back(), dlg.address);
    // Without this the factory would keep a lambda whose references dangle once the test returns.
    widgets::set_simple_browser_factory({});
}

TEST_F(SmallWindowsTest, GroupLegendSitsInTheLowerRightCorner) {
    UseSoftKeys();
    widgets::HelperWindow legend;
    ASSERT_TRUE(legend.Build());
    const r6600::ScreenArea& area = r6600::screen_area();
    const gfx::Rect r = legend.GetNormalRect();
    EXPECT_EQ(r.right, area.right);
    EXPECT_EQ(r.bottom, area.bottom);
    EXPECT_FALSE(legend.IsWindowVisible());
    EXPECT_FALSE(legend.IsWindowEnabled());
    EXPECT_EQ(legend.Headings()[0].GetStoredText(), L"Group 1");
    // The window is as wide as the widest description plus 10, so the expected width is worked out
    // from the descriptions and not fixed.
    int widest = 0;
    for (int g = 0; g < widgets::HelperWindow::kGroups; ++g)
        widest = std::max(widest, legend.Descriptions()[size_t(g)].GetNormalRect().Width());
    EXPECT_EQ(r.Width(), widest + 10);
}

// --- Main menu ---------------------------------------------------------------------------

class MenuProbe : public widgets::MainMenuDialog {
  public:
    using MainMenuDialog::MainMenuDialog;
    std::vector<std::tuple<int, int, int>> Cells() {
        // Fills the box without opening the dialog, so the cells can be checked without a message
        // loop. The result follows the box's own order, on which the GetCell indexes in the tests
        // rely.
        BuildRows();
        std::vector<std::tuple<int, int, int>> out;
        for (unsigned i = 0; i < box.Count(); ++i)
            out.emplace_back(box.GetCell(i)->column, box.GetCell(i)->row, box.GetCell(i)->id);
        return out;
    }
};

TEST_F(SmallWindowsTest, MainMenuFillsItsColumnsAndSkipsHiddenEntries) {
    UseSoftKeys();
    using Cell = std::tuple<int, int, int>;
    {
        // Each entry is an id, whether it is shown and whether it is emphasised. Id 0 asks for
        // headings, 11 begins the second column and 30 the third. A hidden entry takes no row, so
        // 7 follows 5 directly, but the hidden 11 still moves 12 to the next column.
        const std::vector<widgets::MainMenuEntry> entries{{0, 1, 1},  {5, 1, 1},  {6, 0, 1},
                                                          {7, 1, 0},  {11, 0, 1}, {12, 1, 1},
                                                          {30, 1, 1}, {31, 1, 1}};
        MenuProbe menu(entries);
        EXPECT_EQ(menu.Cells(), (std::vector<Cell>{{0, 0, 0},  // SETTINGS
                                                   {0, 1, 5},
                                                   {0, 2, 7},   // 6 is hidden: no gap
                                                   {1, 1, 12},  // 11 opens column 2, hidden
                                                   {2, 0, 0},   // RUN
                                                   {2, 1, 30},
                                                   {2, 2, 31}}));
        EXPECT_EQ(menu.box.GetCell(0)->lastColumn, 1) << "the heading spans two columns";
        // Cell 2 is entry 7, after the heading and entry 5; its third value is 0.
        EXPECT_FALSE(menu.box.GetCell(2)->enabled) << "not emphasised";
        EXPECT_EQ(menu.box.GetCell(1)->Text(), function_type_name_line(5));
    }
    {
        // Without an entry of id 0 no heading row is kept and the first function starts at row 0.
        const std::vector<widgets::MainMenuEntry> entries{{5, 1, 1}, {6, 1, 1}};
        MenuProbe menu(entries);
        EXPECT_EQ(menu.Cells(), (std::vector<Cell>{{0, 0, 5}, {0, 1, 6}})) << "no heading";
    }
}

TEST_F(SmallWindowsTest, MainMenuReturnsTheChosenFunction) {
    UseSoftKeys();
    const std::vector<widgets::MainMenuEntry> entries{{0, 1, 1}, {5, 1, 1}, {7, 1, 1}};
    widgets::MainMenuDialog menu(entries);
    // The selection starts on 5, as the heading cannot be chosen; one step down reaches 7 and
    // Enter accepts it.
    Script({ui::VK_DOWN}, ENTER);
    ASSERT_EQ(menu.DoModal(), 1);
    EXPECT_EQ(menu.box.GetSelectedId(), 7);
}

// --- Information window ------------------------------------------------------------------

TEST_F(SmallWindowsTest, InfoWindowJoinsTheTitleToItsLines) {
    UseSoftKeys();
    widgets::InfoWnd box;
    ASSERT_TRUE(box.Create({100, 100, 400, 180}));
    EXPECT_FALSE(box.IsWindowVisible());
    EXPECT_FALSE(box.IsWindowEnabled()) << "it never takes input";
    // The title has to be set before a line, which is joined to it as "V: 5 mm/s". An empty line
    // stays empty, without a lone "V: ", and with an empty title the line stands alone.
    box.SetTitle(L"V");
    box.SetLine1(L"5 mm/s");
    box.SetLine2(L"");
    EXPECT_EQ(box.Line1(), L"V: 5 mm/s");
    EXPECT_EQ(box.Line2(), L"");
    box.SetTitle(L"");
    box.SetLine2(L"7 Hz");
    EXPECT_EQ(box.Line2(), L"7 Hz");

    // A line drawn in the middle of the box: the background brush around it.
    box.SetTextFont(drawing_style().Fonts[1]);
    box.Draw();
    const gfx::Colour background = drawing_style().Colors[34];
    const gfx::Image& picture = box.Buffer();
    EXPECT_EQ(picture.GetPixel(picture.Width() / 2, 3), background);
    // The exact glyphs depend on the font, so one pixel in the middle row that differs from the
    // background is proof enough of a drawn line.
    bool drawn = false;
    for (int x = 0; x < picture.Width(); ++x)
        drawn = drawn || picture.GetPixel(x, picture.Height() / 2) != background;
    EXPECT_TRUE(drawn);

    box.MoveBottomRightTo(500, 300);
    // The move keeps the size of 300x80 and counts back from the new corner: 500 - 300 = 200 and
    // 300 - 80 = 220.
    EXPECT_EQ(box.GetNormalRect(), (gfx::Rect{200, 220, 500, 300}));
    box.Destroy();
}

}  // namespace
