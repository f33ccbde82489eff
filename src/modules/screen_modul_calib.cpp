#include "modules/screen_modul_calib.h"

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include "acquisition/device/comm_dev.h"
#include "instrument/instrument.h"
#include "core/ac_sensor_settings.h"
#include "core/log_sink.h"
#include "core/paths.h"
#include "acquisition/board/ftdi_api.h"
#include "engine/remote/kp_engine.h"
#include "engine/remote/kp_thread.h"
#include "modules/calib_config_file.h"
#include "modules/calib_dialog.h"
#include "modules/kp_wnd.h"
#include "modules/module_keys.h"
#include "platform/clock.h"
#include "platform/ui/virtual_keys.h"
#include "shell/meas_status_manager.h"
#include "shell/module_table.h"
#include "shell/screen_keys.h"
#include "system/app_paths.h"
#include "system/current_module.h"
#include "system/settings_store.h"
#include "texts/button_texts.h"
#include "texts/calibration_texts.h"
#include "texts/menu_texts.h"
#include "texts/message_texts.h"
#include "texts/module_texts.h"
#include "widgets/msg_dlg.h"
#include "widgets/notify_wnd.h"
#include "widgets/status_bar.h"

namespace {

constexpr const wchar_t* kIcpOff = L"ICP\noff";
constexpr const char* kDefaultDescriptor = "USB Serial Converter";
constexpr uint32_t kDefaultBaud = 115200;

std::wstring settings_caption() {
    std::wstring caption = texts::Calib().Settings;
    for (wchar_t& c : caption)
        if (c == L'\n')
            c = L' ';
    return caption;
}

// One plain file name directly in the data directory.
bool is_data_dir_file(const std::wstring& path) {
    return r6600::parent_path(path) == app_paths().data_dir &&
           r6600::is_valid_file_name(r6600::file_name(path));
}

}  // namespace

ScreenModulCalib::ScreenModulCalib() {
    // The station's converter and rate, for a "calib.cfg" that does not name them.
    connection_.descriptor = kDefaultDescriptor;
    connection_.baud = kDefaultBaud;
}

ScreenModulCalib::~ScreenModulCalib() {
    // The link thread uses the engine and the device: it goes first.
    thread_.reset();
    link_.reset();
    kpEngine_.reset();
    panel_.reset();
}

// --- Page life ---------------------------------------------------------------------------

void ScreenModulCalib::OnOpened() {
    LoadConfig();
    offer_to_empty_csv(config_.kt7.csvPath);
    OpenSettings();
}

void ScreenModulCalib::OnInit() {
    ScreenModul::OnInit();
    // The station calibrates the measuring channels: a replay is put aside; the demo and
    // generator sources stand for the channels where no board is.
    if (instrument().IsReplaying())
        instrument().CloseRecordSources();
    SetRawInputs();
    UpdateSoftKeys();
    UpdateInfoLine();
}

void ScreenModulCalib::Deactivate(bool final) {
    (void) final;
    KillTimer(kConnectTimer);
    KillTimer(kMeasTimer);
    if (thread_)
        thread_->Stop();
    thread_.reset();
    link_.reset();
    kpEngine_.reset();
    MeasStatusManager::DestroyGlobal();
    runOpen_ = false;
    state_ = kIdle;
    ClosePanel();
    SaveConfig();
    // Every input back from the settings file.
    settings_store().LoadAllSensors(true);
    ApplyChannelSettings();
}

// --- Settings file and dialog ------------------------------------------------------------

void ScreenModulCalib::LoadConfig() {
    if (!load_calib_config(calib_cfg_path(), connection_, config_))
        utils::log_line(L"calib.cfg: read ERROR");
}

void ScreenModulCalib::SaveConfig() {
    if (!save_calib_config(calib_cfg_path(), connection_, config_))
        utils::log_line(L"calib.cfg: write ERROR");
}

bool ScreenModulCalib::EditSettings(KpConfig& config) {
    CalibDialog dialog;
    dialog.Load(config);
    if (!dialog.DoModal(false))
        return false;
    config = dialog.GetSettings();
    return true;
}

void ScreenModulCalib::OpenSettings() {
    show_status_message(settings_caption());
    KpConfig edited = config_;
    if (EditSettings(edited)) {
        ClosePanel();
        config_ = edited;
        results_.Clear();
        SaveConfig();
    }
    if (!panel_)
        CreatePanel();
    hide_status_message();
    UpdateSoftKeys();
    UpdateInfoLine();
}

void ScreenModulCalib::CreatePanel() {
    ClosePanel();
    panel_ = std::make_unique<KpWnd>(config_);
    if (!panel_->Create(this, GetContentRect(), kPanelId)) {
        panel_.reset();
        return;
    }
    panel_->ShowResults(results_);
}

void ScreenModulCalib::ClosePanel() {
    if (panel_) {
        panel_->DestroyWindow();
        panel_.reset();
    }
}

void ScreenModulCalib::OnLanguageChanged() {
    CreatePanel();
}

void ScreenModulCalib::SetRawInputs() {
    const r6600::AcSensorSettings raw = r6600::raw_millivolt_input();
    instrument().SetAllInputRecords(&raw);
    ApplyChannelSettings();
}

// --- Keys ----------------------------------------------------------------------------------

bool ScreenModulCalib::OnF7Key() {
    OpenSettings();
    return true;
}

bool ScreenModulCalib::OnEnterKey() {
    if (CloseNotices())
        return true;
    if (IsBusy())
        StopMeasurement();
    else if (state_ == kIdle)
        StartMeasurement(false);
    return true;
}

bool ScreenModulCalib::OnEscKey() {
    // ESC never leaves the module.
    CloseNoticesAndStop();
    return true;
}

bool ScreenModulCalib::OnTabKey() {
    SetRawInputs();
    return true;
}

bool ScreenModulCalib::OnF10Key() {
    ToggleConnection();
    return true;
}

// --- Connection ----------------------------------------------------------------------------

void ScreenModulCalib::ToggleConnection() {
    switch (state_) {
        case kIdle:
            utils::log_line(L"shift kdown: start connecting");
            if (IsBusy())
                break;
            state_ = kConnecting;
            SetTimer(kConnectTimer, kConnectMs);
            break;
        case kConnecting:
            utils::log_line(L"shift kdown: stop connecting");
            KillTimer(kConnectTimer);
            state_ = thread_ ? kConnected : kIdle;
            break;
        case kConnected:
            utils::log_line(L"shift kdown: seasuring");
            StopMeasurement();
            break;
        default:
            break;
    }
    UpdateSoftKeys();
    UpdateInfoLine();
}

void ScreenModulCalib::TryConnect() {
    // Without any device at the last load the driver answers "not found" for ever: look
    // again, so that a converter plugged in since is found (no device thread runs while
    // connecting).
    if (!IsFtdiDriverLoaded())
        ReloadFtdiDriver();
    thread_.reset();
    link_ = std::make_unique<CommDevFtdi>();
    thread_ = std::make_unique<KpThread>(link_.get(), kpEngine_.get());
    OpenKpConnection(*link_, *thread_, connection_, kLinkTimeoutMs, kLinkTimeoutMs);
    if (!thread_->IsErrorArmed()) {
        // Not there yet: the next tick tries again.
        thread_.reset();
        link_.reset();
        return;
    }
    KillTimer(kConnectTimer);
    state_ = kConnected;
    StartMeasurement(true);
    if (!IsBusy()) {
        MeasurementStopped();
        return;
    }
    // The link on the new engine.
    thread_ = std::make_unique<KpThread>(link_.get(), kpEngine_.get());
    thread_->Start();
    UpdateSoftKeys();
    UpdateInfoLine();
}

// --- The run -------------------------------------------------------------------------------

void ScreenModulCalib::UpdateInstrument() {
    instrument().UpdateModules();
}

void ScreenModulCalib::StartMeasurement(bool remote) {
    if (IsBusy() || CheckBattery(true))
        return;
    runOpen_ = true;
    utils::log_line(L"Starting meas");
    instrument().ClearModulesState();
    UpdateInfoLine();
    if (CheckHardwareDriver()) {
        kpEngine_.reset();
        kpEngine_ = std::make_unique<KpEngine>();
        config_.timeStamp = NextStamp(config_.timeStamp);
        results_.Clear();
        kpEngine_->SetConfiguration(config_);
        ChooseSourceStartMode(false);
        MeasStatusManager* status = MeasStatusManager::CreateGlobal(&StatusBar(), false, false);
        if (!remote)
            kpEngine_->Start();
        if (status != nullptr)
            status->StartTimer(this, false);
        else
            SetTimer(kMeasTimer, MeasStatusManager::kTimerMs);
    } else {
        MeasurementStopped();
    }
    UpdateSoftKeys();
    UpdateInfoLine();
}

void ScreenModulCalib::StopMeasurement() {
    if (kpEngine_)
        kpEngine_->Stop();
    if (thread_)
        thread_->Stop();
}

void ScreenModulCalib::TakeEngineConfig(KpConfig incoming) {
    if (incoming.kt7.csvPath != config_.kt7.csvPath && !is_data_dir_file(incoming.kt7.csvPath))
        incoming.kt7.csvPath = config_.kt7.csvPath;
    config_ = incoming;
}

bool ScreenModulCalib::PollEngine() {
    KpConfig incoming = config_;
    const KpEngine::State state = kpEngine_->GetState(incoming, results_);
    if (state.configChanged) {
        TakeEngineConfig(incoming);
        CreatePanel();
        return true;
    }
    if (state.newResult && !results_.series[0].empty() && panel_)
        panel_->ShowResults(results_);
    return false;
}

void ScreenModulCalib::OnTimer(uint32_t id) {
    if (id == kConnectTimer) {
        if (!thread_)
            TryConnect();
        return;
    }
    if (id != kMeasTimer) {
        ScreenModul::OnTimer(id);
        return;
    }
    if (MeasStatusManager* status = MeasStatusManager::Global()) {
        status->OnTimer();
        if (status->stopRequested && kpEngine_)
            kpEngine_->Stop();
    }
    if (kpEngine_)
        PollEngine();
    if (thread_ && !thread_->IsErrorArmed()) {
        thread_->Stop();
        if (kpEngine_)
            kpEngine_->Stop();
    }
    switch (state_) {
        case kConnected:
            // A link thread that has ended (the station's stop) counts as none.
            if (!thread_ || !thread_->IsRunning() || !kpEngine_)
                MeasurementStopped();
            return;
        case kConnecting:
            return;
        default:
            if (kpEngine_ && !kpEngine_->IsRunning())
                MeasurementStopped();
            return;
    }
}

void ScreenModulCalib::MeasurementStopped() {
    if (!runOpen_ && !kpEngine_ && !thread_)
        return;
    runOpen_ = false;
    KillTimer(kMeasTimer);
    if (MeasStatusManager* status = MeasStatusManager::Global()) {
        status->Finish();
        MeasStatusManager::DestroyGlobal();
    }
    if (thread_) {
        thread_->Stop();
        thread_->Join();
        if (!thread_->IsErrorArmed())
            widgets::show_message(L"KpThread error", thread_->GetErrorText());
        thread_.reset();
        link_.reset();
    }
    if (kpEngine_) {
        kpEngine_->Stop();
        kpEngine_->StopMeasLoop();
        // The last results of the run.
        KpConfig ignored = config_;
        kpEngine_->GetState(ignored, results_);
        const std::wstring message = kpEngine_->GetMessage();
        if (!message.empty())
            widgets::show_message(L"KpEngine error", message);
        kpEngine_.reset();
    }
    if (panel_)
        panel_->ShowResults(results_);
    KillTimer(kConnectTimer);
    state_ = kIdle;
    UpdateSoftKeys();
    UpdateInfoLine();
    if (config_.kt7.exportCsv)
        WriteReport();
    utils::log_line(L"Meas stopped");
}

void ScreenModulCalib::WriteReport() {
    bool written = false;
    {
        widgets::NotifyProgress progress;
        progress.Begin(texts::Calib().ExportToCsv, false, true, 0, 100);
        UpdateWindow();
        platform::clock().sleep_ms(kReportWaitMs);
        written =
            append_to_file(config_.kt7.csvPath, calib_report_line(results_, config_.kt7.view));
    }
    if (!written)
        widgets::show_message(texts::Messages().Error, L"Error write report");
}

// --- Info line, soft keys, side buttons ----------------------------------------------------

std::wstring ScreenModulCalib::ConnectionText() const {
    switch (state_) {
        case kIdle:
            return texts::Calib().Connect;
        case kConnecting:
            return L"Stop\nConnect";
        case kConnected:
            return L"Disconnect";
        default:
            return {};
    }
}

void ScreenModulCalib::UpdateInfoLine() {
    const int used = UpdateHintLine();
    if (used != 0) {
        StatusBar().UpdateFieldText(
            fmt::sprintf(L"%s (%s %d)", texts::Moduls().Calibration, texts::MenuSensors().Ac,
                         int(config_.meas.board.channel) + 1),
            0, CMyStatusBar::kLeftPart);
    }
    if (used != 1) {
        const wchar_t* text = state_ == kIdle         ? L""
                              : state_ == kConnecting ? L"Connecting"
                              : state_ == kConnected  ? L"Connected"
                                                      : L"???";
        StatusBar().UpdateFieldText(text, 1, CMyStatusBar::kLeftPart);
    }
}

void ScreenModulCalib::FillKeys(ScreenKeys& k) {
    using namespace soft_keys;
    PanelModuleKeys frame;
    frame.settingsCaption = texts::Calib().Settings;
    frame.sensorsEnabled = false;
    if (!add_panel_module_frame_keys(*this, k, frame))
        return;
    const texts::ButtonsSection& b = texts::Buttons();
    const bool idle = !IsBusy();
    // ENTER starts and, while the run goes on, stops it (OnEnterKey); ESC stops, and only
    // stops: it never leaves the module, and the classic layout has no ESC here.
    k.Key(kEnter, ui::VK_RETURN, L"", idle ? b.Start : b.Stop, true);
    k.Soft(kEsc, L"", !idle, StopMeasurementAction()).SideState({ui::VK_ESCAPE}, false);
    k.Key(0, ui::VK_F10, ConnectionText(), true);
    k.Key(1, ui::VK_TAB, kIcpOff, idle && instrument().AnyIcpOn());
    k.SoftOff({2, 3, 4, 5, kUp, kLeft, kRight, kDown});
    k.SideState({ui::VK_F2, ui::vk_f(3), ui::VK_RIGHT, ui::VK_LEFT, ui::VK_DOWN, ui::VK_UP}, false);
}

// --- Registration --------------------------------------------------------------------------

void register_calib_module() {
    register_module_screen(
        kModuleCalib, [](const std::wstring&) { return std::make_unique<ScreenModulCalib>(); });
}
