/*
 * Shows one balancing plane as a column of fields, rotor pictures and graphs, in a values view or
 * a result view that share the same area. Create makes all child windows hidden, Layout gives them
 * their rows, and ShowValues or ShowResults then hides the other view and fills its own from the
 * balancer data. Layout has to run before ShowValues, because the space for the pictures and the
 * polar graph is measured from the amplitude field and the point label. During a measurement
 * ShowLive replaces just the reading. The Typed methods hand the field contents back to the caller
 * and store nothing themselves.
 */
#include "balancing/balancer_plane_column.h"

#include <algorithm>
#include <cmath>

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include "instrument/instrument_globals.h"
#include "balancing/balancer_data.h"
#include "core/app_constants.h"
#include "core/definitions.h"
#include "core/param_texts_unkeyed.h"
#include "core/phasor.h"
#include "core/unit_conversion.h"
#include "texts/balancing_texts.h"
#include "texts/balancing_value_texts.h"
#include "texts/common_texts.h"
#include "texts/number_texts.h"
#include "texts/unit_texts.h"
#include "texts/value_formats.h"
#include "widgets/gui_utilities.h"

namespace {

// NaN is tested separately, so that a missing number is neither coloured as an error nor used in a
// calculation.
bool valid(double x) {
    return r6600::is_valid_value(x) && !std::isnan(x);
}

// The play kind of the rotor pictures: a movie with a defined rotation, else an animation.
int play_kind(const r6600::BalancingSetup& setup) {
    return setup.rotation != 2 ? 1 : 0;
}

}  // namespace

// Length along the rim between the zero mark and the angle, in the radius unit. The sign of the
// angle is dropped, so 90 and -90 degrees at a radius of 100 mm both give 90 * pi / 180 * 100,
// about 157.08 mm.
double correction_arc_length(double angle, double radiusMm, const r6600::Unit& radiusUnit) {
    double radius = radiusMm;
    try {
        radius = r6600::convert_value_or_throw(radiusMm, &r6600::kUnitMillimetre, &radiusUnit);
    } catch (const std::exception&) {
        // A conversion that throws leaves the radius as the plain millimetre number, so the
        // display goes on without an exception.
        radius = radiusMm;
    }
    return std::fabs(r6600::normalize_angle(angle)) * M_PI / 180.0 * radius;
}

BalancerPlaneColumn::BalancerPlaneColumn(ui::Window& window, const BalancerColumnTheme& theme,
                                         BalancerData& data, int32_t plane)
    : window_(window), theme_(theme), data_(data), plane_(plane) {}

BalancerPlaneColumn::~BalancerPlaneColumn() {
    // Each field has two owners, the list and its named pointer. With the list emptied first, the
    // resets below drop the column's last reference, while the picture and graph members still
    // exist.
    fields_.clear();
    for (auto& f : blocks_)
        f.reset();
    for (auto& f : results_)
        f.reset();
    amplitude_.reset();
    phase_.reset();
    speed_.reset();
    amplitudeFactor_.reset();
    phaseFactor_.reset();
    initial_.reset();
    effect_.reset();
}

// Creates an empty field in the given group and also enters it in fields_, the list through which
// ShowValues and ShowResults enable or disable the whole column at once. A field made without this
// method would miss that switching.
std::shared_ptr<Display3> BalancerPlaneColumn::NewField(Display3Group* group,
                                                        const wchar_t* label) {
    auto field = std::make_shared<Display3>();
    field->Create(group, &window_, theme_.valueFont, theme_.labelFont, theme_.textColour,
                  theme_.background, theme_.background, label);
    // Opaque labels: the window clips its children, so it cannot repaint what a hidden field
    // of the other view left beneath a transparent one.
    field->SetColours(theme_.textColour, theme_.background);
    fields_.push_back(field);
    return field;
}

void BalancerPlaneColumn::Create(Display3Group* valuesGroup, Display3Group* resultGroup) {
    main_.Create(&window_);
    correction_.Create(&window_);
    // One trial player per plane, in plane order: ShowPicture uses the plane index of a trial run
    // as the index into this list.
    for (int32_t p = 0; p < data_.Project().GetPlaneCount(); ++p) {
        trials_.push_back(std::make_unique<BalancerPicturePlayer>());
        trials_.back()->Create(&window_);
    }
    // The windows start with empty rectangles; Layout and LayoutPictures give them their real
    // place later.
    result_.Create(widgets::kPlainWindowClass, L"", ui::WS_CHILD, {0, 0, 0, 0}, &window_, 0);
    polar_.CreateChild(&window_, {0, 0, 0, 0}, 0);
    const int h = theme_.rowHeight;
    pointLabel_.Create(L"", &window_, theme_.labelFont, theme_.textColour, theme_.background, 0, 0, 0, h,
                       ui::SS_LEFT, 0);
    amplitude_ = NewField(valuesGroup, L"");
    phase_ = NewField(valuesGroup, L"");
    speed_ = NewField(valuesGroup, L"");
    amplitudeFactor_ = NewField(valuesGroup, L"");
    phaseFactor_ = NewField(valuesGroup, L"");
    initial_ = NewField(valuesGroup, L"");
    effect_ = NewField(valuesGroup, L"");
    planeTitle_.Create(L"", &window_, theme_.labelFont, theme_.textColour, theme_.background, 0, 0, 0, h,
                       ui::SS_LEFT, 0);
    trialNote_.Create(L"", &window_, theme_.statusFont, theme_.textColour, theme_.background, 0, 0, 0, h,
                      ui::SS_LEFT, 0);
    correctionTitle_.Create(L"", &window_, theme_.labelFont, theme_.textColour, theme_.background, 0, 0, 0, h,
                            ui::SS_LEFT, 0);
    for (auto& f : blocks_)
        f = NewField(valuesGroup, L"");
    for (auto& f : results_)
        f = NewField(resultGroup, L"");
    // Both views start hidden, so nothing appears until ShowValues or ShowResults has chosen one.
    ShowValueFields(false);
    ShowResultFields(false);
}

// Places the rows of both views, whichever is visible, so a change of view needs no new layout of
// the fields. The values view's pictures and polar graph are left to LayoutPictures, since their
// size depends on the loaded frames.
void BalancerPlaneColumn::Layout(int left, int right, int height, int h, int angleBottom,
                                 int qualityBottom) {
    left_ = left;
    right_ = right;
    rowHeight_ = h;
    // Values view from the bottom: factors and effect never show together.
    int y = height - 3;
    phaseFactor_->PlaceAbove(left, right, y, h);
    effect_->PlaceAbove(left, right, y, h);
    y -= h;
    amplitudeFactor_->PlaceAbove(left, right, y, h);
    initial_->PlaceAbove(left, right, y, h);
    y -= h;
    speed_->PlaceAbove(left, right, y, h);
    y -= h;
    phase_->PlaceAbove(left, right, y, h);
    y -= h;
    amplitude_->PlaceAbove(left, right, y, h);
    // One row stays free between the angle field of the window above and the point label.
    const int pointTop = angleBottom + h;
    pointLabel_.MoveWindow({left, pointTop, right, pointTop + h});
    // LayoutPictures takes this as the upper edge of the picture area.
    pointBottom_ = pointTop + h;
    // The sliding block fields fill the column from the top downwards, each starting where the one
    // before it ended.
    int top = 0;
    for (auto& f : blocks_)
        top = f->Place(left, right, top, h);

    // Result view from the bottom.
    y = height - 3;
    // Going from the last index to the first puts field 0 in the top row, so the results read
    // downwards in index order.
    for (int i = kResultFields - 1; i >= 0; --i)
        y = results_[static_cast<size_t>(i)]->PlaceAbove(left, right, y, h);
    // Mode 2 is the sliding block mode, in which ShowResults hides the trial note; its row is then
    // given to the picture.
    if (data_.Project().GetSetup().correctionWeightMode != 2) {
        trialNote_.MoveWindow({left, y - h, right, y});
        y -= h;
    }
    correctionTitle_.MoveWindow({left, y - h, right, y});
    const int correctionTop = y - h;
    const int titleTop = qualityBottom + h;
    planeTitle_.MoveWindow({left, titleTop, right, titleTop + h});
    // Free height between the plane title and the correction title. It is negative in a very low
    // window, which the clamp to 0 below catches.
    const int gap = correctionTop - (titleTop + h);
    const int w = right - left + 6;  // the column's share of the width
    // The picture takes nine tenths of the gap and is centred in it: a gap of 200 gives a height
    // of 180 with 10 above and below.
    const int pictureHeight = std::max(gap - gap / 10, 0);
    // The width is nine tenths of the column too, but at most half the screen. A column 300 wide
    // gives 270, with 15 left free on each side.
    const int pictureWidth =
        std::max(std::min((w - 6) - (w - 6) / 10, r6600::screen_area().width / 2), 0);
    const int x = left + ((right - left) - pictureWidth) / 2;
    const int yTop = titleTop + h + (gap - pictureHeight) / 2;
    result_.MoveWindow({x, yTop, x + pictureWidth, yTop + pictureHeight});
}

// Switches the whole values view at once. ShowValues does not use it for showing, because which
// fields appear there depends on the run and the setup.
void BalancerPlaneColumn::ShowValueFields(bool show) {
    for (Display3* f : {amplitude_.get(), phase_.get(), speed_.get(), amplitudeFactor_.get(),
                        phaseFactor_.get(), initial_.get(), effect_.get()})
        f->Show(show);
    for (auto& f : blocks_)
        f->Show(show);
    pointLabel_.ShowWindow(show);
    polar_.ShowWindow(show);
}

void BalancerPlaneColumn::ShowResultFields(bool show) {
    for (auto& f : results_)
        f->Show(show);
    planeTitle_.ShowWindow(show);
    trialNote_.ShowWindow(show);
    correctionTitle_.ShowWindow(show);
    result_.ShowWindow(show);
}

// Pausing comes with hiding, so that no player keeps its timers running while invisible.
// Afterwards shown_ is null and StopPicture has nothing to do.
void BalancerPlaneColumn::HidePictures() {
    main_.Pause();
    main_.ShowWindow(false);
    correction_.Pause();
    correction_.ShowWindow(false);
    for (auto& t : trials_) {
        t->Pause();
        t->ShowWindow(false);
    }
    shown_ = nullptr;
}

std::wstring BalancerPlaneColumn::AmplitudeUnit() const {
    const r6600::BalancingSetup& setup = data_.Project().GetSetup();
    const int32_t detection = setup.GetEffectiveDetection();
    return format_unit_label_text(&setup.vibrationUnit, &detection, nullptr, false, false, false,
                                  nullptr);
}

std::wstring BalancerPlaneColumn::AngleUnit() const {
    return degree_direction_marker(data_.Project().GetSetup().angleAgainstRotation != 0);
}

// A mark colours the field only when there is a valid value; a missing value keeps the normal text
// colour.
void BalancerPlaneColumn::Colour(Display3& field, bool marked, double value) {
    field.SetColours(marked && valid(value) ? theme_.warningColour : theme_.textColour,
                     theme_.background);
    field.Repaint();
}

// Loads the pictures for the present setup and divides the space between the point label and the
// amplitude field. A narrow rotor picture leaves room for the polar graph on its right, a wide one
// takes the centre alone, and without a picture the graph takes the centre. The players stay
// hidden here; ShowPicture reveals one.
void BalancerPlaneColumn::LayoutPictures() {
    const r6600::BalancingSetup& setup = data_.Project().GetSetup();
    const int xl = amplitude_->GetLeft();
    const int xr = amplitude_->GetRight();
    const int y0 = pointBottom_;
    const int hgt = amplitude_->GetTop() - y0;
    const int xc = (xl + xr) / 2;
    const int kind = play_kind(setup);
    if (hgt > 0) {
        // The run kind 0 has no effect here because the initial flag is set. The disabled picture
        // is requested as well, since ShowPicture may disable the player.
        main_.Show(hgt, true, setup, false, plane_, 0, kind, true);
        correction_.Show(hgt, true, setup, false, plane_, -1, kind, false);
    }
    // A type without pictures still loads the neutral frame, so the frame count alone would not
    // tell that there is no rotor picture.
    const bool hasMain = hgt > 0 && !main_.HasNoPictures() && main_.FrameCount() > 0;
    const gfx::Size mainSize = main_.GetSize();
    // The main picture decides for all players. In a column 400 wide, a picture of 199 is narrow
    // and one of 200 is not.
    const bool narrow = !hasMain || mainSize.cx < (xr - xl) / 2;
    if (hasMain) {
        for (size_t k = 0; k < trials_.size(); ++k)
            trials_[k]->Show(hgt, true, setup, false, plane_, static_cast<int>(k), kind, false);
        auto place = [&](BalancerPicturePlayer& player) {
            const gfx::Size size = player.GetSize();
            // Trial and correction pictures get the same position rule as the main one, so the
            // rotor stays in place when the run changes.
            const int x = narrow ? xc - size.cx - 1 : xc - size.cx / 2;
            player.MoveTo(x, y0 + hgt / 2 - size.cy / 2);
            player.ShowWindow(false);
        };
        place(main_);
        place(correction_);
        for (auto& t : trials_)
            place(*t);
    }
    gfx::Rect polar;
    if (narrow && hasMain) {
        // An odd column width needs one more pixel to keep the outer margins equal. With xl 0 and
        // a picture 150 wide, xr 400 puts the picture at 49 to 199 and the graph at 201 to 351; xr
        // 401 moves the graph to 202 to 352. The margin is 49 on both sides each time.
        const int x = (xr - xl) % 2 != 0 ? xc + 2 : xc + 1;
        const int y = y0 + hgt / 2 - mainSize.cy / 2;
        polar = {x, y, x + mainSize.cx, y + mainSize.cy};
    } else if (!hasMain) {
        // The square keeps 10 pixels of the height free and is limited to 0 to 200: a height of
        // 150 gives 140, one of 300 gives 200.
        const int side = std::max(std::min(hgt - 10, 200), 0);
        const int yc = y0 + hgt / 2;
        polar = {xc - side / 2, yc - side / 2, xc - side / 2 + side, yc - side / 2 + side};
    }
    polar_.MoveWindow(polar);
}

// Picks the player for the current run and starts it. It relies on LayoutPictures having loaded
// and placed the players, and with no rotor picture it leaves shown_ null.
void BalancerPlaneColumn::ShowPicture() {
    HidePictures();
    if (main_.HasNoPictures() || main_.FrameCount() == 0)
        return;
    const r6600::ProjectBalancer& project = data_.Project();
    const int32_t selected = data_.SelectedPlane();
    const int32_t run = data_.CurrentRun();
    bool enable = true;
    // While another plane is selected, this column shows the initial picture disabled, whatever
    // the run is. A negative selection means that no plane is singled out.
    if (selected >= 0 && selected != plane_) {
        shown_ = &main_;
        enable = false;
    } else if (run == 0) {
        shown_ = &main_;
    } else if (project.IsTrialRun(run)) {
        // A negative plane index becomes a huge unsigned number here and so fails the range check,
        // which leads to the main picture.
        const size_t k = static_cast<size_t>(project.PlaneIndex(run));
        shown_ = k < trials_.size() ? trials_[k].get() : &main_;
    } else {
        shown_ = &correction_;
    }
    shown_->EnableWindow(enable);
    shown_->ShowWindow(true);
    shown_->Play(project.GetSetup(), kPicturePeriodMs);
}

// The picture stays visible on its first frame and shown_ is kept; only the movement ends.
void BalancerPlaneColumn::StopPicture() {
    if (shown_ != nullptr)
        shown_->Pause();
}

void BalancerPlaneColumn::SetScale(double scale) {
    // The spectrum is taken again: an entered or stored reading may have moved the project's
    // entries since the graph got it, and the graph only borrows it.
    polar_.SetSpectrum(data_.GetSpectrum(plane_));
    polar_.SetScale(scale);
    polar_.Redraw();
}

// Common path of stored and live readings. Redraw of the polar graph is left to the callers:
// ShowValues calls it at its end and SetScale after a new scale.
void BalancerPlaneColumn::FillReading(double amplitude, double phase, double speed, bool marks) {
    amplitude_->SetValueText(format_value_trimmed(amplitude, false));
    phase_->SetValueText(format_phase(phase));
    // The speed with the decimals of its unit (RPM whole, Hz tenths), as the other speed
    // fields of the program show it.
    speed_->SetValueText(format_by_unit(speed, data_.Project().GetSetup().speedUnit));
    // Without marks the flags stay false, so a live reading also clears the warning colours left
    // by the stored one.
    bool a = false, p = false, s = false, w = false;
    if (marks)
        data_.Project().ErrorMarks(data_.CurrentRun(), plane_, a, p, s, w);
    Colour(*amplitude_, a, amplitude);
    Colour(*phase_, p, phase);
    Colour(*speed_, s, speed);
    polar_.SetVector(amplitude, phase);
    polar_.SetSpectrum(data_.GetSpectrum(plane_));
}

// Fills the values view for the current run. Labels and units go in first with empty values, then
// the values that exist for this run, and the fields that apply are shown last.
void BalancerPlaneColumn::ShowValues() {
    const r6600::ProjectBalancer& project = data_.Project();
    const r6600::BalancingSetup& setup = project.GetSetup();
    const texts::BalancerSection& b = texts::Balancer();
    const int32_t run = data_.CurrentRun();
    const bool twoPlanes = project.GetPlaneCount() == 2;
    LayoutPictures();
    ShowResultFields(false);
    pointLabel_.SetText(twoPlanes ? fmt::sprintf(L"%s %c", b.Point, wchar_t(L'A' + plane_)).c_str()
                                  : L"");

    const std::wstring amplitudeUnit = AmplitudeUnit();
    const std::wstring angleUnit = AngleUnit();
    // SetAll also empties the value, so the values must be set after this block; fields that get
    // none below stay blank.
    amplitude_->SetAll(b.Ampl + r6600::kColon, L"", amplitudeUnit);
    phase_->SetAll(b.Phase + r6600::kColon, L"", angleUnit);
    speed_->SetAll(b.Speed + r6600::kColon, L"", unit_text_copy(&setup.speedUnit));
    amplitudeFactor_->SetAll(b.DFA, L"", L"");
    phaseFactor_->SetAll(b.DFP, L"", angleUnit);
    initial_->SetAll(run_name(0, project.GetPlaneCount()) + r6600::kColon, L"", amplitudeUnit);
    effect_->SetAll(b.Effect + r6600::kColon, L"", r6600::kPercentSign);
    polar_.SetUnitText(amplitudeUnit);

    double amplitude = 0.0, phase = 0.0, speed = 0.0;
    data_.GetReading(plane_, amplitude, phase, speed);
    FillReading(amplitude, phase, speed, true);

    // Sliding blocks: the entry's angles, "-" for the missing ones of the setup's count.
    const std::vector<double> angles = data_.GetSlidingBlockAngles(plane_);
    const bool blocks = setup.correctionWeightMode == 2;
    blocksInUse_ = 0;
    for (int i = 0; i < kBlockFields; ++i) {
        Display3& f = *blocks_[static_cast<size_t>(i)];
        f.SetAll(fmt::sprintf(L"%s %d", b.SlidingBlock, i + 1) + r6600::kColon, L"", angleUnit);
        // Stored angles are shown even beyond the setup's count. With a count of 3 and two stored
        // angles, fields 0 and 1 show angles, field 2 the no-value text, and the mask becomes 7 if
        // there are that many fields.
        if (static_cast<size_t>(i) < angles.size()) {
            f.SetValueText(format_phase(angles[static_cast<size_t>(i)]));
            blocksInUse_ |= 1u << i;
        } else if (i < setup.slidingBlocks) {
            f.SetValueText(r6600::param_text::unkeyed::kNoValueText);
            blocksInUse_ |= 1u << i;
        }
    }

    const bool trial = project.IsTrialRun(run);
    if (trial) {
        int32_t trialPlane = 0, planeIndex = 0;
        double af = 0.0, pf = 0.0;
        data_.GetInfluenceFactor(plane_, trialPlane, planeIndex, af, pf);
        if (twoPlanes) {
            // The first digit is the plane of the trial weight, the second the plane of this
            // column, both counted from 1: a trial in plane index 0 read in column 1 ends in 12.
            amplitudeFactor_->SetLabel(fmt::sprintf(L"%s%d%d:", b.DFA, trialPlane + 1, plane_ + 1));
            phaseFactor_->SetLabel(fmt::sprintf(L"%s%d%d:", b.DFP, trialPlane + 1, plane_ + 1));
        }
        amplitudeFactor_->SetValueText(format_value_trimmed(af, false));
        phaseFactor_->SetValueText(format_phase(pf));
        bool ma = false, mp = false, ms = false, mw = false;
        project.ErrorMarks(run, plane_, ma, mp, ms, mw);
        // Both factors share the fourth mark, which FillReading leaves unused.
        Colour(*amplitudeFactor_, mw, af);
        Colour(*phaseFactor_, mw, pf);
    }
    double initialAmplitude = 0.0, reduction = 0.0;
    // The order of the tests matters: VibrationReduction fills both numbers and must succeed
    // before they are checked. An initial amplitude of 0 is ruled out because a percentage of it
    // would have no meaning.
    const bool effect = project.IsRunComplete(run) &&
                        project.VibrationReduction(run, plane_, initialAmplitude, reduction) &&
                        valid(initialAmplitude) && initialAmplitude != 0.0 && valid(reduction);
    if (effect) {
        initial_->SetValueText(format_value_trimmed(initialAmplitude, false));
        effect_->SetValueText(format_value_trimmed(reduction, true));
    }

    pointLabel_.ShowWindow(twoPlanes);
    amplitude_->Show(true);
    phase_->Show(true);
    speed_->Show(true);
    // The mask is filled in every mode, so the setup's mode has to be tested here as well.
    for (int i = 0; i < kBlockFields; ++i)
        blocks_[static_cast<size_t>(i)]->Show(blocks && (blocksInUse_ & (1u << i)) != 0);
    amplitudeFactor_->Show(trial);
    phaseFactor_->Show(trial);
    initial_->Show(effect);
    effect_->Show(effect);
    polar_.ShowWindow(true);
    polar_.Redraw();
    ShowPicture();
    const int32_t selected = data_.SelectedPlane();
    // With a plane selected, only its own column accepts input; without a selection all columns
    // do.
    enabled_ = selected < 0 || selected == plane_;
    for (auto& f : fields_)
        f->Enable(enabled_);
    polar_.EnableWindow(enabled_);
    pointLabel_.EnableWindow(enabled_);
}

// Changes the reading only; labels, factors, blocks and pictures stay as the last ShowValues left
// them.
void BalancerPlaneColumn::ShowLive(double amplitude, double phase, double speed) {
    FillReading(amplitude, phase, speed, false);
}

// Fills the result view for the current run. The kind of the correction decides how many rows are
// used and which drawing appears; the text rows and the drawing come from the same correction.
void BalancerPlaneColumn::ShowResults() {
    const r6600::ProjectBalancer& project = data_.Project();
    const r6600::BalancingSetup& setup = project.GetSetup();
    const texts::BalancerSection& b = texts::Balancer();
    const std::wstring& mass = texts::Common().Mass;
    const int32_t run = data_.CurrentRun();
    const int32_t planes = project.GetPlaneCount();
    ShowValueFields(false);
    HidePictures();
    planeTitle_.SetText(planes == 2 ? fmt::sprintf(L"%s %d", b.Plane, plane_ + 1).c_str() : L"");

    const bool blocks = setup.correctionWeightMode == 2;
    std::wstring note;
    // The note concerns a trial run whose weight is defined for this plane; any other run gets an
    // empty note.
    if (project.IsTrialRun(run) && project.IsTrialWeightDefined(plane_) && !blocks)
        note = project.TrialWeightStaysOn(plane_) ? b.WithTrial : b.WithoutTrial;
    trialNote_.SetText(note.c_str());
    correctionTitle_.SetText(
        project.HasCorrectionWeight(run)
            ? correction_weight_name(run, planes).c_str()
            : L"");

    r6600::SplitResult correction;
    int32_t rotation = 2;
    data_.GetCorrection(plane_, correction, rotation);
    const bool flag = setup.angleAgainstRotation != 0;
    const double trialAngle = project.TrialWeightAngle(plane_);
    const std::wstring massUnit = unit_text_copy(&setup.massUnit);
    const std::wstring angleUnit = AngleUnit();
    // The kinds use different numbers of rows, so rows left from an earlier run or kind must be
    // emptied before filling.
    for (auto& f : results_)
        f->Clear();
    auto field = [this](int i) -> Display3& { return *results_[static_cast<size_t>(i)]; };
    switch (correction.kind) {
        case 3: {
            for (int i = 0; i < kResultFields; ++i) {
                // The rows end at kResultFields, while the drawing below receives the whole list
                // of angles.
                if (static_cast<size_t>(i) < correction.blockAngles.size())
                    field(i).SetAll(fmt::sprintf(L"%s %d", b.SlidingBlock, i + 1) + r6600::kColon,
                                    format_phase(correction.blockAngles[static_cast<size_t>(i)]),
                                    angleUnit);
            }
            result_.ShowWeightList(correction.blockAngles, rotation, flag);
            break;
        }
        case 2:
            field(0).SetAll(mass + L" 1:", format_value_trimmed(correction.mass1, false), massUnit);
            field(1).SetAll(b.Component + L" 1:", format_int(correction.component1), L"");
            field(2).SetAll(mass + L" 2:", format_value_trimmed(correction.mass2, false), massUnit);
            field(3).SetAll(b.Component + L" 2:", format_int(correction.component2), L"");
            result_.ShowComponentWeights(project.ComponentCount(plane_), correction.component1,
                                         correction.component2, rotation, flag, trialAngle);
            break;
        case 1:
            field(0).SetAll(mass + L" 1:", format_value_trimmed(correction.mass1, false), massUnit);
            field(1).SetAll(b.Angle + L" 1:", format_phase(correction.angle1), angleUnit);
            field(2).SetAll(mass + L" 2:", format_value_trimmed(correction.mass2, false), massUnit);
            field(3).SetAll(b.Angle + L" 2:", format_phase(correction.angle2), angleUnit);
            // The text rows show the angles through format_phase alone; the drawing gets them
            // through the instrument's phase normalisation.
            result_.ShowTwoWeights(instrument_globals().NormalizePhase(correction.angle1),
                                   instrument_globals().NormalizePhase(correction.angle2), rotation,
                                   flag, trialAngle);
            break;
        default: {
            field(0).SetAll(mass + r6600::kColon, format_value_trimmed(correction.weight, false),
                            massUnit);
            field(1).SetAll(b.Angle + r6600::kColon, format_phase(correction.angle), angleUnit);
            // The second plane uses its own radius when one is set: with radius1 100 and radius2
            // 0, plane index 1 also calculates with 100.
            const double radius =
                plane_ == 1 && setup.radius2 != 0.0 ? setup.radius2 : setup.radius1;
            bool arc = false;
            // Without a positive radius or a valid angle there is no arc length, and the third row
            // stays empty.
            if (radius > 0 && valid(correction.angle)) {
                const double length =
                    correction_arc_length(correction.angle, radius, setup.radiusUnit);
                field(2).SetAll(b.Arc + r6600::kColon, format_value_trimmed(length, false),
                                unit_text_copy(&setup.radiusUnit));
                // The arc is drawn from 10 degrees in either direction; at 9.9 degrees its length
                // is still listed, but the drawing goes without it.
                arc = std::fabs(r6600::normalize_angle(correction.angle)) >= 10.0;
            }
            result_.ShowSingleWeight(instrument_globals().NormalizePhase(correction.angle),
                                     rotation, flag, trialAngle, arc);
            break;
        }
    }
    // The result view knows no selected plane, so fields that ShowValues disabled for another
    // plane's selection are enabled again.
    enabled_ = true;
    for (auto& f : fields_)
        f->Enable(true);
    planeTitle_.ShowWindow(planes == 2);
    trialNote_.ShowWindow(!blocks);
    correctionTitle_.ShowWindow(true);
    for (auto& f : results_)
        f->Show(true);
    result_.ShowWindow(true);
}

// --- Typed values ------------------------------------------------------------------------

double BalancerPlaneColumn::TypedAmplitude() const {
    return amplitude_->Value().GetDouble();
}

// The phase is wrapped before it leaves the column, so callers need not handle turns beyond the
// half circle.
double BalancerPlaneColumn::TypedPhase() const {
    return widgets::normalize_angle_180(phase_->Value().GetDouble());
}

// The number is in the speed unit of the setup, as the field shows it; no conversion takes place
// here.
double BalancerPlaneColumn::TypedSpeed() const {
    return speed_->Value().GetDouble();
}

double BalancerPlaneColumn::TypedAmplitudeFactor() const {
    return amplitudeFactor_->Value().GetDouble();
}

double BalancerPlaneColumn::TypedPhaseFactor() const {
    return widgets::normalize_angle_180(phaseFactor_->Value().GetDouble());
}

// Returns one wrapped angle per block, in field order. The list is shorter than count when there
// are fewer fields, and empty for a count of 0 or less.
std::vector<double> BalancerPlaneColumn::TypedBlockAngles(int count) const {
    std::vector<double> angles;
    for (int i = 0; i < count && i < kBlockFields; ++i)
        angles.push_back(
            widgets::normalize_angle_180(blocks_[static_cast<size_t>(i)]->Value().GetDouble()));
    return angles;
}
