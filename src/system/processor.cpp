/*
 * Runs a job on a detached thread and lets it put questions to the owner's window. Start launches
 * ThreadMain, which calls Run; since the thread cannot be joined, the destructor and the two stop
 * methods poll running_ until it is false. Progress and the question's state are shared under
 * lock_, and question_changed_ wakes the job waiting in Ask.
 */
#include "system/processor.h"

#include <chrono>
#include <exception>
#include <system_error>
#include <thread>

#include "platform/code_page.h"
#include "platform/ui_poster.h"
#include "system/program_log.h"
#include "system/utils_error.h"

namespace {

constexpr auto kPollInterval = std::chrono::milliseconds(100);

}  // namespace

Processor::~Processor() {
    keep_running_ = false;
    while (running_) {
        // Repeated on every pass, because the job may ask again after an earlier question was
        // ended.
        WakeQuestion();
        std::this_thread::sleep_for(kPollInterval);
    }
}

void Processor::SetOwner(uint32_t window, uint32_t message) {
    std::lock_guard<std::mutex> lock(lock_);
    owner_window_ = window;
    question_message_ = message;
}

void Processor::Start() {
    // The exchange lets one caller through: a second Start while a job runs changes nothing.
    if (running_.exchange(true))
        return;
    keep_running_ = true;
    try {
        std::thread(&Processor::ThreadMain, this).detach();
    } catch (const std::system_error&) {
        // No thread exists to clear running_, so it is reset here; otherwise the destructor would
        // wait for ever.
        keep_running_ = false;
        running_ = false;
    }
}

void Processor::ThreadMain(Processor* job) {
    // An exception must not end the program, nor leave running set for ever (the owner
    // and the destructor wait for it). A job that throws has not cleared running yet, so
    // the object still exists here.
    try {
        job->Run();
        // Leaves without touching job: after a normal Run the owner may already have destroyed it.
        return;
    } catch (const utils::UtilsErrorUserAbort&) {
        // A cancellation is logged nowhere.
    } catch (const utils::UtilsError& error) {
        ProgramLog().Log(0, L"Processor: job ended by an error: %s", error.First());
    } catch (const std::exception& error) {
        ProgramLog().Log(0, L"Processor: job ended by an exception: %s",
                         platform::from_utf8(error.what()));
    } catch (...) {
        ProgramLog().Log(0, L"Processor: job ended by an unknown exception");
    }
    // Must stay the last access to job, since a waiting destructor can finish as soon as this is
    // false.
    job->running_ = false;
}

void Processor::SetTotal(int64_t total) {
    std::lock_guard<std::mutex> lock(lock_);
    total_ = total;
}

void Processor::SetPosition(int64_t position) {
    std::lock_guard<std::mutex> lock(lock_);
    position_ = position;
}

void Processor::GetProgress(int64_t& position, int64_t& total) const {
    std::lock_guard<std::mutex> lock(lock_);
    position = position_;
    total = total_;
}

int32_t Processor::Percent() const {
    std::lock_guard<std::mutex> lock(lock_);
    if (total_ == 0)
        return 0;
    // Multiplied before dividing, so the fraction is cut only at the end: 1 of 3 gives 33.
    return static_cast<int32_t>(position_ * 100 / total_);
}

int32_t Processor::Ask(const std::wstring& text, uint32_t style, const std::wstring& caption) {
    uint32_t window = 0;
    uint32_t message = 0;
    {
        std::lock_guard<std::mutex> lock(lock_);
        // One question at a time: without an owner window, or while another question waits, the
        // answer is 0 at once.
        if (owner_window_ == 0 || question_waiting_)
            return 0;
        question_text_ = text;
        question_style_ = style;
        question_caption_ = caption;
        question_waiting_ = true;
        question_ended_ = false;
        window = owner_window_;
        message = question_message_;
    }
    // The lock is not held while posting, so the owner's side can call QuestionText or Answer,
    // which take it too.
    std::unique_lock<std::mutex> lock(lock_, std::defer_lock);
    if (!platform::post_to_ui(window, message, 0, 0)) {
        // Nobody will answer: waiting would never end.
        lock.lock();
        question_waiting_ = false;
        return 0;
    }
    lock.lock();
    // An answer given before this wait begins is not lost, because question_ended_ is then already
    // true and the wait returns at once.
    question_changed_.wait(lock, [this] { return question_ended_; });
    question_waiting_ = false;
    question_ended_ = false;
    return answer_;
}

void Processor::Answer(int32_t code) {
    std::lock_guard<std::mutex> lock(lock_);
    // Only the first answer to a waiting question counts; late or repeated ones are dropped.
    if (!question_waiting_ || question_ended_)
        return;
    answer_ = code;
    question_ended_ = true;
    question_changed_.notify_all();
}

void Processor::WakeQuestion() {
    std::lock_guard<std::mutex> lock(lock_);
    if (!question_waiting_ || question_ended_)
        return;
    question_ended_ = true;
    question_changed_.notify_all();
}

void Processor::SetReplyText(const std::wstring& text) {
    std::lock_guard<std::mutex> lock(lock_);
    // The reply replaces the question's own text, so the job reads it with QuestionText after Ask
    // returns and before its next Ask.
    question_text_ = text;
}

std::wstring Processor::QuestionText() const {
    std::lock_guard<std::mutex> lock(lock_);
    return question_text_;
}

uint32_t Processor::QuestionStyle() const {
    std::lock_guard<std::mutex> lock(lock_);
    return question_style_;
}

std::wstring Processor::QuestionCaption() const {
    std::lock_guard<std::mutex> lock(lock_);
    return question_caption_;
}

void Processor::StopAndWait() {
    // Cleared before OnStop, so whatever OnStop sets going already finds the job told to stop.
    keep_running_ = false;
    OnStop();
    while (running_)
        std::this_thread::sleep_for(kPollInterval);
}

// Like StopAndWait, but also ends a waiting question on every pass, so a job blocked in Ask can go
// on to its end without the owner answering.
void Processor::StopAndWake() {
    keep_running_ = false;
    OnStop();
    while (running_) {
        WakeQuestion();
        std::this_thread::sleep_for(kPollInterval);
    }
}
