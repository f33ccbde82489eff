#pragma once
// The main window of the interactive run, made by a factory that the main dialog installs.
//
// Until one is installed the program shows a stand-in: a bare top-level window titled
// "Vantri", of the main dialog's size and centred, decorated when "virtual use window" is
// on (the program in a window on a PC) and borderless otherwise (the instrument). Its
// modal loop ends on a close request and on a session end (WM_ENDSESSION with wParam 1).
//
// UI thread only.

#include <memory>

#include "platform/ui/top_level_window.h"

// Creates and shows the main window; null when it could not be created.
using MainWindowFactory = std::unique_ptr<ui::TopLevelWindow> (*)();
// Installs the factory (null restores the stand-in); returns the previous one. Once, at
// start.
MainWindowFactory set_main_window_factory(MainWindowFactory factory);

// The main window from the installed factory, or the stand-in.
std::unique_ptr<ui::TopLevelWindow> create_main_window();

class StandInMainWindow final : public ui::TopLevelWindow {
  public:
    // The main dialog's template size in pixels (535 x 351 dialog units of an 8-point
    // system font).
    static constexpr int kWidth = 802;
    static constexpr int kHeight = 570;

    // Creates the window centred on a display of the given size.
    bool CreateCentred(int displayWidth, int displayHeight, bool decorated);

  protected:
    intptr_t OnMessage(ui::Message& m) override;
};
