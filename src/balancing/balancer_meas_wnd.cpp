/*
 * Shows the current balancing run as one column per plane, with either a trial weight group or a
 * result group above them. mode_ chooses between the values view and the result view, and
 * StepForward and StepBack move through both views and the runs before calling Refresh. During a
 * measurement OnMeasurementTick polls BalancerData, passes new readings to the columns and
 * enlarges the common scale when needed. The Commit methods go the other way and write the typed
 * field contents into the data. The window borrows BalancerData and keeps no readings itself.
 */
#include "balancing/balancer_meas_wnd.h"

#include <algorithm>
#include <cmath>

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include "balancing/balancer_data.h"
#include "balancing/balancing_drawing_style.h"
#include "core/definitions.h"
#include "core/phasor.h"
#include "graphs/axis_rounding.h"
#include "system/gui/text_measure.h"
#include "system/record_status_summary.h"
#include "texts/balancing_texts.h"
#include "texts/balancing_value_texts.h"
#include "texts/common_texts.h"
#include "texts/unit_texts.h"
#include "texts/value_formats.h"
#include "widgets/drawing_style.h"
#include "widgets/drawing_style_names.h"
#include "widgets/gui_utilities.h"
#include "widgets/screen_colours.h"

using r6600::is_invalid;

namespace {

constexpr const wchar_t* kColon = L":";
constexpr const wchar_t* kMaxLabel = L"    max:";

// NaN must be excluded as well: it compares false with any limit and would be coloured as within
// it.
bool valid(double x) {
    return r6600::is_valid_value(x) && !std::isnan(x);
}

}  // namespace

BalancerMeasWnd::BalancerMeasWnd() = default;

// The columns hold references to this window and its theme, so they go before the window is
// destroyed.
BalancerMeasWnd::~BalancerMeasWnd() {
    columns_.clear();
    DestroyWindow();
}

// The data object is borrowed and must outlive the window. It is stored before the base class
// creates the window, because OnCreate already reads it.
bool BalancerMeasWnd::Create(ui::Window* parent, BalancerData& data, const gfx::Rect& rect,
                             int mode) {
    data_ = &data;
    mode_ = mode;
    return ui::Window::Create(
        widgets::kPlainWindowClass, L"",
        ui::WS_CHILD | ui::WS_VISIBLE | ui::WS_CLIPSIBLINGS | ui::WS_CLIPCHILDREN, rect, parent, 1);
}

// Takes its fonts and colours from theme_, so it can be used only after OnCreate has filled that
// in.
void BalancerMeasWnd::CreateField(Display3& field, Display3Group* group, bool minSixDigits) {
    field.Create(group, this, theme_.valueFont, theme_.labelFont, theme_.textColour,
                 theme_.background, theme_.background, L"");
    // Opaque labels, as the columns' (BalancerPlaneColumn::NewField).
    field.SetColours(theme_.textColour, theme_.background);
    field.SetMinSixDigits(minSixDigits);
}

int BalancerMeasWnd::OnCreate() {
    const DrawingStyle& theme = drawing_style();
    theme_.labelFont = theme.Fonts[style::FontLabel];
    theme_.valueFont = theme.Fonts[style::FontValue];
    theme_.statusFont = theme.Fonts[style::FontSmall];
    // The skin's colours of both balancers' screens, each text readable on its ground.
    const widgets::TextColours colours = widgets::screen_colours();
    theme_.textColour = colours.text.ToColorRef();
    theme_.warningColour =
        balancing_style::screen_signal(gfx::Colour::FromColorRef(kAboveLimit)).ToColorRef();
    theme_.background = gfx::Brush::Create(colours.ground);
    // At least 1, so that the rows keep a height even if the text measurement yields 0.
    theme_.rowHeight = std::max(measure_text_with_font(theme_.valueFont, L"8").cy, 1);

    // Each group's second column starts after its first; every values-view field of the
    // columns aligns with the trial group's first column, every result field with the
    // result group's.
    trialGroup_.SetNext(&trialGroup2_);
    trialGroup2_.SetLeftNeighbours({&mass_, &angle_});
    resultGroup_.SetNext(&resultGroup2_);
    resultGroup2_.SetLeftNeighbours({&unbalance_, &quality_});

    // Settles the selected plane before the columns are built on the same data.
    data_->ChooseSelectedPlane();
    const int32_t planes = data_->Project().GetPlaneCount();
    // The number of columns is fixed here; Refresh updates the existing columns and does not add
    // any.
    for (int32_t p = 0; p < planes; ++p) {
        auto column = std::make_unique<BalancerPlaneColumn>(*this, theme_, *data_, p);
        column->Create(&trialGroup_, &resultGroup_);
        columns_.push_back(std::move(column));
    }
    const int statusHeight = std::max(measure_text_with_font(theme_.statusFont, L"8").cy, 1);
    status_.Create(L"", this, theme_.statusFont, theme_.textColour, theme_.background, 0, 0, 0,
                   statusHeight, ui::SS_RIGHT, 1);
    title_.Create(L"", this, theme_.labelFont, theme_.textColour, theme_.background, 0, 0, 0,
                  theme_.rowHeight, ui::SS_LEFT, 1);
    CreateField(mass_, &trialGroup_, true);
    CreateField(recommended_, &trialGroup2_, false);
    CreateField(angle_, &trialGroup_, true);
    CreateField(unbalance_, &resultGroup_, true);
    CreateField(unbalanceMax_, &resultGroup2_, false);
    CreateField(quality_, &resultGroup_, true);
    CreateField(qualityMax_, &resultGroup2_, false);
    return 0;
}

void BalancerMeasWnd::OnSize(int width, int height) {
    // A window without area has nothing to lay out, and an empty column list would make the
    // division by its size fail.
    if (width <= 0 || height <= 0 || columns_.empty())
        return;
    const int h = theme_.rowHeight;
    const int statusHeight = std::max(measure_text_with_font(theme_.statusFont, L"8").cy, 1);
    // The status takes the right third of the top row and the title the rest: at width 300 the
    // title spans 3 to 197 and the status 197 to 297.
    status_.MoveWindow({width - 3 - width / 3, 3, width - 3, 3 + statusHeight});
    title_.MoveWindow({3, 3, width - 3 - width / 3, 3 + h});
    const int massTop = 3 + h;
    // Mass and recommended mass get the same rectangle; the chained groups set them side by side
    // when LayoutChain runs below.
    mass_.Place(3, width - 3, massTop, h);
    recommended_.Place(3, width - 3, massTop, h);
    angle_.Place(3, width - 3, massTop + h, h);
    // The result rows start at the top as well and cover the same area as the trial rows, which is
    // why Refresh shows one group at a time.
    unbalance_.Place(3, width - 3, 3, h);
    unbalanceMax_.Place(3, width - 3, 3, h);
    quality_.Place(3, width - 3, 3 + h, h);
    qualityMax_.Place(3, width - 3, 3 + h, h);
    const int w = width / static_cast<int>(columns_.size());
    for (size_t i = 0; i < columns_.size(); ++i) {
        // Columns have equal width with a gap of 6 between them. For width 301 and two columns w
        // is 150, giving 3 to 147 and 153 to 297.
        const int left = 3 + static_cast<int>(i) * w;
        // Needs the bottom edges of angle_ and quality_, so those fields are placed first: the
        // columns' fields begin below them.
        columns_[i]->Layout(left, left + w - 6, height, h, angle_.GetBottom(),
                            quality_.GetBottom());
    }
    // The columns' fields belong to these groups too, so the chains are laid out after every field
    // has its place.
    trialGroup_.LayoutChain();
    resultGroup_.LayoutChain();
    Refresh();
}

void BalancerMeasWnd::OnPaint(gfx::DrawContext& dc) {
    if (theme_.background)
        dc.FillRect(GetClientRect(), *theme_.background);
}

void BalancerMeasWnd::ShowTrialGroup(bool show) {
    trialShown_ = show;
    title_.ShowWindow(show);
    mass_.Show(show);
    recommended_.Show(show);
    angle_.Show(show);
}

void BalancerMeasWnd::ShowResultGroup(bool show) {
    resultShown_ = show;
    unbalance_.Show(show);
    unbalanceMax_.Show(show);
    quality_.Show(show);
    qualityMax_.Show(show);
}

// --- Refresh ------------------------------------------------------------------------------

void BalancerMeasWnd::Refresh() {
    // Does nothing until the window has its data and columns.
    if (data_ == nullptr || columns_.empty())
        return;
    // Repeated on each refresh, because a new setup may have changed the number of distinct
    // channels.
    data_->ChooseSelectedPlane();
    status_.SetText(L"");
    if (mode_ == kResultView)
        RefreshResults();
    else
        RefreshValues();
}

void BalancerMeasWnd::RefreshResults() {
    for (auto& column : columns_)
        column->ShowResults();
    const r6600::ProjectBalancer& project = data_->Project();
    const r6600::BalancingSetup& setup = project.GetSetup();
    const texts::BalancerSection& b = texts::Balancer();
    const int32_t run = data_->CurrentRun();
    const bool trial = project.IsTrialRun(run);
    double quality = r6600::invalid_double();
    double unbalance = r6600::invalid_double();
    // If the project cannot compute the values they are marked missing again, which also keeps
    // them out of the limit colouring.
    if (!project.RunUnbalance(run, quality, unbalance)) {
        r6600::set_invalid(quality);
        r6600::set_invalid(unbalance);
    }
    double permissible = r6600::invalid_double();
    if (!project.PermissibleUnbalance(run, 0, permissible))
        r6600::set_invalid(permissible);
    const double grade = project.QualityGrade();
    const std::wstring unbalanceUnit = unit_text_copy(&setup.unbalanceUnit);
    // A trial run shows the state before correction, so its values are labelled initial; later
    // ones are labelled residual.
    unbalance_.SetAll((trial ? b.InitUnbalance : b.ResUnbalance) + kColon,
                      format_value_trimmed(unbalance, false), unbalanceUnit);
    unbalanceMax_.SetAll(kMaxLabel, format_value_trimmed(permissible, false), unbalanceUnit);
    quality_.SetAll((trial ? b.InitQuality : b.ResQuality) + kColon,
                    format_value_trimmed(quality, false), L"");
    qualityMax_.SetAll(kMaxLabel, format_value_trimmed(grade, false), L"");
    const gfx::ColorRef withinLimit =
        balancing_style::screen_signal(gfx::Colour::FromColorRef(kWithinLimit)).ToColorRef();
    // Colours a value by its limit. The limit itself still passes: 4.0 against 4.0 is within, 4.1
    // is a warning. If either number is missing, the plain text colour is used.
    auto colour = [this, withinLimit](Display3& field, double value, double max) {
        gfx::ColorRef c = theme_.textColour;
        if (valid(value) && valid(max))
            c = value > max ? theme_.warningColour : withinLimit;
        field.SetColours(c, theme_.background);
        field.Repaint();
    };
    colour(unbalance_, unbalance, permissible);
    colour(quality_, quality, grade);
    // Hides the trial group first, as both groups occupy the same rows.
    ShowTrialGroup(false);
    ShowResultGroup(true);
}

// count is filled in even when the answer is false, so callers divide by it only after a true
// result.
bool BalancerMeasWnd::TrialUsesComponents(int32_t plane, int32_t& count) const {
    count = data_->Project().ComponentCount(plane);
    return data_->Project().HasComponents(plane);
}

void BalancerMeasWnd::RefreshValues() {
    for (auto& column : columns_)
        column->ShowValues();
    const r6600::ProjectBalancer& project = data_->Project();
    const r6600::BalancingSetup& setup = project.GetSetup();
    const texts::BalancerSection& b = texts::Balancer();
    // The plane that carries the trial weight of this run, counted from 0; negative when the run
    // has none.
    const int32_t t = project.PlaneIndex(data_->CurrentRun());
    ShowResultGroup(false);
    if (t < 0) {
        ShowTrialGroup(false);
    } else {
        // Planes are numbered from 1 for the user, and a single plane needs no number. The
        // formatted string is a temporary that lives until SetText returns, so its pointer must
        // not be kept.
        title_.SetText(project.GetPlaneCount() == 1
                           ? b.TrialWeight.c_str()
                           : fmt::sprintf(b.TrialWeightInPlane, t + 1).c_str());
        double mass = 0.0;
        double angle = 0.0;
        data_->GetTrialWeight(t, mass, angle);
        const std::wstring massUnit = unit_text_copy(&setup.massUnit);
        mass_.SetAll(texts::Common().Mass + kColon, format_value_trimmed(mass, false), massUnit);
        recommended_.SetAll(L"    " + b.RecommendedTrial + kColon,
                            format_value_trimmed(data_->GetRecommendedTrialMass(), false),
                            massUnit);
        int32_t n = 0;
        if (TrialUsesComponents(t, n)) {
            const double folded = r6600::reduce_angle_360(angle);
            // Turns the stored angle into a component number counted from 1. With 8 components of
            // 45 degrees, 90 degrees gives 90 / 45 = 2 and so component 3, and -90 folds to 270
            // and gives component 7. TypedTrialAngle does the reverse.
            const int component = 1 + static_cast<int>(std::trunc(folded / (360.0 / n)));
            angle_.SetAll(b.Component + kColon, format_int(component), L"");
        } else {
            angle_.SetAll(b.Angle + kColon, format_phase(angle),
                          degree_direction_marker(setup.angleAgainstRotation != 0));
        }
        // Mode 2 works with sliding blocks, as in CommitSlidingBlocks, so the trial weight fields
        // stay hidden.
        ShowTrialGroup(setup.correctionWeightMode != 2);
    }
    // Starts again from the stored data, so a scale enlarged during a measurement can shrink here.
    scale_ = StoredScale();
    ApplyScale();
}

// The larger of the project's stored amplitudes and the displayed spectra, rounded up to a step.
// Without any amplitude it stays 0 and the rounding is skipped.
double BalancerMeasWnd::StoredScale() const {
    const double max = std::max(data_->Project().MaxAmplitude(), data_->GetMaxDisplayAmplitude());
    return max != 0.0 ? round_up_to_step(max, kStepTableB) : 0.0;
}

// All columns share one scale, so that the planes can be compared by eye.
void BalancerMeasWnd::ApplyScale() {
    for (auto& column : columns_)
        column->SetScale(scale_);
}

void BalancerMeasWnd::UpdateScale() {
    scale_ = StoredScale();
    ApplyScale();
}

// --- Measurement ----------------------------------------------------------------------------

void BalancerMeasWnd::OnMeasurementTick() {
    if (data_ == nullptr)
        return;
    RecordStatusSummary status;
    int32_t done = 0;
    int32_t total = 0;
    bool any = false;
    double max = 0.0;
    for (auto& column : columns_) {
        double amplitude = 0.0, phase = 0.0, speed = 0.0;
        int32_t columnDone = 0, columnTotal = 0;
        // A column without new data keeps what it shows and has no influence on the averages or
        // the scale of this tick.
        if (!data_->ReadLatestReading(column->Plane(), amplitude, phase, speed, status, columnDone,
                                      columnTotal))
            continue;
        any = true;
        // With several columns the counts come from the last one that had new data.
        done = columnDone;
        total = columnTotal;
        column->ShowLive(amplitude, phase, speed);
        // Asked for after ShowLive, when the column already has the new reading.
        max = std::max(max, column->Polar().ScaleMaximum());
    }
    if (any && max > 0) {
        // During a measurement the scale grows but never shrinks, so the plots do not jump with
        // each smaller reading.
        scale_ = std::max(scale_, round_up_to_step(max, kStepTableB));
        ApplyScale();
    }
    // Status bits take precedence over progress. Without them a run of several averages shows a
    // count such as 3 / 10, and other new data clears the text. A tick without new data or status
    // leaves it standing.
    if (status.Status() != 0) {
        status_.SetColours(theme_.warningColour, theme_.background);
        status_.SetText(status.Text().c_str());
    } else if (total > 1 && done != 0) {
        status_.SetColours(theme_.textColour, theme_.background);
        status_.SetText((format_int(done) + L" / " + format_int(total)).c_str());
    } else if (any) {
        status_.SetText(L"");
    }
}

// --- Navigation --------------------------------------------------------------------------

bool BalancerMeasWnd::StepForward() {
    // The order is values of a run, its results if it has a correction weight, then values of the
    // next run. The mode changes only after GoToNextRun has succeeded, so a refused step leaves
    // the view as it was.
    if (mode_ == kResultView) {
        if (!data_->GoToNextRun())
            return false;
        mode_ = kValuesView;
    } else if (mode_ == kValuesView) {
        // Without a correction weight there is no result view, so the step goes straight to the
        // next run and stays in the values view.
        if (data_->Project().HasCorrectionWeight(data_->CurrentRun()))
            mode_ = kResultView;
        else if (!data_->GoToNextRun())
            return false;
    } else {
        // Any other mode has no steps: true is returned and nothing is refreshed.
        return true;
    }
    Refresh();
    return true;
}

bool BalancerMeasWnd::StepBack() {
    // Mirrors StepForward: from the results to the values of the same run, then to the previous
    // run.
    if (mode_ == kResultView) {
        mode_ = kValuesView;
    } else if (mode_ == kValuesView) {
        if (!data_->GoToPreviousRun())
            return false;
        // The previous run is entered at its results if it has a correction weight, otherwise at
        // its values.
        if (data_->Project().HasCorrectionWeight(data_->CurrentRun()))
            mode_ = kResultView;
    } else {
        return true;
    }
    Refresh();
    return true;
}

void BalancerMeasWnd::SelectFirstPlane() {
    // Acts only when plane 1 is selected. With a channel per plane the selection is -1 and must
    // stay so.
    if (mode_ != kValuesView || data_->SelectedPlane() != 1)
        return;
    data_->SetSelectedPlane(0);
    // Both the plane that loses the selection and the one that gains it have to be redrawn.
    for (auto& column : columns_)
        column->ShowValues();
}

void BalancerMeasWnd::SelectSecondPlane() {
    // The second plane can be chosen only where a second column exists.
    if (mode_ != kValuesView || data_->SelectedPlane() != 0 || columns_.size() < 2)
        return;
    data_->SetSelectedPlane(1);
    for (auto& column : columns_)
        column->ShowValues();
}

void BalancerMeasWnd::UpdatePictures() {
    // Columns that show no picture are left alone, so this never opens one.
    for (auto& column : columns_)
        if (column->ShownPicture() != nullptr)
            column->ShowPicture();
}

void BalancerMeasWnd::StopPictures() {
    for (auto& column : columns_)
        column->StopPicture();
}

// --- Typed values ------------------------------------------------------------------------

void BalancerMeasWnd::CommitReadings() {
    // One time for all columns, so that the planes of a run carry the same stamp.
    const r6600::FILETIME now = r6600::local_time_now();
    for (auto& column : columns_)
        data_->EnterReading(column->Plane(), now, 1, column->TypedAmplitude(), column->TypedPhase(),
                            column->TypedSpeed());
}

void BalancerMeasWnd::CommitFactors() {
    const r6600::FILETIME now = r6600::local_time_now();
    // Typed factors replace measured readings, so the run's readings and the later runs go first;
    // the block angles stay. The typed numbers are still in the fields, since no refresh happens
    // in between.
    data_->ClearCurrentRunReadings(false);
    for (auto& column : columns_)
        data_->EnterInfluenceFactor(column->Plane(), now, column->TypedAmplitudeFactor(),
                                    column->TypedPhaseFactor());
}

void BalancerMeasWnd::CommitSlidingBlocks() {
    const r6600::BalancingSetup& setup = data_->Project().GetSetup();
    // In other modes the count is 0, so TypedBlockAngles is asked for no blocks.
    const int count = setup.correctionWeightMode == 2 ? setup.slidingBlocks : 0;
    for (auto& column : columns_)
        data_->SetSlidingBlockAngles(column->Plane(), column->TypedBlockAngles(count));
}

void BalancerMeasWnd::CommitTrialWeight() {
    const int32_t t = data_->Project().PlaneIndex(data_->CurrentRun());
    // A run without a trial plane has no trial weight to store.
    if (t < 0)
        return;
    data_->SetTrialWeight(t, TypedTrialMass(), TypedTrialAngle());
}

double BalancerMeasWnd::TypedTrialMass() const {
    // The cast is there to reach Value() from a const method; the field is only read.
    return const_cast<Display3&>(mass_).Value().GetDouble();
}

double BalancerMeasWnd::TypedTrialAngle() const {
    const int32_t t = data_->Project().PlaneIndex(data_->CurrentRun());
    int32_t n = 0;
    // The reverse of the display in RefreshValues: with 8 components, number 3 gives 45 * 2 = 90
    // degrees and number 1 gives 0.
    if (t >= 0 && TrialUsesComponents(t, n)) {
        int typed = 0;
        // Text that is not a whole number gives 0 degrees, the same angle as component 1.
        if (!const_cast<Display3&>(angle_).Value().GetInt(typed))
            return 0.0;
        return r6600::normalize_angle(360.0 / n * (typed - 1));
    }
    return widgets::normalize_angle_180(const_cast<Display3&>(angle_).Value().GetDouble());
}
