// The project-folder module's project list: the menu on an empty list, new names and their
// refusals, renaming, the questions of delete and clear, the selection after a deletion,
// ESC with check marks, the export to the disc and the module's argument.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "project2_support.h"
#include "support/test_support.h"
#include "system/app_paths.h"
#include "texts/interface_error_texts.h"
#include "texts/message_texts.h"

namespace {

namespace fs = std::filesystem;
using test::Project2Test;
using test::TestProject2Module;

// The project menu's rows as "text" or "text (off)".
std::vector<std::wstring> menu_rows(ScreenModulProject2& module) {
    // The list box is a plain container here: no window is created for it, FillF5Menu only puts
    // rows into it.
    MyListBox menu;
    module.FillF5Menu(menu);
    std::vector<std::wstring> rows;
    for (unsigned i = 0; i < menu.Count(); ++i) {
        MyListBoxCell* row = menu.GetRow(i);
        // Joining the label and the enabled flag lets one vector comparison check order, wording
        // and availability together; a disabled Copy row becomes "Copy (off)".
        rows.push_back(row->label + (row->enabled ? L"" : L" (off)"));
    }
    return rows;
}

TEST_F(Project2Test, EmptyDirectoryOffersOnlyNewAndProposesTheFirstNumber) {
    // The second round covers an empty base, where the proposed name is the number alone: "Test"
    // gives "Test01", the empty base gives "01".
    for (const std::wstring base : {L"Test", L""}) {
        TestProject2Module& m = OpenModule();
        m.base = base;
        EXPECT_TRUE(ListRows().empty());
        EXPECT_EQ(menu_rows(m), (std::vector<std::wstring>{L"New", L"Copy (off)", L"Rename (off)",
                                                           L"Delete (off)", L"Clear Data (off)",
                                                           L"Export (off)"}));
        // The fixture object lives through both rounds, so without this the second one would still
        // hold "Test01" and the size check below would fail.
        proposals_.clear();
        // The name has to be queued before NewProject, because the entry is answered inside that
        // call.
        TypeName(base + L"01");
        m.NewProject();
        ASSERT_EQ(proposals_.size(), 1u);
        EXPECT_EQ(proposals_[0], base + L"01");
        EXPECT_EQ(ListRows(), std::vector<std::wstring>{base + L"01"});
        EXPECT_EQ(m.MainList()->GetSelectedText(), base + L"01");
        // The next round expects an empty list again, so the project made in this one has to go
        // from the disc.
        fs::remove_all(Module());
    }
}

TEST_F(Project2Test, EachRowCarriesTheLastWriteTimeOfItsFolder) {
    // Beta is created before Alpha, so the expected order Alpha, Beta cannot come from the order
    // of creation.
    fs::create_directories(Module() / "Beta");
    fs::create_directories(Module() / "Alpha");
    // The time is changed before the module opens, so the list already reads the old one. A gap of
    // 49 hours keeps the two rows on different days and in the same order even if a clock change
    // shifts one local time by an hour.
    fs::last_write_time(Module() / "Alpha",
                        fs::last_write_time(Module() / "Beta") - std::chrono::hours(49));
    TestProject2Module& m = OpenModule();
    ASSERT_EQ(ListRows(), (std::vector<std::wstring>{L"Alpha", L"Beta"}));
    EXPECT_TRUE(m.MainList()->dateFlag);
    for (unsigned i = 0; i < 2; ++i) {
        const MyListBoxCell* row = m.MainList()->GetRow(i);
        r6600::FILETIME expected = 0;
        // The expected value goes through the same conversion to local time that the row is held
        // to, so the comparison can be exact.
        utils::get_file_local_time((Module() / row->label).wstring(), expected);
        EXPECT_EQ(row->userData, expected) << row->label;
    }
    // The loop alone would also pass if both folders gave the same time, for example zero twice;
    // this shows that the values really differ and that Alpha is the older one.
    EXPECT_LT(m.MainList()->GetRow(0)->userData, m.MainList()->GetRow(1)->userData);
}

TEST_F(Project2Test, TypedNamesAreTrimmedAndAnInvalidOneFailsBeforeAnyHook) {
    TestProject2Module& m = OpenModule();
    // Two names are queued for a single NewProject call: the first is refused, the box is
    // confirmed, the entry opens again and takes the second.
    TypeName(L"a/b");
    AnswerBox(widgets::kMsgOk);
    TypeName(L"  Pump ");
    m.NewProject();
    ASSERT_EQ(boxes_.size(), 1u);
    // A recorded box is the message, a bar and then the title.
    EXPECT_EQ(boxes_[0], fs_error_text(12) + L"|Error while creating project");
    EXPECT_EQ(proposals_.back(), L"a/b");  // the entry came back with the typed text
    EXPECT_TRUE(LogHas(L"Error while creating project"));
    // One hook call proves two things: "a/b" was refused before the hook, and the spaces around
    // "Pump" were gone when the hook got the name.
    EXPECT_EQ(m.hooks, std::vector<std::wstring>{L"create Pump"});
    EXPECT_EQ(ListRows(), std::vector<std::wstring>{L"Pump"});
    // A slash taken as a path separator would have left a folder "a" behind.
    EXPECT_FALSE(fs::exists(Data() / "KT7test/a"));
}

TEST_F(Project2Test, RenameToTheSameNameCallsNoHookAndToATakenOneComesBack) {
    fs::create_directories(Module() / "Test01");
    fs::create_directories(Module() / "Test02");
    TestProject2Module& m = OpenModule();
    m.MainList()->SelectByText(L"Test01");
    // Confirming the unchanged name is neither an error nor a rename: no box answer is queued and
    // no hook may run.
    TypeName(L"Test01");
    m.RenameProject();
    EXPECT_TRUE(m.hooks.empty());

    TypeName(L"test02");  // taken in another letter case: refused before the hook
    AnswerBox(widgets::kMsgOk);
    // After the box the entry returns with the refused text, so a further answer is needed;
    // cancelling it ends the rename and leaves both folders as they were.
    CancelName();
    m.RenameProject();
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0], L"Item exists|Error while renaming project");
    EXPECT_TRUE(m.hooks.empty());
    EXPECT_EQ(proposals_.back(), L"test02");
    EXPECT_EQ(ListRows(), (std::vector<std::wstring>{L"Test01", L"Test02"}));

    // The cancelled attempt left Test01 selected, so this rename applies to it. The selection then
    // has to follow the project to its new name.
    TypeName(L"Renamed");
    m.RenameProject();
    EXPECT_EQ(ListRows(), (std::vector<std::wstring>{L"Renamed", L"Test02"}));
    EXPECT_EQ(m.MainList()->GetSelectedText(), L"Renamed");
}

TEST_F(Project2Test, CopyProposesTheCopyName) {
    fs::create_directories(Module() / "Test01");
    TestProject2Module& m = OpenModule();
    // No row is selected by hand: with a single project in the list, the copy works on that one.
    TypeName(L"Test01_copy01");
    m.CopyProject();
    ASSERT_EQ(proposals_.size(), 1u);
    EXPECT_EQ(proposals_[0], L"Test01_copy01");
    EXPECT_EQ(ListRows(), (std::vector<std::wstring>{L"Test01", L"Test01_copy01"}));
}

TEST_F(Project2Test, DeleteAndClearAskByTheNumberOfChosenProjects) {
    struct Case {
        bool two;
        bool clear;
        const wchar_t* question;
    };
    // The four cases cross delete and clear with one and two projects: a single project is asked
    // about by name, several by their number.
    for (const Case c :
         {Case{false, false, L"Delete Test01?|"}, Case{true, false, L"Delete (2 items)?|"},
          Case{false, true, L"Clear Test01?|"}, Case{true, true, L"Clear (2 items)?|"}}) {
        // Existing folders are left alone by create_directories, so later rounds simply reuse
        // those of the first.
        fs::create_directories(Module() / "Test01");
        fs::create_directories(Module() / "Test02");
        TestProject2Module& m = OpenModule();
        m.MainList()->SelectByText(L"Test01");
        if (c.two) {
            // Check marks take precedence over the selection: Test01 stays selected, yet the
            // question speaks of two items.
            m.MainList()->GetRow(0)->checked = true;
            m.MainList()->GetRow(1)->checked = true;
        }
        boxes_.clear();
        // Answering No must leave everything in place, which is why no hook runs and both rows are
        // still listed afterwards.
        AnswerBox(widgets::kMsgNo);
        if (c.clear)
            m.ClearProjects();
        else
            m.DeleteProjects();
        ASSERT_EQ(boxes_.size(), 1u);
        EXPECT_EQ(boxes_[0], c.question);
        EXPECT_TRUE(m.hooks.empty());
        EXPECT_EQ(ListRows().size(), 2u);
    }
}

TEST_F(Project2Test, ClearGoesOnAfterAFailedProject) {
    fs::create_directories(Module() / "A");
    fs::create_directories(Module() / "B");
    TestProject2Module& m = OpenModule();
    // A is the first row and its clearing fails, so B is reached only if the loop continues after
    // an error.
    m.failingClear = L"A";
    m.withData = L"B";
    m.MainList()->GetRow(0)->checked = true;
    m.MainList()->GetRow(1)->checked = true;
    // Index 4 is "Clear Data" in the order New, Copy, Rename, Delete, Clear Data, Export. It is
    // enabled although only B, one of the two checked projects, is named as having data.
    EXPECT_EQ(menu_rows(m)[4], L"Clear Data");
    // The answers are used in order: Yes to the question, then OK to the error box for A.
    AnswerBox(widgets::kMsgYes);
    AnswerBox(widgets::kMsgOk);
    m.ClearProjects();
    EXPECT_EQ(m.hooks, (std::vector<std::wstring>{L"clear A", L"clear B"}));
    // The first box is the question and the second the error of A; B adds none.
    ASSERT_EQ(boxes_.size(), 2u);
    EXPECT_EQ(boxes_[1], L"disc full|Error while clearing project");
}

TEST_F(Project2Test, DeletingTheLastRowsSelectsTheNewLastRow) {
    for (const char* p : {"A", "B", "C", "D"})
        fs::create_directories(Module() / p);
    TestProject2Module& m = OpenModule();
    // Rows 2 and 3 are C and D. Once they are gone the list has only rows 0 and 1, so the old
    // position no longer exists and the selection moves to row 1, which is B.
    m.MainList()->GetRow(2)->checked = true;
    m.MainList()->GetRow(3)->checked = true;
    AnswerBox(widgets::kMsgYes);
    m.DeleteProjects();
    EXPECT_EQ(ListRows(), (std::vector<std::wstring>{L"A", L"B"}));
    EXPECT_EQ(m.MainList()->GetSelectedText(), L"B");
    EXPECT_FALSE(fs::exists(Module() / "C"));
}

TEST_F(Project2Test, EscClearsTheCheckMarksFirstAndThenLeavesTheModule) {
    fs::create_directories(Module() / "A");
    fs::create_directories(Module() / "B");
    TestProject2Module& m = OpenModule();
    m.MainList()->GetRow(0)->checked = true;
    m.MainList()->Escape();
    // Pending messages are handled before the list is looked at, since leaving the module may
    // still be under way when Escape returns.
    harness_.RunUntilIdle();
    // The list pointer becomes null once the module is left, so it is checked before being used
    // again.
    ASSERT_NE(m.MainList(), nullptr);
    EXPECT_FALSE(m.MainList()->HasCheckedItem());
    m.MainList()->Escape();
    harness_.RunUntilIdle();
    EXPECT_EQ(m.MainList(), nullptr);  // deactivated on the way back to the launcher
}

TEST_F(Project2Test, ExportCopiesTheChosenFoldersToTheDiscFolder) {
    if (!test::have_python())
        GTEST_SKIP() << "python3 is missing";
    fs::create_directories(Module() / "A/data");
    // The length is given because the data contains a zero byte; built from the literal alone, the
    // string would end after two bytes.
    test::write_bytes(Module() / "A/data/values.bin", std::string("\x01\x02\x00\x03", 4));
    test::write_bytes(Module() / "A/settings.txt", "rotor");
    // B is never chosen, so its absence from the disc folder shows that the export takes the
    // chosen project and not the whole list.
    fs::create_directories(Module() / "B");
    TestProject2Module& m = OpenModule();
    m.MainList()->SelectByText(L"A");
    m.ExportProjectsToDisc();
    // The script walks both trees: a file or folder found on one side only makes them differ, and
    // shallow=False compares the contents instead of trusting size and time.
    const std::string same =
        test::run_python_script(
            "import filecmp, sys\n"
            "def same(c):\n"
            "    if c.left_only or c.right_only or c.funny_files: return False\n"
            "    _, bad, err = filecmp.cmpfiles(c.left, c.right, c.common_files, shallow=False)\n"
            "    return not bad and not err and all(same(s) for s in c.subdirs.values())\n"
            "print('same' if same(filecmp.dircmp(sys.argv[1], sys.argv[2])) else 'differ')\n",
            test::quoted(Module() / "A") + " " + test::quoted(Disc() / "KT7test/A"))
            .output;
    EXPECT_EQ(same, "same\n");
    EXPECT_FALSE(fs::exists(Disc() / "KT7test/B"));
}

TEST_F(Project2Test, TheArgumentOpensAPlainNameOnly) {
    fs::create_directories(Module() / "Test02");
    TestProject2Module& m = OpenModule(L"Test02");
    // With a valid argument the project opens directly and the list is not created at all.
    ASSERT_NE(m.ProjectWindow(), nullptr);
    EXPECT_EQ(m.MainList(), nullptr);
    EXPECT_TRUE(LogHas(L"project \"Test02\" opened"));
    EXPECT_EQ(script_.calls, std::vector<std::string>{"OnOpened"});

    // A name with a path in it would lead out of the module's folder. It is refused and the module
    // falls back to the project list.
    TestProject2Module& other = OpenModule(L"../x");
    EXPECT_EQ(other.ProjectWindow(), nullptr);
    EXPECT_EQ(ListRows(), std::vector<std::wstring>{L"Test02"});
    // With start position 0, rfind returns 0 only when the text begins with "open", so this
    // rejects a call of the open hook with whatever name.
    for (const std::wstring& hook : other.hooks)
        EXPECT_NE(hook.rfind(L"open", 0), 0u) << "the name reached the hook";
}

// The box's title is the "Messages" entry, in the language loaded (here a translation).
TEST_F(Project2Test, AFailedOpenShowsTheWrappedErrorAndListsTheProjects) {
    fs::create_directories(Module() / "A");
    TestProject2Module& m = OpenModule();
    // The folder goes after the list was filled, so the row for A still exists while its project
    // does not.
    fs::remove_all(Module() / "A");
    AnswerBox(widgets::kMsgOk);
    std::wstring& title = texts::Messages().ErrOpeningProject;
    const std::wstring registered = title;
    title = L"Chyba pri otevirani projektu";
    m.OnMainListEvent(1, ScreenModulProject2::kProjectListId, 0, 0, L"A");
    // The shared text is put back before the first check, because a failing ASSERT would leave the
    // test and pass the changed title on to later ones.
    title = registered;
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0], L"no such project|Chyba pri otevirani projektu");
    // The log line keeps its own wording and does not follow the translated title.
    EXPECT_TRUE(LogHas(L"error while opening project \"A\""));
    EXPECT_TRUE(m.IsProjectListShown());
}

}  // namespace
