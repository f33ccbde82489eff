/*
 * Puts a wrapper between dialog and job: the dialog runs the wrapper, which passes its listener
 * down to the job and brings the job's result and error back up.
 */
#include "tools/progress_run.h"

#include "widgets/gui_long_process_dlg.h"

namespace {

// Runs a job for the progress dialog and keeps its result.
class KeptResult final : public r6600::LongProcess {
  public:
    explicit KeptResult(r6600::LongProcess& job) : job_(job) {}

    r6600::Ret Run() override {
        // Set before the run, so that the job has the listener from its start.
        job_.SetListener(GetListener());
        result = job_.Run();
        error_ = job_.GetError();
        return result;
    }

    r6600::Ret result = r6600::NoError;

  private:
    r6600::LongProcess& job_;
};

}  // namespace

r6600::Ret run_with_progress(const std::wstring& title, r6600::LongProcess& job) {
    KeptResult kept(job);
    widgets::GuiLongProcessDlg dialog;
    dialog.SetProcess(title, &kept);
    dialog.DoModal();
    return kept.result;
}
