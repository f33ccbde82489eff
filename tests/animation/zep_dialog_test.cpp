// The deflection-shape settings dialog: the three types, the module rows by type, and the
// typed values of the reference direction, the animation frequency and the vibration scale.

#include "animation/zep_dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "instrument/instrument_globals.h"
#include "dialogs/dialogs_fixture.h"

namespace {

using zep::ZepDialog;

class ZepDialogTest : public test::SettingsDialogTest {
  protected:
    void SetUp() override {
        SettingsDialogTest::SetUp();
        UseSoftKeys();
    }
    // TypedValues changes the frequency unit in the globals shared by the whole process. Putting
    // it back here, and not at the end of that test, also covers a test that stops early.
    void TearDown() override {
        instrument_globals().frequencyUnit = 13;
        SettingsDialogTest::TearDown();
    }
    static r6600::DataCell CellOf(int32_t type) {
        r6600::DataCell cell;
        cell.typeParam.SetDataType(r6600::DataType(type), 0, true);
        return cell;
    }
    // Ids of the rows after the base rows (the "Save" row left out).
    static std::vector<int> ModuleRows(const ModalParamDlg& dialog) {
        std::vector<int> ids;
        // Picks the rows by id range, which relies on the module's ids lying next to each other,
        // 193 to 195.
        for (int id : RowIds(dialog))
            if (id >= ZepDialog::kReferenceRow && id <= ZepDialog::kVibrationScaleRow)
                ids.push_back(id);
        return ids;
    }
};

TEST_F(ZepDialogTest, ModuleRowsFollowTheTypeAndTheTypeRowOffersThree) {
    struct Case {
        int32_t type;
        std::vector<int> rows;
    } cases[] = {{9, {195}}, {10, {195}}, {11, {193, 194, 195}}};
    // Each case has a fresh dialog, so no rows are left over from the type before. Type 11 alone
    // has the reference direction and the animation frequency; the vibration scale belongs to all
    // three.
    for (const Case& c : cases) {
        ZepDialog dialog;
        dialog.SetUp(CellOf(c.type), zep::InfoHeader{}, true);
        Run(dialog, [&] {
            EXPECT_EQ(ModuleRows(dialog), c.rows) << c.type;
            // The module rows come last, before "Save".
            const std::vector<int> ids = RowIds(dialog);
            // The index below is unsigned: with fewer than two rows, size() - 2 would wrap round
            // to a huge number.
            ASSERT_GE(ids.size(), 2u);
            EXPECT_EQ(ids[ids.size() - 2], 195);
            harness_.Key(ui::VK_ESCAPE);
        });
    }
    // Choosing the frequency response makes rows 193 and 194 appear.
    ZepDialog dialog;
    dialog.SetUp(CellOf(10), zep::InfoHeader{}, true);
    Run(dialog, [&] {
        OpenRow(dialog, CGraphDialog::kType);
        EXPECT_EQ(OptionTexts(dialog),
                  (std::vector<std::wstring>{L"amp+phase", L"orders", L"frf"}));
        Choose(dialog, L"frf");
        EXPECT_EQ(ModuleRows(dialog), (std::vector<int>{193, 194, 195}));
        EXPECT_EQ(LabelOf(dialog, 193), L"Reference Direction");
        EXPECT_EQ(LabelOf(dialog, 194), L"Frequency for Animation [Hz]");
        EXPECT_EQ(ValueOf(dialog, 194), L"50");
        harness_.Key(ui::VK_LEFT);  // save
    });
    // The type chosen in the dialog comes out in the cell: "frf" is type 11, where the dialog was
    // set up with 10.
    r6600::DataCell result;
    dialog.GetResult(result, nullptr);
    EXPECT_EQ(result.typeParam.type, 11);
}

TEST_F(ZepDialogTest, TypedValues) {
    // Each case starts from reference 1, frequency 50 and scale 0.25, and the two values not typed
    // must keep these. The scale is held between 0 and 1, so 1.7 gives 1 and -0.2 gives 0, and
    // text without a number leaves 0.25. A reference is read from its leading digits, " +12x"
    // giving 12, and is 0 if negative, missing or too large. 4294967297 is 2^32 + 1, which would
    // pass for 1 if cut to 32 bits. A frequency without a number becomes 0 and does not keep the
    // old value.
    struct Case {
        int row;
        std::wstring text;
        int32_t reference;
        double frequency;
        double scale;
        std::wstring shown;
    } cases[] = {
        {195, L"1.7", 1, 50.0, 1.0, L"1"},     {195, L"-0.2", 1, 50.0, 0.0, L"0"},
        {195, L"abc", 1, 50.0, 0.25, L"0.25"}, {195, L"0.125", 1, 50.0, 0.125, L"0.125"},
        {193, L"7", 7, 50.0, 0.25, L"7"},      {193, L" +12x", 12, 50.0, 0.25, L"12"},
        {193, L"0", 0, 50.0, 0.25, L"0"},      {193, L"-3", 0, 50.0, 0.25, L"0"},
        {193, L"x5", 0, 50.0, 0.25, L"0"},     {193, L"4294967297", 0, 50.0, 0.25, L"0"},
        {194, L"25", 1, 25.0, 0.25, L"25"},    {194, L"Hz", 1, 0.0, 0.25, L"0"},
    };
    for (const Case& c : cases) {
        zep::InfoHeader header;
        header.vibrationScale = 0.25;
        ZepDialog dialog;
        dialog.SetUp(CellOf(11), header, true);
        Run(dialog, [&] {
            TypeNext(c.text);
            OpenRow(dialog, c.row);
            EXPECT_EQ(ValueOf(dialog, c.row), c.shown) << c.row << " " << c.text.size();
            harness_.Key(ui::VK_ESCAPE);
        });
        // The dialog was left with Escape, yet its header already has the typed value: a row
        // writes to it when the entry is made.
        EXPECT_EQ(dialog.Header().referenceDirection, c.reference);
        EXPECT_DOUBLE_EQ(dialog.Header().animationFrequency, c.frequency);
        EXPECT_DOUBLE_EQ(dialog.Header().vibrationScale, c.scale);
    }
    // In CPM (factor 60) 3000 is 50 Hz.
    instrument_globals().frequencyUnit = 24;
    // Set up only after the unit was changed, so label and values are built in CPM. The header
    // itself stays in Hz: 3000 / 60 = 50.
    ZepDialog dialog;
    dialog.SetUp(CellOf(11), zep::InfoHeader{}, true);
    Run(dialog, [&] {
        EXPECT_EQ(LabelOf(dialog, 194), L"Frequency for Animation [CPM]");
        TypeNext(L"3000");
        OpenRow(dialog, 194);
        EXPECT_EQ(ValueOf(dialog, 194), L"3000");
        harness_.Key(ui::VK_ESCAPE);
    });
    EXPECT_DOUBLE_EQ(dialog.Header().animationFrequency, 50.0);
}

TEST(ZepDialogParse, DirectionNumbers) {
    // The largest 32-bit value is still a direction; one more gives 0, the same result as for
    // empty text.
    EXPECT_EQ(zep::parse_direction_number(L"2147483647"), 2147483647);
    EXPECT_EQ(zep::parse_direction_number(L"2147483648"), 0);
    EXPECT_EQ(zep::parse_direction_number(L""), 0);
    EXPECT_EQ(zep::parse_direction_number(L"  9 "), 9);
}

}  // namespace
