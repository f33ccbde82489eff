// The analyser screen's modes and start: directories, texts and the run-up trend flag, the
// project named by the start argument (opened, missing, not a plain name, of the old
// format).

#include <gtest/gtest.h>

#include <filesystem>

#include "analyser_support.h"
#include "support/test_support.h"
#include "texts/interface_error_texts.h"

namespace {

namespace fs = std::filesystem;

using Analyser = test::AnalyserTest;

// Opens the screen once for each module id and checks what follows from the id: folder, list
// title, saving mode and the name proposed for a new project. Id 3 is the one here that isn't a
// saving mode.
TEST_F(Analyser, EachModuleIdUsesItsDirectoryAndListTitle) {
    struct Case {
        int id;
        const wchar_t* directory;
        const wchar_t* title;
        const wchar_t* proposal;
    };
    for (const Case c : {Case{1, L"KT7analyser", L"Set List", L"Analyzer01"},
                         Case{2, L"KT7route", L"Route List", L"Route01"},
                         Case{3, L"KT7runup", L"Set List", L"Runup01"},
                         Case{9, L"KT7octave", L"Set List", L"Octave Analysis01"}}) {
        ScreenModulAnalyser& s = Open(c.id);
        EXPECT_EQ(s.Projects().FolderName(), c.directory);
        EXPECT_EQ(s.Projects().Directory(), W(Data()) + L"/" + c.directory);
        ASSERT_TRUE(s.Projects().IsProjectListShown()) << c.id;
        EXPECT_EQ(s.MainList()->title, c.title);
        EXPECT_EQ(s.IsSavingMode(), c.id != 3);
        // The name entry is cancelled, so NewProject gets as far as its proposal and creates
        // nothing.
        CancelName();
        s.Projects().NewProject(2);
        // The route list offers no "New" in its menu; the proposal is the same rule.
        ASSERT_FALSE(proposals_.empty());
        // Proposals pile up over the loop, so the last one belongs to this case.
        EXPECT_EQ(proposals_.back(), c.proposal);
    }
}

// The flag is worked out when the screen opens, so the setting has to be written before Open. With
// id 3, trend_axe 0 turns it on and 1 leaves it off; opening id 1 turns it off whatever was there.
TEST_F(Analyser, RunupTrendFlagFollowsTheSettingAndTheNextModeClearsIt) {
    runup_global_settings().trend_axe = 0;
    Open(3);
    EXPECT_TRUE(runup_trend_mode());
    Open(1);
    EXPECT_FALSE(runup_trend_mode());
    runup_global_settings().trend_axe = 1;
    Open(3);
    EXPECT_FALSE(runup_trend_mode());
}

TEST_F(Analyser, OtherIdSetsNoModeAndListsNothing) {
    // A project folder is there on purpose: the empty list below must come from the id and not
    // from an empty disc.
    fs::create_directories(Data() / "KT7analyser/Set1");
    // The screen is built by hand here. The id must be set before CreateScreen, and the harness
    // then runs until nothing is pending, so the checks see the finished state.
    CurrentModuleId = 4;
    screen_ = std::make_unique<ScreenModulAnalyser>();
    ASSERT_TRUE(screen_->CreateScreen(&recMain_));
    harness_.RunUntilIdle();
    EXPECT_FALSE(screen_->IsSavingMode() || screen_->IsRunupMode());
    EXPECT_TRUE(screen_->Projects().Directory().empty());
    EXPECT_TRUE(screen_->Projects().FolderName().empty());
    EXPECT_TRUE(screen_->Projects().IsProjectListShown());
    EXPECT_TRUE(Rows().empty());
}

// A project whose root is a NodePlace has no item list to choose from. The start goes straight to
// its set, with the root, id 1, as the environment.
TEST_F(Analyser, StartArgumentOpensTheFlatProjectWithItsRootAsActualSet) {
    MakeProject("KT7analyser", L"Proj1", r6600::NodePlace);
    // The text before the slash gives the module id, the text after it the project to open.
    const StartModule start = resolve_start_module(L"analyzer/Proj1");
    ScreenModulAnalyser& s = Open(start.id, start.argument);
    EXPECT_TRUE(LogHas(L"project \"Proj1\" opened"));
    ASSERT_NE(s.Project().GetActualTree(), nullptr);
    ASSERT_NE(s.Project().GetActualSet(), nullptr);
    ASSERT_NE(s.Project().GetActualSetEnvironment(), nullptr);
    EXPECT_EQ(s.Project().GetActualSetEnvironment()->id, 1);
    EXPECT_FALSE(s.Projects().IsProjectListShown());
    EXPECT_TRUE(boxes_.empty());
}

// A project with a NodeRoot stops at its item list, with no graph page yet. Leaving that list
// closes the project and returns to the project list.
TEST_F(Analyser, StructuredProjectOpensInItsItemListAndEscReturnsToItsRow) {
    MakeProject("KT7analyser", L"Alpha", r6600::NodePlace);
    // Alpha stands beside it, so the selection checked at the end can't be right merely because
    // there is one row.
    MakeProject("KT7analyser", L"Plant", r6600::NodeRoot);
    ScreenModulAnalyser& s = Open(1, L"Plant");
    EXPECT_TRUE(LogHas(L"project \"Plant\" opened"));
    EXPECT_NE(s.Project().GetActualTree(), nullptr);
    EXPECT_TRUE(s.ItemList().IsItemListShown());
    EXPECT_EQ(s.GraphPage(), nullptr);
    s.OnMainListEvent(2, AnalyserItemList::kItemListId, 0, 0, L"");
    EXPECT_EQ(s.Project().GetActualTree(), nullptr);
    ASSERT_TRUE(s.Projects().IsProjectListShown());
    EXPECT_EQ(s.MainList()->GetSelectedText(), L"Plant");
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(Analyser, MissingProjectIsReportedAndTheListShown) {
    MakeProject("KT7analyser", L"Other", r6600::NodePlace);
    // The box appears while the screen opens, so its answer must be ready before Open.
    AnswerBox(widgets::kMsgOk);
    ScreenModulAnalyser& s = Open(1, L"Missing");
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].substr(0, boxes_[0].find(L'|')), L"Cannot open (Missing)");
    EXPECT_EQ(s.Project().GetActualTree(), nullptr);
    EXPECT_EQ(Rows(), std::vector<std::wstring>{L"Other"});
}

// Each name would lead out of the module's folder or into a deeper one. All must end in the same
// box, with no project open and the list shown.
TEST_F(Analyser, ArgumentThatIsNoPlainNameIsRefusedAndNothingOutsideIsTouched) {
    // A project beside the module directory that a joined "../x" would reach.
    MakeProject("", L"x", r6600::NodePlace);
    // From the module's folder "../x" leads to this project. Its script is kept here to prove at
    // the end that not a byte was changed.
    const std::string before = test::read_bytes(Data() / "x/script");
    for (const wchar_t* name : {L"../x", L"..", L"a/b"}) {
        boxes_.clear();
        AnswerBox(widgets::kMsgOk);
        ScreenModulAnalyser& s = Open(1, name);
        ASSERT_EQ(boxes_.size(), 1u) << name;
        EXPECT_EQ(boxes_[0], fmt::sprintf(L"Cannot open (%s)|%s", name, fs_error_text(12)));
        EXPECT_EQ(s.Project().GetActualTree(), nullptr);
        EXPECT_TRUE(s.Projects().IsProjectListShown());
    }
    EXPECT_FALSE(LogHas(L"project \"../x\" opened"));
    EXPECT_EQ(test::read_bytes(Data() / "x/script"), before);
    // Opening "a/b" could have left a folder "a" in either of these two places.
    EXPECT_FALSE(fs::exists(Data() / "a"));
    EXPECT_FALSE(fs::exists(Data() / "KT7analyser/a"));
}

// Declining the conversion opens nothing: the project stays closed and is still listed.
TEST_F(Analyser, OldFormatAsksToConvertAndThenShowsTheList) {
    if (!test::have_python())
        GTEST_SKIP() << "python3 is missing";
    // The folder must exist before the script below can write a file into it. That file holds two
    // little-endian 32-bit numbers, 4 and 0, eight bytes in all.
    fs::create_directories(Data() / "KT7analyser/Old");
    // A script of version 4: its header words only.
    ASSERT_EQ(test::run_python("import struct, sys\n"
                               "open(sys.argv[1], 'wb').write(struct.pack('<ii', 4, 0))\n",
                               Data() / "KT7analyser/Old/script"),
              "");
    AnswerBox(widgets::kMsgNo);
    ScreenModulAnalyser& s = Open(1, L"Old");
    ASSERT_EQ(boxes_.size(), 1u);
    // The bar comes first because this box has no text in its first part.
    EXPECT_EQ(boxes_[0], L"|Old format. Convert?");
    EXPECT_EQ(s.Project().GetActualTree(), nullptr);
    EXPECT_EQ(Rows(), std::vector<std::wstring>{L"Old"});
}

}  // namespace
