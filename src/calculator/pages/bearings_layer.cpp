/*
 * Builds the page's input and result rows and keeps one bearing record from which the five
 * frequencies are computed. Editing a geometry row replaces the record with the typed values;
 * choosing through the designation fills it from the search dialog, and the designation's notifier
 * then brings its values into the rows. Both paths, like a change of speed or race, end in
 * UpdateFrequencies, which multiplies the record's factors by the speed.
 */
#include "calculator/pages/bearings_layer.h"

#include <exception>
#include <filesystem>

#include "platform/gfx/picture.h"
#include "system/app_paths.h"
#include "texts/bearing_texts.h"
#include "texts/common_texts.h"
#include "texts/unit_factors.h"
#include "widgets/find_dlg.h"
#include "widgets/grid_layout.h"
#include "widgets/my_dialog.h"
#include "widgets/smart_value_comparators.h"
#include "widgets/value_checker.h"

namespace {

using Row = smart::ValueEntry<double>;
using Greater = ValueCheckerLowLimitExcl<double>;
using Less = ValueCheckerHighLimitExcl<double>;

}  // namespace

bool BearingsLayer::DesignationHandler::Edit(smart::Display& display) {
    (void)display;
    return page_.ChooseBearing();
}

BearingsLayer::~BearingsLayer() {
    // The window is destroyed here because the rows, the picture and the notifiers are members:
    // they still exist during this body and are gone right after it.
    if (IsWindow())
        DestroyWindow();
}

int BearingsLayer::OnCreate() {
    if (CalculatorLayer::OnCreate() == -1)
        return -1;
    const texts::BearingsCalculatorSection& t = texts::BearingsCalculator();
    const texts::BearingSettingsDlgSection& s = texts::BearingSettingsDlg();
    GridLayout grid(GridLayout::MakeWeightedPositions(100, 3, 3, {2, 1, 2, 1, 2, 1}, 6),
                    GridLayout::MakePositions(100, 0, 3, 16));
    const gfx::Rect none;

    AddLabel(texts::Calculator().BearingsCalculator, grid.Range(0, 0, 6, 1), gfx::DT_CENTER);

    // The left block: each row's label over columns 0 and 1, its fields on the next grid row.
    auto input = [&](auto& row, const std::wstring& text, const r6600::Unit& unit, size_t gridRow,
                     Ftion* changed, Ftion* unitChanged) {
        AddLabel(text, grid.Range(0, gridRow, 2, gridRow + 1), gfx::DT_LEFT);
        row.Create(this, none, none, page_display_style(true, gfx::DT_LEFT),
                   page_display_style(unitChanged != nullptr, gfx::DT_LEFT), text, unit, changed,
                   unitChanged);
        layout.Set(&row.number, grid.Cell(0, gridRow + 1), 15);
        layout.Set(&row.unit, grid.Cell(1, gridRow + 1), 15);
        // A row without a unit callback has a fixed unit, so its unit field is locked.
        if (unitChanged == nullptr)
            row.unit.SetEditable(false);
    };
    // Number and unit share one callback, since a new unit changes the speed as much as a new
    // number does.
    input(speedRow, texts::Common().Speed, SpeedUnitRecord(), 1, &speedChanged, &speedChanged);
    // The list is a member, so the pointer given to the unit field stays valid as long as the
    // page; changing the vector later could move its storage.
    speedUnits = {r6600::kUnitRpm, r6600::kUnitHz, r6600::kUnitCpm, r6600::kUnitCps};
    speedRow.unit.SetOptions(speedUnits.data(), int(speedUnits.size()));
    speedRow.number.Checks().Add(std::make_unique<Greater>(0));

    AddLabel(s.BearingRotationRace, grid.Range(0, 6, 2, 7), gfx::DT_LEFT);
    raceSelector.Create(this, none, page_display_style(true, gfx::DT_LEFT), L"");
    raceSelector.SetTitle(s.BearingRotationRace);
    raceSelector.SetOptions(races.data(), int(races.size()));
    raceSelector.SetFormatters([](const unsigned char& race) -> std::wstring {
        const texts::BearingSettingsDlgSection& texts = texts::BearingSettingsDlg();
        return race == 1 ? texts.RotationRaceOut : texts.RotationRaceIn;
    });
    raceSelector.SetNotifier(&raceChanged);
    layout.Set(&raceSelector, grid.Cell(0, 7), 15);

    // The diameters carry no unit because the usual factor formulas use only their ratio: 10 and
    // 50 give the same factors as 1 and 5. Both must be typed in the same unit.
    input(ballsRow, t.NmbBalls + L" (Nb)", r6600::kUnitEmpty, 8, &geometryChanged, nullptr);
    input(ballDiameterRow, t.BallDiam + L" (Bd)", r6600::kUnitEmpty, 10, &geometryChanged, nullptr);
    input(pitchDiameterRow, t.PitchDiam + L" (Pd)", r6600::kUnitEmpty, 12, &geometryChanged,
          nullptr);
    input(contactAngleRow, t.ContactAngle + L" (\u03C6)", r6600::kUnitDegree, 14, &geometryChanged,
          nullptr);
    ballsRow.number.Checks().Add(std::make_unique<ValueCheckerLowLimitExcl<int>>(0));
    ballDiameterRow.number.Checks().Add(std::make_unique<Greater>(0));
    // The two diameters limit each other: the ball diameter has to stay below the pitch diameter,
    // and the pitch row holds the same rule from its side, so it applies whichever of them is
    // edited.
    ballDiameterRow.number.Checks().Add(std::make_unique<smart::ValueEntryComparator<double>>(
        ballDiameterRow, pitchDiameterRow, std::make_unique<Less>(0.0, pitchDiameterRow.Label())));
    pitchDiameterRow.number.Checks().Add(std::make_unique<Greater>(0));
    pitchDiameterRow.number.Checks().Add(std::make_unique<smart::ValueEntryComparator<double>>(
        pitchDiameterRow, ballDiameterRow,
        std::make_unique<Greater>(0.0, ballDiameterRow.Label())));

    AddLabel(t.Designation, grid.Range(3, 1, 5, 2), gfx::DT_LEFT);
    designation.Create(this, none, page_display_style(true, gfx::DT_LEFT), L"");
    designation.SetHandler(&designationHandler);
    designation.SetNotifier(&bearingChosen);
    layout.Set(&designation, grid.Range(3, 2, 5, 3), 15);

    bitmap =
        gfx::load_picture(std::filesystem::path(app_paths().program_pictures_dir) / "bearing.png");
    picture.Create(this, none, bitmap.IsEmpty() ? nullptr : &bitmap, true);
    layout.Set(&picture, grid.Range(2, 4, 3, 16), 15);

    // The names follow the order of ResultId, because the loop uses one index for the name and the
    // row, and UpdateFrequencies later fills the rows by the same index.
    const std::array<const std::wstring*, kResults> names{&s.BPFO, &s.BPFI, &s.BSF, &s.BSF2,
                                                          &s.FTF};
    for (int i = 0; i < kResults; ++i) {
        Row& r = results[size_t(i)];
        // A result takes two grid rows, label above fields: BPFO uses rows 6 and 7, FTF rows 14
        // and 15, the last of the 16.
        const size_t gridRow = size_t(6 + 2 * i);
        AddLabel(*names[size_t(i)], grid.Range(4, gridRow, 6, gridRow + 1), gfx::DT_LEFT);
        r.Create(this, none, none, page_display_style(false, gfx::DT_RIGHT),
                 page_display_style(false, gfx::DT_LEFT), *names[size_t(i)], FreqUnitRecord(),
                 nullptr, nullptr);
        r.number.SetEditable(false);
        r.unit.SetEditable(false);
        layout.Set(&r.number, grid.Cell(4, gridRow + 1), 15);
        layout.Set(&r.unit, grid.Cell(5, gridRow + 1), 15);
    }
    return 0;
}

int BearingsLayer::EffectiveKind() const {
    // The record's own kind says 2 when none of its eight values is set; otherwise the
    // page's option (named, geometry or none) decides.
    constexpr int32_t kDefinesNothing = 2;
    if (bearing.bearing.GetEffectiveKind() == kDefinesNothing)
        return r6600::ChannelBearing::kOptionNone;
    return bearing.bearingOption;
}

void BearingsLayer::UpdateFrequencies() {
    const r6600::BearingDefinition& b = bearing.bearing;
    if (EffectiveKind() == r6600::ChannelBearing::kOptionNone)
        return;
    // Factors carried by the bearing itself hold whichever race turns, so only a geometry has to
    // wait for the race.
    if (!b.UsesUserFactors() && !raceSelector.HasValue())
        return;
    // One unit serves all five results, as the rows are created with the same unit and their unit
    // fields are locked. The factors are plain multiples of the shaft speed, so a speed read in
    // this unit gives results in it: 1800 rpm read as 30 Hz with a factor of 3.5 gives 105 Hz.
    const r6600::Unit unit = results[BPFO].Unit();
    double speed = 0;
    try {
        speed = speedRow.GetValue(unit, true);
    } catch (const std::exception&) {
        return;
    }
    const double bsf = b.GetBsfFactor() * speed;
    // The order must match ResultId. Only the cage factor asks which race rotates: the other three
    // depend on the speed between the races, which is the same either way, while the cage turns at
    // a different speed.
    const std::array<double, kResults> values{
        b.GetBpfoFactor() * speed, b.GetBpfiFactor() * speed, bsf, 2 * bsf,
        b.GetFtfFactor(bearing.IsOuterRaceRotating()) * speed};
    for (int i = 0; i < kResults; ++i) {
        // Each row has its own try, so a value that cannot be set empties that row and the others
        // still get theirs.
        try {
            results[size_t(i)].SetValue(values[size_t(i)], unit);
        } catch (const std::exception&) {
            results[size_t(i)].Clear();
        }
    }
}

void BearingsLayer::OnRaceChanged() {
    // An empty selector leaves the record's race as it was.
    if (raceSelector.HasValue())
        bearing.outerRaceRotates = raceSelector.Value();
    UpdateFrequencies();
}

bool BearingsLayer::AskRace() {
    raceSelector.EditSelf();
    // The answer is judged by what the selector holds after the dialog, so a race chosen earlier
    // counts too. On false the record is not touched.
    if (!raceSelector.HasValue())
        return false;
    bearing.outerRaceRotates = raceSelector.Value();
    return true;
}

void BearingsLayer::OnGeometryChanged() {
    // The geometry no longer belongs to a named bearing.
    designation.SetText(L"", true);
    bearing.Clear();
    // The dialog opens only when no race is chosen yet; declining it ends the update before any
    // geometry value is asked for.
    if (!raceSelector.HasValue() && !AskRace())
        return;
    r6600::BearingDefinition geometry;
    try {
        // The values go into a local definition first, so a failure at any of the four leaves no
        // half-filled geometry in the record. The empty unit stands for the row's own, which makes
        // the contact angle one in degrees.
        geometry.rollingElements = ballsRow.GetCountAsking();
        geometry.elementDiameter = ballDiameterRow.GetValueAsking(r6600::kUnitEmpty);
        geometry.pitchDiameter = pitchDiameterRow.GetValueAsking(r6600::kUnitEmpty);
        geometry.contactAngle = contactAngleRow.GetValueAsking(r6600::kUnitEmpty);
    } catch (const std::exception&) {
        return;
    }
    bearing.SetGeometry(&geometry);
    UpdateFrequencies();
}

// The search starts from the current bearing, and the record and the shown name change only when
// the dialog is accepted. The rows are not filled here; that is left to ShowBearing.
bool BearingsLayer::ChooseBearing() {
    widgets::DlgFindBear find(bearing);
    if (find.DoModal() != widgets::kDialogAccepted)
        return false;
    find.GetResult(bearing);
    designation.SetText(bearing.bearing.GetName(), true);
    return true;
}

void BearingsLayer::ShowBearing() {
    if (EffectiveKind() != r6600::ChannelBearing::kOptionNamed)
        return;
    const r6600::BearingDefinition& b = bearing.bearing;
    if (b.UsesUserFactors()) {
        // The factors replace the geometry, and the race does not matter.
        raceSelector.ClearValue();
        for (Row* row : {&ballDiameterRow, &pitchDiameterRow, &contactAngleRow})
            row->Clear();
        ballsRow.Clear();
        UpdateFrequencies();
        return;
    }
    ballsRow.SetValue(b.rollingElements, r6600::kUnitEmpty);
    ballDiameterRow.SetValue(b.elementDiameter, r6600::kUnitEmpty);
    pitchDiameterRow.SetValue(b.pitchDiameter, r6600::kUnitEmpty);
    contactAngleRow.SetValue(b.contactAngle, r6600::kUnitEmpty);
    // The race is asked for with every bearing shown this way, even if one is already selected.
    // The answer needs no test here: with no race chosen, UpdateFrequencies returns without
    // changing the results.
    AskRace();
    UpdateFrequencies();
}
