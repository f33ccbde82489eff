#include "shell/interactive_run.h"

#include <memory>
#include <mutex>
#include <string>

#include "acquisition/instrument_globals.h"
#include "graphs/axis_rounding.h"
#include "platform/code_page.h"
#include "platform/ui/event_loop.h"
#include "platform/ui_sdl/sdl_backend.h"
#include "shell/main_window.h"
#include "system/gui/value_text_hooks.h"
#include "system/program_log.h"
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

// Publishes the running main window (null loop: none any more).
void set_session_end_target(ui::EventLoop* loop, ui::WindowHandle window) {
    SessionEndTarget& target = session_end_target();
    std::lock_guard<std::mutex> guard(target.lock);
    target.loop = loop;
    target.window = window;
    if (target.requested)
        post_session_end(target);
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
}

int run_main_window() {
    std::string why;
    std::unique_ptr<ui::SdlBackend> backend = ui::SdlBackend::Open(nullptr, &why);
    if (!backend) {
        ProgramLog().Log(0, L"No display: %s", platform::from_utf8(why));
        return 1;
    }
    int exitCode = 0;
    {
        ui::EventLoop loop(*backend);
        std::unique_ptr<ui::TopLevelWindow> window = create_main_window();
        if (window) {
            set_session_end_target(&loop, window->Handle());
            window->RunModalLoop();
            set_session_end_target(nullptr, 0);
            window->DestroyWindow();
        } else {
            ProgramLog().Log(0, L"The main window could not be created");
            exitCode = 1;
        }
    }
    return exitCode;
}

StartOptions interactive_start_options() {
    StartOptions options;
    options.mainRun = run_main_window;
    options.showNotice = [](const std::wstring& title, const std::wstring& text) {
        ui::show_startup_notice(title, text);
    };
    options.onTerminationSignal = request_session_end;
    return options;
}
