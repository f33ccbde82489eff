#include "animation/screens/screen_modul_zep.h"

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include <vector>

#include "instrument/instrument.h"
#include "animation/zep_dialog.h"
#include "animation/zep_exception.h"
#include "core/definitions.h"
#include "core/log_sink.h"
#include "core/paths.h"
#include "engine/meas_engine.h"
#include "graphs/graph.h"
#include "graphs/graph_page.h"
#include "params/sensor_setup_block.h"
#include "platform/ui/virtual_keys.h"
#include "shell/meas_status_manager.h"
#include "shell/module_table.h"
#include "system/app_paths.h"
#include "system/display_text_helpers.h"
#include "system/file_operations.h"
#include "system/utils_error.h"
#include "texts/animation_texts.h"
#include "texts/button_texts.h"
#include "texts/channel_texts.h"
#include "texts/common_texts.h"
#include "texts/interface_error_texts.h"
#include "texts/menu_texts.h"
#include "texts/message_texts.h"
#include "texts/module_texts.h"
#include "texts/number_texts.h"
#include "texts/translated_format.h"
#include "texts/unit_factors.h"
#include "texts/unit_texts.h"
#include "texts/value_formats.h"
#include "widgets/btn_bar.h"
#include "widgets/color_scheme.h"
#include "widgets/drawing_style.h"
#include "widgets/msg_dlg.h"
#include "widgets/notify_wnd.h"
#include "widgets/processors_dlg.h"
#include "widgets/soft_key_manager.h"
#include "widgets/status_bar.h"
#include "widgets/text_edit_dlg.h"

namespace {

constexpr int kSoftEsc = 10;
constexpr int kSoftUp = 11;
constexpr int kSoftLeft = 12;
constexpr int kSoftRight = 13;
constexpr int kSoftDown = 14;
constexpr int kSoftEnter = 15;

constexpr int kGraphSelectedColour = 5;
constexpr int kGraphNotSelectedColour = 6;

constexpr double kRotateStep = 0.1;
constexpr double kZoomIn = 1.5;
constexpr double kZoomOut = 2.0 / 3.0;
constexpr double kRadToDeg = 57.29577951308232;

// Classic side-button positions.
constexpr int kBtnF10 = 0;
constexpr int kBtnTab = 1;
constexpr int kBtnEsc = 2;
constexpr int kBtnF2 = 3;
constexpr int kBtnF3 = 4;
constexpr int kBtnF5 = 5;
constexpr int kBtnF6 = 6;
constexpr int kBtnF7 = 7;
constexpr int kBtnF8 = 8;
constexpr int kBtnF9 = 9;
constexpr int kBtnRight = 10;
constexpr int kBtnLeft = 11;
constexpr int kBtnEnter = 12;
constexpr int kBtnDown = 13;
constexpr int kBtnUp = 14;

gfx::ColorRef graph_colour(int index) {
    return current_graph_colours().graph[size_t(index)].ToColorRef();
}

std::wstring widen(const std::string& text) {
    return std::wstring(text.begin(), text.end());
}

std::wstring join_lines(const std::vector<std::wstring>& lines) {
    std::wstring out;
    for (const std::wstring& line : lines) {
        if (!out.empty())
            out += L'\n';
        out += line;
    }
    return out;
}

void blank_hints() {
    show_hint_line1(L"");
    show_hint_line2(L"");
}

std::wstring one_line(std::wstring text) {
    utils::single_line_text_in_place(text);
    return text;
}

// The text of a result code: the section's texts for 0 to 33, "Unknown Error" otherwise.
std::wstring code_text(int code) {
    return fs_error_text(code);
}

}  // namespace

// --- Life -------------------------------------------------------------------------------

ScreenModulZEP::ScreenModulZEP()
    : manager_(r6600::path_join(app_paths().data_dir, L"KT7zep"), L"KT7zep") {
    projectManager = &manager_;
}

ScreenModulZEP::~ScreenModulZEP() {
    DestroyGraphPage();
    binder_.reset();
    project_.Close();
    view_.reset();
    frame_.reset();
}

std::wstring ScreenModulZEP::GetProjectListTitle() {
    return texts::MenuProject().ProjectList;
}

std::wstring ScreenModulZEP::GetProjectMenuText() {
    return texts::Menu().Project;
}

std::wstring ScreenModulZEP::GetNewProjectStem() {
    return texts::Moduls().Zep;
}

// --- Errors -----------------------------------------------------------------------------

ScreenModulZEP::ErrorTexts ScreenModulZEP::DescribeError(std::exception_ptr error) {
    ErrorTexts out;
    try {
        std::rethrow_exception(error);
    } catch (const zep::Exception& e) {
        out.text = code_text(e.code);
        out.second = widen(e.detail);
        out.logDetail = fmt::format(L"code: {} detail: {} file: {} line: {}", e.code,
                                    widen(e.detail), widen(e.source), e.line);
    } catch (const utils::UtilsError& e) {
        out.text = code_text(r6600::SystError);
        out.second = e.Join(L"\n").substr(0, 255);
        out.logDetail = out.text + L" " + out.second;
    } catch (const std::exception& e) {
        out.text = code_text(r6600::Unknown);
        out.second = widen(e.what());
        out.logDetail = out.second;
    } catch (...) {
        out.text = code_text(r6600::Unknown);
        out.logDetail = L"unknown exception";
    }
    return out;
}

void ScreenModulZEP::ShowError() {
    const ErrorTexts texts = DescribeError(std::current_exception());
    utils::log_format(L"ZEP ERROR: %s", texts.logDetail);
    widgets::show_message(texts.text, texts.second);
}

// --- Project hooks ----------------------------------------------------------------------

bool ScreenModulZEP::LoadProject(const std::wstring& name) {
    widgets::NotifyProgress progress;
    progress.Begin(texts::Messages().Loading, false, true, 0, 100);
    try {
        project_.Open(r6600::path_join(manager_.RootDirectory(), name));
        liveRecordPrepared_ = 1;
        phaseShift180_ = 0;
        CreateViews();
        CreateBinderAndGraphPage();
        ShowDirection();
    } catch (...) {
        ShowError();
        CloseViews();
        progress.EndAndFlushInput();
        return false;
    }
    progress.EndAndFlushInput();
    return true;
}

void ScreenModulZEP::CreateViews() {
    const gfx::Rect content = GetContentRect();
    frame_ = std::make_unique<widgets::CWndFramed>(this, content);
    frame_->SetFrameWidth(kFrameWidth);
    frame_->SetFrameColour(graph_colour(kGraphNotSelectedColour));
    const gfx::Rect inner = frame_->GetClientRect().Inflate(-kFrameWidth, -kFrameWidth);
    view_ = std::make_unique<zep::ZepWindow>(frame_.get(), inner);
    view_->LoadModel(project_.MeshPath());
    view_->SetShowDirLabels(true);
    view_->SetDeflectionScale(project_.Info().vibrationScale);
    view_->FitToWindow();
    SelectDirection(project_.Info().selectedDirection);
}

void ScreenModulZEP::CloseViews() {
    DestroyGraphPage();
    binder_.reset();
    blank_hints();
    view_.reset();
    frame_.reset();
    project_.Close();
}

void ScreenModulZEP::DestroyGraphPage() {
    if (graphPage_) {
        graphPage_->DestroyWindow();
        graphPage_.reset();
    }
    graphActive_ = false;
}

void ScreenModulZEP::CreateBinderAndGraphPage() {
    DestroyGraphPage();
    std::unique_ptr<zep::Binder> binder;
    const r6600::ProjectItem& item = project_.MeasurementItem();
    switch (project_.Definition().type) {
        case r6600::DataTypeOrders:
            binder = std::make_unique<zep::BinderOrda>(item);
            break;
        case r6600::DataTypeAps:
            binder = std::make_unique<zep::BinderAps>(item);
            break;
        case r6600::DataTypeFresp:
            binder = std::make_unique<zep::BinderFresp>(item);
            break;
        default:
            break;
    }
    liveRecordPrepared_ = 1;
    binder_ = std::move(binder);
    if (!binder_)
        return;
    graphPage_ = std::make_unique<CGraphWnd>(this, &StatusBar(), nullptr, GetContentRect());
    graphPage_->AddBufferGraph(binder_->Buffer());
    SetLayout(layoutMode_);
}

void ScreenModulZEP::OnProjectOpened() {
    arrowMode_ = 0;
    SetLayout(0);
    if (!utils::file_exists(project_.ScriptPath())) {
        try {
            project_.Create();
        } catch (...) {
            ShowError();
        }
        Settings();
    }
    try {
        UpdateReferenceDir();
    } catch (...) {
        ShowError();
    }
    try {
        UpdateMeasuredDirs();
    } catch (...) {
        ShowError();
    }
    try {
        if (view_) {
            view_->SetHideMeasured(project_.Info().hideMeasured != 0);
            view_->SetBlinkUnmeasured(project_.Info().blinkUnmeasured != 0);
        }
    } catch (...) {
        ShowError();
    }
}

void ScreenModulZEP::OnProjectClosing(bool shutdown) {
    (void)shutdown;
    // The live buffer goes with the project: a running engine must let go of it first.
    if (engine) {
        StopMeasurement();
        MeasurementStopped();
    }
    try {
        if (view_) {
            zep::InfoHeader header = project_.Info();
            header.selectedDirection = view_->SelectedDir();
            header.hideMeasured = view_->IsHideMeasured() ? 1 : 0;
            header.blinkUnmeasured = view_->IsBlinkUnmeasured() ? 1 : 0;
            project_.SetInfo(header);
        }
        WriteBackWindows();
    } catch (...) {
        ShowError();
    }
    CloseViews();
}

// --- Live record ------------------------------------------------------------------------

void ScreenModulZEP::WriteBackWindows() {
    if (!liveRecordPrepared_ || !binder_)
        return;
    try {
        const r6600::DataCellTypeParam& definition = binder_->Buffer()->GetItemTypeParam();
        project_.SetWindows(definition.GetWindowPtr(), definition.GetSecondWindowPtr());
    } catch (...) {
        ShowError();
    }
}

void ScreenModulZEP::PrepareLiveRecord() {
    WriteBackWindows();
    liveRecordPrepared_ = 1;
    phaseShift180_ = 0;
    if (!binder_)
        return;
    r6600::DataBuffer* buffer = binder_->Buffer();
    {
        r6600::BufferLock guard(*buffer);
        buffer->ResetData();
        binder_->ClearValues();
        buffer->GetDataCell().Assign(r6600::DataCell(project_.MeasurementItem().body.cell));
    }
    if (graphPage_) {
        if (CGraph* graph = graphPage_->GetSelectedGraph())
            graph->SetTitleOverride(fmt::sprintf(L"%d ", view_ ? view_->SelectedDir() : 0));
        graphPage_->RefreshAll(false);
    }
}

void ScreenModulZEP::ShowDirection() {
    ShowDirection(view_ ? view_->SelectedDir() : 0);
}

void ScreenModulZEP::ShowDirection(int32_t direction) {
    PrepareLiveRecord();
    liveRecordPrepared_ = 0;
    if (!binder_)
        return;
    try {
        if (project_.HasRecord(direction)) {
            r6600::DataBuffer* buffer = binder_->Buffer();
            r6600::BufferLock guard(*buffer);
            project_.LoadRecord(direction, *binder_);
            buffer->MarkRecordFinal();
        }
    } catch (const zep::Exception& e) {
        // A stored record that cannot be read shows its error in the graph, not in a box.
        if (graphPage_)
            if (CGraph* graph = graphPage_->GetSelectedGraph())
                graph->SetHeaderMessage(code_text(e.code));
    } catch (...) {
        ShowError();
    }
    if (graphPage_)
        graphPage_->RefreshAll(false);
}

void ScreenModulZEP::SelectDirection(int32_t direction) {
    if (!view_)
        return;
    try {
        view_->SelectDir(direction);
        project_.SetSelectedDirection(view_->SelectedDir());
    } catch (...) {
        ShowError();
    }
}

void ScreenModulZEP::UpdateMeasuredDirs() {
    if (view_)
        view_->SetMeasuredDirs(project_.StoredDirections());
}

void ScreenModulZEP::UpdateReferenceDir() {
    if (view_)
        view_->SetReferenceDir(project_.Definition().type == r6600::DataTypeFresp
                                   ? project_.Info().referenceDirection
                                   : -1);
}

bool ScreenModulZEP::IsReferenceSelected() const {
    return view_ && project_.Definition().type == r6600::DataTypeFresp &&
           view_->SelectedDir() == project_.Info().referenceDirection;
}

bool ScreenModulZEP::IsLiveResultComplete() const {
    if (!binder_)
        return false;
    r6600::DataBuffer* buffer = binder_->Buffer();
    r6600::BufferLock guard(*buffer);
    return buffer->IsDataValid() && buffer->IsUnsaved() &&
           buffer->GetAppendedCount() != savedAppendCount_;
}

// --- Layouts ----------------------------------------------------------------------------

bool ScreenModulZEP::IsGraphActive() const {
    return graphPage_ != nullptr && graphActive_;
}

bool ScreenModulZEP::IsViewShown() const {
    return frame_ != nullptr && !IsGraphActive();
}

bool ScreenModulZEP::HasModel() const {
    if (!view_)
        return false;
    const zep::Model& model = view_->GetModel();
    return !model.vertices.empty() || !model.dirs.empty();
}

std::wstring ScreenModulZEP::NoModelText() const {
    return utils::to_next_generation_name(
        texts::format_translated(texts::ZEP().NoModel, projectName));
}

void ScreenModulZEP::SetLayout(int mode) {
    const bool wasActive = IsGraphActive();
    const gfx::Rect content = GetContentRect();
    const int middle = (content.top + content.bottom) / 2;
    gfx::Rect top = content;
    top.bottom = middle;
    gfx::Rect bottom = content;
    bottom.top = middle;
    const bool showFrame = mode != 3;
    const bool showGraph = mode != 0;
    graphActive_ = mode >= 2;
    if (frame_) {
        frame_->SetFrameColour(
            graph_colour(mode == 2 ? kGraphNotSelectedColour : kGraphSelectedColour));
        if (showFrame) {
            const gfx::Rect frameRect = mode == 0 ? content : top;
            frame_->MoveWindow(frameRect, true);
            const gfx::Rect inner = frame_->GetClientRect().Inflate(-kFrameWidth, -kFrameWidth);
            if (view_)
                view_->MoveWindow(inner, true);
        }
        frame_->ShowWindow(showFrame);
    }
    if (graphPage_) {
        graphPage_->MoveWindow(mode == 3 ? content : bottom, true);
        graphPage_->ShowWindow(showGraph);
        graphPage_->SetKeysActive(graphActive_);
    }
    layoutMode_ = mode;
    if (graphPage_)
        graphPage_->RefreshAll(false);
    if (frame_)
        frame_->Invalidate(true);
    if (wasActive != IsGraphActive())
        SetSoftKeyPage(0);
}

void ScreenModulZEP::NextArrowMode() {
    const bool animating = view_ && view_->IsAnimating();
    do {
        arrowMode_ = (arrowMode_ + 1) % kArrowModeCount;
    } while (animating && (arrowMode_ == 0 || arrowMode_ == 4));
}

// --- Animation, save, settings ----------------------------------------------------------

void ScreenModulZEP::StartAnimation() {
    if (!view_)
        return;
    try {
        const zep::ComponentTable& table = project_.GetComponents();
        if (table.empty())
            return;
        view_->SetShowDirLabels(false);
        view_->SetShowDirs(false);
        view_->SetComponents(table);
        view_->StartAnimation();
    } catch (...) {
        ShowError();
    }
}

void ScreenModulZEP::StopAnimation() {
    if (!view_)
        return;
    view_->StopAnimation();
    view_->SetShowDirLabels(true);
    view_->SetShowDirs(true);
}

void ScreenModulZEP::TogglePhaseShift() {
    if (!IsLiveResultComplete())
        return;
    phaseShift180_ = phaseShift180_ ? 0 : 1;
}

void ScreenModulZEP::SaveLiveResult() {
    if (!binder_ || !view_ || !IsLiveResultComplete())
        return;
    try {
        r6600::DataBuffer* buffer = binder_->Buffer();
        {
            r6600::BufferLock guard(*buffer);
            if (phaseShift180_)
                binder_->Invert();
            r6600::SensorSetupBlock setup;
            instrument().GetSensorSetup(setup);
            project_.SaveRecord(view_->SelectedDir(), *binder_, binder_->ReferenceValues(), setup);
            savedAppendCount_ = buffer->GetAppendedCount();
        }
        phaseShift180_ = 0;
        UpdateMeasuredDirs();
        SetLayout(layoutMode_ == 1 || layoutMode_ == 2 ? 1 : 0);
    } catch (...) {
        ShowError();
    }
}

void ScreenModulZEP::BeforeSettings() {
    Instrument& inst = instrument();
    inst.UpdateModules();
    inst.SetModulesStartMode(0);
}

void ScreenModulZEP::Settings() {
    const bool resume = view_ && view_->IsAnimating();
    StopAnimation();
    WriteBackWindows();
    show_status_message(one_line(texts::ZEP().ZEPSettings));
    zep::ZepDialog dialog;
    BeforeSettings();
    dialog.SetUp(project_.MeasurementItem().body.cell, project_.Info(), false);
    if (dialog.DoModal(false)) {
        r6600::DataCell cell;
        dialog.GetResult(cell, nullptr);
        const zep::InfoHeader& header = dialog.Header();
        const r6600::DataCell& old = project_.MeasurementItem().body.cell;
        if (!cell.Equals(old) || !header.Equals(project_.Info())) {
            const bool setupChanged =
                !cell.typeParam.EqualsIgnoringChannels(old.typeParam) ||
                header.referenceDirection != project_.Info().referenceDirection;
            bool apply = true;
            if (project_.HasData() && setupChanged) {
                widgets::CMsgDlg box(texts::ZEP().ParamChanged, widgets::kMsgYes | widgets::kMsgNo,
                                     0, L"");
                apply = box.DoModal() == widgets::kMsgYes;
            }
            if (apply) {
                if (setupChanged) {
                    DestroyGraphPage();
                    binder_.reset();
                    blank_hints();
                }
                try {
                    project_.SetSetup(cell, header);
                } catch (...) {
                    ShowError();
                }
                if (view_)
                    view_->SetDeflectionScale(project_.Info().vibrationScale);
                if (!graphPage_) {
                    try {
                        CreateBinderAndGraphPage();
                    } catch (...) {
                        ShowError();
                    }
                    SetLayout(layoutMode_);
                }
                PrepareLiveRecord();
                UpdateReferenceDir();
                try {
                    UpdateMeasuredDirs();
                } catch (...) {
                    ShowError();
                }
            }
        }
    }
    hide_status_message();
    if (resume)
        StartAnimation();
}

void ScreenModulZEP::EnterDirection() {
    widgets::CTextEditDlg entry(texts::ZEP().DirectionNumber, L"", -1, L"", 6);
    if (entry.DoModal() != widgets::kDialogAccepted)
        return;
    SelectDirection(zep::parse_direction_number(entry.GetText()));
    ShowDirection();
}

// --- Measurement ------------------------------------------------------------------------

bool ScreenModulZEP::CheckSensors() {
    std::vector<std::wstring> errors;
    std::vector<std::wstring> warnings;
    const texts::CommonSection& c = texts::Common();
    const std::vector<r6600::AcSensorSettings>& sensors = project_.GetSensors();
    r6600::DataCellTypeParam& live = binder_->Buffer()->GetItemTypeParam();
    for (size_t i = 0; i < sensors.size(); ++i) {
        const uint8_t* channel = live.GetChannelPtr(int32_t(i));
        if (channel == nullptr)
            continue;
        const r6600::AcSensorSettings* current = instrument().GetInputRecord(*channel);
        if (current == nullptr)
            continue;
        const r6600::AcSensorSettings& stored = sensors[i];
        const std::wstring label = format_channel_label(*channel);
        if (!(stored.unit == current->unit))
            errors.push_back(fmt::sprintf(L"%s: %s (%s - %s)", label, c.UnitChanged,
                                          unit_text_copy(&stored.unit),
                                          unit_text_copy(&current->unit)));
        if (stored.sensitivity != current->sensitivity)
            warnings.push_back(fmt::sprintf(L"%s: %s (%s - %s)", label, c.SenssitivityChaged,
                                            format_value_engineering(stored.sensitivity),
                                            format_value_engineering(current->sensitivity)));
        if (stored.icp != current->icp)
            warnings.push_back(fmt::sprintf(L"%s: %s (%s - %s)", label, c.IcpChanged,
                                            stored.icp ? L"1" : L"0", current->icp ? L"1" : L"0"));
    }
    const texts::MessagesSection& m = texts::Messages();
    if (!errors.empty()) {
        widgets::CMsgDlg box(m.Error, widgets::kMsgStopMeas, 0, L"");
        box.SetTexts(std::vector<std::wstring>{m.Error, join_lines(errors)});
        box.DoModal();
        return false;
    }
    if (!warnings.empty()) {
        widgets::CMsgDlg box(m.Warning, widgets::kMsgRunMeas | widgets::kMsgStopMeas, 0, L"");
        box.SetTexts(std::vector<std::wstring>{m.Warning, join_lines(warnings)});
        return box.DoModal() == widgets::kMsgRunMeas;
    }
    return true;
}

void ScreenModulZEP::StartZepMeasurement() {
    PrepareLiveRecord();
    SetLayout(layoutMode_ == 1 || layoutMode_ == 2 ? 2 : 3);
    if (engine || !binder_ || CheckBattery(true))
        return;
    utils::log_line(L"Starting meas");
    instrument().ClearModulesState();
    UpdateInfoLine();
    bool started = false;
    if (!CheckSensors() || !CheckHardwareDriver()) {
        BeforeSettings();
    } else {
        engine = NewEngine();
        MeasEngine::Messages errors;
        const bool initialised = engine->Init(errors, projectName, nullptr);
        BeforeSettings();
        if (!initialised) {
            widgets::show_message_lines(texts::Messages().Error, errors);
        } else {
            r6600::DataBuffer* buffer = binder_->Buffer();
            std::vector<r6600::DataBuffer*> buffers{buffer};
            int32_t code = 0;
            MeasEngine::Messages warnings;
            if (!engine->AddMeasurement(buffer, buffers, code, errors, warnings)) {
                widgets::show_message_lines(texts::Messages().Error, errors);
            } else if (!engine->EndInitialisation(errors, false)) {
                widgets::show_message_lines(texts::Messages().Error, errors);
            } else {
                ChooseSourceStartMode(false);
                MeasStatusManager::CreateGlobal(&StatusBar(), false, false);
                ShowMeasCountDown();
                if (!engine->Start(errors)) {
                    widgets::show_message_lines(texts::Messages().Error, errors);
                } else {
                    if (MeasStatusManager* status = MeasStatusManager::Global())
                        status->StartTimer(this, true);
                    else
                        SetTimer(kMeasTimer, kMeasPeriodMs);
                    StatusBar().SetFieldText(L"", 1, 1);
                    started = true;
                }
            }
        }
    }
    if (view_)
        SelectDirection(view_->SelectedDir());
    resumeAnimation_ = view_ && view_->IsAnimating() ? 1 : 0;
    if (started)
        StopAnimation();
    else
        MeasurementStopped();
}

void ScreenModulZEP::StopMeasurement() {
    if (engine)
        engine->Stop(false, true);
}

void ScreenModulZEP::OnTimer(uint32_t id) {
    if (id != kMeasTimer) {
        ScreenModulProject::OnTimer(id);
        return;
    }
    if (graphPage_)
        graphPage_->PollData();
    if (MeasStatusManager* status = MeasStatusManager::Global()) {
        status->OnTimer();
        if (status->stopRequested && engine)
            StopMeasurement();
    }
    RefreshCountDown();
    if (engine && !engine->IsLoopRunning()) {
        KillTimer(kMeasTimer);
        MeasurementStopped();
    }
}

void ScreenModulZEP::MeasurementStopped() {
    KillTimer(kMeasTimer);
    UpdateWindow();
    CloseCountDown();
    if (MeasStatusManager::Global() != nullptr) {
        MeasStatusManager::Global()->Finish();
        MeasStatusManager::DestroyGlobal();
    }
    if (engine) {
        engine->Close();
        engine.reset();
    }
    if (graphPage_)
        graphPage_->RefreshAll(true);
    if (resumeAnimation_ && view_ && !view_->IsAnimating())
        StartAnimation();
    UpdateSoftKeys();
    UpdateInfoLine();
    utils::log_line(L"Meas stopped");
}

// --- Information line -------------------------------------------------------------------

std::wstring ScreenModulZEP::RecordText() {
    if (projectName.empty() || !view_)
        return {};
    try {
        const int32_t direction = view_->SelectedDir();
        project_.GetComponents();
        const zep::ComponentList list = project_.FindComponents(uint32_t(direction));
        if (list.empty())
            return {};
        const zep::DeflectionComponent& first = list.front();
        const int32_t mode = binder_ ? binder_->DisplayMode() : 3;
        const double amplitude = first.amplitude * r6600::detection_factor(3, mode);
        std::wstring unit;
        if (binder_) {
            const r6600::Unit common = binder_->CommonUnit();
            if (common.GetType() != 0)
                unit =
                    format_unit_label_text(&common, &mode, nullptr, false, false, false, nullptr);
        }
        return fmt::sprintf(L"%d: A = %s %s, P = %s°, f = %s %s", direction,
                            format_value_engineering(amplitude), unit,
                            format_phase(first.phase * kRadToDeg),
                            format_frequency(first.frequency, 3, true), FreqUnitName());
    } catch (...) {
        return {};
    }
}

void ScreenModulZEP::UpdateInfoLine() {
    if (engine)
        return;
    CMyStatusBar& bar = StatusBar();
    const int r = UpdateHintLine();
    if (r != 0)
        bar.UpdateFieldText(projectName, 0, 1);
    if (r != 1)
        bar.UpdateFieldText(RecordText(), 1, 1);
    std::wstring notice;
    if (!projectName.empty()) {
        const texts::ZEPSection& z = texts::ZEP();
        if (!IsViewShown() || (view_ && view_->IsAnimating())) {
            if (IsGraphActive() && phaseShift180_ && IsLiveResultComplete())
                notice = z.PhaseShift180;
        } else if (!HasModel()) {
            notice = NoModelText();
        } else if (view_ && view_->IsHideMeasured()) {
            notice = z.DirsHidden;
        } else if (view_ && view_->IsBlinkUnmeasured()) {
            notice = z.DirsBlinking;
        }
    }
    bar.UpdateFieldText(notice, 1, 2);
}

// --- Keys -------------------------------------------------------------------------------

bool ScreenModulZEP::OnF5Key() {
    if (projectName.empty())
        return ScreenModulProject::OnF5Key();
    NextLayout();
    return true;
}

bool ScreenModulZEP::OnF7Key() {
    if (projectName.empty())
        return ScreenModulProject::OnF7Key();
    Settings();
    return true;
}

bool ScreenModulZEP::OnEnterKey() {
    if (projectName.empty())
        return false;
    if (IsViewShown() && !HasModel())
        return true;  // no direction to measure
    if (IsViewShown() && view_->CursorOffSelection()) {
        view_->SelectDirAtCursor();
        SelectDirection(view_->SelectedDir());
        ShowDirection();
        return true;
    }
    if (CloseNotices())
        return true;
    if (engine)
        return true;
    if (IsReferenceSelected()) {
        widgets::CMsgDlg box(texts::ZEP().RefDirNtf, widgets::kMsgStopMeas, 0, L"");
        box.DoModal();
        return true;
    }
    StartZepMeasurement();
    return true;
}

bool ScreenModulZEP::OnEscKey() {
    if (projectName.empty())
        return false;
    if (engine) {
        StopMeasurement();
        return true;
    }
    if (IsGraphActive() && !soft_key_layout()) {
        TogglePhaseShift();
        return true;
    }
    ReturnToProjectList();
    return true;
}

bool ScreenModulZEP::OnTabKey() {
    if (IsGraphActive())
        return graphPage_->NextModeKey();
    if (IsViewShown()) {
        if (HasModel())
            NextArrowMode();
        return true;
    }
    return ScreenModulProject::OnTabKey();
}

bool ScreenModulZEP::OnF2Key() {
    if (IsGraphActive()) {
        SaveLiveResult();
        return true;
    }
    if (IsViewShown()) {
        if (view_->IsAnimating())
            StopAnimation();
        else if (HasModel())
            StartAnimation();
        return true;
    }
    return ScreenModulProject::OnF2Key();
}

bool ScreenModulZEP::OnF3Key() {
    if (IsGraphActive()) {
        if (graphPage_->OpenGraphSettings() && binder_) {
            try {
                project_.SetGraphSettings(binder_->Buffer()->GetDataCell().graphSettings);
            } catch (...) {
                ShowError();
            }
        }
        return true;
    }
    if (IsViewShown()) {
        if (HasModel())
            EnterDirection();
        return true;
    }
    return ScreenModulProject::OnF3Key();
}

bool ScreenModulZEP::OnF10Key() {
    if (IsGraphActive())
        return graphPage_->NextSubModeKey();
    if (IsViewShown()) {
        if (HasModel())
            view_->FitToWindow();
        return true;
    }
    return ScreenModulProject::OnF10Key();
}

bool ScreenModulZEP::OnOtherKey(uint32_t code) {
    if (IsGraphActive())
        return graphPage_->OnArrowKey(code, HeldSteps());
    if (!IsViewShown())
        return false;
    switch (code) {
        case ui::VK_LEFT:
        case ui::VK_RIGHT:
        case ui::VK_UP:
        case ui::VK_DOWN:
            if (HasModel())
                ArrowKey(code);
            return true;
        default:
            return false;
    }
}

void ScreenModulZEP::ArrowKey(uint32_t code) {
    const bool left = code == ui::VK_LEFT;
    const bool right = code == ui::VK_RIGHT;
    const bool up = code == ui::VK_UP;
    switch (arrowMode_) {
        case 0:
            if (left)
                ActionPreviousDir();
            else if (right)
                ActionNextDir();
            else if (up)
                ActionPreviousVertex();
            else
                ActionNextVertex();
            break;
        case 1:
            if (up)
                ActionZoomIn();
            else if (!left && !right)
                ActionZoomOut();
            break;
        case 2:
            if (left)
                ActionMoveLeft();
            else if (right)
                ActionMoveRight();
            else if (up)
                ActionMoveUp();
            else
                ActionMoveDown();
            break;
        case 3:
            if (left)
                ActionAzimuthUp();
            else if (right)
                ActionAzimuthDown();
            else if (up)
                ActionElevationDown();
            else
                ActionElevationUp();
            break;
        case 4:
            if (up)
                ActionBlink();
            else if (!left && !right)
                ActionHide();
            break;
        default:
            break;
    }
}

void ScreenModulZEP::ActionPreviousVertex() {
    if (view_)
        view_->PreviousVertex();
}
void ScreenModulZEP::ActionNextVertex() {
    if (view_)
        view_->NextVertex();
}
void ScreenModulZEP::ActionNextDir() {
    if (!view_)
        return;
    view_->NextDir();
    SelectDirection(view_->SelectedDir());
    ShowDirection();
}
void ScreenModulZEP::ActionPreviousDir() {
    if (!view_)
        return;
    view_->PreviousDir();
    SelectDirection(view_->SelectedDir());
    ShowDirection();
}
void ScreenModulZEP::ActionZoomIn() {
    if (view_)
        view_->Zoom(kZoomIn);
}
void ScreenModulZEP::ActionZoomOut() {
    if (view_)
        view_->Zoom(kZoomOut);
}
void ScreenModulZEP::ActionMoveUp() {
    if (view_)
        view_->Pan(0, -HeldPanStep());
}
void ScreenModulZEP::ActionMoveDown() {
    if (view_)
        view_->Pan(0, HeldPanStep());
}
void ScreenModulZEP::ActionMoveRight() {
    if (view_)
        view_->Pan(HeldPanStep(), 0);
}
void ScreenModulZEP::ActionMoveLeft() {
    if (view_)
        view_->Pan(-HeldPanStep(), 0);
}
void ScreenModulZEP::ActionElevationDown() {
    if (view_)
        view_->Rotate(0, -kRotateStep);
}
void ScreenModulZEP::ActionElevationUp() {
    if (view_)
        view_->Rotate(0, kRotateStep);
}
void ScreenModulZEP::ActionAzimuthUp() {
    if (view_)
        view_->Rotate(kRotateStep, 0);
}
void ScreenModulZEP::ActionAzimuthDown() {
    if (view_)
        view_->Rotate(-kRotateStep, 0);
}
void ScreenModulZEP::ActionBlink() {
    if (view_)
        view_->SetBlinkUnmeasured(!view_->IsBlinkUnmeasured());
}
void ScreenModulZEP::ActionHide() {
    if (view_)
        view_->SetHideMeasured(!view_->IsHideMeasured());
}

void ScreenModulZEP::OnSettingsChanged() {
    if (graphPage_)
        graphPage_->RefreshAll(false);
    if (view_)
        view_->Invalidate(true);
}

void ScreenModulZEP::OnGraphSettingsChanged() {
    if (graphPage_)
        graphPage_->RefreshAll(false);
}

// --- Soft keys and side buttons ---------------------------------------------------------

void ScreenModulZEP::FillCommonSoftKeys(bool listOrDialog) {
    SoftKeyManager& keys = soft_key_manager();
    const bool idle = !IsBusy();
    const bool open = !projectName.empty();
    if (!listOrDialog)
        keys.SetKeyText(6, texts::ZEP().ButtonView, open, nullptr, &f5Action);
    keys.SetKeyText(7, GetShortcutText(6), IsShortcutUsable(6) && idle, nullptr, &shortcut7Action);
    keys.SetKeyText(8, texts::ZEP().ZEPSettings, idle && open, nullptr, &f7Action);
    keys.SetKeyText(9, texts::MenuGlobals().MENU, idle, nullptr, &f8Action);
}

void ScreenModulZEP::FillSoftKeys() {
    if (SetNoticeKeys())
        return;
    // Without a project only page 0 has keys. Setting the page refreshes the keys, so this
    // fill runs again from inside itself: only when the page changes, or for ever.
    if (projectName.empty() && SoftKeyPage() != 0)
        SetSoftKeyPage(0);
    if (PopupList() != nullptr) {
        SetPopupListSoftKeys();
        return;
    }
    if (MainList() != nullptr || SecondList() != nullptr) {
        SetListSoftKeys(false);
        FillCommonSoftKeys(true);
        return;
    }
    SoftKeyManager& keys = soft_key_manager();
    const texts::ZEPSection& z = texts::ZEP();
    keys.SetKeyText(kSoftEnter, L"", !IsBusy(), nullptr, &enterAction);
    keys.SetKeyText(kSoftEsc, L"", true, nullptr, &escAction);
    if (IsGraphActive()) {
        if (SoftKeyPage() == 0)
            FillCommonSoftKeys(false);
        SetGraphPageSoftKeys(*graphPage_, SoftKeyPage());
        const bool complete = IsLiveResultComplete();
        keys.SetKeyText(3, phaseShift180_ ? z.Button180Off : z.Button180On, complete, nullptr,
                        &phase180_);
        keys.SetKeyText(4, phaseShift180_ ? z.ButtonSave180 : z.ButtonSave, complete, nullptr,
                        &save_);
        return;
    }
    if (!IsViewShown()) {
        for (int n = 0; n < kSoftEsc; ++n)
            keys.DisableKey(n);
        for (int n = kSoftUp; n <= kSoftEnter; ++n)
            keys.DisableKey(n);
        return;
    }
    // Without a model the view's keys are off as while it is not shown: there is nothing
    // to fit, select, measure or animate (the information line tells how to get a model).
    const bool model = HasModel();
    if (!model)
        keys.SetKeyText(kSoftEnter, L"", false, nullptr, &enterAction);
    const bool onSelection = model && !view_->CursorOffSelection();
    keys.SetKeyText(kSoftUp, L"", model, nullptr, &nextVertex_);
    keys.SetKeyText(kSoftDown, L"", model, nullptr, &previousVertex_);
    keys.SetKeyText(kSoftLeft, L"", onSelection, nullptr, &previousDir_);
    keys.SetKeyText(kSoftRight, L"", onSelection, nullptr, &nextDir_);
    if (SoftKeyPage() == 1) {
        keys.SetKeyPair(0, z.Zoom, model, &zoomIn_, model, &zoomOut_);
        keys.SetKeyPair(1, z.Move, model, &moveUp_, model, &moveDown_);
        keys.SetKeyPair(2, z.Rotate, model, &elevationDown_, model, &elevationUp_);
        keys.SetKeyPairAlt(3, z.Move, model, &moveLeft_, model, &moveRight_);
        keys.SetKeyPairAlt(4, z.Rotate, model, &azimuthUp_, model, &azimuthDown_);
        return;
    }
    FillCommonSoftKeys(false);
    const bool animating = view_->IsAnimating();
    keys.SetKeyText(0, z.ButtonFit, model, nullptr, &f10Action);
    keys.SetKeyText(1, animating ? z.ButtonStopAnimation : z.ButtonStartAnimation, model, nullptr,
                    &f2Action);
    keys.SetKeyText(2, z.ButtonEnterDirection, model, nullptr, &f3Action);
    keys.SetKeyText(3, view_->IsBlinkUnmeasured() ? z.ButtonBlinkOff : z.ButtonBlinkOn, model,
                    nullptr, &blink_);
    keys.SetKeyText(4, view_->IsHideMeasured() ? z.ButtonHideOff : z.ButtonHideOn, model, nullptr,
                    &hide_);
    keys.SetKeyText(5, z.Zoom, model, nullptr, &page1Action);
}

void ScreenModulZEP::FillSideButtons() {
    if (SetNoticeKeys())
        return;
    BtnBar& bar = screen_button_bar();
    const texts::MenuSection& m = texts::Menu();
    const texts::ZEPSection& z = texts::ZEP();
    const texts::ButtonsSection& b = texts::Buttons();
    const bool open = !projectName.empty();
    if (engine) {
        bar.EnableButton(kBtnEnter, false);
        bar.SetButtonText(kBtnEsc, nullptr, b.Stop, true);
        if (graphPage_) {
            graphPage_->UpdateSideButtons();
        } else {
            blank_hints();
            for (int i : {kBtnF10, kBtnTab, kBtnF2, kBtnF3, kBtnLeft, kBtnRight, kBtnUp, kBtnDown})
                bar.EnableButton(i, false);
        }
        bar.SetButtonText(kBtnF5, nullptr, z.ButtonView, true);
        for (int i = kBtnF6; i <= kBtnF9; ++i)
            bar.EnableButton(i, false);
        return;
    }
    if (!SetListMenuButton() && PopupList() == nullptr) {
        if (open)
            bar.SetButtonText(kBtnF5, nullptr, z.ButtonView, true);
        else
            bar.EnableButton(kBtnF5, false);
    }
    bar.SetButtonText(kBtnF6, nullptr, m.Sensors, true);
    bar.SetButtonText(kBtnF7, nullptr, z.ZEPSettings, open);
    bar.SetButtonText(kBtnF8, nullptr, m.Global, true);
    bar.SetButtonText(kBtnF9, nullptr, open ? m.CloseProject : m.MainScreen, true);
    if (PopupList() != nullptr) {
        SetListButtons();
        return;
    }
    // The project list with its own buttons ("OK", "Main\nScreen").
    if (MainList() != nullptr || SecondList() != nullptr) {
        SetListNavigationButtons();
        return;
    }
    if (IsGraphActive()) {
        graphPage_->UpdateSideButtons();
        const bool complete = IsLiveResultComplete();
        bar.SetButtonText(kBtnEnter, nullptr, b.Start, true);
        bar.SetButtonText(kBtnEsc, nullptr, phaseShift180_ ? z.Button180Off : z.Button180On,
                          complete);
        bar.SetButtonText(kBtnF2, nullptr, phaseShift180_ ? z.ButtonSave180 : z.ButtonSave,
                          complete);
        return;
    }
    if (!IsViewShown()) {
        blank_hints();
        for (int i :
             {kBtnF10, kBtnTab, kBtnEsc, kBtnF2, kBtnF3, kBtnLeft, kBtnRight, kBtnUp, kBtnDown})
            bar.EnableButton(i, false);
        return;
    }
    if (!HasModel()) {
        // The view's buttons are off as while it is not shown; ESC still closes the project.
        blank_hints();
        bar.SetButtonText(kBtnEsc, nullptr, m.CloseProject, true);
        for (int i :
             {kBtnEnter, kBtnF10, kBtnTab, kBtnF2, kBtnF3, kBtnLeft, kBtnRight, kBtnUp, kBtnDown})
            bar.EnableButton(i, false);
        return;
    }
    const bool off = view_->CursorOffSelection();
    bar.SetButtonText(kBtnEnter, nullptr, off ? b.Ok : b.Start, true);
    bar.SetButtonText(kBtnEsc, nullptr, m.CloseProject, true);
    bar.SetButtonText(kBtnF10, nullptr, z.ButtonFit, true);
    bar.SetButtonText(kBtnTab, nullptr, b.ArrowSwitch, true);
    bar.SetButtonText(kBtnF2, nullptr,
                      view_->IsAnimating() ? z.ButtonStopAnimation : z.ButtonStartAnimation, true);
    bar.SetButtonText(kBtnF3, nullptr, z.ButtonEnterDirection, true);
    set_hint_labels_visible(true);
    switch (arrowMode_) {
        case 0:
            show_hint_line2(z.Point);
            show_hint_line1(off ? std::wstring() : z.Direction);
            bar.EnableButton(kBtnLeft, !off);
            bar.EnableButton(kBtnRight, !off);
            bar.EnableButton(kBtnUp, true);
            bar.EnableButton(kBtnDown, true);
            break;
        case 1:
            show_hint_line2(z.Zoom);
            show_hint_line1(L"");
            bar.EnableButton(kBtnLeft, false);
            bar.EnableButton(kBtnRight, false);
            bar.EnableButton(kBtnUp, true);
            bar.EnableButton(kBtnDown, true);
            break;
        case 2:
        case 3:
            show_hint_line2(arrowMode_ == 2 ? z.Move : z.Rotate);
            show_hint_line1(arrowMode_ == 2 ? z.Move : z.Rotate);
            for (int i : {kBtnLeft, kBtnRight, kBtnUp, kBtnDown})
                bar.EnableButton(i, true);
            break;
        default:
            show_hint_line2(L"");
            show_hint_line1(L"");
            bar.EnableButton(kBtnLeft, false);
            bar.EnableButton(kBtnRight, false);
            bar.SetButtonText(kBtnUp, nullptr,
                              view_->IsBlinkUnmeasured() ? z.ButtonBlinkOff : z.ButtonBlinkOn,
                              true);
            bar.SetButtonText(kBtnDown, nullptr,
                              view_->IsHideMeasured() ? z.ButtonHideOff : z.ButtonHideOn, true);
            break;
    }
}

// --- Registration -----------------------------------------------------------------------

void register_zep_module() {
    register_module_screen(kZepModuleId, [](const std::wstring&) {
        return std::unique_ptr<Screen>(std::make_unique<ScreenModulZEP>());
    });
    // The manager's exports and imports run in the program's progress window.
    zep::set_zep_transfer_runner([](Processor& job, const std::wstring& title) {
        widgets::ProcessorsDlg dialog(title, &job);
        dialog.DoModal();
        job.StopAndWait();
    });
}
