// The measurement set-up dialog: the rows of each data type, the option lists, the rules
// that keep dependent settings consistent, typed values and the recording rows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "acquisition/instrument.h"
#include "core/meas_param_limits.h"
#include "dialogs/graph_dialog.h"
#include "dialogs_fixture.h"

namespace {

using Row = CGraphDialog::Row;

class GraphDialogTest : public test::SettingsDialogTest {
  protected:
    void SetUp() override {
        SettingsDialogTest::SetUp();
        UseSoftKeys();
        instrument().phaseShiftFrequencies.clear();
    }
    void TearDown() override {
        instrument().phaseShiftFrequencies.clear();
        SettingsDialogTest::TearDown();
    }
    static r6600::DataCell CellOf(int32_t type) {
        r6600::DataCell cell;
        cell.typeParam.SetDataType(r6600::DataType(type), 0, true);
        return cell;
    }
    void Setup(CGraphDialog& dialog, const r6600::DataCell& cell) {
        dialog.Setup(cell, &r6600::meas_param_limits(), false, false, false, true);
    }
    // The row ids the dialog shows for the cell at its first build.
    std::vector<int> RowsOf(const r6600::DataCell& cell, bool typeFixed = false,
                            bool channelsHidden = false) {
        CGraphDialog dialog;
        Setup(dialog, cell);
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
    manual.typeParam.subtype = r6600::KT7_Subtype(1000);
    r6600::DataCell transient = CellOf(4);
    transient.typeParam.GetWindowPtr()->type = r6600::WindowTransient;
    r6600::DataCell exponential = CellOf(4);
    exponential.typeParam.GetWindowPtr()->type = r6600::WindowExponential;
    r6600::DataCell flatTop = CellOf(4);
    flatTop.typeParam.GetWindowPtr()->type = r6600::WindowFlatTop;
    const std::vector<Case> cases{
        {"spectrum", CellOf(4), false, false, {1, 7, 34, 28, 18, 11, 15, 22, 24, 26, 27, 48, 0}},
        {"manual overall", manual, false, false, {1, 41, 28, 0}},
        {"density", CellOf(34), false, false,
         {1, 3, 60, 61, 2, 7, 28, 5, 11, 15, 62, 40, 21, 25, 26, 0}},
        {"min/max: no averaging", CellOf(35), false, false, {1, 3, 2, 7, 34, 28, 18, 11, 15, 22, 48, 0}},
        {"transient window", transient, false, false,
         {1, 7, 34, 35, 36, 28, 18, 11, 15, 22, 24, 26, 27, 48, 0}},
        {"exponential window", exponential, false, false,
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
             {CellOf(34), {L"Type", L"Duration [hh:mm]", L"Interval", L"Bands per Octave", L"Subtype"}},
             {transient, {L"Type", L"Channel", L"Window", L"  Shift [ms]", L"  Length [ms]"}},
         }) {
        CGraphDialog dialog;
        Setup(dialog, cell);
        Run(dialog, [&] {
            std::vector<std::wstring> labels = LabelsOf(dialog);
            labels.resize(first.size());
            EXPECT_EQ(labels, first);
            EXPECT_EQ(ValueOf(dialog, Row::kDuration), cell.typeParam.type == 34 ? L"01:00" : L"<none>");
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
        EXPECT_EQ(RowIds(dialog),
                  (std::vector<int>{1, 7, 34, 28, 18, 19, 15, 22, 24, 26, 27, 48, 0}));
        EXPECT_EQ(LabelOf(dialog, Row::kCenterFreq), L"Center Freq [Hz]");
        OpenRow(dialog, Row::kZoom);
        Choose(dialog, L"no");
        OpenRow(dialog, Row::kFullSpectrum);
        Choose(dialog, L"yes");
        EXPECT_EQ(RowIds(dialog), (std::vector<int>{1, 7, 34, 8, 37, 28, 11, 15, 22, 24, 26, 27, 48, 0}));
        EXPECT_EQ(LabelOf(dialog, Row::kChannel1), L"Channel A");
        EXPECT_EQ(LabelOf(dialog, Row::kChannel2), L"Channel B");
        harness_.Key(ui::VK_LEFT);
    }));
    r6600::DataCell result;
    dialog.GetResult(result, nullptr);
    ASSERT_NE(result.typeParam.GetFullSpectrumFlagPtr(), nullptr);
    EXPECT_TRUE(*result.typeParam.GetFullSpectrumFlagPtr());
}

TEST_F(GraphDialogTest, EnabledRowsFollowTheSettings) {
    // An overall value either has a band fmax or a sampling frequency.
    r6600::DataCell overall = CellOf(1);
    *overall.typeParam.GetFrequencyRangePtr() = 1000.0f;
    r6600::DataCell byRate = CellOf(1);
    *byRate.typeParam.GetFrequencyRangePtr() = 0.0f;
    *byRate.typeParam.GetFsSettingPtr() = 4096.0f;
    for (const auto& [cell, enabled] : {std::pair{overall, false}, std::pair{byRate, true}}) {
        CGraphDialog dialog;
        Setup(dialog, cell);
        Run(dialog, [&, enabled = enabled] {
            EXPECT_EQ(EnabledOf(dialog, Row::kSamplingFreq), enabled);
            EXPECT_TRUE(EnabledOf(dialog, Row::kFmax));
            harness_.Key(ui::VK_ESCAPE);
        });
    }
    // Overlap needs a trigger source that lets blocks overlap.
    for (const auto& [source, allowed] : {std::pair{0, true}, std::pair{3, false}, std::pair{4, false}}) {
        SCOPED_TRACE(source);
        instrument().GetModuleSetup(0)->trigger.trigger = source;
        CGraphDialog dialog;
        Setup(dialog, CellOf(4));
        Run(dialog, [&, allowed = allowed] {
            EXPECT_EQ(EnabledOf(dialog, Row::kOverlap), allowed);
            if (!allowed)
                EXPECT_EQ(ValueOf(dialog, Row::kOverlap), L"0%");
            harness_.Key(ui::VK_ESCAPE);
        });
    }
    instrument().GetModuleSetup(0)->trigger.trigger = 0;
}

}  // namespace
