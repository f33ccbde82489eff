// The analyser screen's repeat-measurement test: it walks the open project's sets by
// itself, measures each, waits, and moves on to the next set, the next item one level up
// and, after the last, the first row again. The runner (EnduranceTest) keeps the waits and
// the log; this file does the navigation and the measuring of each step.

#include "modules/screen_modul_analyser.h"
#include "graphs/graph.h"
#include "graphs/graph_page.h"
#include "graphs/trend_state.h"
#include "modules/analyser_endurance.h"
#include "platform/ui/event_loop.h"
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

AnalyserEndurance::AnalyserEndurance(ScreenModulAnalyser& screen) : screen_(screen) {
    if (ui::EventLoop* loop = ui::EventLoop::Current())
        testBaseDepth = loop->ModalStack().size();
}

AnalyserEndurance::~AnalyserEndurance() = default;

bool AnalyserEndurance::CanStartTest() {
    if (!widgets::test_function_unlocked() || screen_.project.GetActualTree() == nullptr)
        return false;
    const r6600::ProjectItem* node = screen_.project.GetActualNode();
    return node == nullptr || node->body.nodeType == r6600::NodeRoot;
}

void AnalyserEndurance::RunTestFunction() {
    if (CanStartTest())
        StartTest();
}

void AnalyserEndurance::StartTest() {
    auto runner = std::make_unique<EnduranceTest>(*this, app_paths().config_file);
    // The old runner logs its end and totals after the new one logged its start.
    std::unique_ptr<EnduranceTest> old = std::move(testRunner);
    testRunner = std::move(runner);
    if (old)
        old->Finish();
    old.reset();
    testRunner->Start();
}

void AnalyserEndurance::DropTestRunner() {
    if (!testRunner)
        return;
    testRunner->Finish();
    testRunner.reset();
}

void AnalyserEndurance::ReselectSet() {
    screen_.ReselectSet();
}

void AnalyserEndurance::StartTestTimer() {
    screen_.SetTimer(EnduranceTest::kTimerId, EnduranceTest::kTimerPeriodMs);
}

void AnalyserEndurance::OnTestTimer() {
    if (!testRunner)
        return;
    // A step opens boxes of its own (errors, questions) and the timer goes on firing under
    // them: a tick then must not begin a second step inside the first, nor under any other
    // box or dialog over the module.
    if (testStepRunning)
        return;
    if (ui::EventLoop* loop = ui::EventLoop::Current();
        loop != nullptr && loop->ModalStack().size() > testBaseDepth)
        return;
    {
        StepGuard guard(testStepRunning);
        testRunner->OnTimer();
    }
    screen_.UpdateInfoLine();
}

void AnalyserEndurance::TestAdvance(EnduranceTest& test) {
    if (screen_.itemList.IsItemListShown()) {
        widgets::MySelectDlg& list = *screen_.MainList();
        if (list.Count() == 0 || list.CurrentIndex() >= list.Count())
            return;
        const int32_t row = list.GetSelectedId();
        const int32_t level = screen_.itemList.CurrentLevel();
        if (level == r6600::NodeMachine) {
            if (screen_.itemList.SelectSet(uint32_t(row)))
                screen_.itemList.OpenSelectedSet(false);
        } else if (screen_.project.GetActualNode() == nullptr || level == r6600::NodeRoot) {
            if (screen_.itemList.EnterItem(uint32_t(row)))
                screen_.itemList.BuildItemList();
        }
        return;
    }
    if (!screen_.graphPage || trend_state().trendMode == 1 || screen_.IsBusy())
        return;
    CGraph* graph = screen_.graphPage->GetSelectedGraph();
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
    screen_.StartMeasurement(false);
    test.OnMeasStarted();
}

void AnalyserEndurance::TestNextPoint(EnduranceTest& test) {
    const r6600::ProjectItem* place = screen_.project.GetActualSetEnvironment();
    const int32_t setId = place != nullptr ? place->id : -1;
    screen_.OnEscKey();
    if (!screen_.itemList.IsItemListShown())
        return;
    widgets::MySelectDlg* list = screen_.MainList();
    if (list->Count() > 0 && list->IsLastId(setId)) {
        const r6600::ProjectItem* current = screen_.project.GetActualNode();
        const int32_t itemId = current != nullptr ? current->id : -1;
        if (!screen_.itemList.LevelUp())
            return;
        screen_.itemList.BuildItemList();
        if (!screen_.itemList.IsItemListShown() || screen_.MainList()->Count() == 0)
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
