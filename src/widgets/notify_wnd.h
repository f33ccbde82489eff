#pragma once
// CNotifyWnd: the notice the program puts over the main window while it works: a framed
// box with one line of text, an optional second line and an optional progress bar. It
// takes no input and is not modal; the code that shows it keeps running on the UI thread
// and updates it.
//
// NotifyProgress: the usual way to use it for a long step. Begin disables the main window
// and shows the notice; Step turns a count of work steps into whole percents (0 to 100,
// never more); End gives the main window its previous enabled state back and may be
// called twice; EndAndFlushInput also drops the key and mouse input that arrived meanwhile.
// The caller owns the record, usually on its stack for the length of the step.
//
// UI thread only.

#include <cstdint>
#include <memory>
#include <string>

#include "widgets/progress_bar.h"
#include "widgets/window_bases.h"

namespace widgets {

class CNotifyWnd : public CWndDoubleBuffer {
  public:
    // Builds, places (bottom right of the screen area, or centred) and shows the notice
    // as a child of the main window; nothing shows without a main window.
    CNotifyWnd(std::wstring text, bool atBottom, bool withProgress);
    ~CNotifyWnd() override;

    // Each stores the text and redraws only when it differs.
    void SetText(const std::wstring& text);
    void SetSubText(const std::wstring& text);
    // Sets the bar (text "%d%%") and repaints it at once; nothing without a bar.
    void SetPercent(int percent);
    void Draw();

    const std::wstring& Text() const { return text_; }
    const ProgresBar* Bar() const { return bar_.get(); }

  private:
    std::wstring text_;
    std::wstring subText_;
    std::unique_ptr<ProgresBar> bar_;
};

class NotifyProgress {
  public:
    NotifyProgress() = default;
    ~NotifyProgress() { End(); }
    NotifyProgress(const NotifyProgress&) = delete;
    NotifyProgress& operator=(const NotifyProgress&) = delete;

    // Saves the main window's enabled state and disables it; shows a notice when the text
    // is not empty; counts the range end - start; repaints the main window at once.
    void Begin(const std::wstring& text, bool atBottom, bool withProgress, int start, int end);
    // End, then Begin without the repaint; returns (end - start) / 100.
    int Restart(const std::wstring& text, bool atBottom, bool withProgress, int start, int end);
    // Removes the notice and restores the main window's saved enabled state.
    void End();
    // End, then drops waiting key and mouse input and delivers every other waiting message.
    void EndAndFlushInput();

    void SetText(const std::wstring& text);
    void SetSubText(const std::wstring& text);
    void SetPercent(int percent);
    // One unit of work done; nothing without a notice.
    void Step();

    int Percent() const { return percent_; }
    bool IsActive() const { return active_; }
    const CNotifyWnd* Notice() const { return notice_.get(); }

  private:
    void Start(const std::wstring& text, bool atBottom, bool withProgress, int start, int end);

    bool active_ = false;
    std::unique_ptr<CNotifyWnd> notice_;
    bool mainWasEnabled_ = true;
    // The window that had the keyboard focus: disabling the main window takes it away.
    ui::WindowHandle focusBefore_ = 0;
    int percent_ = 0;
    int64_t range_ = 0;  // end - start
    int64_t steps_ = 0;
};

}  // namespace widgets
