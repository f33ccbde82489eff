#include "modules/screen_modul_pomur.h"

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include <vector>

#include "instrument/instrument.h"
#include "core/log_sink.h"
#include "dialogs/pomur_dialog.h"
#include "engine/meas_engine.h"
#include "engine/pomur_channel.h"
#include "modules/module_keys.h"
#include "modules/wnd_pomur.h"
#include "shell/meas_status_manager.h"
#include "shell/module_table.h"
#include "system/current_module.h"
#include "system/settings_store.h"
#include "texts/lubrication_texts.h"
#include "texts/menu_texts.h"
#include "texts/module_texts.h"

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
    (void) final;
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
    RunSettings(texts::Pomur().Settings, [this] {
        PomurSettings edited = pomur_settings();
        if (!EditSettings(edited))
            return false;
        const bool changed = edited.channel != pomur_settings().channel;
        pomur_settings() = edited;
        return changed;
    });
}

void ScreenModulPomur::CreatePanel() {
    ClosePanel();
    set_ = std::make_unique<PomurChannel>();
    set_->Setup(pomur_settings().channel);
    panel_ = std::make_unique<WndPomur>(*set_);
    if (!PlacePanel(panel_))
        set_.reset();
}

void ScreenModulPomur::ClosePanel() {
    DestroyPanel(panel_);
    set_.reset();
}

void ScreenModulPomur::OnLanguageChanged() {
    RefreshPanel(panel_.get());
}

// --- Keys ------------------------------------------------------------------------------------

bool ScreenModulPomur::OnOtherKey(uint32_t code) {
    StepSelectedLayer(code);
    // The module never consumes the key.
    return false;
}

void ScreenModulPomur::GiveRecordFocus() {
    SelectLayer();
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
    bool ok = CreateEngine();
    if (ok) {
        std::vector<r6600::DataBuffer*> buffers;
        set_->GetBuffers(buffers);
        ok = AddToEngine(buffers);
    }
    if (ok) {
        ok = LaunchEngine(false, [this] {
            set_->Reset();  // a new reference for this run
            panel_->Refresh();
        });
        if (ok)
            return;
    }
    MeasurementStopped();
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
    TickRun();
}

void ScreenModulPomur::MeasurementStopped() {
    KillTimer(kMeasTimer);
    if (LayerWndRecPreview* strip = GetLayer())
        strip->Repaint();
    CloseRun();
    if (panel_)
        panel_->Refresh();
    UpdateSoftKeys();
    UpdateInfoLine();
    utils::log_line(L"Meas stopped");
}

// --- Info line and keys --------------------------------------------------------------------

void ScreenModulPomur::UpdateInfoLine() {
    ShowInfoLine(texts::Moduls().Pomur, fmt::sprintf(L"%s %d", texts::MenuSensors().Ac,
                                                     int(pomur_settings().channel) + 1));
}

void ScreenModulPomur::FillKeys(ScreenKeys& k) {
    PanelModuleKeys keys;
    keys.hasPanel = panel_ != nullptr;
    keys.settingsCaption = texts::Menu().PomurSettings;
    keys.recordAction = &recordFocusAction;
    add_panel_module_keys(*this, k, keys);
}

// --- Registration ------------------------------------------------------------------------

void register_pomur_module() {
    register_module_screen(
        kModulePomur, [](const std::wstring&) { return std::make_unique<ScreenModulPomur>(); });
}
