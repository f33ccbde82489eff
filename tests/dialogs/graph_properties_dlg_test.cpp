// The graph properties dialog: the rows by data type, view and settings; the scale in the
// shown detection and in dB; typed cursors, deltas and table positions (finite, clamped);
// and the round trip through a graph's settings key with the installed runner.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "instrument/instrument_globals.h"
#include "core/ac_sensor_settings.h"
#include "core/stream_mem.h"
#include "core/unit.h"
#include "dialogs/graph_properties_dlg.h"
#include "dialogs/settings_dialogs_install.h"
#include "dialogs_fixture.h"
#include "graphs/graph_fixture.h"
#include "graphs/graph_settings_dialog.h"
#include "params/bearing_definition.h"
#include "params/orders_param.h"
#include "storage/data_buffer_frf.h"
#include "texts/graph_texts.h"

namespace {

using Dlg = GraphPropertiesDlg;
using test::FakeBuffer;

// A buffer whose definition is the type (wrapping inner for 34 and 35) with its defaults.
std::unique_ptr<FakeBuffer> make_buffer(int32_t type, int32_t inner = 1) {
    auto b = std::make_unique<FakeBuffer>(7, 1);
    r6600::DataCellTypeParam& p = b->GetItemTypeParam();
    // Both types go in before LoadDefaultSettings, so the defaults are loaded for a cell that
    // already has its type. Tests change single settings afterwards, since a later load could
    // overwrite them.
    p.type = static_cast<r6600::DataType>(type);
    p.innerType = static_cast<r6600::DataType>(inner);
    p.LoadDefaultSettings();
    return b;
}

// Runs the dialog by script and holds the axes that Input hands out by pointer. Input also keeps
// the address of the buffer, so a test's buffer has to live as long as the dialog that uses it.
class GraphPropertiesTest : public test::SettingsDialogTest {
  protected:
    void SetUp() override {
        SettingsDialogTest::SetUp();
        UseSoftKeys();
    }
    void TearDown() override {
        // The settings key test installs a runner that is reached through free functions rather
        // than the fixture. Setting an empty one here keeps it from staying installed for the next
        // test.
        set_graph_settings_runner({});
        SettingsDialogTest::TearDown();
    }
    // The graph's side of the dialog: cursor 10 in 0 .. 100, a delta window of 100, both axes.
    GraphSettingsInput Input(FakeBuffer& b) {
        // Later expectations rest on these numbers: a typed cursor is held to 0 .. 100, a typed
        // delta to at most 100, and an ignored entry leaves the cursor at 10. Fields not set here
        // keep the defaults of GraphSettingsInput.
        GraphSettingsInput in;
        in.buffer = &b;
        in.hasCursor = true;
        in.cursorIndex = 10;
        in.cursorFirst = 0;
        in.cursorLast = 100;
        in.validSpan = 100;
        in.xUnitText = L"Hz";
        in.xAxis = &xAxe;
        in.bandAxis = &secondAxe;
        in.bandUnitText = L"ms";
        in.hasBandCursor = true;
        in.bandLast = 50;
        // This permits the scale mode "max". The scalar case clears it to see the mode replaced
        // and dropped from the options.
        in.arrayPerReading = true;
        return in;
    }
    // Runs the dialog with the actions, then ends it with the key (ESC: not saved).
    bool RunWith(Dlg& d, std::function<void()> actions, uint32_t end = ui::VK_ESCAPE) {
        // The end key is pressed after the actions, while the dialog is still running. ESC only
        // stops the result from being saved: the dialog object keeps its edited values, so several
        // tests read GetSettings or GetDelta after an ESC.
        return Run(d, [&, actions, end] {
            actions();
            Press(end);
        });
    }
    // Opening already applies the corrections to stored settings, so a test may call this just to
    // have the dialog opened and closed, ignoring the ids.
    std::vector<int> Rows(Dlg& d) {
        std::vector<int> ids;
        RunWith(d, [&] { ids = RowIds(d); });
        return ids;
    }
    // Types the text on the row (opening it goes to the text entry, or to its "user" option).
    void TypeOn(Dlg& d, int row, const std::wstring& text) {
        // The text is queued before the row opens, because a row without options goes straight to
        // the text entry. If an option list appears instead, choosing "user" leads to the entry
        // that takes the queued text.
        TypeNext(text);
        OpenRow(d, row);
        if (d.OptionList() != nullptr)
            Choose(d, texts::GraphPropertiesDlg().ScaleFix);
    }

    // Left as constructed, this axis maps an x index to the same x value, which the cursor tests
    // count on. The typed cursor test later turns it into a dB axis.
    Axe xAxe;
    Axe secondAxe;
};

// One graph setup and the rows it must show. The inner type matters only for the wrapping types 34
// and 35; the other cases pass a value that has no effect on their rows.
struct RowCase {
    const char* what;
    int32_t type;
    int32_t inner;
    bool trendView;
    // Passed on as keepsHistory, apart from trendView: a graph can be able to show a trend while
    // it shows the actual view.
    bool trendCapable;
    // Runs on the buffer's settings and type parameters after the defaults are loaded and before
    // Init reads them.
    std::function<void(r6600::DataCellGraphSettings&, r6600::DataCellTypeParam&)> tweak;
    // The row ids from top to bottom. The comparison is exact, so order and repeated ids count,
    // and each list ends with the row of id 0.
    std::vector<int> rows;
};

TEST_F(GraphPropertiesTest, RowsFollowTypeViewAndSettings) {
    const auto none = [](r6600::DataCellGraphSettings&, r6600::DataCellTypeParam&) {};
    const std::vector<RowCase> cases{
        {"density actual", 34, 1, false, false, none, {157, 189, 190, 0}},
        {"density trend", 34, 1, true, true, none, {157, 189, 190, 0}},
        {"spectrum time view", 4, 0, false, false,
         [](auto& s, auto&) { s.actualView = 1; }, {146, 158, 155, 0}},
        {"spectrum amplitude", 4, 0, false, false, none,
         {145, 147, 158, 155, 184, 182, 159, 160, 166, 169, 170, 171, 168, 180, 0}},
        {"two-sided spectrum", 4, 0, false, false,
         [](auto&, auto& p) { *p.GetFullSpectrumFlagPtr() = true; },
         {145, 147, 158, 155, 184, 182, 160, 166, 169, 170, 180, 0}},
        {"spectrum log y", 4, 0, false, false, [](auto& s, auto&) { s.axeY = 1; },
         {145, 147, 158, 155, 184, 182, 159, 160, 163, 166, 169, 170, 171, 168, 180, 0}},
        {"trend spectrograph", 4, 0, true, true, [](auto& s, auto&) { s.trendView = 2; },
         {145, 147, 158, 154, 184, 182, 159, 163, 166, 161, 169, 170, 171, 168, 180, 0}},
        {"trend phase", 4, 0, true, true, [](auto& s, auto&) { s.trendView = 3; },
         {145, 147, 158, 154, 184, 166, 0}},
        {"filtered orbit, half order and 3", 28, 0, false, false,
         [](auto&, auto& p) {
             p.GetOrderParamsPtr()->halfOrders = true;
             p.GetOrderParamsPtr()->highestOrder = 3;
         },
         {157, 151, 183, 183, 183, 183, 0}},
        {"min/max over overall, trend", 35, 1, true, true, none, {157, 160, 0}},
        {"overall trend", 1, 0, true, true, none, {157, 172, 160, 0}},
        {"binary input", 18, 0, false, true, none, {0}},
        {"overall actual, no trend", 1, 0, false, false, none, {160, 0}},
        {"speed actual, display 0", 6, 0, false, false, none, {179, 0}},
        {"speed actual, trend capable", 6, 0, false, true, none, {179, 0}},
        {"speed actual, display trend", 6, 0, false, false, [](auto& s, auto&) { s.display = 1; },
         {179, 157, 0}},
        {"time", 2, 0, false, false, none, {145, 147, 157, 167, 156, 192, 174, 175, 176, 177, 178, 0}},
        {"frequency response, two positions", 11, 0, false, false,
         [](auto& s, auto&) { s.tablePositions = {3, 4}; },
         {145, 157, 148, 159, 160, 165, 181, 1000, 1001, 1002, 0}},
    };
    for (const RowCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto b = make_buffer(c.type, c.inner);
        // The tweak has to come before Init, since the rows are built from the settings the dialog
        // is given there.
        c.tweak(b->GetDataCell().graphSettings, b->GetItemTypeParam());
        GraphSettingsInput in = Input(*b);
        in.trendView = c.trendView;
        in.keepsHistory = c.trendCapable;
        Dlg d;
        d.Init(in);
        EXPECT_EQ(Rows(d), c.rows);
    }
}

TEST_F(GraphPropertiesTest, OpeningCorrectsStoredViewsAndOffersOnlyTheTypesChoices) {
    // An aps graph stored "single" opens as "aps_t"; an order spectrum's density output
    // becomes the amplitude spectrum; a two-sided spectrum's cursor offers no delta.
    auto aps = make_buffer(10);
    aps->GetDataCell().graphSettings.apsView = 0;
    GraphSettingsInput in = Input(*aps);
    in.trendView = true;
    Dlg apsDlg;
    apsDlg.Init(in);
    std::wstring apsView;
    RunWith(apsDlg, [&] { apsView = ValueOf(apsDlg, Dlg::kApsView); });
    EXPECT_EQ(apsView, L"aps_t");

    auto orders = make_buffer(29);
    orders->GetDataCell().graphSettings.fftOutput = 3;
    Dlg ordersDlg;
    ordersDlg.Init(Input(*orders));
    std::wstring output;
    std::vector<std::wstring> outputs;
    RunWith(ordersDlg, [&] {
        output = ValueOf(ordersDlg, Dlg::kFftOutput);
        OpenRow(ordersDlg, Dlg::kFftOutput);
        outputs = OptionTexts(ordersDlg);
        // This ESC closes only the option list. The dialog itself ends with the ESC that RunWith
        // sends after the actions.
        Press(ui::VK_ESCAPE);
    });
    EXPECT_EQ(output, L"amplitude spectrum");
    EXPECT_EQ(outputs, (std::vector<std::wstring>{L"amplitude spectrum", L"power spectrum"}));

    auto twoSided = make_buffer(4);
    *twoSided->GetItemTypeParam().GetFullSpectrumFlagPtr() = true;
    Dlg twoDlg;
    twoDlg.Init(Input(*twoSided));
    std::vector<std::wstring> cursors;
    RunWith(twoDlg, [&] {
        OpenRow(twoDlg, Dlg::kSpectrumCursor);
        cursors = OptionTexts(twoDlg);
        Press(ui::VK_ESCAPE);
    });
    EXPECT_EQ(cursors, (std::vector<std::wstring>{L"single", L"harmonic", L"sideband"}));

    // Without "max" allowed a stored "max" opens as "auto" and is not offered.
    auto scalar = make_buffer(1);
    in = Input(*scalar);
    in.trendView = true;
    // A single value per reading leaves no "max" to choose. The test sets no scale mode of its
    // own, so the dialog starts from the one the type's defaults brought.
    in.arrayPerReading = false;
    Dlg scaleDlg;
    scaleDlg.Init(in);
    std::vector<std::wstring> modes;
    RunWith(scaleDlg, [&] {
        OpenRow(scaleDlg, Dlg::kScale);
        modes = OptionTexts(scaleDlg);
        Press(ui::VK_ESCAPE);
    });
    EXPECT_EQ(modes, (std::vector<std::wstring>{L"auto", L"user"}));
    // Mode 1 is "auto". Reading it after the dialog has closed shows that the setting itself was
    // corrected, not just the text on the row.
    EXPECT_EQ(scaleDlg.GetSettings().scaleMode, 1);
}

TEST_F(GraphPropertiesTest, ChoicesRebuildTheRows) {
    auto b = make_buffer(4);
    Dlg d;
    d.Init(Input(*b));
    bool rangeAfterLog = false;
    std::vector<int> timeRows;
    RunWith(d, [&] {
        OpenRow(d, Dlg::kAxeY);
        Choose(d, L"log");
        // An index below Count means the row exists, so this checks that choosing "log" made the
        // range row appear at once, without reopening the dialog.
        rangeAfterLog = d.IndexOfId(Dlg::kRangeDb) < d.Count();
        OpenRow(d, Dlg::kActualView);
        Choose(d, L"time");
        timeRows = RowIds(d);
        // Peaks list and synch table exclude each other once back in the amplitude view.
        OpenRow(d, Dlg::kActualView);
        Choose(d, L"amplitude");
        // The synch table is switched on first and the peak list second, so the later choice must
        // win: peakList ends as 1 and synchTable falls back to 0.
        OpenRow(d, Dlg::kSynchTable);
        Choose(d, L"on");
        OpenRow(d, Dlg::kPeakList);
        Choose(d, L"on");
    }, ui::VK_LEFT);
    EXPECT_TRUE(rangeAfterLog);
    EXPECT_EQ(timeRows, (std::vector<int>{146, 158, 155, 0}));
    EXPECT_EQ(d.GetSettings().peakList, 1);
    EXPECT_EQ(d.GetSettings().synchTable, 0);
    // The log axis was chosen before the trip through the time view, whose rows do not include it.
    // The setting has to survive while its row is hidden.
    EXPECT_EQ(d.GetSettings().axeY, 1);
}

TEST_F(GraphPropertiesTest, ScaleIsStoredAsRmsOrFromDecibels) {
    // The octave graph's scale reads the shown detection and the dB axis.
    auto b = make_buffer(19);
    *b->GetItemTypeParam().GetUnitPtr() = r6600::kUnitMPerS2;
    // The dB expectation below depends on this reference: 20 dB is a factor of 10, so 1e-6 becomes
    // 1e-5. The assertion stops the test here if the reference differs.
    ASSERT_DOUBLE_EQ(r6600::db_reference(r6600::kUnitMPerS2), 1e-6);
    r6600::DataCellGraphSettings& s = b->GetDataCell().graphSettings;
    s.detectType = 2;  // P-P
    s.scaleValue = 3.0;
    s.scaleMode = 1;
    Dlg d;
    d.Init(Input(*b));
    std::wstring shownPp;
    double storedPp = 0, storedNegative = 0, storedDb = 0, afterRefusal = 0;
    int32_t modeAfterZero = -1;
    test::ShownBox refused;
    RunWith(d, [&] {
        // A peak-to-peak value of 2 is stored as RMS, 2 / (2 * sqrt(2)) = 0.7071, and converted
        // back for display, so the row must read "2" again.
        TypeOn(d, Dlg::kScale, L"2");
        storedPp = d.GetSettings().scaleValue;
        shownPp = ValueOf(d, Dlg::kScale);
        TypeOn(d, Dlg::kScale, L"0");
        modeAfterZero = d.GetSettings().scaleMode;
        OpenRow(d, Dlg::kDetectType);
        // With RMS detection the conversion factor is 1, so the next entry shows the sign handling
        // alone: -5 is stored as 5.
        Choose(d, L"RMS");
        TypeOn(d, Dlg::kScale, L"-5");
        storedNegative = d.GetSettings().scaleValue;
        OpenRow(d, Dlg::kAxeY);
        Choose(d, L"dB");
        TypeOn(d, Dlg::kScale, L"20");
        storedDb = d.GetSettings().scaleValue;
        // 1e6 dB means 10 to the power of 50000, far beyond the range of a double. The dialog must
        // report it and keep the former scale. The steps of TypeOn are written out so that the
        // answer to the message box is queued after the text.
        TypeNext(L"1e6");
        AnswerNext(refused);
        OpenRow(d, Dlg::kScale);
        Choose(d, texts::GraphPropertiesDlg().ScaleFix);
        afterRefusal = d.GetSettings().scaleValue;
    });
    EXPECT_NEAR(storedPp, 2 * 0.35355339, 1e-6);
    EXPECT_EQ(shownPp, L"2");
    EXPECT_EQ(modeAfterZero, 0);
    EXPECT_DOUBLE_EQ(storedNegative, 5.0);
    EXPECT_NEAR(storedDb, 1e-5, 1e-12);
    EXPECT_TRUE(refused.shown);
    EXPECT_EQ(refused.title, L"Error");
    EXPECT_NE(refused.message.find(L"invalid value"), std::wstring::npos);
    EXPECT_DOUBLE_EQ(afterRefusal, storedDb);
    EXPECT_TRUE(std::isfinite(d.GetSettings().scaleValue));
}

TEST_F(GraphPropertiesTest, TypedCursorsAndDeltasStayFiniteAndWithinLimits) {
    // A time graph with a periodic cursor: x index = x value (identity axis).
    auto b = make_buffer(2);
    // Kind 1 is the periodic cursor, which has a delta row to type into.
    b->GetDataCell().graphSettings.timeCursor = 1;
    Dlg d;
    d.Init(Input(*b));
    // No expected result is -1, so an action that never ran shows up as a failure.
    int32_t deltaZero = -1, deltaHuge = -1, cursorHuge = -1, cursorNegative = -1;
    RunWith(d, [&] {
        // A delta of 0 would put all periods on the same position, so 1 is the smallest one
        // accepted.
        TypeNext(L"0");
        OpenRow(d, Dlg::kDeltaX);
        deltaZero = d.GetDelta();
        // 1e300 does not fit into an int32_t, and converting it directly would be undefined in
        // C++. The value has to be limited while it is still a double; here it ends at the valid
        // span, 100.
        TypeNext(L"1e300");
        OpenRow(d, Dlg::kDeltaX);
        deltaHuge = d.GetDelta();
        TypeNext(L"1e300");
        OpenRow(d, Dlg::kCursorPosition);
        cursorHuge = d.GetCursor();
        TypeNext(L"-1e300");
        OpenRow(d, Dlg::kCursorPosition);
        cursorNegative = d.GetCursor();
    });
    EXPECT_EQ(deltaZero, 1);
    EXPECT_EQ(deltaHuge, 100);
    // The delta is 100 at this point, yet the typed periodic cursor still reaches the last
    // position. Its upper limit is not reduced by the delta.
    EXPECT_EQ(cursorHuge, 100);
    EXPECT_EQ(cursorNegative, 0);

    // A dB x axis maps 1e300 to infinity: the typed value is ignored, the cursor stays.
    xAxe.SetScale(Axe::kDb, false);
    xAxe.Rebuild();
    // Checks the premise of this part: if the axis returned a finite value, the entry would be
    // clamped and the branch for ignored values would not be reached.
    ASSERT_FALSE(std::isfinite(xAxe.Inverse(1e300)));
    Dlg db;
    db.Init(Input(*b));
    int32_t kept = -1;
    RunWith(db, [&] {
        TypeNext(L"1e300");
        OpenRow(db, Dlg::kCursorPosition);
        kept = db.GetCursor();
    });
    EXPECT_EQ(kept, 10);
}

TEST_F(GraphPropertiesTest, WidthCursorWithoutSpeedKeepsTheCursorInItsLimits) {
    // No record: no samples per period. The delta becomes 1, the cursor within
    // [min, max - delta], also when it started below the minimum or the window is tiny.
    struct Case {
        // The first five numbers go into the dialog, the two below are the delta and cursor
        // expected once it has opened.
        int32_t cursor, first, last, span, cursorKind;
        int32_t delta, cursorAfter;
    };
    // Cursor 150 is cut to 100 - 1 = 99, and -5 is raised to the minimum 10. In the third case the
    // window is the single position 10, where 10 - 1 = 9 lies below the minimum, so the minimum
    // must win. Kind 0 has no delta and leaves the cursor at 50.
    for (const Case& c : {Case{150, 0, 100, 100, 2, 1, 99}, Case{-5, 10, 100, 90, 2, 1, 10},
                          Case{3, 10, 10, 0, 1, 1, 10}, Case{50, 0, 100, 100, 0, 0, 50}}) {
        SCOPED_TRACE(testing::Message() << c.cursor << " kind " << c.cursorKind);
        auto b = make_buffer(2);
        b->GetDataCell().graphSettings.timeCursor = c.cursorKind;
        // With samples per period available the delta could follow from them, and the fallback to
        // 1 would not be tested.
        ASSERT_EQ(b->GetSamplesPerPeriod(), 0);
        GraphSettingsInput in = Input(*b);
        in.cursorIndex = c.cursor;
        in.cursorFirst = c.first;
        in.cursorLast = c.last;
        in.validSpan = c.span;
        Dlg d;
        d.Init(in);
        // The ids are not needed; the call opens the dialog, which is when the delta and cursor
        // are put in order, and closes it with ESC.
        Rows(d);
        EXPECT_EQ(d.GetDelta(), c.delta);
        EXPECT_EQ(d.GetCursor(), c.cursorAfter);
    }
}

TEST_F(GraphPropertiesTest, OctaveCursorPicksTheNearestBandAndShowsItsLabel) {
    auto b = make_buffer(19);
    const std::vector<double> centres{10, 20, 40, 80};
    const std::vector<std::wstring> labels{L"10", L"20", L"40", L"80"};
    GraphSettingsInput in = Input(*b);
    // The dialog gets pointers to these local vectors, so they are declared before it and outlive
    // it.
    in.xValues = &centres;
    in.xLabels = &labels;
    in.cursorLast = 3;
    Dlg d;
    d.Init(in);
    int32_t midway = -1, nearer = -1;
    std::wstring shown;
    RunWith(d, [&] {
        // 30 is equally far from 20 and 40, and the tie goes to the lower band, index 1. 33 is 13
        // away from 20 but only 7 from 40, so it picks index 2. The distance is linear: by ratio,
        // 30 would already be nearer to 40.
        TypeNext(L"30");
        OpenRow(d, Dlg::kCursorPosition);
        midway = d.GetCursor();
        TypeNext(L"33");
        OpenRow(d, Dlg::kCursorPosition);
        nearer = d.GetCursor();
        shown = ValueOf(d, Dlg::kCursorPosition);
    });
    EXPECT_EQ(midway, 1);
    EXPECT_EQ(nearer, 2);
    EXPECT_EQ(shown, L"40");
    EXPECT_TRUE(d.IsCursorTyped());
}

TEST_F(GraphPropertiesTest, FrequencyResponseTableRowsAppendAndCut) {
    auto b = make_buffer(11);
    b->GetDataCell().graphSettings.tablePositions = {1, 2, 3, 4};
    Dlg d;
    d.Init(Input(*b));
    std::vector<int32_t> appended;
    std::vector<int> rowsAfterCut;
    RunWith(d, [&] {
        // Choosing "user" on the free row opens the text entry, so the text must be waiting. 7.5
        // is rounded to the whole position 8 and appended after the four stored ones.
        TypeNext(L"7.5");
        OpenRow(d, Dlg::kTableRow + 4);  // the "off" row
        Choose(d, L"user");
        appended = d.GetSettings().tablePositions;
        // Switching a row off also drops the positions behind it, so the table has no gaps: {1, 2,
        // 3, 4, 8} cut at the second row leaves {1}.
        OpenRow(d, Dlg::kTableRow + 1);
        Choose(d, L"off");
        rowsAfterCut = RowIds(d);
    }, ui::VK_LEFT);
    EXPECT_EQ(appended, (std::vector<int32_t>{1, 2, 3, 4, 8}));
    EXPECT_EQ(d.GetSettings().tablePositions, (std::vector<int32_t>{1}));
    // Only the tail is compared, as the rows above the table are covered elsewhere. The remaining
    // position has row 1000, and 1001 is the new free row.
    EXPECT_EQ(std::vector<int>(rowsAfterCut.end() - 3, rowsAfterCut.end()),
              (std::vector<int>{1000, 1001, 0}));
}

TEST_F(GraphPropertiesTest, GraphUnitOffersTheValueUnitsQuantityInTheUnitSystem) {
    struct Case {
        const char* what;
        int32_t type;
        int32_t system;
        std::vector<std::wstring> options;
    };
    // A velocity in mm/s: spectra also offer its derivative and integral.
    const std::vector<Case> cases{
        {"spectrum, metric", 4, 0,
         {L"same as meas", L"g", L"m/s\u00B2", L"mm/s", L"m/s", L"\u00B5m", L"mm"}},
        {"spectrum, imperial", 4, 1, {L"same as meas", L"g", L"ips", L"mil"}},
        {"order spectrum, both", 29, 2,
         {L"same as meas", L"g", L"m/s\u00B2", L"mm/s", L"m/s", L"ips", L"\u00B5m", L"mm", L"mil"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The unit system is global and decides which options are listed: 0 is metric, 1 imperial
        // and 2 both. It must be set before the list opens.
        instrument_globals().unitsType = c.system;
        auto b = make_buffer(c.type);
        *b->GetItemTypeParam().GetUnitPtr() = r6600::kUnitMmPerS;
        Dlg d;
        d.Init(Input(*b));
        std::vector<std::wstring> options;
        std::wstring unitText, sameUnitText;
        RunWith(d, [&] {
            // While the graph follows the measurement, the note names the unit this stands for,
            // mm/s. Once a unit is chosen outright, the note must be empty.
            sameUnitText = d.GetRow(d.IndexOfId(Dlg::kGraphUnit))->note;
            OpenRow(d, Dlg::kGraphUnit);
            options = OptionTexts(d);
            // "g" is offered in all three cases, so the same choice works for each unit system.
            Choose(d, L"g");
            unitText = d.GetRow(d.IndexOfId(Dlg::kGraphUnit))->note;
        });
        EXPECT_EQ(options, c.options);
        EXPECT_EQ(sameUnitText, L"mm/s");
        EXPECT_EQ(unitText, L"");
        EXPECT_EQ(d.GetSettings().graphUnit, r6600::kUnitGAcceleration);
    }
    // The global outlives this test, so it is put back to metric for those that follow.
    instrument_globals().unitsType = 0;
}

TEST_F(GraphPropertiesTest, FrfFormatNeedsAForceAndAMotionSensor) {
    r6600::AcSensorSettings force, motion;
    force.unit = r6600::kUnitNewton;
    motion.unit = r6600::kUnitGAcceleration;
    struct Case {
        const char* what;
        bool sensors;
        bool trendView;
        bool shown;
    };
    for (const Case& c : {Case{"force and g", true, true, true},
                          Case{"default sensors, trend view", false, true, false}}) {
        SCOPED_TRACE(c.what);
        // A real frequency response buffer is used because the sensors are set on the buffer
        // itself. Input takes a FakeBuffer, so the dialog's input is filled in by hand below.
        r6600::DataBufferFrf b;
        r6600::DataCellTypeParam& p = b.GetItemTypeParam();
        p.type = r6600::DataTypeFresp;
        p.LoadDefaultSettings();
        if (c.sensors) {
            b.SetAcSensor(0, force);
            b.SetAcSensor(1, motion);
        }
        GraphSettingsInput in;
        in.buffer = &b;
        in.xAxis = &xAxe;
        in.trendView = c.trendView;
        Dlg d;
        d.Init(in);
        const std::vector<int> rows = Rows(d);
        // Counting rather than searching also catches a format row that is shown twice.
        EXPECT_EQ(std::count(rows.begin(), rows.end(), int(Dlg::kFrfFormat)), c.shown ? 1 : 0);
    }
}

TEST_F(GraphPropertiesTest, BearingRowsFollowTheChannelsBearingAndOnePeriodLineIsShown) {
    // Channel 0 without a bearing: the bearing period lines are off limits unless set.
    r6600::ChannelBearing* bearing = instrument().GetChannelRecord(0);
    ASSERT_NE(bearing, nullptr);
    bearing->Clear();
    auto b = make_buffer(2);
    b->GetDataCell().graphSettings.periodLines = {1, 0, 0, 1, 0};
    Dlg undefined;
    undefined.Init(Input(*b));
    std::vector<bool> enabled;
    RunWith(undefined, [&] {
        // These ids follow the order of periodLines, so the result can be compared with it index
        // by index.
        for (int row : {174, 175, 176, 177, 178})
            enabled.push_back(EnabledOf(undefined, row));
    });
    EXPECT_EQ(enabled, (std::vector<bool>{true, false, false, true, false}));

    // With a bearing given by its geometry every row opens; FTF on turns the others off.
    bearing->SetGeometry(&r6600::default_bearing_definition());
    Dlg defined;
    defined.Init(Input(*b));
    RunWith(defined, [&] {
        OpenRow(defined, Dlg::kFtfPeriod);
        Choose(defined, L"on");
    }, ui::VK_LEFT);
    EXPECT_EQ(defined.GetSettings().periodLines, (std::array<uint8_t, 5>{0, 1, 0, 0, 0}));
    // The bearing belongs to the instrument's channel record, not to this test, so the geometry is
    // taken out again.
    bearing->Clear();
}

// The graph's settings chunk as stored.
std::vector<uint8_t> chunk_of(const r6600::DataCellGraphSettings& s) {
    // Comparing the written bytes covers every field that Write stores, with no list of fields to
    // maintain here. The check inside is an EXPECT because a fatal assertion cannot be used in a
    // function that returns a value.
    std::vector<uint8_t> bytes;
    r6600::StreamMem stream;
    stream.AttachVector(&bytes);
    EXPECT_TRUE(s.Write(stream));
    return bytes;
}

TEST_F(GraphPropertiesTest, TheSettingsKeyRunsTheDialogAndOnlySaveWritesBack) {
    install_settings_dialogs();
    ASSERT_TRUE(static_cast<bool>(graph_settings_runner()));
    auto b = make_buffer(2);
    // A time graph has no table rows, so the dialog cannot show these positions. They are here to
    // prove that saving keeps settings the user never saw.
    b->GetDataCell().graphSettings.tablePositions = {5, 6};
    test::TestGraph g;
    g.withCursorArea = true;
    g.Attach(&recMain_, b.get());
    g.ShowAt({0, 0, 400, 200}, 0);
    g.Refresh();
    // A range of 0 to 500 makes the typed cursor 42 a valid position, so it is stored as typed and
    // not clamped.
    b->GetView().lowest = 0;
    b->GetView().highest = 500;
    const std::vector<uint8_t> before = chunk_of(b->GetDataCell().graphSettings);

    const auto change = [&] {
        // The installed runner creates the dialog, so the test has to find it as the innermost
        // open one. On failure the assertion leaves only this lambda, and the key press after it
        // still closes whatever is open.
        auto* d = dynamic_cast<Dlg*>(Innermost());
        ASSERT_NE(d, nullptr) << "no graph properties dialog";
        OpenRow(*d, Dlg::kTimeCursor);
        Choose(*d, L"periodic");
        TypeNext(L"42");
        OpenRow(*d, Dlg::kCursorPosition);
    };
    // The script is set up before the settings key is handled, because OpenSettingsDialog returns
    // only after the dialog has ended.
    Script([&] {
        change();
        Press(ui::VK_ESCAPE);
    });
    // False means nothing was saved. The same edits are then repeated with the saving key, so the
    // two runs differ only in how the dialog ends.
    EXPECT_FALSE(g.OpenSettingsDialog());
    EXPECT_EQ(chunk_of(b->GetDataCell().graphSettings), before);
    EXPECT_NE(b->GetView().cursor, 42);

    const int32_t drawsBefore = g.RedrawCount();
    Script([&] {
        change();
        Press(ui::VK_LEFT);
    });
    EXPECT_TRUE(g.OpenSettingsDialog());
    EXPECT_EQ(b->GetDataCell().graphSettings.timeCursor, 1);
    EXPECT_EQ(b->GetDataCell().graphSettings.tablePositions, (std::vector<int32_t>{5, 6}));
    EXPECT_EQ(b->GetView().cursor, 42);
    // Saving must also redraw the graph, otherwise the old cursor would stay on the screen.
    EXPECT_GT(g.RedrawCount(), drawsBefore);
}

}  // namespace
