/*
 * Computes a chain of gear stages from one input speed. A change of the speed recomputes the
 * stages from first to last; a change of a teeth number recomputes its own stage and then the
 * later ones, because each stage reads the output of the one before it. That output is passed on
 * as a number in storedOutput, while its field shows it with a limited number of digits. A stage
 * that cannot be computed clears its results, and the stages after it then clear theirs too.
 */
#include "calculator/pages/gear_layer.h"

#include <algorithm>
#include <cwctype>
#include <exception>

#include "platform/gfx/picture.h"
#include "system/app_paths.h"
#include "texts/bearing_texts.h"
#include "texts/common_texts.h"
#include "texts/gearbox_texts.h"
#include "texts/unit_factors.h"
#include "widgets/drawing_style.h"
#include "widgets/grid_layout.h"
#include "widgets/value_checker.h"

namespace {

using Row = smart::ValueEntry<double>;
using Teeth = smart::ValueEntry<int>;

}  // namespace

// Skips leading spaces and one sign, then counts digits on both sides of the first point and stops
// at the first other character. Zeros count as well: "1480.5" gives 5 and "0.05" gives 3. "1.5e3"
// stops at the e with 2 digits, which the minimum raises to 3, and an empty text gives 3 too.
int output_speed_digits(const std::wstring& speedText) {
    size_t pos = 0;
    while (pos < speedText.size() && std::iswspace(speedText[pos]))
        ++pos;
    if (pos < speedText.size() && (speedText[pos] == L'+' || speedText[pos] == L'-'))
        ++pos;
    int digits = 0;
    bool point = false;
    for (; pos < speedText.size(); ++pos) {
        const wchar_t c = speedText[pos];
        if (c >= L'0' && c <= L'9') {
            ++digits;
        } else if (c == L'.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    return std::max(3, digits);
}

class GearLayer::StageAction final : public Ftion {
  public:
    // Binds a page method to a stage number, so that a callback without arguments can tell which
    // stage was edited. It holds a reference to the page, which owns the action in stageActions.
    StageAction(GearLayer& page, void (GearLayer::*method)(int), int k)
        : page_(page), method_(method), k_(k) {}
    void Invoke() override { (page_.*method_)(k_); }

  private:
    GearLayer& page_;
    void (GearLayer::*method_)(int);
    int k_;
};

GearLayer::~GearLayer() {
    // The window goes while the rows, the picture and the actions still exist, as these members
    // are destroyed after this body.
    if (IsWindow())
        DestroyWindow();
}

int GearLayer::OnCreate() {
    if (CalculatorLayer::OnCreate() == -1)
        return -1;
    const texts::GearboxCalculatorSection& t = texts::GearboxCalculator();
    // The two grids have different columns but the same 16 rows, so the upper part in rows 0 to 5
    // and the stage table from row 7 on line up vertically.
    GridLayout upper(GridLayout::MakeWeightedPositions(100, 3, 3, {2, 1, 2, 1, 2, 1}, 6),
                     GridLayout::MakePositions(100, 0, 3, 16));
    GridLayout grid(
        GridLayout::MakeWeightedPositions(100, 3, 3, {12, 12, 3, 12, 10, 20, 10, 20, 10}, 9),
        GridLayout::MakePositions(100, 0, 3, 16));
    const gfx::Rect none;

    AddLabel(texts::Calculator().GearboxCalculator, upper.Range(0, 0, 6, 1), gfx::DT_CENTER);
    AddLabel(texts::Common().Speed, upper.Range(0, 1, 2, 2), gfx::DT_LEFT);
    speedRow.Create(this, none, none, page_display_style(true, gfx::DT_LEFT),
                    page_display_style(true, gfx::DT_LEFT), texts::Common().Speed,
                    SpeedUnitRecord(), &speedChanged, &speedChanged);
    speedUnits = {r6600::kUnitRpm, r6600::kUnitHz, r6600::kUnitCpm, r6600::kUnitCps};
    speedRow.unit.SetOptions(speedUnits.data(), int(speedUnits.size()));
    // The limit itself is excluded, so a speed of 0 is refused like a negative one.
    speedRow.number.Checks().Add(std::make_unique<ValueCheckerLowLimitExcl<double>>(0));
    layout.Set(&speedRow.number, upper.Cell(0, 2), 15);
    layout.Set(&speedRow.unit, upper.Cell(1, 2), 15);

    bitmap =
        gfx::load_picture(std::filesystem::path(app_paths().program_pictures_dir) / "gearbox.png");
    picture.Create(this, none, bitmap.IsEmpty() ? nullptr : &bitmap, true);
    layout.Set(&picture, upper.Range(2, 1, 6, 6), 15);

    AddLabel(t.NmbOfTeeth, grid.Range(1, 7, 4, 8), gfx::DT_CENTER);
    AddLabel(t.GearmeshFreq, grid.Range(5, 7, 7, 8), gfx::DT_CENTER);
    AddLabel(t.OutputSpeed, grid.Range(7, 7, 9, 8), gfx::DT_CENTER);
    for (int k = 0; k < kStages; ++k) {
        Stage& s = stages[size_t(k)];
        // The stages take every second row: 8, 10, 12 and 14 for k = 0 to 3. A further stage would
        // need row 16, beyond the grid's last row, 15.
        const size_t row = size_t(8 + 2 * k);
        const std::wstring stageText = std::wstring(t.Stage) + L" " + std::to_wstring(k + 1);
        s.label.Create(this, none, page_display_style(false, gfx::DT_LEFT), stageText);
        layout.Set(&s.label, grid.Cell(0, row), 15);
        stageActions.push_back(
            std::make_unique<StageAction>(*this, &GearLayer::OnFirstTeethChanged, k));
        // The vector owns the actions through pointers, so this raw pointer stays valid when later
        // stages make the vector grow.
        Ftion* first = stageActions.back().get();
        stageActions.push_back(
            std::make_unique<StageAction>(*this, &GearLayer::OnSecondTeethChanged, k));
        Ftion* second = stageActions.back().get();
        const std::wstring teeth = stageText + L": " + std::wstring(t.NmbOfTeeth);
        // The teeth rows show no unit field: theirs has no size and no window place.
        s.z1.Create(this, none, none, page_display_style(true, gfx::DT_LEFT),
                    page_display_style(false, gfx::DT_LEFT), teeth + L" 1", r6600::kUnitEmpty,
                    first, nullptr);
        s.z2.Create(this, none, none, page_display_style(true, gfx::DT_LEFT),
                    page_display_style(false, gfx::DT_LEFT), teeth + L" 2", r6600::kUnitEmpty,
                    second, nullptr);
        for (Teeth* z : {&s.z1, &s.z2}) {
            z->number.Checks().Add(std::make_unique<ValueCheckerLowLimitExcl<int>>(0));
            z->unit.ShowWindow(false);
        }
        s.slash.Create(this, none, page_display_style(false, gfx::DT_CENTER), L"/");
        layout.Set(&s.z1.number, grid.Cell(1, row), 15);
        layout.Set(&s.slash, grid.Cell(2, row), 15);
        layout.Set(&s.z2.number, grid.Cell(3, row), 15);
        s.mesh.Create(this, none, none, page_display_style(false, gfx::DT_RIGHT),
                      page_display_style(false, gfx::DT_LEFT), L"", FreqUnitRecord(), nullptr,
                      nullptr);
        s.output.Create(this, none, none, page_display_style(false, gfx::DT_RIGHT),
                        page_display_style(false, gfx::DT_LEFT), L"", SpeedUnitRecord(), nullptr,
                        nullptr);
        for (Row* r : {&s.mesh, &s.output}) {
            r->number.SetEditable(false);
            r->unit.SetEditable(false);
        }
        layout.Set(&s.mesh.number, grid.Cell(5, row), 15);
        layout.Set(&s.mesh.unit, grid.Cell(6, row), 15);
        layout.Set(&s.output.number, grid.Cell(7, row), 15);
        layout.Set(&s.output.unit, grid.Cell(8, row), 15);
    }
    return 0;
}

// Works out mesh = z1 * n and output = mesh / z2. An input speed of 1500 with 20 and 40 teeth
// gives a mesh value of 30000 and an output of 750, which is the input of the next stage.
void GearLayer::RecomputeStage(int k, bool askFirst, bool askSecond) {
    if (k < 0 || k >= kStages)
        return;
    Stage& s = stages[size_t(k)];
    s.output.SetUnit(speedRow.Unit());
    try {
        double n = 0;
        if (k == 0) {
            n = speedRow.GetValue(r6600::kUnitEmpty, true);
        } else {
            // The parse is there for its exception: the empty text of a cleared stage ends in the
            // catch below, so this stage is cleared too. The number comes from storedOutput, which
            // keeps its old value when a stage is cleared and so must not be used without this
            // check.
            smart::parse_double_text(stages[size_t(k - 1)].output.number.Text());
            n = storedOutput[size_t(k - 1)];
        }
        const int z1 = askFirst ? s.z1.GetValueAsking(r6600::kUnitEmpty)
                                : s.z1.GetValue(r6600::kUnitEmpty, true);
        const int z2 = askSecond ? s.z2.GetValueAsking(r6600::kUnitEmpty)
                                 : s.z2.GetValue(r6600::kUnitEmpty, true);
        // The test also keeps a zero z2 out of the division. When it fails, control falls through
        // to the clearing at the end, as it does after an exception.
        if (n > 0 && z1 > 0 && z2 > 0) {
            const double mesh = z1 * n;
            const double output = mesh / z2;
            storedOutput[size_t(k)] = output;
            // The precision is set before SetValue so that the new text is made with it.
            s.output.precision = output_speed_digits(speedRow.number.Text());
            s.mesh.SetValue(mesh, speedRow.Unit());
            s.output.SetValue(output, r6600::kUnitEmpty);
            return;
        }
    } catch (const std::exception&) {
    }
    s.mesh.Clear();
    s.output.Clear();
}

void GearLayer::OnSpeedChanged() {
    for (int k = 0; k < kStages; ++k)
        RecomputeStage(k, false, false);
}

void GearLayer::OnFirstTeethChanged(int k) {
    // The first number has just been edited, so the question is for the second one. The later
    // stages are recomputed without asking, so that an edit in one stage does not open editors in
    // the others.
    RecomputeStage(k, false, true);
    for (int j = k + 1; j < kStages; ++j)
        RecomputeStage(j, false, false);
}

void GearLayer::OnSecondTeethChanged(int k) {
    RecomputeStage(k, true, false);
    for (int j = k + 1; j < kStages; ++j)
        RecomputeStage(j, false, false);
}
