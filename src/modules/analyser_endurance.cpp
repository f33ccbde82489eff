// The analyser screen's repeat-measurement test: it walks the open project's sets by
// itself, measures each, waits, and moves on to the next set, the next item one level up
// and, after the last, the first row again. The runner (EnduranceTest) keeps the waits and
// the log; this file does the navigation and the measuring of each step.

#include "modules/analyser_endurance.h"

#include "graphs/graph.h"
#include "graphs/graph_page.h"
#include "graphs/trend_state.h"
#include "modules/analyser_item_list.h"
#include "modules/analyser_screen_port.h"
#include "modules/analyser_session.h"
#include "platform/ui/event_loop.h"
#include "shell/screen.h"
#include "storage/data_buffer.h"
#include "system/app_paths.h"
#include "widgets/about_dlg.h"
#include "widgets/select_dlg.h"

namespace {

// Clears the flag when the step returns, also by an early return.
class StepGuard {
  public:
    explicit StepGuard(bool& flag) : flag_(flag) { flag_ = true; }
    ~StepGuard() { flag_ = false; }
    StepGuard(const StepGuard&) = delete;
    StepGuard& operator=(const StepGuard&) = delete;

  private:
    bool& flag_;
};

}  // namespace

AnalyserEndurance::AnalyserEndurance(Screen& screen, AnalyserSession& session,
                                     AnalyserScreenPort& port, AnalyserItemList& itemList)
    : screen_(screen), session_(session), port_(port), itemList_(itemList) {
    if (ui::EventLoop* loop = ui::EventLoop::Current())
        testBaseDepth_ = loop->ModalStack().size();
}

AnalyserEndurance::~AnalyserEndurance() = default;

bool AnalyserEndurance::CanStartTest() {
    if (!widgets::test_function_unlocked() || session_.Project().GetActualTree() == nullptr)
        return false;
    const r6600::ProjectItem* node = session_.Project().GetActualNode();
    return node == nullptr || node->body.nodeType == r6600::NodeRoot;
}

void AnalyserEndurance::RunTestFunction() {
    if (CanStartTest())
        StartTest();
}

void AnalyserEndurance::StartTest() {
    auto runner = std::make_unique<EnduranceTest>(*this, app_paths().config_file);
    // The old runner logs its end and totals after the new one logged its start.
    std::unique_ptr<EnduranceTest> old = std::move(testRunner_);
    testRunner_ = std::move(runner);
    if (old)
        old->Finish();
    old.reset();
    testRunner_->Start();
}

void AnalyserEndurance::DropTestRunner() {
    if (!testRunner_)
        return;
    testRunner_->Finish();
    testRunner_.reset();
}

void AnalyserEndurance::ReselectSet() {
    port_.ReselectSet();
}

void AnalyserEndurance::StartTestTimer() {
    screen_.SetTimer(EnduranceTest::kTimerId, EnduranceTest::kTimerPeriodMs);
}

void AnalyserEndurance::OnTestTimer() {
    if (!testRunner_)
        return;
    // A step opens boxes of its own (errors, questions) and the timer goes on firing under
    // them: a tick then must not begin a second step inside the first, nor under any other
    // box or dialog over the module.
    if (testStepRunning_)
        return;
    if (ui::EventLoop* loop = ui::EventLoop::Current();
        loop != nullptr && loop->ModalStack().size() > testBaseDepth_)
        return;
    {
        StepGuard guard(testStepRunning_);
        testRunner_->OnTimer();
    }
    screen_.UpdateInfoLine();
}

void AnalyserEndurance::StepTest(EnduranceTest& test) {
    if (itemList_.IsItemListShown()) {
        widgets::MySelectDlg& list = *screen_.MainList();
        if (list.Count() == 0 || list.CurrentIndex() >= list.Count())
            return;
        const int32_t row = list.GetSelectedId();
        const int32_t level = itemList_.CurrentLevel();
        if (level == r6600::NodeMachine) {
            if (itemList_.SelectSet(uint32_t(row)))
                itemList_.OpenSelectedSet(false);
        } else if (session_.Project().GetActualNode() == nullptr || level == r6600::NodeRoot) {
            if (itemList_.EnterItem(uint32_t(row)))
                itemList_.BuildItemList();
        }
        return;
    }
    if (!session_.Page() || trend_state().trendMode == 1 || screen_.IsBusy())
        return;
    CGraph* graph = session_.Page()->GetSelectedGraph();
    r6600::DataBuffer* buffer = graph != nullptr ? graph->GetBuffer() : nullptr;
    bool measured = false;
    if (buffer != nullptr) {
        buffer->Lock();
        measured = buffer->IsDataValid();
        buffer->Unlock();
    }
    if (measured) {
        test.OnMeasFinished();
        return;
    }
    port_.StartMeasurement(false);
    test.OnMeasStarted();
}

void AnalyserEndurance::AdvanceTest(EnduranceTest& test) {
    const r6600::ProjectItem* place = session_.Project().GetActualSetEnvironment();
    const int32_t setId = place != nullptr ? place->id : -1;
    port_.GoBack();
    if (!itemList_.IsItemListShown())
        return;
    widgets::MySelectDlg* list = screen_.MainList();
    if (list->Count() > 0 && list->IsLastId(setId)) {
        const r6600::ProjectItem* current = session_.Project().GetActualNode();
        const int32_t itemId = current != nullptr ? current->id : -1;
        if (!itemList_.LevelUp())
            return;
        itemList_.BuildItemList();
        if (!itemList_.IsItemListShown() || screen_.MainList()->Count() == 0)
            return;
        list = screen_.MainList();
        if (list->IsLastId(itemId)) {
            list->Select(0, true);
            test.SetCountdown(uint32_t(test.GetDelayAfterRoute()));
        } else {
            list->SelectAfterId(itemId);
            test.SetCountdown(uint32_t(test.GetDelayAfterMachine()));
        }
        return;
    }
    list->SelectAfterId(setId);
    test.SetCountdown(uint32_t(test.GetDelayAfterPoint()));
}
