/*
 * Keeps fourteen amplitude rows and two speed rows in step. A speed edit is first copied to the
 * other speed row; an amplitude edit records its row in lastEdited. Both then end in
 * RecomputeAmplitudes, which derives the other rows from that one source row. Recompute takes the
 * speed from the Hz row alone, so an RPM edit has to reach that row first.
 */
#include "calculator/pages/vibrations_layer.h"

#include <exception>

#include "core/unit_conversion.h"
#include "texts/bearing_texts.h"
#include "texts/common_texts.h"
#include "texts/global_settings_texts.h"
#include "widgets/drawing_style.h"
#include "widgets/grid_layout.h"
#include "widgets/value_checker.h"

namespace {

using r6600::Unit;

// Describes one amplitude row; quantity also indexes the names array in OnCreate. A metric row and
// its imperial partner share a gridRow, as rows 0 and 7 both do with 7.
struct AmplitudeRowDef {
    int quantity;  // 0 acceleration, 1 velocity, 2 displacement
    Unit unit;
    size_t gridRow;
};

// Metric rows 0-6 in columns 2 and 3, imperial rows 7-13 in columns 4 and 5.
const std::array<AmplitudeRowDef, VibrationsLayer::kAmplitudeRows> kRows{{
    {0, r6600::kUnitGAcceleration, 7},
    {0, r6600::kUnitMPerS2, 8},
    {0, Unit(7, r6600::PrefixMilli), 9},
    {1, r6600::kUnitMmPerS, 11},
    {1, r6600::kUnitMPerS, 12},
    {2, r6600::kUnitMicrometre, 14},
    {2, r6600::kUnitMillimetre, 15},
    {0, r6600::kUnitGAcceleration, 7},
    {0, r6600::kUnitIps2, 8},
    {0, Unit(38, r6600::kNoPrefix), 9},
    {1, r6600::kUnitIps, 11},
    {1, Unit(37, r6600::kNoPrefix), 12},
    {2, r6600::kUnitMil, 14},
    {2, r6600::kUnitInch, 15},
}};

}  // namespace

// Carries the row index to OnAmplitudeChanged, since Invoke has no argument.
class VibrationsLayer::RowAction final : public Ftion {
  public:
    RowAction(VibrationsLayer& page, int i) : page_(page), i_(i) {}
    void Invoke() override { page_.OnAmplitudeChanged(i_); }

  private:
    VibrationsLayer& page_;
    int i_;
};

// Destroys the window while the rows and their callbacks still exist; they are gone by the time
// the base destructor runs.
VibrationsLayer::~VibrationsLayer() {
    if (IsWindow())
        DestroyWindow();
}

int VibrationsLayer::OnCreate() {
    if (CalculatorLayer::OnCreate() == -1)
        return -1;
    const texts::CommonSection& common = texts::Common();
    GridLayout grid(GridLayout::MakeWeightedPositions(100, 3, 3, {2, 1, 2, 1, 2, 1}, 6),
                    GridLayout::MakePositions(100, 0, 3, 16));
    const gfx::Rect none;
    // Puts the number in column col and its unit in col + 1. The units are fixed on this page, so
    // no callback is given for them.
    auto row = [&](smart::ValueEntry<double>& entry, const std::wstring& text, const Unit& unit,
                   Ftion* changed, size_t col, size_t gridRow) {
        entry.Create(this, none, none, page_display_style(true, gfx::DT_LEFT),
                     page_display_style(false, gfx::DT_LEFT), text, unit, changed, nullptr);
        layout.Set(&entry.number, grid.Cell(col, gridRow), 15);
        layout.Set(&entry.unit, grid.Cell(col + 1, gridRow), 15);
    };

    AddLabel(texts::Calculator().VibrationUnitsConverter, grid.Range(0, 0, 6, 1), gfx::DT_CENTER);
    AddLabel(common.Speed, grid.Range(0, 1, 2, 2), gfx::DT_LEFT);
    row(rpmRow, common.Speed, r6600::kUnitRpm, &rpmChanged, 0, 2);
    AddLabel(common.or_, grid.Cell(0, 3), gfx::DT_LEFT);
    row(hzRow, common.Speed, r6600::kUnitHz, &hzChanged, 0, 4);
    // The limit excludes 0 itself. Recompute runs the Hz row's checks again to decide whether the
    // speed is usable.
    for (auto* speed : {&rpmRow, &hzRow})
        speed->number.Checks().Add(std::make_unique<ValueCheckerLowLimitExcl<double>>(0));

    AddLabel(texts::GlobalDlg().UnitsMetric, grid.Range(2, 6, 4, 7), gfx::DT_CENTER);
    AddLabel(texts::GlobalDlg().UnitsImperial, grid.Range(4, 6, 6, 7), gfx::DT_CENTER);
    AddLabel(common.Acceleration, grid.Range(0, 7, 2, 8), gfx::DT_LEFT);
    AddLabel(common.Velocity, grid.Range(0, 11, 2, 12), gfx::DT_LEFT);
    AddLabel(common.Displacement, grid.Range(0, 14, 2, 15), gfx::DT_LEFT);
    // The order must match the numbering of AmplitudeRowDef::quantity.
    const std::array<std::wstring, 3> names{common.Acceleration, common.Velocity,
                                            common.Displacement};
    for (int i = 0; i < kAmplitudeRows; ++i) {
        const AmplitudeRowDef& def = kRows[size_t(i)];
        // Created before the row because its pointer is handed over there; rowActions keeps it
        // alive.
        rowActions.push_back(std::make_unique<RowAction>(*this, i));
        row(amplitudeRows[size_t(i)], names[size_t(def.quantity)], def.unit,
            rowActions.back().get(), i < 7 ? 2 : 4, def.gridRow);
    }
    return 0;
}

// The copy comes first because Recompute reads hzRow: 1500 rpm has to arrive there as 25 Hz before
// the amplitudes are derived.
void VibrationsLayer::OnRpmChanged() {
    smart::ValueEntry<double>::CopyTo(rpmRow, hzRow);
    RecomputeAmplitudes();
}

void VibrationsLayer::OnHzChanged() {
    smart::ValueEntry<double>::CopyTo(hzRow, rpmRow);
    RecomputeAmplitudes();
}

// Row i stays the source for later speed edits, so changing the speed keeps this amplitude and
// updates the others.
void VibrationsLayer::OnAmplitudeChanged(int i) {
    lastEdited = i;
    RecomputeAmplitudes();
}

void VibrationsLayer::RecomputeAmplitudes() {
    // No amplitude has been typed yet, so a speed alone fills nothing.
    if (lastEdited < 0)
        return;
    for (int j = 0; j < kAmplitudeRows; ++j) {
        if (j != lastEdited)
            Recompute(j, lastEdited);
    }
}

// Derives row j from row i in three steps, each with its own failure result: no usable speed falls
// back to a plain unit copy, an unreadable source empties both rows, and a failed conversion
// empties only the target.
void VibrationsLayer::Recompute(int j, int i) {
    smart::ValueEntry<double>& source = amplitudeRows[size_t(i)];
    smart::ValueEntry<double>& target = amplitudeRows[size_t(j)];
    double f = 0;
    try {
        // Read without the box: a speed not above 0 just counts as no speed here.
        f = hzRow.GetValue(r6600::kUnitHz, false);
        // Check throws for a speed of 0 or below, which leads to the same fallback as an empty
        // speed row.
        hzRow.number.Checks().Check(f);
    } catch (const std::exception&) {
        // No usable speed: only rows of the same quantity follow.
        smart::ValueEntry<double>::CopyTo(source, target);
        return;
    }
    double amplitude = 0;
    try {
        amplitude = source.GetValue(r6600::kUnitEmpty, false);
    } catch (const std::exception&) {
        // RecomputeAmplitudes calls this for each of the other thirteen rows, so an unreadable
        // source ends with all amplitudes empty, the edited one included.
        source.Clear();
        target.Clear();
        return;
    }
    try {
        const Unit from = source.Unit();
        const Unit to = target.Unit();
        // The amplitude was read in the source row's own unit, which is therefore passed as from.
        // The frequency is needed because the two rows may differ in quantity, such as velocity in
        // row 3 and acceleration in row 0.
        target.SetValue(r6600::convert_amplitude(amplitude, f, &from, &to), r6600::kUnitEmpty);
    } catch (const std::exception&) {
        target.Clear();
    }
}
