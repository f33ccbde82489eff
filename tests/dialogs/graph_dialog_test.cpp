// The measurement set-up dialog: the rows of each data type, the option lists, the rules
// that keep dependent settings consistent, typed values and the recording rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "instrument/instrument.h"
#include "core/meas_param_limits.h"
#include "dialogs/graph_dialog.h"
#include "dialogs_fixture.h"
#include "params/params_conditions.h"
#include "support/test_support.h"
#include "system/settings_store.h"

namespace {

using Row = CGraphDialog::Row;

// Most tests make a cell with CellOf(), set single fields through the parameter getters, hand it
// to the dialog with Setup() and drive the rows inside Run(). What was accepted is then read back
// with GetResult(). The instrument is shared, so a test that alters it needs TearDown or its own
// last lines to restore it.
class GraphDialogTest : public test::SettingsDialogTest {
  protected:
    void SetUp() override {
        SettingsDialogTest::SetUp();
        UseSoftKeys();
        // The history of fixed frequencies belongs to the instrument and not to the dialog, so
        // entries of an earlier test would show up in the option list.
        instrument().phaseShiftFrequencies.clear();
    }
    void TearDown() override {
        // What single tests change of the instrument.
        instrument().phaseShiftFrequencies.clear();
        instrument().GetInputRecord(1)->unit = r6600::kUnitGAcceleration;
        instrument().GetModuleSetup(0)->trigger.trigger = 0;
        SettingsDialogTest::TearDown();
    }
    // Gives a cell with the parameters that SetDataType() sets for the type; the tests then change
    // only the fields they are about.
    static r6600::DataCell CellOf(int32_t type) {
        r6600::DataCell cell;
        cell.typeParam.SetDataType(r6600::DataType(type), 0, true);
        return cell;
    }
    void Setup(CGraphDialog& dialog, const r6600::DataCell& cell) {
        // The fourth argument offers the "all channels" choice. It is off here, and the test of
        // that choice calls the dialog's Setup() itself.
        dialog.Setup(cell, &r6600::meas_param_limits(), false, false, false, true);
    }
    // The row ids the dialog shows for the cell at its first build.
    std::vector<int> RowsOf(const r6600::DataCell& cell, bool typeFixed = false,
                            bool channelsHidden = false) {
        CGraphDialog dialog;
        Setup(dialog, cell);
        // Both flags have to be set before Run(), as the rows are collected at the first build.
        dialog.SetTypeFixed(typeFixed);
        dialog.SetChannelsHidden(channelsHidden);
        std::vector<int> ids;
        Run(dialog, [&] {
            ids = RowIds(dialog);
            harness_.Key(ui::VK_ESCAPE);
        });
        return ids;
    }
};

// Labels of the rows, in order (the "Save" row left out).
std::vector<std::wstring> LabelsOf(const ModalParamDlg& dialog) {
    std::vector<std::wstring> labels;
    // Adding 1 on the left avoids Count() - 1, which would wrap round to a huge unsigned number
    // for a dialog without rows.
    for (unsigned i = 0; i + 1 < dialog.Count(); ++i)
        labels.push_back(dialog.GetRow(i)->label);
    return labels;
}

TEST_F(GraphDialogTest, RowsFollowTheTypeAndTheFlags) {
    struct Case {
        const char* name;
        r6600::DataCell cell;
        bool typeFixed;
        bool channelsHidden;
        std::vector<int> rows;
    };
    r6600::DataCell manual = CellOf(1);
    // Subtype 1000 marks a value entered by hand; the case "manual entry of a dc value" further
    // down gets the same number from the dialog.
    manual.typeParam.subtype = r6600::KT7_Subtype(1000);
    r6600::DataCell transient = CellOf(4);
    transient.typeParam.GetWindowPtr()->type = r6600::WindowTransient;
    r6600::DataCell exponential = CellOf(4);
    exponential.typeParam.GetWindowPtr()->type = r6600::WindowExponential;
    r6600::DataCell flatTop = CellOf(4);
    flatTop.typeParam.GetWindowPtr()->type = r6600::WindowFlatTop;
    // Each list is compared in full, so order counts as well as presence, and the closing 0 is the
    // "Save" row. Read against the plain spectrum, a transient or exponential window adds 35 and
    // 36, its shift and length, while flat top adds nothing. A fixed type drops row 1, and hidden
    // channels drop 7 and 8.
    const std::vector<Case> cases{
        {"spectrum", CellOf(4), false, false, {1, 7, 34, 28, 18, 11, 15, 22, 24, 26, 27, 48, 0}},
        {"manual overall", manual, false, false, {1, 41, 28, 0}},
        {"density",
         CellOf(34),
         false,
         false,
         {1, 3, 60, 61, 2, 7, 28, 5, 11, 15, 62, 40, 21, 25, 26, 0}},
        {"min/max: no averaging",
         CellOf(35),
         false,
         false,
         {1, 3, 2, 7, 34, 28, 18, 11, 15, 22, 48, 0}},
        {"transient window",
         transient,
         false,
         false,
         {1, 7, 34, 35, 36, 28, 18, 11, 15, 22, 24, 26, 27, 48, 0}},
        {"exponential window",
         exponential,
         false,
         false,
         {1, 7, 34, 35, 36, 28, 18, 11, 15, 22, 24, 26, 27, 48, 0}},
        {"flat top", flatTop, false, false, {1, 7, 34, 28, 18, 11, 15, 22, 24, 26, 27, 48, 0}},
        {"type fixed", CellOf(1), true, false, {7, 28, 5, 11, 15, 62, 40, 21, 25, 26, 0}},
        {"orbit", CellOf(3), false, false, {1, 7, 8, 28, 11, 15, 62, 40, 21, 26, 0}},
        {"orbit, channels hidden", CellOf(3), false, true, {1, 28, 11, 15, 62, 40, 21, 26, 0}},
        {"speed on the only speed input", CellOf(6), false, false, {1, 28, 25, 26, 0}},
        {"order spectrum", CellOf(29), false, false, {1, 7, 34, 28, 11, 15, 22, 30, 23, 26, 48, 0}},
        {"motor current", CellOf(32), false, false, {1, 55, 7, 8, 9, 51, 52, 53, 54, 0}},
        {"amp+phase", CellOf(10), false, false, {1, 7, 28, 63, 23, 26, 47, 31, 32, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RowsOf(c.cell, c.typeFixed, c.channelsHidden), c.rows);
    }
}

TEST_F(GraphDialogTest, WrapperAndWindowLabels) {
    r6600::DataCell transient = CellOf(4);
    transient.typeParam.GetWindowPtr()->type = r6600::WindowTransient;
    for (const auto& [cell, first] :
         std::vector<std::pair<r6600::DataCell, std::vector<std::wstring>>>{
             {CellOf(34),
              {L"Type", L"Duration [hh:mm]", L"Interval", L"Bands per Octave", L"Subtype"}},
             {transient, {L"Type", L"Channel", L"Window", L"  Shift [ms]", L"  Length [ms]"}},
         }) {
        CGraphDialog dialog;
        Setup(dialog, cell);
        Run(dialog, [&] {
            std::vector<std::wstring> labels = LabelsOf(dialog);
            // Only the leading labels are compared here; the full set of rows is covered by the
            // test above.
            labels.resize(first.size());
            EXPECT_EQ(labels, first);
            EXPECT_EQ(ValueOf(dialog, Row::kDuration),
                      cell.typeParam.type == 34 ? L"01:00" : L"<none>");
            harness_.Key(ui::VK_ESCAPE);
        });
    }
}

TEST_F(GraphDialogTest, ZoomAndFullSpectrumChangeTheRows) {
    CGraphDialog dialog;
    Setup(dialog, CellOf(4));
    EXPECT_TRUE(Run(dialog, [&] {
        OpenRow(dialog, Row::kZoom);
        Choose(dialog, L"yes");
        // Zoom puts row 19 in the place of row 11; the other rows stay as they were.
        EXPECT_EQ(RowIds(dialog),
                  (std::vector<int>{1, 7, 34, 28, 18, 19, 15, 22, 24, 26, 27, 48, 0}));
        EXPECT_EQ(LabelOf(dialog, Row::kCenterFreq), L"Center Freq [Hz]");
        // Zoom is switched off again so that the full spectrum starts from the plain set of rows.
        OpenRow(dialog, Row::kZoom);
        Choose(dialog, L"no");
        OpenRow(dialog, Row::kFullSpectrum);
        Choose(dialog, L"yes");
        // The full spectrum needs two channels: row 8 and row 37 come in, row 18 goes, and the
        // channel labels change to A and B.
        EXPECT_EQ(RowIds(dialog),
                  (std::vector<int>{1, 7, 34, 8, 37, 28, 11, 15, 22, 24, 26, 27, 48, 0}));
        EXPECT_EQ(LabelOf(dialog, Row::kChannel1), L"Channel A");
        EXPECT_EQ(LabelOf(dialog, Row::kChannel2), L"Channel B");
        harness_.Key(ui::VK_LEFT);
    }));
    r6600::DataCell result;
    dialog.GetResult(result, nullptr);
    // The getters return pointers, so this one is checked before the flag is read through it.
    ASSERT_NE(result.typeParam.GetFullSpectrumFlagPtr(), nullptr);
    EXPECT_TRUE(*result.typeParam.GetFullSpectrumFlagPtr());
}

TEST_F(GraphDialogTest, EnabledRowsFollowTheSettings) {
    // An overall value either has a band fmax or a sampling frequency.
    r6600::DataCell overall = CellOf(1);
    *overall.typeParam.GetFrequencyRangePtr() = 1000.0f;
    // With a band fmax of 0 the sampling frequency decides, so its row must be enabled and show
    // 4096, while the fmax row reads "none" but can still be used.
    r6600::DataCell byRate = CellOf(1);
    *byRate.typeParam.GetFrequencyRangePtr() = 0.0f;
    *byRate.typeParam.GetFsSettingPtr() = 4096.0f;
    for (const auto& [cell, enabled] : {std::pair{overall, false}, std::pair{byRate, true}}) {
        CGraphDialog dialog;
        Setup(dialog, cell);
        // C++17 does not let a lambda capture a structured binding, so the value is copied into a
        // capture of the same name. The other loops over pairs do the same.
        Run(dialog, [&, enabled = enabled] {
            EXPECT_EQ(EnabledOf(dialog, Row::kSamplingFreq), enabled);
            EXPECT_TRUE(EnabledOf(dialog, Row::kFmax));
            // Trailing zeros go only after a decimal point.
            EXPECT_EQ(ValueOf(dialog, Row::kFmax), enabled ? L"none" : L"1000");
            if (enabled) {
                EXPECT_EQ(ValueOf(dialog, Row::kSamplingFreq), L"4096");
            }
            harness_.Key(ui::VK_ESCAPE);
        });
    }
    // Overlap needs a trigger source that lets blocks overlap.
    for (const auto& [source, allowed] :
         {std::pair{0, true}, std::pair{3, false}, std::pair{4, false}}) {
        SCOPED_TRACE(source);
        // The trigger source belongs to the module and not to the cell, so it is set before the
        // dialog reads it; TearDown puts it back to 0.
        instrument().GetModuleSetup(0)->trigger.trigger = source;
        CGraphDialog dialog;
        Setup(dialog, CellOf(4));
        Run(dialog, [&, allowed = allowed] {
            EXPECT_EQ(EnabledOf(dialog, Row::kOverlap), allowed);
            if (!allowed) {
                // A barred overlap is also shown as 0%, not just greyed out with its old value.
                EXPECT_EQ(ValueOf(dialog, Row::kOverlap), L"0%");
            }
            harness_.Key(ui::VK_ESCAPE);
        });
    }
}

// The result of a saved run of the dialog over the cell with the actions.
struct RuleCase {
    const char* name;
    r6600::DataCell cell;
    bool typed;  // the text goes through the "user" option, else it names the option
    int row;
    std::wstring text;
    // Gets the parameters that GetResult() returns after the dialog has been saved, so it sees
    // what was accepted and not what was typed.
    std::function<void(const r6600::DataCellTypeParam&)> check;
};

TEST_F(GraphDialogTest, ChoicesAndTypedValuesKeepTheDefinitionConsistent) {
    // 128 lines are enough for 25 orders but not for 50, so choosing 50 orders has to move the
    // lines too. The second cell has the lines to spare and tests the opposite direction.
    r6600::DataCell orderSpectrum = CellOf(29);
    *orderSpectrum.typeParam.GetLinesPtr() = 128;
    *orderSpectrum.typeParam.GetOrderRangePtr() = 25.0f;
    r6600::DataCell orderSpectrum50 = orderSpectrum;
    *orderSpectrum50.typeParam.GetLinesPtr() = 400;
    *orderSpectrum50.typeParam.GetOrderRangePtr() = 50.0f;
    // The plain orbit has channel indexes 0 and 1. Here they are exchanged, so that index 0 is the
    // one to collide; a rule that took 0 for "not set" would fail.
    r6600::DataCell orbitSwapped = CellOf(3);
    *orbitSwapped.typeParam.GetFirstChannelPtr() = 1;
    *orbitSwapped.typeParam.GetSecondChannelPtr() = 0;
    // Starts from half orders with resolution 8, so the change to whole orders must bring the
    // resolution back to 4 as well as clear the flag.
    r6600::DataCell halfOrders = CellOf(9);
    halfOrders.typeParam.GetOrderParamsPtr()->halfOrders = true;
    halfOrders.typeParam.GetOrderParamsPtr()->highestOrder = 5;
    *halfOrders.typeParam.GetResolutionPtr() = 8;
    // Pole pairs and rotor bars other than what the narrowed refusals would give (1, 0).
    r6600::DataCell motor = CellOf(32);
    *motor.typeParam.GetMcaWord1Ptr() = 3;
    *motor.typeParam.GetMcaWord2Ptr() = 7;
    // In this unit a band fmin of 0 is allowed, so a refused text can be seen to give 0. In mm/s
    // the dialog would raise it to 1.
    r6600::DataCell time = CellOf(2);
    *time.typeParam.GetUnitPtr() = r6600::kUnitGAcceleration;  // the sensor's own unit

    // 9 poles make 4 whole pairs. 131074 poles would be 65537 pairs, which cut to 16 bits reads 1,
    // and 65536 bars would read 0; in both cases the old 3 and 7 must stay. Hexadecimal 0x14 is
    // 20. Blanks around an order are accepted, but trailing letters make the text invalid and the
    // order stays 1. An average count of -3 is held at 1.
    const std::vector<RuleCase> cases{
        {"50 orders raise 128 lines", orderSpectrum, false, Row::kOrders, L"50",
         [](const r6600::DataCellTypeParam& p) {
             // The result stands at four lines per order: 50 orders give 200 lines.
             EXPECT_EQ(*p.GetLinesPtr(), 200);
             EXPECT_EQ(*p.GetOrderRangePtr(), 50.0f);
         }},
        {"100 lines lower 50 orders", orderSpectrum50, false, Row::kLines, L"100",
         [](const r6600::DataCellTypeParam& p) {
             // The same ratio the other way round: the chosen 100 lines are kept and the orders
             // give way, 100 / 4 = 25.
             EXPECT_EQ(*p.GetLinesPtr(), 100);
             EXPECT_EQ(*p.GetOrderRangePtr(), 25.0f);
         }},
        {"first channel onto the second", CellOf(3), false, Row::kChannel1, L"2",
         [](const r6600::DataCellTypeParam& p) {
             // The options count from 1 and the fields from 0, so "2" is index 1, already taken by
             // the second channel. The second channel gets the old index 0, so the two change
             // places instead of becoming equal.
             EXPECT_EQ(*p.GetFirstChannelPtr(), 1);
             EXPECT_EQ(*p.GetSecondChannelPtr(), 0);
         }},
        {"first channel 0 onto the second", orbitSwapped, false, Row::kChannel1, L"1",
         [](const r6600::DataCellTypeParam& p) {
             EXPECT_EQ(*p.GetFirstChannelPtr(), 0);
             EXPECT_EQ(*p.GetSecondChannelPtr(), 1);
         }},
        {"half orders up to 5", CellOf(9), false, Row::kOrderRange, L"1/2, 1-5",
         [](const r6600::DataCellTypeParam& p) {
             // A single option sets three values together: the half-order flag, the highest order
             // and a resolution of 8.
             EXPECT_TRUE(p.GetOrderParamsPtr()->halfOrders);
             EXPECT_EQ(p.GetOrderParamsPtr()->highestOrder, 5);
             EXPECT_EQ(*p.GetResolutionPtr(), 8u);
         }},
        {"whole orders up to 10", halfOrders, false, Row::kOrderRange, L"1-10",
         [](const r6600::DataCellTypeParam& p) {
             EXPECT_FALSE(p.GetOrderParamsPtr()->halfOrders);
             EXPECT_EQ(*p.GetResolutionPtr(), 4u);
         }},
        {"9 poles", CellOf(32), true, Row::kPoles, L"9",
         [](const r6600::DataCellTypeParam& p) { EXPECT_EQ(*p.GetMcaWord1Ptr(), 4); }},
        {"poles whose pairs do not fit", motor, true, Row::kPoles, L"131074",
         [](const r6600::DataCellTypeParam& p) { EXPECT_EQ(*p.GetMcaWord1Ptr(), 3); }},
        {"rotor bars beyond the field", motor, true, Row::kRotorBars, L"65536",
         [](const r6600::DataCellTypeParam& p) { EXPECT_EQ(*p.GetMcaWord2Ptr(), 7); }},
        {"rotor bars", motor, true, Row::kRotorBars, L"28",
         [](const r6600::DataCellTypeParam& p) { EXPECT_EQ(*p.GetMcaWord2Ptr(), 28); }},
        {"a band fmin that is no number", time, true, Row::kFmin, L"abc",
         [](const r6600::DataCellTypeParam& p) { EXPECT_EQ(*p.GetLowerFrequencyPtr(), 0.0f); }},
        // Typed frequencies are read as the text-to-number reading of the frequency
        // parser reads them; a number beyond the double range is no number.
        {"a band fmin in hexadecimal", time, true, Row::kFmin, L"0x14",
         [](const r6600::DataCellTypeParam& p) { EXPECT_EQ(*p.GetLowerFrequencyPtr(), 20.0f); }},
        {"a band fmin beyond the double range", time, true, Row::kFmin, L"1e400",
         [](const r6600::DataCellTypeParam& p) { EXPECT_EQ(*p.GetLowerFrequencyPtr(), 0.0f); }},
        {"an order that is no number", CellOf(10), true, Row::kOrder, L"abc",
         [](const r6600::DataCellTypeParam& p) { EXPECT_EQ(*p.GetSpeedOrderPtr(), 1.0f); }},
        {"an order with trailing text", CellOf(10), true, Row::kOrder, L"2x",
         [](const r6600::DataCellTypeParam& p) { EXPECT_EQ(*p.GetSpeedOrderPtr(), 1.0f); }},
        {"an order", CellOf(10), true, Row::kOrder, L" 2.5 ",
         [](const r6600::DataCellTypeParam& p) { EXPECT_EQ(*p.GetSpeedOrderPtr(), 2.5f); }},
        {"manual entry of a dc value", CellOf(15), false, Row::kManualEntry, L"yes",
         [](const r6600::DataCellTypeParam& p) { EXPECT_EQ(int32_t(p.subtype), 1000); }},
        {"averages below 1", CellOf(4), true, Row::kAverages, L"-3",
         [](const r6600::DataCellTypeParam& p) { EXPECT_EQ(*p.GetAveragesPtr(), 1u); }},
    };
    for (const RuleCase& c : cases) {
        SCOPED_TRACE(c.name);
        CGraphDialog dialog;
        Setup(dialog, c.cell);
        // The motor-current module fixes the type it offers.
        dialog.SetTypeFixed(c.cell.typeParam.type == r6600::DataTypeMcsa);
        // The run is saved even when the typed text is refused: a bad entry leaves the row at an
        // allowed value and does not end or cancel the dialog.
        EXPECT_TRUE(Run(dialog, [&] {
            // Typed text must be waiting before the row is opened, because choosing "user" asks
            // for it at once.
            if (c.typed)
                TypeNext(c.text);
            OpenRow(dialog, c.row);
            Choose(dialog, c.typed ? std::wstring(L"user") : c.text);
            harness_.Key(ui::VK_LEFT);
        }));
        // Starts as an empty cell, so whatever the check finds in it was put there by GetResult().
        r6600::DataCell result;
        dialog.GetResult(result, nullptr);
        c.check(result.typeParam);
    }
}

TEST_F(GraphDialogTest, PolesAreShownDoubled) {
    CGraphDialog dialog;
    Setup(dialog, CellOf(32));
    dialog.SetTypeFixed(true);
    Run(dialog, [&] {
        TypeNext(L"9");
        OpenRow(dialog, Row::kPoles);
        Choose(dialog, L"user");
        // The cell stores pole pairs. The typed 9 becomes 4 pairs, and the row shows 2 * 4 = 8,
        // not the number typed.
        EXPECT_EQ(ValueOf(dialog, Row::kPoles), L"8");
        harness_.Key(ui::VK_ESCAPE);
    });
}

TEST_F(GraphDialogTest, OptionListsFollowTheSettings) {
    r6600::DataCell zoomed = CellOf(4);
    *zoomed.typeParam.GetZoomModePtr() = true;
    for (const auto& [cell, synchro] : {std::pair{CellOf(4), true}, std::pair{zoomed, false}}) {
        CGraphDialog dialog;
        Setup(dialog, cell);
        // Zoom rules out the time synchronous averaging, and the option is then missing from the
        // list rather than disabled.
        Run(dialog, [&, synchro = synchro] {
            OpenRow(dialog, Row::kSpectrumAveraging);
            std::vector<std::wstring> expected{L"linear", L"peak hold"};
            if (synchro)
                expected.push_back(L"time synchro");
            EXPECT_EQ(OptionTexts(dialog), expected);
            harness_.Key(ui::VK_ESCAPE);
            harness_.Key(ui::VK_ESCAPE);
        });
    }
    // Without a band fmax there is nothing to derive a sampling frequency from, so this cell is
    // the one that must not offer "by fmax".
    r6600::DataCell byRate = CellOf(2);
    *byRate.typeParam.GetFrequencyRangePtr() = 0.0f;
    *byRate.typeParam.GetFsSettingPtr() = 4096.0f;
    for (const auto& [cell, byFmax] : {std::pair{CellOf(2), true}, std::pair{byRate, false}}) {
        CGraphDialog dialog;
        Setup(dialog, cell);
        Run(dialog, [&, byFmax = byFmax] {
            OpenRow(dialog, Row::kSamplingFreq);
            const ModalParamSubmenu* list = dialog.OptionList();
            ASSERT_NE(list, nullptr);
            // Checked with ASSERT because the next line relies on the last entry being this
            // option.
            ASSERT_EQ(list->GetValueText(list->Count() - 1), L"by fmax");
            // Here the barred option stays in the list and is only disabled, unlike the averaging
            // above.
            EXPECT_EQ(list->IsCellEnabled(list->Count() - 1), byFmax);
            harness_.Key(ui::VK_ESCAPE);
            harness_.Key(ui::VK_ESCAPE);
        });
    }
    // Units: those the sensor's quantity allows, the current one selected.
    {
        CGraphDialog dialog;
        Setup(dialog, CellOf(4));
        Run(dialog, [&] {
            OpenRow(dialog, Row::kUnit);
            const std::vector<std::wstring> units = OptionTexts(dialog);
            // The sensor measures acceleration, yet mm/s is the spectrum's default unit, since
            // velocity can be had from acceleration by integration. Pressure and speed cannot, so
            // "Pa" and "RPM" must be missing.
            EXPECT_EQ(dialog.OptionList()->GetSelectedValueText(), L"mm/s");
            EXPECT_NE(std::find(units.begin(), units.end(), L"g"), units.end());
            EXPECT_EQ(std::find(units.begin(), units.end(), L"Pa"), units.end());
            EXPECT_EQ(std::find(units.begin(), units.end(), L"RPM"), units.end());
            Choose(dialog, L"g");
            EXPECT_EQ(ValueOf(dialog, Row::kUnit), L"g");
            // Choosing a unit has closed its list, so a single Escape leaves the dialog; where a
            // list is only looked at, two are needed.
            harness_.Key(ui::VK_ESCAPE);
        });
    }
    // The inner types a wrapper may hold.
    for (const auto& [wrapper, inner] : std::vector<std::pair<int32_t, std::vector<std::wstring>>>{
             {34, {L"overall", L"g-demod overall", L"speed", L"dc", L"Smax"}},
             {35, {L"spectrum", L"g-demod spectrum", L"orders", L"order spectrum"}}}) {
        CGraphDialog dialog;
        Setup(dialog, CellOf(wrapper));
        // The two wrappers share no inner type: 34 takes overall-like values and 35 takes spectra
        // and orders. The whole list is compared, so an extra type would fail too.
        Run(dialog, [&, inner = inner] {
            OpenRow(dialog, Row::kSubtype);
            EXPECT_EQ(OptionTexts(dialog), inner);
            harness_.Key(ui::VK_ESCAPE);
            harness_.Key(ui::VK_ESCAPE);
        });
    }
}

TEST_F(GraphDialogTest, ChoosingATypeLoadsItsFittedDefaults) {
    CGraphDialog dialog;
    Setup(dialog, CellOf(1));
    EXPECT_TRUE(Run(dialog, [&] {
        OpenRow(dialog, Row::kType);
        Choose(dialog, L"spectrum");
        // The same rows as for the "spectrum" case of the row test: after a change of type nothing
        // is left over from the overall value.
        EXPECT_EQ(RowIds(dialog),
                  (std::vector<int>{1, 7, 34, 28, 18, 11, 15, 22, 24, 26, 27, 48, 0}));
        harness_.Key(ui::VK_LEFT);
    }));
    r6600::DataCell result;
    dialog.GetResult(result, nullptr);
    EXPECT_EQ(result.typeParam.type, r6600::DataTypeSpec);
    // The fitted values must be valid for the channels as they are set up. A null list of reasons
    // is passed, as only the verdict matters here.
    EXPECT_TRUE(result.typeParam.Validate(instrument().GetChannelSetup(false), nullptr));
}

// A type whose default unit (mm/s) the channel's sensor (a displacement probe) cannot give:
// the fit replaces the unit and says why, once.
TEST_F(GraphDialogTest, ASettingTheFitReplacesSaysWhy) {
    // TearDown restores the unit of input 1 only, so this test has to put back the unit of input 0
    // itself.
    const r6600::Unit kept = instrument().GetInputRecord(0)->unit;
    instrument().GetInputRecord(0)->unit = r6600::Unit::Sized(2, r6600::PrefixMicro);
    CGraphDialog dialog;
    Setup(dialog, CellOf(1));
    test::ShownBox box;
    EXPECT_TRUE(Run(dialog, [&] {
        // One answer is prepared for the one warning expected. It has to be queued before the type
        // is chosen, because the fit runs during that choice.
        AnswerNext(box);
        OpenRow(dialog, Row::kType);
        Choose(dialog, L"spectrum");
        harness_.Key(ui::VK_LEFT);
    }));
    // Restored right after the dialog closes, ahead of the checks, which need only the box and the
    // result.
    instrument().GetInputRecord(0)->unit = kept;
    EXPECT_TRUE(box.shown);
    EXPECT_EQ(box.title, L"Warning");
    EXPECT_EQ(box.message, L"Unit: invalid value");
    r6600::DataCell result;
    dialog.GetResult(result, nullptr);
    EXPECT_EQ(result.typeParam.type, r6600::DataTypeSpec);
    // Which unit replaces mm/s is left open; it only must not be the one that the probe cannot
    // give.
    EXPECT_NE(*result.typeParam.GetUnitPtr(), r6600::kUnitMmPerS);
}

TEST_F(GraphDialogTest, ARefusedChangeShowsTheFirstReasonAndKeepsTheAcceptedValues) {
    // The expected reason comes from validating the same bad value directly, so the test does not
    // depend on the wording of the message.
    r6600::DataCell refused = CellOf(1);
    *refused.typeParam.GetSampleCountPtr() = 0;
    std::vector<std::wstring> reasons;
    ASSERT_FALSE(refused.typeParam.Validate(instrument().GetChannelSetup(false), &reasons));
    // Guards the front() further down, which must not be called on an empty vector.
    ASSERT_FALSE(reasons.empty());

    struct Case {
        std::wstring typed;
        int row;
    };
    // A huge count is held to the field's range before it is converted (and then refused).
    for (const Case& c : {Case{L"0", Row::kSamples}, Case{L"1e300", Row::kSamples},
                          Case{L"1e300", Row::kAverages}}) {
        CGraphDialog dialog;
        Setup(dialog, CellOf(1));
        test::ShownBox box;
        EXPECT_TRUE(Run(dialog, [&] {
            TypeNext(c.typed);
            AnswerNext(box);
            OpenRow(dialog, c.row);
            Choose(dialog, L"user");
            // Already inside the dialog the row shows the accepted count again, so the user never
            // sees the refused one stand there.
            EXPECT_EQ(ValueOf(dialog, Row::kSamples), L"4096");
            harness_.Key(ui::VK_LEFT);
        }));
        EXPECT_TRUE(box.shown);
        EXPECT_EQ(box.title, L"Error");
        // The huge numbers are held to the field's limit and refused for that value, so their
        // reason may differ from the one collected for 0.
        if (c.typed == L"0") {
            EXPECT_EQ(box.message, reasons.front());
        }
        r6600::DataCell result;
        dialog.GetResult(result, nullptr);
        // Both fields are checked in every case, which also shows that a refused average count
        // leaves the sample count alone.
        EXPECT_EQ(*result.typeParam.GetSampleCountPtr(), 4096);
        EXPECT_EQ(*result.typeParam.GetAveragesPtr(), 1u);
    }
}

TEST_F(GraphDialogTest, IntegrationTimeIsHeldToItsRange) {
    // Above 100000 s the row says so and holds the time there, in double before converting;
    // the validation then refuses that too, so the accepted time stays.
    struct Case {
        std::wstring typed;
        // Looked at only when the case is not held. Both "-4" and "abc" end up as 1, without a
        // message.
        int32_t stored;
        bool held;
    };
    for (const Case& c : {Case{L"1e300", 1, true}, Case{L"250000", 1, true}, Case{L"-4", 1, false},
                          Case{L"abc", 1, false}, Case{L"30", 30, false}}) {
        SCOPED_TRACE(std::string(c.typed.begin(), c.typed.end()));
        // Starts at 5, a value that is neither the lower limit 1 nor the upper limit 100000, so a
        // kept time cannot be mistaken for a limited one.
        r6600::DataCell cell = CellOf(21);
        *cell.typeParam.GetIntegrationTimePtr() = 5;
        CGraphDialog dialog;
        Setup(dialog, cell);
        test::ShownBox held;
        test::ShownBox refused;
        EXPECT_TRUE(Run(dialog, [&] {
            TypeNext(c.typed);
            // Two boxes follow each other, first the note about the range and then the refusal, so
            // the answers are queued in that order. For the other texts no answer is queued, as no
            // box is expected.
            if (c.held) {
                AnswerNext(held);
                AnswerNext(refused);
            }
            // Opening this row asks for the number directly, without a list of options, so there
            // is no Choose() here.
            OpenRow(dialog, Row::kIntegrationTime);
            harness_.Key(ui::VK_LEFT);
        }));
        EXPECT_EQ(held.shown, c.held);
        if (c.held) {
            EXPECT_EQ(held.message, L"Time [seconds]: must be less or equal to 100000");
            EXPECT_EQ(refused.title, L"Error");
        }
        r6600::DataCell result;
        dialog.GetResult(result, nullptr);
        // 250000 is held at 100000 and refused there, so the accepted 5 stays. 30 lies inside the
        // range and is stored as typed.
        EXPECT_EQ(*result.typeParam.GetIntegrationTimePtr(), c.held ? 5 : c.stored);
    }
}

TEST_F(GraphDialogTest, FixedFrequenciesJoinTheHistoryNewestFirst) {
    // Kept with the oldest first, while the option list shows the newest first. Four entries leave
    // room for just one more.
    instrument().phaseShiftFrequencies = {10.0, 20.0, 30.0, 40.0};
    CGraphDialog dialog;
    Setup(dialog, CellOf(10));
    std::vector<std::wstring> options;
    EXPECT_TRUE(Run(dialog, [&] {
        // The same frequency is entered twice to show that a repeated one does not take a second
        // place.
        for (int i = 0; i < 2; ++i) {
            TypeNext(L"50");
            OpenRow(dialog, Row::kFrequency);
            Choose(dialog, L"user");
        }
        OpenRow(dialog, Row::kFrequency);
        // Read between the entries, when the history holds five frequencies: 50, 40, 30, 20, 10.
        options = OptionTexts(dialog);
        harness_.Key(ui::VK_ESCAPE);
        TypeNext(L"60");
        OpenRow(dialog, Row::kFrequency);
        Choose(dialog, L"user");
        harness_.Key(ui::VK_LEFT);
    }));
    // Seven options are "speed", the five frequencies and "user"; a doubled 50 would change the
    // order or the count.
    ASSERT_EQ(options.size(), 7u);
    EXPECT_EQ(options[0], L"speed");
    // Only the first two characters are compared, so the test does not fix how the rest of the
    // option is written.
    EXPECT_EQ(options[1].substr(0, 2), L"50");
    EXPECT_EQ(options[2].substr(0, 2), L"40");
    EXPECT_EQ(options[6], L"user");
    // Full: the oldest entry goes.
    EXPECT_EQ(instrument().phaseShiftFrequencies, (std::vector<double>{20, 30, 40, 50, 60}));

    // The list reaches the settings file with the next full save.
    test::TempDir dir;
    // A store of its own, with files in a temporary folder, keeps this save away from the settings
    // that the fixture uses.
    SettingsStore store;
    store.Init(dir.Wide("KT7.cfg"), dir.Wide("profiles"));
    ASSERT_TRUE(store.SaveAll());
    // The skip comes this late so that the checks of the dialog and of the history still run on a
    // machine without Python.
    if (!test::have_python())
        GTEST_SKIP() << "python3 is missing";
    // The entries are numbered from 1 and keep the order of the history, oldest first. Passing
    // each through float() evens out how the numbers are written, so "20" and "20.000" compare
    // equal.
    EXPECT_EQ(test::run_python(R"(
import sys, configparser
cp = configparser.ConfigParser(delimiters=('=',), comment_prefixes=(), interpolation=None,
                               strict=False)
cp.optionxform = str
cp.read_string(open(sys.argv[1], 'rb').read().decode('utf-16'))
s = cp['PHASE SHIFT FREQUENCIES']
print(' '.join(str(float(s[str(i)])) for i in range(1, 6)))
)",
                               dir / "KT7.cfg"),
              "20.0 30.0 40.0 50.0 60.0");
}

TEST_F(GraphDialogTest, RecordingRows) {
    r6600::DataCell record = CellOf(25);
    CGraphDialog dialog;
    Setup(dialog, record);
    // Gives the second input another unit than the first, so that the label of the trigger level
    // can show which channel it follows. TearDown sets it back.
    instrument().GetInputRecord(1)->unit = r6600::kUnitMmPerS;
    test::ShownBox refused;
    EXPECT_TRUE(Run(dialog, [&] {
        // The ids 103 and 104 occur four times each, once for every input of their kind, so these
        // rows can be told apart only by position or label.
        EXPECT_EQ(RowIds(dialog), (std::vector<int>{1, 101, 103, 103, 103, 103, 104, 104, 104, 104,
                                                    105, 107, 108, 0}));
        std::vector<std::wstring> labels = LabelsOf(dialog);
        EXPECT_EQ(std::vector<std::wstring>(labels.begin() + 2, labels.begin() + 6),
                  (std::vector<std::wstring>{L"AC1", L"AC2", L"AC3", L"AC4"}));
        EXPECT_EQ(ValueOf(dialog, Row::kRecTime), L"manually stopped");

        OpenRow(dialog, Row::kRecStart);
        Choose(dialog, L"external");
        // The external start adds one row to the 14 above. It is the pretrigger at index 13,
        // directly before "Save".
        EXPECT_EQ(RowIds(dialog).size(), 15u);
        EXPECT_EQ(RowIds(dialog)[13], Row::kRecPretrigger);
        OpenRow(dialog, Row::kRecStart);
        Choose(dialog, L"amplitude");
        const std::vector<int> ids = RowIds(dialog);
        // The first twelve rows do not depend on the kind of start, so only the tail is compared:
        // after 108 come the three rows of the amplitude trigger.
        EXPECT_EQ(std::vector<int>(ids.begin() + 12, ids.end()),
                  (std::vector<int>{108, 110, 109, 111, 0}));
        EXPECT_EQ(LabelOf(dialog, Row::kRecLevel), L"Ampl Trig Level [g]");
        OpenRow(dialog, Row::kRecTriggerChannel);
        Choose(dialog, L"2");
        // Option "2" is the input set to mm/s above, so the unit in the label has changed with the
        // trigger channel.
        EXPECT_EQ(LabelOf(dialog, Row::kRecLevel), L"Ampl Trig Level [mm/s]");

        TypeNext(L"0");
        AnswerNext(refused);
        OpenRow(dialog, Row::kRecLevel);
        // A level of 0 is refused and the row keeps the former level of 1; the dialog stays open
        // and can still be saved.
        EXPECT_EQ(ValueOf(dialog, Row::kRecLevel), L"1");
        harness_.Key(ui::VK_LEFT);
    }));
    EXPECT_TRUE(refused.shown);
    EXPECT_EQ(refused.title, L"Record Error");
    // Every reason the recording check gives for a level of 0 is listed.
    r6600::RecordingSettings expected;
    expected.trigger.startKind = r6600::RecordStartAmplitude;
    expected.trigger.channel = 1;
    expected.trigger.level = 0.0f;
    r6600::RecordSettings conditions;
    instrument().GetChannelSetup(false)->GetRecordSettings(conditions);
    std::vector<std::wstring> reasons;
    ASSERT_FALSE(r6600::DataCellTypeParam::ValidateRecordingSettings(
        expected.source, expected.trigger, conditions, false, &reasons));
    ASSERT_FALSE(reasons.empty());
    // Searched for one by one anywhere in the message, since the box may put other text between
    // the reasons.
    for (const std::wstring& reason : reasons)
        EXPECT_NE(refused.message.find(reason), std::wstring::npos);
    r6600::DataCell result;
    // The settings come back as a pointer, which has to be checked before the trigger is read
    // through it.
    dialog.GetResult(result, nullptr);
    const r6600::RecordingSettings* rec = result.typeParam.GetSettings<r6600::RecordingSettings>();
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(rec->trigger.startKind, r6600::RecordStartAmplitude);
    EXPECT_EQ(rec->trigger.channel, 1);
    EXPECT_EQ(rec->trigger.level, 1.0f);
}

TEST_F(GraphDialogTest, AllChannelsChoiceIsReturnedOnlyWhenOffered) {
    for (const bool offered : {true, false}) {
        SCOPED_TRACE(offered);
        CGraphDialog dialog;
        // The base helper always passes false for the fourth argument, so the dialog's own Setup()
        // is called here.
        dialog.Setup(CellOf(4), &r6600::meas_param_limits(), false, offered, false, true);
        EXPECT_TRUE(Run(dialog, [&] {
            EXPECT_EQ(dialog.IndexOfId(Row::kAllChannels) < dialog.Count(), offered);
            if (offered) {
                OpenRow(dialog, Row::kAllChannels);
                Choose(dialog, L"yes");
                // With all channels chosen a single channel has no meaning, so its row is locked.
                EXPECT_FALSE(EnabledOf(dialog, Row::kChannel1));
            }
            harness_.Key(ui::VK_LEFT);
        }));
        // Starts as the opposite of the expected value, so GetResult() must write it in both
        // cases; leaving it untouched would fail.
        bool all = !offered;
        r6600::DataCell result;
        dialog.GetResult(result, &all);
        EXPECT_EQ(all, offered);
    }
}

TEST_F(GraphDialogTest, PredefinedMeasurementsKeepTheirParameters) {
    r6600::DataCell predefined = CellOf(1);
    // A subtype that names a predefined overall value, unlike 1000, which stands for manual entry.
    predefined.typeParam.subtype = r6600::KT7_Subtype(3);
    CGraphDialog dialog;
    Setup(dialog, predefined);
    Run(dialog, [&] {
        // These rows are still shown but locked, as they define the measurement. The channel stays
        // free, so the same definition can be used on another input.
        for (int id : {Row::kType, Row::kUnit, Row::kDetect, Row::kFmin, Row::kSamples})
            EXPECT_FALSE(EnabledOf(dialog, id)) << id;
        EXPECT_TRUE(EnabledOf(dialog, Row::kChannel1));
        harness_.Key(ui::VK_ESCAPE);
    });
}

TEST_F(GraphDialogTest, IntegratedUnitsRaiseTheBandFmin) {
    // Velocity from the acceleration sensor needs a lower band limit.
    struct Case {
        r6600::Unit unit;
        std::wstring fmin;
    };
    // Both cells get a band fmin of 0, so the 1 shown for mm/s is put in by the dialog. In g, the
    // sensor's own unit, nothing is integrated and 0 stays, shown as "none".
    for (const Case& c :
         {Case{r6600::kUnitMmPerS, L"1"}, Case{r6600::kUnitGAcceleration, L"none"}}) {
        r6600::DataCell cell = CellOf(2);
        *cell.typeParam.GetUnitPtr() = c.unit;
        *cell.typeParam.GetLowerFrequencyPtr() = 0.0f;
        CGraphDialog dialog;
        Setup(dialog, cell);
        Run(dialog, [&] {
            EXPECT_EQ(ValueOf(dialog, Row::kFmin), c.fmin);
            OpenRow(dialog, Row::kFmin);
            const std::vector<std::wstring> options = OptionTexts(dialog);
            // The list follows the same limit: for mm/s it starts at 1, so "none" cannot be chosen
            // back from the top of the list.
            EXPECT_EQ(options.front(), c.fmin == L"1" ? L"1" : L"none");
            harness_.Key(ui::VK_ESCAPE);
            harness_.Key(ui::VK_ESCAPE);
        });
    }
}

}  // namespace
