// The recorder module: life cycle, records, preview, recording and keys. The record list's
// menu operations are in recorder_record_list.cpp.

#include "modules/screen_modul_recorder.h"

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include "instrument/instrument.h"
#include "core/dir_iterator.h"
#include "core/filesystem.h"
#include "core/log_sink.h"
#include "core/paths.h"
#include "dialogs/rec_properties_dlg.h"
#include "dialogs/record_params_dlg.h"
#include "engine/meas_engine.h"
#include "engine/rec_converter.h"
#include "graphs/graph_rec_actual.h"
#include "graphs/layer_wnd_rec_preview_all.h"
#include "modules/loading_notice.h"
#include "modules/record_frame_copy.h"
#include "params/data_cell_type_param.h"
#include "params/params_conditions.h"
#include "platform/ui/virtual_keys.h"
#include "shell/meas_status_manager.h"
#include "shell/module_table.h"
#include "shell/screen_keys.h"
#include "storage/data_buffer_record.h"
#include "system/app_paths.h"
#include "system/file_operations.h"
#include "system/text_helpers.h"
#include "texts/animation_texts.h"
#include "texts/button_texts.h"
#include "texts/datetime_texts.h"
#include "texts/graph_texts.h"
#include "texts/interface_error_texts.h"
#include "texts/menu_texts.h"
#include "texts/message_texts.h"
#include "texts/module_texts.h"
#include "texts/recording_texts.h"
#include "texts/status_texts.h"
#include "widgets/btn_bar.h"
#include "widgets/gui_long_process_dlg.h"
#include "widgets/msg_dlg.h"
#include "widgets/notify_wnd.h"
#include "widgets/select_dlg.h"
#include "widgets/soft_key_manager.h"
#include "widgets/status_bar.h"
#include "widgets/text_edit_dlg.h"

namespace {

constexpr int kRecorderModuleId = 5;
constexpr int kPreviewControlId = 100;
constexpr int kLiveViewControlId = 101;

}  // namespace

ScreenModulRecorder::ScreenModulRecorder() : recorderDirectory(app_paths().recorder_dir) {
    Instrument& inst = instrument();
    if (inst.HasRecordModule())
        savedSourceName = inst.GetSourceName();
    // A recording takes the measuring channels: a replay is put aside, while the demo and
    // generator sources (which stand for the channels where no board is) stay, as they do
    // for every other module.
    if (inst.IsReplaying())
        inst.CloseRecordSources();
}

ScreenModulRecorder::~ScreenModulRecorder() {
    Deactivate(true);
}

// --- Life cycle ----------------------------------------------------------------------------

void ScreenModulRecorder::OnInit() {
    ScreenModul::OnInit();
    if (Argument().empty() || !OpenRecord(Argument())) {
        FillRecordList();
        if (IsRecordListShown())
            MainList()->SelectByText(savedSourceName);
        ActivateTopContent();
    } else {
        ShowRecordPreview();
        if (!preview)
            EditRecordSettings();
    }
    UpdateSoftKeys();
    UpdateInfoLine();
}

void ScreenModulRecorder::Deactivate(bool final) {
    CloseCountDown();
    if (MeasStatusManager::Global() != nullptr)
        MeasStatusManager::DestroyGlobal();
    KillTimer(kMeasTimer);
    if (engine) {
        engine->Stop(false, false);
        engine->Close();
        engine.reset();
    }
    ClosePreview();
    CloseLiveView();
    liveBuffer = r6600::DataBufferPtr();
    record.Close();
    if (!savedSourceName.empty() && !final) {
        instrument().OpenRecordSource(recorderDirectory, savedSourceName, 1);
        // Once: a second Deactivate must not open it again.
        savedSourceName.clear();
    }
}

std::wstring ScreenModulRecorder::GetTitle() {
    return record.IsOpen() ? record.name : std::wstring();
}

// --- Records -------------------------------------------------------------------------------

bool ScreenModulRecorder::IsRecordListShown() const {
    return MainList() != nullptr && MainList()->GetDlgCtrlID() == kRecordListId;
}

void ScreenModulRecorder::FillRecordList() {
    LoadingNotice loading;
    widgets::MySelectDlg* shown = OpenProjectList(kRecordListId);
    if (shown == nullptr)
        return;
    widgets::MySelectDlg& list = *shown;
    list.SetCheckOnSelect(true);
    // "Properties" (soft key F2, side button RIGHT) shows the selected record's properties.
    list.propertiesKey = 1;

    std::vector<std::wstring> names;
    for (r6600::DirIterator it(recorderDirectory); it.Next();)
        names.push_back(it.GetName());
    utils::sort_texts(names);
    const std::wstring mark = fmt::sprintf(
        L"(%c)", texts::MenuProject().Notices.empty() ? L' ' : texts::MenuProject().Notices[0]);
    for (const std::wstring& name : names) {
        ListRowSpec row;
        row.label = name;
        if (r6600::ProjectRecorder::HasNotices(recorderDirectory, name))
            row.suffix = mark;
        const std::wstring folder = r6600::path_join(recorderDirectory, name);
        const std::wstring data = r6600::path_join(folder, L"data");
        r6600::FILETIME time = 0;
        utils::get_file_local_time(
            r6600::path_exists(data) ? data : r6600::path_join(folder, L"header"), time);
        row.userData = uint64_t(time);
        list.AddRow(row);
    }
    RefreshLayout();
}

bool ScreenModulRecorder::OpenRecord(const std::wstring& name) {
    // The name may come from the start argument: only one plain name inside the directory.
    if (!r6600::is_valid_name(name)) {
        widgets::show_message(
            texts::Messages().CannotOpen + L"\n" + fs_error_text(int(r6600::InvalidName)), L"");
        return false;
    }
    r6600::Ret result;
    {
        LoadingNotice loading;
        result = record.Open(recorderDirectory, name);
    }
    if (result == r6600::NoError) {
        recordName = name;
        utils::log_line(fmt::sprintf(L"project \"%s\" opened", name));
        return true;
    }
    if (result == r6600::Ret(4)) {
        if (widgets::ask_yes_no(texts::Messages().Convert, L"") == widgets::kMsgYes) {
            widgets::GuiLongProcessDlg dialog;
            RecConverter converter(recorderDirectory, name, &dialog);
            dialog.SetProcess(texts::Messages().Converting, &converter);
            dialog.DoModal();
            FillRecordList();
            if (IsRecordListShown())
                MainList()->SelectByText(name);
        }
        return false;
    }
    widgets::show_message(texts::Messages().CannotOpen + L"\n" + fs_error_text(int(result)), L"");
    return false;
}

void ScreenModulRecorder::CloseRecord() {
    ClosePreview();
    CloseLiveView();
    record.Close();
}

void ScreenModulRecorder::ReturnToRecordList() {
    if (!record.IsOpen())
        return;
    const std::wstring name = record.name;
    CloseRecord();
    FillRecordList();
    if (IsRecordListShown())
        MainList()->SelectByText(name);
    UpdateSoftKeys();
    UpdateInfoLine();
}

void ScreenModulRecorder::ShowPreviewOrSettings() {
    if (!record.IsOpen())
        return;
    ShowRecordPreview();
    if (!preview)
        EditRecordSettings();
    UpdateInfoLine();
    UpdateSoftKeys();
}

void ScreenModulRecorder::ShowRecordPreview() {
    if (!record.IsOpen() || record.GetFrameCount() <= 0)
        return;
    previewPlayer.Close();
    if (!previewPlayer.Open(recorderDirectory, record.name, true))
        return;
    CloseLiveView();
    preview.reset();
    auto made = std::make_unique<LayerWndRecPreviewAll>();
    if (!made->Create(&previewPlayer, this, GetContentRect(), kPreviewControlId)) {
        previewPlayer.Close();
        return;
    }
    preview = std::move(made);
}

void ScreenModulRecorder::ClosePreview() {
    if (preview) {
        preview->DestroyWindow();
        preview.reset();
    }
    previewPlayer.Close();
}

void ScreenModulRecorder::CloseLiveView() {
    if (liveView) {
        liveView->DestroyWindow();
        liveView.reset();
    }
}

void ScreenModulRecorder::EditRecordSettings() {
    if (!record.IsOpen())
        return;
    show_status_message(texts::RecordDlg().EditRecord);
    r6600::RecorderHeader header = record.GetHeader();
    RecordParamsDlg dialog;
    dialog.SetRecordSettings({header.selection, header.trigger}, header);
    if (dialog.DoModal(false)) {
        header = dialog.GetRecordHeader();
        header.selection = dialog.GetRecordSettings().source;
        header.trigger = dialog.GetRecordSettings().trigger;
        record.SetHeader(&header);
        if (r6600::Ret r = record.SaveHeader(); r != r6600::NoError)
            widgets::show_message(fs_error_text(int(r)), L"");
    }
    hide_status_message();
}

// --- Recording -----------------------------------------------------------------------------

r6600::DataBufferRecord* ScreenModulRecorder::LiveRecord() const {
    return dynamic_cast<r6600::DataBufferRecord*>(liveBuffer.Get());
}

bool ScreenModulRecorder::FailRecording(const std::vector<std::wstring>& errors) {
    widgets::show_message_lines(texts::Messages().Error, errors);
    MeasurementStopped();
    return false;
}

void ScreenModulRecorder::StartRecording() {
    if (IsBusy() || !record.IsOpen())
        return;
    UpdateInfoLine();
    if (CheckBattery(true) || !CheckHardwareDriver())
        return;
    utils::log_line(L"Starting meas");
    Instrument& inst = instrument();
    // What another module's run left in the modules (sensor name pages, the run stamp) goes
    // first, as every module's start does.
    inst.ClearModulesState();
    inst.UpdateModules();

    const r6600::RecorderHeader& header = record.GetHeader();
    r6600::RecordSettings conditions;
    if (const auto setup = inst.GetChannelSetup(false))
        setup->GetRecordSettings(conditions);
    std::vector<std::wstring> problems;
    if (!r6600::DataCellTypeParam::ValidateRecordingSettings(header.selection, header.trigger,
                                                             conditions, true, &problems)) {
        widgets::show_message_lines(texts::Messages().RecordError, problems);
        return;
    }
    if (record.HasData() &&
        widgets::ask_yes_no(texts::Messages().RecordContainsDataRewrite, L"") != widgets::kMsgYes)
        return;
    ClosePreview();
    CloseLiveView();

    r6600::DataCellTypeParam params;
    params.type = r6600::DataTypeRecord;
    params.LoadDefaultSettings();
    if (auto* settings = params.GetSettings<r6600::RecordingSettings>())
        *settings = {header.selection, header.trigger};
    liveBuffer.Reset(params, 0);
    r6600::DataBufferRecord* buffer = LiveRecord();
    if (buffer == nullptr) {
        FailRecording({texts::Messages().RecordError});
        return;
    }
    buffer->externalRecorder = &record;
    liveView =
        std::make_unique<CGraphRecActual>(buffer, this, GetContentRect(), kLiveViewControlId);

    engine = NewEngine();
    MeasEngine::Messages errors;
    if (!engine->Init(errors, record.name, nullptr)) {
        FailRecording(errors);
        return;
    }
    // The three mode fields: a bump test's pretrigger must not reach the recording.
    inst.SetModulesStartMode(0);
    inst.SetModulesTriggerMode(0);
    inst.SetModulesBumpFlag(0);
    const MeasEngine::BufferList buffers{buffer};
    int32_t code = 0;
    MeasEngine::Messages warnings;
    if (!engine->AddMeasurement(buffer, buffers, code, errors, warnings) ||
        !engine->EndInitialisation(errors, false)) {
        FailRecording(errors);
        return;
    }
    ChooseSourceStartMode(false);
    MeasStatusManager::CreateGlobal(&StatusBar(), true, true);
    if (!engine->Start(errors)) {
        FailRecording(errors);
        return;
    }
    if (MeasStatusManager* status = MeasStatusManager::Global())
        status->StartTimer(this, false);
    else
        SetTimer(kMeasTimer, MeasStatusManager::kTimerMs);
    UpdateSoftKeys();
}

std::wstring ScreenModulRecorder::RecordedTimeText(int64_t recordedTicks, int64_t lengthTicks,
                                                   bool waitingForTrigger) {
    std::wstring text = lengthTicks <= 0
                            ? fmt::sprintf(L"%s", format_duration_hms(recordedTicks))
                            : fmt::sprintf(L"%s (%s)", format_duration_hms(recordedTicks),
                                           format_duration_hms(lengthTicks));
    if (waitingForTrigger)
        text += L" " + texts::DeviceMsg().WaitingTrig;
    return text;
}

void ScreenModulRecorder::OnTimer(uint32_t id) {
    if (id != kMeasTimer) {
        ScreenModul::OnTimer(id);
        return;
    }
    if (r6600::DataBufferRecord* buffer = LiveRecord()) {
        buffer->Lock();
        if (buffer->HasNewData()) {
            const r6600::DataBufferRecord::RecordState& state = buffer->recordState;
            StatusBar().SetFieldText(
                RecordedTimeText(state.recordedTime, state.recordLength, state.waitingForTrigger),
                1, CMyStatusBar::kLeftPart);
            if (liveView)
                liveView->Redraw();
            buffer->ClearNewData();
        }
        buffer->Unlock();
    }
    TickMeasurement(false);
}

void ScreenModulRecorder::StopMeasurement() {
    if (engine)
        engine->Stop(false, false);
}

void ScreenModulRecorder::MeasurementStopped() {
    // The main dialog posts the end of a run too: only the first call ends it.
    if (!engine)
        return;
    if (MeasStatusManager::Global() != nullptr) {
        MeasStatusManager::Global()->Finish();
        MeasStatusManager::DestroyGlobal();
    }
    KillTimer(kMeasTimer);
    StatusBar().SetFieldText(L"", GetBarFieldCount() - 1, CMyStatusBar::kLeftPart);
    engine->Close();
    engine.reset();
    ShowRecordPreview();
    UpdateInfoLine();
    UpdateSoftKeys();
    utils::log_line(L"Meas stopped");
}

// --- Saving a selection --------------------------------------------------------------------

void ScreenModulRecorder::SaveSelectionAs() {
    if (!preview)
        return;
    int64_t first = 0;
    int64_t last = 0;
    if (!preview->GetSelectionBlocks(first, last))
        return;
    std::wstring text = record.name + L"_";
    std::wstring name;
    for (;;) {
        widgets::CTextEditDlg entry(texts::Messages().EnterNewName, text, kNameLimit,
                                    r6600::kInvalidNameChars, widgets::CTextEditDlg::Text);
        if (entry.DoModal() != widgets::kDialogAccepted)
            return;
        text = entry.GetText();
        if (utils::check_new_name(recorderDirectory, text) == r6600::NoError &&
            r6600::ProjectRecorder::Create(recorderDirectory, text) == r6600::NoError) {
            name = text;
            break;
        }
        widgets::show_message(texts::Messages().InvalidName, L"");
    }
    bool saved = false;
    {
        r6600::ProjectRecorder target;
        if (target.Open(recorderDirectory, name) == r6600::NoError)
            saved = record.IsOpen() && copy_record_frames(record, target, first, last);
        target.Close();
    }
    if (!saved)
        r6600::ProjectRecorder::Delete(recorderDirectory, name);
    widgets::show_message(saved ? texts::Messages().RecSelSaved : texts::Messages().RecSelNotSaved,
                          L"");
}

// --- Keys ----------------------------------------------------------------------------------

bool ScreenModulRecorder::OnF7Key() {
    if (record.IsOpen() && !IsBusy()) {
        EditRecordSettings();
        return true;
    }
    return ScreenModul::OnF7Key();
}

bool ScreenModulRecorder::OnExitKey() {
    if (record.IsOpen()) {
        if (!IsBusy())
            ReturnToRecordList();
        return true;
    }
    return ScreenModul::OnExitKey();
}

bool ScreenModulRecorder::OnEnterKey() {
    if (CloseNotices())
        return true;
    if (ScreenModul::OnEnterKey())
        return true;
    if (!record.IsOpen())
        return false;
    StartRecording();
    return true;
}

bool ScreenModulRecorder::OnEscKey() {
    if (IsBusy()) {
        StopMeasurement();
        return true;
    }
    if (!record.IsOpen())
        return false;
    ReturnToRecordList();
    return true;
}

bool ScreenModulRecorder::OnTabKey() {
    if (!preview)
        return false;
    preview->NextMode();
    return true;
}

bool ScreenModulRecorder::OnF2Key() {
    if (!preview)
        return false;
    SaveSelectionAs();
    return true;
}

bool ScreenModulRecorder::OnF3Key() {
    if (!record.IsOpen())
        return false;
    show_record_properties(&record, recordName);
    return true;
}

bool ScreenModulRecorder::OnMainListRight() {
    if (!IsRecordListShown() || MainList()->Count() == 0)
        return true;
    const std::wstring name = MainList()->GetSelectedText();
    r6600::ProjectRecorder other;
    if (other.Open(recorderDirectory, name) == r6600::NoError)
        show_record_properties(&other, name);
    return true;
}

bool ScreenModulRecorder::OnOtherKey(uint32_t code) {
    if (!preview)
        return false;
    switch (code) {
        case ui::VK_LEFT:
            preview->OnLeftKey(HeldSteps());
            return true;
        case ui::VK_UP:
            preview->OnUpKey(HeldSteps());
            return true;
        case ui::VK_RIGHT:
            preview->OnRightKey(HeldSteps());
            return true;
        case ui::VK_DOWN:
            preview->OnDownKey(HeldSteps());
            return true;
        default:
            return false;
    }
}

void ScreenModulRecorder::OnMainListEvent(int code, int controlId, int rowId, int index,
                                          const std::wstring& text) {
    if (controlId != kRecordListId) {
        ScreenModul::OnMainListEvent(code, controlId, rowId, index, text);
        return;
    }
    if (code == 1 || code == 4) {
        const std::wstring name = MainList() != nullptr ? MainList()->GetSelectedText() : text;
        CloseRecord();
        if (OpenRecord(name)) {
            CloseMainList(true);
            ShowPreviewOrSettings();
        }
    } else if (code == 2) {
        Exit();
    }
}

// --- Info line, soft keys, side buttons ----------------------------------------------------

void ScreenModulRecorder::UpdateInfoLine() {
    const int hint = UpdateHintLine();
    if (hint != 0) {
        std::wstring text;
        if (record.IsOpen() && preview)
            text =
                fmt::sprintf(L"%s - %s (%s)", record.name, format_filetime(record.GetStartTime()),
                             format_duration_hms(record.GetDurationTicks()));
        else if (record.IsOpen())
            text = record.name;
        StatusBar().SetFieldText(text, 0, CMyStatusBar::kLeftPart);
    }
    if (hint != 1 && !IsBusy())
        StatusBar().SetFieldText(L"", 1, CMyStatusBar::kLeftPart);
}

void ScreenModulRecorder::PreviewLonger() {
    if (preview)
        preview->LengthenSelection(HeldSteps());
}
void ScreenModulRecorder::PreviewShorter() {
    if (preview)
        preview->ShortenSelection(HeldSteps());
}
void ScreenModulRecorder::PreviewZoomInX() {
    if (preview)
        preview->ZoomInToSelection();
}
void ScreenModulRecorder::PreviewZoomOutX() {
    if (preview)
        preview->ZoomOut();
}
void ScreenModulRecorder::PreviewZoomInY() {
    if (preview)
        preview->ZoomInY();
}
void ScreenModulRecorder::PreviewZoomOutY() {
    if (preview)
        preview->ZoomOutY();
}
void ScreenModulRecorder::PreviewMoveUp() {
    if (preview)
        preview->ShiftUpY();
}
void ScreenModulRecorder::PreviewMoveDown() {
    if (preview)
        preview->ShiftDownY();
}
void ScreenModulRecorder::PreviewMoveLeft() {
    if (preview)
        preview->MoveViewLeft();
}
void ScreenModulRecorder::PreviewMoveRight() {
    if (preview)
        preview->MoveViewRight();
}
void ScreenModulRecorder::PreviewLeft() {
    if (preview)
        preview->OnLeftKey(HeldSteps());
}
void ScreenModulRecorder::PreviewRight() {
    if (preview)
        preview->OnRightKey(HeldSteps());
}
void ScreenModulRecorder::PreviewUp() {
    if (preview)
        preview->OnUpKey(HeldSteps());
}
void ScreenModulRecorder::PreviewDown() {
    if (preview)
        preview->OnDownKey(HeldSteps());
}

void ScreenModulRecorder::OnLanguageChanged() {
    if (liveView)
        liveView->Redraw();
    if (preview)
        preview->Redraw();
}

void ScreenModulRecorder::FillKeys(ScreenKeys& k) {
    using namespace soft_keys;
    if (AddNoticeKeys(k))
        return;
    if (!preview && SoftKeyPage() != 0)
        SetSoftKeyPage(0);
    const texts::ButtonsSection& b = texts::Buttons();
    const texts::MenuSection& m = texts::Menu();
    ModuleFrameKeys frame;
    frame.ownF5Enabled = PopupList() != nullptr;
    frame.f6 = m.Level2;
    frame.settings = texts::Moduls().Recorder;
    frame.settingsEnabled = record.IsOpen();
    frame.exit = record.IsOpen() ? m.CloseProject : m.MainScreen;

    if (PopupList() != nullptr) {
        k.SoftStep([this] { SetPopupListSoftKeys(); });
        AddFrameKeys(k, frame);
        k.SideStep([this] { SetListButtons(); });
        return;
    }
    if (MainList() != nullptr || SecondList() != nullptr) {
        k.SoftStep([this] { SetListSoftKeys(false); });
        AddFrameKeys(k, frame);
        k.SideStep([this] { SetListNavigationButtons(); });
        return;
    }
    AddFrameKeys(k, frame);
    if (!preview) {
        k.SideStep([] { set_hint_labels_visible(false); });
        if (IsBusy()) {
            k.Key(0, ui::VK_ESCAPE, b.Stop, true);
            k.Soft(kEnter, L"", false, &enterAction).SideState({ui::VK_RETURN}, false);
            k.Soft(kEsc, L"", true, &escAction);
        } else {
            k.Key(0, ui::VK_RETURN, b.Start, true);
            k.Soft(kEnter, L"", true, &enterAction);
            k.Key(kEsc, ui::VK_ESCAPE, L"", m.CloseProject, true);
        }
        k.SoftOff({1, 2, 3, 4, 5, kUp, kLeft, kRight, kDown});
        k.SideState({ui::VK_F10, ui::VK_TAB, ui::VK_F2, ui::vk_f(3), ui::VK_RIGHT, ui::VK_LEFT,
                     ui::VK_DOWN, ui::VK_UP},
                    false);
        return;
    }
    // The preview's own side buttons (F10 off, TAB its arrow mode, F2 saving the selection,
    // the arrows with their pictures and states), then the record's.
    k.SideStep([this] { preview->UpdateKeys(); });
    k.Key(kEnter, ui::VK_RETURN, L"", b.Start, true);
    k.Key(kEsc, ui::VK_ESCAPE, L"", m.CloseProject, true);
    LayerWndRecPreviewAll& p = *preview;
    // The arrows act in the preview's arrow mode (TAB): each on while it can act there.
    const LayerWndRecPreviewAll::Arrows arrows = p.ArrowsEnabled();
    k.Soft(kUp, L"", arrows.up, &upAction2);
    k.Soft(kLeft, L"", arrows.left, &leftAction2);
    k.Soft(kRight, L"", arrows.right, &rightAction2);
    k.Soft(kDown, L"", arrows.down, &downAction2);
    const texts::GraphSection& g = texts::Graph();
    if (SoftKeyPage() == 0) {
        k.SoftPair(0, g.Length, p.CanLengthenSelection(), &longerAction, p.CanShortenSelection(),
                   &shorterAction);
        // The screen's own page key, so that the framework counts the zoom page as offered
        // and its BACK and TAB lead back from it.
        k.Soft(2, texts::ZEP().Zoom, true, &page1Action);
        k.SoftOff({3});
        k.Soft(4, b.SaveSelectionAs, p.IsPartialSelection(), &f2Action);
        k.Key(5, ui::vk_f(3), b.Properties, true);
        return;
    }
    k.SoftPair(0, g.ZoomX, p.CanZoomInToSelection(), &zoomInXAction, p.CanZoomOut(),
               &zoomOutXAction);
    k.SoftPair(1, g.ZoomY, p.CanZoomInY(), &zoomInYAction, p.CanZoomOutY(), &zoomOutYAction);
    k.SoftPair(2, g.MoveY, p.CanShiftUpY(), &moveUpAction, p.CanShiftDownY(), &moveDownAction);
    k.SoftPair(3, g.MoveX, p.CanMoveViewLeft(), &moveLeftAction, p.CanMoveViewRight(),
               &moveRightAction);
    k.SoftOff({8, 9});
}

// --- Registration --------------------------------------------------------------------------

void register_recorder_module() {
    register_module_screen(kRecorderModuleId, [](const std::wstring& argument) {
        auto screen = std::make_unique<ScreenModulRecorder>();
        screen->SetArgument(argument);
        return screen;
    });
}
