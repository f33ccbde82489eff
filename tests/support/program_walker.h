#pragma once
// The driver of the program-level tests: Vantri itself, started in the test's process by
// its own start (install_vantri_program and run_program with the interactive start
// options) on the headless display, on a fresh copy of the default work directory
// (workdirs/analyser: the demo source and the project "Demo").
//
// The program runs on a thread of its own, which is its UI thread; the test's thread
// drives it as a user would, with key and touch events through the display, and reads back
// what it shows (ProgramView: the top screen and dialog, the soft keys, the status line)
// and the frame. Nothing waits for a time: every input step returns when the event loop
// has taken the input and has nothing left to do (it went idle), and every wait ends when
// its condition holds on the UI thread or its line is in the program log. A hang guard (real
// time, generous) ends the test process with what it was doing when the program stops
// answering; a sanitizer report prints the same context (ProgramWalker::SetContext).
//
// The machine around the program is the walker's: programs the program would start
// (restart, log-off, power-off, disc checks) are recorded and not run, the clock is never
// set, no volume is mounted (the instrument disc is the work directory's "KT9_DISC"), the
// disc is half full, the mains power is on and the loudspeaker is a fake. Held keys do not
// repeat: a key is pressed, the loop goes idle, and it is released.
//
// One program runs at a time in a process (the event loop is one per process); a second
// start after the first ended is allowed.
//
// Use: the test thread only; the callbacks of OnUi and WaitFor run on the program's UI
// thread.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/geometry.h"
#include "platform/gfx/image.h"
#include "platform/ui/virtual_keys.h"

class Screen;

namespace test {

// The two key layouts of the program: the soft keys around the screen ("facelift" 2, the
// default) and the side buttons of the classic layout ("facelift" 1).
enum class KeyLayout { SoftKeys, SideButtons };

// What the program shows at one moment.
struct ProgramView {
    bool running = false;  // the program's main window runs
    int module = 0;        // the module id of the page (CurrentModuleId; 0 the launcher)
    // The top screen (current_screen): its class ("ScreenLauncher", "ScreenModulZEP", ...)
    // and title; empty when there is none.
    std::string screen;
    std::wstring title;
    // The innermost modal window above the main dialog: its class ("widgets::CMsgDlg", ...)
    // and window text; a message box gives its title, a line feed and its message. Empty
    // when no dialog runs.
    std::string dialog;
    std::wstring dialogText;
    // Keys reach that dialog (or a list it shows beside it): the focus lies neither
    // nowhere, nor on the main window, nor in the page beneath (which would get them).
    bool dialogFocused = false;
    // A menu dialog's cells (the tools menu) and the selected one (-1 for none).
    std::vector<std::wstring> menu;
    int menuSelected = -1;
    // The rows of the screen's open pop-up menu, main list and second list (the profiles,
    // the signal sources, the records; empty when not open).
    std::vector<std::wstring> popup;
    std::vector<std::wstring> list;
    std::vector<std::wstring> secondList;
    // The soft keys 0-18 (F2 to F11, ESC, the arrows, ENTER, BACK, TAB, HOME): the shown
    // caption and whether the key is enabled.
    std::vector<std::wstring> keys;
    std::vector<bool> keyEnabled;
    // The layout the keys are shown in, and in the side-button layout the fifteen buttons
    // (in the bar's order: F10, TAB, ESC, F2, F3, F5 to F9, RIGHT, LEFT, ENTER, DOWN, UP) as
    // their windows draw them: the caption and whether the button is shown and enabled.
    // Empty in the soft-key layout.
    KeyLayout layout = KeyLayout::SoftKeys;
    std::vector<std::wstring> buttons;
    std::vector<bool> buttonEnabled;
    // The status bar's fields, each "left|centred|right", and the message bar's message.
    std::vector<std::wstring> status;
    std::wstring message;

    // The index of the first enabled soft key whose caption is the text (line feeds of a
    // two-line caption given as "\n"), or -1.
    int EnabledKey(const std::wstring& caption) const;
    // The same for the side buttons (-1 in the soft-key layout).
    int EnabledButton(const std::wstring& caption) const;
    // The key a user presses for the first enabled key that shows the caption in the layout
    // shown (a soft key's, a side button's virtual-key code); 0 when none shows it.
    uint32_t KeyOf(const std::wstring& caption) const;
    // Whether the key (a virtual-key code) is shown enabled in the layout shown; keys
    // without a soft key or side button count as enabled.
    bool KeyEnabled(uint32_t vk) const;
    // Whether a status field or the message holds the text.
    bool StatusHas(const std::wstring& text) const;
    // Everything above, for a failure message.
    std::string Describe() const;
};

class ProgramWalker {
  public:
    struct Options {
        // The work directory copied for the run.
        std::filesystem::path workTemplate;
        // The [globals] "open" setting of the copy (the start module); empty: the launcher.
        std::wstring openModule;
        // Edits of the copy before the start (settings, files).
        std::function<void(const std::filesystem::path& work)> prepare;
        // When set: the program runs from a folder of the run's own, which links the built
        // program's folders (pictures, coefficients, templates, help), and this adds to it
        // before the start (language files). Unset: the built program's folder.
        std::function<void(const std::filesystem::path& programDir)> prepareProgram;
        // The hang guard: real time a step, a read or a wait may take.
        int guardMs = 120000;
        // The real time a WaitFor or WaitForLog gives its condition before it fails.
        int waitMs = 60000;
        // The key layout of the run ("facelift" of [globals], written before prepare runs).
        KeyLayout layout = KeyLayout::SoftKeys;
    };

    ProgramWalker();
    explicit ProgramWalker(Options options);
    // Ends a running program as a session end does and waits for its end.
    ~ProgramWalker();
    ProgramWalker(const ProgramWalker&) = delete;
    ProgramWalker& operator=(const ProgramWalker&) = delete;

    // Copies the work directory (the first time) and starts the program on it; returns
    // when the first page is shown and the loop is idle. False (the reason printed) when
    // the program ended or no page came.
    bool Start();
    // Starts the program again on the same work directory after it ended.
    bool Restart() { return Start(); }
    // Ends the program as a session end (SIGTERM) does; true when it ended.
    bool Stop();
    // The program's main window exists (its end may still be running when this is false).
    bool Running() const;
    // Whether the program, at its end, asked to be restarted or to log the user off (the
    // walker does neither); cleared by Start.
    bool RestartAsked() const { return restartAsked_; }
    bool LogOffAsked() const { return logOffAsked_; }

    // --- Input; each returns when the loop is idle again (false: the program ended) ---
    bool Key(uint32_t vk);
    bool Keys(std::initializer_list<uint32_t> keys);
    // Text typed (a character event without a key).
    bool Type(const std::wstring& text);
    bool Tap(gfx::Point screen);
    // Two touches at one point, given at once, so that they always arrive as a double tap
    // however busy the machine is.
    bool DoubleTap(gfx::Point screen);
    // A touch on soft key n (0-18) of the soft-key panels.
    bool TapSoftKey(int n);
    // A touch on side button i (0-14) of the classic layout.
    bool TapSideButton(int i);
    // A touch on the first enabled key that shows the caption, in the layout shown (false,
    // with a test failure, when none shows it).
    bool TapKey(const std::wstring& caption);
    // Waits until the loop has nothing to do (input given before included).
    bool Settle();

    // --- Waits; false (with a test failure naming what and the view) when the condition
    // does not hold within the wait time ---
    bool WaitFor(const std::function<bool(const ProgramView&)>& condition, const std::string& what);
    bool WaitForScreen(const std::string& screenClass);
    bool WaitForDialog(const std::string& dialogClass);
    // A program log line holding the text, written after the mark (LogMark).
    bool WaitForLog(const std::wstring& text, size_t mark = 0);

    // --- Reading ---
    ProgramView View();
    // Runs fn on the UI thread between two messages and returns when it has run.
    void OnUi(const std::function<void()>& fn);
    // The top screen (null without one); only for OnUi and WaitFor callbacks.
    static Screen* TopScreen();
    // The program's window as it is on the display (dialogs over it included).
    gfx::Image Frame();
    // The screen rectangle of the main window's client area.
    gfx::Rect WindowRect();
    // The program log's messages (the text after the time stamp), oldest first.
    std::vector<std::wstring> LogLines() const;
    size_t LogMark() const { return LogLines().size(); }
    // The bytes the program has played through the loudspeaker (a fake) in this process.
    size_t SoundBytesPlayed() const;
    // The program files started (program and arguments joined by blanks), oldest first.
    std::vector<std::string> StartedPrograms() const;

    const std::filesystem::path& Work() const { return work_; }
    KeyLayout Layout() const { return options_.layout; }

    // What the test is doing, printed with a hang, a sanitizer report or a failed wait
    // (the seed and step of a walk).
    static void SetContext(const std::string& context);

  private:
    struct Shared;

    bool SettleAfter(const char* what);
    bool RunOnUi(const std::function<void()>& fn, const char* what);
    [[noreturn]] void Hang(const std::string& what);
    void Inject(int kind, uint32_t key, gfx::Point point, std::wstring text);

    Options options_;
    std::filesystem::path root_;
    std::filesystem::path work_;
    std::filesystem::path programFile_;
    std::shared_ptr<Shared> shared_;
    bool restartAsked_ = false;
    bool logOffAsked_ = false;
};

// The module ids the launcher of a running program shows, in its order.
std::vector<int> launcher_modules(ProgramWalker& walker);
// Opens the module from the launcher as a user does: the arrows to its icon, then ENTER.
bool open_from_launcher(ProgramWalker& walker, int module);

}  // namespace test
