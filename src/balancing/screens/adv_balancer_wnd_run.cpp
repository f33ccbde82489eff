// The advanced balancer's window: measuring a point group through the module's engine,
// typed values, computing and taking the results over, the trial-weight advice, the
// settings dialog, saving and the text report.

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include <algorithm>
#include <random>

#include "balancing/bal_units_dialog.h"
#include "balancing/balancer_cross_check.h"
#include "balancing/screens/adv_balancer_dlg.h"
#include "balancing/screens/adv_balancer_wnd.h"
#include "core/app_constants.h"
#include "core/data_type_codes.h"
#include "core/definitions.h"
#include "core/log_sink.h"
#include "core/paths.h"
#include "core/phasor.h"
#include "core/unit_conversion.h"
#include "instrument/instrument.h"
#include "instrument/instrument_globals.h"
#include "modules/screen_modul_project2.h"
#include "params/balancing_setup.h"
#include "params/data_cell.h"
#include "storage/data_buffer_aps.h"
#include "storage/safe_save.h"
#include "system/app_paths.h"
#include "system/settings_store.h"
#include "texts/balancer_settings_texts.h"
#include "texts/balancing_texts.h"
#include "texts/balancing_value_texts.h"
#include "texts/datetime_texts.h"
#include "texts/global_settings_texts.h"
#include "texts/menu_texts.h"
#include "texts/message_texts.h"
#include "texts/number_texts.h"
#include "texts/text_conversions.h"
#include "texts/translated_format.h"
#include "texts/unit_texts.h"
#include "texts/value_formats.h"
#include "tools/disc_tasks.h"
#include "widgets/msg_dlg.h"
#include "widgets/ret_error_box.h"
#include "widgets/status_bar.h"

namespace {

constexpr int32_t kRms = 3;
constexpr wchar_t kSaveErrorDetail[] = L"Error while saving adv balancer project";

bool ask(const std::wstring& question) {
    return widgets::ask_yes_no(L"", question) == widgets::kMsgYes;
}

void notice(const std::wstring& text) {
    widgets::show_message(L"", text);
}

// The number at the start of an entry's text; no value when there is none.
double typed_number(const smart::Entry* entry) {
    if (entry == nullptr)
        return r6600::invalid_double();
    const std::optional<double> value = smart::read_number_text(entry->Text());
    return value ? *value : r6600::invalid_double();
}

std::wstring without_blanks(std::wstring text) {
    std::erase(text, L' ');
    return text;
}

}  // namespace

// --- Measuring -------------------------------------------------------------------------------

bool AdvBalancerWnd::BeforeStartMeasurement() {
    if (IsBusy())
        return false;
    const bool instrumentFlag = InstrumentGlobals::GetPhaseSignFlag();
    project_->SetPhaseConvention(instrumentFlag);
    if ((project_->GetSettings().phaseConvention != 0) != instrumentFlag) {
        widgets::show_message(texts::Balancer().Error,
                              fmt::sprintf(texts::GlobalDlg().AnglesCountingError,
                                           texts::MenuGlobals().GlobalSettings,
                                           texts::GlobalDlg().AnglesCounting));
        return false;
    }
    if (!project_->HasValidReadingIn(run_, groupFirst_, groupEnd_))
        return ConfirmDeleteNextRuns();
    if (!ask(texts::Balancer().DeleteExistingValues))
        return false;
    return ConfirmDeleteNextRuns();
}

bool AdvBalancerWnd::ConfirmDeleteNextRuns() {
    if (IsBusy())
        return false;
    if (project_->HasRun(run_ + 1)) {
        if (!ask(texts::Balancer().DeleteNext))
            return false;
        project_->TruncateRuns(run_ + 1);
    }
    return true;
}

void AdvBalancerWnd::OnEngineReady() {
    Instrument& device = instrument();
    device.SetModulesStartMode(project_->GetSettings().measMode == 0 ? 1 : 0);
    device.SetModulesTriggerMode(4);
    device.SetModulesBumpFlag(0);
}

r6600::DataCellTypeParam AdvBalancerWnd::MeasurementParams(int32_t channel) const {
    const r6600::AdvBalancerSettings& s = project_->GetSettings();
    r6600::DataCellTypeParam params = r6600::default_data_cell().typeParam;
    params.SetDataType(r6600::DataTypeAps, uint32_t(instrument_globals().unitsType == 1), true);
    params.subtype = r6600::SubtypeMeasured;
    if (uint8_t* c = params.GetChannelPtr(0))
        *c = uint8_t(channel);
    if (r6600::Unit* unit = params.GetUnitPtr())
        *unit = s.vibrationUnit;
    if (uint32_t* averages = params.GetAveragesPtr())
        *averages = uint32_t(std::max(s.averages, 1));
    if (double* frequency = params.GetFixedFrequencyPtr())
        *frequency = 0.0;
    if (float* order = params.GetSpeedOrderPtr())
        *order = 1.0f;
    if (uint32_t* resolution = params.GetResolutionPtr())
        *resolution = uint32_t(std::max(s.resolution, 1));
    if (r6600::Sampling* sampling = params.GetSamplingModePtr())
        *sampling = s.sampling == 1 ? r6600::SamplingFast : r6600::SamplingStandard;
    return params;
}

void AdvBalancerWnd::DeleteBuffers() {
    buffers_.clear();
    bufferPoints_.clear();
}

void AdvBalancerWnd::GetMeasurementBuffers(std::vector<r6600::DataBuffer*>& list) {
    DeleteBuffers();
    for (int32_t p = groupFirst_; p < groupEnd_; ++p) {
        const int32_t channel = project_->GetPointChannel(p);
        if (channel == -1)
            continue;
        bufferPoints_.push_back(p);
        buffers_.push_back(std::make_unique<r6600::DataBufferPtr>(MeasurementParams(channel), 0));
        list.push_back(buffers_.back()->Get());
    }
    progressFormat_ = fmt::sprintf(L"%%d/%d", project_->GetSettings().averages);
}

void AdvBalancerWnd::OnMeasurementTimer() {
    const r6600::AdvBalancerSettings& s = project_->GetSettings();
    int32_t shownCount = 0;
    for (size_t i = 0; i < buffers_.size() && i < bufferPoints_.size(); ++i) {
        auto* buffer = dynamic_cast<r6600::DataBufferAps*>(buffers_[i]->Get());
        if (buffer == nullptr)
            continue;
        r6600::AdvReading reading;
        {
            r6600::BufferLock guard(*buffer);
            if (!buffer->HasNewData())
                continue;
            buffer->ClearNewData();
            if (buffer->IsDataValid()) {
                const r6600::DataRecordHeader& header = buffer->GetHeader();
                if (header.GetAverages() != 0)
                    shownCount = header.GetAverages();
                const r6600::Unit* from = buffer->GetTypeParam().GetUnitPtr();
                const int32_t rms = kRms;
                r6600::convert_amplitude_phase(
                    buffer->amplitude, buffer->phase, header.GetSpeed(), reading.amplitude,
                    reading.phase, reading.speed, from, &s.vibrationUnit, &r6600::kUnitHz,
                    &s.speedUnit, &rms, &rms, header.IsAgainstRotation());
            }
        }
        project_->SetReading(run_, bufferPoints_[i], reading);
        RefreshValues();
    }
    if (shownCount != 0 && !progressFormat_.empty() && progressDisplay_) {
        progressDisplay_->SetText(fmt::sprintf(progressFormat_, shownCount));
        progressDisplay_->ShowWindow(true);
    }
}

void AdvBalancerWnd::OnMeasurementStopped() {
    if (progressDisplay_)
        progressDisplay_->ShowWindow(false);
    bool finished = false;
    if (!buffers_.empty() && buffers_.front()->Get() != nullptr) {
        r6600::DataBuffer& first = *buffers_.front()->Get();
        r6600::BufferLock guard(first);
        finished = first.IsDataValid();
    }
    DeleteBuffers();
    if (finished)
        Compute(run_);
    Save();
}

// --- Computing -------------------------------------------------------------------------------

void AdvBalancerWnd::Compute(int32_t n) {
    if (IsBusy())
        return;
    if (project_->IsTrialRun(n))
        trialAdvicePending_ = true;
    project_->ClearResults(n);
    project_->ClearChecks();
    computing_ = algorithm_ && algorithm_->Start(*project_, n);
    if (computing_)
        return;
    ShowProjectMessages();
    if (project_->AllReadingsValidIn(n, groupFirst_, groupEnd_) && !project_->HasErrors()) {
        // The next start measures the next group that still lacks values.
        const int32_t start = groupFirst_;
        int wraps = 0;
        do {
            if (project_->NextPointGroup(groupFirst_, groupEnd_))
                ++wraps;
        } while (groupFirst_ != start && wraps < 2 &&
                 project_->AllReadingsValidIn(n, groupFirst_, groupEnd_));
        RefreshPoints();
    }
    AdviseTrialWeight();
}

void AdvBalancerWnd::AutoCompleteResults() {
    for (int32_t i = project_->GetPlaneCount(); i <= project_->GetLastRunIndex(); ++i) {
        if (project_->IsRunComplete(i) && !project_->HasCorrection(i)) {
            utils::log_line(
                fmt::sprintf(L"AdvBalancerWnd::AutoCompleteResults: calculating run %d", i));
            Compute(i);
            return;
        }
    }
}

void AdvBalancerWnd::OnComputationDone() {
    if (!computing_)
        return;
    // The worker posts the end message as its last act: joining it returns at once, and
    // its copy is complete.
    algorithm_->StopAndWait();
    *project_ = algorithm_->GetProject();
    if (project_->HasErrors() && run_ >= algorithm_->GetRunFor()) {
        resultView_ = false;
        run_ = algorithm_->GetRunFor();
    }
    if (crossCheck_) {
        const int32_t n = algorithm_->GetRunFor();
        std::vector<CrossCheckWeight> weights;
        for (const r6600::AdvPhasor& w : project_->GetCorrections(n, 1))
            weights.push_back({w.magnitude, w.angle});
        std::vector<double> residuals;
        for (const r6600::AdvPhasor& r : project_->GetResiduals(n, 1))
            residuals.push_back(r.magnitude);
        crossCheck_->Run(weights, residuals);
        crossCheck_.reset();
    }
    computing_ = false;
    BuildLayout();
    ShowProjectMessages();
    Save();
    if (Module() != nullptr)
        Module()->UpdateSoftKeys();
}

void AdvBalancerWnd::ShowProjectMessages() {
    if (run_ != project_->GetLastRunIndex())
        return;
    if (project_->GetErrors() != 0)
        widgets::show_message_lines(texts::Balancer().Error,
                                    balancer_warning_texts(uint32_t(project_->GetErrors())));
    else if (project_->GetWarnings() != 0)
        widgets::show_message_lines(texts::Balancer().Warning,
                                    balancer_warning_texts(uint32_t(project_->GetWarnings())));
}

void AdvBalancerWnd::AdviseTrialWeight() {
    if (!trialAdvicePending_)
        return;
    if (!project_->IsTrialRun(run_) || !project_->IsRunCompleteWithResult(run_) ||
        project_->HasRunData(run_ + 1)) {
        trialAdvicePending_ = false;
        return;
    }
    const bool last = project_->IsLastTrialRun(run_);
    if ((!last && resultView_) || (last && !resultView_))
        return;  // the advice waits for the view it belongs to
    trialAdvicePending_ = false;
    const texts::BalancerBasicDlgSection& t = texts::BalancerBasicDlg();
    const int32_t planes = project_->GetPlaneCount();
    if (last) {
        std::wstring lines;
        for (int32_t k = 0; k < planes; ++k) {
            std::wstring line;
            if (project_->IsTrialWeightKept(k))
                line = planes == 1 ? t.KeepTrialInfo1 : fmt::sprintf(t.KeepTrialInfo2, k + 1);
            else if (project_->IsTrialWeightMountedNext(k) || k + 1 == planes)
                line = planes == 1 ? t.RemoveTrialInfo1 : fmt::sprintf(t.RemoveTrialInfo2, k + 1);
            if (line.empty())
                continue;
            if (!lines.empty())
                lines += L"\n";
            lines += line;
        }
        if (!lines.empty())
            notice(lines);
        return;
    }
    const int32_t k = run_ - 1;
    if (project_->IsTrialWeightKept(k))
        notice(fmt::sprintf(t.KeepTrialInfo2, run_));
    else
        project_->SetTrialWeightKeptTemporarily(k, ask(fmt::sprintf(t.KeepTrialQuestion2, run_)));
}

// --- Edits -----------------------------------------------------------------------------------

void AdvBalancerWnd::OnChannelChanged(int32_t p) {
    if (IsBusy() || size_t(p) >= channelEntries_.size())
        return;
    project_->SetPointChannel(p, channelEntries_[size_t(p)]->Value());
    project_->FindPointGroup(p, groupFirst_, groupEnd_);
    RefreshPoints();
    // The module does not save when the project closes: the choice is kept at once, like
    // every other change of the job.
    Save();
}

void AdvBalancerWnd::OnTrialWeightEntered() {
    if (IsBusy())
        return;
    if (project_->IsTrialRun(run_)) {
        const double mass = typed_number(trialMassEntry_);
        const double angle = r6600::normalize_angle(typed_number(trialAngleEntry_));
        project_->SetTrialWeightOfRun(run_, mass, angle);
    }
    RefreshValues();
    Compute(run_);
    Save();
    if (Module() != nullptr)
        Module()->UpdateSoftKeys();
}

void AdvBalancerWnd::OnRemoveTrialChanged() {
    if (removeTrialEntry_)
        project_->SetTrialWeightRemovedAfterRun(run_, removeTrialEntry_->Value());
    Compute(run_);
    Save();
    if (Module() != nullptr)
        Module()->UpdateSoftKeys();
}

void AdvBalancerWnd::EditNextEntry(size_t i) {
    if (IsBusy())
        return;
    for (size_t j = i + 1; j < editChain_.size(); ++j)
        if (!editChain_[j]->EditSelf())
            break;
    OnValuesEntered();
}

void AdvBalancerWnd::OnValuesEntered() {
    if (IsBusy())
        return;
    double speed = speedEntry_ ? typed_number(speedEntry_) : r6600::invalid_double();
    if (!r6600::is_valid_value(speed))
        speed = project_->GetReferenceSpeed();
    const int32_t shown = ShownDetection();
    const int32_t rms = kRms;
    for (size_t i = 0; i < size_t(project_->GetPointCount()) && i < amplitudeEntries_.size(); ++i) {
        double amplitude = typed_number(amplitudeEntries_[i]);
        double phase = i < phaseEntries_.size() ? typed_number(phaseEntries_[i])
                                                : r6600::invalid_double();
        if (r6600::is_valid_value(phase))
            phase = r6600::normalize_angle(phase);
        if (r6600::is_valid_value(amplitude))
            r6600::apply_detection(amplitude, &shown, &rms);
        project_->SetReading(run_, int32_t(i), {0, amplitude, phase, speed});
    }
    RefreshValues();
    Compute(run_);
    Save();
    if (Module() != nullptr)
        Module()->UpdateSoftKeys();
}

// --- Settings --------------------------------------------------------------------------------

void AdvBalancerWnd::OpenSettingsDialog() {
    show_status_message(texts::MenuBalancerSettings().BasicSettings);
    AdvBalancerDlg dialog(project_->GetSettings());
    if (dialog.DoModal(false) && ApplySettings(dialog.GetSettings()))
        BuildLayout();
    hide_status_message();
}

void AdvBalancerWnd::OpenUnitsDialog() {
    show_status_message(texts::MenuBalancerSettings().UnitsSettings);
    r6600::AdvBalancerSettings settings = project_->GetSettings();
    r6600::BalancingSetup setup;
    settings.ToBalancingSetup(setup);
    BalUnitsDialog dialog;
    dialog.Setup(setup);
    dialog.SetClassic(0);
    if (dialog.DoModal(false)) {
        settings.FromBalancingSetup(dialog.GetSetup());
        ApplySettings(settings);
    }
    hide_status_message();
}

bool AdvBalancerWnd::ApplySettings(const r6600::AdvBalancerSettings& settings) {
    if (IsBusy())
        return false;
    int32_t changedTrialRun = -1;
    if (project_->RunsInvalidatedBy(settings) && project_->HasRuns()) {
        if (!ask(texts::Balancer().DeleteAll))
            return false;
    } else {
        changedTrialRun = project_->FirstChangedTrialRun(settings);
        if (changedTrialRun >= 0 && project_->HasRunData(changedTrialRun) &&
            project_->HasRunData(changedTrialRun + 1) &&
            !ask(texts::Balancer().DeleteRunsAfterTrialRunQuestion))
            return false;
    }
    if (settings.Differs(project_->GetSettings())) {
        // New jobs start with these units.
        r6600::BalancingSetup setup;
        instrument_globals().GetDefaultBalancingSetup(setup);
        settings.ToBalancingSetup(setup);
        instrument_globals().SetDefaultBalancingUnits(setup);
        settings_store().SaveBalancerUnits();
    }
    bool convertible = true, speedApplied = true, massApplied = true, vibrationApplied = true;
    project_->ApplyUnits(settings, convertible, speedApplied, massApplied, vibrationApplied);
    Save();
    if (changedTrialRun >= 0) {
        if (changedTrialRun < run_)
            GoToRun(changedTrialRun, project_->IsLastTrialRun(changedTrialRun));
        Compute(changedTrialRun);
    }
    const int32_t last = project_->GetLastRunIndex();
    if (last < run_) {
        GoToRun(last, project_->HasCorrection(last));
    } else {
        project_->FindPointGroup(groupFirst_, groupFirst_, groupEnd_);
        BuildLayout();
    }
    if (!vibrationApplied)
        notice(texts::BalancerError().AmplUnitCouldNotBeChangedBecauseSpeed);
    return true;
}

void AdvBalancerWnd::Save() {
    const r6600::Ret result = project_->Save();
    widgets::report_ret_error(result, texts::Messages().ErrSavingProject, kSaveErrorDetail);
}

// --- Report ----------------------------------------------------------------------------------

std::string AdvBalancerWnd::ReportText() const {
    const texts::BalancerProtocolSection& protocol = texts::BalancerProtocol();
    const texts::BalancerSection& b = texts::Balancer();
    const r6600::AdvBalancerSettings& s = project_->GetSettings();
    const int32_t planes = project_->GetPlaneCount();
    const int32_t points = project_->GetPointCount();
    const int32_t detection = DefaultDetection();
    const int32_t shownDetection = ShownDetection();
    const std::wstring vibrationUnit =
        format_unit_label_text(&s.vibrationUnit, &shownDetection, nullptr, false, false, false,
                               nullptr);
    const std::wstring suffix = degree_direction_marker_ascii(s.phaseConvention != 0);
    auto number = [](double v) {
        return r6600::is_valid_value(v) ? format_value_trimmed(v, false) : std::wstring(L"-");
    };
    auto angle = [](double v) { return format_phase(r6600::normalize_angle(v)); };

    std::wstring out;
    auto line = [&out](const std::wstring& text) { out += text + L"\n"; };
    auto pair = [&line](const std::wstring& label, const std::wstring& value) {
        line(label + L": " + value);
    };

    pair(protocol.Name, ProjectName());
    r6600::FILETIME written = 0;
    utils::get_file_local_time(project_->FilePath(), written);
    pair(without_blanks(protocol.DateTime), format_filetime(written));
    pair(texts::BalancerBasicDlg().Planes, format_int2(planes));
    pair(texts::BalancerBasicDlg().Points, format_int2(points));
    pair(texts::BalancerRotorDlg().BalancingSpeed,
         number(project_->GetReferenceSpeed()) + L" " + unit_text_copy(&s.speedUnit));
    line(L"");
    line(texts::BalancerBasicDlg().RemoveTrial);
    for (int32_t k = 0; k < planes; ++k)
        pair(b.Plane + L" " + format_int2(k + 1), flag_yes_no_text(!project_->IsTrialWeightKept(k)));
    line(L"");
    for (int32_t n = 0; n < project_->GetRunCount(); ++n) {
        line(run_name(n, planes));
        for (int32_t p = 0; p < points; ++p) {
            const r6600::AdvReading r = project_->GetReading(n, p, detection);
            pair(b.Point + L" " + index_letter(p),
                 fmt::sprintf(L"%s %s, %s%s", number(r.amplitude), vibrationUnit, angle(r.phase),
                              suffix));
        }
        if (project_->HasCorrection(n)) {
            line(L"");
            line(correction_weight_name(n, planes));
            const int32_t solutions = project_->GetSolutionCount(n);
            for (int32_t sol = 0; sol < solutions; ++sol) {
                if (solutions > 1)
                    line(norm_name_ascii(sol));
                for (int32_t k = 0; k < planes; ++k) {
                    const r6600::AdvPhasor w = project_->GetCorrection(n, sol, k);
                    pair(b.Plane + L" " + format_int2(k + 1),
                         fmt::sprintf(L"%s %s, %s%s", number(w.magnitude),
                                      unit_text_copy(&s.massUnit), angle(w.angle), suffix));
                }
            }
        }
        line(L"");
    }
    return text_to_utf8(out);
}

void AdvBalancerWnd::WriteResults() {
    const std::wstring directory = FlashSubdirectory(r6600::kBalancerProtocolDir);
    if (directory.empty())
        return;
    // The name becomes a file name on the disc: anything but one plain name is refused.
    const std::wstring& name = ProjectName();
    const bool saved =
        is_plain_name_component(name) &&
        r6600::save_file_replacing(r6600::path_join(directory, name + L".txt"), ReportText()) ==
            r6600::NoError;
    const texts::BalancerProtocolSection& protocol = texts::BalancerProtocol();
    notice(texts::format_translated(saved ? protocol.Saved : protocol.NotSaved,
                                    texts::MenuBalancer().BalancingReport));
}

// --- Developer test --------------------------------------------------------------------------

void AdvBalancerWnd::RunRandomTest(CrossCheckPeer& peer) {
    if (IsBusy() || project_->HasRuns())
        return;
    std::random_device seed;
    std::mt19937 random(seed());
    std::uniform_int_distribution<int> amplitude(1, 10);
    std::uniform_int_distribution<int> angle(0, 360);
    const r6600::AdvBalancerSettings& s = project_->GetSettings();
    double speed = 50.0;
    {
        double a = 0, ph = 0;
        const int32_t rms = kRms;
        r6600::convert_amplitude_phase(1.0, 0.0, 50.0, a, ph, speed, &s.vibrationUnit,
                                       &s.vibrationUnit, &r6600::kUnitHz, &s.speedUnit, &rms, &rms,
                                       false);
    }
    const int32_t planes = project_->GetPlaneCount();
    const int32_t points = project_->GetPointCount();
    crossCheck_ = std::make_unique<BalancerCrossCheck>(points, planes, peer);
    crossCheck_->ResetInput();
    for (int32_t n = 0; n <= planes; ++n) {
        for (int32_t p = 0; p < points; ++p) {
            const int a = amplitude(random);
            const int ph = angle(random);
            project_->SetReading(n, p, {0, double(a), double(ph), speed});
            crossCheck_->SetNextInput(std::to_wstring(a));
            crossCheck_->SetNextInput(std::to_wstring(ph));
        }
        if (n > 0) {
            const int ph = angle(random);
            project_->SetTrialWeightOfRun(n, 100.0, double(ph));
            crossCheck_->SetNextInput(L"100");
            crossCheck_->SetNextInput(std::to_wstring(ph));
        }
    }
    Compute(run_);
    if (!computing_)
        crossCheck_.reset();
    BuildLayout();
}
