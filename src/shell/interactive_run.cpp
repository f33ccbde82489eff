#include "shell/interactive_run.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>

#include "acquisition/device/device_hooks.h"
#include "acquisition/device/usb_manager.h"
#include "instrument/instrument_globals.h"
#include "core/drives.h"
#include "graphs/axis_rounding.h"
#include "graphs/graph_factory.h"
#include "platform/code_page.h"
#include "platform/session_power.h"
#include "platform/termination_signals.h"
#include "platform/ui/event_loop.h"
#include "platform/ui_sdl/sdl_backend.h"
#include "shell/main_dialog.h"
#include "shell/main_window.h"
#include "system/eject_usb_volume.h"
#include "system/gui/value_text_hooks.h"
#include "system/power_management.h"
#include "system/program_log.h"
#include "system/settings_store.h"
#include "texts/number_texts.h"
#include "widgets/dialog_hooks.h"

namespace {

// Where a session end goes: the loop and the main window while it runs. The lock keeps
// the loop alive while the signal thread posts to it.
struct SessionEndTarget {
    std::mutex lock;
    ui::EventLoop* loop = nullptr;
    ui::WindowHandle window = 0;
    bool requested = false;
};

SessionEndTarget& session_end_target() {
    static SessionEndTarget target;
    return target;
}

void post_session_end(SessionEndTarget& target) {
    if (target.loop != nullptr && target.window != 0)
        target.loop->Post(target.window, ui::WM_ENDSESSION, 1, 0);
}

// Publishes the running main window (null loop: none any more; a request made during the
// run ended with it).
void set_session_end_target(ui::EventLoop* loop, ui::WindowHandle window) {
    SessionEndTarget& target = session_end_target();
    std::lock_guard<std::mutex> guard(target.lock);
    target.loop = loop;
    target.window = window;
    if (loop == nullptr)
        target.requested = false;
    else if (target.requested)
        post_session_end(target);
}

ui::DisplayBackend* g_display = nullptr;

// The program's USB manager while the main window runs. The device threads ask it whether
// commands are pending.
std::atomic<UsbManager*> g_usb{nullptr};

bool usb_pending() {
    UsbManager* usb = g_usb.load();
    return usb != nullptr && usb->IsBusy();
}

// Keeps the screen saver off while the display is to stay on.
void keep_display_on(bool on) {
    if (g_display != nullptr)
        g_display->KeepDisplayOn(on);
}

}  // namespace

void request_session_end(int signal) {
    (void)signal;
    SessionEndTarget& target = session_end_target();
    std::lock_guard<std::mutex> guard(target.lock);
    target.requested = true;
    post_session_end(target);
}

void install_drawing_hooks() {
    utils::set_number_text_formatter(format_number_text);
    utils::set_fixed_text_formatter(format_fixed_trimmed);
    utils::set_phase_range_reader([] { return instrument_globals().phaseRange; });
    set_preferred_number_rounder(round_to_preferred_number);
    // The utility layer's message box and text entry open the program's own dialogs.
    widgets::install_dialog_hooks();
    // The speed pick list shows its spectrum.
    install_graph_hooks();
}

int run_main_window(ui::DisplayBackend* display) {
    std::unique_ptr<ui::SdlBackend> sdl;
    if (display == nullptr) {
        std::string why;
        sdl = ui::SdlBackend::Open(nullptr, &why);
        if (!sdl) {
            // Said on the console too: without a display nobody sees the program's own
            // notices.
            const std::wstring text = L"No display could be opened: " + platform::from_utf8(why);
            ProgramLog().Log(0, L"%s", text);
            std::fprintf(stderr, "Vantri: %s\n", platform::to_utf8(text).c_str());
            return 1;
        }
        display = sdl.get();
    }
    int exitCode = 0;
    g_display = display;
    const DisplayKeepOnHook previousHook = SystemPowerManagement::SetDisplayHook(keep_display_on);
    {
        ui::EventLoop loop(*display);
        std::unique_ptr<platform::SessionPowerWatch> power =
            platform::make_logind_session_power("Vantri");
        std::unique_ptr<UsbManager> usb = UsbManager::Create(settings_store().GetCurrentPath());
        g_usb = usb.get();
        set_usb_commands_pending_query(usb_pending);
        MainDialogServices& services = main_dialog_services();
        services.power = power.get();
        services.usb = usb.get();
        services.findInstrumentDrive = [] { return r6600::find_instrument_drive(); };
        services.ejectVolume = [](const std::wstring& drive) { return EjectUsbVolume(drive) == 1; };
        // The session end may come while the dialog's start still runs (a notice waiting
        // for the user): it goes to the window as soon as the window exists.
        services.windowCreated = [&loop, &usb](ui::WindowHandle handle) {
            set_session_end_target(&loop, handle);
            usb->SetWindow(handle);
        };
        set_main_window_factory(create_main_dialog);
        std::unique_ptr<ui::TopLevelWindow> window = create_main_window();
        if (window) {
            set_session_end_target(&loop, window->Handle());
            window->RunModalLoop();
            set_session_end_target(nullptr, 0);
            window->DestroyWindow();
        } else {
            set_session_end_target(nullptr, 0);
            ProgramLog().Log(0, L"The main window could not be created");
            exitCode = 1;
        }
        window.reset();
        power->Stop();
        services = MainDialogServices();
        set_usb_commands_pending_query(nullptr);
        g_usb = nullptr;
    }
    SystemPowerManagement::SetDisplayHook(previousHook);
    g_display = nullptr;
    return exitCode;
}

StartOptions interactive_start_options(ui::DisplayBackend* display) {
    StartOptions options;
    options.mainRun = [display] { return run_main_window(display); };
    if (display == nullptr) {
        options.showNotice = [](const std::wstring& title, const std::wstring& text) {
            // The notice comes before any window of ours and waits in the display library's
            // own loop, which nothing can end from outside. A termination signal ends it as
            // it ends the main window, with the code the notice's end gives: after it the
            // program only returns (it holds no lock, and the log is written line by line).
            platform::TerminationSignalWatch watch;
            watch.Start([](int) { std::_Exit(0); });
            ui::show_startup_notice(title, text);
        };
    }
    options.onTerminationSignal = request_session_end;
    return options;
}
