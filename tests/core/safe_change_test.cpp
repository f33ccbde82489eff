/*
 * Tests file and folder changes that must survive an interruption at any step. Files are protected
 * by side names: .tmp for the new content, .bck for the old one and .err for a file about to be
 * deleted. Folders are protected by a marker file, error.kt7, which is present while the content
 * is incomplete. The listing functions act on these traces and delete what an interrupted run left
 * behind, so the tests check the disk as well as the returned entries.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/filesystem.h"
#include "core/fs_test_util.h"
#include "core/safe_change.h"

namespace {

using fs_test::read_file;
using fs_test::TempDir;
using fs_test::write_file;
namespace stdfs = std::filesystem;

// Takes the entries by value, so sorting leaves the caller's list alone. The sort is needed
// because a folder is listed in no guaranteed order.
std::vector<std::wstring> names_of(std::vector<r6600::FindData> entries) {
    r6600::sort_by_name(entries);
    std::vector<std::wstring> names;
    for (const auto& e : entries)
        names.push_back(e.name);
    return names;
}

// What survives follows from which files exist. Next to a target, .tmp may be half written and is
// dropped, and .bck is no longer needed. Without a target, .bck wins over .tmp, so the old content
// returns; only a lone .tmp takes the target's name.
TEST(SafeChange, RecoveryLeavesOneCompleteFileAtEveryInterruption) {
    struct Case {
        const char* state;
        bool target, tmp, bck;  // which files the interrupted run left
        const char* expected;   // content under the target's name afterwards
    };
    // The old content is "old", the new one "new".
    const Case cases[] = {
        {"copy to tmp under way", true, true, false, "old"},
        {"target moved to bck", false, true, true, "old"},
        {"tmp moved to target", true, false, true, "new"},
        {"only tmp left", false, true, false, "new"},
        {"nothing left over", true, false, false, "old"},
    };
    for (const Case& c : cases) {
        TempDir t;
        // In each row with a target, the target itself is what survives, so its starting content
        // can be taken from the expected one.
        if (c.target)
            write_file(t.p("f"), std::string(c.expected) == "new" ? "new" : "old");
        if (c.tmp)
            write_file(t.p("f.tmp"), "new");
        if (c.bck)
            write_file(t.p("f.bck"), "old");
        // One call has to settle the state completely: the right content under the target's name
        // and neither side file left.
        r6600::recover_replaced_file(t.w("f"));
        EXPECT_EQ(read_file(t.p("f")), c.expected) << c.state;
        EXPECT_FALSE(stdfs::exists(t.p("f.tmp"))) << c.state;
        EXPECT_FALSE(stdfs::exists(t.p("f.bck"))) << c.state;
    }
}

TEST(SafeChange, ReplaceFileSafeReplacesAndCleansUp) {
    TempDir t;
    write_file(t.p("src"), "new content");
    // OnProgress stays empty because the test reads only the total that the listener's own
    // counter, done, collects.
    struct Counting : r6600::ILongProcessListener {
        void OnProgress() override {}
    } listener;
    EXPECT_EQ(r6600::replace_file_safe(t.w("src"), t.w("dst"), &listener), r6600::NoError);
    EXPECT_EQ(read_file(t.p("dst")), "new content");
    // A leftover .bck beside an existing target must neither block the replacement nor be restored
    // by it.
    write_file(t.p("dst.bck"), "leftover of an older run");
    write_file(t.p("src"), "newer");
    EXPECT_EQ(r6600::replace_file_safe(t.w("src"), t.w("dst"), &listener), r6600::NoError);
    EXPECT_EQ(read_file(t.p("dst")), "newer");
    EXPECT_FALSE(stdfs::exists(t.p("dst.bck")));
    EXPECT_FALSE(stdfs::exists(t.p("dst.tmp")));
    // The counter runs on over both calls: 11 bytes of "new content" and 5 of "newer".
    EXPECT_EQ(listener.done.load(), 11u + 5u);
    // A failing copy leaves the old file whole.
    EXPECT_EQ(r6600::replace_file_safe(t.w("missing"), t.w("dst"), nullptr), r6600::Write);
    EXPECT_EQ(read_file(t.p("dst")), "newer");
    // A directory under the target's name is refused and stays where it is.
    stdfs::create_directories(t.p("dir/inner"));
    EXPECT_EQ(r6600::replace_file_safe(t.w("src"), t.w("dir"), nullptr), r6600::Write);
    EXPECT_TRUE(stdfs::is_directory(t.p("dir/inner")));
    // The refusal leaves no side files, so a later recovery finds nothing to act on.
    EXPECT_FALSE(stdfs::exists(t.p("dir.bck")));
    EXPECT_FALSE(stdfs::exists(t.p("dir.tmp")));
}

// Deletion renames to .err first, so an interruption leaves a name that the cleaning listings
// remove. A file already called .err is deleted directly instead of becoming .err.err.
TEST(SafeChange, RemoveFileSafeGoesThroughErrAndDeletesAnErrFileItself) {
    TempDir t;
    write_file(t.p("x.err"), "12");
    EXPECT_EQ(r6600::remove_file_safe(t.w("x.err"), nullptr), r6600::NoError);
    EXPECT_FALSE(stdfs::exists(t.p("x.err")));
    EXPECT_FALSE(stdfs::exists(t.p("x.err.err")));

    write_file(t.p("y"), "1234");
    // The stale file takes the very name the deletion needs and has to give way.
    write_file(t.p("y.err"), "stale");
    struct Counting : r6600::ILongProcessListener {
        void OnProgress() override {}
    } listener;
    EXPECT_EQ(r6600::remove_file_safe(t.w("y"), &listener), r6600::NoError);
    EXPECT_FALSE(stdfs::exists(t.p("y")));
    EXPECT_FALSE(stdfs::exists(t.p("y.err")));
    // Only the 4 bytes of y count, not the 5 of the stale y.err.
    EXPECT_EQ(listener.done.load(), 4u);
    // A file that is already gone counts as removed, so the call can be repeated.
    EXPECT_EQ(r6600::remove_file_safe(t.w("y"), nullptr), r6600::NoError);

    write_file(t.p("z.err"), "back");
    EXPECT_EQ(r6600::restore_err_file(t.w("z")), r6600::NoError);
    EXPECT_EQ(read_file(t.p("z")), "back");
    std::wstring renamed;
    // The new path comes back through the second argument; strip_suffix below takes that suffixed
    // path, not the original one.
    EXPECT_EQ(r6600::rename_with_suffix(t.w("z"), renamed, L".import"), r6600::NoError);
    EXPECT_EQ(renamed, t.w("z.import"));
    EXPECT_EQ(r6600::strip_suffix(t.w("z.import"), L".import"), r6600::NoError);
    EXPECT_EQ(read_file(t.p("z")), "back");
}

// A folder holding error.kt7 is deleted with its content merely by listing its parent. Plain files
// and links to folders are left out of the result.
TEST(SafeChange, ListValidSubdirsDropsAndDeletesMarkedDirectories) {
    TempDir t;
    stdfs::create_directories(t.p("root/good"));
    stdfs::create_directories(t.p("root/broken/sub"));
    stdfs::create_directories(t.p("root/noscript"));
    write_file(t.p("root/good/script"), "");
    write_file(t.p("root/broken/error.kt7"), "");
    write_file(t.p("root/broken/sub/data"), "x");
    write_file(t.p("root/plain"), "");
    TempDir outside;
    stdfs::create_symlink(outside.path(), t.p("root/link"));

    std::vector<r6600::FindData> entries;
    ASSERT_EQ(r6600::list_valid_subdirs(entries, t.w("root")), r6600::NoError);
    EXPECT_EQ(names_of(entries), (std::vector<std::wstring>{L"good", L"noscript"}));
    EXPECT_FALSE(stdfs::exists(t.p("root/broken")));

    entries.clear();
    // The third argument names a file each folder must contain. A folder without it is only left
    // out, not deleted, as it carries no marker.
    ASSERT_EQ(r6600::list_valid_subdirs(entries, t.w("root"), L"script"), r6600::NoError);
    EXPECT_EQ(names_of(entries), std::vector<std::wstring>{L"good"});
    EXPECT_TRUE(stdfs::exists(t.p("root/noscript")));  // left on the disk

    // Puts entries in the list beforehand, so the check below proves that a failed listing clears
    // it.
    entries.resize(2);
    EXPECT_EQ(r6600::list_valid_subdirs(entries, t.w("missing")), r6600::DirNotCreated);
    EXPECT_TRUE(entries.empty());
}

// Both functions delete while they list. list_dir_clean removes marked folders and .err files but
// keeps other folders; list_files_clean removes folders even without a marker, so it suits only
// places where no folder belongs.
TEST(SafeChange, CleaningListingsDeleteLeftovers) {
    TempDir t;
    stdfs::create_directories(t.p("d/sub"));
    stdfs::create_directories(t.p("d/marked"));
    write_file(t.p("d/marked/error.kt7"), "");
    write_file(t.p("d/a.bin"), "");
    write_file(t.p("d/b.bin.err"), "");

    std::vector<r6600::FindData> entries;
    ASSERT_EQ(r6600::list_dir_clean(entries, t.w("d"), L"*"), r6600::NoError);
    EXPECT_EQ(names_of(entries), (std::vector<std::wstring>{L"a.bin", L"sub"}));
    EXPECT_FALSE(stdfs::exists(t.p("d/marked")));
    EXPECT_FALSE(stdfs::exists(t.p("d/b.bin.err")));

    write_file(t.p("d/c.err"), "");
    entries.clear();
    ASSERT_EQ(r6600::list_files_clean(entries, t.w("d"), L"*"), r6600::NoError);
    EXPECT_EQ(names_of(entries), std::vector<std::wstring>{L"a.bin"});
    // sub had no marker and was a valid entry of the listing before.
    EXPECT_FALSE(stdfs::exists(t.p("d/sub")));
    EXPECT_FALSE(stdfs::exists(t.p("d/c.err")));
}

// The order for filling a folder: prepare_dir_safe empties it and sets the marker, the content is
// written, and remove_error_marker then declares it complete. An interruption in between leaves
// the marker, and the listings above discard the folder.
TEST(SafeChange, MarkerProtocol) {
    TempDir t;
    stdfs::create_directories(t.p("d/old"));
    write_file(t.p("d/old/f"), "x");
    EXPECT_EQ(r6600::prepare_dir_safe(t.w("d"), nullptr), r6600::NoError);
    EXPECT_FALSE(stdfs::exists(t.p("d/old")));
    EXPECT_TRUE(stdfs::exists(t.p("d/error.kt7")));
    // Missing parents are created as well, but the marker goes into the innermost folder.
    EXPECT_EQ(r6600::prepare_dir_safe(t.w("new/deep"), nullptr), r6600::NoError);
    EXPECT_TRUE(stdfs::exists(t.p("new/deep/error.kt7")));
    EXPECT_EQ(r6600::remove_error_marker(t.w("d")), r6600::NoError);
    EXPECT_FALSE(stdfs::exists(t.p("d/error.kt7")));
    // A marker that cannot be removed is an error, unlike a second removal of a whole folder
    // below, which succeeds.
    EXPECT_EQ(r6600::remove_error_marker(t.w("gone")), r6600::ValidityError);
    EXPECT_EQ(r6600::create_marker_file(t.w("gone"), L"error.kt7"), r6600::FileDescriptor);

    EXPECT_EQ(r6600::remove_dir_safe(t.w("new"), nullptr), r6600::NoError);
    EXPECT_FALSE(stdfs::exists(t.p("new")));
    EXPECT_EQ(r6600::remove_dir_safe(t.w("new"), nullptr), r6600::NoError);

    // remove_path never follows a link into what it points to.
    TempDir outside;
    write_file(outside.p("keep"), "k");
    stdfs::create_symlink(outside.path(), t.p("link"));
    EXPECT_EQ(r6600::remove_path(t.w("link")), r6600::NoError);
    // symlink_status looks at the link itself; a plain exists would follow it and answer for the
    // folder behind it.
    EXPECT_FALSE(stdfs::exists(stdfs::symlink_status(t.p("link"))));
    EXPECT_EQ(read_file(outside.p("keep")), "k");
    // The marker must not be written through the link either, or the next listing would delete the
    // outside folder as incomplete.
    EXPECT_FALSE(stdfs::exists(outside.p("error.kt7")));
}

}  // namespace
