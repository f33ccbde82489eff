#include "modules/screen_modul_pomur.h"

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include <vector>

#include "acquisition/instrument.h"
#include "core/log_sink.h"
#include "dialogs/pomur_dialog.h"
#include "engine/meas_engine.h"
#include "engine/pomur_channel.h"
#include "modules/wnd_pomur.h"
#include "shell/meas_status_manager.h"
#include "shell/module_table.h"
#include "system/current_module.h"
#include "system/settings_store.h"
#include "texts/button_texts.h"
#include "texts/lubrication_texts.h"
#include "texts/menu_texts.h"
#include "texts/message_texts.h"
#include "texts/module_texts.h"
#include "widgets/btn_bar.h"
#include "widgets/msg_dlg.h"
#include "widgets/soft_key_manager.h"

namespace {

constexpr int kSoftEsc = 10;
constexpr int kSoftEnter = 15;

}  // namespace

ScreenModulPomur::ScreenModulPomur() = default;

ScreenModulPomur::~ScreenModulPomur() {
    // The panel shows the set: it goes first.
    panel_.reset();
    set_.reset();
}

void ScreenModulPomur::OnInit() {
    ScreenModul::OnInit();
    UpdateSoftKeys();
    UpdateInfoLine();
}

void ScreenModulPomur::Deactivate(bool final) {
    (void)final;
    CloseCountDown();
    MeasStatusManager::DestroyGlobal();
    KillTimer(kMeasTimer);
    if (engine) {
        engine->Close();
        engine.reset();
    }
    ClosePanel();
    settings_store().SavePomur();
}

// --- Settings and panel ------------------------------------------------------------------

bool ScreenModulPomur::EditSettings(PomurSettings& settings) {
    PomurDialog dialog;
    dialog.Load(settings);
    if (!dialog.DoModal(false))
        return false;
    settings = dialog.GetSettings();
    return true;
}

void ScreenModulPomur::OpenSettings() {
    MessageBar().SetMessage(texts::Pomur().Settings);
    PomurSettings edited = pomur_settings();
    if (EditSettings(edited)) {
        const bool changed = edited.channel != pomur_settings().channel;
        pomur_settings() = edited;
        if (changed)
            ClosePanel();
    }
    if (!panel_)
        CreatePanel();
    MessageBar().ShowWindow(false);
    UpdateSoftKeys();
    UpdateInfoLine();
}

void ScreenModulPomur::CreatePanel() {
    ClosePanel();
    set_ = std::make_unique<PomurChannel>();
    set_->Setup(pomur_settings().channel);
    panel_ = std::make_unique<WndPomur>(*set_);
    if (!panel_->Create(this, GetContentRect(), kPanelId)) {
        panel_.reset();
        set_.reset();
        return;
    }
    ShowLayer(panel_.get(), gfx::Rect());
}

void ScreenModulPomur::ClosePanel() {
    CloseLayer();
    if (panel_) {
        panel_->DestroyWindow();
        panel_.reset();
    }
    set_.reset();
}

void ScreenModulPomur::OnLanguageChanged() {
    if (!panel_)
        return;
    panel_->Refresh();
    ShowLayer(panel_.get(), gfx::Rect());
}

// --- Keys ------------------------------------------------------------------------------------

bool ScreenModulPomur::OnF7Key() {
    OpenSettings();
    return true;
}

bool ScreenModulPomur::OnEnterKey() {
    if (CloseNotices())
        return true;
    if (panel_)
        Start();
    return true;
}

bool ScreenModulPomur::OnEscKey() {
    if (IsBusy()) {
        StopMeasurement();
        return true;
    }
    return Exit();
}

bool ScreenModulPomur::OnF3Key() {
    if (layer)
        layer->SetSelected(!layer->IsSelected(), true);
    return true;
}

bool ScreenModulPomur::OnOtherKey(uint32_t code) {
    if (!IsLayerSelected())
        return false;
    const int32_t step = HeldSteps() > 0 ? HeldSteps() : 1;
    switch (code) {
        case 37:
            layer->ScrollBack(step);
            break;
        case 38:
            layer->OnPreviousChannel();
            break;
        case 39:
            layer->ScrollForward(step);
            break;
        case 40:
            layer->OnNextChannel();
            break;
        default:
            break;
    }
    // The module never consumes the key.
    return false;
}

void ScreenModulPomur::GiveRecordFocus() {
    if (layer)
        layer->SetSelected(true, true);
}

// --- The run ---------------------------------------------------------------------------------

void ScreenModulPomur::UpdateInstrument() {
    Instrument& inst = instrument();
    inst.UpdateModules();
    inst.SetModulesStartMode(1);
    inst.SetModulesTriggerMode(0);
    inst.SetModulesBumpFlag(0);
}

void ScreenModulPomur::Start() {
    if (IsBusy() || !panel_ || !set_ || CheckBattery(true))
        return;
    utils::log_line(L"Starting meas");
    instrument().ClearModulesState();
    UpdateInfoLine();
    if (!CheckHardwareDriver()) {
        MeasurementStopped();
        return;
    }
    engine = NewEngine();
    MeasEngine::Messages errors;
    bool ok = engine->Init(errors, L"", nullptr);
    if (!ok) {
        widgets::show_message_lines(texts::Messages().Error, errors);
        UpdateInstrument();
    }
    if (ok) {
        UpdateInstrument();
        std::vector<r6600::DataBuffer*> buffers;
        set_->GetBuffers(buffers);
        for (r6600::DataBuffer* buffer : buffers) {
            int32_t code = 0;
            MeasEngine::Messages refusal;
            MeasEngine::Messages warnings;
            if (!engine->AddMeasurement(buffer, buffers, code, refusal, warnings)) {
                widgets::show_message_lines(texts::Messages().Error, refusal);
                ok = false;
                break;
            }
        }
    }
    if (ok) {
        ok = engine->EndInitialisation(errors, false);
        if (ok) {
            ChooseSourceStartMode(false);
            MeasStatusManager::CreateGlobal(&StatusBar(), false, false);
            set_->Reset();  // a new reference for this run
            panel_->Refresh();
            ok = engine->Start(errors);
        }
        if (ok) {
            if (MeasStatusManager* status = MeasStatusManager::Global())
                status->StartTimer(this, false);
            else
                SetTimer(kMeasTimer, MeasStatusManager::kTimerMs);
            UpdateSoftKeys();
            return;
        }
        widgets::show_message_lines(texts::Messages().Error, errors);
    }
    MeasurementStopped();
}

void ScreenModulPomur::StopMeasurement() {
    if (engine)
        engine->Stop(false, true);
}

void ScreenModulPomur::OnTimer(uint32_t id) {
    if (id != kMeasTimer) {
        ScreenModul::OnTimer(id);
        return;
    }
    if (!set_ || !engine)
        return;
    if (panel_)
        panel_->Poll();
    if (layer)
        layer->Repaint();
    if (MeasStatusManager* status = MeasStatusManager::Global()) {
        status->OnTimer();
        if (status->stopRequested && engine)
            engine->Stop(false, true);
    }
    if (engine && !engine->IsLoopRunning()) {
        KillTimer(kMeasTimer);
        MeasurementStopped();
    }
}

void ScreenModulPomur::MeasurementStopped() {
    KillTimer(kMeasTimer);
    if (layer)
        layer->Repaint();
    if (MeasStatusManager::Global() != nullptr) {
        MeasStatusManager::Global()->Finish();
        MeasStatusManager::DestroyGlobal();
    }
    if (engine) {
        engine->Close();
        engine.reset();
    }
    if (panel_)
        panel_->Refresh();
    UpdateSoftKeys();
    UpdateInfoLine();
    utils::log_line(L"Meas stopped");
}

// --- Info line, soft keys, side buttons --------------------------------------------------

void ScreenModulPomur::UpdateInfoLine() {
    const int used = UpdateHintLine();
    if (used != 0)
        StatusBar().UpdateFieldText(texts::Moduls().Pomur, 0, 0);
    if (used != 1) {
        StatusBar().UpdateFieldText(
            fmt::sprintf(L"%s %d", texts::MenuSensors().Ac, int(pomur_settings().channel) + 1), 1,
            0);
    }
}

void ScreenModulPomur::FillBottomSoftKeys() {
    SoftKeyManager& keys = soft_key_manager();
    const bool idle = !IsBusy();
    if (PopupList() == nullptr && SecondList() == nullptr)
        keys.DisableKey(6);
    keys.SetKeyText(7, GetShortcutText(6), IsShortcutUsable(6) && idle, nullptr, &shortcut7Action);
    keys.SetKeyText(8, texts::Menu().PomurSettings, idle, nullptr, &f7Action);
    keys.SetKeyText(9, texts::MenuGlobals().MENU, idle, nullptr, &f8Action);
}

void ScreenModulPomur::FillSoftKeys() {
    SoftKeyManager& keys = soft_key_manager();
    if (SetNoticeKeys())
        return;
    if (PopupList() != nullptr) {
        SetPopupListSoftKeys();
        FillBottomSoftKeys();
        return;
    }
    if (MainList() != nullptr || SecondList() != nullptr) {
        SetListSoftKeys(false);
        FillBottomSoftKeys();
        return;
    }
    keys.SetKeyText(kSoftEnter, L"", !IsBusy(), nullptr, &enterAction);
    for (int k = 11; k <= 14; ++k)
        keys.DisableKey(k);
    keys.SetKeyText(kSoftEsc, L"", true, nullptr, &escAction);
    if (IsLayerSelected()) {
        SetGraphSoftKeys(nullptr, layer.get(), 0, false, false);
        return;
    }
    if (!panel_) {
        keys.ClearLayout();
        keys.SetKeyText(kSoftEsc, L"", true, nullptr, &escAction);
        return;
    }
    FillBottomSoftKeys();
    if (layer)
        keys.SetKeyText(0, texts::Menu().Record, true, nullptr, &recordFocusAction);
    else if (IsBusy())
        keys.SetKeyText(0, texts::Buttons().Stop, true, nullptr, &escAction);
    else
        keys.SetKeyText(0, texts::Buttons().Start, true, nullptr, &enterAction);
    for (int k = 1; k <= 5; ++k)
        keys.DisableKey(k);
}

void ScreenModulPomur::FillSideButtons() {
    if (SetNoticeKeys())
        return;
    BtnBar& bar = screen_button_bar();
    const texts::MenuSection& m = texts::Menu();
    if (IsBusy()) {
        for (int i = 5; i <= 9; ++i)
            bar.EnableButton(i, false);
    } else {
        bar.EnableButton(5, false);
        bar.SetButtonText(6, nullptr, m.Sensors, true);
        bar.SetButtonText(7, nullptr, m.PomurSettings, true);
        bar.SetButtonText(8, nullptr, m.Global, true);
        bar.SetButtonText(9, nullptr, m.MainScreen, true);
    }
    if (MainList() != nullptr) {
        SetListButtons();
        return;
    }
    if (PopupList() != nullptr || SecondList() != nullptr) {
        SetListNavigationButtons();
        return;
    }
    if (!panel_) {
        set_hint_labels_visible(false);
        for (int i : {0, 1, 2, 3, 4, 10, 11, 12, 13, 14})
            bar.EnableButton(i, false);
        return;
    }
    bar.SetButtonText(12, nullptr, texts::Buttons().Start, !IsBusy());
    bar.SetButtonText(2, nullptr, IsBusy() ? texts::Buttons().Stop : m.MainScreen, true);
    if (layer && layer->IsSelected()) {
        layer->UpdateKeys();
    } else {
        set_hint_labels_visible(false);
        for (int i : {10, 11, 13, 14})
            bar.EnableButton(i, false);
    }
    bar.SetButtonText(4, nullptr, layer ? m.Record : std::wstring(), layer != nullptr);
    for (int i : {0, 1, 3})
        bar.EnableButton(i, false);
}

// --- Registration ------------------------------------------------------------------------

void register_pomur_module() {
    register_module_screen(kModulePomur, [](const std::wstring&) {
        return std::make_unique<ScreenModulPomur>();
    });
}
