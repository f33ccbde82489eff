// The balancer module screen: the project list over scratch data and disc directories with
// scripted boxes and name entries, and the balancing view's runs with a fake engine.

#include "balancing/screen_modul_balancer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

#include "instrument/instrument.h"
#include "instrument/instrument_globals.h"
#include "balancer_buffers.h"
#include "balancing_jobs.h"
#include "modules/analyser_support.h"
#include "modules/panel_module_support.h"
#include "shell/meas_status_manager.h"
#include "acquisition/device/board_status.h"
#include "texts/interface_error_texts.h"
#include "texts/result_code_texts.h"
#include "widgets/list_box.h"

namespace {

namespace fs = std::filesystem;
using r6600::BalancingSetup;
using r6600::ProjectBalancer;

// The fake engine with a processor for every measurement it took.
class ProcessingEngine : public test::FakeEngine {
  public:
    // The log goes to the base and is also kept here, because HasDataProcessors below reads it. It
    // is held by reference, so it must outlive the engine.
    explicit ProcessingEngine(test::EngineLog& log) : FakeEngine(log), log_(log) {}
    // The answer comes from the shared log and not from the engine's own state: it turns true with
    // the first entry in `added`.
    bool HasDataProcessors() const override { return !log_.added.empty(); }

  private:
    test::EngineLog& log_;
};

// The screen on the program's engine.
class EngineBalancer : public ScreenModulBalancer {
  public:
    // Returning false stands for a cancelled dialog, so nothing modal waits for input. NewEngine
    // is not overridden here, which is what leaves this screen on the real engine.
    bool RunSettingsDialog(int, BalancingSetup&, std::vector<r6600::BalancingPlane>&) override {
        return false;
    }
};

// The screen with a fake engine and a settings dialog that records its calls and cancels.
class TestBalancer : public ScreenModulBalancer {
  public:
    explicit TestBalancer(test::EngineLog& log) : log_(log) {}
    bool RunSettingsDialog(int which, BalancingSetup& setup,
                           std::vector<r6600::BalancingPlane>&) override {
        // Recorded before the answer is chosen, so a cancelled call is counted too.
        dialogs.push_back(which);
        // A setup placed in nextSetup answers one call: it is copied out, then reset, so the
        // following call cancels again. The planes argument is left as it came in either case.
        if (!nextSetup)
            return false;
        setup = *nextSetup;
        nextSetup.reset();
        return true;
    }
    std::vector<int> dialogs;
    std::optional<BalancingSetup> nextSetup;

  protected:
    // Engines made for this screen write to the one log handed in, so its counts of starts and
    // stops run on when a test makes more than one engine.
    std::unique_ptr<MeasEngine> NewEngine() override {
        return std::make_unique<ProcessingEngine>(log_);
    }

  private:
    test::EngineLog& log_;
};

// An old job file (version 2) of a one-plane rotor without runs.
std::string old_job_bytes() {
    // Four bytes of version, then a header of 155. Whatever is not set below stays 0xaa, so a
    // reader that takes an unset field for zero would be caught.
    std::string bytes(4 + 155, '\xaa');
    const int32_t version = 2;
    std::memcpy(bytes.data(), &version, 4);
    // The offsets below count from behind the version: h + 119 is byte 123 of the file. Many of
    // them are not multiples of four, hence memcpy instead of a cast to int32_t or float.
    char* h = bytes.data() + 4;
    const int32_t image[3] = {0, 0, 0};
    std::memcpy(h + 50, image, sizeof image);
    // Nine values of four bytes fill 62 to 97, so they start right behind the three at 50 to 61
    // and end right before the one at 98. Adding or dropping an entry would run into the
    // neighbouring field.
    const int32_t units[9] = {5, 5, 3, 14, 4, 0, 18, 3, 0};
    std::memcpy(h + 62, units, sizeof units);
    const int32_t zero = 0;
    std::memcpy(h + 98, &zero, 4);
    h[110] = 7;
    const float speed = 24.75f;
    std::memcpy(h + 119, &speed, 4);
    h[123] = 3;
    return bytes;
}

// Fixture that owns one screen over scratch folders. Answers to boxes and name entries are
// scripted first, then the action is called, since the dialogs run inside it. Afterwards boxes_
// holds what was shown as "title|text" and proposals_ the names that were offered.
class BalancerScreenTest : public test::AnalyserTest {
  protected:
    void SetUp() override {
        test::AnalyserTest::SetUp();
        fs::create_directories(Jobs());
        fs::create_directories(Disc() / "KT7balancer");
        const fs::path pictures(app_paths().balancer_pictures_dir);
        fs::create_directories(pictures);
        // Without skip_existing the copy would report an error for a file that is already there.
        fs::copy(fs::path(R6600_SOURCE_DIR) / "data/Bmp/balancer/none", pictures / "none",
                 fs::copy_options::recursive | fs::copy_options::skip_existing);
        // The setting is global to the process, so it is put to a known value instead of relying
        // on what an earlier test left.
        instrument_globals().anglesCounting = false;
        // One module on the demo source, so that a run finds its device ready.
        instrument().InitCnt(1, 0);
        instrument().InitCnt(1, 1);
        instrument().GetModule(0)->SetDemoSource(L"none.txt");
    }
    // Taken down from user to used: the screen first, then the status manager and the module it
    // may still be working with, the base fixture last.
    void TearDown() override {
        CloseBalancer();
        MeasStatusManager::DestroyGlobal();
        instrument().InitCnt(1, 0);
        test::AnalyserTest::TearDown();
    }
    fs::path Jobs() const { return Data() / "KT7balancer"; }
    std::wstring JobsW() const { return W(Jobs()); }

    // Closes an earlier screen first, so a test may call it again. A non-empty argument names the
    // project to open at once; without one the screen starts on its list. The returned reference
    // is good until CloseBalancer.
    TestBalancer& OpenBalancer(const std::wstring& argument = {}) {
        CloseBalancer();
        CurrentModuleId = 4;
        balancer_ = std::make_unique<TestBalancer>(log_);
        balancer_->SetArgument(argument);
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and so cannot
        // stand in a function that returns a reference.
        EXPECT_TRUE(balancer_->CreateScreen(&recMain_));
        harness_.RunUntilIdle();
        return *balancer_;
    }
    // Does nothing when no screen is open, so TearDown can call it after a test that has already
    // closed its own.
    void CloseBalancer() {
        if (!balancer_)
            return;
        balancer_->Deactivate(true);
        balancer_->DestroyWindow();
        // Queued messages are worked off while the object still exists; releasing it first would
        // leave them a dangling receiver.
        harness_.RunUntilIdle();
        balancer_.reset();
    }
    // Writes through a project of its own, not the screen's, and into the local folder alone; the
    // disc gets no copy. Directory and name have to be set before Save. A failed ASSERT leaves
    // this helper but not the calling test.
    void MakeJob(const std::wstring& name, bool withData = false) {
        ProjectBalancer job(nullptr);
        if (withData)
            balancing_test::one_plane_job(job);
        job.directory = JobsW();
        job.name = name;
        ASSERT_EQ(job.Save(), r6600::NoError);
    }
    // The result is empty both for a list without rows and when no list is shown; a test that must
    // tell these apart checks IsProjectListShown as well.
    std::vector<std::wstring> ListRows() const {
        std::vector<std::wstring> names;
        if (balancer_ && balancer_->IsProjectListShown())
            for (unsigned i = 0; i < balancer_->MainList()->Count(); ++i)
                names.push_back(balancer_->MainList()->GetRow(i)->label);
        return names;
    }
    // Gives access to a row's check mark by its exact label, or null if there is no such row or no
    // list. Tests look the row up anew after an action instead of keeping the pointer, as the
    // action may rebuild the list.
    MyListBoxCell* ListRow(const std::wstring& name) const {
        widgets::MySelectDlg* list = balancer_->MainList();
        for (unsigned i = 0; list != nullptr && i < list->Count(); ++i)
            if (list->GetRow(i)->label == name)
                return list->GetRow(i);
        return nullptr;
    }
    // Moves the selection, which is separate from the check marks set through ListRow. The list
    // must be shown, because MainList is used here without a null check.
    void Select(const std::wstring& name) { balancer_->MainList()->SelectByText(name); }
    // A new job "Job", opened, its first run started.
    void StartRunOnANewJob() {
        MakeJob(L"Job");
        OpenBalancer();
        ASSERT_TRUE(balancer_->OpenProject(L"Job"));
        balancer_->OnProjectOpened();
        balancer_->StartBalancingRun();
        // A failure here returns from the helper only, so callers wrap it in
        // ASSERT_NO_FATAL_FAILURE to stop the test as well.
        ASSERT_TRUE(balancer_->IsBusy());
    }
    // Fills a temporary list box as the F5 key would and flattens each row to its text, "#" and
    // command number, plus " off" if disabled. A disabled copy command reads "Copy #5 off". The
    // strings are copies, so they outlast the box.
    std::vector<std::wstring> F5Menu() {
        MyListBox list;
        EXPECT_TRUE(list.Create(0, 400, 0, 400, 0, 400, 400, 400, &recMain_, &recMain_, 2, 1));
        balancer_->FillF5Menu(list);
        std::vector<std::wstring> rows;
        for (unsigned i = 0; i < list.Count(); ++i) {
            std::wstring text;
            list.GetTextInto(i, text);
            rows.push_back(text + L" #" + std::to_wstring(list.GetId(i)) +
                           (list.GetRow(i)->enabled ? L"" : L" off"));
        }
        list.DestroyWindow();
        return rows;
    }

    // Declared before the screen and therefore destroyed after it, since the screen and its
    // engines hold references to the log.
    test::EngineLog log_;
    std::unique_ptr<TestBalancer> balancer_;
};

// --- Project list ---------------------------------------------------------------------------

TEST_F(BalancerScreenTest, TheListIsSortedWithoutRegardToCase) {
    // A comparison by character code would put capitals first and give Alpha, Zeta, balancer01, so
    // the lower-case name tells the two orders apart.
    for (const wchar_t* name : {L"Zeta", L"balancer01", L"Alpha"})
        MakeJob(name);
    OpenBalancer();
    EXPECT_EQ(ListRows(), (std::vector<std::wstring>{L"Alpha", L"balancer01", L"Zeta"}));
}

TEST_F(BalancerScreenTest, OpeningImportsTheDiscsProjectsAndLeavesItsFoldersAlone) {
    MakeJob(L"FromDisc", true);
    // Moving the job instead of copying it leaves the local folder empty, so a local FromDisc
    // found later can only come from the import.
    fs::rename(Jobs() / "FromDisc", Disc() / "KT7balancer/FromDisc");
    // Whatever else the operator keeps in the disc's folder is not the module's to remove.
    fs::create_directories(Disc() / "KT7balancer/Old jobs");
    test::write_bytes(Disc() / "KT7balancer/Old jobs/notes.txt", "kept");
    OpenBalancer();
    EXPECT_TRUE(fs::exists(Jobs() / "FromDisc"));
    // The folder "Old jobs" must not turn up as a project.
    EXPECT_EQ(ListRows(), (std::vector<std::wstring>{L"FromDisc"}));
    EXPECT_EQ(test::read_bytes(Disc() / "KT7balancer/Old jobs/notes.txt"), "kept");
    // The import copies; the disc keeps its own file.
    EXPECT_TRUE(fs::exists(Disc() / "KT7balancer/FromDisc"));
}

TEST_F(BalancerScreenTest, AnEmptyListOffersOnlyNew) {
    OpenBalancer();
    EXPECT_TRUE(balancer_->IsProjectListShown());
    EXPECT_TRUE(ListRows().empty());
    // Commands that do not apply stay in the menu, disabled, so the row positions used by other
    // tests as indices do not shift.
    EXPECT_EQ(F5Menu(), (std::vector<std::wstring>{L"New #1", L"Copy #5 off", L"Rename #6 off",
                                                   L"Delete #7 off", L"Clear Data #8 off",
                                                   L"Export #11 off"}));
}

TEST_F(BalancerScreenTest, NewProposesTheNextFreeNumberAndMirrorsTheProject) {
    MakeJob(L"Balancer01");
    OpenBalancer();
    // The typed name equals the proposal here; that the proposal was made at all is checked
    // through proposals_.
    TypeName(L"Balancer02");
    balancer_->NewProject();
    ASSERT_EQ(proposals_.size(), 1u);
    EXPECT_EQ(proposals_[0], L"Balancer02");
    EXPECT_EQ(ListRows(), (std::vector<std::wstring>{L"Balancer01", L"Balancer02"}));
    EXPECT_TRUE(fs::exists(Disc() / "KT7balancer/Balancer02"));
    // The existing name is refused with its text and asked again.
    TypeName(L"Balancer01");
    AnswerBox(widgets::kMsgOk);
    // The refusal leads back to the name entry, so a third step is needed to leave it: name, box,
    // then cancel.
    CancelName();
    balancer_->NewProject();
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0], fs_error_text(9) + L"|");
}

TEST_F(BalancerScreenTest, MarksDisableCopyAndRenameAndACopyHoldsTheRuns) {
    MakeJob(L"Job", true);
    MakeJob(L"Other");
    OpenBalancer();
    // The mark is set on the row directly. One mark is enough to disable the commands that work on
    // a single project, while those for a set of projects go by the marks.
    ListRow(L"Other")->checked = true;
    const std::vector<std::wstring> marked = F5Menu();
    EXPECT_EQ(marked[1], L"Copy #5 off");
    EXPECT_EQ(marked[2], L"Rename #6 off");
    EXPECT_EQ(marked[3], L"Delete #7");
    EXPECT_EQ(marked[4], L"Clear Data #8 off");  // the marked project holds no readings
    ListRow(L"Other")->checked = false;
    // With no mark left the selected project decides, and Job has readings, so clearing becomes
    // available.
    Select(L"Job");
    EXPECT_EQ(F5Menu()[4], L"Clear Data #8");

    TypeName(L"Job2");
    balancer_->CopyProject();
    // The proposal is built from the source's name, although the script then types another. The
    // copy must carry the readings and reach the disc under the typed name.
    EXPECT_EQ(proposals_.back(), L"Job_copy01");
    EXPECT_TRUE(ProjectBalancer::ProjectHasData(JobsW(), L"Job2"));
    EXPECT_TRUE(fs::exists(Disc() / "KT7balancer/Job2"));
}

TEST_F(BalancerScreenTest, RenameKeepsBothCopiesOnOneName) {
    MakeJob(L"A");
    MakeJob(L"B");
    OpenBalancer();
    Select(L"A");
    // The same name: nothing.
    TypeName(L"A");
    balancer_->RenameProject();
    EXPECT_TRUE(boxes_.empty());
    // An existing name: the text of 9, the entry again, no file changed.
    TypeName(L"B");
    AnswerBox(widgets::kMsgOk);
    CancelName();
    balancer_->RenameProject();
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0], fs_error_text(9) + L"|");
    EXPECT_EQ(ListRows(), (std::vector<std::wstring>{L"A", L"B"}));
    // The disc refuses the move (its target exists): the local rename is undone.
    fs::copy_file(Jobs() / "A", Disc() / "KT7balancer/A");
    // C exists on the disc but not locally, so the local rename succeeds and the disc's fails.
    // That is the one order in which there is something to undo.
    test::write_bytes(Disc() / "KT7balancer/C", "other");
    Select(L"A");
    TypeName(L"C");
    AnswerBox(widgets::kMsgOk);
    CancelName();
    balancer_->RenameProject();
    // After the failure the local folder must look as before, and the foreign file on the disc
    // must be neither overwritten nor removed.
    EXPECT_TRUE(fs::exists(Jobs() / "A"));
    EXPECT_FALSE(fs::exists(Jobs() / "C"));
    EXPECT_EQ(test::read_bytes(Disc() / "KT7balancer/C"), "other");
    // Without a clash both move.
    Select(L"A");
    TypeName(L"D");
    balancer_->RenameProject();
    EXPECT_TRUE(fs::exists(Jobs() / "D"));
    EXPECT_TRUE(fs::exists(Disc() / "KT7balancer/D"));
    EXPECT_FALSE(fs::exists(Disc() / "KT7balancer/A"));
}

TEST_F(BalancerScreenTest, DeleteAndClearAskForTheChosenProjects) {
    MakeJob(L"Balancer01", true);
    MakeJob(L"Balancer02", true);
    MakeJob(L"Balancer03", true);
    // A file that is no job still gets a row, which is why four rows are expected below. It serves
    // as the project that cannot be cleared.
    test::write_bytes(Jobs() / "Balancer02b", "no job");
    OpenBalancer();
    Select(L"Balancer01");
    AnswerBox(widgets::kMsgNo);
    balancer_->DeleteProjects();
    ListRow(L"Balancer01")->checked = true;
    ListRow(L"Balancer02")->checked = true;
    AnswerBox(widgets::kMsgNo);
    balancer_->DeleteProjects();
    // Without marks the question names the selected project; with marks it gives their number,
    // even if the selection is elsewhere.
    EXPECT_EQ(boxes_, (std::vector<std::wstring>{L"Delete Balancer01?|", L"Delete (2 items)?|"}));
    EXPECT_EQ(ListRows().size(), 4u);

    // Clearing stops at the first project that cannot be cleared.
    ListRow(L"Balancer02")->checked = false;
    ListRow(L"Balancer02b")->checked = true;
    // In list order the marked ones are 01, 02b and 03. Clearing 01 works, 02b fails with a box,
    // and 03 keeps its readings because the loop ends there.
    ListRow(L"Balancer03")->checked = true;
    boxes_.clear();
    AnswerBox(widgets::kMsgYes);
    AnswerBox(widgets::kMsgOk);
    balancer_->ClearProjects();
    ASSERT_EQ(boxes_.size(), 2u);
    EXPECT_EQ(boxes_[0], L"Clear (3 items)?|");
    // Just the title before the bar is compared, so the detail text may change freely.
    EXPECT_EQ(boxes_[1].substr(0, boxes_[1].find(L'|')), L"Cannot clear item");
    EXPECT_FALSE(ProjectBalancer::ProjectHasData(JobsW(), L"Balancer01"));
    EXPECT_TRUE(ProjectBalancer::ProjectHasData(JobsW(), L"Balancer03"));

    // The marks are set anew. Had those of 01 and 03 survived the clearing, both would be deleted
    // as well, and the expected list below would not match.
    ListRow(L"Balancer02b")->checked = true;
    ListRow(L"Balancer02")->checked = true;
    AnswerBox(widgets::kMsgYes);
    balancer_->DeleteProjects();
    EXPECT_EQ(ListRows(), (std::vector<std::wstring>{L"Balancer01", L"Balancer03"}));
    // Deleting works on a file that cannot be read as a job, unlike clearing.
    EXPECT_FALSE(fs::exists(Jobs() / "Balancer02b"));
}

TEST_F(BalancerScreenTest, AnOldFileIsConvertedOnYesAndLeftOnNo) {
    test::write_bytes(Jobs() / "Old", old_job_bytes());
    OpenBalancer();
    // Read after the screen has opened, so the comparison covers what OpenProject does and nothing
    // earlier.
    const std::string before = test::read_bytes(Jobs() / "Old");
    AnswerBox(widgets::kMsgNo);
    EXPECT_FALSE(balancer_->OpenProject(L"Old"));
    EXPECT_EQ(boxes_, std::vector<std::wstring>{L"Old format. Convert?|"});
    EXPECT_EQ(test::read_bytes(Jobs() / "Old"), before);

    AnswerBox(widgets::kMsgYes);
    // False on Yes as well: the file is converted but not opened. The list stays with the
    // converted project selected, and the operator opens it in a second step.
    EXPECT_FALSE(balancer_->OpenProject(L"Old"));
    EXPECT_FALSE(balancer_->Data().Project().IsOpen());
    EXPECT_NE(test::read_bytes(Jobs() / "Old"), before);
    ASSERT_TRUE(balancer_->IsProjectListShown());
    EXPECT_EQ(balancer_->MainList()->GetSelectedText(), L"Old");
    // A separate project object reads the file back, so the check rests on what was written and
    // not on the screen's memory.
    ProjectBalancer reread(nullptr);
    EXPECT_EQ(reread.Open(JobsW(), L"Old"), r6600::NoError);
}

TEST_F(BalancerScreenTest, ClosingCopiesOnlyAChangedProjectToTheDisc) {
    MakeJob(L"Job", true);
    OpenBalancer(L"Job");
    ASSERT_TRUE(balancer_->Data().Project().IsOpen());
    boxes_.clear();
    balancer_->ReturnToProjectList();
    // Opening and closing without a change must not write to the disc.
    EXPECT_FALSE(fs::exists(Disc() / "KT7balancer/Job"));
    EXPECT_EQ(ListRows(), std::vector<std::wstring>{L"Job"});

    AnswerBox(widgets::kMsgOk);  // the warnings of the stored runs, if any
    balancer_->OpenProject(L"Job");
    balancer_->OnProjectOpened();
    boxes_.clear();
    // Setting split angles is enough to count as a change, without any new measurement.
    balancer_->Data().SetSplitAngles(0, 10.0, 80.0);
    balancer_->ReturnToProjectList();
    EXPECT_TRUE(fs::exists(Disc() / "KT7balancer/Job"));
}

TEST_F(BalancerScreenTest, AStartArgumentThatIsNoPlainNameShowsTheList) {
    MakeJob(L"Job");
    // Seen from the job folder, "../x" is exactly this file. Because it exists, the refusal must
    // come from the name and not from a missing file.
    test::write_bytes(Data() / "x", "outside");
    AnswerBox(widgets::kMsgOk);  // "Cannot open"
    OpenBalancer(L"../x");
    EXPECT_FALSE(balancer_->Data().Project().IsOpen());
    EXPECT_TRUE(balancer_->IsProjectListShown());
    EXPECT_EQ(test::read_bytes(Data() / "x"), "outside");
}

// --- Balancing view -------------------------------------------------------------------------

TEST_F(BalancerScreenTest, ANewProjectOpensIntoTheBasicSettingsThenTheInitialRun) {
    // Written without any run, which is what sends the opening into the basic settings.
    ASSERT_EQ(ProjectBalancer::CreateProject(JobsW(), L"New", BalancingSetup()), r6600::NoError);
    OpenBalancer(L"New");
    // The dialog was called once and cancelled, as nextSetup is empty. The project opens all the
    // same and gets its initial run, hence a run count of 1.
    EXPECT_EQ(balancer_->dialogs, std::vector<int>{ScreenModulBalancer::kBasicSettings});
    ASSERT_NE(balancer_->MeasWindow(), nullptr);
    EXPECT_EQ(balancer_->Data().CurrentRun(), 0);
    EXPECT_EQ(balancer_->Data().Project().RunCount(), 1);
    EXPECT_EQ(balancer_->GetTitle(), L"New");
}

TEST_F(BalancerScreenTest, EvaluateRunNamesEachFlag) {
    MakeJob(L"One");
    OpenBalancer();
    ASSERT_TRUE(balancer_->OpenProject(L"One"));
    balancer_->OnProjectOpened();
    ProjectBalancer& project = balancer_->Data().Project();
    struct Case {
        uint8_t flag;
        std::wstring one;  // one plane: the bare text
    };
    // The flag 0x08 is not in the table because its message carries further text; it is checked on
    // its own below.
    const Case cases[] = {
        {0x01, L"Undefined values"},     {0x02, L"Unacceptable speed change"},
        {0x10, L"Speed error"},          {0x04, L"Trial weight is not defined"},
        {0x20, L"Dynamic factor error"}, {0x40, L"The phase is unstable or undefined."},
        {0x80, L"Amplitude error"},
    };
    for (const Case& c : cases) {
        // Flags are written straight into the entry of run 0, so each message can be provoked
        // without a measurement. The assignment replaces the flag of the round before.
        project.Entry(0, 0)->errorFlags = c.flag;
        boxes_.clear();
        AnswerBox(widgets::kMsgOk);
        balancer_->EvaluateRun(true);
        ASSERT_EQ(boxes_.size(), 1u) << int(c.flag);
        EXPECT_EQ(boxes_[0], L"Balancing Error|" + c.one);
    }
    // Lines in table order; the low effect carries the vector change.
    project.Entry(0, 0)->errorFlags = 0x08 | 0x01 | 0x80;
    // The lines do not follow the value of the bits: 0x08 is reported after 0x80.
    boxes_.clear();
    AnswerBox(widgets::kMsgOk);
    balancer_->EvaluateRun(true);
    ASSERT_EQ(boxes_.size(), 1u);
    // The comparison ends at the line that opens with a bracket, where the vector change begins,
    // so its figures are left out.
    EXPECT_EQ(
        boxes_[0].substr(0, boxes_[0].find(L"\n(")),
        L"Balancing Error|Undefined values\nAmplitude error\nThe effect of trial weight is low.");
    EXPECT_NE(boxes_[0].find(L"You cannot continue with such measurement values."),
              std::wstring::npos);
    // A warning answered with Cancel clears the run's readings.
    balancer_->Data().EnterReading(0, 0, 1, 2.0, 10.0, 1500.0);
    project.Entry(0, 0)->errorFlags = 0;
    project.Entry(0, 0)->warningFlags = 0x02;
    boxes_.clear();
    AnswerBox(widgets::kMsgCancel);
    balancer_->EvaluateRun(false);
    EXPECT_EQ(boxes_, std::vector<std::wstring>{L"Balancing Warning|Unacceptable speed change"});
    EXPECT_FALSE(project.HasRunData(0));
}

TEST_F(BalancerScreenTest, TwoPlanesPrefixTheLinesWithPointsAndPlanes) {
    ProjectBalancer job(nullptr);
    balancing_test::two_plane_job(job);
    job.directory = JobsW();
    job.name = L"Two";
    ASSERT_EQ(job.Save(), r6600::NoError);
    OpenBalancer();
    ASSERT_TRUE(balancer_->OpenProject(L"Two"));
    balancer_->Data().GoToFirstRun();
    balancer_->ShowMeasWindow();
    ProjectBalancer& project = balancer_->Data().Project();
    // Both flags sit in the same entry, index 1, yet are named differently: undefined values
    // belong to the measuring point, so "Point B", while the trial weight belongs to the plane, so
    // "Plane 2".
    project.Entry(0, 1)->errorFlags = 0x01 | 0x04;
    AnswerBox(widgets::kMsgOk);
    balancer_->EvaluateRun(true);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0],
              L"Balancing Error|Point B: Undefined values\nPlane 2: Trial weight is not defined");
}

TEST_F(BalancerScreenTest, MenuOfAnOpenProjectFollowsThePage) {
    ProjectBalancer job(nullptr);
    balancing_test::two_plane_job(job);
    job.directory = JobsW();
    job.name = L"Two";
    ASSERT_EQ(job.Save(), r6600::NoError);
    OpenBalancer();
    ASSERT_TRUE(balancer_->OpenProject(L"Two"));
    // Runs count from 0. With two planes, 0 is the initial run and 1 and 2 are the trial runs, so
    // 3 is the first run behind them.
    balancer_->Data().SetCurrentRun(3);
    balancer_->ShowMeasWindow();
    const std::vector<std::wstring> base{L"Balancing Report #35", L"Balancing Report (csv) #53",
                                         L"Balancing Vectors #36", L"Total Mass #37"};
    EXPECT_EQ(F5Menu(), base);
    // The split commands are offered in the result view, one for each plane, behind the four base
    // rows.
    balancer_->MeasWindow()->SetMode(BalancerMeasWnd::kResultView);
    std::vector<std::wstring> result = base;
    result.push_back(L"Split correction weight (Plane 1) #40");
    result.push_back(L"Split correction weight (Plane 2) #41");
    EXPECT_EQ(F5Menu(), result);
    // Plane index 1 is "Plane 2", at position 5 behind four base rows and Plane 1. Once it has
    // split angles its command changes from 40 + 1 to 45, while Plane 1 keeps its own.
    balancer_->Data().SetSplitAngles(1, 10.0, 100.0);
    result[5] = L"Set default angle (Plane 2) #45";
    EXPECT_EQ(F5Menu(), result);

    // The CSV report goes to the disc's protocol folder.
    balancer_->OnF5MenuItem(1, ScreenModulBalancer::kCmdCsvReport, L"");
    EXPECT_TRUE(fs::exists(Disc() / "KT7balancer_protocol/Two.csv"));
}

TEST_F(BalancerScreenTest, StartOnATrialRunAsksForTheTrialWeightFirst) {
    BalancingSetup setup;
    ProjectBalancer job(nullptr);
    job.ApplySetup(&setup);
    job.AddRun();
    // The initial run gets its reading, so the second run counts as a trial run that lacks nothing
    // but its weight.
    job.StoreMeasurement(0, 0, 0, 1, 2.0, 10.0, 1500.0);
    job.AddRun();
    job.directory = JobsW();
    job.name = L"Trial";
    ASSERT_EQ(job.Save(), r6600::NoError);
    OpenBalancer();
    ASSERT_TRUE(balancer_->OpenProject(L"Trial"));
    balancer_->Data().SetCurrentRun(1);
    balancer_->ShowMeasWindow();
    AnswerBox(widgets::kMsgOk);  // "Trial weight is not defined"
    // After the box the mass entry opens; Escape leaves it without a weight, and the run must then
    // not start.
    When<ui::Window>([this](ui::Window&) { harness_.Key(ui::VK_ESCAPE); });  // the mass entry
    balancer_->StartBalancingRun();
    ASSERT_FALSE(boxes_.empty());
    EXPECT_EQ(boxes_[0], L"Trial weight is not defined|");
    EXPECT_EQ(log_.starts, 0);
    EXPECT_FALSE(balancer_->IsBusy());
}

TEST_F(BalancerScreenTest, EscWhileMeasuringStopsAndKeepsTheProject) {
    ASSERT_NO_FATAL_FAILURE(StartRunOnANewJob());
    EXPECT_EQ(log_.starts, 1);
    EXPECT_EQ(log_.added.size(), 1u);
    // The engine is stopped at once, but the run is wound up later by the screen's timer, so the
    // clock has to be advanced before the results are checked.
    balancer_->OnEscKey();
    EXPECT_EQ(log_.stops, 1);
    // The run's end stores what the buffer holds: nothing.
    harness_.Advance(300);
    harness_.RunUntilIdle();
    // The fake engine delivers no readings by itself, so the point remains unmeasured while the
    // project and its view stay open.
    EXPECT_FALSE(balancer_->Data().Project().IsMeasured(0, 0));
    EXPECT_TRUE(balancer_->Data().Buffers().empty());
    EXPECT_FALSE(balancer_->IsBusy());
    EXPECT_TRUE(balancer_->Data().Project().IsOpen());
    EXPECT_NE(balancer_->MeasWindow(), nullptr);
}

// A run whose reading is blocked and which ends with a message of its own (the record's
// end) shows that message alone; without one the blocking text is the run's one box.
TEST_F(BalancerScreenTest, ARunEndingWithAStatusMessageShowsOneBox) {
    constexpr int32_t kBlocked = 0x01;
    const std::wstring blockedText = meas_status_text(kBlocked);
    // An empty text would be found in every box and make the counts below meaningless.
    ASSERT_FALSE(blockedText.empty());
    for (const bool endOfRecord : {false, true}) {
        SCOPED_TRACE(endOfRecord);
        boxes_.clear();
        ASSERT_NO_FATAL_FAILURE(StartRunOnANewJob());
        ASSERT_FALSE(balancer_->Data().Buffers().empty());
        // The run must have created its buffers by now; the blocked reading is put into the first
        // of them, where the run's end will find it.
        balancer_test::publish(*balancer_->Data().Buffers()[0], 1.0, 10.0, 25.0, kBlocked);
        if (endOfRecord)
            board_status(*instrument().GetModule(0)).SetEndOfDataMark();
        // Every box of the run's end is noted and answered, the evaluation's too.
        for (int i = 0; i < 4; ++i)
            AnswerBox(widgets::kMsgOk);
        balancer_->OnEscKey();
        harness_.Advance(300);
        harness_.RunUntilIdle();
        ASSERT_FALSE(balancer_->IsBusy());
        const auto count = [&](const std::wstring& text) {
            // Counts boxes and not occurrences, and looks at title and text alike.
            return std::count_if(boxes_.begin(), boxes_.end(), [&](const std::wstring& b) {
                return b.find(text) != std::wstring::npos;
            });
        };
        EXPECT_EQ(count(L"End of Record"), endOfRecord ? 1 : 0);
        EXPECT_EQ(count(blockedText), endOfRecord ? 0 : 1);
        // Four answers were scripted but fewer may have been used. Left over, they would answer
        // boxes of the next round. The job file goes too, so that round starts from a new project.
        steps_.clear();
        CloseBalancer();
        fs::remove(Jobs() / "Job");
    }
}

TEST_F(BalancerScreenTest, AfterTheLastTrialRunThePageOfResultsSaysToRemoveTheTrialWeight) {
    ProjectBalancer job(nullptr);
    balancing_test::one_plane_job(job);
    // Keeps the initial run and the one trial run that a single plane needs, so run 1 is the last
    // trial run.
    job.TruncateRuns(2);
    job.directory = JobsW();
    job.name = L"Job";
    ASSERT_EQ(job.Save(), r6600::NoError);
    OpenBalancer();
    ASSERT_TRUE(balancer_->OpenProject(L"Job"));
    balancer_->Data().SetCurrentRun(1);
    balancer_->ShowMeasWindow();
    ASSERT_TRUE(balancer_->Data().Project().IsRunComplete(1));
    // The pending flag is set by hand, which spares the test a measurement. It must survive the
    // call on page 0, or the instruction would be lost before the result page appears.
    balancer_->SetInstructionsPending(true);
    balancer_->ShowTrialWeightInstructions();
    EXPECT_TRUE(boxes_.empty());  // page 0: not yet
    EXPECT_TRUE(balancer_->InstructionsPending());
    AnswerBox(widgets::kMsgOk);
    balancer_->OnOtherKey(40);  // DOWN to the result page
    ASSERT_EQ(balancer_->MeasWindow()->Mode(), BalancerMeasWnd::kResultView);
    balancer_->ShowTrialWeightInstructions();
    // The list must hold exactly one box, no matter whether the page change or the explicit call
    // brought it up.
    EXPECT_EQ(boxes_, std::vector<std::wstring>{L"Remove trial weight!|"});
}

TEST_F(BalancerScreenTest, AComponentOutsideTheRangeIsAskedAgain) {
    BalancingSetup setup = balancing_test::setup_for(1);
    setup.components1 = 6;
    ProjectBalancer job(nullptr);
    balancing_test::one_plane_job(job, setup);
    job.directory = JobsW();
    job.name = L"Job";
    ASSERT_EQ(job.Save(), r6600::NoError);
    OpenBalancer();
    ASSERT_TRUE(balancer_->OpenProject(L"Job"));
    balancer_->Data().SetCurrentRun(2);
    balancer_->ShowMeasWindow();
    // With six components the entry accepts 1 to 6. So 7 and 0 are refused and asked again, then 2
    // and 3 are taken: four entries in all. They are stored counting from 0, as 1 and 2.
    TypeName(L"7");
    TypeName(L"0");
    TypeName(L"2");
    TypeName(L"3");
    balancer_->ChangeComponents(0);
    EXPECT_EQ(proposals_.size(), 4u);
    const r6600::BalancingRun* entry = balancer_->Data().Project().Entry(2, 0);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->splitComponent1, 1);
    EXPECT_EQ(entry->splitComponent2, 2);
}

// The initial run measured on the engine from the demo source: a 25 Hz sine with its
// once-per-revolution tacho mark on channel 0.
TEST_F(BalancerScreenTest, TheInitialRunIsMeasuredOnTheEngine) {
    fs::create_directories(Data() / "demo");
    test::write_bytes(Data() / "demo/sine.txt", "0 25 1");
    instrument().GetModule(0)->SetDemoSource(L"sine.txt");
    BalancingSetup setup;
    setup.measMode = 1;  // a single reading ("online meter" is 0)
    ASSERT_EQ(ProjectBalancer::CreateProject(JobsW(), L"Run", setup), r6600::NoError);
    {
        ProjectBalancer job(nullptr);
        ASSERT_EQ(job.Open(JobsW(), L"Run"), r6600::NoError);
        // A project that already has a run opens without the basic settings. The inner block ends
        // the job's life before the screen opens the same file.
        job.AddRun();
        ASSERT_EQ(job.Save(), r6600::NoError);
    }
    CurrentModuleId = 4;
    // Created by hand, since OpenBalancer would build the screen with the fake engine. It must
    // therefore also be taken down by hand below, in the order CloseBalancer uses.
    auto screen = std::make_unique<EngineBalancer>();
    screen->SetArgument(L"Run");
    ASSERT_TRUE(screen->CreateScreen(&recMain_));
    harness_.RunUntilIdle();
    ASSERT_NE(screen->MeasWindow(), nullptr);
    screen->StartBalancingRun();
    ASSERT_TRUE(screen->IsBusy());
    // The device thread runs on the real clock; the screen's timer on the manual one.
    for (int i = 0; i < 400 && screen->IsBusy(); ++i) {
        // At most 400 rounds of 25 ms, about 10 seconds of real time, while the screen's clock
        // moves 50 seconds. The loop ends early once the run is done, and the check behind it
        // reports a run that never finished.
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
        harness_.Advance(125);
    }
    EXPECT_FALSE(screen->IsBusy());
    screen->Deactivate(true);
    screen->DestroyWindow();
    harness_.RunUntilIdle();
    screen.reset();

    // Read from the file after the screen is gone, so the values must have been saved.
    ProjectBalancer reread(nullptr);
    ASSERT_EQ(reread.Open(JobsW(), L"Run"), r6600::NoError);
    double a = 0, p = 0, speed = 0;
    ASSERT_TRUE(reread.RunValues(0, 0, a, p, speed));
    EXPECT_GT(a, 0.0);
    EXPECT_TRUE(r6600::is_valid_value(p));
    // 25 Hz times 60 is 1500 RPM; the tolerance of 15 is one percent.
    EXPECT_NEAR(speed, 1500.0, 15.0);  // RPM
}

}  // namespace
