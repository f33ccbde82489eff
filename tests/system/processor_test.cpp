/*
 * Drives Processor through small jobs whose work each test supplies, and checks starting,
 * progress, stopping, questions and destruction. Start lets Run work on another thread, so the
 * tests poll IsRunning or wait for a post before they look at results. A question travels from Ask
 * in the job through the registered poster to an owner, whose Answer wakes the job again. Results
 * are read after the job has gone idle, since Run stores them before it clears the running state.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "platform/ui_poster.h"
#include "program_log_fixture.h"
#include "system/processor.h"

namespace {

using namespace std::chrono_literals;

// Polls the condition for at most ten seconds.
bool wait_until(const std::function<bool()>& condition) {
    // The steady clock is used because a change of the system time must not shorten or stretch the
    // limit.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// A job whose work is given by the test; it keeps the contract of clearing running last.
class ScriptedJob : public Processor {
  public:
    explicit ScriptedJob(std::function<void(ScriptedJob&)> body) : body_(std::move(body)) {}
    // The job thread uses body_, which is destroyed before ~Processor begins, so the thread has to
    // end here and not in the base destructor.
    ~ScriptedJob() override { StopAndWait(); }

    // Lets the body, which is a lambda outside the class, ask whether a stop was requested.
    bool ShouldGoOn() const { return KeepRunning(); }
    std::atomic<int> stops{0};

  protected:
    // When body_ throws, ClearRunning is skipped; the job then becomes idle only if the base class
    // handles the exception.
    void Run() override {
        body_(*this);
        ClearRunning();
    }
    void OnStop() override { ++stops; }

  private:
    std::function<void(ScriptedJob&)> body_;
};

// Stands in for the window layer: records each post and hands it to the test's owner.
class FakePoster : public platform::UiPoster {
  public:
    // The registration is global, so only one poster can be active at a time. Tests declare it
    // before a local job, so that the job is destroyed first and never posts to a dead object.
    FakePoster() { platform::set_ui_poster(this); }
    ~FakePoster() override { platform::set_ui_poster(nullptr); }

    bool Post(uint32_t window, uint32_t message, uintptr_t wparam, intptr_t lparam) override {
        std::lock_guard<std::mutex> lock(mutex_);
        last_window = window;
        last_message = message;
        last_wparam = wparam;
        last_lparam = lparam;
        ++posts;
        changed_.notify_all();
        return true;
    }
    // Waits until the given number of posts arrived.
    bool WaitForPosts(int count) {
        std::unique_lock<std::mutex> lock(mutex_);
        // The predicate is checked before waiting, so a post that arrived earlier still counts and
        // no wake-up is lost. The result is false after ten seconds without enough posts.
        return changed_.wait_for(lock, 10s, [&] { return posts >= count; });
    }

    uint32_t last_window = 0;
    uint32_t last_message = 0;
    // Starts at 99 so that the zeros a test expects must have been written by Post.
    uintptr_t last_wparam = 99;
    intptr_t last_lparam = 99;
    int posts = 0;

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
};

TEST(Processor, Percent) {
    struct Case {
        int64_t position;
        int64_t total;
        int32_t percent;
    };
    // A total of zero gives 0 instead of a division by zero. The result is cut off, not rounded: 2
    // of 3 is 66.67 and gives 66.
    const Case cases[] = {
        {0, 0, 0},
        {5, 0, 0},
        {1, 3, 33},
        {2, 3, 66},
        {3, 3, 100},
        // Byte counts beyond 32 bits.
        {int64_t(1) << 40, int64_t(1) << 41, 50},
    };
    ScriptedJob job([](ScriptedJob&) {});
    for (const Case& c : cases) {
        job.SetTotal(c.total);
        job.SetPosition(c.position);
        EXPECT_EQ(job.Percent(), c.percent) << c.position << "/" << c.total;
        int64_t position = 0;
        int64_t total = 0;
        job.GetProgress(position, total);
        EXPECT_EQ(position, c.position);
        EXPECT_EQ(total, c.total);
    }
}

TEST(Processor, SecondStartWhileRunningChangesNothing) {
    // The body captures these by reference, so they stand before the job: locals are destroyed in
    // reverse order, and the job thread has ended before they go.
    std::atomic<int> runs{0};
    std::atomic<bool> release{false};
    ScriptedJob job([&](ScriptedJob&) {
        ++runs;
        while (!release)
            std::this_thread::sleep_for(1ms);
    });
    EXPECT_FALSE(job.IsRunning());
    job.Start();
    // Checked without polling: the job has to count as running as soon as Start returns, even if
    // its thread has not reached Run yet.
    EXPECT_TRUE(job.IsRunning());
    ASSERT_TRUE(wait_until([&] { return runs == 1; }));
    // The body is still held by release here, so a second run, whether at once or queued, would
    // raise runs to 2.
    job.Start();
    release = true;
    ASSERT_TRUE(wait_until([&] { return !job.IsRunning(); }));
    EXPECT_EQ(runs, 1);

    // A finished job may be started again.
    job.Start();
    ASSERT_TRUE(wait_until([&] { return !job.IsRunning(); }));
    EXPECT_EQ(runs, 2);
}

TEST(Processor, AskWithoutOwnerOrPosterAnswersZero) {
    // Starts at -1, so an answer of 0 shows that Ask really returned.
    std::atomic<int32_t> answer{-1};
    ScriptedJob job([&](ScriptedJob& self) { answer = self.Ask(L"Overwrite?", 4, L"Copy"); });
    job.Start();
    ASSERT_TRUE(wait_until([&] { return !job.IsRunning(); }));
    EXPECT_EQ(answer, 0);

    // An owner window but nothing that delivers the message (no window layer): waiting
    // would never end.
    job.SetOwner(7, kProcessorQuestionMessage);
    answer = -1;
    job.Start();
    ASSERT_TRUE(wait_until([&] { return !job.IsRunning(); }));
    EXPECT_EQ(answer, 0);
}

TEST(Processor, OwnerOnAnotherThreadAnswersWithANewName) {
    FakePoster poster;
    std::atomic<int32_t> answer{-1};
    // A plain string is enough: the job writes it before clearing running, and the test reads it
    // after IsRunning has turned false.
    std::wstring name_after;
    ScriptedJob job([&](ScriptedJob& self) {
        answer = self.Ask(L"Item exists", 0x23, L"Copy");
        name_after = self.QuestionText();
    });
    job.SetOwner(7, kProcessorQuestionMessage);

    std::wstring shown_text;
    uint32_t shown_style = 0;
    std::wstring shown_caption;
    std::thread owner([&] {
        if (!poster.WaitForPosts(1))
            return;
        shown_text = job.QuestionText();
        shown_style = job.QuestionStyle();
        shown_caption = job.QuestionCaption();
        // The reply text has to be in place before Answer, because Answer wakes the job, which
        // reads QuestionText at once. By then the text is the new name and no longer the question.
        job.SetReplyText(L"B");
        job.Answer(kAnswerNewName);
    });
    job.Start();
    owner.join();
    ASSERT_TRUE(wait_until([&] { return !job.IsRunning(); }));

    EXPECT_EQ(poster.last_window, 7u);
    // Written as a number, like 8192 below, so that a changed constant fails the test.
    EXPECT_EQ(poster.last_message, 32796u);
    EXPECT_EQ(poster.last_wparam, 0u);
    EXPECT_EQ(poster.last_lparam, 0);
    EXPECT_EQ(shown_text, L"Item exists");
    EXPECT_EQ(shown_style, 0x23u);
    EXPECT_EQ(shown_caption, L"Copy");
    EXPECT_EQ(answer, 8192);
    EXPECT_EQ(name_after, L"B");
}

TEST(Processor, StopAndWakeEndsAWaitingQuestionWithoutAStaleAnswer) {
    FakePoster poster;
    std::atomic<int32_t> answer{-1};
    std::atomic<bool> saw_stop{false};
    ScriptedJob job([&](ScriptedJob& self) {
        answer = self.Ask(L"Overwrite?", 4, L"Copy");
        saw_stop = !self.ShouldGoOn();
    });
    job.SetOwner(7, kProcessorQuestionMessage);
    // An answer while nothing waits is dropped, so it cannot answer a later question.
    job.Answer(6);
    job.Start();
    ASSERT_TRUE(poster.WaitForPosts(1));
    job.StopAndWake();
    // No polling here: StopAndWake may return only after the job has ended, which also makes the
    // results below complete.
    EXPECT_FALSE(job.IsRunning());
    EXPECT_EQ(answer, 0);
    // An answer of 0 alone does not tell the job why the question ended; KeepRunning does.
    EXPECT_TRUE(saw_stop);
    EXPECT_EQ(job.stops, 1);
}

TEST(Processor, StopAndWaitStopsALoopingJob) {
    std::atomic<int64_t> steps{0};
    ScriptedJob job([&](ScriptedJob& self) {
        self.SetTotal(1000000);
        while (self.ShouldGoOn()) {
            self.SetPosition(++steps);
            std::this_thread::sleep_for(1ms);
        }
    });
    job.Start();
    ASSERT_TRUE(wait_until([&] { return steps > 2; }));
    job.StopAndWait();
    EXPECT_FALSE(job.IsRunning());
    EXPECT_EQ(job.stops, 1);
    // The loop takes a step about every millisecond, so a thread that was still alive would raise
    // the count during the 20 ms pause.
    const int64_t stopped_at = steps;
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(steps, stopped_at);
}

// A job without members of its own: it may still be inside Run while ~Processor runs.
std::atomic<int32_t> g_destroyed_job_answer{-1};
std::atomic<bool> g_destroyed_job_finished{false};

// Unlike ScriptedJob it has no destructor that stops the job, so ~Processor alone must wake Ask
// and wait for the thread.
class AskingJob : public Processor {
  protected:
    void Run() override {
        g_destroyed_job_answer = Ask(L"Overwrite?", 4, L"Copy");
        g_destroyed_job_finished = true;
        ClearRunning();
    }
};

TEST(Processor, DestroyingAJobThatWaitsForAnAnswerWakesIt) {
    FakePoster poster;
    auto* job = new AskingJob;
    job->SetOwner(7, kProcessorQuestionMessage);
    job->Start();
    ASSERT_TRUE(poster.WaitForPosts(1));

    // Guard against a hang: the destruction runs on its own thread.
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> destroyed = done->get_future();
    // Detached and holding its own reference to the promise, so that after a timeout the test can
    // return while this thread still hangs. Joining it would hang the test as well.
    std::thread([job, done] {
        delete job;
        done->set_value();
    }).detach();
    ASSERT_EQ(destroyed.wait_for(10s), std::future_status::ready) << "the destructor hangs";
    // True only if the destructor waited until Run had come past the question.
    EXPECT_TRUE(g_destroyed_job_finished);
    EXPECT_EQ(g_destroyed_job_answer, 0);
}

class ProcessorLog : public test::ProgramLogTest {};

TEST_F(ProcessorLog, AnExceptionFromRunLeavesTheJobIdle) {
    ScriptedJob job([](ScriptedJob&) { throw std::runtime_error("disk gone"); });
    job.Start();
    ASSERT_TRUE(wait_until([&] { return !job.IsRunning(); }));
    const std::vector<std::string> messages = ProgramMessages();
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back(), "Processor: job ended by an exception: disk gone");

    // It can run again.
    job.Start();
    ASSERT_TRUE(wait_until([&] { return !job.IsRunning(); }));
}

}  // namespace
