#include "shell/main_dialog.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <string_view>

#include "acquisition/device/board_channel_query.h"
#include "acquisition/device/board_discovery.h"
#include "instrument/instrument.h"
#include "instrument/instrument_globals.h"
#include "core/app_constants.h"
#include "core/log_sink.h"
#include "platform/clock.h"
#include "platform/path_codec.h"
#include "platform/power_status.h"
#include "platform/ui/event_loop.h"
#include "platform/ui/virtual_keys.h"
#include "shell/language_file.h"
#include "shell/module_table.h"
#include "shell/meas_status_window.h"
#include "shell/screen.h"
#include "shell/screen_modul.h"
#include "shell/screen_launcher.h"
#include "shell/disc_imports.h"
#include "shell/disc_preparation.h"
#include "start/program_start.h"
#include "system/app_paths.h"
#include "system/calibration_dates.h"
#include "system/current_module.h"
#include "system/gui/screen_capture.h"
#include "system/instrument_disc.h"
#include "system/instrument_disc_path.h"
#include "system/power_management.h"
#include "system/settings_records.h"
#include "system/settings_store.h"
#include "texts/common_texts.h"
#include "texts/message_texts.h"
#include "widgets/battery_checker.h"
#include "widgets/blocking_wnd.h"
#include "widgets/btn_bar.h"
#include "widgets/clock_bar.h"
#include "widgets/drawing_style.h"
#include "widgets/gui_utilities.h"
#include "widgets/layout_record.h"
#include "widgets/main_window_link.h"
#include "widgets/msg_dlg.h"
#include "widgets/my_button.h"
#include "widgets/notify_wnd.h"
#include "widgets/skin.h"
#include "widgets/soft_key_manager.h"
#include "widgets/soft_key_panels.h"

namespace fs = std::filesystem;

namespace {


// Screens of a power-off question over the dialog: Yes.
constexpr uint32_t kAnswerYes = 0x08;



fs::path native(const std::wstring& wide) {
    std::string bytes;
    platform::path_to_native(wide, bytes);
    return fs::path(bytes);
}

void sleep_ms(int ms) {
    if (ui::EventLoop* loop = ui::EventLoop::Current())
        loop->Sleep(ms);
    else
        platform::clock().sleep_ms(ms);
}

}  // namespace

MainDialogServices& main_dialog_services() {
    static MainDialogServices services;
    return services;
}

std::unique_ptr<ui::TopLevelWindow> create_main_dialog() {
    // The status windows of a running measurement are information windows of this one.
    set_meas_status_window_factory(info_window_status_factory());
    auto dialog = std::make_unique<CKT7Dlg>(instrument_globals().virtualUseWindow
                                                ? CKT7Dlg::kDecoratedTemplate
                                                : CKT7Dlg::kBorderlessTemplate);
    if (!dialog->Create())
        return nullptr;
    return dialog;
}

CKT7Dlg::CKT7Dlg(int templateId) : templateId_(templateId) {
    utils::log_line(L"CKT7Dlg::Ctor");
}

CKT7Dlg::~CKT7Dlg() {
    utils::log_line(L"CKT7Dlg::Dtor");
    if (idleHook_ >= 0)
        if (ui::EventLoop* loop = ui::EventLoop::Current())
            loop->RemoveIdleHook(idleHook_);
    if (powerWatchRunning_ && main_dialog_services().power != nullptr)
        main_dialog_services().power->Stop();
    module_.reset();
    launcher_.reset();
    if (screen_battery_checker() == battery_.get())
        screen_battery_checker() = nullptr;
    if (main_window() == this)
        set_main_window(nullptr);
    DestroyWindow();
}

bool CKT7Dlg::Create() {
    const std::wstring& title = instrument_globals().virtualTitle;
    if (!CreateTopLevel(title.empty() ? L"Vantri" : title, {0, 0, 802, 570},
                        templateId_ == kDecoratedTemplate))
        return false;
    set_main_window(this);
    if (main_dialog_services().windowCreated)
        main_dialog_services().windowCreated(Handle());
    idleHook_ = ui::EventLoop::Current()->AddIdleHook([this] { RunDeferred(); });
    OnInitDialog();
    return true;
}

void CKT7Dlg::LogHeldKeys() {
    static constexpr std::array<std::pair<uint32_t, const wchar_t*>, 20> kKeys{{
        {0x70, L"F1 pressed"},    {0x71, L"F2 pressed"},        {0x72, L"F3 pressed"},
        {0x73, L"F4 pressed"},    {0x74, L"F5 pressed"},        {0x75, L"F6 pressed"},
        {0x76, L"F7 pressed"},    {0x77, L"F8 pressed"},        {0x78, L"F9 pressed"},
        {0x79, L"F10 pressed"},   {0x7A, L"F11 pressed"},       {0x26, L"Up pressed"},
        {0x28, L"Down pressed"},  {0x25, L"Left pressed"},      {0x27, L"Right pressed"},
        {0x0D, L"Enter pressed"}, {0x1B, L"Escape pressed"},    {0x09, L"Tab pressed"},
        {0x24, L"Home pressed"},  {0x08, L"Backspace pressed"},
    }};
    ui::EventLoop* loop = ui::EventLoop::Current();
    if (loop == nullptr)
        return;
    for (const auto& [key, line] : kKeys) {
        if (loop->GetAsyncKeyState(key) & 0x8000)
            utils::log_line(line);
    }
}

void CKT7Dlg::ImportSkinFromDisc() {
    import_skin_from_disc(instrument_disc_path(), app_paths().data_dir);
}

bool CKT7Dlg::PrepareDisc() {
    return prepare_disc(wait_for_instrument_disc(), app_paths().data_dir);
}

bool CKT7Dlg::OnInitDialog() {
    utils::log_line(L"CKT7Dlg::OnInitDialog");
    instrument_globals().logOffOffered = false;
    settings_store().LoadLayout();
    const std::wstring& title = instrument_globals().virtualTitle;
    SetWindowText(title.empty() ? L"Vantri" : title);
    LogHeldKeys();
    Invalidate();
    load_language_file(true);

    // The order of layout, skin, metrics, panels and shared pictures matters: each step
    // reads what the one before it set.
    const LayoutSettings& layout = layout_settings();
    layout_record().Apply(layout.facelift, layout.useRightButtons);
    layout_record().ApplyWindowRect();
    const AppPaths& paths = app_paths();
    ImportSkinFromDisc();
    skin().Load(paths.data_dir + L"/Bmp", paths.program_pictures_dir);
    logoPicture.Load(skin().logo);
    compute_layout_metrics();
    if (layout.facelift >= 2)
        widgets::build_soft_key_manager();
    else
        widgets::release_soft_key_panels();  // an earlier session may have built them
    start_side_buttons(this);
    SetForeground();
    ShowStartPicture();

    system_power_management().Init();
    clock_ = std::make_unique<ClockBar>();
    clock_->Create(this);
    RegisterPowerNotifications();
    battery_ = std::make_unique<widgets::BatteryChecker>();
    if (battery_->Create(this))
        battery_->ShowWindow(false);
    screen_battery_checker() = battery_.get();

    // The connected picture sits left of the battery indicator, bottoms aligned.
    connectedPicture.Picture().LoadBmp(native(paths.program_pictures_dir + L"/computer.bmp"));
    const gfx::Size size = connectedPicture.Picture().GetSize();
    const gfx::Rect battery = battery_->IsWindow() ? battery_->GetNormalRect() : gfx::Rect{};
    connectedPicture.Create(
        L"", L"", ui::WS_CHILD,
        {battery.left - size.cx, battery.bottom - size.cy, battery.left, battery.bottom}, this, 0);

    if (ui::EventLoop* loop = ui::EventLoop::Current())
        loop->ShowCursor(true);
    Invalidate();
    SetForeground();

    // The first start in the soft-key layout tells how to return to the old interface.
    const fs::path first = native(paths.data_dir + L"/first");
    std::error_code ec;
    if (!fs::exists(first, ec)) {
        FILE* f = std::fopen(first.c_str(), "wb");
        if (f != nullptr)
            std::fclose(f);
        if (soft_key_layout())
            widgets::CMsgDlg(texts::Common().NewInterfaceInfo, 0x20, 0, L"").DoModal();
    }

    if (SessionEnding())
        return false;  // the session ended while the notice was shown
    const bool calibrationStart = PrepareDisc();

    // A system that has only just started gets a moment before the board is touched.
    const uint32_t uptime = platform::tick_count();
    if (uptime < 30000) {
        utils::log_format(L"uptime = %u miliseconds - sleep %u miliseconds", uptime, 3000u);
        sleep_ms(3000);
    } else {
        utils::log_format(L"uptime = %u miliseconds - no sleep", uptime);
    }
    wake_tick() = 0;

    // The modules exist before the settings and the signal sources are given to them.
    discover_boards(instrument(), instrument_globals().numHwBoards);
    settings_store().LoadAll(false);
    // A record named on the command line replaces the configured sources for this run.
    SignalSourceSettings sources = settings_store().LoadSignalSources();
    sources.commandLineRecord = command_line_record();
    instrument().ConfigureSignalSources(sources);

    // Every board answers its channel configuration with its calibration factors: a
    // channel without one is not fitted. A calibration start leaves the boards alone.
    const int channels = calibrationStart ? 4 : query_board_channel_count(instrument(), 4);
    InitChannelsCnt::InitCnt(channels, channels);

    {
        widgets::CNotifyWnd notice(texts::Messages().Loading, false, false);
        if (main_dialog_services().createOnlineProjects)
            main_dialog_services().createOnlineProjects();
        settings_store().SaveAll();
    }

    const int used = widgets::disk_used_percent(paths.work_dir);
    if (used > 80) {
        widgets::CMsgDlg(fmt::sprintf(texts::Messages().FullDisk, used), 0x20, 0, L"").DoModal();
    }
    const std::wstring calibration = check_calibration_dates();
    if (!calibration.empty())
        widgets::CMsgDlg(calibration, 0x20, 0, L"").DoModal();

    if (SessionEnding())
        return false;
    if (calibrationStart) {
        OpenModule(kModuleCalib, L"");
    } else {
        const StartModule start = resolve_start_module(instrument_globals().open);
        OpenModule(start.id, start.argument);
    }
    SetForeground();
    startPicture.Clear();
    Invalidate();
    return false;
}

void CKT7Dlg::ShowStartPicture() {
    // Only the partner edition "ZQB" (brand 3) running full screen in the soft-key layout.
    if (instrument_globals().virtualUseWindow || layout_settings().facelift < 2 ||
        instrument().GetBrand() != 3)
        return;
    utils::log_line(L"KT7Dlg: Loading splash...");
    PictureFile file;
    file.index = 2;  // a PNG
    file.path = app_paths().program_pictures_dir + L"/StartScreenHalvorn.png";
    std::error_code ec;
    if (!fs::exists(native(file.path), ec) || !startPicture.Load(file))
        return;
    utils::log_line(L"KT7Dlg: Showing splash...");
    Invalidate();
    UpdateWindow();
    sleep_ms(2000);
}

void CKT7Dlg::OnPaint(gfx::DrawContext& dc) {
    if (const gfx::BrushPtr& brush = drawing_style().Brushes[14])
        dc.FillRect(GetClientRect(), *brush);
    // The soft-key layout has a logo bar at the top of the window.
    if (layout_settings().facelift >= 2 && layout_record().topBarHeight > 0 &&
        !logoPicture.IsEmpty())
        logoPicture.DrawAt(dc, (GetClientRect().Width() - logoPicture.Width()) / 2, 0);
    // The start picture stays behind the pages until the start has ended.
    if (!startPicture.IsEmpty()) {
        const r6600::ScreenArea& area = r6600::screen_area();
        startPicture.DrawAt(dc, area.left, area.top);
    }
}

void CKT7Dlg::OnDestroy() {
    utils::log_line(L"OnDestroy");
    // The child windows are being destroyed with this one: the clean-up leaves them to it.
    if (sessionEndPending_)
        Cleanup(false);
    free_shared_bitmaps();
    // The key states saved by dialogs name those pictures and the pages' callbacks.
    forget_soft_keys();
}

// --- Pages -----------------------------------------------------------------------------

void CKT7Dlg::OpenModule(int id, const std::wstring& argument) {
    if (launcher_) {
        launcher_->DestroyWindow();
        launcher_.reset();
    }
    if (module_) {
        module_->Deactivate(false);
        module_->DestroyWindow();
        module_.reset();
    }
    CurrentModuleId = id;
    std::unique_ptr<Screen> screen = create_module_screen(id, argument);
    if (!screen) {
        OpenLauncher();
        Invalidate();
        return;
    }
    module_ = std::move(screen);
    module_->CreateScreen(this);
    Invalidate();
    module_->OnOpened();
    Invalidate();
}

void CKT7Dlg::OpenLauncher() {
    if (launcher_) {
        launcher_->DestroyWindow();
        launcher_.reset();
    }
    // Every way here from a module has deactivated it already (OpenModule).
    if (module_) {
        module_->DestroyWindow();
        module_.reset();
    }
    launcher_ = std::make_unique<ScreenLauncher>();
    launcher_->Create(this);
    launcher_->OnOpened();
}

bool CKT7Dlg::ModalAbove() const {
    ui::EventLoop* loop = ui::EventLoop::Current();
    if (loop == nullptr)
        return false;
    const std::vector<ui::WindowHandle> stack = loop->ModalStack();
    return !stack.empty() && stack.back() != Handle();
}

void CKT7Dlg::RunDeferred() {
    while (!deferred_.empty() && !ModalAbove()) {
        const Deferred d = deferred_.front();
        deferred_.pop_front();
        if (d.message == kSwitchPage)
            SwitchPage(d.lparam);
        else
            HomeRequest();
    }
}

void CKT7Dlg::SwitchPage(intptr_t moduleId) {
    if (moduleId != 0)
        OpenModule(int(moduleId), L"");
    else if (!launcher_)
        OpenModule(0, L"");
    else
        PostMessage(ui::WM_CLOSE);
}

void CKT7Dlg::HomeRequest() {
    Screen* screen = current_screen();
    if (screen != nullptr && screen->CanExitOnRequest())
        screen->ExitByHome();
}

// --- Keys ------------------------------------------------------------------------------

bool CKT7Dlg::PreTranslateMessage(ui::Message& m) {
    if (m.id == ui::WM_KEYDOWN || m.id == ui::WM_SYSKEYDOWN) {
        const uint32_t key = m.key_code;
        if (key >= 0x7C && key <= 0x87) {
            const int code = int(key) - 0x7B;
            utils::log_format(L"USB Manager: received F%d (code = %d)", code + 12, code);
            UsbManager* usb = main_dialog_services().usb;
            if (code <= 7) {
                if (usb != nullptr)
                    usb->Confirm(code);
            } else if (code == 8) {
                OnUsbConnected();
            } else if (code == 9) {
                OnUsbDisconnected();
            }
            return true;
        }
        if (key != ui::VK_RETURN && key != ui::VK_ESCAPE) {
            ui::Window* target = ui::Window::FromHandle(m.target);
            if (target != nullptr && target->GetClassName() == L"Edit")
                return false;
        }
        if (Screen* screen = current_screen())
            screen->OnKey(key, m.key_data);
        return true;
    }
    if (m.id == ui::WM_KEYUP || m.id == ui::WM_SYSKEYUP)
        return true;
    if (m.id == ui::WM_MOUSEWHEEL) {
        const gfx::Point p = ui::lparam_to_point(m.lparam);
        if (!GetNormalRect().Contains(p))
            return true;
        ui::EventLoop* loop = ui::EventLoop::Current();
        ui::Window* under = loop ? loop->WindowFromPoint(p) : nullptr;
        if (under != nullptr && under->Handle() != m.target) {
            under->SendMessage(m.id, m.wparam, m.lparam);
            return true;
        }
        return false;
    }
    return false;
}

void CKT7Dlg::OnUsbConnected() {
    MainDialogServices& services = main_dialog_services();
    UsbManager* usb = services.usb;
    if (usb != nullptr)
        usb->SetConnected(true);
    connectedPicture.ShowWindow(true);
    connectedPicture.Invalidate();
    utils::log_line(L"USB Manager: usb connected");
    if (usb != nullptr)
        usb->ConfirmIfExpected(4);
    const std::wstring drive =
        services.findInstrumentDrive ? services.findInstrumentDrive() : std::wstring();
    if (drive.empty()) {
        utils::log_line(L"KT7_DISC not found");
        if (usb != nullptr)
            usb->Register(3, 2);
        return;
    }
    // Only from the launcher: a dialog open over it may be using the disc.
    if (!launcher_ || !launcher_->HasFocus())
        return;
    if (services.ejectVolume && services.ejectVolume(drive)) {
        utils::log_line(L"KT7_DISC ejected");
        if (usb != nullptr)
            usb->Register(3, 2);
        if (!services.findInstrumentDrive || services.findInstrumentDrive().empty())
            widgets::BlockingWnd(texts::Messages().ConnectedToPC, false).DoModal();
    } else {
        utils::log_line(L"KT7_DISC not ejected");
        SetTimer(kEjectTimer, 2000);
    }
}

void CKT7Dlg::OnUsbDisconnected() {
    UsbManager* usb = main_dialog_services().usb;
    if (usb != nullptr)
        usb->SetConnected(false);
    connectedPicture.ShowWindow(false);
    utils::log_line(L"USB Manager: usb disconnected");
    if (usb != nullptr) {
        usb->ConfirmIfExpected(4);
        usb->Register(3, 1);
    }
}

void CKT7Dlg::OnTimer(uint32_t id) {
    UsbManager* usb = main_dialog_services().usb;
    if (id == kUsbTimer) {
        if (usb != nullptr)
            usb->Tick();
    } else if (id == kEjectTimer) {
        utils::log_line(L"Timer Eject Flash");
        if (usb != nullptr)
            usb->Register(4, 1);
        KillTimer(kEjectTimer);
    } else if (id == kPowerPollTimer) {
        PollPowerStatus();
    }
}

// --- Messages --------------------------------------------------------------------------

intptr_t CKT7Dlg::OnMessage(ui::Message& m) {
    Screen* screen = current_screen();
    switch (m.id) {
        case kMeasurementEnded:
            if (auto* module = dynamic_cast<ScreenModul*>(screen))
                module->MeasurementStopped();
            return 0;
        case kSwitchPage:
        case kHomeRequest:
            if (m.id == kHomeRequest && screen == nullptr)
                return 0;
            if (ModalAbove() || !deferred_.empty()) {
                deferred_.push_back({m.id, m.lparam});
                return 0;
            }
            if (m.id == kSwitchPage)
                SwitchPage(m.lparam);
            else
                HomeRequest();
            return 0;
        case kAskPowerOff:
            AskPowerOff();
            return 0;
        case kUsbTimerControl:
            if (m.wparam == 0) {
                if (!SetTimer(kUsbTimer, 50))
                    utils::log_line(L"WM_USB_MANAGER settimer error");
            } else if (m.wparam == 1) {
                KillTimer(kUsbTimer);
            }
            return 0;
        case kSoftKeyRefresh:
            if (screen != nullptr)
                screen->UpdateSoftKeys();
            return 0;
        case kSoftKeyPage:
            if (screen != nullptr)
                screen->SetSoftKeyPage(int(m.wparam));
            return 0;
        case kCapture: {
            const int mode = instrument_globals().screenshotOnBattery;
            ui::Window* target = mode == 1   ? static_cast<ui::Window*>(screen)
                                 : mode == 2 ? static_cast<ui::Window*>(this)
                                             : nullptr;
            if (target == nullptr)
                return 0;
            if (screen != nullptr)
                screen->BeforeScreenshot();
            capture_window_to_png(target, L"");
            return 0;
        }
        case ui::WM_CLIPBOARDUPDATE:
            on_clipboard_capture();
            if (screen != nullptr)
                screen->AfterScreenshot();
            return 0;
        case ui::WM_POWERBROADCAST:
            OnPowerBroadcast(m.wparam);
            return 0;
        case ui::WM_QUERYENDSESSION:
            return OnQueryEndSession() ? 1 : 0;
        case ui::WM_ENDSESSION:
            OnEndSession(m.wparam, m.lparam);
            return 0;
        default:
            return 0;
    }
}

void CKT7Dlg::OnClose() {
    utils::log_line(L"WM_CLOSE");
    if (module_ && module_->IsBusy())
        return;
    // The module asks what leaving it asks ("Save data?"); refused, the program stays.
    if (module_ && !module_->CanClose())
        return;
    Cleanup();
    if (IsInModalLoop())
        EndModalLoop(1);
}

void CKT7Dlg::Cleanup(bool destroyScreens) {
    if (cleanupDone)
        return;
    utils::log_line(L"Cleanup");
    if (module_)
        module_->Deactivate(true);
    if (destroyScreens && launcher_) {
        launcher_->DestroyWindow();
        launcher_.reset();
    }
    if (destroyScreens && module_) {
        module_->DestroyWindow();
        module_.reset();
    }
    const gfx::Rect r = GetNormalRect();
    layout_settings().screenX = std::to_wstring(r.left);
    layout_settings().screenY = std::to_wstring(r.top);
    utils::log_line(L"Saving cfg");
    settings_store().SaveLayout();
    settings_store().SaveAll();
    utils::log_line(L"Cleanup done");
    cleanupDone = true;
}

bool CKT7Dlg::OnQueryEndSession() {
    utils::log_line(L"OnQueryEndSession");
    if (SessionEnding())
        return true;
    if (!powerOffQuestionPending) {
        powerOffQuestionPending = true;
        PostMessage(kAskPowerOff);
    }
    SetForeground();
    return false;
}

void CKT7Dlg::AskPowerOff() {
    if (module_ && module_->IsBusy()) {
        powerOffQuestionPending = false;
        return;
    }
    sleep_ms(1000);
    utils::log_line(L"Power Off Question");
    SetForeground();
    widgets::CMsgDlg box(texts::Messages().PowerOffQuestion, 0x0C, 0, L"");
    if (uint32_t(box.DoModal()) == kAnswerYes) {
        utils::log_line(L"Power Off Question: answered yes");
        PostMessage(ui::WM_CLOSE);
    } else {
        utils::log_line(L"Power Off Question: answered no");
        powerOffQuestionPending = false;
    }
}

void CKT7Dlg::OnEndSession(uintptr_t wparam, intptr_t lparam) {
    utils::log_format(L"WM_ENDSESSION wParam=%d lParam=%x ", int(wparam), unsigned(lparam));
    if (wparam != 1)
        return;
    if (ModalAbove()) {
        // The session ends whatever runs: every loop ends now, the dialogs over the main
        // loop included, and the program's normal end follows. The code that opened those
        // dialogs still holds its screen, so the clean-up (which deletes the screens) runs
        // when the window is destroyed, after every loop has returned.
        sessionEndPending_ = true;
        ui::EventLoop::Current()->Quit(0);
        return;
    }
    Cleanup();
    if (IsInModalLoop())
        EndModalLoop(0);
}

// --- Power -----------------------------------------------------------------------------

void CKT7Dlg::RegisterPowerNotifications() {
    powerSettingEvent = 10;
    platform::SessionPowerWatch* watch = main_dialog_services().power;
    const ui::WindowHandle self = Handle();
    platform::SessionPowerWatch::Handlers handlers;
    handlers.prepareForSleep = [self](bool starting) {
        if (ui::EventLoop* loop = ui::EventLoop::Current())
            loop->Post(self, ui::WM_POWERBROADCAST, starting ? 4 : 7, 0);
    };
    handlers.prepareForShutdown = [self] {
        if (ui::EventLoop* loop = ui::EventLoop::Current())
            loop->Post(self, ui::WM_ENDSESSION, 1, 0);
    };
    if (watch == nullptr || !watch->Start(std::move(handlers))) {
        utils::log_line(L"RegisterPowerNotify no module");
        return;
    }
    powerWatchRunning_ = true;
    powerSettingEvent = 0x8013;
    const platform::PowerStatus status = platform::power_status_source().Read();
    lastPowerPercent_ = status.percent;
    lastPowerPlugged_ = status.pluggedIn ? 1 : 0;
    SetTimer(kPowerPollTimer, kPowerPollMs);
}

void CKT7Dlg::PollPowerStatus() {
    const platform::PowerStatus status = platform::power_status_source().Read();
    if (status.percent == lastPowerPercent_ && (status.pluggedIn ? 1 : 0) == lastPowerPlugged_)
        return;
    lastPowerPercent_ = status.percent;
    lastPowerPlugged_ = status.pluggedIn ? 1 : 0;
    PostMessage(ui::WM_POWERBROADCAST, powerSettingEvent, 0);
}

void CKT7Dlg::OnPowerBroadcast(uintptr_t event) {
    if (event == powerSettingEvent) {
        if (battery_)
            battery_->Update();
    } else if (event == 7) {
        wake_tick() = platform::tick_count();
        utils::log_line(L"waking from stand by...");
    } else if (event == 4) {
        utils::log_line(L"going to stand by...");
    }
}
