#pragma once
// CKT7Dlg: the main dialog, the one top-level window of the interactive run and the
// parent of everything the user sees: the soft keys or side buttons, the clock strip, the
// battery indicator and the one shown page (the launcher or a module screen). It routes
// every key to the current screen (PreTranslateMessage is the last hook of the layer's
// walk, so dialogs over it keep their own rules), turns the instrument's function keys
// F13-F24 into events of the USB manager, serves the application messages, and ends the
// program through one clean-up.
//
// Page switches (0x800A and the HOME request 0x8024) delete the current screen. One that
// arrives while a modal loop runs above the dialog's own (a dialog opened by that screen)
// would delete the screen under its own handler, so such switches wait, in order, until
// the dialog's loop is the innermost again.
//
// The pages come from the module table (module_table.h): the launcher for the ids without
// a screen in the build. The services that come with later work (the USB manager, the disc
// ejection, the session-and-power watch) are reached through MainDialogServices; tests
// give fakes.
//
// UI thread only.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "platform/session_power.h"
#include "platform/ui/top_level_window.h"
#include "system/gui/picture_holder.h"
#include "widgets/bitmap_player.h"

class Screen;
class ScreenLauncher;
class ClockBar;
namespace widgets {
class BatteryChecker;
}

// The instrument's USB manager as the main dialog drives it.
class UsbManager {
  public:
    virtual ~UsbManager() = default;
    virtual void Confirm(int code) = 0;
    virtual void ConfirmIfPending(int code) = 0;
    virtual void RegisterCommand(int command, int value) = 0;
    // Sends the keyboard backlight state (on or off) to the instrument controller.
    virtual void SetOption(bool keyboardBacklight) = 0;
    virtual void Tick() = 0;
    virtual void SetConnected(bool connected) = 0;
    // The instrument controller's USB link is up (set and cleared by F20 and F21).
    virtual bool IsConnected() const = 0;
};

struct MainDialogServices {
    UsbManager* usb = nullptr;                          // not owned; null: the USB keys only log
    platform::SessionPowerWatch* power = nullptr;       // not owned; null: no power notifications
    std::function<std::wstring()> findInstrumentDrive;  // empty: none found
    std::function<bool(const std::wstring& drive)> ejectVolume;  // empty: not ejected
    // Told the dialog's window as soon as it exists, before the initialisation (the
    // program's start sends it the session end from then on).
    std::function<void(ui::WindowHandle)> windowCreated;
};
MainDialogServices& main_dialog_services();

// The program's main window: a CKT7Dlg on template 103 when "virtual use window" is on,
// else 102, created and initialised; null when it could not be created.
std::unique_ptr<ui::TopLevelWindow> create_main_dialog();

class CKT7Dlg : public ui::TopLevelWindow {
  public:
    static constexpr int kDecoratedTemplate = 103;
    static constexpr int kBorderlessTemplate = 102;
    static constexpr uint32_t kUsbTimer = 6;
    static constexpr uint32_t kEjectTimer = 7;
    static constexpr uint32_t kPowerPollTimer = 8;
    static constexpr int kPowerPollMs = 2000;

    // Application messages.
    static constexpr uint32_t kMeasurementEnded = 0x8008;
    static constexpr uint32_t kSwitchPage = 0x800A;
    static constexpr uint32_t kAskPowerOff = 0x8014;
    static constexpr uint32_t kUsbTimerControl = 0x801D;
    static constexpr uint32_t kSoftKeyRefresh = 0x801E;
    static constexpr uint32_t kSoftKeyPage = 0x8020;
    static constexpr uint32_t kHomeRequest = 0x8024;
    static constexpr uint32_t kCapture = 0x8025;

    explicit CKT7Dlg(int templateId);
    ~CKT7Dlg() override;

    // Creates the window (decorated on template 103) and runs the initialisation.
    bool Create();
    bool OnInitDialog();
    void LogHeldKeys();
    // Before the skin loads: a "SKIN*" directory of the instrument disc becomes the user
    // skin (skin_import.h).
    void ImportSkinFromDisc();

    bool PreTranslateMessage(ui::Message& m) override;
    // Deactivates the page, saves the layout and the settings, once. With destroyScreens
    // the launcher and the page are destroyed too; without, they go with the main window
    // that is being destroyed (its destroy handler runs this).
    void Cleanup(bool destroyScreens = true);
    bool OnQueryEndSession();
    void AskPowerOff();
    void RegisterPowerNotifications();

    // Replaces the shown page by module id (CurrentModuleId := id): the module table's
    // screen, or the launcher for ids without one.
    void OpenModule(int id, const std::wstring& argument);
    // A new launcher; CurrentModuleId stays as it is.
    void OpenLauncher();

    Screen* Module() const { return module_.get(); }
    ScreenLauncher* Launcher() const { return launcher_.get(); }
    bool CleanupDone() const { return cleanupDone; }
    // The clean-up ran or waits for the window's destruction: nothing new is started.
    bool SessionEnding() const { return cleanupDone || sessionEndPending_; }
    bool PowerOffQuestionPending() const { return powerOffQuestionPending; }
    uint32_t PowerSettingEvent() const { return powerSettingEvent; }
    widgets::BmpWnd& ConnectedPicture() { return connectedPicture; }
    widgets::BatteryChecker* Battery() const { return battery_.get(); }
    ClockBar* Clock() const { return clock_.get(); }
    // The partner edition's start picture, held from its load until the start ends.
    const PictureHolder& StartPicture() const { return startPicture; }
    const PictureHolder& LogoPicture() const { return logoPicture; }

  protected:
    intptr_t OnMessage(ui::Message& m) override;
    void OnTimer(uint32_t id) override;
    void OnClose() override;
    void OnPaint(gfx::DrawContext& dc) override;
    void OnDestroy() override;

  private:
    void OnUsbConnected();
    void OnUsbDisconnected();
    void OnEndSession(uintptr_t wparam, intptr_t lparam);
    void OnPowerBroadcast(uintptr_t event);
    void SwitchPage(intptr_t moduleId);
    void HomeRequest();
    // True when a modal loop runs above the dialog's own.
    bool ModalAbove() const;
    void RunDeferred();
    void PollPowerStatus();

    struct Deferred {
        uint32_t message;
        intptr_t lparam;
    };

    void ShowStartPicture();

    int templateId_;
    PictureHolder startPicture;
    PictureHolder logoPicture;  // the skin's
    bool powerOffQuestionPending = false;
    bool cleanupDone = false;
    // A session end came while a dialog ran above the main one: the loops are told to end
    // and the clean-up waits for the window's destruction, so that no screen is deleted
    // under the code that opened the dialog.
    bool sessionEndPending_ = false;
    std::unique_ptr<ScreenLauncher> launcher_;
    std::unique_ptr<Screen> module_;
    widgets::BmpWnd connectedPicture;
    uint32_t powerSettingEvent = 10;
    std::unique_ptr<ClockBar> clock_;
    std::unique_ptr<widgets::BatteryChecker> battery_;
    std::deque<Deferred> deferred_;
    int idleHook_ = -1;
    int lastPowerPercent_ = -1;
    int lastPowerPlugged_ = -1;
    bool powerWatchRunning_ = false;
};
