// The rule tables of the analyser screen's pop-up menus and the texts of its info line.

#include <gtest/gtest.h>

#include <algorithm>

#include "modules/analyser_menus.h"
#include "instrument/instrument_globals.h"
#include "texts/unit_factors.h"

namespace {

using Content = AnalyserMenuState::Content;

// Gives the first row with this id, or null when the menu has none. The pointer leads into the
// caller's vector, so that vector must be kept in a variable and left unchanged while the row is
// used.
const AnalyserMenuRow* find(const std::vector<AnalyserMenuRow>& rows, int32_t id) {
    const auto it = std::find_if(rows.begin(), rows.end(),
                                 [id](const AnalyserMenuRow& r) { return r.id == id; });
    return it != rows.end() ? &*it : nullptr;
}

// Says yes to every id, so that the rows of a menu depend on the state alone.
bool every_operation(int32_t) {
    return true;
}

// The common starting state: analyser mode, a project list with rows and nothing checked. Each
// test changes only the fields it is about.
AnalyserMenuState project_list() {
    AnalyserMenuState s;
    s.content = Content::ProjectList;
    s.analyser = true;
    s.listHasRows = true;
    return s;
}

// With checked projects the actions for one project are switched off but stay in the menu. Every
// id must be found first, and only then is its enabled flag compared.
TEST(AnalyserMenus, TwoCheckedProjectsEnableDeleteAndExportButNotCopy) {
    AnalyserMenuState s = project_list();
    s.anyChecked = true;
    s.chosenHoldData = true;
    const auto rows = analyser_set_menu_rows(s, every_operation);
    struct Case {
        int32_t id;
        bool enabled;
    };
    // Delete, Clear Data, Export on; Copy, Rename, Notices, Lock/Unlock, Export to online off.
    for (const Case& c : {Case{7, true}, Case{8, true}, Case{11, true}, Case{15, true},
                          Case{5, false}, Case{6, false}, Case{10, false}, Case{48, false}}) {
        const AnalyserMenuRow* row = find(rows, c.id);
        ASSERT_NE(row, nullptr) << c.id;
        EXPECT_EQ(row->enabled, c.enabled) << c.id;
    }
}

// In route mode the rows are missing altogether, not just disabled, hence the null checks. The
// item list is compared as a whole, so its order counts too.
TEST(AnalyserMenus, RouteModeOffersNoNewCopyOrRename) {
    AnalyserMenuState s = project_list();
    s.analyser = false;
    s.route = true;
    const auto projects = analyser_set_menu_rows(s, every_operation);
    for (int32_t id : {1, 5, 6})
        EXPECT_EQ(find(projects, id), nullptr) << id;
    EXPECT_NE(find(projects, 9), nullptr) << "Clear Checks";

    // The same state is taken on to the item list; analyser stays false and route stays true.
    s.content = Content::ItemList;
    s.level = 2;
    const auto items = analyser_set_menu_rows(s, every_operation);
    std::vector<int32_t> ids;
    for (const AnalyserMenuRow& r : items)
        ids.push_back(r.id);
    EXPECT_EQ(ids, (std::vector<int32_t>{18, 23, 33, 27, 28}));
}

// The second argument decides which ids may appear. If it accepts only 7, one row is left of the
// project menu; if it accepts none, the measurement menu is empty.
TEST(AnalyserMenus, RowsWithoutAnOperationAreLeftOut) {
    const auto rows = analyser_set_menu_rows(project_list(), [](int32_t id) { return id == 7; });
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].text, L"Delete");
    AnalyserMenuState page;
    page.content = Content::ActualPage;
    EXPECT_TRUE(analyser_meas_menu_rows(page, [](int32_t) { return false; }).empty());
}

// The two pages offer opposite switches: row 28 leads from the trend page to the actual one, row
// 27 the other way. The text must be one line with a space between the words.
TEST(AnalyserMenus, ViewRowsShowTheirButtonTextOnOneLine) {
    AnalyserMenuState s;
    s.content = Content::TrendPage;
    const auto rows = analyser_set_menu_rows(s, every_operation);
    ASSERT_NE(find(rows, 28), nullptr);
    EXPECT_EQ(find(rows, 28)->text, L"View Actual");
    s.content = Content::ActualPage;
    s.history = false;
    const auto actual = analyser_set_menu_rows(s, every_operation);
    ASSERT_NE(find(actual, 27), nullptr);
    EXPECT_EQ(find(actual, 27)->text, L"View Trend");
    // The row is still offered without history or data, but can't be chosen.
    EXPECT_FALSE(find(actual, 27)->enabled) << "no history or data";
}

// One state is changed step by step. A single measurement gives seven rows. Several measurements
// add 2, 1 and 3 in front and 5 after 17. On the trend page of a record graph only 6 and 17
// remain, followed by 14 and 15.
TEST(AnalyserMenus, MeasurementMenuFollowsTheSetKind) {
    AnalyserMenuState s;
    s.content = Content::ActualPage;
    s.graphSelected = true;
    s.singleMeasurement = true;
    // Keeps the ids in menu order, so the comparisons below check the order as well as the choice
    // of rows.
    auto ids = [](const std::vector<AnalyserMenuRow>& rows) {
        std::vector<int32_t> out;
        for (const AnalyserMenuRow& r : rows)
            out.push_back(r.id);
        return out;
    };
    EXPECT_EQ(ids(analyser_meas_menu_rows(s, every_operation)),
              (std::vector<int32_t>{6, 4, 17, 7, 8, 9, 10}));
    s.singleMeasurement = false;
    EXPECT_EQ(ids(analyser_meas_menu_rows(s, every_operation)),
              (std::vector<int32_t>{2, 1, 3, 6, 4, 17, 5, 7, 8, 9, 10}));
    s.recordGraph = true;
    s.content = Content::TrendPage;
    EXPECT_EQ(ids(analyser_meas_menu_rows(s, every_operation)),
              (std::vector<int32_t>{6, 17, 14, 15}));
}

// The speed is given in Hz and shown in the chosen unit: 25 Hz times 60 is 1500 RPM. The view's
// name and the speed text are joined by a semicolon.
TEST(AnalyserInfoLine, SpeedInTheSpeedUnitWithThreeDigits) {
    instrument_globals().speedUnit = 14;  // RPM
    AnalyserSpeedFacts f;
    f.speedHz = 25.0;
    EXPECT_EQ(analyser_info_field(AnalyserPageView::Actual, L"", analyser_speed_text(f)),
              L"Actual; Speed: 1500 RPM");
    // The fault source changes only the ending; the number stays the same.
    f.fromFaultSource = true;
    EXPECT_EQ(analyser_speed_text(f), L"Speed: 1500 RPM (tevra)");
    // The unit is shared by the whole process, so it must not stay at 14 for later tests.
    instrument_globals().speedUnit = 13;
}

// Checks how the parts are joined when some are missing. An empty speed text leaves no separator
// behind, no view leaves none in front, and a trend view without data doesn't show the speed text
// at all.
TEST(AnalyserInfoLine, TrendViewAndLineSpeedTexts) {
    EXPECT_EQ(analyser_info_field(AnalyserPageView::Trend, L"", L"ignored"),
              L"Trend/History - No Data");
    EXPECT_EQ(analyser_info_field(AnalyserPageView::Actual, L"", L""), L"Actual");
    EXPECT_EQ(analyser_info_field(AnalyserPageView::None, L"", L"D: 100 mm"), L"D: 100 mm");
    // lineSpeedValid isn't set yet, so the line speed reads "undef" until it is set further down.
    AnalyserSpeedFacts f;
    f.linearMode = true;
    f.needsSpeed = true;
    f.diameterValid = true;
    f.diameterText = L"100 mm";
    // An undefined line speed and the diameter read as one piece.
    EXPECT_EQ(analyser_speed_text(f), L"LS: undef, D: 100 mm");
    f.diameterValid = false;
    EXPECT_EQ(analyser_speed_text(f), L"LS: undef, D: undef");
    f.diameterValid = true;
    // With a known line speed the two parts are joined by a semicolon instead of a comma.
    f.lineSpeedValid = true;
    f.lineSpeedText = L"2.5 m/s";
    EXPECT_EQ(analyser_speed_text(f), L"LS: 2.5 m/s; D: 100 mm");
}

}  // namespace
