/*
 * Lays out seven rows for a belt drive and recomputes the dependent ones after each edit. The
 * value callback remembers which of the two speeds, and which of belt length and centre distance,
 * was edited last; Recalculate takes those as given and derives or clears their counterparts. The
 * two diameters are inputs throughout, and the belt frequency is only ever an output.
 */
#include "calculator/pages/belt_layer.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "instrument/instrument_globals.h"
#include "platform/gfx/picture.h"
#include "system/app_paths.h"
#include "texts/bearing_texts.h"
#include "texts/common_texts.h"
#include "texts/unit_factors.h"
#include "widgets/grid_layout.h"
#include "widgets/smart_value_comparators.h"
#include "widgets/value_checker.h"

namespace {

using r6600::Unit;
using ValueRow = smart::ValueEntry<double>;

constexpr double kPi = 3.141592653589793;

}  // namespace

// Ties a page method to a row number, because a notifier's Invoke takes no argument and the
// callbacks need to know which row changed.
class BeltLayer::RowAction final : public Ftion {
  public:
    RowAction(BeltLayer& page, void (BeltLayer::*method)(int), int row)
        : page_(page), method_(method), row_(row) {}
    void Invoke() override { (page_.*method_)(row_); }

  private:
    BeltLayer& page_;
    void (BeltLayer::*method_)(int);
    int row_;
};

BeltLayer::~BeltLayer() {
    // The rows hold pointers to the actions in rowActions, which is the last member and so the
    // first to be destroyed. Destroying the window here, before any member goes, keeps those
    // pointers good while it closes.
    if (IsWindow())
        DestroyWindow();
}

int BeltLayer::OnCreate() {
    if (CalculatorLayer::OnCreate() == -1)
        return -1;
    const texts::BeltFreqCalculatorSection& t = texts::BeltFreqCalculator();
    GridLayout grid(GridLayout::MakeWeightedPositions(100, 3, 3, {2, 1, 1.5f, 2, 1, 0.5f}, 6),
                    GridLayout::MakePositions(100, 0, 3, 16));
    const gfx::Rect none;
    const Unit length =
        instrument_globals().unitsType == 1 ? r6600::kUnitInch : r6600::kUnitMillimetre;
    speedUnits = {r6600::kUnitRpm, r6600::kUnitHz, r6600::kUnitCpm, r6600::kUnitCps};
    lengthUnits = {r6600::kUnitMillimetre, Unit(2, r6600::PrefixCenti), r6600::kUnitMetre,
                   r6600::kUnitInch, Unit(36, r6600::kNoPrefix)};
    struct Def {
        std::wstring text;
        Unit unit;
        size_t col, row;
    };
    // The order must follow RowId, since the loop takes the definition and the row by the same
    // index.
    const std::array<Def, kRows> defs{{
        {t.DrivingSheaveSpeed, SpeedUnitRecord(), 0, 1},
        {t.DrivenSheaveSpeed, SpeedUnitRecord(), 3, 1},
        {t.DrivingSheaveDiameter, length, 0, 4},
        {t.DrivenSheaveDiameter, length, 3, 4},
        {t.BeltLength, length, 0, 7},
        {t.SheaveCentersDistance, length, 0, 10},
        {t.BeltFreq, FreqUnitRecord(), 0, 13},
    }};

    AddLabel(texts::Calculator().BeltFrequencyCalculator, grid.Range(0, 0, 6, 1), gfx::DT_CENTER);
    for (int r = 0; r < kRows; ++r) {
        const Def& d = defs[size_t(r)];
        ValueRow& row = rows[size_t(r)];
        AddLabel(d.text, grid.Range(d.col, d.row, d.col + 2, d.row + 1), gfx::DT_LEFT);
        Ftion* valueChanged = nullptr;
        Ftion* unitChanged = nullptr;
        if (r != G) {
            // The vector holds pointers to separately allocated actions, so it can grow without
            // moving them and the raw pointers given to the rows stay valid.
            rowActions.push_back(std::make_unique<RowAction>(*this, &BeltLayer::OnValueChanged, r));
            valueChanged = rowActions.back().get();
            rowActions.push_back(std::make_unique<RowAction>(*this, &BeltLayer::OnUnitChanged, r));
            unitChanged = rowActions.back().get();
        }
        row.Create(this, none, none, page_display_style(r != G, gfx::DT_LEFT),
                   page_display_style(r != G, gfx::DT_LEFT), d.text, d.unit, valueChanged,
                   unitChanged);
        layout.Set(&row.number, grid.Cell(d.col, d.row + 1), 15);
        layout.Set(&row.unit, grid.Cell(d.col + 1, d.row + 1), 15);
        if (r == G) {
            row.number.SetEditable(false);
            row.unit.SetEditable(false);
            continue;
        }
        // This test, like the one in OnUnitChanged, relies on RowId listing the two speeds before
        // all lengths.
        std::vector<Unit>& list = r <= B ? speedUnits : lengthUnits;
        row.unit.SetOptions(list.data(), int(list.size()));
        row.number.Checks().Add(std::make_unique<ValueCheckerLowLimitExcl<double>>(0));
    }
    AddLabel(texts::Common().or_, grid.Cell(2, 1), gfx::DT_CENTER);
    AddLabel(texts::Common().or_, grid.Cell(2, 4), gfx::DT_CENTER);
    AddLabel(texts::Common().or_, grid.Cell(0, 9), gfx::DT_LEFT);

    using Sub = smart::ValueEntryComparatorSub<double>;
    using Add = smart::ValueEntryComparatorAdd<double>;
    using Less = ValueCheckerHighLimitExcl<double>;
    using Greater = ValueCheckerLowLimitExcl<double>;
    auto& c = rows[C];
    auto& d = rows[D];
    auto& e = rows[E];
    auto& f = rows[F];
    // These six checks state one rule from each row's side: the two diameters together stay below
    // both the centre distance and the belt length. With a centre distance of 500 and a driven
    // diameter of 200, the driving diameter must be under 300.
    c.number.Checks().Add(std::make_unique<Sub>(c, f, d, std::make_unique<Less>()));
    c.number.Checks().Add(std::make_unique<Sub>(c, e, d, std::make_unique<Less>()));
    d.number.Checks().Add(std::make_unique<Sub>(d, f, c, std::make_unique<Less>()));
    d.number.Checks().Add(std::make_unique<Sub>(d, e, c, std::make_unique<Less>()));
    e.number.Checks().Add(std::make_unique<Add>(e, c, d, std::make_unique<Greater>()));
    f.number.Checks().Add(std::make_unique<Add>(f, c, d, std::make_unique<Greater>()));

    bitmap =
        gfx::load_picture(std::filesystem::path(app_paths().program_pictures_dir) / "belt.png");
    picture.Create(this, none, bitmap.IsEmpty() ? nullptr : &bitmap, true);
    layout.Set(&picture, grid.Range(3, 7, 5, 15), 15);
    return 0;
}

void BeltLayer::OnValueChanged(int row) {
    // Editing a diameter changes neither choice; it only leads to a new calculation from the
    // values already taken as given.
    if (row == A || row == B)
        givenSpeed = row == A ? 0 : 1;
    else if (row == E || row == F)
        givenLength = row == E ? 0 : 1;
    Recalculate();
}

void BeltLayer::OnUnitChanged(int row) {
    const Unit unit = rows[size_t(row)].Unit();
    // The new unit is offered only to rows of the same kind, speeds or lengths. A change of unit
    // does not alter which speed or length counts as given.
    if (row <= B)
        ValueRow::AdoptUnitIfEmpty(unit, {&rows[A], &rows[B]});
    else
        ValueRow::AdoptUnitIfEmpty(unit, {&rows[C], &rows[D], &rows[E], &rows[F]});
    Recalculate();
}

bool BeltLayer::Read(int row, const Unit& into, double& out) {
    try {
        // When GetValue throws, out keeps its former value, so callers preset it or reset it to 0
        // themselves.
        out = rows[size_t(row)].GetValue(into, true);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void BeltLayer::Recalculate() {
    // The belt frequency and the derived speed are emptied first, so that a return further down
    // leaves no result from earlier inputs.
    rows[G].Clear();
    const int knownSpeed = givenSpeed == 0 ? A : B;
    const int otherSpeed = givenSpeed == 0 ? B : A;
    // The known diameter belongs to the sheave whose speed is given: with the driven speed given,
    // it is the driven diameter.
    const int knownDiameter = givenSpeed == 0 ? C : D;
    const int otherDiameter = givenSpeed == 0 ? D : C;
    rows[size_t(otherSpeed)].Clear();

    // Every length below is read in the known diameter's unit, so diameters in millimetres and a
    // belt in metres can be combined. A diameter of 0 marks one that could not be read, which the
    // later tests for greater than 0 turn away.
    const Unit lengthUnit = rows[size_t(knownDiameter)].Unit();
    double dKnown = 0;
    double dOther = 0;
    if (!Read(knownDiameter, r6600::kUnitEmpty, dKnown))
        dKnown = 0;
    if (!Read(otherDiameter, lengthUnit, dOther))
        dOther = 0;

    double belt = 0;
    if (givenLength == 1) {
        if (dKnown > 0 && dOther > 0) {
            double c = 0;
            if (Read(F, lengthUnit, c)) {
                const double dl = std::max(dKnown, dOther);
                const double ds = std::min(dKnown, dOther);
                // beta is the angle by which the straight runs lean when the sheaves differ in
                // size. While the diameters together stay below the centre distance, the argument
                // is under 0.5, well inside the range of asin.
                const double beta = std::asin((dl - ds) / (2 * c));
                // Two straight runs plus the arcs around both sheaves, the larger wrapped by more
                // than half a turn and the smaller by less. Diameters 200 and 100 at a distance of
                // 500 give beta 0.1002 and 995.0 + 471.2 + 10.0, about 1476.2.
                belt = 2 * c * std::cos(beta) + kPi / 2 * (dl + ds) + beta * (dl - ds);
                try {
                    rows[E].SetValue(belt, lengthUnit);
                } catch (const std::exception&) {
                    rows[E].Clear();
                }
            }
        } else {
            rows[E].Clear();
        }
    } else {
        if (!Read(E, lengthUnit, belt))
            belt = 0;
        // With the belt length given, the centre distance is not worked back from it, so its field
        // is emptied.
        rows[F].Clear();
    }

    double n = 0;
    if (!Read(knownSpeed, r6600::kUnitEmpty, n))
        return;
    const Unit speedUnit = rows[size_t(knownSpeed)].Unit();
    try {
        // Both rims move at the belt's speed, so the speeds are inverse to the diameters: 1500 rpm
        // on 100 drives a sheave of 200 at 750 rpm.
        if (dKnown > 0 && dOther > 0)
            rows[size_t(otherSpeed)].SetValue(n * dKnown / dOther, speedUnit);
    } catch (const std::exception&) {
        rows[size_t(otherSpeed)].Clear();
    }
    try {
        // The belt's travel per unit of time divided by its length. The length units cancel, so
        // the result is in the given speed's unit: diameter 100 at 1500 rpm with a belt of 1476.2
        // gives about 319 rpm. The other diameter is not needed when the belt length was typed.
        if (belt > 0 && n > 0)
            rows[G].SetValue(kPi * dKnown * n / belt, speedUnit);
    } catch (const std::exception&) {
        rows[G].Clear();
    }
}
