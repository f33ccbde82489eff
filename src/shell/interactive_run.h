#pragma once
// The interactive program's part of the start: the display, the event loop and the main
// window, and what the drawing libraries ask of the start.
//
// A termination signal (SIGTERM, SIGINT, SIGHUP) during the run is posted to the main
// window as a session end (WM_ENDSESSION, wParam 1), so a shutdown of the system during a
// measurement still runs the ordinary clean-up; one that comes before the window exists is
// posted as soon as it does. One that comes while the start's notice waits (another
// instance runs) ends the program at once with exit code 0, as the notice's OK would.
//
// Main thread, except the signal handler (the start's watch thread).

#include "start/program_start.h"

namespace ui {
class DisplayBackend;
}

// The start options of the analyser program: its main run, its notice before any window
// and its termination-signal handler. The main run shows the program on the display given
// (not owned; it must outlive the run), or, with none, on the SDL2 display it opens; a
// given display shows no notice before the window (the second instance is only logged).
StartOptions interactive_start_options(ui::DisplayBackend* display = nullptr);

// Installs the number formatters of the value texts and the "phase range" reader into the
// drawing helpers (system/gui/value_text_hooks.h), the graphs' preferred-number rounding
// into the octave value texts, the program's dialogs into the utility layer and the
// spectrum into the speed pick list. First thing in main(), before any thread runs.
void install_drawing_hooks();

// Opens the SDL2 display (unless one is given), installs the display hook of the power
// management (the screen saver stays off while the display is kept on), creates the main
// dialog with the login manager's sleep and shutdown watch and runs its modal loop until
// it closes; returns 0, or 1 (logged) when there is no window, or when there is no display
// (logged and written to standard error with the display drivers tried).
int run_main_window(ui::DisplayBackend* display = nullptr);

// Posts a session end to the main window, now or as soon as it exists. Any thread.
void request_session_end(int signal);
