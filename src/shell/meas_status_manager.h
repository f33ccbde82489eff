#pragma once
// MeasStatusManager: what the user sees of a running measurement besides its graphs: one
// small status window per acquisition module, stacked upwards from the bottom right of the
// work area (the last module lowest, above the progress notice), the status text in the
// last field of the screen's status bar ("Measuring;RT;1.2GB"), the progress notice
// "Reading from Input Buffer", the ICP notice and the screen's own notice, "Opening mpx"
// while the multiplexer switches, the watch of free disk space, and the messages at the end
// of a run.
//
// One global instance while a measuring screen shows a run (CreateGlobal ... DestroyGlobal).
// The screen creates it before the engine starts (and calls CheckHardwareDriver before
// that), starts its timer, calls OnTimer from its timer 2 handler after its own polling,
// stops the engine gracefully when stopRequested is set, and calls Finish when the engine
// loop has ended. The display is kept on from creation to destruction (not cancelling the
// main dialog's own keep-awake request).
//
// The module states come from a MeasStatusSource (the instrument's by default), the status
// windows from the installed information-window factory (meas_status_window.h), the modal
// boxes from a CMsgDlg; MeasStatusHooks replaces them (tests).
//
// UI thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/geometry.h"

class CMyStatusBar;
class MeasStatusSource;
class MeasStatusWindow;
struct ModuleStatusReading;

namespace ui {
class Window;
}
namespace widgets {
class CNotifyWnd;
}

// Shows a modal box (caption, text, CMsgDlg answer style) and returns the answer.
using MeasStatusBox = std::function<uint32_t(const std::wstring& caption,
                                             const std::wstring& text, uint32_t style)>;

struct MeasStatusHooks {
    MeasStatusSource* source = nullptr;  // not owned; null: the instrument's modules
    MeasStatusBox box;                   // empty: a CMsgDlg
    // The screen's record play list runs (it opens the next record itself, so the end of a
    // record is no message); empty: the shell's playlist (record_playlist) exists.
    std::function<bool()> playListRunning;
};
// Replaces the hooks for the managers created from now on and for CheckHardwareDriver.
void set_meas_status_hooks(MeasStatusHooks hooks);

class MeasStatusManager {
  public:
    static constexpr uint32_t kTimerId = 2;
    static constexpr int kFastTimerMs = 25;
    static constexpr int kTimerMs = 125;
    static constexpr int kSlowTimerMs = 1000;
    // Below this much free space (GB of 2^30 bytes) the run stops.
    static constexpr double kMinFreeGb = 0.9995;
    // The styles of the boxes: OK and Cancel for the run's messages, OK for the driver's.
    static constexpr uint32_t kMessageStyle = 0x21;
    static constexpr uint32_t kDriverMessageStyle = 0x20;

    // Deletes an existing instance and makes the new one; the analyser passes one flag for
    // both: the run saves continuously.
    static MeasStatusManager* CreateGlobal(CMyStatusBar* statusBar, bool showDiskSpace,
                                           bool showRecordCount);
    static void DestroyGlobal();
    // Null while there is none.
    static MeasStatusManager* Global();

    ~MeasStatusManager();
    MeasStatusManager(const MeasStatusManager&) = delete;
    MeasStatusManager& operator=(const MeasStatusManager&) = delete;

    // Starts timer 2 of the window (not owned): 25 ms when fast, else 125 ms.
    void StartTimer(ui::Window* moduleWindow, bool fast);
    // One update of every module's window, the notices, the disk space and the status text.
    void OnTimer();
    // The end of a run: the display cleared, then the messages about the run's end, each a
    // box ("Not enough space", "End of Record", "Writing error", the modules' errors, "ICP
    // error"). True when one of the last four was shown.
    bool Finish();
    // The screen's notice or the ICP notice is shown.
    bool HasNotification() const;
    // Closes both notices; a closed ICP notice does not come back in this run.
    void CloseNotices();
    // Shows the text as the screen's notice when no notice is shown; then the notice keys.
    void ShowNotice(const std::wstring& text);
    // The keys of a notice: the soft keys are refilled; the side buttons become one page
    // with "Continue" (button 12) and "Stop Meas" (button 2), the hint labels hidden.
    void ShowNoticeKeys();
    // Whether the side buttons show the notice's two answers and nothing else.
    bool NoticeButtonsShown() const;

    // Set by the owner right after CreateGlobal: ICP errors neither stop the run nor show.
    bool icpIgnored = false;
    // The run must stop (an ICP error with "stop if icp error", too little disk space).
    bool stopRequested = false;

    bool IsNoSpace() const { return noSpace; }
    bool IsTimerSlowed() const { return slowTimer; }
    uint32_t GetProgressMax() const { return progressMax; }
    const widgets::CNotifyWnd* GetProgressWindow() const { return progressWindow.get(); }
    int32_t GetLineWidth() const { return lineWidth; }
    int32_t GetLineHeight() const { return lineHeight; }

  private:
    MeasStatusManager(CMyStatusBar* statusBar, bool showDiskSpace, bool showRecordCount,
                      MeasStatusSource& source, MeasStatusBox box);

    // Fills the module's window from its reading (the status changed); true when it has
    // content; percent receives the module's progress of kind 3 (-1 for none).
    bool FillWindow(int32_t module, const ModuleStatusReading& reading, int32_t& percent);
    void FillTriggerTexts(const ModuleStatusReading& reading);
    void Restack(bool withProgress, uint32_t progress);
    // The text of the GB field, "" when the space is not watched or unknown; sets the stop
    // when it is low.
    std::wstring CheckDiskSpace();
    void SetStatusText(const std::wstring& text);
    void DeleteIcpNotice();
    void ShowBox(const std::wstring& caption, const std::wstring& text, uint32_t style);

    MeasStatusSource& source;
    MeasStatusBox box;
    CMyStatusBar* statusBar = nullptr;  // not owned
    ui::Window* moduleWindow = nullptr;   // not owned
    bool showDiskSpace = false;
    bool showRecordCount = false;
    bool noSpace = false;
    bool icpNoticeWanted = false;
    bool icpNoticeDismissed = false;
    bool slowTimer = false;
    std::unique_ptr<widgets::CNotifyWnd> progressWindow;
    std::unique_ptr<widgets::CNotifyWnd> noticeWindow;
    std::unique_ptr<widgets::CNotifyWnd> icpNoticeWindow;
    int32_t moduleCount = 0;
    std::vector<std::unique_ptr<MeasStatusWindow>> statusWindows;
    std::vector<bool> lineShown;
    std::unique_ptr<MeasStatusWindow> mpxWindow;
    uint32_t progressMax = 0;
    int32_t lineHeight = 0;
    int32_t lineWidth = 0;
    int32_t recordCount = 0;
    int32_t stackTop = 0;  // the top of the stacked windows (main-window coordinates)
    std::wstring trigText;
    std::wstring trigDetail;
};

// Before a start: true when the USB driver is loaded or no module measures with the board.
// Otherwise the driver is loaded once more (a board plugged in since start-up is found); when
// that does not help the box "Signal board is not connected. ..." is shown and the answer is
// false (the screen does not start).
bool CheckHardwareDriver();
