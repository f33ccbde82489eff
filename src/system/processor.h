#pragma once
// Processor: the base of a background job (copying measurements, exporting, converting,
// copying files) that runs on its own thread while a modal progress dialog shows its
// percentage, can stop it and answers the questions the job asks on the way.
//
// The owner (the progress dialog, one job at a time) hands the job its window and a
// message number (SetOwner) and starts it. For a question the job stores the text, style
// and caption, posts the message to the owner window (both parameters 0) through the UI
// poster (platform/ui_poster.h) and waits. On that message the owner reads the question,
// shows it in the program's message box and calls Answer with the code of the button
// pressed; for kAnswerNewName it first stores the name the user chose with SetReplyText,
// and the job reads it back from QuestionText once Ask has returned.
//
// Contract of Run, kept by every job: set the total first, move the position as the work
// goes, test KeepRunning between steps and return early when it is clear, and call
// ClearRunning as the very last action, on every return path. Nothing else clears running
// (except an exception that escapes Run, which is logged), and StopAndWait and the
// destructor wait for it. After ClearRunning the job touches nothing of its object: the
// owner may destroy it at once. A job whose Run uses members of its own calls StopAndWait
// in its own destructor, because ~Processor runs when those members are already gone.
//
// Threads: the job's thread runs Run and calls SetTotal, SetPosition, Ask, KeepRunning and
// ClearRunning; the owner's UI thread calls SetOwner, Start, Percent, GetProgress,
// IsRunning, the question accessors, SetReplyText, Answer, StopAndWait, StopAndWake and
// the destructor. Progress and the question live under the job's lock; the two flags are
// atomics.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>

// The message number the progress dialog gives its jobs for questions (WM_APP + 28).
inline constexpr uint32_t kProcessorQuestionMessage = 32796;
// Answer codes the jobs rely on: another name is wanted (the new name is then the
// question text), and the rename was abandoned.
inline constexpr int32_t kAnswerNewName = 8192;
inline constexpr int32_t kAnswerRenameAbandoned = 2048;
// The message box's No and Yes buttons, as a question's style offers them and as the answer
// names the one pressed.
inline constexpr int32_t kAnswerNo = 4;
inline constexpr int32_t kAnswerYes = 8;

class Processor {
  public:
    // Both flags clear, no progress, no owner, empty texts, answer 0.
    Processor() = default;
    // Clears keep running and waits, 100 ms at a time, until the job has cleared running,
    // waking a job that waits for an answer. Does not call OnStop.
    virtual ~Processor();
    Processor(const Processor&) = delete;
    Processor& operator=(const Processor&) = delete;

    // The name the job would create, offered when the user asks for another name; none
    // in the base.
    virtual std::wstring TargetName() { return std::wstring(); }
    // Whether the job can use the name; true in the base.
    virtual bool IsNameFree(const std::wstring& name) {
        (void)name;
        return true;
    }

    // The window (a UI poster handle, 0 for none) and the message number for questions.
    void SetOwner(uint32_t window, uint32_t message);

    // Nothing while running. Otherwise sets running and keep running and runs Run on a
    // new detached thread; when no thread can be created both flags are cleared again.
    void Start();

    void SetTotal(int64_t total);
    void SetPosition(int64_t position);
    void GetProgress(int64_t& position, int64_t& total) const;
    // position x 100 / total, truncated towards zero; 0 for a total of 0.
    int32_t Percent() const;

    bool IsRunning() const { return running_; }

    // Called by the job on its thread: stores the question, posts it to the owner and
    // waits without limit for the answer. 0 at once without an owner, while another
    // question waits, or when the message cannot be posted (the window is gone).
    int32_t Ask(const std::wstring& text, uint32_t style, const std::wstring& caption);
    // The owner's answer to the waiting question; ignored when no question waits (or it
    // was already answered or woken).
    void Answer(int32_t code);
    // The owner stores the chosen name into the question text before it answers.
    void SetReplyText(const std::wstring& text);

    std::wstring QuestionText() const;
    uint32_t QuestionStyle() const;
    std::wstring QuestionCaption() const;

    // Clears keep running, calls OnStop, then waits 100 ms at a time until running is
    // clear.
    void StopAndWait();
    // The same, but before each wait it also wakes a job that waits for an answer; that
    // job's Ask returns the answer last stored.
    void StopAndWake();

  protected:
    // The work; see the contract above.
    virtual void Run() = 0;
    // Called by StopAndWait and StopAndWake after keep running was cleared (a job sets
    // the cancel flag of its running file operation here).
    virtual void OnStop() {}

    bool KeepRunning() const { return keep_running_; }
    // The last action of Run.
    void ClearRunning() { running_ = false; }

  private:
    static void ThreadMain(Processor* job);
    // Ends a waiting question without an answer (the answer last stored stays).
    void WakeQuestion();

    std::atomic<bool> running_{false};
    std::atomic<bool> keep_running_{false};

    mutable std::mutex lock_;  // guards everything below
    std::condition_variable question_changed_;
    int64_t total_ = 0;
    int64_t position_ = 0;
    uint32_t owner_window_ = 0;
    uint32_t question_message_ = 0;
    std::wstring question_text_;
    uint32_t question_style_ = 0;
    std::wstring question_caption_;
    int32_t answer_ = 0;
    bool question_waiting_ = false;  // from the post of a question until Ask has returned
    bool question_ended_ = false;    // answered or woken
};
