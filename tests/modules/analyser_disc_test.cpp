// The analyser screen and the instrument disc (the work directory's "KT9_DISC"): export,
// the project manager's export through the installed transfer, the import of prepared
// projects when the module opens (only plain names, only directories and regular files),
// deletion when the disc wait is given up, and the copy to the run-up module.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "analyser_support.h"
#include "engine/copy_job_steps.h"
#include "support/test_support.h"
#include "system/project_manager_for_directories.h"

namespace {

namespace fs = std::filesystem;

using DiscExchange = test::AnalyserTest;

// The two trees hold the same names and the same bytes (python3's filecmp, shallow off).
std::string same_trees(const fs::path& a, const fs::path& b) {
    return test::run_python_script(
               "import filecmp, sys\n"
               "def same(c):\n"
               "    if c.left_only or c.right_only or c.funny_files: return False\n"
               "    _, bad, err = filecmp.cmpfiles(c.left, c.right, c.common_files, shallow=False)\n"
               "    return not bad and not err and all(same(s) for s in c.subdirs.values())\n"
               "print('same' if same(filecmp.dircmp(sys.argv[1], sys.argv[2])) else 'differ')\n",
               test::quoted(a) + " " + test::quoted(b))
        .output;
}

size_t index_of(const std::vector<std::wstring>& lines, const std::wstring& line) {
    return size_t(std::find(lines.begin(), lines.end(), line) - lines.begin());
}

TEST_F(DiscExchange, ExportCopiesTheProjectWithIdenticalFiles) {
    if (!test::have_python())
        GTEST_SKIP() << "python3 is missing";
    MakeProject("KT7analyser", L"Set1", r6600::NodePlace);
    fs::create_directories(Data() / "KT7analyser/Set1/notices");
    test::write_bytes(Data() / "KT7analyser/Set1/notices/Notices_00001.txt", "note");
    ScreenModulAnalyser& s = Open(1);
    s.Projects().ExportProjectsToDisc();
    EXPECT_EQ(same_trees(Data() / "KT7analyser/Set1", Disc() / "KT7analyser/Set1"), "same\n");
    EXPECT_FALSE(fs::exists(Disc() / "KT7analyser/Set1/error.kt7"));
}

TEST_F(DiscExchange, ProjectManagerExportsThroughTheInstalledTransfer) {
    if (!test::have_python())
        GTEST_SKIP() << "python3 is missing";
    fs::create_directories(Data() / "KT7balancer/Rotor/data");
    test::write_bytes(Data() / "KT7balancer/Rotor/data/run.bin", std::string(1000, 'r'));
    ProjectManagerForDirectories manager(W(Data() / "KT7balancer"), L"KT7balancer");
    EXPECT_EQ(manager.ExportToDisc({L"Rotor"}), r6600::NoError);
    EXPECT_EQ(same_trees(Data() / "KT7balancer/Rotor", Disc() / "KT7balancer/Rotor"), "same\n");
    manager.PrepareDiscFolder(L"Other");
    EXPECT_TRUE(fs::exists(Disc() / "KT7balancer/Other/script.kt7"));
}

TEST_F(DiscExchange, OpeningImportsPreparedProjectsWithPlainNamesAndPlainFilesOnly) {
    const fs::path disc = Disc() / "KT7analyser";
    fs::create_directories(disc / "Prep/data");
    test::write_bytes(disc / "Prep/script.kbx", "");
    test::write_bytes(disc / "Prep/data/Data_00001.bin", "measured");
    // What the disc must not bring in: a link to a file outside, a pipe (a copy would
    // block on it), a folder whose name is no plain name, a folder not prepared.
    test::write_bytes(dir_ / "secret", "outside");
    fs::create_symlink(dir_ / "secret", disc / "Prep/link");
    ASSERT_EQ(::mkfifo((disc / "Prep/pipe").c_str(), 0600), 0);
    fs::create_directories(disc / "bad:name");
    test::write_bytes(disc / "bad:name/script.kbx", "");
    fs::create_directories(disc / "Unprepared");
    // The target exists already: the import replaces it.
    fs::create_directories(Data() / "KT7analyser/Prep");
    test::write_bytes(Data() / "KT7analyser/Prep/stale", "old");

    Open(1);
    const std::vector<std::wstring>& log = test::caught_log_lines();
    const size_t begin = index_of(log, L"importing from flash...");
    const size_t named = index_of(log, L"To import: Prep");
    const size_t end = index_of(log, L"imported");
    ASSERT_LT(end, log.size());
    EXPECT_LT(begin, named);
    EXPECT_LT(named, end);
    EXPECT_EQ(index_of(log, L"To import: bad:name"), log.size());

    const fs::path local = Data() / "KT7analyser/Prep";
    EXPECT_EQ(test::read_bytes(local / "data/Data_00001.bin"), "measured");
    EXPECT_FALSE(fs::exists(local / "stale"));
    EXPECT_FALSE(fs::exists(local / "script.kbx"));
    EXPECT_FALSE(fs::exists(disc / "Prep/script.kbx"));
    EXPECT_FALSE(fs::exists(local / "error.kt7"));
    EXPECT_FALSE(fs::exists(fs::symlink_status(local / "link")));
    EXPECT_FALSE(fs::exists(fs::symlink_status(local / "pipe")));
    EXPECT_FALSE(fs::exists(Data() / "KT7analyser/bad:name"));
    EXPECT_FALSE(fs::exists(Data() / "KT7analyser/Unprepared"));
    EXPECT_EQ(test::read_bytes(dir_ / "secret"), "outside");
    const std::vector<std::wstring> rows = Rows();
    EXPECT_NE(std::find(rows.begin(), rows.end(), L"Prep"), rows.end());
}

TEST_F(DiscExchange, RouteNotesShowTheDiscCopyOnTheInstrumentScreenOnly) {
    for (const wchar_t* name : {L"Missing", L"Copied", L"Marked"})
        MakeProject("KT7route", name, r6600::NodeRoot);
    fs::create_directories(Disc() / "KT7route/Copied");
    fs::create_directories(Disc() / "KT7route/Marked");
    test::write_bytes(Disc() / "KT7route/Marked/script.kt7", "");
    test::write_bytes(Data() / "KT7route/Marked/lock", "");
    Open(2);
    EXPECT_EQ(Row(L"Missing")->note, L"");  // in a window on a PC: no disc notes
    instrument_globals().virtualUseWindow = false;
    ScreenModulAnalyser& s = Open(2);
    EXPECT_EQ(Row(L"Missing")->note, L"\u2717");
    EXPECT_EQ(Row(L"Copied")->note, L"");
    EXPECT_EQ(Row(L"Marked")->note, L"\u2717, locked");
    // An export leaves the disc's copy without the marker.
    fs::remove(Disc() / "KT7route/Marked/script.kt7");
    s.Projects().UpdateDiscNote(L"Marked");
    EXPECT_EQ(Row(L"Marked")->note, L"locked");
}

std::wstring no_disc() {
    return {};
}

TEST_F(DiscExchange, DeletingDeletesNothingWhenTheDiscWaitIsGivenUp) {
    MakeProject("KT7analyser", L"Set1", r6600::NodePlace);
    fs::create_directories(Disc() / "KT7analyser/Set1");
    const InstrumentDiscWait wait = set_instrument_disc_wait(no_disc);
    EXPECT_FALSE(DeleteWithProgress(L"KT7analyser", W(Data() / "KT7analyser"), {L"Set1"}));
    set_instrument_disc_wait(wait);
    EXPECT_TRUE(fs::exists(Data() / "KT7analyser/Set1/script"));
    EXPECT_TRUE(fs::exists(Disc() / "KT7analyser/Set1"));
    // Without a disc folder only the local folder goes; a name that is no plain name
    // reaches nothing.
    fs::remove_all(Disc() / "KT7analyser");
    EXPECT_TRUE(DeleteWithProgress(L"KT7analyser", W(Data() / "KT7analyser"), {L"Set1", L".."}));
    EXPECT_FALSE(fs::exists(Data() / "KT7analyser/Set1"));
    EXPECT_TRUE(fs::exists(Data() / "KT7analyser"));
}

TEST_F(DiscExchange, ExportToRunupReportsAStructuredProject) {
    MakeProject("KT7analyser", L"Plant", r6600::NodeRoot);
    ScreenModulAnalyser& s = Open(1);
    AnswerBox(uint32_t(copy_job::kAnswerStop));
    s.Projects().CopyProjectsToRunup();
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0], L"|Cannot export Plant\nProject is structured");
    EXPECT_FALSE(fs::exists(Data() / "KT7runup/Plant"));
}

}  // namespace

namespace {

TEST_F(DiscExchange, ClosingAChangedProjectOffersTheExportOrPreparesTheDiscFolder) {
    MakeProject("KT7analyser", L"Proj1", r6600::NodePlace);
    instrument_globals().exportQuestion = true;
    ScreenModulAnalyser& s = Open(1, L"Proj1");
    ASSERT_NE(s.Project().GetActualTree(), nullptr);
    s.Project().MarkChanged();
    AnswerBox(widgets::kMsgYes);
    s.CloseToProjectList();
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0], L"Export Proj1 to KT9_DISC?|");
    EXPECT_TRUE(fs::exists(Disc() / "KT7analyser/Proj1/script"));
    EXPECT_EQ(s.MainList()->GetSelectedText(), L"Proj1");

    // Without the question the disc folder is only prepared; an unchanged project asks
    // nothing.
    MakeProject("KT7analyser", L"Proj2", r6600::NodePlace);
    instrument_globals().exportQuestion = false;
    ScreenModulAnalyser& t = Open(1, L"Proj2");
    t.Project().MarkChanged();
    t.CloseToProjectList();
    EXPECT_TRUE(fs::exists(Disc() / "KT7analyser/Proj2/script.kt7"));
    EXPECT_FALSE(fs::exists(Disc() / "KT7analyser/Proj2/script"));
    Open(1, L"Proj1").CloseToProjectList();
    EXPECT_EQ(boxes_.size(), 1u);
}

}  // namespace
