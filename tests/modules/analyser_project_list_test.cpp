// The analyser screen's project list: what a build lists and deletes, the rows' marks and
// notes, new names (proposals, letter case, refused names), copies and deletion.

#include <gtest/gtest.h>

#include <filesystem>

#include "analyser_support.h"
#include "support/test_support.h"
#include "texts/interface_error_texts.h"

namespace {

namespace fs = std::filesystem;

using ProjectList = test::AnalyserTest;

// The names directly under dir, files as well as folders, sorted because a directory is read in no
// fixed order. Each byte becomes one wide character, which is right for ASCII names only. A
// missing dir throws.
std::vector<std::wstring> entries_of(const fs::path& dir) {
    std::vector<std::wstring> names;
    for (const auto& e : fs::directory_iterator(dir))
        {
        const std::string n = e.path().filename().string();
        names.push_back(std::wstring(n.begin(), n.end()));
    }
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(ProjectList, EmptyDirectoryProposesTheFirstNumberAndGapsAreFilled) {
    struct Case {
        std::vector<const char*> present;
        const wchar_t* proposal;
    };
    // The lowest free number is proposed: 01 in an empty directory, 03 after 01 and 02, and 01
    // again when only 02 is there.
    for (const Case& c : {Case{{}, L"Analyzer01"}, Case{{"Analyzer01", "Analyzer02"}, L"Analyzer03"},
                          Case{{"Analyzer02"}, L"Analyzer01"}}) {
        // The cases share one fixture, so each starts from an emptied directory. The folders must
        // be there before Open, which builds the list from them.
        fs::remove_all(Data() / "KT7analyser");
        fs::create_directories(Data() / "KT7analyser");
        for (const char* p : c.present)
            fs::create_directories(Data() / "KT7analyser" / p);
        // The number picks the directory listed: 1 is KT7analyser, 2 KT7route, 3 KT7runup.
        ScreenModulAnalyser& s = Open(1);
        EXPECT_EQ(Rows().size(), c.present.size());
        proposals_.clear();
        // Only the proposal matters here. Cancelling ends the entry with no project made, so
        // nothing has to be undone.
        CancelName();
        s.Projects().NewProject(2);
        ASSERT_EQ(proposals_.size(), 1u);
        EXPECT_EQ(proposals_[0], c.proposal);
    }
}

TEST_F(ProjectList, NewProjectIsCreatedListedSelectedAndMarkedOnTheDisc) {
    ScreenModulAnalyser& s = Open(1);
    TypeName(L"Set1");
    s.Projects().NewProject(2);
    EXPECT_EQ(Rows(), std::vector<std::wstring>{L"Set1"});
    EXPECT_EQ(s.MainList()->GetSelectedText(), L"Set1");
    // Read back from the disk, not from the list: the new project's root is a place.
    EXPECT_EQ(r6600::ProjectAnalyser::ReadRootLevel(W(Data() / "KT7analyser"), L"Set1"),
              r6600::NodePlace);
    const fs::path marker = Disc() / "KT7analyser/Set1/script.kt7";
    ASSERT_TRUE(fs::exists(marker));
    // The marker counts by being there; it has no content.
    EXPECT_EQ(fs::file_size(marker), 0u);
}

TEST_F(ProjectList, TakenAndInvalidNamesAreRefusedAndLeaveNothingOnDisk) {
    fs::create_directories(Data() / "KT7analyser/Set");
    struct Case {
        const wchar_t* typed;
        int code;
    };
    // "set" differs from the existing "Set" only in case and counts as taken (9). A dot at the
    // end, a colon and a path are invalid names (12).
    for (const Case c : {Case{L"set", 9}, Case{L"a.", 12}, Case{L"x:y", 12}, Case{L"../up", 12}}) {
        ScreenModulAnalyser& s = Open(1);
        boxes_.clear();
        // Typed name, OK to the refusal, then cancel. Without the cancel the entry would have no
        // answer when it comes back.
        TypeName(c.typed);
        AnswerBox(widgets::kMsgOk);
        CancelName();  // the entry comes back with the typed text
        s.Projects().NewProject(2);
        ASSERT_EQ(boxes_.size(), 1u) << c.typed;
        EXPECT_EQ(boxes_[0], fs_error_text(c.code) + L"|") << c.typed;
        EXPECT_EQ(proposals_.back(), c.typed);
        EXPECT_EQ(entries_of(Data() / "KT7analyser"), std::vector<std::wstring>{L"Set"})
            << c.typed;
        // "../up", taken from KT7analyser, would land here, outside the project directory.
        EXPECT_FALSE(fs::exists(Data() / "up"));
    }
}

TEST_F(ProjectList, NamesAreSortedWithoutRegardToCase) {
    for (const char* p : {"beta", "Alpha", "gamma"})
        fs::create_directories(Data() / "KT7analyser" / p);
    Open(1);
    EXPECT_EQ(Rows(), (std::vector<std::wstring>{L"Alpha", L"beta", L"gamma"}));
}

TEST_F(ProjectList, BuildDeletesInterruptedFoldersAndImportMarkersWithoutFollowingLinks) {
    const fs::path dir = Data() / "KT7analyser";
    fs::create_directories(dir / "Broken");
    test::write_bytes(dir / "Broken/error.kt7", "");
    // A second file, so that the folder has to go with its contents and not just the marker.
    test::write_bytes(dir / "Broken/data.bin", "x");
    fs::create_directories(dir / "Good");
    test::write_bytes(dir / "Good/script.kbx", "");
    fs::create_directories(dir / "Linked");
    // A marker that is a link: the link goes, what it points at stays.
    test::write_bytes(dir_ / "outside.kbx", "keep");
    fs::create_symlink(dir_ / "outside.kbx", dir / "Linked/script.kbx");
    Open(1);
    EXPECT_EQ(Rows(), (std::vector<std::wstring>{L"Good", L"Linked"}));
    EXPECT_FALSE(fs::exists(dir / "Broken"));
    EXPECT_FALSE(fs::exists(dir / "Good/script.kbx"));
    // Asks about the link itself; exists() would follow it to the file outside.
    EXPECT_FALSE(fs::is_symlink(dir / "Linked/script.kbx"));
    EXPECT_EQ(test::read_bytes(dir_ / "outside.kbx"), "keep");
}

TEST_F(ProjectList, RouteMarksComeFromTheInfoFlagsAndTheLockIsNoted) {
    if (!test::have_python())
        GTEST_SKIP() << "python3 is missing";
    struct Case {
        const char* name;
        int flags;
        const wchar_t* mark;
    };
    // Any flags with 2 in them give "!": 3 (2+1), 6 (4+2) and 7 (4+2+1). Without it, 4 alone is
    // the dot, 5 (4+1) the tick, and 0 leaves the mark empty.
    const std::vector<Case> cases{{"R5", 5, L"\u2713"}, {"R7", 7, L"!"}, {"R4", 4, L"\u2022"},
                                  {"R3", 3, L"!"},      {"R6", 6, L"!"}, {"R0", 0, L""}};
    for (const Case& c : cases) {
        // The range takes two characters, so every name in the table has to be two long.
        MakeProject("KT7route", std::wstring(c.name, c.name + 2), r6600::NodeRoot);
        // "INFO", version 1, then the chunk: size 17, flags, root level, time of the save.
        ASSERT_EQ(test::run_python("import struct, sys\n"
                                   "open(sys.argv[1], 'wb').write(b'INFO' + struct.pack('<i', 1)"
                                   " + struct.pack('<iBiQ', 17, " +
                                       std::to_string(c.flags) + ", 0, 0))\n",
                                   Data() / "KT7route" / c.name / "info"),
                  "");
    }
    // An empty file is enough to lock. R0 has no mark, so its note is seen to come from the lock
    // alone.
    test::write_bytes(Data() / "KT7route/R0/lock", "");
    Open(2);
    for (const Case& c : cases) {
        const MyListBoxCell* row = Row(std::wstring(c.name, c.name + 2));
        ASSERT_NE(row, nullptr) << c.name;
        EXPECT_EQ(row->mark, c.mark) << c.name;
    }
    EXPECT_EQ(Row(L"R0")->note, L"locked");
    EXPECT_EQ(Row(L"R5")->note, L"");
}

TEST_F(ProjectList, AnalyserNotesNameTheRootLevelAndTheLock) {
    MakeProject("KT7analyser", L"Plant", r6600::NodeRoot);
    MakeProject("KT7analyser", L"Machine", r6600::NodeMachine);
    MakeProject("KT7analyser", L"Set", r6600::NodePlace);
    // A bare folder, with no project data to read a level from. It is still listed, with an empty
    // note.
    fs::create_directories(Data() / "KT7analyser/Empty");
    test::write_bytes(Data() / "KT7analyser/Machine/lock", "");
    test::write_bytes(Data() / "KT7analyser/Set/lock", "");
    Open(1);
    EXPECT_EQ(Row(L"Plant")->note, L"L2");
    // Level and lock are joined by a comma. A place has no level note, so a locked one shows the
    // lock alone.
    EXPECT_EQ(Row(L"Machine")->note, L"L1, locked");
    EXPECT_EQ(Row(L"Set")->note, L"locked");
    EXPECT_EQ(Row(L"Empty")->note, L"");
    // Marks belong to the route list only.
    EXPECT_EQ(Row(L"Plant")->mark, L"");
    // Run-up shows no level notes.
    MakeProject("KT7runup", L"Plant", r6600::NodeRoot);
    Open(3);
    EXPECT_EQ(Row(L"Plant")->note, L"");
}

TEST_F(ProjectList, DeleteAsksByCountOrNameAndRemovesLocallyAndFromTheDisc) {
    for (const wchar_t* name : {L"Set1", L"Set2", L"Set3", L"Set4"}) {
        MakeProject("KT7analyser", name, r6600::NodePlace);
        const fs::path onDisc = Disc() / "KT7analyser" / fs::path(name);
        fs::create_directories(onDisc);
        // Both copies exist beforehand, so the removal can be checked in each directory.
        test::write_bytes(onDisc / "script.kt7", "");
    }
    ScreenModulAnalyser& s = Open(1);
    // Three of four are checked, so the question gives the count and Set4 must survive in both
    // places.
    for (const wchar_t* name : {L"Set1", L"Set2", L"Set3"})
        Row(name)->checked = true;
    AnswerBox(widgets::kMsgYes);
    s.Projects().DeleteProjects();
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0], L"Delete (3 items)?|");
    EXPECT_EQ(Rows(), std::vector<std::wstring>{L"Set4"});
    EXPECT_EQ(entries_of(Data() / "KT7analyser"), std::vector<std::wstring>{L"Set4"});
    EXPECT_EQ(entries_of(Disc() / "KT7analyser"), std::vector<std::wstring>{L"Set4"});

    // No row is checked now, so the selected one is meant and the question names it. The answer No
    // leaves both copies alone.
    AnswerBox(widgets::kMsgNo);
    s.Projects().DeleteProjects();
    ASSERT_EQ(boxes_.size(), 2u);
    EXPECT_EQ(boxes_[1], L"Delete Set4?|");
    EXPECT_EQ(Rows(), std::vector<std::wstring>{L"Set4"});
    EXPECT_TRUE(fs::exists(Disc() / "KT7analyser/Set4"));
}

TEST_F(ProjectList, CopyProposesTheCopyNameAndWritesTheStructure) {
    MakeProject("KT7analyser", L"Set1", r6600::NodePlace);
    ScreenModulAnalyser& s = Open(1);
    // The typed name takes the place of the proposal, which is built from the selected row's name.
    TypeName(L"Twin");
    s.Projects().CopyProject();
    ASSERT_EQ(proposals_.size(), 1u);
    EXPECT_EQ(proposals_[0], L"Set1_copy01");
    EXPECT_EQ(Rows(), (std::vector<std::wstring>{L"Set1", L"Twin"}));
    EXPECT_EQ(r6600::ProjectAnalyser::ReadRootLevel(W(Data() / "KT7analyser"), L"Twin"),
              r6600::NodePlace);
    // A checked row: no copy.
    Row(L"Set1")->checked = true;
    // Ends before any name is asked for, so the proposals stay at the one from the first copy.
    s.Projects().CopyProject();
    EXPECT_EQ(proposals_.size(), 1u);
}

}  // namespace
