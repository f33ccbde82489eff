// The advanced balancer's window: its views, navigation, measuring and computing.

#include <gtest/gtest.h>

#include <cmath>

#include "instrument/instrument.h"
#include "instrument/instrument_globals.h"
#include "adv_balancer_support.h"
#include "balancing/bal_units_dialog.h"
#include "balancing/cross_check_peer.h"
#include "balancing/screens/adv_balancer_dlg.h"
#include "core/data_record_header.h"
#include "storage/data_buffer_aps.h"
#include "widgets/btn_bar.h"
#include "widgets/grid_layout.h"
#include "widgets/soft_key_manager.h"

namespace {

namespace fs = std::filesystem;
using test::AdvBalancerTest;

void expect_same_rect(const PercentRect& a, const PercentRect& b) {
    EXPECT_FLOAT_EQ(a.left, b.left);
    EXPECT_FLOAT_EQ(a.top, b.top);
    EXPECT_FLOAT_EQ(a.right, b.right);
    EXPECT_FLOAT_EQ(a.bottom, b.bottom);
}

const AdvBalancerWnd::Placed* placed_of(const AdvBalancerWnd& window, const smart::Display* c) {
    for (const AdvBalancerWnd::Placed& p : window.Controls())
        if (p.control == c)
            return &p;
    return nullptr;
}

// A result of one solution per run for a P = M job: corrections, no residuals, three
// sensitivity rows.
void store_one_solution(r6600::AdvBalancerProject& job, int32_t run) {
    const int32_t planes = job.GetPlaneCount();
    const int32_t points = job.GetPointCount();
    r6600::AdvPhasorTable corrections(1);
    for (int32_t k = 0; k < planes; ++k)
        corrections[0].push_back({0, 2.5 + k, 45.0 * k});
    r6600::AdvSensitivity sensitivity;
    for (float percent : {5.0f, 10.0f, 20.0f}) {
        r6600::AdvSensitivityEntry e;
        e.percentage = percent;
        e.values.assign(size_t(points), 0.5);
        sensitivity.entries.push_back(e);
    }
    job.StoreResults(run, corrections, r6600::AdvPhasorTable(1), {sensitivity});
}

class AdvBalancerResultTest : public AdvBalancerTest {
  protected:
    // A measured job with one solution at run P, saved as "Job" and opened.
    AdvBalancerWnd* OpenJobWithResult(int32_t planes, int32_t points) {
        r6600::AdvBalancerProject job = MeasuredJob(planes, points);
        store_one_solution(job, planes);
        SaveJob(L"Job", job);
        return OpenJob(L"Job");
    }
};

TEST_F(AdvBalancerResultTest, TrialRunOfOnePlaneAndItsGridCells) {
    AdvBalancerWnd* w = OpenJobWithResult(1, 2);
    ASSERT_NE(w, nullptr);

    // The initial run: the speed entry at cell (2, 1), point B's header at (4, 5).
    ASSERT_EQ(w->RunShown(), 0);
    GridLayout grid(AdvBalancerWnd::GridColumns(),
                    AdvBalancerWnd::GridRows(AdvBalancerWnd::kMeasurementRows));
    ASSERT_NE(w->SpeedEntry(), nullptr);
    expect_same_rect(placed_of(*w, w->SpeedEntry())->rect, grid.Cell(2, 1));
    ASSERT_EQ(w->PointHeaders().size(), 2u);
    expect_same_rect(placed_of(*w, w->PointHeaders()[1])->rect, grid.Cell(4, 5));
    EXPECT_EQ(w->SpeedEntry()->Text(), L"50.0");

    w->Next();
    EXPECT_EQ(w->RunShown(), 1);
    EXPECT_FALSE(w->IsResultView());
    EXPECT_EQ(w->GetStateText(), L"Trial Run");
    EXPECT_TRUE(HasText(*w, L"Trial Weight"));
    ASSERT_NE(w->TrialMassEntry(), nullptr);
    EXPECT_EQ(w->TrialMassEntry()->Text(), L"10");
    EXPECT_EQ(w->TrialAngleEntry()->Text(), L"+0.0");
    expect_same_rect(placed_of(*w, w->TrialMassEntry())->rect, grid.Cell(2, 1));
    EXPECT_TRUE(HasText(*w, L"Mass [g]"));
}

TEST_F(AdvBalancerResultTest, ResultViewOfOneSolutionWithAsManyPointsAsPlanes) {
    AdvBalancerWnd* w = OpenJobWithResult(2, 2);
    ASSERT_NE(w, nullptr);
    w->GoToRun(2, true);
    ASSERT_TRUE(w->IsResultView());
    EXPECT_EQ(w->GetStateText(), L"Mass and position of correction weight");
    // Bare labels: no solution name with only solution 0.
    EXPECT_TRUE(HasText(*w, L"Mass [g]"));
    EXPECT_TRUE(HasText(*w, L"Angle [°ᵂᴿ]"));
    for (const wchar_t* percent : {L"5%", L"10%", L"20%"})
        EXPECT_TRUE(HasText(*w, percent)) << std::wstring(percent).size();
    EXPECT_FALSE(HasText(*w, L"L2"));
    // Two planes: two corrections (mass and angle); three sensitivity rows of two points,
    // and no residual row when M = P.
    EXPECT_TRUE(HasText(*w, L"2.5"));
    EXPECT_TRUE(HasText(*w, L"3.5"));
    EXPECT_TRUE(HasText(*w, L"+45.0"));
    size_t halves = 0;
    for (const std::wstring& t : Texts(*w))
        halves += t == L"0.5" ? 1 : 0;
    EXPECT_EQ(halves, 6u);

    // The registered rectangle of the residual caption spans the whole width.
    GridLayout grid(AdvBalancerWnd::GridColumns(),
                    AdvBalancerWnd::GridRows(AdvBalancerWnd::kResultRows));
    for (const AdvBalancerWnd::Placed& p : w->Controls())
        if (p.control->Text().rfind(L"Residual vibrations", 0) == 0)
            expect_same_rect(p.rect, grid.Span(0, 2 + 4 + 5, 17, 2));
}

// A tapped field's editor starts from the value the field shows, so a correction starts from
// what was typed or measured instead of an empty text.
TEST_F(AdvBalancerResultTest, EditorsStartFromTheShownValues) {
    AdvBalancerWnd* w = OpenJobWithResult(1, 2);
    ASSERT_NE(w, nullptr);
    auto opened_with = [this](int softKey) {
        proposals_.clear();
        CancelName();
        Ftion* key = soft_key_manager().GetCallbackAt(softKey);
        EXPECT_NE(key, nullptr);
        if (key != nullptr)
            key->Invoke();
        harness_.RunUntilIdle();
        return proposals_;
    };
    // The last run (run P) asks nothing before an edit: "Enter Trial Weight" and "Edit".
    w->GoToRun(1, false);
    w->SetSoftKeys();
    ASSERT_EQ(w->TrialMassEntry()->Text(), L"10");
    EXPECT_EQ(opened_with(1), std::vector<std::wstring>{L"10"});
    const std::wstring amplitude = w->AmplitudeEntries()[0]->Text();
    ASSERT_FALSE(amplitude.empty());
    EXPECT_EQ(opened_with(2), std::vector<std::wstring>{amplitude});
    // A typed value is the next editor's start too.
    w->SetSoftKeys();
    proposals_.clear();
    TypeName(L"12.5");
    CancelName();  // the trial angle that follows the mass
    soft_key_manager().GetCallbackAt(1)->Invoke();
    harness_.RunUntilIdle();
    WaitForComputation(*w);  // the run is complete: the new weight is computed at once
    ASSERT_FALSE(w->IsResultView());
    EXPECT_EQ(w->TrialMassEntry()->Text(), L"12.5");
    w->SetSoftKeys();
    EXPECT_EQ(opened_with(1), std::vector<std::wstring>{L"12.5"});
}

TEST_F(AdvBalancerTest, GroupMarkFollowsTheChannelsOfThePoints) {
    instrument().InitCnt(1, 1);
    struct Case {
        std::vector<int32_t> channels;
        std::vector<std::wstring> first, second;
    };
    const std::vector<Case> cases{
        {{0, 0, 1}, {L"A*", L"B", L"C"}, {L"A", L"B*", L"C*"}},
        {{-1, 1, 2}, {L"A", L"B*", L"C*"}, {L"A", L"B*", L"C*"}},
    };
    for (const Case& c : cases) {
        r6600::AdvBalancerProject job(Settings(1, 3, c.channels));
        Fill(job, 0, {1, 2, 3}, {0, 0, 0});
        SaveJob(L"Job", job);
        AdvBalancerWnd* w = OpenJob(L"Job");
        ASSERT_NE(w, nullptr);
        std::vector<std::wstring> headers;
        for (const smart::Display* h : w->PointHeaders())
            headers.push_back(h->Text());
        EXPECT_EQ(headers, c.first);
        w->NextGroup();
        headers.clear();
        for (const smart::Display* h : w->PointHeaders())
            headers.push_back(h->Text());
        EXPECT_EQ(headers, c.second);
        EXPECT_EQ(w->ChannelEntries()[0]->Text(), c.channels[0] < 0 ? L"off" : L"1");
        module_->CloseProject();
        fs::remove_all(Jobs() / "Job");
    }
}

// The module never saves on close, so a chosen channel must reach the job file at once:
// closing and reopening the project shows the channel the user picked.
TEST_F(AdvBalancerTest, AChosenChannelIsKeptAfterTheProjectIsClosed) {
    instrument().InitCnt(1, 1);
    r6600::AdvBalancerProject job(Settings(1, 2, {0, 1}));
    Fill(job, 0, {1, 2}, {0, 0});  // keeps the settings dialog from opening
    SaveJob(L"Job", job);
    AdvBalancerWnd* w = OpenJob(L"Job");
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->ChannelEntries().size(), 2u);
    w->ChannelEntries()[1]->SetValue(-1);
    w->OnChannelChanged(1);
    EXPECT_EQ(w->Project().GetPointChannel(1), -1);
    module_->CloseProject();
    EXPECT_EQ(LoadJob(L"Job").GetPointChannel(1), -1);
    w = OpenJob(L"Job");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->ChannelEntries()[1]->Text(), L"off");
}

TEST_F(AdvBalancerResultTest, NextAndPreviousAroundTheLastTrialRun) {
    AdvBalancerWnd* w = OpenJobWithResult(1, 1);
    ASSERT_NE(w, nullptr);
    w->GoToRun(1, false);
    w->Next();  // run P: first its own result view
    EXPECT_EQ(w->RunShown(), 1);
    EXPECT_TRUE(w->IsResultView());
    // Run P is complete and error-free: the (empty) correction run follows.
    ASSERT_TRUE(w->CanGoNext());
    w->Next();
    EXPECT_EQ(w->RunShown(), 2);
    EXPECT_FALSE(w->IsResultView());
    EXPECT_EQ(w->GetStateText(), L"Correction Run 1");
    w->Previous();
    EXPECT_EQ(w->RunShown(), 1);
    EXPECT_TRUE(w->IsResultView());
    w->Previous();
    EXPECT_EQ(w->RunShown(), 1);
    EXPECT_FALSE(w->IsResultView());

    // A run P with errors and no later run: no way on.
    w->Project().SetErrors(r6600::AdvBalancerProject::kBadPhase);
    w->GoToRun(1, true);
    EXPECT_FALSE(w->CanGoNext());
}

TEST_F(AdvBalancerTest, TypedValuesStartTheWorkerWhoseEndIsTakenOnce) {
    // One plane, one point: the values are typed run by run.
    r6600::AdvBalancerProject job(Settings(1, 1));
    Fill(job, 0, {7}, {0});  // keeps the settings dialog from opening
    SaveJob(L"Job", job);
    AdvBalancerWnd* w = OpenJob(L"Job");
    ASSERT_NE(w, nullptr);
    w->SpeedEntry()->SetText(L"50");
    w->AmplitudeEntries()[0]->SetText(L"10");
    w->PhaseEntries()[0]->SetText(L"270");
    w->OnValuesEntered();
    EXPECT_DOUBLE_EQ(w->Project().GetReadingRaw(0, 0).phase, -90.0);
    EXPECT_FALSE(w->IsComputing());

    w->Next();
    ASSERT_EQ(w->RunShown(), 1);
    w->TrialMassEntry()->SetText(L"20");
    w->TrialAngleEntry()->SetText(L"370");
    w->OnTrialWeightEntered();
    EXPECT_DOUBLE_EQ(w->Project().GetTrialWeight(0).angle, 10.0);
    w->AmplitudeEntries()[0]->SetText(L"4");
    w->PhaseEntries()[0]->SetText(L"30");
    boxes_.clear();
    w->OnValuesEntered();
    ASSERT_TRUE(w->IsComputing());
    // The result view of the run being computed shows only the notice.
    w->GoToRun(1, true);
    EXPECT_TRUE(w->IsWaitShown());
    EXPECT_TRUE(w->Controls().empty());
    EXPECT_TRUE(w->IsBusy());
    // The result view is shown when the end arrives: the advice of the last trial run follows.
    AnswerBox(widgets::kMsgOk);
    WaitForComputation(*w);
    EXPECT_EQ(boxes_, std::vector<std::wstring>{L"|Remove trial weight!"});
    EXPECT_FALSE(w->IsWaitShown());
    EXPECT_TRUE(w->Project().HasCorrection(1));
    EXPECT_FALSE(w->Controls().empty());
    // The saved job holds the result; a second end message changes nothing.
    EXPECT_TRUE(LoadJob(L"Job").HasCorrection(1));
    w->OnComputationDone();
    EXPECT_TRUE(w->Project().HasCorrection(1));
}

TEST_F(AdvBalancerTest, TemporaryKeepQuestionOnceAndTheFinalAdvice) {
    r6600::AdvBalancerProject job(Settings(2, 2));
    Fill(job, 0, {5, 6}, {0, 10});
    SaveJob(L"Job", job);
    AdvBalancerWnd* w = OpenJob(L"Job");
    ASSERT_NE(w, nullptr);
    w->Next();
    ASSERT_EQ(w->RunShown(), 1);
    ASSERT_TRUE(w->Project().IsTrialWeightRemovedAfterRun(1));
    w->TrialMassEntry()->SetText(L"10");
    w->TrialAngleEntry()->SetText(L"0");
    w->OnTrialWeightEntered();
    boxes_.clear();
    AnswerBox(widgets::kMsgYes);
    w->AmplitudeEntries()[0]->SetText(L"9");
    w->PhaseEntries()[0]->SetText(L"40");
    w->AmplitudeEntries()[1]->SetText(L"3");
    w->PhaseEntries()[1]->SetText(L"80");
    w->OnValuesEntered();
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0],
              L"|Temporarily keep trial weight in plane 1 also during measurements with trial "
              L"weight in next planes?");
    EXPECT_TRUE(w->Project().IsTrialWeightMountedNext(0));
    // Going on and back asks nothing again.
    w->Next();
    w->Previous();
    EXPECT_EQ(boxes_.size(), 1u);

    w->GoToRun(2, false);
    w->TrialMassEntry()->SetText(L"10");
    w->TrialAngleEntry()->SetText(L"90");
    w->OnTrialWeightEntered();
    w->Algorithm()->SetSearchBudgetMs(100);
    w->AmplitudeEntries()[0]->SetText(L"2");
    w->PhaseEntries()[0]->SetText(L"120");
    w->AmplitudeEntries()[1]->SetText(L"11");
    w->PhaseEntries()[1]->SetText(L"200");
    w->OnValuesEntered();
    ASSERT_TRUE(w->IsComputing());
    WaitForComputation(*w);
    ASSERT_TRUE(w->Project().HasCorrection(2));
    // The advice of the last trial run waits for its result view.
    AnswerBox(widgets::kMsgOk);
    w->Next();
    ASSERT_TRUE(w->IsResultView());
    ASSERT_EQ(boxes_.size(), 2u);
    EXPECT_EQ(boxes_[1], L"|Remove trial weight from plane 1!\nRemove trial weight from plane 2!");
}

TEST_F(AdvBalancerTest, StartQuestionsAndTheAngleCountingRefusal) {
    r6600::AdvBalancerProject job = MeasuredJob(1, 1);
    SaveJob(L"Job", job);
    AdvBalancerWnd* w = OpenJob(L"Job");
    ASSERT_NE(w, nullptr);
    WaitForComputation(*w);  // run 1 was complete without a result
    ASSERT_TRUE(w->Project().HasCorrection(1));

    // Run 0 holds values and run 1 follows: two questions; No to either changes nothing.
    w->GoToRun(0, false);
    for (uint32_t secondAnswer : {widgets::kMsgNo, widgets::kMsgYes}) {
        boxes_.clear();
        AnswerBox(widgets::kMsgYes);
        AnswerBox(secondAnswer);
        const bool started = w->BeforeStartMeasurement();
        ASSERT_EQ(boxes_.size(), 2u);
        EXPECT_EQ(boxes_[0], L"|Delete existing values?");
        EXPECT_EQ(boxes_[1], L"|Delete next runs?");
        EXPECT_EQ(started, secondAnswer == widgets::kMsgYes);
        EXPECT_EQ(w->Project().GetRunCount(), started ? 1 : 2);
    }
    boxes_.clear();
    AnswerBox(widgets::kMsgNo);
    EXPECT_FALSE(w->BeforeStartMeasurement());
    EXPECT_EQ(boxes_, std::vector<std::wstring>{L"|Delete existing values?"});

    // The instrument now counts angles against the rotation: every start is refused.
    instrument_globals().SetPhaseSignFlag(true);
    boxes_.clear();
    AnswerBox(widgets::kMsgOk);
    EXPECT_FALSE(w->BeforeStartMeasurement());
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].rfind(L"Balancing Error|Angles counting in project is different", 0), 0u)
        << std::string(boxes_[0].begin(), boxes_[0].end());
    instrument_globals().SetPhaseSignFlag(false);
}

TEST_F(AdvBalancerTest, AFreshRunStartsWithoutQuestions) {
    r6600::AdvBalancerProject job(Settings(1, 2));
    job.SetReading(0, 0, {});  // a run without values keeps the settings dialog away
    SaveJob(L"Job", job);
    AdvBalancerWnd* w = OpenJob(L"Job");
    ASSERT_NE(w, nullptr);
    boxes_.clear();
    EXPECT_TRUE(w->BeforeStartMeasurement());
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(AdvBalancerTest, PointGroupsAreMeasuredOneAfterTheOther) {
    instrument().InitCnt(1, 1);
    r6600::AdvBalancerProject job(Settings(1, 3, {0, 0, 1}));
    job.SetReading(0, 0, {});
    SaveJob(L"Job", job);
    AdvBalancerWnd* w = OpenJob(L"Job");
    ASSERT_NE(w, nullptr);

    auto measure = [&](std::vector<double> amplitudes) {
        std::vector<r6600::DataBuffer*> list;
        w->OnEngineReady();
        w->GetMeasurementBuffers(list);
        EXPECT_EQ(list.size(), amplitudes.size());
        for (size_t i = 0; i < list.size() && i < amplitudes.size(); ++i) {
            auto* aps = dynamic_cast<r6600::DataBufferAps*>(list[i]);
            EXPECT_NE(aps, nullptr);
            if (aps == nullptr)
                continue;
            EXPECT_EQ(aps->GetItemTypeParam().type, r6600::DataTypeAps);
            r6600::BufferLock guard(*aps);
            aps->amplitude = amplitudes[i];
            aps->phase = 30.0;
            r6600::DataRecordHeader header;
            header.SetSpeed(50.0);
            header.SetAverages(1);
            aps->AppendRecord(header, true, true);
        }
        w->OnMeasurementTimer();
        w->OnMeasurementStopped();
        return std::vector<int32_t>(w->BufferPoints());
    };

    EXPECT_EQ(w->GroupFirst(), 0);
    EXPECT_EQ(w->GroupEnd(), 1);
    measure({2.0});
    EXPECT_DOUBLE_EQ(w->Project().GetReadingRaw(0, 0).amplitude, 2.0);
    EXPECT_DOUBLE_EQ(w->Project().GetReadingRaw(0, 0).speed, 50.0);
    // The mark moved on to the group that still lacks values.
    EXPECT_EQ(w->GroupFirst(), 1);
    EXPECT_EQ(w->GroupEnd(), 3);
    EXPECT_EQ(w->PointHeaders()[1]->Text(), L"B*");
    measure({3.0, 4.0});
    EXPECT_DOUBLE_EQ(w->Project().GetReadingRaw(0, 1).amplitude, 3.0);
    EXPECT_DOUBLE_EQ(w->Project().GetReadingRaw(0, 2).amplitude, 4.0);
    EXPECT_DOUBLE_EQ(LoadJob(L"Job").GetReadingRaw(0, 2).amplitude, 4.0);
}

TEST_F(AdvBalancerResultTest, PointCountChangeOfAJobWithRunsAsksFirst) {
    AdvBalancerWnd* w = OpenJobWithResult(1, 1);
    ASSERT_NE(w, nullptr);
    w->GoToRun(1, false);
    r6600::AdvBalancerSettings more = w->Project().GetSettings();
    more.points = 2;
    more.Normalize();
    boxes_.clear();
    AnswerBox(widgets::kMsgNo);
    EXPECT_FALSE(w->ApplySettings(more));
    EXPECT_EQ(boxes_, std::vector<std::wstring>{L"|Delete all runs?"});
    EXPECT_EQ(w->Project().GetPointCount(), 1);

    AnswerBox(widgets::kMsgYes);
    EXPECT_TRUE(w->ApplySettings(more));
    EXPECT_EQ(w->Project().GetPointCount(), 2);
    EXPECT_FALSE(w->Project().HasRuns());
    EXPECT_EQ(w->RunShown(), 0);
    EXPECT_EQ(LoadJob(L"Job").GetPointCount(), 2);
}

}  // namespace

namespace {

bool whole_in(double v, double low, double high) {
    return v == std::floor(v) && v >= low && v <= high;
}

TEST_F(AdvBalancerTest, RandomTestFillsOnlyAJobWithoutRuns) {
    SaveJob(L"Job", r6600::AdvBalancerProject(Settings(1, 2)));
    // A job without runs opens its settings and units first.
    When<AdvBalancerDlg>([this](AdvBalancerDlg&) { harness_.Key(ui::VK_ESCAPE); });
    When<BalUnitsDialog>([this](BalUnitsDialog&) { harness_.Key(ui::VK_ESCAPE); });
    AdvBalancerWnd* w = OpenJob(L"Job");
    ASSERT_NE(w, nullptr);
    // The program's peer: no outside program is found, nothing is typed.
    CrossCheckPeer& peer = production_cross_check_peer();
    w->RunRandomTest(peer);
    const r6600::AdvBalancerProject& job = w->Project();
    ASSERT_EQ(job.GetRunCount(), 2);
    for (int32_t n = 0; n < 2; ++n)
        for (int32_t p = 0; p < 2; ++p) {
            const r6600::AdvReading r = job.GetReadingRaw(n, p);
            EXPECT_TRUE(whole_in(r.amplitude, 1, 10)) << r.amplitude;
            EXPECT_TRUE(whole_in(r.phase, 0, 360)) << r.phase;
            EXPECT_DOUBLE_EQ(r.speed, 50.0);
        }
    EXPECT_DOUBLE_EQ(job.GetTrialWeight(0).magnitude, 100.0);
    EXPECT_TRUE(whole_in(job.GetTrialWeight(0).angle, 0, 360));
    if (w->IsComputing()) {
        EXPECT_TRUE(w->IsCrossChecking());
        WaitForComputation(*w);
    }
    EXPECT_FALSE(w->IsCrossChecking());

    // Now the job has runs: a second test changes nothing.
    std::vector<double> before;
    for (int32_t p = 0; p < 2; ++p)
        before.insert(before.end(), {job.GetReadingRaw(1, p).amplitude, job.GetReadingRaw(1, p).phase});
    w->RunRandomTest(peer);
    std::vector<double> after;
    for (int32_t p = 0; p < 2; ++p)
        after.insert(after.end(), {job.GetReadingRaw(1, p).amplitude, job.GetReadingRaw(1, p).phase});
    EXPECT_EQ(before, after);
}

}  // namespace

namespace {

TEST_F(AdvBalancerTest, FailedComputationShowsUnknownErrorAndTheMeasurementView) {
    // Vibration changes beyond the double range make the influence matrix infinite.
    r6600::AdvBalancerProject job(Settings(1, 1));
    job.SetReading(0, 0, {0, 1e308, 0.0, 50.0});
    job.SetReading(1, 0, {0, 1e308, 180.0, 50.0});
    job.SetTrialWeightOfRun(1, 1.0, 0.0);
    SaveJob(L"Job", job);
    AdvBalancerWnd* w = OpenJob(L"Job");
    ASSERT_NE(w, nullptr);
    WaitForComputation(*w);  // the complete run 1 is computed at once
    w->Compute(1);
    ASSERT_TRUE(w->IsComputing());
    w->GoToRun(1, true);
    EXPECT_TRUE(w->IsWaitShown());
    boxes_.clear();
    AnswerBox(widgets::kMsgOk);
    WaitForComputation(*w);
    EXPECT_EQ(boxes_, std::vector<std::wstring>{L"Balancing Error|Unknown Error"});
    EXPECT_EQ(w->RunShown(), 1);
    EXPECT_FALSE(w->IsResultView());
    EXPECT_EQ(w->Project().GetErrors(), r6600::AdvBalancerProject::kComputationFailed);
}

}  // namespace

namespace {

TEST_F(AdvBalancerResultTest, SoftKeysAndSideButtonsFollowTheView) {
    AdvBalancerWnd* w = OpenJobWithResult(1, 1);
    ASSERT_NE(w, nullptr);
    SoftKeyManager& keys = soft_key_manager();
    struct Case {
        int32_t run;
        bool resultView;
        bool up, trialWeight, edit;
    };
    // In a result view the up key is off (the classic up button is not); at run 0 it is on
    // and pressing it changes nothing.
    for (const Case& c : {Case{0, false, true, false, true}, Case{1, false, true, true, true},
                          Case{1, true, false, false, false}}) {
        SCOPED_TRACE(c.run * 10 + c.resultView);
        w->GoToRun(c.run, c.resultView);
        w->SetSoftKeys();
        EXPECT_EQ(keys.IsKeyEnabledAt(11), c.up);
        EXPECT_EQ(keys.IsKeyEnabledAt(1), c.trialWeight);
        EXPECT_EQ(keys.IsKeyEnabledAt(2), c.edit);
        EXPECT_FALSE(keys.IsKeyEnabledAt(3));  // one point group: no "Shift"
        EXPECT_EQ(keys.GetKeyCaption(8), L"Balancer\nSettings");
    }
    // The classic up button stays on in the result view of run 1, and is off at run 0.
    BtnBar& bar = screen_button_bar();
    w->GoToRun(1, true);
    w->SetSideButtons();
    EXPECT_TRUE(bar.Button(14).enabled);
    EXPECT_FALSE(bar.Button(0).enabled);  // no trial weight to enter in a result view
    w->GoToRun(0, false);
    w->SetSideButtons();
    EXPECT_FALSE(bar.Button(14).enabled);

    w->SetSoftKeys();
    Ftion* up = keys.GetCallbackAt(11);
    ASSERT_NE(up, nullptr);
    up->Invoke();
    EXPECT_EQ(w->RunShown(), 0);
}

}  // namespace

namespace {

TEST_F(AdvBalancerResultTest, AFailedSaveIsReportedAndTheValuesStay) {
    AdvBalancerWnd* w = OpenJobWithResult(1, 1);
    ASSERT_NE(w, nullptr);
    fs::remove_all(Jobs() / "Job");
    boxes_.clear();
    AnswerBox(widgets::kMsgOk);
    w->Save();
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].rfind(L"Error while saving project|Error while saving adv balancer project\n", 0),
              0u)
        << std::string(boxes_[0].begin(), boxes_[0].end());
    EXPECT_GT(boxes_[0].size(), std::wstring(L"Error while saving project|Error while saving adv balancer project\n").size());
    EXPECT_TRUE(w->Project().HasCorrection(1));
}

}  // namespace
