/*
 * Checks the file-system layer against real files in temporary directories: creating, listing,
 * sorting, measuring, copying, moving, clearing and reading text. Tests prepare and inspect the
 * tree with the standard library or Python, so the functions are not judged by their own results
 * alone. Failures surface in two ways: an FsError record filled through a pointer that may be
 * null, and Ret codes returned by wrappers or mapped from the last error. Listeners passed in
 * collect byte counts and carry the cancel flag.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/filesystem.h"
#include "core/fs_test_util.h"
#include "core/paths.h"

namespace {

using fs_test::read_file;
using fs_test::TempDir;
using fs_test::write_file;
namespace stdfs = std::filesystem;

// The names of a directory in the order the walker reports them.
std::vector<std::wstring> walk_order(const std::wstring& dir) {
    // No sorting here: callers need the raw order of the walk, or compare a directory with a
    // single entry.
    std::vector<std::wstring> names;
    r6600::DirIterator it(dir);
    while (it.Next())
        names.push_back(it.GetName());
    return names;
}

// Gives the listener interface a concrete form for tests that read the inherited done and current
// counters or set the cancel flag beforehand.
struct Counting : r6600::ILongProcessListener {
    void OnProgress() override { ++calls; }
    int calls = 0;
};

TEST(Filesystem, CopyDirStopsAtAnExistingTargetFileAndKeepsWhatWasCopied) {
    TempDir t;
    stdfs::create_directories(t.p("src"));
    stdfs::create_directories(t.p("dst"));
    for (const char* n : {"a", "b", "c"})
        write_file(t.p("src") / n, std::string("new ") + n);
    // The walk has no promised order: make the second entry walked the conflicting one.
    std::vector<std::wstring> order = walk_order(t.w("src"));
    ASSERT_EQ(order.size(), 3u);
    std::string first_name, second_name, third_name;
    platform::path_to_native(order[0], first_name);
    platform::path_to_native(order[1], second_name);
    platform::path_to_native(order[2], third_name);
    // With the conflict on the second entry, the three outcomes can be told apart: the first is
    // copied, the second keeps its old text and the third is not reached. This relies on the
    // unchanged source being walked in the same order again.
    write_file(t.p("dst") / second_name, "old");

    r6600::FsError err;
    EXPECT_FALSE(r6600::copy_dir(&err, t.w("src"), t.w("dst"), false, nullptr));
    EXPECT_EQ(err.function, "r6600::copy_file");
    // A copy error names both ends, joined by an arrow, and they are the paths of the entry that
    // failed, not of the two trees.
    EXPECT_EQ(err.paths, t.w("src/" + second_name) + L" -> " + t.w("dst/" + second_name));
    EXPECT_STREQ(err.file, "R6600_Filesystem");
    EXPECT_EQ(err.code, static_cast<uint32_t>(EEXIST));
    EXPECT_EQ(read_file(t.p("dst") / first_name), "new " + first_name);
    EXPECT_EQ(read_file(t.p("dst") / second_name), "old");
    EXPECT_FALSE(stdfs::exists(t.p("dst") / third_name));
    // The wrapper maps the same failure.
    EXPECT_EQ(r6600::copy_dir_tree(t.w("src"), t.w("dst"), nullptr, nullptr), r6600::ItemExists);
}

TEST(Filesystem, ClearDirKeepsTheNamedEntryOnlyAtTheTop) {
    TempDir t;
    stdfs::create_directories(t.p("d/sub/deeper"));
    write_file(t.p("d/error.kt7"), "");
    write_file(t.p("d/data.bin"), "12345");
    write_file(t.p("d/sub/error.kt7"), "");
    write_file(t.p("d/sub/deeper/x"), "xx");
    Counting listener;
    r6600::FsError err;
    ASSERT_TRUE(r6600::clear_dir(&err, t.w("d"), L"error.kt7", &listener));
    EXPECT_EQ(walk_order(t.w("d")), std::vector<std::wstring>{L"error.kt7"});
    // Adds up as 5 for data.bin, 2 for deeper/x and 0 for the empty nested marker. The marker kept
    // at the top has no size either, so the listing above is what proves it stayed.
    EXPECT_EQ(listener.done.load(), 7u);  // every deleted file's size, markers included
    EXPECT_EQ(err.function, "");          // untouched on success

    // Without a kept name the marker goes too.
    EXPECT_EQ(r6600::clear_dir_except(t.w("d"), L"other", nullptr, nullptr), r6600::NoError);
    EXPECT_TRUE(r6600::is_empty_dir(t.w("d")));
}

TEST(Filesystem, ClearingWithTheCancelFlagSetDeletesNothingAndSucceeds) {
    TempDir t;
    stdfs::create_directories(t.p("d/sub"));
    write_file(t.p("d/f"), "1");
    write_file(t.p("d/sub/g"), "2");
    Counting listener;
    // Set before the call, so the functions meet it at their very first check.
    listener.cancel = true;
    // Cancelling isn't reported as a failure: both calls return true though everything is still
    // there. A caller that must know whether the directory is gone has to check the flag.
    EXPECT_TRUE(r6600::clear_dir(nullptr, t.w("d"), &listener));
    EXPECT_TRUE(r6600::delete_dir(nullptr, t.w("d"), &listener));
    EXPECT_TRUE(stdfs::exists(t.p("d/f")));
    EXPECT_TRUE(stdfs::exists(t.p("d/sub/g")));
}

TEST(Filesystem, CreateDirsCreatesParentsAndRefusesNamesEndingInBlankOrDot) {
    TempDir t;
    struct Case {
        std::string relative;
        r6600::Ret expected;
        bool exists_after;
    };
    // The order matters. The second case repeats the first to get ItemExists, and the "one/..."
    // refusals run with their parent already present, while "new/dot." has a parent that would
    // have to be created.
    const Case cases[] = {
        {"one/two/three", r6600::NoError, true}, {"one/two/three", r6600::ItemExists, true},
        {"one/dot.", r6600::InvalidName, false}, {"one/blank ", r6600::InvalidName, false},
        {"new/dot.", r6600::InvalidName, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(r6600::create_dirs(t.w(c.relative)), c.expected) << c.relative;
        EXPECT_EQ(stdfs::is_directory(t.p(c.relative)), c.exists_after) << c.relative;
    }
    // The whole path is checked before the first directory is made; otherwise "new" would be left
    // behind.
    EXPECT_FALSE(stdfs::exists(t.p("new")));  // nothing touched for a refused name
    EXPECT_EQ(r6600::create_dirs(L""), r6600::InvalidName);
    EXPECT_EQ(r6600::create_new_file(t.w("one/file.")), r6600::InvalidName);
    EXPECT_EQ(r6600::create_new_file(t.w("one/file")), r6600::NoError);
    EXPECT_EQ(r6600::create_new_file(t.w("one/file")), r6600::ItemExists);
    EXPECT_EQ(r6600::create_new_file(t.w("missing/file")), r6600::InvalidPath);
    // A file in the way of a parent: the parent's creation reports it exists.
    EXPECT_EQ(r6600::create_dirs(t.w("one/file/sub")), r6600::ItemExists);
    // An existing directory is success for ensure_dir, whereas create_dirs reports ItemExists for
    // it.
    EXPECT_EQ(r6600::ensure_dir(t.w("one/two")), r6600::NoError);
    EXPECT_TRUE(r6600::ensure_dir_exists(t.w("fresh/dir")));
    // Something of that name exists, but it is a plain file, so it doesn't count as the directory.
    EXPECT_FALSE(r6600::ensure_dir_exists(t.w("one/file")));
}

TEST(Filesystem, CreateDirInoexistOnAPlainFileFailsWithCode80) {
    TempDir t;
    write_file(t.p("plain"), "x");
    r6600::FsError err;
    EXPECT_FALSE(r6600::create_dir_inoexist(&err, t.w("plain")));
    EXPECT_EQ(err.code, 80u);
    EXPECT_EQ(err.function, "r6600::create_dir_inoexist");
    EXPECT_EQ(err.paths, t.w("plain"));
    EXPECT_TRUE(r6600::create_dir_inoexist(&err, t.w("made")));
    // The second call finds the directory already there and still succeeds; a plain file in its
    // place is what fails.
    EXPECT_TRUE(r6600::create_dir_inoexist(&err, t.w("made")));
    // With the parent missing, the error comes from the inner create_dir, and the record keeps
    // that name instead of the outer function's.
    EXPECT_FALSE(r6600::create_dir_inoexist(&err, t.w("no/such")));
    EXPECT_EQ(err.function, "r6600::create_dir");
    EXPECT_NE(err.line, 0);
}

TEST(Filesystem, ListDirMatchesWindowsWildcardsAndReportsAMissingDirectory) {
    TempDir t;
    for (const char* n : {"Report.TXT", "notes.txt", "noext", "a.b.c", "zz"}) {
        write_file(t.p(n), "");
    }
    stdfs::create_directories(t.p("sub.txt"));
    std::vector<r6600::FindData> entries(1);  // the listing appends
    EXPECT_EQ(r6600::list_dir(entries, t.w("missing"), L"*"), r6600::DirNotCreated);
    // A plain file given as the directory gets the same code as a missing one.
    EXPECT_EQ(r6600::list_dir(entries, t.w("noext"), L"*"), r6600::DirNotCreated);
    // The failed listings left the one entry put there beforehand, so the vector is neither
    // cleared nor extended on error.
    EXPECT_EQ(entries.size(), 1u);

    struct Case {
        const wchar_t* pattern;
        std::vector<std::wstring> names;
    };
    // Matching ignores case and follows the Windows treatment of dots: "*.*" also takes names
    // without a dot, such as zz, and "NOEXT.*" matches noext although nothing follows the name.
    // The expected lists are in sorted order, where capital R (0x52) comes before small a (0x61).
    const Case cases[] = {
        {L"*", {L"Report.TXT", L"a.b.c", L"noext", L"notes.txt", L"sub.txt", L"zz"}},
        {L"*.*", {L"Report.TXT", L"a.b.c", L"noext", L"notes.txt", L"sub.txt", L"zz"}},
        {L"*.txt", {L"Report.TXT", L"notes.txt", L"sub.txt"}},
        {L"NOEXT.*", {L"noext"}},
        {L"?z", {L"zz"}},
        {L"a.*.c", {L"a.b.c"}},
        {L"nothing*", {}},
    };
    for (const Case& c : cases) {
        std::vector<r6600::FindData> found;
        ASSERT_EQ(r6600::list_dir(found, t.w(), c.pattern), r6600::NoError);
        // The order of a listing isn't promised, so it is sorted before the comparison.
        r6600::sort_by_name(found);
        std::vector<std::wstring> names;
        for (const auto& e : found)
            names.push_back(e.name);
        EXPECT_EQ(names, c.names) << c.pattern;
    }
    std::vector<r6600::FindData> found;
    ASSERT_EQ(r6600::list_dir(found, t.w(), L"sub.txt"), r6600::NoError);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_TRUE(r6600::is_directory_entry(found[0]));
}

TEST(Filesystem, SortByNameComparesUtf16UnitsAndSortByTimeUsesLastWrite) {
    std::vector<r6600::FindData> v(3);
    v[0].name = L"\U0001F600";  // a surrogate pair: sorts before U+FFFD in UTF-16
    v[1].name = L"\uFFFD";
    v[2].name = L"B";
    v[0].lastWriteTime = 30;
    v[1].lastWriteTime = 10;
    v[2].lastWriteTime = 20;
    // U+1F600 is stored in UTF-16 as D83D DE00, and D83D is less than FFFD, so it comes first.
    // Comparing whole code points would put 0x1F600 after 0xFFFD.
    r6600::sort_by_name(v);
    EXPECT_EQ(v[0].name, L"B");
    EXPECT_EQ(v[1].name, L"\U0001F600");
    // Times ascend, 10, 20, 30, so the entry with 10 comes first and the one with 30 last.
    r6600::sort_by_time(v);
    EXPECT_EQ(v[0].name, L"\uFFFD");
    EXPECT_EQ(v[2].name, L"\U0001F600");

    TempDir t;
    write_file(t.p("f"), "");
    // The first element is the access time, left as it is. The second sets the write time to a
    // value with a part below one second.
    struct timespec times[2] = {{0, UTIME_OMIT}, {1700000000, 123456700}};
    ASSERT_EQ(utimensat(AT_FDCWD, t.p("f").c_str(), times, 0), 0);
    std::vector<r6600::FindData> listed;
    ASSERT_EQ(r6600::list_dir(listed, t.w(), L"f"), r6600::NoError);
    ASSERT_EQ(listed.size(), 1u);
    // Windows file times count units of 100 ns from 1601; the first term is the distance to 1970.
    // The second is 1700000000 s times 10,000,000 plus 123456700 ns / 100 = 1234567.
    EXPECT_EQ(listed[0].lastWriteTime, 116444736000000000ULL + 17000000001234567ULL);
}

TEST(Filesystem, SumDirSizeEqualsPythonsWalkAndCountsNothingForLinks) {
    TempDir t;
    TempDir outside;
    write_file(outside.p("big"), std::string(5000, 'x'));
    stdfs::create_directories(t.p("tree/a/b"));
    write_file(t.p("tree/one"), std::string(123, 'a'));
    write_file(t.p("tree/a/two"), std::string(4567, 'b'));
    write_file(t.p("tree/a/b/three"), "");
    write_file(t.p("tree/a/b/four"), std::string(89, 'c'));
    // Both links lead to content outside the tree. Following either one would add the 5000 bytes
    // of "big" to the total.
    stdfs::create_symlink(outside.path(), t.p("tree/a/dirlink"));
    stdfs::create_symlink(outside.p("big"), t.p("tree/filelink"));

    uint64_t total = 0;
    ASSERT_TRUE(r6600::sum_dir_size(nullptr, t.w("tree"), total));
    // os.walk doesn't descend into linked directories by default, and lstat sees a link as a link,
    // so the script adds up regular files alone, independently of the code under test.
    const std::string script =
        "import os, stat, sys\n"
        "total = 0\n"
        "for root, dirs, files in os.walk(sys.argv[1]):\n"
        "    for n in files:\n"
        "        st = os.lstat(os.path.join(root, n))\n"
        "        if stat.S_ISREG(st.st_mode): total += st.st_size\n"
        "print(total)\n";
    EXPECT_EQ(fs_test::run_python(script, fs_test::quoted(t.p("tree"))),
              std::to_string(total) + "\n");
    EXPECT_EQ(total, 123u + 4567u + 89u);

    r6600::FsError err;
    uint64_t none = 0;
    EXPECT_FALSE(r6600::sum_dir_size(&err, t.w("missing"), none));
    EXPECT_EQ(err.function, "r6600::sum_dir_size");
    // The size is added to what the variable holds: 7 + 123 = 130. A missing path adds nothing and
    // raises no error.
    uint64_t added = 7;
    r6600::add_path_size(added, t.w("tree/one"));
    r6600::add_path_size(added, t.w("missing"));
    EXPECT_EQ(added, 130u);
}

TEST(Filesystem, ClearingRemovesALinkToAnOutsideDirectoryAndLeavesItsTarget) {
    TempDir t;
    TempDir outside;
    write_file(outside.p("precious"), "keep me");
    stdfs::create_directories(t.p("project/sub"));
    // The links lie at different depths, one to a directory and one to a file, so both kinds are
    // met while the tree is being emptied.
    stdfs::create_symlink(outside.path(), t.p("project/sub/link"));
    stdfs::create_symlink(outside.p("precious"), t.p("project/filelink"));
    stdfs::create_symlink(outside.path(), t.p("toplink"));

    ASSERT_TRUE(r6600::delete_dir(nullptr, t.w("project"), nullptr));
    EXPECT_FALSE(stdfs::exists(stdfs::symlink_status(t.p("project"))));
    EXPECT_EQ(read_file(outside.p("precious")), "keep me");

    // A link named as the directory to delete goes as a link.
    EXPECT_EQ(r6600::remove_path_plain(t.w("toplink")), r6600::NoError);
    // symlink_status is needed here: it tells whether the link itself is gone, not whether its
    // target can be reached.
    EXPECT_FALSE(stdfs::exists(stdfs::symlink_status(t.p("toplink"))));
    EXPECT_EQ(read_file(outside.p("precious")), "keep me");
}

TEST(Filesystem, CopyDirRecreatesLinksAsLinks) {
    TempDir t;
    stdfs::create_directories(t.p("src/inner"));
    write_file(t.p("src/inner/f"), "data");
    // A relative target must be copied as text. Resolved against the source, it would make the
    // copy point back into the old tree.
    stdfs::create_symlink("inner/f", t.p("src/rel"));
    // The target doesn't exist, so a copy that tried to open it would fail.
    stdfs::create_symlink("/nonexistent/target", t.p("src/dangling"));
    Counting listener;
    ASSERT_TRUE(r6600::copy_dir(nullptr, t.w("src"), t.w("dst"), true, &listener));
    EXPECT_TRUE(stdfs::is_symlink(t.p("dst/rel")));
    EXPECT_EQ(stdfs::read_symlink(t.p("dst/rel")), "inner/f");
    EXPECT_EQ(stdfs::read_symlink(t.p("dst/dangling")), "/nonexistent/target");
    EXPECT_EQ(read_file(t.p("dst/inner/f")), "data");
    // Links add nothing to the count; the 4 bytes are those of "data". The counter for the file in
    // hand is back at 0 at the end.
    EXPECT_EQ(listener.done.load(), 4u);
    EXPECT_EQ(listener.current.load(), 0u);
}

TEST(Filesystem, NamesThatAreNotUtf8SurviveListingCopyAndDelete) {
    TempDir t;
    const std::string odd = "caf\xE9 \xFF\xFE.bin";  // Latin-1 bytes from another system
    stdfs::create_directories(t.p("src/dir\x80"));
    write_file(t.p("src") / odd, "odd");
    write_file(t.p("src/dir\x80") / odd, "deep");

    std::vector<r6600::FindData> entries;
    ASSERT_EQ(r6600::list_dir(entries, t.w("src"), L"*"), r6600::NoError);
    r6600::sort_by_name(entries);
    ASSERT_EQ(entries.size(), 2u);
    // Each byte that isn't valid UTF-8 becomes a wide character of 0xDC00 plus the byte, so 0xE9
    // turns into 0xDCE9. The mapping can be reversed, which lets such a name be opened, copied and
    // deleted later.
    EXPECT_EQ(entries[0].name, std::wstring(L"caf") + wchar_t(0xDCE9) + L" " + wchar_t(0xDCFF) +
                                   wchar_t(0xDCFE) + L".bin");

    ASSERT_TRUE(r6600::copy_dir(nullptr, t.w("src"), t.w("dst"), true, nullptr));
    // os.fsencode makes Python walk in bytes, and printing bytes shows their escapes, so the exact
    // names are compared whatever the locale.
    const std::string script =
        "import os, sys\n"
        "for root, dirs, files in sorted(os.walk(os.fsencode(sys.argv[1]))):\n"
        "    for n in sorted(dirs + files): print(os.path.relpath(os.path.join(root, n),\n"
        "        os.fsencode(sys.argv[1])))\n";
    EXPECT_EQ(fs_test::run_python(script, fs_test::quoted(t.p("dst"))),
              "b'caf\\xe9 \\xff\\xfe.bin'\nb'dir\\x80'\nb'dir\\x80/caf\\xe9 \\xff\\xfe.bin'\n");
    EXPECT_EQ(read_file(t.p("dst/dir\x80") / odd), "deep");

    ASSERT_TRUE(r6600::delete_dir(nullptr, t.w("dst"), nullptr));
    EXPECT_FALSE(stdfs::exists(t.p("dst")));
}

TEST(Filesystem, CopyFileKeepsTimeAndModeAndRemovesACancelledTarget) {
    TempDir t;
    // The extra 17 bytes make the size odd, so the copy can't come out as a whole number of
    // even-sized blocks and must handle a short last one.
    const std::string content(3 * 1024 * 1024 + 17, 'q');
    write_file(t.p("src"), content);
    ASSERT_EQ(chmod(t.p("src").c_str(), 0640), 0);
    struct timespec times[2] = {{0, UTIME_OMIT}, {1600000000, 500}};
    ASSERT_EQ(utimensat(AT_FDCWD, t.p("src").c_str(), times, 0), 0);

    struct Recorder : r6600::ILongProcessListener {
        void OnProgress() override { seen.push_back(current.load()); }
        std::vector<uint64_t> seen;
    } rec;
    ASSERT_TRUE(r6600::copy_file(nullptr, t.w("src"), t.w("dst"), true, &rec));
    EXPECT_EQ(read_file(t.p("dst")), content);
    ASSERT_FALSE(rec.seen.empty());
    // Progress starts with a report at 0, never goes back and ends at the full size, so a display
    // can rely on both ends.
    EXPECT_EQ(rec.seen.front(), 0u);
    EXPECT_EQ(rec.seen.back(), content.size());
    EXPECT_TRUE(std::is_sorted(rec.seen.begin(), rec.seen.end()));
    struct stat st {};
    ASSERT_EQ(stat(t.p("dst").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(st.st_mtim.tv_sec, 1600000000);
    // The copy keeps the write time down to the nanosecond, not just the second.
    EXPECT_EQ(st.st_mtim.tv_nsec, 500);

    r6600::FsError err;
    // The target exists from the copy above, and with true as the fourth argument an existing
    // target is an error. With false it may be replaced.
    EXPECT_FALSE(r6600::copy_file(&err, t.w("src"), t.w("dst"), true, nullptr));
    EXPECT_EQ(err.function, "r6600::copy_file");

    // Cancelled after the first block: the partial target goes.
    struct Canceller : r6600::ILongProcessListener {
        void OnProgress() override {
            // Waits for bytes to have moved, since the opening report comes at 0 and a cancel
            // there would leave no partial data to remove.
            if (current.load() > 0)
                cancel = true;
        }
    } canceller;
    // Here a cancel does return false, unlike clearing or deleting a directory, which report
    // success.
    EXPECT_FALSE(r6600::copy_file(nullptr, t.w("src"), t.w("partial"), false, &canceller));
    EXPECT_FALSE(stdfs::exists(t.p("partial")));

    // Overwriting a file with itself is refused instead of emptying it.
    EXPECT_FALSE(r6600::copy_file(nullptr, t.w("src"), t.w("src"), false, nullptr));
    // The size shows that the source was not truncated: opening it for writing as the target would
    // have emptied it before the first read.
    EXPECT_EQ(stdfs::file_size(t.p("src")), content.size());
    // A directory is not a file to copy.
    stdfs::create_directories(t.p("dir"));
    EXPECT_FALSE(r6600::copy_file(nullptr, t.w("dir"), t.w("dircopy"), false, nullptr));
    EXPECT_FALSE(stdfs::exists(t.p("dircopy")));
}

TEST(Filesystem, MoveFileReplacesFilesButNeverAnExistingDirectory) {
    TempDir t;
    write_file(t.p("a"), "new");
    write_file(t.p("b"), "old");
    ASSERT_TRUE(r6600::move_file(nullptr, t.w("a"), t.w("b")));
    EXPECT_EQ(read_file(t.p("b")), "new");

    stdfs::create_directories(t.p("d1/x"));
    // Left empty on purpose: a POSIX rename replaces an empty directory without complaint, so
    // refusing it takes a check of its own.
    stdfs::create_directories(t.p("d2"));
    r6600::FsError err;
    EXPECT_FALSE(r6600::move_file(&err, t.w("d1"), t.w("d2")));
    EXPECT_EQ(err.function, "r6600::move_file");
    EXPECT_EQ(err.paths, t.w("d1") + L" -> " + t.w("d2"));
    EXPECT_TRUE(stdfs::exists(t.p("d1/x")));
    // The code comes from the last error left by the failed move, not from err, so it has to be
    // read straight after that call.
    EXPECT_EQ(r6600::last_error_to_ret(24), r6600::ItemExists);
    ASSERT_TRUE(r6600::move_file(nullptr, t.w("d1"), t.w("d3")));
    EXPECT_TRUE(stdfs::exists(t.p("d3/x")));

    EXPECT_FALSE(r6600::move_file(&err, t.w("b"), t.w("no/such/b")));
    EXPECT_EQ(r6600::last_error_to_ret(24), r6600::InvalidPath);
    EXPECT_FALSE(r6600::move_file(&err, t.w("gone"), t.w("c")));
    // A missing source maps to Write, while a missing target folder, just above, maps to
    // InvalidPath.
    EXPECT_EQ(r6600::last_error_to_ret(24), r6600::Write);
    // A later success leaves the record of the failure.
    ASSERT_TRUE(r6600::move_file(&err, t.w("b"), t.w("c")));
    EXPECT_EQ(err.paths, t.w("gone") + L" -> " + t.w("c"));
}

TEST(Filesystem, MoveWithoutReplacingRefusesAnExistingFile) {
    TempDir t;
    write_file(t.p("a"), "new");
    write_file(t.p("b"), "old");
    EXPECT_FALSE(r6600::move_file_no_replace(nullptr, t.w("a"), t.w("b")));
    // The reason can be read this way even though the move was given no error record.
    EXPECT_EQ(r6600::last_error_to_ret(24), r6600::ItemExists);
    EXPECT_EQ(read_file(t.p("a")), "new");
    EXPECT_EQ(read_file(t.p("b")), "old");
    ASSERT_TRUE(r6600::move_file_no_replace(nullptr, t.w("a"), t.w("c")));
    EXPECT_FALSE(stdfs::exists(t.p("a")));
    EXPECT_EQ(read_file(t.p("c")), "new");
}

TEST(Filesystem, TextFilesKeepWindowsLineEnds) {
    TempDir t;
    FILE* out = r6600::open_text_write(t.w("text.txt"));
    ASSERT_NE(out, nullptr);
    std::fputs("first\nsecond\n", out);
    // Closing comes before the file is read back, because the text may still sit in the stream's
    // buffer until then. The result is checked since a write error can first show up here.
    EXPECT_EQ(r6600::close_text_file(out), 0);
    EXPECT_EQ(read_file(t.p("text.txt")), "first\r\nsecond\r\n");

    // Mixes pairs with lone carriage returns, one of them as the very last byte, where no
    // following character can decide whether it starts a pair.
    write_file(t.p("in.txt"), "a\r\nb\rc\r\n\r");
    FILE* in = r6600::open_text_read(t.w("in.txt"));
    ASSERT_NE(in, nullptr);
    std::string read;
    // c is an int so that EOF stays distinct from every byte value.
    for (int c; (c = std::fgetc(in)) != EOF;)
        read.push_back(static_cast<char>(c));
    r6600::close_text_file(in);
    // Each \r\n pair becomes \n, while a lone \r is kept, both in the middle and at the end of the
    // file.
    EXPECT_EQ(read, "a\nb\rc\n\r");
    EXPECT_EQ(r6600::open_text_read(t.w("missing.txt")), nullptr);
}

TEST(Filesystem, RemoveWrappersReportProgressAndMissingPaths) {
    TempDir t;
    stdfs::create_directories(t.p("d/e"));
    write_file(t.p("d/e/f"), "12345");
    write_file(t.p("g"), "123");
    Counting listener;
    EXPECT_EQ(r6600::remove_file(t.w("g"), &listener), r6600::NoError);
    EXPECT_EQ(listener.done.load(), 3u);
    // Removing a missing file is an error for remove_file, but remove_path_plain below treats it
    // as already done.
    EXPECT_EQ(r6600::remove_file(t.w("g"), &listener), r6600::Write);
    EXPECT_EQ(r6600::remove_path_plain(t.w("g")), r6600::NoError);
    EXPECT_EQ(r6600::remove_dir_if_empty(t.w("d")), r6600::NoError);  // not empty: kept
    EXPECT_TRUE(stdfs::exists(t.p("d")));
    EXPECT_EQ(r6600::remove_path_plain(t.w("d"), &listener), r6600::NoError);
    EXPECT_FALSE(stdfs::exists(t.p("d")));
    // The listener's count carries on from one call to the next: 3 bytes from g and then 5 from
    // d/e/f.
    EXPECT_EQ(listener.done.load(), 8u);
    stdfs::create_directories(t.p("empty"));
    // NoError alone doesn't tell whether the directory went, since one with content gives the same
    // code and is kept.
    EXPECT_EQ(r6600::remove_dir_if_empty(t.w("empty")), r6600::NoError);
    EXPECT_FALSE(stdfs::exists(t.p("empty")));
    EXPECT_EQ(r6600::remove_dir_if_empty(t.w("empty")), r6600::Write);  // missing: fails
}

}  // namespace
