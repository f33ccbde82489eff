#pragma once
// ProcessorsDlg: the modal dialog that runs one background job (file copy, export,
// conversion) on the job's worker thread, shows its percentage, answers its questions with
// message boxes and lets the user cancel it.
//
// Every 200 ms (timer 0) the dialog reads the job's percent; once the job no longer runs
// the loop ends with 0. A question arrives as the posted message 0x801C: the box opens just
// below the dialog, a Rename answer first asks for the new name (an abandoned rename
// answers Skip), and the answer wakes the worker. Esc or Home asks whether to cancel; Yes
// stops the job and wakes a question it may be waiting on, so neither thread can hang, and
// a question posted before the job ended is dropped; a question that arrives while the
// cancel question is open waits for its answer (asked after No, dropped after Yes).
//
// The dialog never owns or deletes the job. UI thread only; the job's calls used here are
// its thread-safe ones.

#include <string>

#include "widgets/my_dialog.h"
#include "widgets/my_static_display.h"
#include "widgets/progress_bar.h"

class Processor;

namespace widgets {

class ProcessorsDlg : public MyDialog {
  public:
    static constexpr uint32_t kTimerId = 0;
    static constexpr int kTickMs = 200;
    static constexpr int kNameLimit = 49;  // UTF-16 units

    ProcessorsDlg() = default;
    // job: not owned; it must outlive the dialog's run.
    ProcessorsDlg(std::wstring title, Processor* job);
    ~ProcessorsDlg() override;

    void SetProcessor(std::wstring title, Processor* job);
    bool PreTranslateMessage(ui::Message& m) override;

    const ProgresBar& Bar() const { return bar_; }

  protected:
    bool OnInitDialog() override;
    void OnTimer(uint32_t id) override;
    intptr_t OnMessage(ui::Message& m) override;

  private:
    void OnQuestion();
    // Asks for another name until the job accepts one; false when the user gives up.
    bool Rename();
    int Bottom() const;

    std::wstring title_;
    MyStaticDisplay titleLabel_;
    ProgresBar bar_;
    int lastPercent_ = 101;
    bool askingCancel_ = false;
    bool questionWaiting_ = false;  // a question arrived while the cancel question was open
    Processor* job_ = nullptr;      // not owned
};

}  // namespace widgets
