#include "modules/screen_modul_tevra.h"

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include <bit>
#include <vector>

#include "instrument/instrument.h"
#include "instrument/instrument_globals.h"
#include "core/log_sink.h"
#include "core/unit.h"
#include "dialogs/meas_params_dlg.h"
#include "engine/meas_engine.h"
#include "modules/module_keys.h"
#include "modules/wnd_tevra.h"
#include "params/cell_settings.h"
#include "params/data_cell.h"
#include "shell/meas_status_manager.h"
#include "shell/module_table.h"
#include "storage/data_buffer.h"
#include "storage/data_buffer_tevra.h"
#include "storage/le_bytes.h"
#include "system/current_module.h"
#include "system/settings_store.h"
#include "texts/menu_texts.h"
#include "texts/module_texts.h"
#include "texts/tevra_texts.h"

namespace {

// The count parameter of the expert's cell; the module never edits it.
constexpr int32_t kTevraCount = 5;

bool same_float(float a, float b) {
    return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b);
}

// The cell's parameters against the module's record, field by field (floats by bits, so
// that equal NaNs or -1.0 stay equal).
bool same_record(const r6600::TevraSettings& cell, const TevraSettings& record) {
    return cell.channel == record.channel && same_float(cell.velFmin, record.fmin) &&
           same_float(cell.velLimitsMultiplier, record.velCoef) &&
           same_float(cell.accFmin, record.accFmin) &&
           same_float(cell.accLimitsMultiplier, record.accCoef);
}

void to_cell(const TevraSettings& record, r6600::TevraSettings& cell) {
    cell.channel = record.channel;
    cell.reservedCode = kTevraCount;
    cell.velFmin = record.fmin;
    cell.velLimitsMultiplier = record.velCoef;
    cell.accFmin = record.accFmin;
    cell.accLimitsMultiplier = record.accCoef;
}

void from_cell(const r6600::TevraSettings& cell, TevraSettings& record) {
    record.channel = cell.channel;
    record.fmin = cell.velFmin;
    record.velCoef = cell.velLimitsMultiplier;
    record.accFmin = cell.accFmin;
    record.accCoef = cell.accLimitsMultiplier;
}

// The buffer of the module's record, in the holder's layout: size, channel (3 bytes
// unused), count and the velocity's lower frequency; its coefficient and the
// acceleration's lower frequency; the acceleration's coefficient.
void create_buffer(TevraBufferHolder& holder, const TevraSettings& record) {
    std::array<uint8_t, 16> head{};
    std::array<uint8_t, 8> middle{};
    r6600::store_le<int32_t>(head.data(), 28);
    head[4] = record.channel;
    r6600::store_le<int32_t>(head.data() + 8, kTevraCount);
    r6600::store_le<float>(head.data() + 12, record.fmin);
    r6600::store_le<float>(middle.data(), record.velCoef);
    r6600::store_le<float>(middle.data() + 4, record.accFmin);
    holder.CreateBuffer(head, middle, record.accCoef);
}

}  // namespace

ScreenModulTevra::ScreenModulTevra() = default;

ScreenModulTevra::~ScreenModulTevra() {
    panel_.reset();
}

void ScreenModulTevra::OnInit() {
    ScreenModul::OnInit();
    UpdateSoftKeys();
    UpdateInfoLine();
}

void ScreenModulTevra::Deactivate(bool final) {
    (void) final;
    CloseCountDown();
    MeasStatusManager::DestroyGlobal();
    KillTimer(kMeasTimer);
    if (engine) {
        engine->Close();
        engine.reset();
    }
    ClosePanel();
}

bool ScreenModulTevra::IgnoresRefusal(const r6600::DataBuffer& buffer) {
    return r6600::units_compatible(&r6600::kUnitGAcceleration, buffer.GetUnit(0), false, false);
}

r6600::Unit ScreenModulTevra::VelocityUnit() {
    // "units type" 1 is the imperial system.
    return instrument_globals().unitsType == 1 ? r6600::kUnitIps : r6600::kUnitMmPerS;
}

void ScreenModulTevra::ApplyVelocityUnit() {
    holder_.SetVelocityUnit(VelocityUnit());
}

// --- Settings and panel ------------------------------------------------------------------

bool ScreenModulTevra::EditCell(r6600::DataCell& cell) {
    MeasParamsDlg dialog;
    dialog.SetCell(cell, false, false, false, true);
    if (!dialog.DoModal(false))
        return false;
    dialog.GetCell(cell, nullptr);
    return true;
}

void ScreenModulTevra::OpenSettings() {
    RunSettings(texts::Tevra().Settings, [this] {
        r6600::DataCell cell = r6600::default_data_cell();
        cell.typeParam.type = r6600::DataTypeTevra;
        cell.typeParam.LoadDefaultSettings();
        if (auto* s = cell.typeParam.GetSettings<r6600::TevraSettings>())
            to_cell(tevra_settings(), *s);
        UpdateInstrument();
        if (!EditCell(cell))
            return false;
        const auto* edited = cell.typeParam.GetSettings<r6600::TevraSettings>();
        if (edited == nullptr || same_record(*edited, tevra_settings()))
            return false;
        from_cell(*edited, tevra_settings());
        settings_store().SaveTevra();
        return true;
    });
}

void ScreenModulTevra::CreatePanel() {
    ClosePanel();
    create_buffer(holder_, tevra_settings());
    ApplyVelocityUnit();
    panel_ = std::make_unique<WndTevra>(holder_);
    PlacePanel(panel_);
}

void ScreenModulTevra::ClosePanel() {
    DestroyPanel(panel_);
}

void ScreenModulTevra::OnLanguageChanged() {
    ApplyVelocityUnit();
    RefreshPanel(panel_.get());
}

// --- Keys ------------------------------------------------------------------------------------

bool ScreenModulTevra::OnOtherKey(uint32_t code) {
    StepSelectedLayer(code);
    return true;
}

void ScreenModulTevra::GiveRecordFocus() {
    SelectLayer();
}

void ScreenModulTevra::FillKeys(ScreenKeys& k) {
    PanelModuleKeys keys;
    keys.hasPanel = panel_ != nullptr;
    keys.settingsCaption = texts::Menu().TevraSettings;
    keys.recordAction = &recordFocusAction;
    keys.clearButton5Caption = true;
    add_panel_module_keys(*this, k, keys);
}

void ScreenModulTevra::UpdateInfoLine() {
    ShowInfoLine(texts::Moduls().TEVRA, fmt::sprintf(L"%s %d", texts::MenuSensors().Ac,
                                                     int(tevra_settings().channel) + 1));
}

// --- The run ---------------------------------------------------------------------------------

void ScreenModulTevra::UpdateInstrument() {
    Instrument& inst = instrument();
    inst.UpdateModules();
    inst.SetModulesStartMode(1);
    inst.SetModulesTriggerMode(0);
    inst.SetModulesBumpFlag(0);
}

void ScreenModulTevra::ApplySpeedValues() {
    holder_.speedKnown = SpeedValue().HasUnit();
    holder_.speed = HertzOrZero(SpeedValue());
}

void ScreenModulTevra::StartMeasurement(bool speedReady) {
    if (IsBusy() || CheckBattery(true))
        return;
    utils::log_line(L"Starting meas");
    instrument().ClearModulesState();
    UpdateInfoLine();
    if (!speedReady) {
        if (!CheckHardwareDriver()) {
            MeasurementStopped();
            return;
        }
        // Without a speed step's result the orders stay hidden.
        holder_.speedKnown = false;
        holder_.speed = 0.0;
        std::vector<r6600::DataBuffer*> buffers;
        holder_.GetBuffers(buffers);
        if (PrepareSpeedValues(buffers, false, false, false, r6600::ValueWithUnit()))
            return;
    }
    // Every start begins with an empty result.
    CreatePanel();
    PassSpeedInfo(holder_.speed);

    bool ok = CreateEngine();
    if (ok) {
        std::vector<r6600::DataBuffer*> buffers;
        holder_.GetBuffers(buffers);
        ok = AddToEngine(buffers, &ScreenModulTevra::IgnoresRefusal);
    }
    if (ok) {
        ok = LaunchEngine(speedReady, [this] {
            holder_.ResetData();
            if (panel_)
                panel_->Refresh();
        });
        if (ok)
            return;
    }
    MeasurementStopped();
}

void ScreenModulTevra::PollPanel() {
    if (panel_)
        panel_->Poll();
}

void ScreenModulTevra::MeasurementStopped() {
    KillTimer(kMeasTimer);
    if (IsAcquiringSpeed()) {
        // The end of the speed step: this starts the run itself. Without a speed to measure
        // with, the module is idle again, and its keys must say so.
        FinishSpeedAcquisition();
        if (!IsBusy()) {
            UpdateSoftKeys();
            UpdateInfoLine();
        }
        return;
    }
    if (panel_)
        panel_->Refresh();
    if (LayerWndRecPreview* strip = GetLayer())
        strip->Repaint();
    CloseRun();
    UpdateSoftKeys();
    UpdateInfoLine();
    utils::log_line(L"Meas stopped");
}

// --- Registration ------------------------------------------------------------------------

void register_tevra_module() {
    register_module_screen(
        kModuleTevra, [](const std::wstring&) { return std::make_unique<ScreenModulTevra>(); });
}
