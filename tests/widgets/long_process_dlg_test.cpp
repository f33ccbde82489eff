/*
 * Runs the long-process dialog on fake processes and checks what it posts, asks and shows. DoModal
 * runs the message loop on the test's thread while the process body runs on a worker. A test holds
 * the worker with WaitForRelease and lets it end with Release, so that it decides what the dialog
 * is doing at that moment. Scripts act inside the modal loop, and a nested Script answers the box
 * that the next key opens.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "core/long_process.h"
#include "dialog_support.h"
#include "texts/interface_error_texts.h"
#include "widgets/gui_long_process_dlg.h"

namespace {

using widgets::GuiLongProcessDlg;

constexpr uint32_t ENTER = ui::VK_RETURN;
constexpr uint32_t ESC = ui::VK_ESCAPE;

// A process whose body the test gives; it may wait for the test's release.
class FakeProcess : public r6600::LongProcess {
  public:
    std::function<r6600::Ret(r6600::ILongProcessListener&)> body;
    std::atomic<bool> cancelSeen{false};

    void Release() {
        std::lock_guard<std::mutex> g(lock_);
        released_ = true;
        cv_.notify_all();
    }
    void WaitForRelease() {
        std::unique_lock<std::mutex> g(lock_);
        // The predicate makes a Release that came before the wait count as well. The limit of 20
        // seconds lets the worker end even if no script reaches Release.
        cv_.wait_for(g, std::chrono::seconds(20), [this] { return released_; });
    }
    r6600::Ret Run() override {
        const r6600::Ret ret = body ? body(*GetListener()) : r6600::Ret(0);
        // Read after the body has returned, so a test that releases the process after answering
        // the question gets the flag as the answer left it.
        cancelSeen = GetListener()->Cancelled();
        return ret;
    }
    void SetFailedPath(const std::wstring& path) { error_.paths = path; }

  private:
    std::mutex lock_;
    std::condition_variable cv_;
    bool released_ = false;
};

class LongProcessTest : public test::DialogTest {
  protected:
    size_t PostedCount(uint32_t message) {
        size_t n = 0;
        for (const ui::Message& m : harness_.PostedAppMessages())
            n += m.id == message ? 1 : 0;
        return n;
    }
    // Waits in real time until the worker has posted its end.
    void WaitForFinishPosted() {
        // At most 2000 x 5 ms, about 10 seconds, so a worker that never ends fails the test
        // instead of hanging it.
        for (int i = 0; i < 2000 && PostedCount(GuiLongProcessDlg::kFinishedMessage) == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
};

TEST_F(LongProcessTest, RepeatedPercentPostsOnceAndAZeroTotalNeverMovesTheBar) {
    UseSoftKeys();
    struct Case {
        uint64_t total;
        size_t posts;
        const wchar_t* text;
    };
    // With a total of 100, done 40 gives 40%, and 1000 equal reports post one message. With a
    // total of 0 there is no percentage, so nothing is posted and the bar keeps its empty text.
    for (const Case c : {Case{100, 1, L"40%"}, Case{0, 0, L""}}) {
        FakeProcess process;
        process.body = [&c](r6600::ILongProcessListener& l) {
            l.total = c.total;
            l.done = 40;
            for (int i = 0; i < 1000; ++i)
                l.OnProgress();
            return r6600::Ret(0);
        };
        harness_.ClearPostedAppMessages();
        GuiLongProcessDlg dlg;
        dlg.SetProcess(L"Copying", &process);
        EXPECT_EQ(dlg.DoModal(), 0);
        EXPECT_EQ(PostedCount(GuiLongProcessDlg::kProgressMessage), c.posts) << c.total;
        EXPECT_EQ(dlg.Bar().Text(), c.text) << c.total;
        EXPECT_FALSE(dlg.Error().has_value());
    }
}

TEST_F(LongProcessTest, CancelQuestionSetsTheFlagOnlyOnYes) {
    UseSoftKeys();
    for (const bool yes : {false, true}) {
        FakeProcess process;
        process.body = [&process](r6600::ILongProcessListener&) {
            process.WaitForRelease();
            return r6600::Ret(0);
        };
        GuiLongProcessDlg dlg;
        dlg.SetProcess(L"Copying", &process);
        Script([&] {
            // The question opens on the key-down; the user lets go of Esc before answering.
            Script([&] {
                harness_.KeyUp(ESC);
                harness_.Key(yes ? ENTER : ESC);
            });
            // This call returns only when the question is closed, so the script that answers it
            // has to be queued before.
            harness_.Key(ESC);
            EXPECT_EQ(dlg.cancel.load(), yes);
            EXPECT_EQ(Depth(), 1u) << "the dialog stays open";
            process.Release();
        });
        EXPECT_EQ(dlg.DoModal(), 0);
        EXPECT_EQ(process.cancelSeen.load(), yes);
    }
}

TEST_F(LongProcessTest, EndWhileAskingClosesTheQuestionThenShowsTheError) {
    UseSoftKeys();
    FakeProcess process;
    process.body = [&process](r6600::ILongProcessListener&) {
        process.WaitForRelease();
        return r6600::Ret(24);
    };
    process.SetFailedPath(L"/data/a.bin");
    GuiLongProcessDlg dlg;
    dlg.SetProcess(L"Copying", &process);
    std::wstring shown;
    Script([&] {
        Script([&] {
            harness_.KeyUp(ESC);
            process.Release();
            WaitForFinishPosted();
        });
        // The first inner script leaves the question unanswered and lets the process end. This
        // second one therefore meets the error box that follows and confirms it.
        Script([&] {
            if (auto* box = dynamic_cast<widgets::CMsgDlg*>(Innermost()))
                shown = box->Message();
            harness_.Key(ENTER);
        });
        harness_.Key(ESC);
    });
    EXPECT_EQ(dlg.DoModal(), 0);
    ASSERT_TRUE(dlg.Error().has_value());
    EXPECT_NE(shown.find(fs_error_text(24)), std::wstring::npos);
    EXPECT_NE(shown.find(L"/data/a.bin"), std::wstring::npos);
    // A question closed by the end of the process does not count as a Yes.
    EXPECT_FALSE(dlg.cancel.load());
}

}  // namespace
