// The disc tasks on the work directory's "KT9_DISC", with scripted boxes, a fixed free
// space and a manual clock: the start-up housekeeping, renames that never replace, the
// command files run without a shell, and the projects chosen for export.

#include "tools/disc_tasks.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <deque>
#include <filesystem>

#include "instrument/instrument_globals.h"
#include "platform/clock.h"
#include "platform/disk_space.h"
#include "support/test_support.h"
#include "system/app_paths.h"
#include "system/instrument_disc.h"
#include "system/instrument_disc_path.h"
#include "texts/interface_error_texts.h"
#include "tools/flash_exchange.h"

namespace {

namespace fs = std::filesystem;

// Names are ASCII in these tests.
std::string narrow_path(const std::wstring& path) {
    // Cuts each wide character down to one char, so a name beyond ASCII would turn into a
    // different path.
    return std::string(path.begin(), path.end());
}

// One prompt as the code under test raised it; the tests check the number of these as well as
// their text, so a box that should not appear shows up as a wrong count.
struct Box {
    std::wstring text, caption;
    uint32_t flags;
};
// Script and record sit outside the fixture because the prompt handler is a free function with no
// access to it. They outlive a single test, so SetUp empties both.
std::deque<uint32_t> g_answers;
std::vector<Box> g_boxes;

// Stands in for the user. The box is recorded before an answer is looked up, so a question beyond
// the end of the script is still counted; it gets 0x20, the value the tests use for OK, and not a
// Yes that could delete something.
uint32_t scripted(const std::wstring& text, const std::wstring& caption, uint32_t flags,
                  const std::wstring&) {
    g_boxes.push_back({text, caption, flags});
    if (g_answers.empty())
        return 0x20;
    const uint32_t a = g_answers.front();
    g_answers.pop_front();
    return a;
}

// Replaces the wait for a disc with an immediate answer: the path that the program currently takes
// as its disc.
std::wstring the_disc() {
    return instrument_disc_path();
}

// 2026-01-01 00:00:00 UTC in seconds since 1970.
constexpr int64_t kNow = 1767225600;

class DiscTasks : public ::testing::Test {
  protected:
    // The order matters at the start: disc_ is derived from app_paths(), which init_app_paths has
    // to fill first. The previous handlers and the globals are kept here so that TearDown can put
    // them back.
    void SetUp() override {
        init_app_paths(dir_.Wide("work"), dir_.Wide("program/bin/prog"));
        disc_ = fs::path(narrow_path(app_paths().disc_fallback_dir));
        fs::create_directories(disc_);
        previousWait_ = set_instrument_disc_wait(the_disc);
        previousPrompt_ = set_disc_prompt(scripted);
        platform::set_disk_space_source(&space_);
        platform::set_clock(&clock_);
        saved_ = instrument_globals();
        // 90 % free to begin with; tests about a short disc set their own figures.
        space_.Set(900, 1000);
        g_answers.clear();
        g_boxes.clear();
    }
    // The clock and the disk space source are members of this fixture, so the platform must let go
    // of their addresses before the fixture is destroyed.
    void TearDown() override {
        instrument_globals() = saved_;
        platform::set_clock(nullptr);
        platform::set_disk_space_source(nullptr);
        set_disc_prompt(previousPrompt_);
        set_instrument_disc_wait(previousWait_);
    }

    // A project directory with its "script" modified `age` seconds before kNow.
    void Project(const std::string& module, const std::string& name, int64_t age,
                 bool script = true) {
        const fs::path p = disc_ / module / name;
        fs::create_directories(p);
        if (!script)
            return;
        test::write_bytes(p / "script", "s");
        // Stamped after the write, since writing the file would set its time to the present again.
        // The first entry is the access time, the second the modification time.
        const struct timespec times[2] = {{kNow - age, 0}, {kNow - age, 0}};
        // A failed ASSERT leaves only this helper; the test body that called it carries on.
        ASSERT_EQ(::utimensat(AT_FDCWD, (p / "script").c_str(), times, 0), 0);
    }

    test::TempDir dir_;
    fs::path disc_;
    platform::FixedDiskSpace space_;
    // Starts at kNow expressed in FILETIME units: the seconds since 1970 are scaled to units, then
    // the position of 1970 on that scale is added.
    platform::ManualClock clock_{platform::kFiletimeUnixEpoch +
                                 uint64_t(kNow) * platform::kFiletimeUnitsPerSecond};
    InstrumentGlobals saved_;
    InstrumentDiscWait previousWait_ = nullptr;
    DiscPrompt previousPrompt_ = nullptr;
};

// Twelve packages, u10 to u21, against a maximum of 10: the two that sort first, u10 and u11, go
// and u12 leads the rest. The numbers all have two digits, so name order and number order agree. A
// file without the .up3 ending is neither counted nor removed.
TEST_F(DiscTasks, UpdatePackagesBeyondTheMaximumGoFirstInSortOrder) {
    for (int i = 0; i < 12; ++i)
        test::write_bytes(disc_ / ("u" + std::to_string(10 + i) + ".up3"), "p");
    test::write_bytes(disc_ / "other.txt", "x");
    instrument_globals().maxUpdateFiles = 0;  // clearing off
    ClearUpdates();
    EXPECT_TRUE(fs::exists(disc_ / "u10.up3"));

    instrument_globals().maxUpdateFiles = 10;
    ClearUpdates();
    std::vector<std::wstring> left;
    ListUpdateFiles(left);
    ASSERT_EQ(left.size(), 10u);
    EXPECT_EQ(left.front(), L"u12.up3");
    EXPECT_FALSE(fs::exists(disc_ / "u10.up3"));
    EXPECT_FALSE(fs::exists(disc_ / "u11.up3"));
    EXPECT_TRUE(fs::exists(disc_ / "other.txt"));
    ClearUpdates();  // exactly the maximum: nothing more goes
    // The vector still holds ten names from the call before; a size of 10 again shows that the
    // list is replaced and not appended to.
    ListUpdateFiles(left);
    EXPECT_EQ(left.size(), 10u);
    EXPECT_TRUE(g_boxes.empty());
}

// Both limits are strict. With 30 days the limit is 2,592,000 seconds: a script of exactly that
// age stays, one second more makes the project obsolete. Clearing starts only below 50 % free, so
// 499 of 1000 starts it and 500 does not. An unknown free space or a total of 0 gives no
// percentage and must clear nothing.
TEST_F(DiscTasks, ObsoleteProjectsByAgeAndFreeSpace) {
    instrument_globals().obsoleteProjectDays = 30;
    instrument_globals().obsoleteProjectSpace = 50;
    const int64_t days = 30 * 86400;
    struct Case {
        const char* what;
        uint64_t free, total;
        bool failing;
        bool goes;  // the project one second older than the limit
    };
    const Case cases[] = {
        {"49.9 % free starts the clearing", 499, 1000, false, true},
        {"50 % free does not", 500, 1000, false, false},
        {"no disk space", 0, 0, true, false},
        {"a total of 0", 0, 0, false, false},
    };
    // Every pass makes the projects anew, so "older" is back even after a case that removed it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Project("KT7analyser", "exact", days);
        Project("KT7analyser", "older", days + 1);
        // No script is written here, so the age is not applied; the case is a directory without
        // the file that dates a project.
        Project("KT7analyser", "noscript", 10 * days, false);
        if (c.failing)
            space_.SetFailing();
        else
            space_.Set(c.free, c.total);
        ClearUpdates();
        EXPECT_TRUE(fs::exists(disc_ / "KT7analyser" / "exact"));
        EXPECT_TRUE(fs::exists(disc_ / "KT7analyser" / "noscript"));
        EXPECT_EQ(fs::exists(disc_ / "KT7analyser" / "older"), !c.goes);
    }
    EXPECT_TRUE(g_boxes.empty());  // a small disc is cleared without asking
}

TEST_F(DiscTasks, ALinkedProjectIsNeverFollowed) {
    const fs::path outside = dir_ / "outside";
    fs::create_directories(outside);
    test::write_bytes(outside / "script", "s");
    const struct timespec old[2] = {{kNow - 100 * 86400, 0}, {kNow - 100 * 86400, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (outside / "script").c_str(), old, 0), 0);
    fs::create_directories(disc_ / "KT7route");
    fs::create_directory_symlink(outside, disc_ / "KT7route" / "link");
    // Only 0.1 % is free and the script behind the link is 100 days old, yet both the link and its
    // target must remain.
    space_.Set(1, 1000);
    ClearUpdates();
    EXPECT_TRUE(fs::exists(outside / "script"));
    EXPECT_TRUE(fs::is_symlink(disc_ / "KT7route" / "link"));
}

// Above 20 GiB (21,474,836,480 bytes) each removal is confirmed first. The three answers fall to
// a1, a2 and a3 in turn: a1 goes, a2 stays, and Skip All keeps a3 and ends the run. A question
// about r1 would have been recorded as a fourth box.
TEST_F(DiscTasks, ALargeDiscAsksAndSkipAllStopsTheRest) {
    const int64_t old = 40 * 86400;
    Project("KT7analyser", "a1", old);
    Project("KT7analyser", "a2", old);
    Project("KT7analyser", "a3", old);
    Project("KT7route", "r1", old);
    space_.Set(1, 21474836481ULL);  // one byte above 20 GiB
    g_answers = {0x8, 0x4, 0x80000};  // Yes, No, Skip All
    ClearUpdates();
    ASSERT_EQ(g_boxes.size(), 3u);
    EXPECT_EQ(g_boxes[0].flags, 0x8u | 0x4u | 0x80000u);
    EXPECT_NE(g_boxes[0].text.find(L"/a1\""), std::wstring::npos);
    EXPECT_NE(g_boxes[0].text.find(L"KT9_DISC"), std::wstring::npos);
    EXPECT_FALSE(fs::exists(disc_ / "KT7analyser" / "a1"));
    EXPECT_TRUE(fs::exists(disc_ / "KT7analyser" / "a2"));
    EXPECT_TRUE(fs::exists(disc_ / "KT7analyser" / "a3"));
    EXPECT_TRUE(fs::exists(disc_ / "KT7route" / "r1"));  // the next module was not reached
}

TEST_F(DiscTasks, RenameNeverReplaces) {
    fs::create_directories(disc_ / "csv");
    test::write_bytes(disc_ / "csv" / "a", "a");
    test::write_bytes(disc_ / "csv" / "b", "b");
    // The target exists, so the move is refused with one box and both files keep their contents.
    EXPECT_FALSE(RenameOnDisc(L"csv", L"a", L"b"));
    EXPECT_EQ(test::read_bytes(disc_ / "csv" / "a"), "a");
    EXPECT_EQ(test::read_bytes(disc_ / "csv" / "b"), "b");
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0].text, fs_error_text(24));
    EXPECT_TRUE(RenameOnDisc(L"csv", L"a", L"c"));
    EXPECT_EQ(test::read_bytes(disc_ / "csv" / "c"), "a");
    EXPECT_TRUE(RenameOnDisc(L"csv", L"missing", L"d"));  // nothing to move
    // A new name that leads out of the subdirectory is refused, and the source stays where it was.
    EXPECT_FALSE(RenameOnDisc(L"csv", L"c", L"../c"));
    EXPECT_TRUE(fs::exists(disc_ / "csv" / "c"));
}

TEST_F(DiscTasks, CommandFilesRunWithoutAShell) {
    if (::access("/bin/sh", X_OK) != 0)
        GTEST_SKIP() << "no /bin/sh";
    // A shell given this name would split it at the semicolon and run the touch, leaving a file
    // "x" behind; the checks below look for it on the disc and in the test's own directory.
    const std::string name = "OnStartup a;$(touch x).bat";
    // Writes its arguments one a line to a relative path, so finding args.txt on the disc also
    // proves the working directory. Exit code 3 must come back in the result box.
    test::write_bytes(disc_ / name, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > args.txt\nexit 3\n");
    fs::permissions(disc_ / name, fs::perms::owner_all);
    // Executable but without an interpreter line, so the system cannot start it directly, while a
    // shell would try to run it as a script. The failure is reported as -1.
    test::write_bytes(disc_ / "OnStartup z.bat", "no interpreter line");
    fs::permissions(disc_ / "OnStartup z.bat", fs::perms::owner_all);
    test::write_bytes(disc_ / "OnButton.bat", "#!/bin/sh\ntouch y\n");
    g_answers = {0x8, 0x20, 0x4,   // run, OK, keep
                 0x8, 0x20, 0x8};  // run (fails to start), OK, delete
    const fs::path cwd = fs::current_path();
    RunFlashCommandFile(L"OnStartup*.bat");
    // Three boxes for each of the two matching files: execute, result, delete. Index 4 is
    // therefore the result of the second file. OnButton.bat does not match the pattern and is left
    // alone.
    ASSERT_EQ(g_boxes.size(), 6u);
    EXPECT_EQ(g_boxes[0].text, L"Execute \"" + std::wstring(name.begin(), name.end()) + L"\"?");
    EXPECT_EQ(g_boxes[1].text, L"\"" + std::wstring(name.begin(), name.end()) + L"\" returned 3");
    EXPECT_EQ(g_boxes[4].text, L"\"OnStartup z.bat\" returned -1");
    const AppPaths& paths = app_paths();
    EXPECT_EQ(test::read_bytes(disc_ / "args.txt"),
              disc_.string() + "\n" + narrow_path(paths.data_dir) + "\n" +
                  narrow_path(paths.base_dir) + "\n");
    EXPECT_FALSE(fs::exists(disc_ / "x"));
    EXPECT_FALSE(fs::exists(cwd / "x"));
    EXPECT_TRUE(fs::exists(disc_ / name));
    EXPECT_FALSE(fs::exists(disc_ / "OnStartup z.bat"));
    EXPECT_TRUE(fs::exists(disc_ / "OnButton.bat"));

    // No to Execute still offers the deletion.
    g_boxes.clear();
    g_answers = {0x4, 0x8};
    RunFlashCommandFile(L"OnButton*.bat");
    // Without a run there is no result box, so the deletion is the second question.
    ASSERT_EQ(g_boxes.size(), 2u);
    EXPECT_EQ(g_boxes[1].text, L"Delete \"OnButton.bat\"?");
    EXPECT_FALSE(fs::exists(disc_ / "OnButton.bat"));
    EXPECT_FALSE(fs::exists(disc_ / "y"));
}

// The disc already holds "own" with the marker script.kt7 and "foreign" without it, while "new"
// and "r" are not there. Only "foreign" is left out.
TEST_F(DiscTasks, ForeignDiscProjectsAreNotExported) {
    const fs::path data = dir_ / "data";
    for (const char* p : {"own", "foreign", "new"})
        fs::create_directories(data / "KT7analyser" / p);
    fs::create_directories(data / "KT7runup" / "r");
    fs::create_directories(disc_ / "KT7analyser" / "own");
    test::write_bytes(disc_ / "KT7analyser" / "own" / "script.kt7", "");
    fs::create_directories(disc_ / "KT7analyser" / "foreign");
    const auto pairs = disc_export_pairs(disc_.wstring(), data.wstring());
    std::vector<std::wstring> targets;
    for (const auto& [source, target] : pairs)
        targets.push_back(fs::path(target).lexically_relative(disc_).wstring());
    EXPECT_EQ(targets, (std::vector<std::wstring>{L"KT7analyser/new", L"KT7analyser/own",
                                                  L"KT7runup/r"}));
    // The test never made this directory on the disc: the call did, for the module that had a
    // project to export. KT7octave has none and gets no directory.
    EXPECT_TRUE(fs::is_directory(disc_ / "KT7runup"));
    EXPECT_FALSE(fs::exists(disc_ / "KT7octave"));
}

TEST_F(DiscTasks, SubdirectoriesFilesAndProjectsOnTheDisc) {
    EXPECT_TRUE(EnsureDiscSubdirectory(L"reports"));
    EXPECT_TRUE(fs::is_directory(disc_ / "reports"));
    test::write_bytes(disc_ / "reports" / "r1.rtf", "r");
    EXPECT_TRUE(DiscFileExists(L"reports/r1.rtf"));
    EXPECT_FALSE(DiscFileExists(L"reports/r2.rtf"));

    // A project may go to the disc when it is not there or carries the instrument's marker.
    Project("KT7analyser", "marked", 0, false);
    // The marker is empty; its presence decides, not its content.
    test::write_bytes(disc_ / "KT7analyser" / "marked" / "script.kt7", "");
    Project("KT7analyser", "foreign", 0, false);
    EXPECT_TRUE(IsOwnOrFreeDiscProject(L"KT7analyser", L"missing"));
    EXPECT_TRUE(IsOwnOrFreeDiscProject(L"KT7analyser", L"marked"));
    EXPECT_FALSE(IsOwnOrFreeDiscProject(L"KT7analyser", L"foreign"));
    // The path resolves to the same free place as "missing" above, so it is the form of the name
    // that is refused.
    EXPECT_FALSE(IsOwnOrFreeDiscProject(L"KT7analyser", L"../KT7analyser/missing"));

    // Removal stays inside the subdirectory: a name that leaves it is refused with a box.
    fs::create_directories(disc_ / "reports" / "old" / "inner");
    // The directory still contains "inner", so removal has to take the whole tree.
    EXPECT_TRUE(DeleteDirectoryOnDisc(L"reports", L"old"));
    EXPECT_FALSE(fs::exists(disc_ / "reports" / "old"));
    EXPECT_TRUE(DeleteFileOnDisc(L"reports", L"r1.rtf"));
    EXPECT_FALSE(fs::exists(disc_ / "reports" / "r1.rtf"));
    EXPECT_TRUE(g_boxes.empty());
    fs::create_directories(disc_ / "keep");
    test::write_bytes(disc_ / "keep" / "k", "k");
    EXPECT_FALSE(DeleteDirectoryOnDisc(L"reports", L"../keep"));
    EXPECT_FALSE(DeleteFileOnDisc(L"reports", L"../keep/k"));
    EXPECT_FALSE(DeleteFileOnDisc(L"reports", L".."));
    EXPECT_TRUE(fs::exists(disc_ / "keep" / "k"));
    // One box for each of the three refusals; the successful removals before them raised none.
    EXPECT_EQ(g_boxes.size(), 3u);

    // Without a disc nothing is made, found or removed.
    set_instrument_disc_wait([] { return std::wstring(); });
    // The files still exist under disc_, but the wait now reports an empty path, which must stop
    // every call. Even "missing", accepted earlier as free, is refused. TearDown restores the
    // handler.
    EXPECT_FALSE(EnsureDiscSubdirectory(L"later"));
    EXPECT_FALSE(IsOwnOrFreeDiscProject(L"KT7analyser", L"missing"));
    EXPECT_FALSE(DeleteFileOnDisc(L"keep", L"k"));
    EXPECT_TRUE(fs::exists(disc_ / "keep" / "k"));
    EXPECT_FALSE(fs::exists(disc_ / "later"));
}

TEST_F(DiscTasks, OldFilesAndMirrors) {
    const fs::path a = dir_ / "a", b = dir_ / "b";
    fs::create_directories(a / "kept");
    fs::create_directories(a / "gone");
    fs::create_directories(a / "marked");
    test::write_bytes(a / "marked" / "script.kbx", "");
    fs::create_directories(b / "kept");
    // Directories in the first path without a counterpart in the second are removed. "marked" has
    // none either, but its script.kbx keeps it.
    PruneMirrorDirectories(a.wstring(), b.wstring());
    EXPECT_TRUE(fs::exists(a / "kept"));
    EXPECT_FALSE(fs::exists(a / "gone"));
    EXPECT_TRUE(fs::exists(a / "marked"));

    // A file mirror holds files only.
    const fs::path fa = dir_ / "fa", fb = dir_ / "fb";
    fs::create_directories(fa);
    fs::create_directories(fb);
    test::write_bytes(fa / "f1", "1");
    test::write_bytes(fa / "f2", "2");
    test::write_bytes(fb / "f1", "1");
    PruneMirrorFiles(fa.wstring(), fb.wstring());
    EXPECT_TRUE(fs::exists(fa / "f1"));
    EXPECT_FALSE(fs::exists(fa / "f2"));

    // 101 seconds old at kNow: older than a limit of 100, not older than one of 101. A file that
    // does not exist counts as not old, even with a limit of 0.
    const struct timespec t[2] = {{kNow - 101, 0}, {kNow - 101, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (fa / "f1").c_str(), t, 0), 0);
    test::write_bytes(fa / "new", "n");
    EXPECT_TRUE(IsFileOlderThan((fa / "f1").wstring(), kNow, 100));
    EXPECT_FALSE(IsFileOlderThan((fa / "f1").wstring(), kNow, 101));
    EXPECT_FALSE(IsFileOlderThan((fa / "none").wstring(), kNow, 0));
    DeleteFilesOlderThan(fa.wstring(), 100);
    EXPECT_FALSE(fs::exists(fa / "f1"));
    EXPECT_TRUE(fs::exists(fa / "new"));  // written now: the real clock is past kNow
}

}  // namespace
