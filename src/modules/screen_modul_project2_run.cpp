// The project-folder module's keys, soft keys, side buttons and status line, and the
// measurement run over the buffers the project window names.

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include "instrument/instrument.h"
#include "core/log_sink.h"
#include "engine/meas_engine.h"
#include "modules/screen_modul_project2.h"
#include "platform/ui/virtual_keys.h"
#include "shell/meas_status_manager.h"
#include "shell/screen_keys.h"
#include "storage/data_buffer.h"
#include "texts/button_texts.h"
#include "texts/menu_texts.h"
#include "texts/message_texts.h"
#include "tools/flash_exchange.h"
#include "widgets/btn_bar.h"
#include "widgets/list_box.h"
#include "widgets/msg_dlg.h"
#include "widgets/select_dlg.h"
#include "widgets/soft_key_manager.h"

namespace {

constexpr uint32_t kLeft = 0x25;
constexpr uint32_t kUp = 0x26;
constexpr uint32_t kRight = 0x27;
constexpr uint32_t kDown = 0x28;

// The question after a refused buffer or warnings: true to go on ("Run\nMeas").
bool ask_run_on(const std::wstring& title, const std::vector<std::wstring>& lines) {
    widgets::CMsgDlg box(fmt::sprintf(L"%s", title), widgets::kMsgStopMeas | widgets::kMsgRunMeas,
                         0, L"");
    box.SetTexts(lines);
    return box.DoModal() != widgets::kMsgStopMeas;
}

}  // namespace

// --- Keys ------------------------------------------------------------------------------------

bool ScreenModulProject2::OnF2Key() {
    return projectWnd_ && projectWnd_->OnF2Key();
}

bool ScreenModulProject2::OnF3Key() {
    if (LayerWndRecPreview* strip = GetLayer()) {
        const bool select = !strip->IsSelected();
        strip->SetSelected(select, select);
        activePart = select ? 1 : 0;
    }
    return projectWnd_ ? projectWnd_->OnF3Key() : true;
}

bool ScreenModulProject2::OnF5Key() {
    if (projectWnd_ && projectWnd_->OnMenuKey())
        return true;
    return Screen::OnF5Key();
}

bool ScreenModulProject2::OnF7Key() {
    if (projectWnd_ && projectWnd_->OnMenu2Key())
        return true;
    return Screen::OnF7Key();
}

bool ScreenModulProject2::OnExitKey() {
    if (!projectWnd_)
        return Screen::OnExitKey();
    CloseProject();
    return true;
}

bool ScreenModulProject2::OnF10Key() {
    return projectWnd_ && projectWnd_->OnF10Key();
}

bool ScreenModulProject2::OnTabKey() {
    return projectWnd_ && projectWnd_->OnTabKey();
}

bool ScreenModulProject2::OnEnterKey() {
    if (CloseNotices())
        return true;
    if (projectWnd_ && !IsBusy())
        RunMeasurement();
    return true;
}

bool ScreenModulProject2::OnEscKey() {
    if (IsBusy()) {
        StopMeasurement();
        return true;
    }
    if (projectWnd_ && projectWnd_->OnEscKey())
        return true;
    CloseProject();
    return true;
}

bool ScreenModulProject2::OnOtherKey(uint32_t code) {
    if (ScreenModul::OnOtherKey(code))
        return true;
    if (LayerWndRecPreview* strip = GetLayer(); strip != nullptr && strip->IsSelected()) {
        switch (code) {
            case kLeft:
                strip->ScrollBack(HeldSteps());
                return true;
            case kRight:
                strip->ScrollForward(HeldSteps());
                return true;
            case kUp:
                strip->OnPreviousChannel();
                return true;
            case kDown:
                strip->OnNextChannel();
                return true;
            default:
                break;
        }
    }
    return projectWnd_ && projectWnd_->OnOtherKey(code);
}

void ScreenModulProject2::SelectStrip() {
    activePart = 1;
    if (LayerWndRecPreview* strip = GetLayer())
        strip->SetSelected(true, true);
}

void ScreenModulProject2::LeaveStrip() {
    activePart = 0;
    if (LayerWndRecPreview* strip = GetLayer())
        strip->SetSelected(false, true);
}

RecordPreviewKeys* ScreenModulProject2::GetLayerWindow() {
    if (UsesRecordPreview())
        return GetLayer();
    return projectWnd_ ? projectWnd_->GetLayerWindow() : nullptr;
}

// --- Menus -----------------------------------------------------------------------------------

void ScreenModulProject2::FillF5Menu(MyListBox& list) {
    if (projectWnd_) {
        projectWnd_->FillMenu(list);
        return;
    }
    if (!IsProjectListShown())
        return;
    const texts::MenuProjectSection& m = texts::MenuProject();
    list.AddItem(m.New, kCmdNew, MenuRowEnabled(kCmdNew));
    list.AddItem(m.Copy, kCmdCopy, MenuRowEnabled(kCmdCopy));
    list.AddItem(m.Rename, kCmdRename, MenuRowEnabled(kCmdRename));
    list.AddItem(m.Delete, kCmdDelete, MenuRowEnabled(kCmdDelete));
    list.AddItem(m.ClearData, kCmdClear, MenuRowEnabled(kCmdClear));
    if (IsFlashExchangeEnabled())
        list.AddItem(m.Export, kCmdExport, MenuRowEnabled(kCmdExport));
}

void ScreenModulProject2::OnF5MenuItem(int index, int id, const std::wstring& text) {
    (void)index, (void)text;
    if (projectWnd_) {
        projectWnd_->OnMenuItem(id);
        return;
    }
    if (!IsProjectListShown())
        return;
    switch (id) {
        case kCmdNew:
            NewProject();
            break;
        case kCmdCopy:
            CopyProject();
            break;
        case kCmdRename:
            RenameProject();
            break;
        case kCmdDelete:
            DeleteProjects();
            break;
        case kCmdClear:
            ClearProjects();
            break;
        case kCmdExport:
            ExportProjectsToDisc();
            break;
        default:
            break;
    }
}

void ScreenModulProject2::FillF7Menu(MyListBox& list) {
    if (projectWnd_)
        projectWnd_->FillMenu2(list);
}

void ScreenModulProject2::OnF7MenuItem(int index, int id, const std::wstring& text) {
    (void)index, (void)text;
    if (projectWnd_)
        projectWnd_->OnMenu2Item(id);
}

// --- Notifications ---------------------------------------------------------------------------

void ScreenModulProject2::OnSensorsChanged() {
    RebuildLayer();
    if (projectWnd_)
        projectWnd_->OnSettingsChanged();
}

void ScreenModulProject2::OnSettingsChanged() {
    PlaceProjectWindow();
    if (projectWnd_)
        projectWnd_->OnSettingsChanged();
}

void ScreenModulProject2::OnGraphSettingsChanged() {
    if (projectWnd_)
        projectWnd_->OnAppearanceChanged();
}

// --- Status line, soft keys and side buttons -------------------------------------------------

void ScreenModulProject2::UpdateInfoLine() {
    const int n = UpdateHintLine();
    // The texts go to the fields' left parts (a part the bar does not know shows nothing).
    if (n != 0)
        StatusBar().SetFieldText(projectWnd_ ? projectWnd_->GetInfoText() : std::wstring(), 0,
                                 CMyStatusBar::kLeftPart);
    if (n == 1)
        return;
    StatusBar().SetFieldText(projectWnd_ ? projectWnd_->GetStateText() : std::wstring(), 1,
                             CMyStatusBar::kLeftPart);
}

ModuleFrameKeys ScreenModulProject2::MenuFrame() {
    const texts::MenuSection& m = texts::Menu();
    ModuleFrameKeys frame;
    frame.ownF5 = projectWnd_ ? projectWnd_->GetMenuCaption() : GetMenuCaption();
    frame.ownF5Enabled = projectWnd_ != nullptr;
    frame.f6 = m.Sensors;
    if (projectWnd_)
        frame.settings = projectWnd_->GetMenu2Caption();
    frame.settingsEnabled = projectWnd_ != nullptr;
    frame.exit = projectWnd_ ? m.CloseProject : m.MainScreen;
    return frame;
}

void ScreenModulProject2::SetMenuSoftKeys(ScreenKeys& k) {
    AddFrameKeys(k, MenuFrame());
    // F8 opens the menu of the window, or of the module, where no list shows its own menu.
    if (MainList() == nullptr && SecondList() == nullptr)
        k.Soft(6, projectWnd_ ? projectWnd_->GetMenuCaption() : GetMenuCaption(), !IsBusy(),
               &f5Action);
    if (!projectWnd_)
        k.SoftOff({8});
}

void ScreenModulProject2::FillKeys(ScreenKeys& k) {
    using soft_keys::kEnter;
    using soft_keys::kEsc;
    if (AddNoticeKeys(k))
        return;
    if (!projectWnd_)
        activePart = 0;
    if (PopupList() != nullptr) {
        k.SoftStep([this] { SetPopupListSoftKeys(); });
        SetMenuSoftKeys(k);
        k.SideStep([this] { SetListButtons(); });
        return;
    }
    if (MainList() != nullptr || SecondList() != nullptr) {
        k.SoftStep([this] { SetListSoftKeys(false); });
        SetMenuSoftKeys(k);
        k.SideStep([this] { SetListNavigationButtons(); });
        return;
    }
    if (!projectWnd_) {
        k.SoftStep([] { soft_key_manager().ClearLayout(); });
        k.Soft(kEsc, L"", true, &escAction);
        AddFrameKeys(k, MenuFrame().SideButtonsOnly());
        return;
    }
    const texts::MenuSection& m = texts::Menu();
    const texts::ButtonsSection& b = texts::Buttons();
    const bool busy = IsBusy();
    LayerWndRecPreview* strip = GetLayer();
    if (activePart == 1 && strip != nullptr) {
        // The strip holds the soft keys; the window's and the module's wait for its BACK
        // (ESC would close the project: without BACK the window's keys could not be had
        // back).
        AddFrameKeys(k, MenuFrame().SideButtonsOnly());
        k.Soft(kEsc, L"", true, &escAction);
        k.Soft(kEnter, L"", true, &enterAction);
        // The strip's page of the graph keys: the arrows, which no graph takes here, off.
        k.SoftStep([this, strip] { SetGraphSoftKeys(nullptr, strip, 1, false, false); });
        k.Soft(soft_keys::kBack, L"", true, &leaveStripAction_);
    } else if (activePart != 0 || SoftKeyPage() != 0) {
        // The module's own soft keys belong to the first page: on the others the window's
        // key pairs use F2, F9 and F11 too. The others start from a clear layout, so that a key
        // the window's page leaves alone is off, not the first page's face without its action.
        AddFrameKeys(k, MenuFrame().SideButtonsOnly());
        k.SoftStep([this] {
            soft_key_manager().ClearLayout();
            projectWnd_->SetSoftKeys();
        });
    } else {
        // The window draws its menu keys F8 and F10 over the module's.
        SetMenuSoftKeys(k);
        k.SoftStep([this] { projectWnd_->SetSoftKeys(); });
        if (strip != nullptr && strip->IsLoaded()) {
            k.Soft(0, m.Record, true, &selectStripAction_);
        } else {
            // A record strip of the window's own (its graph page's) has its page there: the
            // window's F2 "Record" leads to it, in place of START.
            k.SoftStep([this, busy] {
                SoftKeyManager& keys = soft_key_manager();
                if (!UsesRecordPreview() && keys.GetCallbackAt(0) == &page1Action)
                    return;
                const texts::ButtonsSection& t = texts::Buttons();
                if (busy)
                    keys.SetKeyText(0, t.Stop, true, nullptr, &escAction);
                else if (projectWnd_->CanMeasure() && !HidesStartKey())
                    keys.SetKeyText(0, t.Start, true, nullptr, &enterAction);
                else
                    keys.DisableKey(0);
            });
        }
    }
    k.SideStep([this] {
        set_hint_labels_visible(false);
        projectWnd_->SetSideButtons();
    });
    k.Side(ui::VK_RETURN, b.Start, !busy && projectWnd_->CanMeasure());
    k.Side(ui::VK_ESCAPE, busy ? b.Stop : b.Close, true);
    if (UsesRecordPreview()) {
        k.Side(ui::vk_f(3), m.Record, strip != nullptr);
        if (IsLayerSelected())
            k.SideStep([strip] { strip->UpdateKeys(); });
    }
}

// --- Run -------------------------------------------------------------------------------------

void ScreenModulProject2::RunMeasurement() {
    if (IsBusy() || !projectWnd_ || CheckBattery(true) || !CheckHardwareDriver())
        return;
    if (!projectWnd_->PrepareMeasurement())
        return;
    UpdateInfoLine();
    utils::log_line(L"Starting meas");
    instrument().ClearModulesState();
    engine = NewEngine();
    MeasEngine::Messages errors;
    bool started = false;
    if (!engine->Init(errors, GetTitle(), nullptr)) {
        widgets::show_message_lines(texts::Messages().Error, errors);
    } else {
        UpdateInstrument();
        projectWnd_->OnEngineReady();
        started = CheckDevicesReady();
        std::vector<r6600::DataBuffer*> named;
        if (started)
            projectWnd_->GetMeasurementBuffers(named);
        MeasEngine::BufferList all;
        for (r6600::DataBuffer* buffer : named)
            if (buffer != nullptr)
                all.push_back(buffer);
        for (size_t i = 0; started && i < all.size(); ++i) {
            int32_t code = 0;
            MeasEngine::Messages refused;
            MeasEngine::Messages warnings;
            const bool accepted = engine->AddMeasurement(all[i], all, code, refused, warnings);
            if (accepted && warnings.empty())
                continue;
            // The project may close under the question's modal loop and take the engine.
            started = ask_run_on(accepted ? texts::Messages().Warning : texts::Messages().Error,
                                 accepted ? warnings : refused) &&
                      engine != nullptr && projectWnd_ != nullptr;
        }
        if (started && !engine->HasDataProcessors()) {
            widgets::show_message(L"", texts::Messages().NoMeasurableGraph);
            started = false;
        }
        if (started && !engine->EndInitialisation(errors, false)) {
            widgets::show_message_lines(texts::Messages().Error, errors);
            started = false;
        }
        if (started) {
            ChooseSourceStartMode(false);
            MeasStatusManager::CreateGlobal(&StatusBar(), false, false);
            started = engine->Start(errors);
            if (started) {
                if (MeasStatusManager* status = MeasStatusManager::Global())
                    status->StartTimer(this, false);
            } else {
                widgets::show_message_lines(texts::Messages().Error, errors);
            }
        }
    }
    if (!started) {
        MeasurementStopped();
        return;
    }
    UpdateSoftKeys();
}

void ScreenModulProject2::StopMeasurement() {
    if (engine)
        engine->Stop(false, true);
}

void ScreenModulProject2::OnTimer(uint32_t id) {
    (void)id;
    if (projectWnd_)
        projectWnd_->OnMeasurementTimer();
    if (LayerWndRecPreview* strip = GetLayer())
        strip->Repaint();
    TickMeasurement(true);
}

void ScreenModulProject2::MeasurementStopped() {
    // The main dialog may post the end of a run once more: only the first call ends it.
    if (!engine)
        return;
    if (LayerWndRecPreview* strip = GetLayer())
        strip->Repaint();
    if (MeasStatusManager* status = MeasStatusManager::Global()) {
        status->Finish();
        MeasStatusManager::DestroyGlobal();
    }
    KillTimer(kMeasTimer);
    engine->Close();
    engine.reset();
    if (projectWnd_)
        projectWnd_->OnMeasurementStopped();
    UpdateSoftKeys();
    UpdateInfoLine();
    utils::log_line(L"Meas stopped");
}
