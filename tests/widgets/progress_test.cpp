/*
 * Tests the progress bar, the notice, the countdown and the dialog that runs a worker job, using
 * two clocks: the harness clock, which a test moves with Advance, and real time for the worker
 * thread. Script queues a function for a modal loop still to open, so scripts are written before
 * DoModal and run inside it, in order. A job test first waits in real time for the worker to reach
 * a state, then advances the harness clock so that the dialog notices it.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "dialog_support.h"
#include "system/gui/text_measure.h"
#include "system/processor.h"
#include "widgets/msg_dlg.h"
#include "widgets/my_static_display.h"
#include "widgets/notify_wnd.h"
#include "widgets/processors_dlg.h"
#include "widgets/progress_bar.h"
#include "widgets/text_edit_dlg.h"

namespace {

using namespace std::chrono_literals;

class ProgressTest : public test::DialogTest {};

// Waits (real time, bounded) until pred holds.
template <typename Pred>
bool wait_real(Pred pred, std::chrono::milliseconds limit = 5000ms) {
    // The real clock is needed, because a worker thread does not run on the harness clock. The
    // predicate is polled on the calling thread, which dispatches no window messages of its own
    // meanwhile.
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// Aborts the test program when the guarded scope does not end in time: a hang between the
// UI thread and a worker would otherwise stop the whole suite.
class HangGuard {
  public:
    explicit HangGuard(std::chrono::seconds limit)
        : thread_([this, limit] {
              std::unique_lock<std::mutex> lock(mutex_);
              // The predicate covers both orders: if done_ is set before this wait begins, it
              // returns at once, and a spurious wake-up goes back to waiting. Only a timeout with
              // done_ still false aborts.
              if (!done_cv_.wait_for(lock, limit, [this] { return done_; })) {
                  std::fprintf(stderr, "HangGuard: the guarded scope hangs\n");
                  std::abort();
              }
          }) {}
    ~HangGuard() {
        {
            // done_ changes under the lock, so the watcher cannot miss it between its check and
            // its sleep.
            std::lock_guard<std::mutex> lock(mutex_);
            done_ = true;
        }
        done_cv_.notify_all();
        thread_.join();
    }

  private:
    std::mutex mutex_;
    std::condition_variable done_cv_;
    bool done_ = false;
    // Must stay the last member: members are initialised in order of declaration, and the thread
    // uses the mutex, the condition variable and done_ as soon as it starts.
    std::thread thread_;
};

// --- Bars and notices ------------------------------------------------------------------

TEST_F(ProgressTest, BarFillFollowsThePercentClippedToTheBar) {
    UseSoftKeys();
    widgets::ProgresBar bar;
    ASSERT_TRUE(bar.Create(&recMain_, 10, 10, 210, 30, drawing_style().Brushes[16]));
    EXPECT_EQ(bar.TextFont()->Height(), -20);
    struct Case {
        int percent;
        int right;
    };
    // The bar is 200 wide and the fill starts at 1. At 0 percent right equals left, so the fill is
    // empty; 50 gives 200 * 50 / 100 = 100; 150 is clipped to the same 200 as 100.
    for (const Case& c : std::vector<Case>{{0, 1}, {50, 100}, {100, 200}, {150, 200}}) {
        bar.SetValue(c.percent, L"x");
        EXPECT_EQ(bar.FillRect(), gfx::Rect(1, 1, c.right, 20)) << c.percent;
    }
    // 100 % fills the whole inside of the frame; 0 % shows the white background only.
    const gfx::Colour fill = drawing_style().Brushes[16]->GetColour();
    const gfx::Colour white(255, 255, 255);
    bar.SetValue(100, L"");
    // With columns 0 to 199 and a frame one pixel thick, 198 is the last column inside it.
    EXPECT_EQ(bar.Buffer().GetPixel(198, 10), fill);
    EXPECT_EQ(bar.Buffer().GetPixel(0, 10), gfx::Colour(0, 0, 0));  // the frame
    bar.SetValue(0, L"");
    EXPECT_EQ(bar.Buffer().GetPixel(1, 10), white);
    EXPECT_EQ(bar.Buffer().GetPixel(198, 10), white);
}

TEST_F(ProgressTest, NotifyProgressCountsWholePercentsUpToAHundred) {
    UseSoftKeys();
    struct Case {
        int start;
        int end;
        int steps;
        int finalPercent;
        int stepsPerChange;  // 0: not checked
        bool byOne;          // each change adds one percent
    };
    // Over 1000 steps the percent moves at each tenth one. Over 150, a step is worth about 0.67
    // percent, so no number may be skipped; steps 151 to 200 of the third case must leave it at
    // 100.
    const std::vector<Case> cases{
        {0, 1000, 1000, 100, 10, true},
        {0, 150, 150, 100, 0, true},
        {0, 150, 200, 100, 0, true},  // more steps than the range
        {0, 50, 50, 100, 0, false},   // two percent a step
        {5, 5, 1, 100, 0, false},     // an empty range is done at once
    };
    for (const Case& c : cases) {
        widgets::NotifyProgress progress;
        progress.Begin(L"Copying", false, true, c.start, c.end);
        ASSERT_NE(progress.Notice(), nullptr);
        int last = 0;
        int changes = 0;
        int highest = 0;
        for (int i = 1; i <= c.steps; ++i) {
            progress.Step();
            // Taken at each step, since a value above 100 that fell back later would not show in
            // the final check.
            highest = std::max(highest, progress.Percent());
            if (progress.Percent() != last) {
                ++changes;
                if (c.stepsPerChange) {
                    EXPECT_EQ(i % c.stepsPerChange, 0) << "step " << i;
                }
                if (c.byOne) {
                    EXPECT_EQ(progress.Percent(), last + 1) << "step " << i;
                }
                last = progress.Percent();
            }
        }
        EXPECT_EQ(progress.Percent(), c.finalPercent) << c.end;
        EXPECT_LE(highest, 100);
        EXPECT_EQ(progress.Notice()->Bar()->Text(), L"100%");
        progress.End();
    }
}

TEST_F(ProgressTest, EndGivesTheMainWindowItsEnabledStateBack) {
    UseSoftKeys();
    // Both start states are tried, because End must restore the state that Begin found and not
    // simply enable the window. The second End must leave the restored state alone.
    for (bool enabled : {true, false}) {
        recMain_.EnableWindow(enabled);
        widgets::NotifyProgress progress;
        progress.Begin(L"", false, false, 0, 10);
        EXPECT_EQ(progress.Notice(), nullptr);
        EXPECT_FALSE(recMain_.IsWindowEnabled());
        progress.End();
        progress.End();
        EXPECT_EQ(recMain_.IsWindowEnabled(), enabled);
    }
    recMain_.EnableWindow(true);
}

// A dialog's step with a notice (the information page's log export): the disabled main
// window took the focus from the dialog's window, and End gives it back, else no key would
// reach the dialog that is still open.
TEST_F(ProgressTest, EndGivesTheFocusBack) {
    UseSoftKeys();
    ui::Window field;
    ASSERT_TRUE(field.Create(L"Wnd", L"", ui::WS_CHILD | ui::WS_VISIBLE, {300, 300, 310, 310},
                             &recMain_, 5));
    ASSERT_TRUE(field.SetFocus());
    widgets::NotifyProgress progress;
    progress.Begin(L"Working", false, false, 0, 10);
    EXPECT_EQ(ui::Window::GetFocus(), nullptr);
    progress.End();
    EXPECT_EQ(ui::Window::GetFocus(), &field);
    // A window that went meanwhile gets nothing.
    ASSERT_TRUE(field.SetFocus());
    progress.Begin(L"Working", false, false, 0, 10);
    field.DestroyWindow();
    progress.End();
    EXPECT_EQ(ui::Window::GetFocus(), nullptr);
}

TEST_F(ProgressTest, NoticeIsAsWideAsItsTextOrTheDeviceMessage) {
    UseSoftKeys();
    const int w = r6600::screen_area().width;
    const gfx::FontPtr& font = drawing_style().Fonts[1];
    struct Case {
        std::wstring text;
        std::wstring measured;
    };
    for (const Case& c : std::vector<Case>{{L"", L"Device Initialisation"},
                                           {std::wstring(80, L'W'), std::wstring(80, L'W')}}) {
        widgets::CNotifyWnd notice(c.text, true, false);
        // The notice takes 5/4 of the text's width, but at least a fifth of the screen and at most
        // all of it. On a screen 1000 wide, a text of 300 gives max(200, 375) = 375. An empty text
        // is measured as the device message.
        const int expected =
            std::min(std::max(w / 5, measure_text_with_font(font, c.measured).cx * 5 / 4), w);
        const gfx::Rect r = notice.GetNormalRect();
        EXPECT_EQ(r.Width(), expected);
        EXPECT_EQ(r.right, r6600::screen_area().right);
        EXPECT_EQ(r.Height(), 3 * drawing_style().Metrics.titleLineHeight);
        EXPECT_FALSE(notice.IsWindowEnabled());
    }
}

// Records what reaches it.
class Receiver : public ui::Window {
  public:
    int keys = 0;

  protected:
    void OnKeyDown(const ui::Message&) override { ++keys; }
};

TEST_F(ProgressTest, EndAndFlushInputDropsKeysButDeliversOtherMessages) {
    UseSoftKeys();
    Receiver receiver;
    ASSERT_TRUE(receiver.Create(L"Wnd", L"", ui::WS_CHILD | ui::WS_VISIBLE, {300, 300, 310, 310},
                                &recMain_, 5));
    widgets::NotifyProgress progress;
    progress.Begin(L"Working", false, false, 0, 10);
    // Both messages are only queued here, and the test dispatches nothing before EndAndFlushInput.
    // The flush must therefore sort them: the key is thrown away, while the message from the
    // application range, 0x8000 upwards, still reaches the main window.
    receiver.PostMessage(ui::WM_KEYDOWN, ui::VK_RETURN, 0);
    recMain_.PostMessage(0x8024);
    progress.EndAndFlushInput();
    EXPECT_EQ(receiver.keys, 0);
    EXPECT_EQ(recMain_.appMessages, std::vector<uint32_t>{0x8024});
    receiver.DestroyWindow();
}

// --- Countdown -------------------------------------------------------------------------

TEST_F(ProgressTest, CountdownShowsWholeSecondsOfAtLeastOneTotal) {
    UseSoftKeys();
    struct Case {
        double longest;
        int32_t shown;
        std::wstring started;
        std::wstring refreshed;
        int fillRight;
    };
    // A longest time of 0.3 is shown as a total of 1, and 9.6 as 10. The fill follows shown /
    // total: 5 / 10 of the 200 wide bar ends at 100.
    const std::vector<Case> cases{
        {0.3, 0, L"0s/1s", L"0s/1s", 1},
        {10.0, 5, L"0s/10s", L"5s/10s", 100},
        {9.6, 10, L"0s/10s", L"10s/10s", 200},
    };
    for (const Case& c : cases) {
        double longest = c.longest;
        int32_t shown = 0;
        widgets::MeasCountDownWnd bar({[&longest] { return longest; }, [&shown] { return shown; }});
        ASSERT_TRUE(bar.Create(&recMain_, 0, 0, 200, 20, drawing_style().Brushes[16]));
        bar.Start();
        EXPECT_EQ(bar.Text(), c.started);
        // The total is taken at the start only.
        longest = 1000.0;
        shown = c.shown;
        bar.Refresh();
        EXPECT_EQ(bar.Text(), c.refreshed);
        EXPECT_EQ(bar.FillRect().right, c.fillRight) << c.longest;
    }
}

// --- Jobs ----------------------------------------------------------------------------------

class FakeJob : public Processor {
  public:
    // The worker uses the members of this class, so it must have stopped before they are
    // destroyed; a base class destructor would come too late.
    ~FakeJob() override { StopAndWait(); }

    int questions = 0;
    std::atomic<bool> askNow{true};
    std::atomic<bool> release{false};
    std::atomic<int> answered{0};
    // Filled by the worker without a lock. The tests read both lists only after the job has ended.
    std::vector<int32_t> answers;
    std::vector<std::wstring> replies;

    std::wstring TargetName() override { return L"old"; }
    bool IsNameFree(const std::wstring& name) override { return name != L"taken"; }

  protected:
    void Run() override {
        SetTotal(100);
        SetPosition(40);
        for (int i = 0; i < questions; ++i) {
            // Checking KeepRunning lets a cancelled job leave this wait, after which it still goes
            // on to Ask.
            while (!askNow && KeepRunning())
                std::this_thread::sleep_for(1ms);
            const int32_t answer = Ask(L"File exists", 0x2000 | 0x800, L"Copy");
            answers.push_back(answer);
            replies.push_back(QuestionText());
            // Counted after both lists are filled, so whoever sees the count can rely on the
            // entries being there.
            ++answered;
        }
        while (KeepRunning() && !release)
            std::this_thread::sleep_for(1ms);
        // Cleared last: once IsRunning is false, Run has nothing more to record.
        ClearRunning();
    }
};

TEST_F(ProgressTest, JobThatEndsBeforeTheFirstTickEndsTheDialogAtIt) {
    UseSoftKeys();
    FakeJob job;
    job.release = true;
    widgets::ProcessorsDlg dialog(L"Copying", &job);
    const int64_t start = harness_.Now();
    Script([&] {
        ASSERT_TRUE(wait_real([&] { return !job.IsRunning(); }));
        // The job has ended, yet at 199 ms the dialog is still open: it acts on that at its 200 ms
        // tick, which the one further millisecond reaches.
        harness_.Advance(199);
        EXPECT_TRUE(dialog.InModalLoop());
        harness_.Advance(1);
    });
    // DoModal would block for good if the dialog missed the end of the job; the guard turns that
    // into an abort.
    HangGuard guard(30s);
    EXPECT_EQ(dialog.DoModal(), 0);
    EXPECT_EQ(harness_.Now() - start, 200);
}

// Built empty and given its title and job afterwards, the dialog runs the job as when it
// is given both at once.
TEST_F(ProgressTest, DialogGivenItsJobAfterConstructionRunsIt) {
    UseSoftKeys();
    FakeJob job;
    job.release = true;
    widgets::ProcessorsDlg dialog;
    dialog.SetProcessor(L"Copying", &job);
    std::wstring title;
    Script([&] {
        if (auto* label = dynamic_cast<widgets::MyStaticDisplay*>(dialog.GetDlgItem(1)))
            title = label->GetStoredText();
        ASSERT_TRUE(wait_real([&] { return !job.IsRunning(); }));
        harness_.Advance(200);
    });
    HangGuard guard(30s);
    EXPECT_EQ(dialog.DoModal(), 0);
    EXPECT_FALSE(job.IsRunning());
    EXPECT_EQ(title, L"Copying");
}

TEST_F(ProgressTest, QuestionsOpenBelowTheDialogAndRenameAsksUntilTheNameIsValid) {
    UseSoftKeys();
    FakeJob job;
    job.questions = 2;
    // Holds the worker at 40 percent until the bar has been checked, so no question can come in
    // between.
    job.askNow = false;
    widgets::ProcessorsDlg dialog(L"Copying", &job);
    ui::EventLoop& loop = harness_.Loop();
    auto question_arrives = [&] {
        return wait_real(
            [&] {
                // The queue is only looked at, not emptied; RunUntilIdle below dispatches the
                // message. A second answer also ends the wait, as no further question will come.
                return job.answered >= 2 ||
                       loop.HasQueuedMessage(dialog.Handle(), kProcessorQuestionMessage,
                                             kProcessorQuestionMessage);
            },
            100ms);
    };
    std::vector<std::wstring> seen;
    auto entry = [&]() { return dynamic_cast<widgets::CTextEditDlg*>(Innermost()); };

    Script([&] {  // the progress dialog
        // The bar stays empty until the first tick, whatever the worker has reached by then.
        EXPECT_EQ(dialog.Bar().Text(), L"");
        ASSERT_TRUE(wait_real([&] { return job.Percent() == 40; }));
        harness_.Advance(200);
        EXPECT_EQ(dialog.Bar().Text(), L"40%");
        job.askNow = true;
        // Each question runs its nested boxes from here, until both are answered.
        const auto end = std::chrono::steady_clock::now() + 20s;
        while (job.answered < 2 && std::chrono::steady_clock::now() < end) {
            question_arrives();
            harness_.RunUntilIdle();
        }
        job.release = true;
        ASSERT_TRUE(wait_real([&] { return !job.IsRunning(); }));
        harness_.Advance(200);
    });
    Script([&] {  // first question
        auto* box = dynamic_cast<widgets::CMsgDlg*>(Innermost());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->Title(), L"Copy");
        EXPECT_EQ(box->Message(), L"File exists");
        EXPECT_EQ(box->GetNormalRect().top, dialog.GetNormalRect().bottom);
        harness_.Key(ui::VK_F2 + 3);  // Rename
    });
    Script([&] {  // the name, not valid
        ASSERT_NE(entry(), nullptr);
        seen.push_back(entry()->Field().GetWindowText());
        EXPECT_FALSE(dialog.IsWindowVisible()) << "hidden while the name is asked";
        // Typing replaces the offered name rather than adding to it: the next entry holds just
        // a*b.
        harness_.Chars(L"a*b");
        harness_.Key(ui::VK_RETURN);
    });
    Script([&] {
        auto* box = dynamic_cast<widgets::CMsgDlg*>(Innermost());
        ASSERT_NE(box, nullptr);
        seen.push_back(box->Title());
        harness_.Key(ui::VK_RETURN);
    });
    Script([&] {  // asked again with the entered text; an empty name gives up
        ASSERT_NE(entry(), nullptr);
        seen.push_back(entry()->Field().GetWindowText());
        entry()->Field().SetText(L"");
        harness_.Key(ui::VK_RETURN);
    });
    Script({}, ui::VK_F2 + 3);  // second question: Rename
    Script([&] {                // a name that is taken, then a free one
        // This name has no wrong characters but IsNameFree refuses it, which leads to a different
        // box from the one for a*b.
        harness_.Chars(L"taken");
        harness_.Key(ui::VK_RETURN);
    });
    Script([&] {
        auto* box = dynamic_cast<widgets::CMsgDlg*>(Innermost());
        ASSERT_NE(box, nullptr);
        seen.push_back(box->Title());
        harness_.Key(ui::VK_RETURN);
    });
    Script([&] {
        harness_.Chars(L"new");
        harness_.Key(ui::VK_RETURN);
    });

    HangGuard guard(60s);
    EXPECT_EQ(dialog.DoModal(), 0);
    // A script left over would mean that an expected box never opened.
    EXPECT_EQ(harness_.PendingScripts(), 0u);
    EXPECT_EQ(seen, (std::vector<std::wstring>{L"old", L"Wrong name", L"a*b", L"taken exists"}));
    // The first question ends through the empty name, the second through the free one, which
    // reaches the job by QuestionText.
    EXPECT_EQ(job.answers, (std::vector<int32_t>{kAnswerRenameAbandoned, kAnswerNewName}));
    ASSERT_EQ(job.replies.size(), 2u);
    EXPECT_EQ(job.replies[1], L"new");
}

TEST_F(ProgressTest, CancelWhileTheWorkerEntersAQuestionEndsWithoutAHang) {
    UseSoftKeys();
    FakeJob job;
    job.questions = 1;
    job.askNow = false;
    widgets::ProcessorsDlg dialog(L"Copying", &job);
    ui::EventLoop& loop = harness_.Loop();
    bool questionShown = false;

    Script([&] {  // the progress dialog: Esc asks whether to cancel
        // Handling this key opens the cancel box, so RunUntilIdle returns only after the next
        // script has closed it.
        harness_.Key(ui::VK_ESCAPE);
        harness_.RunUntilIdle();
        ASSERT_TRUE(wait_real([&] { return !job.IsRunning(); }));
        harness_.Advance(200);
    });
    Script([&] {  // the cancel question: the worker asks now, then Yes
        auto* box = dynamic_cast<widgets::CMsgDlg*>(Innermost());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->Title(), L"Cancel?");
        job.askNow = true;
        // This waits without dispatching, so the worker's question is still queued when Yes is
        // pressed. At that moment the dialog wants the worker to stop while the worker wants an
        // answer from the dialog, and neither may wait for the other.
        ASSERT_TRUE(wait_real([&] {
            return loop.HasQueuedMessage(dialog.Handle(), kProcessorQuestionMessage,
                                         kProcessorQuestionMessage);
        }));
        harness_.Key(ui::VK_F2);
    });
    Script([&] {  // only when a question box opens after all
        questionShown = true;
        harness_.Key(ui::VK_ESCAPE);
    });

    HangGuard guard(30s);
    EXPECT_EQ(dialog.DoModal(), 0);
    EXPECT_FALSE(questionShown);
    EXPECT_FALSE(job.IsRunning());
    // Ask did return to the worker, though no box was shown; without that the job could not have
    // ended.
    EXPECT_EQ(job.answers.size(), 1u);
}

}  // namespace
