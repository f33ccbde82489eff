/*
 * Runs the motor-current measurement on one buffer that the panel displays and the engine fills.
 * The settings in instrument().mca are turned into a definition, CreatePanel resets the buffer
 * with it, and StartMeasurement hands that buffer to the engine. Because the panel refers to the
 * buffer, it is closed before the buffer is reset or set up for a run, and made again afterwards.
 * A start may first pass through a step that acquires speed values, so MeasurementStopped handles
 * the end of that step as well as the end of the run. The module's own sensors are in force from
 * OnInit until Deactivate restores the others.
 */
#include "modules/screen_modul_mca.h"

#include <vector>

#include "instrument/instrument.h"
#include "instrument/motor_current_settings.h"
#include "core/data_record_header.h"
#include "core/data_type_codes.h"
#include "core/log_sink.h"
#include "dialogs/graph_dialog.h"
#include "engine/meas_engine.h"
#include "modules/module_keys.h"
#include "modules/wnd_mca.h"
#include "params/cell_settings.h"
#include "params/data_cell.h"
#include "platform/ui/virtual_keys.h"
#include "shell/meas_status_manager.h"
#include "shell/module_table.h"
#include "shell/screen_keys.h"
#include "storage/data_buffer_mca.h"
#include "system/settings_store.h"
#include "texts/graph_texts.h"
#include "texts/menu_texts.h"
#include "texts/module_texts.h"
#include "texts/motor_current_texts.h"
#include "texts/result_code_texts.h"
#include "widgets/msg_dlg.h"

namespace {

// The module's number in the module table.
constexpr int kModuleMcsa = 18;
// The inputs whose sensors the module replaces by its own.
constexpr uint32_t kModuleSensors = 4;
// The ICP bits of a record's status word (channels 1 to 3); the end of a run reports the rest.
constexpr int32_t kIcpStatusBits = 0x2C;

// A definition of the motor-current measurement carrying the settings record.
r6600::DataCellTypeParam mca_definition(const MotorCurrentSettings& settings) {
    // The order matters: the type is set before its defaults are loaded, and the defaults are
    // loaded before the module's values are copied over them. If the definition yields no such
    // settings record, the defaults stay.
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
    // Null when the buffer is absent or of another type, so callers test the result before using
    // it.
    return dynamic_cast<r6600::DataBufferMca*>(buffer_.Get());
}

// --- Opening and closing ---------------------------------------------------------------------

void ScreenModulMca::OnInit() {
    ScreenModul::OnInit();
    settings_store().LoadMca(true);
    // The sensor array is handed over after the settings have been loaded. Deactivate passes the
    // same array and count to RestoreSensors, and the two calls must stay a pair.
    OverrideSensors(instrument().mcaSensors.data(), kModuleSensors);
    UpdateSoftKeys();
    UpdateInfoLine();
}

void ScreenModulMca::OnOpened() {
    // Three phases need three inputs on every module.
    Instrument& inst = instrument();
    // With two inputs per module a stored three-channel setting is switched off; with three or
    // more it is left as it was. This comes before OpenSettings because the dialog is filled from
    // inst.mca.
    if (inst.acPerModule < 3)
        inst.mca.threeChannels = false;
    OpenSettings();
}

void ScreenModulMca::Deactivate(bool final) {
    (void) final;
    CloseCountDown();
    // The status manager and the timer go first and the engine is closed before the panel, so
    // nothing polls or measures while the windows are taken down.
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
    // The user can change the settings but not the kind of measurement. OpenSettings still
    // compares the type before it reads the record.
    dialog.SetTypeFixed(true);
    if (!dialog.DoModal(false))
        return false;
    dialog.GetResult(cell, nullptr);
    return true;
}

void ScreenModulMca::OpenSettings() {
    // The step returns true only when the stored settings have really changed. Cancelling, or
    // confirming with the same values, returns false and saves nothing.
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
    // The old panel still shows the buffer, so it must be gone before Reset replaces the contents.
    ClosePanel();
    buffer_.Reset(mca_definition(instrument().mca), 0);
    MakePanel();
}

void ScreenModulMca::MakePanel() {
    // Kept apart from CreatePanel so that a run can get a new panel without losing the buffer it
    // was prepared with.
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
    // The result of the step is ignored: every key that arrives here counts as handled, even when
    // no strip is selected.
    StepSelectedLayer(code);
    return true;
}

void ScreenModulMca::GiveRecordFocus() {
    SelectLayer();
}

void ScreenModulMca::FillKeys(ScreenKeys& k) {
    using namespace soft_keys;
    PanelModuleKeys keys;
    // The panelKeys function below uses panel_ without testing it, so it may run only when this
    // flag is true.
    keys.hasPanel = panel_ != nullptr;
    keys.settingsCaption = texts::Menu().MCSASettings;
    keys.recordAction = &recordFocusAction;
    keys.clearButton5Caption = true;
    // The views (F10, TAB and F2 run them on both layouts), the cursor and the shown
    // spectrum's own LEFT and RIGHT.
    keys.panelKeys = [this](ScreenKeys& v) {
        const texts::MCASection& t = texts::MCA();
        v.Key(1, ui::VK_F10, t.Rotor, true);
        v.Key(2, ui::VK_TAB, t.PowerQuality, true);
        v.Key(3, ui::VK_F2, t.Ecc, panel_->HasRotorBars());
        v.Soft(5, texts::Graph().Cursor, true, &cursorAction);
        // The shown view may have no spectrum graph. LEFT and RIGHT are then disabled and get no
        // action.
        CGraph* g = panel_->SpectrumGraph();
        v.Soft(kLeft, L"", g && g->CanMoveCursorLeft(),
               g ? &g->KeyAction(CGraph::kCursorLeftAction) : nullptr);
        v.Soft(kRight, L"", g && g->CanMoveCursorRight(),
               g ? &g->KeyAction(CGraph::kCursorRightAction) : nullptr);
    };
    add_panel_module_keys(*this, k, keys);
}

void ScreenModulMca::UpdateInfoLine() {
    std::wstring view;
    if (panel_) {
        const texts::MCASection& t = texts::MCA();
        // Eccentricity is tested first, then power quality, and rotor is what remains. Without a
        // panel the view stays empty and only the module's name is shown.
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
    // A start refused here has changed nothing, so it returns without MeasurementStopped. Failures
    // further down go through it to clear the timer and the countdown and to refresh the keys.
    if (IsBusy() || CheckBattery(true))
        return;
    utils::log_line(L"Starting meas");
    instrument().ClearModulesState();
    UpdateInfoLine();
    // A resumed start skips the driver check, the new buffer and the speed step, and goes on with
    // the buffer already there.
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
        // True means this call must not go on to the engine now. When a speed step is running, its
        // end arrives in MeasurementStopped.
        if (PrepareSpeedValues(buffers, false, false, false, r6600::ValueWithUnit()))
            return;
    }
    // These calls come after the speed step because they use its values. The modules' speed is set
    // from the line frequency, while the speed value itself goes through PassSpeedInfo.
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
    // The launch is tried only if the engine took the buffer. Either failure falls through to the
    // common end below.
    if (ok && LaunchEngine(resumed, [this] { ShowMeasCountDown(); }))
        return;
    MeasurementStopped();
}

void ScreenModulMca::PollPanel() {
    if (panel_)
        panel_->Poll();
}

void ScreenModulMca::MeasurementStopped() {
    // Done before the speed branch: the run started from there sets up its own timer, which a
    // later kill would stop.
    KillTimer(kMeasTimer);
    if (IsAcquiringSpeed()) {
        // The end of the speed step: it starts the run itself when the values are complete.
        FinishSpeedAcquisition();
        // If the run has started, this call must leave it alone. The return keeps it from reaching
        // CloseRun, which would end the new run.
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
            // The mask 0x2C removes bits 2, 3 and 5. A status of 0x24 becomes 0 and shows nothing,
            // while 0x2D becomes 1 and is reported.
            status = buffer->GetHeader().GetStatus() & ~kIcpStatusBits;
        }
        // The message is shown after the lock's scope has ended, so the buffer is not held while
        // the user reads it.
        if (status != 0)
            widgets::show_message(meas_status_text(status), L"");
    }
    UpdateSoftKeys();
    UpdateInfoLine();
    utils::log_line(L"Meas stopped");
}

// --- Registration ------------------------------------------------------------------------

void register_mca_module() {
    // The table gets a factory, not a screen: each call builds a new module, and the string it
    // receives is ignored.
    register_module_screen(kModuleMcsa,
                           [](const std::wstring&) { return std::make_unique<ScreenModulMca>(); });
}
