#pragma once
// GuiLongProcessDlg: runs one LongProcess (a long file operation) on a worker thread while
// a modal dialog shows its title and a percentage bar. Esc or Home asks whether to cancel;
// Yes sets the listener's cancel flag and the process stops at its next check. When the
// process ends its error (if any) is shown and the dialog closes itself with 0.
//
// Threads: the worker runs the process and reports progress by an atomic percentage and
// a posted message when the percentage changed; it never touches a window. It posts 0x8019
// when done. The cancel flag is atomic; the worker's waits go through the program clock.
// The worker is joined before DoModal returns (and by the destructor).

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "core/long_process.h"
#include "core/long_process_listener.h"
#include "system/utils_error.h"
#include "widgets/msg_dlg.h"
#include "widgets/my_dialog.h"
#include "widgets/my_static_display.h"
#include "widgets/progress_bar.h"

namespace widgets {

class GuiLongProcessDlg : public MyDialog, public r6600::ILongProcessListener {
  public:
    static constexpr uint32_t kFinishedMessage = 0x8019;
    // Posted by the worker when the shown percentage is to change.
    static constexpr uint32_t kProgressMessage = 0x8060;
    static constexpr int kStartDelayMs = 100;
    static constexpr int kEndDelayMs = 500;

    GuiLongProcessDlg() = default;
    ~GuiLongProcessDlg() override;

    // The process is not owned and must outlive the dialog.
    void SetProcess(std::wstring title, r6600::LongProcess* process);
    // MyDialog::DoModal, then the worker joined. Always 0 once the process ran.
    int DoModal();

    bool PreTranslateMessage(ui::Message& m) override;
    // Worker thread: takes the new percentage and posts it when it changed.
    void OnProgress() override;

    // The error of the last run (empty when it succeeded).
    const std::optional<utils::UtilsError>& Error() const { return error_; }
    const ProgresBar& Bar() const { return bar_; }

  protected:
    bool OnInitDialog() override;

  private:
    void WorkerBody();
    void AskCancel();
    void Finish();
    void Join();

    r6600::LongProcess* process_ = nullptr;  // not owned
    std::wstring title_;
    MyStaticDisplay titleLabel_;
    ProgresBar bar_;
    CMsgDlg question_;
    std::atomic<int> lastPercent_{101};
    std::optional<utils::UtilsError> error_;  // written by the worker before it posts 0x8019
    // The dialog's window as the worker posts to it: set before the worker starts, so the
    // worker never reads the window object itself.
    ui::WindowHandle postTarget_ = 0;
    std::thread worker_;
    bool asking_ = false;
};

}  // namespace widgets
