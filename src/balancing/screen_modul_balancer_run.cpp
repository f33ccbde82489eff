// The balancer screen's runs: the checks before a run, the measurement on the engine, the
// evaluation into error and warning boxes, the trial-weight instructions, the typed values
// and the navigation between runs and pages.

#include <cmath>

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include "instrument/instrument.h"
#include "instrument/instrument_globals.h"
#include "balancing/screen_modul_balancer.h"
#include "core/definitions.h"
#include "core/log_sink.h"
#include "core/phasor.h"
#include "engine/meas_engine.h"
#include "modules/bounded_value_entry.h"
#include "shell/meas_status_manager.h"
#include "texts/balancer_settings_texts.h"
#include "texts/balancing_texts.h"
#include "texts/balancing_value_texts.h"
#include "texts/global_settings_texts.h"
#include "texts/menu_texts.h"
#include "texts/message_status_texts.h"
#include "texts/message_texts.h"
#include "texts/number_texts.h"
#include "widgets/msg_dlg.h"
#include "widgets/text_edit_dlg.h"

namespace {

// Arrow keys as OnOtherKey receives them, with the values of the Windows virtual-key codes.
constexpr uint32_t kDown = 40;
constexpr uint32_t kUp = 38;
constexpr uint32_t kLeft = 37;
constexpr uint32_t kRight = 39;

// A box with a message, the lines as its second text and the answers; the answer pressed.
uint32_t ask_lines(const std::wstring& message, const std::vector<std::wstring>& lines,
                   uint32_t answers) {
    widgets::CMsgDlg box(message, answers, 0, join_lines(&lines));
    return uint32_t(box.DoModal());
}

}  // namespace

bool ScreenModulBalancer::IsTrialRun() const {
    return data_.Project().IsTrialRun(data_.CurrentRun());
}

// --- Checks before a run --------------------------------------------------------------------

bool ScreenModulBalancer::PrepareRun(bool checkTrialWeight) {
    // Shared gate for measured and typed runs. The checks go from the angle direction over the
    // block angles to the trial weight, and later runs are dropped only after all of them have
    // passed, so a refused start leaves those runs to the entry methods it may open.
    r6600::ProjectBalancer& project = data_.Project();
    const bool counting = instrument_globals().anglesCounting;
    data_.SetAngleDirection(counting);
    // Angles stored under one counting direction would be misread under the other, so the
    // project's setting must match the global one. A stored 1 with anglesCounting false differs
    // and refuses the run; the comparison with 0 makes the stored number a bool first.
    if ((project.GetSetup().angleAgainstRotation != 0) != counting) {
        const texts::GlobalDlgSection& g = texts::GlobalDlg();
        widgets::show_message(texts::Balancer().Error,
                              fmt::sprintf(g.AnglesCountingError,
                                           texts::MenuGlobals().GlobalSettings, g.AnglesCounting));
        return false;
    }
    // Mode 2 is the one that works with sliding blocks; it decides below which entry the user is
    // sent to.
    const bool blocks = project.GetSetup().correctionWeightMode == 2;
    const int32_t run = data_.CurrentRun();
    if (blocks && !project.AreRunBlockAnglesComplete(run)) {
        widgets::show_message(texts::Balancer().EnterSlidingBlocksAngles, L"");
        // The entry opens straight away, yet the run is still refused: the user starts it again
        // once the angles are in.
        EnterSlidingBlockAngles();
        return false;
    }
    // EnterDynamicFactors passes false for checkTrialWeight, since typing the factors does not
    // require a defined trial weight.
    if (checkTrialWeight && IsTrialRun() && !project.IsTrialRunDefined(run)) {
        if (blocks) {
            widgets::show_message(texts::Balancer().ChangeSomeSlidingBlocksPositions, L"");
            EnterSlidingBlockAngles();
        } else {
            widgets::show_message(texts::BalancerError().TrialNotDefined, L"");
            EnterTrialWeight();
        }
        return false;
    }
    // Runs after this one would no longer fit a repeated run, so the user agrees before they go.
    // Without later data the question is skipped.
    if (project.HasRunData(run + 1) &&
        widgets::ask_yes_no(texts::Balancer().DeleteNext, L"") != widgets::kMsgYes)
        return false;
    data_.TruncateAfterCurrentRun();
    return true;
}

// --- The measurement ------------------------------------------------------------------------

void ScreenModulBalancer::UpdateInstrument() {
    // Start mode is 1 for measMode 0 and 0 for any other value; trigger mode and bump flag are the
    // same for every balancing run. StartBalancingRun calls this after the engine's Init and
    // before it checks that the devices are ready.
    Instrument& inst = instrument();
    inst.UpdateModules();
    inst.SetModulesStartMode(data_.Project().GetSetup().measMode == 0 ? 1 : 0);
    inst.SetModulesTriggerMode(4);
    inst.SetModulesBumpFlag(0);
}

void ScreenModulBalancer::StartBalancingRun() {
    if (IsBusy() || !measWnd_)
        return;
    UpdateInfoLine();
    // The two checks answer in opposite senses: true from CheckBattery stops the start, true from
    // CheckHardwareDriver lets it go on.
    if (CheckBattery(true) || !CheckHardwareDriver())
        return;
    utils::log_line(L"Starting meas");
    instrument().ClearModulesState();
    if (!PrepareRun(true))
        return;
    // The line between two ways of giving up. Before it a plain return is enough; from here on
    // each failure goes through MeasurementStopped, which closes the run and brings the screen
    // back. A new step added below must do the same.
    engine = NewEngine();
    MeasEngine::Messages errors;
    if (!engine->Init(errors, data_.Project().name, nullptr)) {
        widgets::show_message_lines(texts::Messages().Error, errors);
        MeasurementStopped();
        return;
    }
    UpdateInstrument();
    if (!CheckDevicesReady()) {
        MeasurementStopped();
        return;
    }
    std::vector<r6600::DataBuffer*> buffers;
    data_.CreateMeasurementObjects(buffers);
    measWnd_->Refresh();
    // Each buffer is offered to the engine together with the whole set. A clean add passes
    // silently; a warning or a refusal lets the user decide, and choosing to run after a refusal
    // goes on without that buffer.
    for (r6600::DataBuffer* buffer : buffers) {
        int32_t code = 0;
        MeasEngine::Messages addErrors;
        MeasEngine::Messages warnings;
        const bool added = engine->AddMeasurement(buffer, buffers, code, addErrors, warnings);
        if (added && warnings.empty())
            continue;
        const uint32_t answer =
            ask_lines(added ? texts::Messages().Warning : texts::Messages().Error,
                      added ? warnings : addErrors, widgets::kMsgRunMeas | widgets::kMsgStopMeas);
        // Any answer other than running on counts as a stop.
        if (answer != widgets::kMsgRunMeas) {
            MeasurementStopped();
            return;
        }
    }
    // Can happen when buffers were refused and the user chose to run on each time: nothing is left
    // to process.
    if (!engine->HasDataProcessors()) {
        widgets::show_message(texts::Messages().NoMeasurableGraph, L"");
        MeasurementStopped();
        return;
    }
    if (!LaunchEngine(false, nullptr)) {
        MeasurementStopped();
        return;
    }
    UpdateSoftKeys();
    UpdateInfoLine();
}

// Only tells the engine to stop; storing and evaluating the readings is the work of
// MeasurementStopped.
void ScreenModulBalancer::StopMeasurement() {
    if (engine)
        engine->Stop(false, true);
}

// The common end of a run, also for starts that failed halfway, so it must cope with a run that
// has no buffers or never launched. Closing comes first, then storing, evaluating and the
// trial-weight instructions.
void ScreenModulBalancer::MeasurementStopped() {
    KillTimer(kMeasTimer);
    if (LayerWndRecPreview* strip = GetLayer())
        strip->Repaint();
    // Taken before CloseRun, so that the decisions below rest on what the run had when it ended.
    const bool hadItems = !data_.Buffers().empty();
    bool finalMessageShown = false;
    const bool closed = CloseRun(&finalMessageShown);
    // Neither a run to close nor buffers to read: there is nothing to store or evaluate.
    if (!closed && !hadItems)
        return;
    // One box for a run: the blocking text only when the run's end gave none of its own.
    if (!finalMessageShown && data_.HasReadingStatus())
        widgets::show_message(data_.FirstStatusText(), L"");
    // EvaluateRun takes its flags from the project, so the readings must be stored there first.
    if (hadItems)
        data_.StoreReadings();
    if (IsOpen()) {
        EvaluateRun(false);
        if (IsTrialRun()) {
            // Without this flag the call below returns at once. If another page is showing, the
            // flag stays set and a later call gives the instructions.
            instructionsPending_ = true;
            ShowTrialWeightInstructions();
        }
    }
    UpdateSoftKeys();
    UpdateInfoLine();
    utils::log_line(L"Meas stopped");
}

// --- Evaluation -------------------------------------------------------------------------------

std::vector<std::wstring> ScreenModulBalancer::FlagLines(uint8_t flags, int32_t plane,
                                                         bool errors) const {
    // Turns one plane's flags into lines in a fixed order. Several bits may be set at once:
    // kMissingValues with kBadPhase gives two lines, the missing values first.
    const r6600::ProjectBalancer& project = data_.Project();
    const bool two = project.GetPlaneCount() == 2;
    const texts::BalancerErrorSection& e = texts::BalancerError();
    std::vector<std::wstring> lines;
    if (flags & r6600::ProjectBalancer::kMissingValues)
        lines.push_back(undefined_values_message(two, plane));
    if (flags & r6600::ProjectBalancer::kSpeedTolerance)
        lines.push_back(speed_change_message(two, plane));
    if (flags & r6600::ProjectBalancer::kBadSpeed)
        lines.push_back(speed_error_message(two, plane));
    if (flags & r6600::ProjectBalancer::kNoTrialWeight)
        lines.push_back(trial_not_defined_message(two, plane));
    if (flags & r6600::ProjectBalancer::kNoSolution)
        lines.push_back(dynamic_factor_error_message(two, plane));
    if (flags & r6600::ProjectBalancer::kBadPhase)
        lines.push_back(unstable_phase_message(two, plane));
    if (flags & r6600::ProjectBalancer::kBadAmplitude)
        lines.push_back(amplitude_error_message(two, plane));
    if (flags & r6600::ProjectBalancer::kLowTrialEffect) {
        // Stays invalid when the current run belongs to no plane or the effect cannot be computed;
        // the line is added all the same.
        double change = r6600::invalid_double();
        const int32_t k = project.PlaneIndex(data_.CurrentRun());
        if (k < 0 || !project.TrialEffect(k, plane, change))
            r6600::set_invalid(change);
        std::wstring line = fmt::sprintf(L"%s\n(%s = %s%%)", trial_low_effect_message(two, plane),
                                         e.AmplChangeVector, format_balancing_value(change));
        // The same flag can come as a warning or as an error; only as an error does the text add
        // that the balancing cannot continue.
        if (errors)
            line += L"\n" + e.CannotContinue;
        lines.push_back(line);
    }
    return lines;
}

// Errors are shown first and alone; warnings come up only when there are none. Stepping forward to
// a run passes errorsOnly, so its warnings are not asked about again.
void ScreenModulBalancer::EvaluateRun(bool errorsOnly) {
    if (!IsOpen())
        return;
    // Redrawn first, so the boxes open over the current values.
    Refresh();
    const r6600::ProjectBalancer& project = data_.Project();
    const int32_t run = data_.CurrentRun();
    auto collect = [&](bool errors) {
        std::vector<std::wstring> lines;
        for (int32_t p = 0; p < project.GetPlaneCount(); ++p) {
            // A plane without an entry in this run has no flags to ask for.
            if (project.Entry(run, p) == nullptr)
                continue;
            uint8_t flags = 0;
            if (errors ? project.ErrorFlags(run, p, flags) : project.WarningFlags(run, p, flags)) {
                const std::vector<std::wstring> more = FlagLines(flags, p, errors);
                lines.insert(lines.end(), more.begin(), more.end());
            }
        }
        return lines;
    };
    const std::vector<std::wstring> errors = collect(true);
    if (!errors.empty()) {
        ask_lines(texts::Balancer().Error, errors, widgets::kMsgOk);
        // An error leaves the run as it is; of the two boxes only a cancelled warning resets it.
        return;
    }
    if (errorsOnly)
        return;
    const std::vector<std::wstring> warnings = collect(false);
    if (warnings.empty())
        return;
    if (ask_lines(texts::Balancer().Warning, warnings,
                  widgets::kMsgContinue | widgets::kMsgCancel) == widgets::kMsgCancel) {
        data_.ResetCurrentRun();
        Refresh();
    }
}

// May be called at any time: it acts only on a pending request, and the request survives until the
// page it belongs to is showing.
void ScreenModulBalancer::ShowTrialWeightInstructions() {
    if (!instructionsPending_ || !IsOpen())
        return;
    const r6600::ProjectBalancer& project = data_.Project();
    const int32_t r = data_.CurrentRun();
    const int32_t planes = project.GetPlaneCount();
    // Cases in which the instructions no longer apply: sliding blocks, a run that is not a trial
    // run or not complete, or a later run that already has data. The request is dropped, not kept
    // for later.
    if (project.GetSetup().correctionWeightMode == 2 || !IsTrialRun() ||
        !project.IsRunComplete(r) || project.HasRunData(r + 1)) {
        instructionsPending_ = false;
        return;
    }
    // The last trial run is explained beside the result, earlier ones beside their values. With
    // two planes, run 1 waits for the values view and run 2 for the result view; with one plane,
    // run 1 already waits for the result view.
    const int wanted = r == planes ? BalancerMeasWnd::kResultView : BalancerMeasWnd::kValuesView;
    if (Page() != wanted)
        return;
    // Cleared before any box opens, so a further call made while the box is up returns at once
    // instead of showing the instructions twice.
    instructionsPending_ = false;
    const texts::BalancerBasicDlgSection& t = texts::BalancerBasicDlg();
    std::vector<std::wstring> lines;
    const std::vector<int32_t> actions = project.TrialWeightInstructions(r);
    for (int32_t p = 0; p < planes && static_cast<size_t>(p) < actions.size(); ++p) {
        switch (actions[static_cast<size_t>(p)]) {
            case 1:
                lines.push_back(planes == 1 ? t.KeepTrialInfo1
                                            : fmt::sprintf(t.KeepTrialInfo2, p + 1));
                break;
            case 2:
                lines.push_back(planes == 1 ? t.RemoveTrialInfo1
                                            : fmt::sprintf(t.RemoveTrialInfo2, p + 1));
                break;
            // Here the user decides, so a question takes the place of the instruction box. For p =
            // 0 it names planes 1 and 2; the answer is stored as the temporary keep and the method
            // ends.
            case 3: {
                const bool keep =
                    widgets::ask_yes_no(fmt::sprintf(t.KeepTrialQuestion, p + 1, p + 2), L"") ==
                    widgets::kMsgYes;
                data_.SetTemporaryKeep(keep);
                return;
            }
            default:
                break;
        }
    }
    if (!lines.empty())
        widgets::show_message(join_lines(&lines), L"");
}

// --- Typed values ---------------------------------------------------------------------------

bool ScreenModulBalancer::EnterField(Display3& field, const r6600::BoundSet& bounds,
                                     const std::wstring& title) {
    // Callers take false as a cancelled entry and stop asking for further fields.
    return edit_display_double(field, bounds, 1, title, L"");
}

void ScreenModulBalancer::EnterTrialWeight() {
    if (!measWnd_ || !IsTrialRun())
        return;
    r6600::ProjectBalancer& project = data_.Project();
    const int32_t run = data_.CurrentRun();
    // Readings taken with the former weight do not belong to a new one, so this run's own readings
    // count here as well as later runs. Answering no leaves everything as it was.
    if (project.HasRunData(run + 1) || project.HasRunData(run)) {
        if (widgets::ask_yes_no(texts::Balancer().DeleteNext, L"") != widgets::kMsgYes)
            return;
    }
    data_.TruncateAfterCurrentRun();
    data_.ClearCurrentRunReadings(false);
    const int32_t t = project.PlaneIndex(run);
    const std::wstring title = measWnd_->TitleLabel().GetStoredText();
    // Without a mass nothing is committed.
    if (!EnterField(measWnd_->MassField(),
                    r6600::ProjectBalancer::MassLimits(project.GetSetup().massUnit), title))
        return;
    bool positioned = false;
    // With components the position is a whole number within the limits of that plane, t == 1
    // choosing the second plane's; otherwise it is a free angle. Both are typed into the same
    // field.
    if (project.HasComponents(t)) {
        IntBoundSet limits;
        for (const auto& limit : project.ComponentLimits(t == 1))
            limits.push_back(limit);
        positioned = edit_display_int(measWnd_->AngleField(), limits, 1, title, L"");
    } else {
        positioned =
            EnterField(measWnd_->AngleField(), r6600::ProjectBalancer::AngleLimits(), title);
    }
    (void)positioned;
    // The mass is enough to commit: the position entry may be cancelled and the mass typed before
    // it still counts.
    measWnd_->CommitTrialWeight();
    EvaluateRun(false);
    RedrawAndInstruct();
}

void ScreenModulBalancer::EnterSlidingBlockAngles() {
    if (!measWnd_)
        return;
    r6600::ProjectBalancer& project = data_.Project();
    const int32_t run = data_.CurrentRun();
    // This run's own readings are at stake only in a trial run, matching the clearing below; in
    // other runs only the later runs are dropped.
    if (project.HasRunData(run + 1) || (IsTrialRun() && project.HasRunData(run))) {
        if (widgets::ask_yes_no(texts::Balancer().DeleteNext, L"") != widgets::kMsgYes)
            return;
    }
    data_.TruncateAfterCurrentRun();
    if (IsTrialRun())
        data_.ClearCurrentRunReadings(false);
    const int32_t planes = project.GetPlaneCount();
    bool any = false;
    for (int32_t p = 0; p < planes; ++p) {
        // Plane 0 is titled A and plane 1 B; with a single plane there is nothing to tell apart
        // and the title stays empty.
        const std::wstring title =
            planes == 2 ? fmt::sprintf(L"%s %c", texts::Balancer().Point, wchar_t(L'A' + p))
                        : std::wstring();
        // A column has only kBlockFields fields, so a setup with more blocks must not index past
        // them.
        const int count =
            std::min(project.GetSetup().slidingBlocks, BalancerPlaneColumn::kBlockFields);
        bool cancelled = false;
        // In any other weight mode no field opens, so any stays false and nothing is committed.
        for (int i = 0; i < count && project.GetSetup().correctionWeightMode == 2; ++i) {
            if (!EnterField(measWnd_->Column(p).Block(i), r6600::ProjectBalancer::AngleLimits(),
                            title)) {
                cancelled = true;
                break;
            }
            any = true;
        }
        if (cancelled)
            break;
    }
    // Angles accepted before a cancel are still committed; only a cancel at the very first field
    // leaves without a commit.
    if (!any)
        return;
    measWnd_->CommitSlidingBlocks();
    RedrawAndInstruct();
}

void ScreenModulBalancer::EnterDynamicFactors() {
    if (!measWnd_ || !IsTrialRun() || !PrepareRun(false))
        return;
    const int32_t planes = data_.Project().GetPlaneCount();
    bool any = false;
    for (int32_t p = 0; p < planes; ++p) {
        const std::wstring title =
            planes == 2 ? fmt::sprintf(L"%s %c", texts::Balancer().Point, wchar_t(L'A' + p))
                        : std::wstring();
        BalancerPlaneColumn& column = measWnd_->Column(p);
        // The amplitude factor sets any before the phase is asked, so cancelling at the phase
        // still commits what was typed, and cancelling here in plane B keeps plane A.
        if (!EnterField(column.AmplitudeFactor(), r6600::ProjectBalancer::PositiveLimits(), title))
            break;
        any = true;
        if (!EnterField(column.PhaseFactor(), r6600::ProjectBalancer::AngleLimits(), title))
            break;
    }
    if (!any)
        return;
    measWnd_->CommitFactors();
    EvaluateRun(false);
    RedrawAndInstruct();
}

void ScreenModulBalancer::EditRunValues() {
    // Typed readings pass the same checks as a measured run, trial weight included, and end in the
    // same evaluation and instructions.
    if (!measWnd_ || !PrepareRun(true))
        return;
    r6600::ProjectBalancer& project = data_.Project();
    const int32_t planes = project.GetPlaneCount();
    bool any = false;
    bool cancelled = false;
    for (int32_t p = 0; p < planes && !cancelled; ++p) {
        const std::wstring title =
            planes == 2 ? fmt::sprintf(L"%s %c", texts::Balancer().Point, wchar_t(L'A' + p))
                        : std::wstring();
        BalancerPlaneColumn& column = measWnd_->Column(p);
        // Fields and bounds are paired by index: amplitude, phase, speed. Changing the order in
        // one array means changing it in the other.
        Display3* fields[] = {&column.Amplitude(), &column.Phase(), &column.Speed()};
        const r6600::BoundSet bounds[] = {
            r6600::ProjectBalancer::PositiveLimits(), r6600::ProjectBalancer::AngleLimits(),
            r6600::ProjectBalancer::SpeedLimits(project.GetSetup().speedUnit)};
        for (int i = 0; i < 3; ++i) {
            if (!EnterField(*fields[i], bounds[i], title)) {
                cancelled = true;
                break;
            }
            any = true;
        }
    }
    if (!any)
        return;
    // Committed before the evaluation, which reads the project and not the fields on the screen.
    measWnd_->CommitReadings();
    EvaluateRun(false);
    RedrawAndInstruct();
    if (IsTrialRun()) {
        instructionsPending_ = true;
        ShowTrialWeightInstructions();
    }
}

// False means cancelled, nothing else. Text that gives no usable number still returns true, so the
// caller has to test the value.
bool ScreenModulBalancer::AskNumber(const std::wstring& title, double& value, bool whole) {
    widgets::CTextEditDlg entry(title, L"", 8, L"", widgets::CTextEditDlg::Number);
    if (entry.DoModal() != widgets::kDialogAccepted)
        return false;
    value = text_to_double(entry.GetText());
    // For a whole number, 2.5 differs from its truncated 2 and becomes invalid, while 3 passes
    // unchanged.
    if (whole && std::isfinite(value) && value != std::trunc(value))
        r6600::set_invalid(value);
    return true;
}

void ScreenModulBalancer::SplitCorrectionWeight(int plane) {
    if (!IsOpen())
        return;
    const texts::BalancerSection& b = texts::Balancer();
    const std::wstring unit =
        degree_direction_marker(data_.Project().GetSetup().angleAgainstRotation != 0);
    double first = 0.0, second = 0.0;
    // Cancelling the first angle skips the second question, and nothing is stored unless both were
    // accepted.
    if (!AskNumber(b.EnterFirstAngle + L" [" + unit + L"]", first, false) ||
        !AskNumber(b.EnterSecondAngle + L" [" + unit + L"]", second, false))
        return;
    data_.SetSplitAngles(plane, r6600::normalize_angle(first), r6600::normalize_angle(second));
    RedrawAndInstruct();
}

void ScreenModulBalancer::ChangeComponents(int plane) {
    if (!IsOpen())
        return;
    const texts::BalancerSection& b = texts::Balancer();
    const int32_t n = data_.Project().ComponentCount(plane);
    int32_t components[2] = {0, 0};
    const std::wstring titles[2] = {b.EnterFirstComponent, b.EnterSecondComponent};
    for (int i = 0; i < 2; ++i) {
        // A number outside 1 to n, or a fraction made invalid by AskNumber, brings the same
        // question again. With n = 4, typing 5 asks again and 4 is accepted, to be stored as 3.
        // Cancelling either question leaves the stored pair alone.
        for (;;) {
            double typed = 0.0;
            if (!AskNumber(fmt::sprintf(L"%s (1 - %d)", titles[i], n), typed, true))
                return;
            if (r6600::is_valid_value(typed) && typed >= 1 && typed <= n) {
                components[i] = static_cast<int32_t>(typed);
                break;
            }
        }
    }
    // Typed from 1, stored from 0.
    data_.SetSplitComponents(plane, components[0] - 1, components[1] - 1);
    RedrawAndInstruct();
}

void ScreenModulBalancer::SetDefaultAngle(int plane) {
    // Invalid angles take the place of the pair SplitCorrectionWeight stored.
    data_.SetSplitAngles(plane, r6600::invalid_double(), r6600::invalid_double());
    RedrawAndInstruct();
}

void ScreenModulBalancer::SetDefaultComponents(int plane) {
    // Index 0 twice, the same pair ChangeComponents stores when 1 is typed for both.
    data_.SetSplitComponents(plane, 0, 0);
    RedrawAndInstruct();
}

// --- Navigation -----------------------------------------------------------------------------

bool ScreenModulBalancer::OnOtherKey(uint32_t code) {
    // True means the key is used up. A selected layer takes the key for itself but still reports
    // false, while a key pressed during a run is swallowed without effect.
    if (!IsOpen())
        return false;
    if (IsLayerSelected()) {
        StepSelectedLayer(code);
        return false;
    }
    if (!measWnd_ || IsBusy())
        return true;
    switch (code) {
        case kDown:
            // An incomplete run cannot be left forwards; the key does nothing but still counts as
            // handled.
            if (!data_.Project().IsRunComplete(data_.CurrentRun()))
                break;
            // The run stepped to shows its errors again but not its warnings. A refused step means
            // there are no more runs, and the user is told.
            if (measWnd_->StepForward())
                EvaluateRun(true);
            else
                widgets::show_message(texts::BalancerError().NoMoreRuns, L"");
            break;
        case kUp:
            // Going back only redraws; the earlier run is not evaluated again.
            if (measWnd_->StepBack())
                Refresh();
            break;
        case kRight:
            measWnd_->SelectSecondPlane();
            break;
        case kLeft:
            measWnd_->SelectFirstPlane();
            break;
        default:
            // Unknown keys leave before the soft keys and the info line are updated, since nothing
            // has changed.
            return false;
    }
    UpdateSoftKeys();
    UpdateInfoLine();
    return true;
}
