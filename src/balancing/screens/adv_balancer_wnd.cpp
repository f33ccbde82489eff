// The advanced balancer's window: its two views on the grid, navigation between runs and
// point groups, keys and menus. Measuring, computing, settings, saving and the report are
// in adv_balancer_wnd_run.cpp.

#include "balancing/screens/adv_balancer_wnd.h"

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include <cmath>
#include <type_traits>

#include "balancing/balancer_cross_check.h"
#include "balancing/balancing_drawing_style.h"
#include "core/app_constants.h"
#include "core/definitions.h"
#include "core/phasor.h"
#include "instrument/instrument.h"
#include "instrument/instrument_globals.h"
#include "modules/screen_modul_project2.h"
#include "platform/gfx/draw_context.h"
#include "platform/ui/virtual_keys.h"
#include "texts/balancer_settings_texts.h"
#include "texts/balancing_texts.h"
#include "texts/balancing_value_texts.h"
#include "texts/button_texts.h"
#include "texts/channel_texts.h"
#include "texts/common_texts.h"
#include "texts/meas_setup_texts.h"
#include "texts/menu_texts.h"
#include "texts/module_texts.h"
#include "texts/number_texts.h"
#include "texts/unit_texts.h"
#include "texts/value_formats.h"
#include "widgets/btn_bar.h"
#include "widgets/drawing_style.h"
#include "widgets/grid_layout.h"
#include "widgets/list_box.h"
#include "widgets/notify_wnd.h"
#include "widgets/screen_colours.h"
#include "widgets/skin.h"
#include "widgets/soft_key_manager.h"

namespace {

constexpr uint32_t kAllEdges = 15;

// Soft keys of the window (the module fills the rest).
constexpr int kSoftTrialWeight = 1;
constexpr int kSoftEdit = 2;
constexpr int kSoftShift = 3;
// The same arrow has a different number in each layout, Up being 11 here and 14 among the side
// buttons, so the two sets of constants must not be mixed.
constexpr int kSoftUp = 11;
constexpr int kSoftLeft = 12;
constexpr int kSoftRight = 13;
constexpr int kSoftDown = 14;
// Side buttons of the classic layout.
constexpr int kButtonTrialWeight = 0;
constexpr int kButtonEdit = 1;
constexpr int kButtonShift = 3;
constexpr int kButtonRight = 10;
constexpr int kButtonLeft = 11;
constexpr int kButtonDown = 13;
constexpr int kButtonUp = 14;

// Composite texts: parts joined by single blanks, empty parts left out.
std::wstring join(std::initializer_list<std::wstring> parts) {
    std::wstring out;
    for (const std::wstring& part : parts) {
        // Dropping empty parts before adding the blank avoids double or trailing blanks: "Mass",
        // an empty solution name and "[g]" give "Mass [g]".
        if (part.empty())
            continue;
        if (!out.empty())
            out += L' ';
        out += part;
    }
    return out;
}

// An empty unit stays empty instead of becoming "[]", so join() can leave it out of the label.
std::wstring bracketed(const std::wstring& unit) {
    return unit.empty() ? std::wstring() : L"[" + unit + L"]";
}

// Editor titles have two lines, the caption above the label of the field.
std::wstring title_of(const std::wstring& caption, const std::wstring& label) {
    return caption + L"\n" + label;
}

// A number as the window shows it; empty for no value.
std::wstring number_text(double value) {
    return r6600::is_valid_value(value) ? format_value_trimmed(value, false) : std::wstring();
}

// An angle folded into (-180, 180] first, then shown in the instrument's phase range.
std::wstring angle_text(double degrees) {
    if (!r6600::is_valid_value(degrees))
        return std::wstring();
    // For example, 270 is folded to -90 and -180 to 180 before format_phase applies the display
    // range.
    return format_phase(r6600::normalize_angle(degrees));
}

std::wstring percentage_text(float percentage) {
    return format_tenths(percentage) + r6600::kPercentSign;
}

}  // namespace

AdvBalancerWnd::AdvBalancerWnd(ScreenModulProject2* module, std::wstring projectName,
                               r6600::AdvBalancerProject* project)
    : Project2Wnd(module, std::move(projectName)), project_(project) {
    // The current measuring group is the half-open range from groupFirst_ to groupEnd_; the first
    // one ends where the next group starts. The project is dereferenced here, so it must not be
    // null.
    groupEnd_ = project_->NextGroupStart(0);
}

AdvBalancerWnd::~AdvBalancerWnd() {
    // The worker may still run when the window never got its WM_DESTROY.
    if (algorithm_)
        algorithm_->StopAndWait();
    DeleteBuffers();
    waitNote_.reset();
    // The layout was given bare pointers to the children, so it is emptied before controls_
    // destroys them.
    Layout().Clear();
    controls_.clear();
}

bool AdvBalancerWnd::CreateChild() {
    return Create(L"AdvBalancerWnd", L"",
                  ui::WS_CHILD | ui::WS_VISIBLE | ui::WS_CLIPSIBLINGS | ui::WS_CLIPCHILDREN,
                  gfx::Rect(), Module(), 0);
}

int AdvBalancerWnd::OnCreate() {
    // The worker object needs the window handle, to which its finished message goes, so it cannot
    // be made before the window exists.
    algorithm_ = std::make_unique<r6600::AdvBalancerAlgorithm>(Handle());
    progressDisplay_ = std::make_unique<smart::Display>();
    const widgets::TextColours screen = widgets::screen_colours();
    smart::DisplayStyle style;
    style.textFormat = gfx::DT_RIGHT | gfx::DT_VCENTER | gfx::DT_SINGLELINE;
    style.textColour = screen.text.ToColorRef();
    style.backgroundColour = screen.ground.ToColorRef();
    style.font = FontTableNormal().At(smart::Display::kFitStartIndex);
    style.keepFont = true;
    progressDisplay_->Create(this, gfx::Rect(), style, L"");
    // The display stays hidden after creation, and its empty rectangle is replaced in OnSize.
    progressDisplay_->ShowWindow(false);
    AutoCompleteResults();
    return 0;
}

void AdvBalancerWnd::OnSize(int cx, int cy) {
    Project2Wnd::OnSize(cx, cy);
    // A size can arrive before OnCreate has made the display, or be empty; neither leaves anything
    // to place.
    if (cx <= 0 || cy <= 0 || !progressDisplay_ || !progressDisplay_->IsWindow())
        return;
    const int lineHeight = progressDisplay_->Style().font ? progressDisplay_->Style().font->Height() : 20;
    // The display takes the right quarter of the top line, less a gap of 3: for a width of 800 it
    // runs from 597 to 797.
    const int x = cx - cx / 4 - 3;
    progressDisplay_->MoveWindow(gfx::Rect(x, 0, x + cx / 4, lineHeight), true);
}

bool AdvBalancerWnd::OnEraseBkgnd(gfx::DrawContext& dc) {
    dc.FillSolidRect(GetClientRect(), widgets::screen_colours().ground);
    return true;
}

void AdvBalancerWnd::OnDestroy() {
    // The worker holds this window's handle, so it is stopped before the base class goes on with
    // the teardown.
    if (algorithm_)
        algorithm_->StopAndWait();
    Project2Wnd::OnDestroy();
}

intptr_t AdvBalancerWnd::OnMessage(ui::Message& m) {
    // The end of a computation arrives as a window message, so the results are taken up in the
    // window's message handling and not inside the worker.
    if (m.id == r6600::AdvBalancerAlgorithm::kFinishedMessage) {
        OnComputationDone();
        return 0;
    }
    return Project2Wnd::OnMessage(m);
}

// --- Texts -------------------------------------------------------------------------------

int32_t AdvBalancerWnd::DefaultDetection() const {
    return PickValidValue(0);
}

int32_t AdvBalancerWnd::ShownDetection() const {
    const int32_t own = project_->GetSettings().detection;
    // The project's own detection counts only from 1 to 3; any other value, 0 for instance, falls
    // back to the default.
    return own >= 1 && own <= 3 ? own : DefaultDetection();
}

std::wstring AdvBalancerWnd::VibrationUnitPart() const {
    const int32_t detection = ShownDetection();
    return bracketed(format_unit_label_text(&project_->GetSettings().vibrationUnit, &detection,
                                            nullptr, false, false, false, nullptr));
}

std::wstring AdvBalancerWnd::MassUnitPart() const {
    return bracketed(unit_text_copy(&project_->GetSettings().massUnit));
}

std::wstring AdvBalancerWnd::SpeedUnitPart() const {
    return bracketed(unit_text_copy(&project_->GetSettings().speedUnit));
}

std::wstring AdvBalancerWnd::AngleUnitPart() const {
    return bracketed(degree_direction_marker(project_->GetSettings().phaseConvention != 0));
}

std::wstring AdvBalancerWnd::RunName(int32_t n) const {
    return run_name(n, project_->GetPlaneCount());
}

std::wstring AdvBalancerWnd::SolutionName(int32_t s) const {
    // A name is needed only to tell several solutions apart. With a single one the text is empty
    // and join() drops it from the labels.
    return project_->GetSolutionCount(run_) < 2 ? std::wstring() : norm_name(s);
}

std::wstring AdvBalancerWnd::ChannelText(int channel) const {
    return format_channel_or_off(channel);
}

std::wstring AdvBalancerWnd::GetStateText() {
    return resultView_ ? texts::Balancer().Result : RunName(run_);
}

const std::wstring& AdvBalancerWnd::GetMenuCaption() {
    return texts::Moduls().Balancer;
}

const std::wstring& AdvBalancerWnd::GetMenu2Caption() {
    return texts::Menu().BalancerSettings;
}

// --- Grid and children -----------------------------------------------------------------------

std::vector<float> AdvBalancerWnd::GridColumns() {
    // This makes 17 columns: a wide label column 0, then eight value columns at the even indices 2
    // to 16, with narrow gaps at the odd ones. Hence the column of point or plane i is 2 + 2 * i
    // throughout the views.
    std::vector<float> weights{3, 0.1f};
    for (int i = 0; i < 7; ++i)
        weights.insert(weights.end(), {1, 0.1f});
    weights.push_back(1);
    return GridLayout::MakeWeightedPositions(100, 1, 1, weights, weights.size());
}

std::vector<float> AdvBalancerWnd::GridRows(size_t rows) {
    return GridLayout::MakePositions(100, 1, 5, rows);
}

template <typename T>
T* AdvBalancerWnd::Add(Look look, const PercentRect& rect, const std::wstring& text) {
    // The skin's colours of both balancers' screens, each text readable on its ground.
    const widgets::TextColours screen = widgets::screen_colours();
    smart::DisplayStyle style;
    style.textColour = screen.text.ToColorRef();
    style.backgroundColour = screen.ground.ToColorRef();
    style.font = FontTableNormal().At(smart::Display::kFitStartIndex);
    switch (look) {
        case Look::kCaption:
            style.textFormat = gfx::DT_LEFT | gfx::DT_BOTTOM | gfx::DT_SINGLELINE;
            style.innerMargin = 10.0f;
            break;
        case Look::kLabel:
            style.textFormat = gfx::DT_LEFT | gfx::DT_VCENTER | gfx::DT_SINGLELINE;
            style.innerMargin = 10.0f;
            break;
        // Value fields replace the screen colours set above with the entry colours, and fall back
        // to the screen's ground while pressed.
        case Look::kValue: {
            const widgets::TextColours entry = balancing_style::entry_colours();
            style.textFormat = gfx::DT_RIGHT | gfx::DT_VCENTER | gfx::DT_SINGLELINE;
            style.innerMargin = 5.0f;
            style.border = 5.0f;
            style.borderColour = skin().keyboardBorderColour.ToColorRef();
            style.backgroundColour = entry.ground.ToColorRef();
            style.textColour = entry.text.ToColorRef();
            style.tappable = true;
            style.pressedColour = screen.ground.ToColorRef();
            break;
        }
    }
    auto child = std::make_unique<T>();
    T* raw = child.get();
    // The window's number fields always edit what they show (a reading, a typed value, or
    // nothing): the editor starts from that text, never from an empty one.
    if constexpr (std::is_same_v<T, smart::NumEntry<double>>)
        raw->SetHasValue(true);
    // The child starts with an empty rectangle. Its place is recorded as a percentage rectangle in
    // the next lines and becomes a real size only when the layout is applied.
    raw->Create(this, gfx::Rect(), style, text);
    Layout().Set(raw, rect, kAllEdges);
    placed_.push_back({raw, rect});
    // controls_ owns the child. The returned pointer, like the copies kept in the entry lists, is
    // valid only until ClearView or the destructor empties controls_.
    controls_.push_back(std::move(child));
    return raw;
}

void AdvBalancerWnd::CloseWaitNote() {
    waitNote_.reset();
}

// The layout, the entry lists, editChain_ and placed_ hold bare pointers into controls_, so they
// are emptied before controls_ destroys the children. A new list of child pointers has to be
// cleared here as well.
void AdvBalancerWnd::ClearView() {
    Layout().Clear();
    // Null also tells the refresh and key methods that the current view has no such field.
    trialMassEntry_ = trialAngleEntry_ = speedEntry_ = nullptr;
    removeTrialEntry_ = nullptr;
    channelEntries_.clear();
    amplitudeEntries_.clear();
    phaseEntries_.clear();
    editChain_.clear();
    pointHeaders_.clear();
    residualEntries_.clear();
    massEntries_.clear();
    angleEntries_.clear();
    sensitivityEntries_.clear();
    placed_.clear();
    controls_.clear();
    CloseWaitNote();
}

// Replaces all children rather than adapting them, since the rows depend on the run, the view and
// the plane and point counts. Pointers to entries taken before this call are invalid after it.
void AdvBalancerWnd::BuildLayout() {
    ClearView();
    if (resultView_) {
        // While the results of this very run are being computed, the wait note takes the place of
        // the table and the method ends here. Results of another run are still built and shown.
        if (computing_ && algorithm_ && algorithm_->GetRunFor() == run_) {
            waitNote_ = std::make_unique<widgets::CNotifyWnd>(texts::Common().Wait, false, false);
            return;
        }
        BuildResultView();
    } else {
        BuildMeasurementView();
    }
    // Needed after either build, because the children were created with empty rectangles.
    ApplyLayout();
    if (Module() != nullptr)
        Module()->UpdateInfoLine();
    AdviseTrialWeight();
}

void AdvBalancerWnd::BuildMeasurementView() {
    GridLayout grid(GridColumns(), GridRows(kMeasurementRows));
    const texts::BalancerSection& b = texts::Balancer();
    const int32_t planes = project_->GetPlaneCount();
    const int32_t points = project_->GetPointCount();

    // The choices are the instrument's channels followed by -1 for "off". The list must be
    // complete before the channel selectors below receive its data pointer and length, as growing
    // it later could move the data.
    channelChoices_.clear();
    const uint32_t channels = instrument().GetAcChannelCount();
    for (uint32_t c = 0; c < channels; ++c)
        channelChoices_.push_back(int(c));
    channelChoices_.push_back(-1);

    // One guard shared by the trial weight, speed, amplitude and phase fields, where an edit
    // depends on ConfirmDeleteNextRuns. The channel selectors use the plain busy check instead.
    auto confirm = [this] { return ConfirmDeleteNextRuns(); };
    if (project_->IsTrialRun(run_)) {
        // Trial run n belongs to plane n, so run_ fills in the plane number; with a single plane
        // the number is left out.
        const std::wstring caption =
            planes == 1 ? b.TrialWeight : fmt::sprintf(b.TrialWeightInPlane, run_);
        Add<smart::Display>(Look::kCaption, grid.Range(0, 0, 17, 1), caption);

        const std::wstring massLabel = join({texts::Common().Mass, MassUnitPart()});
        Add<smart::Display>(Look::kLabel, grid.Cell(0, 1), massLabel);
        trialMassEntry_ = Add<smart::NumEntry<double>>(Look::kValue, grid.Cell(2, 1));
        trialMassEntry_->SetTitle(title_of(caption, massLabel));
        trialMassEntry_->SetCanEdit(confirm);
        // trialAngleEntry_ is created further down, but the lambda reads the member only when a
        // mass has been entered, by which time it is set.
        trialMassEntry_->SetOnChanged([this] {
            // The angle follows at once; one store for both.
            if (trialAngleEntry_)
                trialAngleEntry_->EditSelf();
            OnTrialWeightEntered();
        });

        const std::wstring angleLabel = join({b.Angle, AngleUnitPart()});
        Add<smart::Display>(Look::kLabel, grid.Cell(0, 2), angleLabel);
        trialAngleEntry_ = Add<smart::NumEntry<double>>(Look::kValue, grid.Cell(2, 2));
        trialAngleEntry_->SetTitle(title_of(caption, angleLabel));
        trialAngleEntry_->SetCanEdit(confirm);
        trialAngleEntry_->SetOnChanged([this] { OnTrialWeightEntered(); });

        const std::wstring& removeLabel = texts::BalancerBasicDlg().RemoveTrial;
        Add<smart::Display>(Look::kLabel, grid.Cell(0, 3), removeLabel);
        removeTrialEntry_ = Add<smart::SelectEntry<bool>>(Look::kValue, grid.Cell(2, 3));
        removeTrialEntry_->SetOptions(kYesNo, 2);
        removeTrialEntry_->SetFormatters([](const bool& v) { return flag_yes_no_text(v ? 1 : 0); });
        removeTrialEntry_->SetTitle(title_of(caption, removeLabel));
        removeTrialEntry_->SetCanEdit(confirm);
        removeTrialEntry_->SetOnChanged([this] { OnRemoveTrialChanged(); });
    } else if (run_ == 0) {
        const std::wstring speedLabel = join({b.Speed, SpeedUnitPart()});
        Add<smart::Display>(Look::kLabel, grid.Cell(0, 1), speedLabel);
        speedEntry_ = Add<smart::NumEntry<double>>(Look::kValue, grid.Cell(2, 1));
        speedEntry_->SetTitle(speedLabel);
        speedEntry_->SetCanEdit(confirm);
        // The speed field is the first one put into editChain_, so its position there is 0.
        speedEntry_->SetOnChanged([this] { EditNextEntry(0); });
        editChain_.push_back(speedEntry_);
    }

    const std::wstring amplitudeLabel = join({b.Ampl, VibrationUnitPart()});
    const std::wstring phaseLabel = join({b.Phase, AngleUnitPart()});
    for (int32_t p = 0; p < points; ++p) {
        // Points are laid out in blocks of eight, five rows apart, with d as the amplitude row.
        // For points 0 to 7 d is 7, which puts the header in row 5, the channel in row 6 and the
        // phase in row 8; point 8 would start again in column 2 with d = 12.
        const size_t d = 7 + 5 * size_t(p / 8);
        const size_t col = 2 + 2 * size_t(p % 8);
        // The row labels in column 0 are added once per block, together with its first point.
        if (p % 8 == 0) {
            Add<smart::Display>(Look::kLabel, grid.Cell(0, d - 2), b.Point);
            Add<smart::Display>(Look::kLabel, grid.Cell(0, d - 1), texts::MeasDlg().Channel);
            Add<smart::Display>(Look::kLabel, grid.Cell(0, d), amplitudeLabel);
            Add<smart::Display>(Look::kLabel, grid.Cell(0, d + 1), phaseLabel);
        }
        const std::wstring point = join({b.Point, index_letter(p)});
        pointHeaders_.push_back(Add<smart::Display>(Look::kCaption, grid.Cell(col, d - 2), point));

        auto* channel = Add<smart::SelectEntry<int>>(Look::kValue, grid.Cell(col, d - 1));
        channel->SetOptions(channelChoices_.data(), int(channelChoices_.size()));
        channel->SetFormatters([this](const int& c) { return ChannelText(c); });
        channel->SetTitle(point + L" - " + texts::MeasDlg().Channel);
        channel->SetCanEdit([this] { return !IsBusy(); });
        channel->SetOnChanged([this, p] { OnChannelChanged(p); });
        channelEntries_.push_back(channel);

        auto* amplitude = Add<smart::NumEntry<double>>(Look::kValue, grid.Cell(col, d));
        amplitude->SetTitle(point + L" - " + amplitudeLabel);
        amplitude->SetCanEdit(confirm);
        // Taken before the push_back, so it is the position this field is about to get. In run 0
        // the speed field holds 0, and the first point gets 1 for its amplitude and 2 for its
        // phase; in other runs the first amplitude is 0. Changing the order of the pushes changes
        // the order in which the editors follow each other.
        const size_t amplitudeIndex = editChain_.size();
        amplitude->SetOnChanged([this, amplitudeIndex] { EditNextEntry(amplitudeIndex); });
        amplitudeEntries_.push_back(amplitude);
        editChain_.push_back(amplitude);

        auto* phase = Add<smart::NumEntry<double>>(Look::kValue, grid.Cell(col, d + 1));
        phase->SetTitle(point + L" - " + phaseLabel);
        phase->SetCanEdit(confirm);
        const size_t phaseIndex = editChain_.size();
        phase->SetOnChanged([this, phaseIndex] { EditNextEntry(phaseIndex); });
        phaseEntries_.push_back(phase);
        editChain_.push_back(phase);
    }
    // The fields have been created without their values, so the three refreshes fill them from the
    // project, using the entry lists completed above.
    RefreshValues();
    RefreshPoints();
    RefreshRemoveTrial();
}

void AdvBalancerWnd::BuildResultView() {
    GridLayout grid(GridColumns(), GridRows(kResultRows));
    const texts::BalancerSection& b = texts::Balancer();
    const int32_t planes = project_->GetPlaneCount();
    const int32_t points = project_->GetPointCount();
    const int32_t solutions = project_->GetSolutionCount(run_);
    const std::wstring massUnit = MassUnitPart();
    const std::wstring angleUnit = AngleUnitPart();

    // One empty list per solution, filled plane by plane below. The max stops a negative count
    // from turning into a huge size_t.
    massEntries_.assign(size_t(std::max(solutions, 0)), {});
    angleEntries_.assign(size_t(std::max(solutions, 0)), {});
    size_t r = 2;
    for (int32_t k = 0; k < planes; ++k) {
        const size_t col = 2 + 2 * size_t(k);
        // The labels in column 0 serve all planes, so they are added only along with the first.
        if (k == 0) {
            Add<smart::Display>(Look::kLabel, grid.Span(0, r, 1, 2), b.Plane);
            for (int32_t s = 0; s < solutions; ++s) {
                // A solution takes five rows: two for the mass, two for the angle and one blank.
                // Starting from r = 2, solution 0 has its mass in row 4 and its angle in row 6,
                // solution 1 in rows 9 and 11. The value cells below must use the same formula to
                // stay level with their labels.
                const size_t rs = r + 2 + 5 * size_t(s);
                Add<smart::Display>(Look::kLabel, grid.Span(0, rs, 1, 2),
                                    join({texts::Common().Mass, SolutionName(s), massUnit}));
                Add<smart::Display>(Look::kLabel, grid.Span(0, rs + 2, 1, 2),
                                    join({b.Angle, SolutionName(s), angleUnit}));
            }
        }
        Add<smart::Display>(Look::kCaption, grid.Span(col, r, 1, 2),
                            join({b.Plane, format_int2(k + 1)}));
        for (int32_t s = 0; s < solutions; ++s) {
            const size_t rs = r + 2 + 5 * size_t(s);
            massEntries_[size_t(s)].push_back(
                Add<smart::Display>(Look::kValue, grid.Span(col, rs, 1, 2)));
            angleEntries_[size_t(s)].push_back(
                Add<smart::Display>(Look::kValue, grid.Span(col, rs + 2, 1, 2)));
        }
    }
    // Moves past the plane captions and all solution blocks: with two solutions r goes from 2 to
    // 16.
    r += 4 + 5 * size_t(std::max(solutions, 0));

    Add<smart::Display>(Look::kLabel, grid.Span(0, r, 17, 2),
                        join({b.ResidualVibrations, VibrationUnitPart()}));
    r += 2;
    Add<smart::Display>(Look::kLabel, grid.Span(0, r, 1, 2), b.Point);
    for (int32_t p = 0; p < points; ++p)
        Add<smart::Display>(Look::kCaption, grid.Span(2 + 2 * size_t(p), r, 1, 2), index_letter(p));
    r += 2;

    residualEntries_.assign(size_t(std::max(solutions, 0)), {});
    sensitivityEntries_.assign(size_t(std::max(solutions, 0)), {});
    for (int32_t s = 0; s < solutions; ++s) {
        // Without this row the solution's list in residualEntries_ stays empty, and RefreshResults
        // has nothing to fill for it.
        if (project_->IsOverdetermined()) {
            Add<smart::Display>(Look::kLabel, grid.Span(0, r, 1, 2), SolutionName(s));
            for (int32_t p = 0; p < points; ++p)
                residualEntries_[size_t(s)].push_back(
                    Add<smart::Display>(Look::kValue, grid.Span(2 + 2 * size_t(p), r, 1, 2)));
            r += 2;
        }
        // Queried here for the number of entries and their percentages, which decide the rows and
        // labels. The cell values are set by RefreshResults, which queries it again.
        const r6600::AdvSensitivity sensitivity =
            project_->GetSensitivity(run_, s, DefaultDetection());
        for (const r6600::AdvSensitivityEntry& e : sensitivity.entries) {
            Add<smart::Display>(Look::kLabel, grid.Span(0, r, 1, 2),
                                join({SolutionName(s), percentage_text(e.percentage)}));
            std::vector<smart::Display*> row;
            for (int32_t p = 0; p < points; ++p)
                row.push_back(
                    Add<smart::Display>(Look::kValue, grid.Span(2 + 2 * size_t(p), r, 1, 2)));
            sensitivityEntries_[size_t(s)].push_back(std::move(row));
            r += 2;
        }
        // Leaves one blank row between solutions.
        r += 1;
    }
    RefreshResults();
}

// --- Refresh ---------------------------------------------------------------------------------

void AdvBalancerWnd::RefreshValues() {
    // The result view has no measurement fields to fill.
    if (resultView_)
        return;
    for (size_t p = 0; p < amplitudeEntries_.size(); ++p) {
        // The index in the entry lists is the point index, because BuildMeasurementView adds
        // exactly one amplitude, phase and channel field per point, in order.
        const r6600::AdvReading reading =
            project_->GetReading(run_, int32_t(p), DefaultDetection());
        amplitudeEntries_[p]->SetText(number_text(reading.amplitude));
        if (p < phaseEntries_.size())
            phaseEntries_[p]->SetText(angle_text(reading.phase));
        if (p < channelEntries_.size())
            channelEntries_[p]->SetValue(project_->GetPointChannel(int32_t(p)));
    }
    if (speedEntry_) {
        const double speed = project_->GetReferenceSpeed();
        std::wstring text;
        if (r6600::is_valid_value(speed)) {
            // The unit decides the precision: Hz is shown in tenths and rpm without decimals, so
            // 1497.6 rpm reads 1498. Other units use the general number format, and an invalid
            // speed leaves the field empty.
            const r6600::Unit& unit = project_->GetSettings().speedUnit;
            if (unit == r6600::kUnitHz)
                text = format_tenths_plain(speed);
            else if (unit == r6600::kUnitRpm)
                text = fmt::sprintf(L"%.0f", speed);
            else
                text = number_text(speed);
        }
        speedEntry_->SetText(text);
    }
    if (trialMassEntry_ || trialAngleEntry_) {
        const r6600::AdvPhasor weight = project_->GetTrialWeightOfRun(run_);
        if (trialMassEntry_)
            trialMassEntry_->SetText(number_text(weight.magnitude));
        if (trialAngleEntry_)
            trialAngleEntry_->SetText(angle_text(weight.angle));
    }
}

void AdvBalancerWnd::RefreshPoints() {
    for (size_t p = 0; p < pointHeaders_.size(); ++p) {
        const int32_t channel = project_->GetPointChannel(int32_t(p));
        if (p < channelEntries_.size())
            channelEntries_[p]->SetValue(channel);
        // The end of the group is exclusive: a range from 2 to 4 marks points 2 and 3. A point
        // whose channel is off, -1, is not marked even inside the group.
        const bool marked = int32_t(p) >= groupFirst_ && int32_t(p) < groupEnd_ && channel != -1;
        // Once refreshed the header is the letter alone ("Point" heads the row), with "*" on
        // the points that the next measurement takes.
        pointHeaders_[p]->SetText(index_letter(int32_t(p)) + (marked ? L"*" : L""));
    }
}

void AdvBalancerWnd::RefreshRemoveTrial() {
    if (removeTrialEntry_)
        removeTrialEntry_->SetValue(project_->IsTrialWeightRemovedAfterRun(run_));
}

void AdvBalancerWnd::RefreshResults() {
    if (!resultView_)
        return;
    const int32_t detection = DefaultDetection();
    for (size_t s = 0; s < massEntries_.size(); ++s) {
        // The size of the mass list bounds the angle list too; BuildResultView fills both in
        // pairs, which keeps them equally long.
        for (size_t k = 0; k < massEntries_[s].size(); ++k) {
            const r6600::AdvPhasor c = project_->GetCorrection(run_, int32_t(s), int32_t(k));
            massEntries_[s][k]->SetText(number_text(c.magnitude));
            angleEntries_[s][k]->SetText(angle_text(c.angle));
        }
    }
    for (size_t s = 0; s < residualEntries_.size(); ++s)
        for (size_t p = 0; p < residualEntries_[s].size(); ++p)
            residualEntries_[s][p]->SetText(number_text(
                project_->GetResidual(run_, int32_t(s), int32_t(p), detection).magnitude));
    for (size_t s = 0; s < sensitivityEntries_.size(); ++s) {
        const r6600::AdvSensitivity sensitivity =
            project_->GetSensitivity(run_, int32_t(s), detection);
        for (size_t e = 0; e < sensitivityEntries_[s].size(); ++e)
            for (size_t p = 0; p < sensitivityEntries_[s][e].size(); ++p) {
                // The sensitivity is fetched anew and may hold fewer entries or values than there
                // are cells. Such a cell keeps the invalid value, which number_text turns into an
                // empty text.
                double value = r6600::invalid_double();
                if (e < sensitivity.entries.size() && p < sensitivity.entries[e].values.size())
                    value = sensitivity.entries[e].values[p];
                sensitivityEntries_[s][e][p]->SetText(number_text(value));
            }
    }
}

// --- Navigation ------------------------------------------------------------------------------

bool AdvBalancerWnd::HostBusy() const {
    // Reports the state of the host module, unlike IsBusy, which concerns this window's
    // computation. Without a module the host counts as idle.
    return Module() != nullptr && Module()->IsBusy();
}

bool AdvBalancerWnd::EditableView() const {
    return !resultView_ && !HostBusy();
}

// More than a query: if a computation is running it also puts up the wait note, so a refused
// action is visible to the user. Code that only wants to know the state should read computing_
// instead.
bool AdvBalancerWnd::IsBusy() {
    if (!computing_)
        return false;
    // Repeated calls during one computation keep the note that is already there.
    if (!waitNote_)
        waitNote_ = std::make_unique<widgets::CNotifyWnd>(texts::Common().Wait, false, false);
    return true;
}

bool AdvBalancerWnd::CanGoNext() {
    if (HostBusy())
        return false;
    // During a computation the way forward ends at the result view of the run being computed. With
    // run 3 in work, the result view of run 2 can be left but that of run 3 cannot, while a
    // measurement view can always be left.
    if (computing_ && algorithm_)
        return run_ < algorithm_->GetRunFor() || !resultView_;
    // A new run needs the current one complete and the project free of errors; a run that already
    // exists can be visited regardless.
    return (project_->IsRunComplete(run_) && !project_->HasErrors()) || project_->HasRun(run_ + 1);
}

void AdvBalancerWnd::Next() {
    if (!CanGoNext())
        return;
    // A result run has two stops: its measurement view leads to its own result view, and only the
    // next call goes on to the following run.
    if (!resultView_ && project_->IsResultRun(run_)) {
        GoToRun(run_, true);
        return;
    }
    resultView_ = false;
    run_ += 1;
    // Done before BuildLayout, because building the measurement view marks the point headers from
    // this range.
    project_->FindPointGroup(groupFirst_, groupFirst_, groupEnd_);
    BuildLayout();
    ShowProjectMessages();
}

void AdvBalancerWnd::Previous() {
    if (HostBusy() || run_ == 0)
        return;
    // The reverse of Next: a result view leads back to the measurement view of the same run, with
    // run_ unchanged.
    if (resultView_) {
        resultView_ = false;
        BuildLayout();
        return;
    }
    // Asks for the result view, so stepping back from run 3 lands on the results of run 2 if it
    // has any to show, otherwise on its measurements.
    GoToRun(run_ - 1, true);
}

void AdvBalancerWnd::GoToRun(int32_t n, bool resultViewWanted) {
    const int32_t old = run_;
    run_ = n;
    // The result view is only a wish: a run that is not a result run opens in its measurement
    // view.
    resultView_ = resultViewWanted && project_->IsResultRun(n);
    project_->FindPointGroup(groupFirst_, groupFirst_, groupEnd_);
    BuildLayout();
    // Messages appear only on a step forward by exactly one run, not on a jump, a step back or a
    // change of view within the same run.
    if (n == old + 1)
        ShowProjectMessages();
}

// Moving the group changes only which headers carry the "*", so the headers are refreshed and the
// view is not rebuilt.
void AdvBalancerWnd::NextGroup() {
    project_->NextPointGroup(groupFirst_, groupEnd_);
    RefreshPoints();
}

// --- Keys and menus --------------------------------------------------------------------------

void AdvBalancerWnd::OnAppearanceChanged() {
    // Set before the rebuild, since the angle unit in the labels is derived from the project's
    // phase convention.
    project_->SetPhaseConvention(InstrumentGlobals::GetPhaseSignFlag());
    BuildLayout();
    Invalidate();
}

void AdvBalancerWnd::OnOpened() {
    project_->SetPhaseConvention(InstrumentGlobals::GetPhaseSignFlag());
    // A project without runs first goes through both dialogs, because the plane and point counts
    // and the units shape the view built afterwards.
    if (!project_->HasRuns()) {
        OpenSettingsDialog();
        OpenUnitsDialog();
    }
    BuildLayout();
    // Paints the new view at once, so that it is on screen before the messages come up.
    UpdateWindow();
    ShowProjectMessages();
}

void AdvBalancerWnd::SetSoftKeys() {
    SoftKeyManager& keys = soft_key_manager();
    const texts::ButtonsSection& b = texts::Buttons();
    const bool editable = EditableView();
    // Evaluated once, so the shift key and key 15 agree on whether a measurement may start.
    const bool startAllowed = CanMeasure();
    // Enabled only in the measurement view of a trial run, the one view that has trial weight
    // fields.
    keys.SetKeyText(kSoftTrialWeight, b.EditTrial, editable && project_->IsTrialRun(run_), nullptr,
                    &trialWeightAction_);
    keys.SetKeyText(kSoftEdit, b.Edit, editable, nullptr, &editAction_);
    // Shifting the group makes sense only if the points do not fit into one pass, and it is tied
    // to the same condition as starting a measurement.
    keys.SetKeyText(kSoftShift, b.Shift + L"\n(*)", project_->NeedsSeveralPasses() && startAllowed,
                    nullptr, &nextGroupAction_);
    // Keys this window does not use are set to empty and disabled, so that they show nothing left
    // from elsewhere.
    for (int n : {4, 5, 16, 17, 18})
        keys.SetKeyText(n, L"", false, nullptr, nullptr);
    // These keys trigger actions that belong to the host module, so they are set only if there is
    // one.
    if (ScreenModulProject2* host = Module()) {
        keys.SetKeyText(6, GetMenuCaption(), !HostBusy(), nullptr, &host->f5Action);
        keys.SetKeyText(8, GetMenu2Caption(), !HostBusy(), nullptr, &host->f7Action);
        keys.SetKeyText(10, L"", true, nullptr, &host->escAction);
        keys.SetKeyText(15, L"", startAllowed, nullptr, &host->enterAction);
    }
    keys.SetKeyText(kSoftUp, L"", editable, nullptr, &previousAction_);
    keys.SetKeyText(kSoftDown, L"", CanGoNext(), nullptr, &nextAction_);
    keys.SetKeyText(kSoftLeft, L"", false, nullptr, nullptr);
    keys.SetKeyText(kSoftRight, L"", false, nullptr, nullptr);
}

// Counterpart of SetSoftKeys for the classic layout. A change to when a function is available
// usually has to be made in both.
void AdvBalancerWnd::SetSideButtons() {
    BtnBar& bar = screen_button_bar();
    const texts::ButtonsSection& b = texts::Buttons();
    const bool editable = EditableView();
    bar.SetButtonText(kButtonTrialWeight, nullptr, b.EditTrial,
                      editable && project_->IsTrialRun(run_));
    bar.SetButtonText(kButtonEdit, nullptr, b.Edit, editable);
    bar.SetButtonText(kButtonShift, nullptr, b.Shift + L"\n(*)",
                      project_->NeedsSeveralPasses() && CanMeasure());
    bar.EnableButton(kButtonUp, !HostBusy() && run_ > 0);
    bar.EnableButton(kButtonDown, CanGoNext());
    bar.EnableButton(kButtonLeft, false);
    bar.EnableButton(kButtonRight, false);
}

void AdvBalancerWnd::FillMenu(MyListBox& menu) {
    menu.AddItem(texts::MenuBalancer().BalancingReport, kReportItem);
}

void AdvBalancerWnd::OnMenuItem(int id) {
    // The id is compared first, so that an unrelated item does not bring up the wait note through
    // IsBusy.
    if (id == kReportItem && !IsBusy())
        WriteResults();
}

void AdvBalancerWnd::FillMenu2(MyListBox& menu) {
    menu.AddItem(texts::MenuBalancerSettings().BasicSettings, kBasicSettingsItem);
    menu.AddItem(texts::MenuBalancerSettings().UnitsSettings, kUnitsSettingsItem);
}

void AdvBalancerWnd::OnMenu2Item(int id) {
    // Neither dialog may open during a computation; IsBusy shows the wait note in that case.
    if (IsBusy())
        return;
    if (id == kBasicSettingsItem)
        OpenSettingsDialog();
    else if (id == kUnitsSettingsItem)
        OpenUnitsDialog();
}

// Returns true for a key it has taken, even if the step itself was refused, and false for the keys
// left to others.
bool AdvBalancerWnd::OnOtherKey(uint32_t code) {
    if (code == ui::VK_UP) {
        Previous();
        return true;
    }
    if (code == ui::VK_DOWN) {
        Next();
        return true;
    }
    return false;
}

// Opens the editor by way of the entry's own click handling; a null entry is ignored.
void AdvBalancerWnd::OpenEditor(smart::Entry* entry) {
    if (entry != nullptr)
        entry->Click();
}

bool AdvBalancerWnd::OnTabKey() {
    // Tab starts at the head of the chain, the speed in run 0 and otherwise the first amplitude,
    // from where EditNextEntry carries on. In the result view the chain is empty and nothing
    // opens.
    if (!IsBusy() && !editChain_.empty())
        OpenEditor(editChain_.front());
    return true;
}

bool AdvBalancerWnd::OnF10Key() {
    // The mass field exists only in the measurement view of a trial run, so elsewhere the key does
    // nothing. Entering a mass then leads on to the angle.
    if (!IsBusy() && trialMassEntry_)
        OpenEditor(trialMassEntry_);
    return true;
}

bool AdvBalancerWnd::OnF2Key() {
    NextGroup();
    return true;
}
