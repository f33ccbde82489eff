// The analyser screen's project list as an object of its own: the templates and words of
// each level by mode, the open project closed through the screen's port and the hook that
// ends the list's windows before the list, and the export of a flat set to the online unit
// with its refusals.

#include <gtest/gtest.h>

#include <filesystem>

#include "instrument/instrument.h"
#include "analyser_parts_support.h"
#include "analyser_support.h"
#include "online/unit_script.h"
#include "system/app_paths.h"
#include "texts/menu_texts.h"
#include "texts/message_texts.h"

namespace {

namespace fs = std::filesystem;

// Projects are written to disk first, then read back either by a screen the fixture opens or by a
// list object built directly on a noting port whose answers the test chooses. The outcome is
// checked in the rows shown, the message boxes the fixture notes and the script file in the data
// directory. A dialog answer has to be queued before the command that raises the box, and the
// harness has to run until idle before an export is judged.
class AnalyserProjectsTest : public test::AnalyserTest {
  protected:
    void SetUp() override {
        test::AnalyserTest::SetUp();
        instrument().InitCnt(1, 0);
        instrument().InitCnt(1, 1);
    }
    // A flat analyser project: its root a place with that many measurements.
    void MakeFlatSet(const std::wstring& name, int measurements) {
        // MakeProject leaves just the root on disk; a second object then opens the project and
        // adds to it. With 0 measurements the loop is skipped and the saved project is an empty
        // place.
        MakeProject("KT7analyser", name, r6600::NodePlace);
        r6600::ProjectAnalyser p;
        // A failed ASSERT here leaves this helper only; the calling test goes on and fails later
        // at its own checks.
        ASSERT_EQ(p.Open(W(Data() / "KT7analyser"), name, false), r6600::NoError);
        for (int n = 0; n < measurements; ++n) {
            r6600::ProjectItem* out = nullptr;
            // Parent 1 is the root's id, so each measurement hangs directly below the place: 2
            // measurements give m1 and m2.
            ASSERT_EQ(p.AddItem(out, 1, 0, "m" + std::to_string(n + 1), true), r6600::NoError);
        }
        ASSERT_EQ(p.Save(), r6600::NoError);
    }
    fs::path Script() const { return Data() / "script.r51"; }
};

TEST_F(AnalyserProjectsTest, LevelTemplatesGiveTheModesWordsAndTheLevelsItems) {
    ScreenModulAnalyser& s = Open(1);
    test::NotingPort port;
    AnalyserProjects list(s, port, {});
    // One fill serves all cases: the loop switches the module between route and non-route without
    // filling again.
    list.FillItemTemplates();
    const texts::MenuSection& m = texts::Menu();
    const texts::MessagesSection& t = texts::Messages();
    struct Case {
        bool route;
        // Words are held and compared by address, not by text, so two entries that happen to read
        // the same are still told apart.
        int32_t level;
        const std::wstring* kindWord;
        const std::wstring* prompt;
    };
    const Case cases[] = {
        {false, r6600::NodeRoot, &m.Level2, &t.EnterL2Name},
        {true, r6600::NodeRoot, &m.Route, &t.EnterRouteName},
        {false, r6600::NodeMachine, &m.Machine, &t.EnterL1Name},
        {true, r6600::NodeMachine, &m.Machine, &t.EnterMachineName},
        {false, r6600::NodePlace, &m.Set, &t.EnterSetName},
        {true, r6600::NodePlace, &m.Point, &t.EnterPointName},
        {false, r6600::NodeMeasurement, &m.Meas, &t.EnterMeasName},
        {true, r6600::NodeMeasurement, &m.Meas, &t.EnterMeasName},
    };
    for (const Case& c : cases) {
        AnalyserProjects::Module module;
        module.route = c.route;
        list.SetModule(module);
        const AnalyserProjects::LevelTemplate got = list.GetLevelTemplate(c.level);
        ASSERT_NE(got.item, nullptr) << c.level;
        EXPECT_EQ(got.item->body.nodeType, c.level);
        EXPECT_EQ(got.kindWord, c.kindWord) << c.route << " " << c.level;
        EXPECT_EQ(got.prompt, c.prompt) << c.route << " " << c.level;
    }
    // Levels outside the four in the table give three null pointers, so a caller has to test the
    // item before using it.
    for (int32_t level : {-1, 4}) {
        const AnalyserProjects::LevelTemplate none = list.GetLevelTemplate(level);
        EXPECT_TRUE(none.item == nullptr && none.kindWord == nullptr && none.prompt == nullptr);
    }
}

TEST_F(AnalyserProjectsTest, BuildEndsTheListWindowsAndListsTheModulesDirectory) {
    MakeFlatSet(L"Set1", 0);
    ScreenModulAnalyser& s = Open(9);
    int ended = 0;
    test::NotingPort port;
    // The hook counts its calls in a local that is captured by reference, so the counter is
    // declared before the list and outlives it.
    AnalyserProjects list(s, port, [&ended] { ++ended; });
    AnalyserProjects::Module module = s.Projects().GetModule();
    module.directory = W(Data() / "KT7analyser");
    list.SetModule(module);
    // The user keeps the open project: no list is made.
    port.closeProject = false;
    list.BuildProjectList();
    EXPECT_EQ(port.calls, std::vector<std::string>{"CloseProjectWithQuestions"});
    // The port is asked first and the hook runs only after consent; a refusal leaves the windows
    // as they were.
    EXPECT_EQ(ended, 0);
    port.closeProject = true;
    list.BuildProjectList();
    EXPECT_EQ(ended, 1);
    ASSERT_TRUE(list.IsProjectListShown());
    EXPECT_EQ(Rows(), std::vector<std::wstring>{L"Set1"});
    // Starts at -1 so that the 0 expected below can only come from ChosenProjects.
    int first = -1;
    EXPECT_EQ(list.ChosenProjects(first), std::vector<std::wstring>{L"Set1"});
    EXPECT_EQ(first, 0);
}

TEST_F(AnalyserProjectsTest, OnlineExportWritesTheFlatSetWithTheInstrumentsBoards) {
    MakeFlatSet(L"Set1", 2);
    ScreenModulAnalyser& s = Open(1);
    // The export takes its project from the selected row, so the row is chosen first.
    s.Projects().SelectProjectRow(L"Set1");
    s.Projects().ExportToOnline();
    harness_.RunUntilIdle();
    EXPECT_TRUE(boxes_.empty());
    r6600::UnitScript script;
    ASSERT_EQ(script.ReadFile(W(Script())), r6600::NoError);
    EXPECT_EQ(script.projectName, L"Set1");
    EXPECT_EQ(script.GetScriptMeasCount(), 2);
    EXPECT_EQ(script.boardCount, int32_t(instrument().moduleCount));
}

TEST_F(AnalyserProjectsTest, OnlineExportRefusesWhatIsNoFlatSetWithMeasurements) {
    const texts::MessagesSection& t = texts::Messages();
    MakeFlatSet(L"Empty", 0);
    MakeProject("KT7analyser", L"Tree", r6600::NodeRoot);
    struct Case {
        const wchar_t* name;
        std::wstring box;
    };
    // The noted box reads as title, bar, message. "Empty" has the right root type but no
    // measurements, while "Tree" fails on its root type.
    const Case cases[] = {{L"Empty", t.ErrReadingProject + L"|" + t.EmptyProject},
                          {L"Tree", t.ErrReadingProject + L"|" + t.WrongLevel}};
    for (const Case& c : cases) {
        ScreenModulAnalyser& s = Open(1);
        boxes_.clear();
        AnswerBox(widgets::kMsgOk);
        s.Projects().SelectProjectRow(c.name);
        s.Projects().ExportToOnline();
        harness_.RunUntilIdle();
        EXPECT_EQ(boxes_, std::vector<std::wstring>{c.box}) << c.name;
        EXPECT_FALSE(fs::exists(Script())) << c.name;
    }

    // Checked rows are no single set: nothing is asked or written.
    MakeFlatSet(L"Set2", 1);
    ScreenModulAnalyser& s = Open(1);
    // One checked row is enough to stop the export, even though it is a single project. No box
    // answer is queued, since none is expected.
    s.MainList()->GetRow(0)->checked = true;
    boxes_.clear();
    s.Projects().ExportToOnline();
    harness_.RunUntilIdle();
    EXPECT_TRUE(boxes_.empty());
    EXPECT_FALSE(fs::exists(Script()));
}

}  // namespace
