#include "shell/main_window.h"

#include "instrument/instrument_globals.h"
#include "platform/ui/event_loop.h"

namespace {

MainWindowFactory g_factory = nullptr;

}  // namespace

MainWindowFactory set_main_window_factory(MainWindowFactory factory) {
    MainWindowFactory previous = g_factory;
    g_factory = factory;
    return previous;
}

std::unique_ptr<ui::TopLevelWindow> create_main_window() {
    if (g_factory != nullptr)
        return g_factory();
    auto window = std::make_unique<StandInMainWindow>();
    const gfx::Size display = ui::EventLoop::Current()->Backend().DisplaySize();
    if (!window->CreateCentred(display.cx, display.cy, instrument_globals().virtualUseWindow))
        return nullptr;
    return window;
}

bool StandInMainWindow::CreateCentred(int displayWidth, int displayHeight, bool decorated) {
    // A display no wider than the window gives 0, which keeps the left edge visible; 1024 pixels
    // give (1024 - 802) / 2 = 111.
    const int left = displayWidth > kWidth ? (displayWidth - kWidth) / 2 : 0;
    const int top = displayHeight > kHeight ? (displayHeight - kHeight) / 2 : 0;
    return CreateTopLevel(L"Vantri", {left, top, left + kWidth, top + kHeight}, decorated);
}

intptr_t StandInMainWindow::OnMessage(ui::Message& m) {
    if (m.id == ui::WM_ENDSESSION && m.wparam != 0 && IsInModalLoop())
        EndModalLoop(0);
    return 0;
}
