// The project-bound module base over a directory manager: closing a changed project and the
// instrument disc, the list menu per kind of manager, and names passed on to the manager.

#include "modules/screen_modul_project.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "instrument/instrument_globals.h"
#include "analyser_support.h"
#include "system/project_manager_for_directories.h"
#include "widgets/list_box.h"

namespace {

namespace fs = std::filesystem;

// Records the renames and, when it exports data, the data exports.
class RecordingManager : public ProjectManagerForDirectories {
  public:
    RecordingManager(std::wstring root, std::wstring name, bool exportsData)
        : ProjectManagerForDirectories(std::move(root), std::move(name)), exportsData_(exportsData) {}
    bool HasDataExport() override { return exportsData_; }
    bool HasExportableData(const std::wstring& name) override { return exportsData_ && HasData(name); }
    // Only records the names and copies nothing, so files found on the disc afterwards come from
    // elsewhere in the closing.
    void ExportData(const std::vector<std::wstring>& names) override {
        dataExports.insert(dataExports.end(), names.begin(), names.end());
    }
    // The call is noted before the base decides, so a refused rename appears in the list too.
    r6600::Ret Rename(const std::wstring& old_name, const std::wstring& new_name) override {
        renames.push_back(old_name + L">" + new_name);
        return ProjectManagerForDirectories::Rename(old_name, new_name);
    }
    std::vector<std::wstring> renames;
    std::vector<std::wstring> dataExports;

  private:
    bool exportsData_;
};

// The smallest concrete project screen: the test sets the modified flag by hand, and loading fails
// for the name "Broken" alone. It keeps a plain pointer to the manager, which therefore has to
// outlive it.
class ProjectScreen : public ScreenModulProject {
  public:
    explicit ProjectScreen(ProjectManager& manager) { projectManager = &manager; }
    bool IsProjectModified() override { return modified; }
    bool LoadProject(const std::wstring& name) override { return name != L"Broken"; }
    void FillKeys(ScreenKeys&) override {}
    void UpdateInfoLine() override {}
    bool modified = false;
};

class ProjectBase : public test::AnalyserTest {
  protected:
    void SetUp() override {
        test::AnalyserTest::SetUp();
        fs::create_directories(Data() / "KT7proj/P1");
        test::write_bytes(Data() / "KT7proj/P1/file", "data");
        // A global setting, so TearDown sets it back to false to keep it out of other tests.
        instrument_globals().exportQuestion = true;
    }
    void TearDown() override {
        // Does nothing if the test has already closed its screen. Otherwise the screen must go
        // while the manager and the base fixture still exist.
        CloseScreen(true);
        instrument_globals().exportQuestion = false;
        test::AnalyserTest::TearDown();
    }
    ProjectScreen& OpenScreen(bool exportsData, const std::wstring& argument = {}) {
        // Assigning here destroys the previous manager. A screen still open would be left with a
        // dangling pointer, so a test that opens a second one calls CloseScreen first.
        manager_ = std::make_unique<RecordingManager>(W(Data() / "KT7proj"), L"KT7proj",
                                                      exportsData);
        project_ = std::make_unique<ProjectScreen>(*manager_);
        project_->SetArgument(argument);
        EXPECT_TRUE(project_->CreateScreen(&recMain_));
        harness_.RunUntilIdle();
        return *project_;
    }
    void CloseScreen(bool shutdown) {
        if (!project_)
            return;
        // Deactivation comes before the window is destroyed, and messages still pending are
        // handled while the object exists; only then is it released.
        project_->Deactivate(shutdown);
        project_->DestroyWindow();
        harness_.RunUntilIdle();
        project_.reset();
    }
    // Builds the F5 menu in a temporary list and turns each row into one string of text, id and
    // state: an enabled row reads "Copy #5", a disabled one "Copy #5 off".
    std::vector<std::wstring> Menu() {
        MyListBox list;
        EXPECT_TRUE(list.Create(0, 400, 0, 400, 0, 400, 400, 400, &recMain_, &recMain_, 2, 1));
        project_->FillF5Menu(list);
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

    // Declared before project_ and so destroyed after it, which keeps the screen's pointer to the
    // manager valid to the end.
    std::unique_ptr<RecordingManager> manager_;
    std::unique_ptr<ProjectScreen> project_;
};

TEST_F(ProjectBase, ClosingAChangedProjectAsksAndYesCopiesItToTheDisc) {
    ProjectScreen& s = OpenScreen(false, L"P1");
    ASSERT_EQ(s.GetTitle(), L"P1");
    s.modified = true;
    // Set before the key is pressed, because the question is asked and answered inside OnExitKey.
    AnswerBox(widgets::kMsgYes);
    EXPECT_TRUE(s.OnExitKey());  // F9 with a project open: back to the list
    EXPECT_EQ(boxes_, std::vector<std::wstring>{L"Export P1 to KT9_DISC?|"});
    EXPECT_EQ(test::read_bytes(Disc() / "KT7proj/P1/file"), "data");
    EXPECT_TRUE(s.GetTitle().empty());
    ASSERT_TRUE(s.IsProjectListShown());
    // Back in the list, the project just closed is the selected row.
    EXPECT_EQ(s.MainList()->GetSelectedText(), L"P1");
}

TEST_F(ProjectBase, ProgramEndOnlyPreparesTheDiscFolder) {
    ProjectScreen& s = OpenScreen(false, L"P1");
    s.modified = true;
    CloseScreen(true);
    EXPECT_TRUE(boxes_.empty());
    // Shutdown asks nothing even though the project is modified. The folder and its script appear
    // on the disc, but the project's own file is not copied.
    EXPECT_TRUE(fs::exists(Disc() / "KT7proj/P1/script.kt7"));
    EXPECT_FALSE(fs::exists(Disc() / "KT7proj/P1/file"));
}

TEST_F(ProjectBase, UnchangedProjectLeavesTheDiscAlone) {
    ProjectScreen& s = OpenScreen(false, L"P1");
    // Both ways out are tried, the exit key and then shutdown, and neither may ask or create a
    // folder while the modified flag is false.
    EXPECT_TRUE(s.OnExitKey());
    CloseScreen(true);
    EXPECT_TRUE(boxes_.empty());
    EXPECT_FALSE(fs::exists(Disc() / "KT7proj/P1"));
}

TEST_F(ProjectBase, AnUnloadableProjectLeavesTheList) {
    // The directory exists, so it is LoadProject returning false that makes the opening fail. The
    // screen then falls back to the list with an empty title.
    fs::create_directories(Data() / "KT7proj/Broken");
    ProjectScreen& s = OpenScreen(false, L"Broken");
    EXPECT_TRUE(s.GetTitle().empty());
    EXPECT_TRUE(s.IsProjectListShown());
}

// Id 13 is plain "Export" for a manager without data export. With data export it becomes "Export
// Project" and id 12 joins it. A marked row disables Copy and Rename, while Delete, Clear Data and
// the exports stay available.
TEST_F(ProjectBase, MenuFollowsTheManagerAndTheMarks) {
    const struct {
        bool exportsData;
        bool markRow;
        std::vector<std::wstring> rows;
    } cases[] = {
        {false, false,
         {L"Copy #5", L"Rename #6", L"Delete #7", L"Clear Data #8", L"Export #13"}},
        {true, false,
         {L"Copy #5", L"Rename #6", L"Delete #7", L"Clear Data #8", L"Export Data #12",
          L"Export Project #13"}},
        {true, true,
         {L"Copy #5 off", L"Rename #6 off", L"Delete #7", L"Clear Data #8", L"Export Data #12",
          L"Export Project #13"}},
    };
    for (const auto& c : cases) {
        ProjectScreen& s = OpenScreen(c.exportsData);
        ASSERT_TRUE(s.IsProjectListShown());
        if (c.markRow)
            s.MainList()->GetRow(0)->checked = true;
        EXPECT_EQ(Menu(), c.rows) << c.exportsData << c.markRow;
        // Needed before the next round, since OpenScreen replaces the manager this screen points
        // to.
        CloseScreen(true);
    }
    // An empty directory: nothing to copy, delete, clear or export.
    fs::remove_all(Data() / "KT7proj/P1");
    OpenScreen(false);
    EXPECT_EQ(Menu(), (std::vector<std::wstring>{L"Copy #5 off", L"Rename #6 off",
                                                 L"Delete #7 off", L"Clear Data #8 off",
                                                 L"Export #13 off"}));
}

TEST_F(ProjectBase, ExportingDataThenPreparesTheDiscFolder) {
    ProjectScreen& s = OpenScreen(true, L"P1");
    s.modified = true;
    AnswerBox(widgets::kMsgYes);
    s.ReturnToProjectList();
    // For a manager with data export, Yes leads to ExportData with the project's name instead of
    // the copying of the whole project. The disc folder is then prepared as at program end, with
    // the script but without the project's file.
    EXPECT_EQ(manager_->dataExports, std::vector<std::wstring>{L"P1"});
    EXPECT_TRUE(fs::exists(Disc() / "KT7proj/P1/script.kt7"));
    EXPECT_FALSE(fs::exists(Disc() / "KT7proj/P1/file"));
}

TEST_F(ProjectBase, RenameToTheSameNameReachesTheManager) {
    ProjectScreen& s = OpenScreen(false);
    // The dialogs run inside RenameProject, so their answers are lined up beforehand in the order
    // they will be needed: the name, the OK for the refusal, and the cancel for the name prompt
    // that comes up again.
    TypeName(L"P1");
    AnswerBox(widgets::kMsgOk);  // the manager's refusal: the name is taken
    CancelName();
    s.RenameProject();
    EXPECT_EQ(manager_->renames, std::vector<std::wstring>{L"P1>P1"});
    // The prompt came up twice, each time proposing the current name, so a refusal returns to the
    // input instead of ending the rename.
    EXPECT_EQ(proposals_, (std::vector<std::wstring>{L"P1", L"P1"}));
    ASSERT_EQ(boxes_.size(), 1u);

    TypeName(L"P2");
    s.RenameProject();
    EXPECT_EQ(manager_->renames.back(), L"P1>P2");
    EXPECT_TRUE(fs::exists(Data() / "KT7proj/P2/file"));
    // The selection follows the project to its new name.
    EXPECT_EQ(s.MainList()->GetSelectedText(), L"P2");
}

}  // namespace
