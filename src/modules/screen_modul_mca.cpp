#include "modules/screen_modul_mca.h"

#include <vector>

#include "instrument/instrument.h"
#include "instrument/motor_current_settings.h"
#include "core/data_record_header.h"
#include "core/data_type_codes.h"
#include "core/log_sink.h"
#include "dialogs/graph_dialog.h"
#include "engine/meas_engine.h"
#include "modules/wnd_mca.h"
#include "params/cell_settings.h"
#include "params/data_cell.h"
#include "shell/meas_status_manager.h"
#include "shell/module_table.h"
#include "storage/data_buffer_mca.h"
#include "system/settings_store.h"
#include "texts/graph_texts.h"
#include "texts/menu_texts.h"
#include "texts/module_texts.h"
#include "texts/motor_current_texts.h"
#include "texts/result_code_texts.h"
#include "widgets/btn_bar.h"
#include "widgets/msg_dlg.h"
#include "widgets/soft_key_manager.h"

namespace {

// The module's number in the module table.
constexpr int kModuleMcsa = 18;
// The inputs whose sensors the module replaces by its own.
constexpr uint32_t kModuleSensors = 4;
// The ICP bits of a record's status word (channels 1 to 3); the end of a run reports the rest.
constexpr int32_t kIcpStatusBits = 0x2C;

constexpr int kSoftLeft = 12;
constexpr int kSoftRight = 13;

// A definition of the motor-current measurement carrying the settings record.
r6600::DataCellTypeParam mca_definition(const MotorCurrentSettings& settings) {
    r6600::DataCellTypeParam d = r6600::default_data_cell().typeParam;
    d.type = r6600::DataTypeMcsa;
    d.LoadDefaultSettings();
    if (auto* s = d.GetSettings<r6600::McsaSettings>())
        *s = to_cell_settings(settings);
    return d;
}

}  // namespace

ScreenModulMca::ScreenModulMca() = default;

ScreenModulMca::~ScreenModulMca() {
    // The panel shows the buffer: it goes first.
    panel_.reset();
    buffer_.Release();
}

r6600::DataBufferMca* ScreenModulMca::Buffer() const {
    return dynamic_cast<r6600::DataBufferMca*>(buffer_.Get());
}

// --- Opening and closing ---------------------------------------------------------------------

void ScreenModulMca::OnInit() {
    ScreenModul::OnInit();
    settings_store().LoadMca(true);
    OverrideSensors(instrument().mcaSensors.data(), kModuleSensors);
    UpdateSoftKeys();
    UpdateInfoLine();
}

void ScreenModulMca::OnOpened() {
    // Three phases need three inputs on every module.
    Instrument& inst = instrument();
    if (inst.acPerModule < 3)
        inst.mca.threeChannels = false;
    OpenSettings();
}

void ScreenModulMca::Deactivate(bool final) {
    (void) final;
    CloseCountDown();
    MeasStatusManager::DestroyGlobal();
    KillTimer(kMeasTimer);
    if (engine) {
        engine->Close();
        engine.reset();
    }
    ClosePanel();
    RestoreSensors(instrument().mcaSensors.data(), kModuleSensors);
    settings_store().SaveMca();
}

// --- Settings and panel ------------------------------------------------------------------

bool ScreenModulMca::EditCell(r6600::DataCell& cell) {
    CGraphDialog dialog;
    dialog.Setup(cell, nullptr, false, false, false, true);
    dialog.SetTypeFixed(true);
    if (!dialog.DoModal(false))
        return false;
    dialog.GetResult(cell, nullptr);
    return true;
}

void ScreenModulMca::OpenSettings() {
    RunSettings(texts::Menu().MCSASettings, [this] {
        Instrument& inst = instrument();
        r6600::DataCell cell = r6600::default_data_cell();
        cell.typeParam = mca_definition(inst.mca);
        UpdateInstrument();
        if (!EditCell(cell) || cell.typeParam.type != r6600::DataTypeMcsa)
            return false;
        const auto* edited = cell.typeParam.GetSettings<r6600::McsaSettings>();
        if (edited == nullptr)
            return false;
        const MotorCurrentSettings record = from_cell_settings(*edited);
        if (!motor_current_settings_differ(record, inst.mca))
            return false;
        inst.mca = record;
        settings_store().SaveMca();
        return true;
    });
}

void ScreenModulMca::CreatePanel() {
    ClosePanel();
    buffer_.Reset(mca_definition(instrument().mca), 0);
    MakePanel();
}

void ScreenModulMca::MakePanel() {
    r6600::DataBufferMca* buffer = Buffer();
    if (buffer == nullptr)
        return;
    panel_ = std::make_unique<WndMca>(*buffer);
    PlacePanel(panel_);
}

void ScreenModulMca::ClosePanel() {
    DestroyPanel(panel_);
}

void ScreenModulMca::OnLanguageChanged() {
    RefreshPanel(panel_.get());
}

void ScreenModulMca::OnLayoutChanged() {
    if (panel_)
        ShowLayer(panel_.get(), gfx::Rect());
}

// --- Views and keys --------------------------------------------------------------------------

void ScreenModulMca::ShowRotorView() {
    if (panel_)
        panel_->ShowRotorView();
    AfterViewChange();
}

void ScreenModulMca::ShowEccentricityView() {
    // Not offered without a rotor-bar count: the key does nothing then.
    if (panel_ && panel_->HasRotorBars()) {
        panel_->ShowEccentricityView();
        AfterViewChange();
    }
}

void ScreenModulMca::ShowPowerQualityView() {
    if (panel_)
        panel_->ShowPowerQualityView();
    AfterViewChange();
}

void ScreenModulMca::AfterViewChange() {
    UpdateInfoLine();
    // LEFT and RIGHT belong to the spectrum now shown.
    UpdateSoftKeys();
}

void ScreenModulMca::ToggleCursor() {
    if (panel_)
        panel_->ToggleCursor();
}

bool ScreenModulMca::OnF10Key() {
    ShowRotorView();
    return true;
}

bool ScreenModulMca::OnTabKey() {
    ShowPowerQualityView();
    return true;
}

bool ScreenModulMca::OnF2Key() {
    ShowEccentricityView();
    return true;
}

bool ScreenModulMca::OnOtherKey(uint32_t code) {
    StepSelectedLayer(code);
    return true;
}

void ScreenModulMca::GiveRecordFocus() {
    SelectLayer();
}

PanelModuleKeys ScreenModulMca::Keys() {
    return {panel_ != nullptr, texts::Menu().MCSASettings, &recordFocusAction, true};
}

void ScreenModulMca::FillSoftKeys() {
    if (!fill_panel_module_soft_keys(*this, Keys()))
        return;
    SoftKeyManager& keys = soft_key_manager();
    const texts::MCASection& t = texts::MCA();
    keys.SetKeyText(1, t.Rotor, true, nullptr, &rotorAction);
    keys.SetKeyText(2, t.PowerQuality, true, nullptr, &powerQualityAction);
    keys.SetKeyText(3, t.Ecc, panel_->HasRotorBars(), nullptr, &eccentricityAction);
    keys.SetKeyText(5, texts::Graph().Cursor, true, nullptr, &cursorAction);
    CGraph* g = panel_->SpectrumGraph();
    keys.SetKeyText(kSoftLeft, L"", g && g->CanMoveCursorLeft(), nullptr,
                    g ? &g->KeyAction(CGraph::kCursorLeftAction) : nullptr);
    keys.SetKeyText(kSoftRight, L"", g && g->CanMoveCursorRight(), nullptr,
                    g ? &g->KeyAction(CGraph::kCursorRightAction) : nullptr);
}

void ScreenModulMca::FillSideButtons() {
    if (!fill_panel_module_side_buttons(*this, Keys()))
        return;
    BtnBar& bar = screen_button_bar();
    const texts::MCASection& t = texts::MCA();
    bar.SetButtonText(0, nullptr, t.Rotor, true);
    bar.SetButtonText(1, nullptr, t.PowerQuality, true);
    bar.SetButtonText(3, nullptr, t.Ecc, panel_->HasRotorBars());
}

void ScreenModulMca::UpdateInfoLine() {
    std::wstring view;
    if (panel_) {
        const texts::MCASection& t = texts::MCA();
        view = panel_->IsEccentricityView()   ? t.Eccentricity
               : panel_->IsPowerQualityView() ? t.PowerQuality
                                              : t.Rotor;
    }
    ShowInfoLine(texts::Moduls().MCSA + L" " + view, L"");
}

// --- The run ---------------------------------------------------------------------------------

void ScreenModulMca::UpdateInstrument() {
    Instrument& inst = instrument();
    inst.UpdateModules();
    inst.SetModulesStartMode(0);
    inst.SetModulesTriggerMode(0);
    inst.SetModulesBumpFlag(0);
}

void ScreenModulMca::StartMeasurement(bool resumed) {
    if (IsBusy() || CheckBattery(true))
        return;
    utils::log_line(L"Starting meas");
    instrument().ClearModulesState();
    UpdateInfoLine();
    if (!resumed) {
        if (!CheckHardwareDriver()) {
            MeasurementStopped();
            return;
        }
        // The previous result is discarded.
        CreatePanel();
    }
    if (Buffer() == nullptr) {
        MeasurementStopped();
        return;
    }
    if (!resumed) {
        const std::vector<r6600::DataBuffer*> buffers{buffer_.Get()};
        if (PrepareSpeedValues(buffers, false, false, false, r6600::ValueWithUnit()))
            return;
    }
    PassSpeedInfo(HertzOrZero(SpeedValue()));
    instrument().SetModulesSpeed(HertzOrZero(LineFrequencyValue()));

    if (!CreateEngine()) {
        MeasurementStopped();
        return;
    }
    ClosePanel();
    const bool ok = AddToEngine({buffer_.Get()});
    // The panel again on the same buffer, now set up for the run.
    MakePanel();
    if (panel_)
        panel_->Refresh();
    if (ok && LaunchEngine(resumed, [this] { ShowMeasCountDown(); }))
        return;
    MeasurementStopped();
}

void ScreenModulMca::PollPanel() {
    if (panel_)
        panel_->Poll();
}

void ScreenModulMca::MeasurementStopped() {
    KillTimer(kMeasTimer);
    if (IsAcquiringSpeed()) {
        // The end of the speed step: it starts the run itself when the values are complete.
        FinishSpeedAcquisition();
        if (!IsBusy()) {
            UpdateSoftKeys();
            UpdateInfoLine();
        }
        return;
    }
    CloseCountDown();
    if (panel_)
        panel_->Refresh();
    if (LayerWndRecPreview* strip = GetLayer())
        strip->Repaint();
    // The main dialog may report the same end again: only the call that closes the run
    // reports the record's status.
    if (CloseRun()) {
        int32_t status = 0;
        if (r6600::DataBufferMca* buffer = Buffer()) {
            r6600::BufferLock guard(*buffer);
            status = buffer->GetHeader().GetStatus() & ~kIcpStatusBits;
        }
        if (status != 0)
            widgets::show_message(meas_status_text(status), L"");
    }
    UpdateSoftKeys();
    UpdateInfoLine();
    utils::log_line(L"Meas stopped");
}

// --- Registration ------------------------------------------------------------------------

void register_mca_module() {
    register_module_screen(kModuleMcsa,
                           [](const std::wstring&) { return std::make_unique<ScreenModulMca>(); });
}
