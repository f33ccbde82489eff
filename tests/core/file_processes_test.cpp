/*
 * Runs the copy, delete, import and conversion processes on small trees in a temporary directory
 * and checks the return code, the files left behind and the progress counters. A test builds its
 * tree, constructs a process with its folders and names, attaches a listener with SetListener
 * where progress matters, and then calls Run. While running, the process calls back into the
 * listener, which can raise the cancel flag that the process reads. The fixture puts a fixed
 * free-space figure in place of the real one, so results don't depend on the machine's disk.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/file_processes.h"
#include "core/filesystem.h"
#include "core/fs_test_util.h"
#include "platform/disk_space.h"

namespace {

using fs_test::read_file;
using fs_test::TempDir;
using fs_test::write_file;
namespace stdfs = std::filesystem;

// Records what the process reports; optionally cancels once a condition holds.
struct Recorder : r6600::ILongProcessListener {
    // The percentage is stored before the condition is tested, so the report that triggers the
    // cancel is itself recorded. An empty cancel_when is skipped, because calling an empty
    // std::function throws.
    void OnProgress() override {
        percents.push_back(Percent());
        if (cancel_when && cancel_when(*this))
            cancel = true;
    }
    std::vector<uint64_t> percents;
    std::function<bool(const Recorder&)> cancel_when;
};

// Plenty of free space unless a test says otherwise.
class FileProcesses : public ::testing::Test {
  protected:
    // Must be declared before scoped_, which is built from it: members are constructed in this
    // order and destroyed in reverse. A test changes the figures later through space_.Set, and the
    // next Run sees them.
    platform::FixedDiskSpace space_{UINT64_MAX / 2, UINT64_MAX / 2};
    platform::ScopedDiskSpaceSource scoped_{space_};
    TempDir t_;
};

// The import's source is a disc other programs write: a link in a project there (to a file
// outside, to a folder outside) is not brought in, the rest is; and a derived import may
// give an entry's copy another name.
TEST_F(FileProcesses, ImporterBringsInPlainFilesAndFoldersOnlyUnderTheNameItIsGiven) {
    stdfs::create_directories(t_.p("drive/P1/data"));
    write_file(t_.p("drive/P1/script.kbx"), "");
    write_file(t_.p("drive/P1/data/d.bin"), "measured");
    write_file(t_.p("outside.txt"), "secret");
    stdfs::create_directories(t_.p("outside_dir"));
    write_file(t_.p("outside_dir/f"), "other");
    // One link sits at the top of the project and one a level down, so the check covers the nested
    // walk as well as the first listing.
    stdfs::create_symlink(t_.p("outside.txt"), t_.p("drive/P1/link"));
    stdfs::create_directory_symlink(t_.p("outside_dir"), t_.p("drive/P1/data/dirlink"));
    std::vector<r6600::FindData> entries;
    ASSERT_EQ(r6600::list_dir(entries, t_.w("drive"), L"*"), r6600::NoError);
    ASSERT_TRUE(stdfs::create_directories(t_.p("projects/p1")));
    // Puts old content under the name the import will use, to show that the target folder is
    // replaced and not merged into.
    write_file(t_.p("projects/p1/stale"), "old");

    struct Renaming final : r6600::Importer {
        using r6600::Importer::Importer;
        // The drive's folder is P1 but its copy must land in p1. Other names pass through
        // unchanged.
        std::wstring TargetName(const r6600::FindData& entry) const override {
            return entry.name == L"P1" ? L"p1" : entry.name;
        }
    };
    Renaming importer(t_.w("drive"), t_.w("projects"), L"script.kbx", entries);
    EXPECT_EQ(importer.Run(), r6600::NoError);
    EXPECT_EQ(read_file(t_.p("projects/p1/data/d.bin")), "measured");
    EXPECT_FALSE(stdfs::exists(t_.p("projects/p1/stale")));
    EXPECT_FALSE(stdfs::exists(t_.p("projects/P1")));
    // symlink_status looks at the link itself. A plain exists follows links, so it would also be
    // false for a dangling link that had been copied.
    EXPECT_FALSE(stdfs::exists(stdfs::symlink_status(t_.p("projects/p1/link"))));
    EXPECT_FALSE(stdfs::exists(stdfs::symlink_status(t_.p("projects/p1/data/dirlink"))));
    EXPECT_FALSE(stdfs::exists(t_.p("projects/p1/error.kt7")));
    EXPECT_FALSE(stdfs::exists(t_.p("projects/p1/script.kbx")));
    // The marker named in the constructor goes from the source as well, once the project has been
    // brought in.
    EXPECT_FALSE(stdfs::exists(t_.p("drive/P1/script.kbx")));
    EXPECT_EQ(read_file(t_.p("outside.txt")), "secret");
}

TEST_F(FileProcesses, CopierPassesOverMissingSourcesAndFailsWhenNoneExists) {
    stdfs::create_directories(t_.p("src"));
    stdfs::create_directories(t_.p("dst"));
    write_file(t_.p("src/b"), "bee");
    Recorder rec;
    r6600::Copier both(t_.w("src"), t_.w("dst"), {L"a", L"b"}, false);
    both.SetListener(&rec);
    EXPECT_EQ(both.Run(), r6600::NoError);
    EXPECT_EQ(read_file(t_.p("dst/b")), "bee");
    // The missing "a" adds nothing to the total, so it is the 3 bytes of "bee".
    EXPECT_EQ(rec.total.load(), 3u);
    EXPECT_EQ(rec.percents.back(), 100u);

    r6600::Copier only_a(t_.w("src"), t_.w("dst"), {L"a"}, false);
    EXPECT_EQ(only_a.Run(), r6600::Unknown);
    // An empty list of names ends like a list whose names are all missing: Unknown, not success.
    r6600::Copier none(t_.w("src"), t_.w("dst"), {}, false);
    EXPECT_EQ(none.Run(), r6600::Unknown);
}

TEST_F(FileProcesses, CancelDuringTheSecondFileKeepsTheFirstAndLeavesNoPartialCopy) {
    stdfs::create_directories(t_.p("src"));
    stdfs::create_directories(t_.p("dst"));
    write_file(t_.p("src/f1"), "0123456789");
    // Three megabytes are meant to span several progress reports, so that one arrives with this
    // file partly copied.
    write_file(t_.p("src/f2"), std::string(3 * 1024 * 1024, 'x'));
    write_file(t_.p("src/f3"), "third");
    // The 10 bytes of f1 make done reach 10 when that file is complete, while current counts the
    // bytes of the file in hand. Both conditions together can't hold before f2 has begun.
    Recorder rec;
    // Copying the second file: the first is done and bytes of this one have moved.
    rec.cancel_when = [](const Recorder& r) { return r.done.load() >= 10 && r.current.load() > 0; };
    r6600::Copier copier(t_.w("src"), t_.w("dst"), {L"f1", L"f2", L"f3"}, false);
    copier.SetListener(&rec);
    // A cancelled run still returns NoError, so a caller must look at the cancel flag to tell it
    // from a finished one.
    EXPECT_EQ(copier.Run(), r6600::NoError);
    EXPECT_EQ(read_file(t_.p("dst/f1")), "0123456789");
    EXPECT_FALSE(stdfs::exists(t_.p("dst/f2")));
    EXPECT_FALSE(stdfs::exists(t_.p("dst/f3")));
}

TEST_F(FileProcesses, CopierReplacesTreesAndFilesAndMarksAnInterruptedTree) {
    stdfs::create_directories(t_.p("src/proj/data"));
    write_file(t_.p("src/proj/data/Data_00001.bin"), "d1");
    write_file(t_.p("src/file"), "new");
    stdfs::create_directories(t_.p("dst/proj/stale"));
    write_file(t_.p("dst/proj/stale/x"), "old");
    write_file(t_.p("dst/file"), "old");
    r6600::Copier copier(t_.w("src"), t_.w("dst"), {L"proj", L"file"}, false);
    EXPECT_EQ(copier.Run(), r6600::NoError);
    EXPECT_FALSE(stdfs::exists(t_.p("dst/proj/stale")));  // nothing of the old content
    EXPECT_FALSE(stdfs::exists(t_.p("dst/proj/error.kt7")));
    EXPECT_EQ(read_file(t_.p("dst/proj/data/Data_00001.bin")), "d1");
    EXPECT_EQ(read_file(t_.p("dst/file")), "new");

    // A tree copy cancelled between two files keeps its marker, so listings discard it.
    stdfs::create_directories(t_.p("src/three"));
    for (const char* n : {"a", "b", "c"})
        write_file(t_.p("src/three") / n, n);
    Recorder rec;
    // Each file holds one byte, so done exceeds 0 as soon as the first is complete.
    rec.cancel_when = [](const Recorder& r) { return r.done.load() > 0; };
    r6600::Copier cancelled(t_.w("src"), t_.w("dst2"), {L"three"}, false);
    cancelled.SetListener(&rec);
    EXPECT_EQ(cancelled.Run(), r6600::NoError);
    EXPECT_TRUE(stdfs::exists(t_.p("dst2/three/error.kt7")));
    // Two entries: the marker and the single file copied before the cancel.
    EXPECT_EQ(std::distance(stdfs::directory_iterator(t_.p("dst2/three")), {}), 2);
}

TEST_F(FileProcesses, FreeSpaceMustExceedSizePlusReserve) {
    stdfs::create_directories(t_.p("src"));
    stdfs::create_directories(t_.p("dst"));
    write_file(t_.p("src/f"), std::string(1000, 'f'));
    // A file of 1000 bytes plus a reserve of 100,000,000 gives exactly the free space set here.
    // Equality is refused; the one extra byte set further down lets the same copy pass.
    space_.Set(1000 + 100'000'000, 0);
    r6600::Copier refused(t_.w("src"), t_.w("dst"), {L"f"}, false);
    EXPECT_EQ(refused.Run(), r6600::NoSpace);
    EXPECT_FALSE(stdfs::exists(t_.p("dst/f")));
    space_.Set(1000 + 100'000'001, 0);
    r6600::Copier passes(t_.w("src"), t_.w("dst"), {L"f"}, false);
    EXPECT_EQ(passes.Run(), r6600::NoError);
    EXPECT_TRUE(stdfs::exists(t_.p("dst/f")));
}

TEST_F(FileProcesses, SizeLimitRefusesAFileOfFourGigabytes) {
    stdfs::create_directories(t_.p("src"));
    stdfs::create_directories(t_.p("dst"));
    // truncate doesn't create a file, so an empty one must exist first. It is then stretched to
    // 4,000,000,000 bytes without writing them.
    write_file(t_.p("src/big"), "");
    ASSERT_EQ(truncate(t_.p("src/big").c_str(), 4'000'000'000), 0);
    // The last argument turns the size limit on. The fixture's free space is ample, so NoSpace
    // here comes from the limit and not from the disk.
    r6600::Copier copier(t_.w("src"), t_.w("dst"), {L"big"}, true);
    EXPECT_EQ(copier.Run(), r6600::NoSpace);
    EXPECT_FALSE(stdfs::exists(t_.p("dst/big")));
}

TEST_F(FileProcesses, CopierExNamesTheFailedStep) {
    write_file(t_.p("a"), "a");
    // Overrides the hook that runs ahead of a copy. Its return value becomes the result of Run,
    // and the target is not created.
    struct Refusing : r6600::CopierEx {
        using CopierEx::CopierEx;
        r6600::Ret OnCopyBegin(const std::wstring&, const std::wstring&) override {
            return r6600::BadArg;
        }
    } refusing({{t_.w("a"), t_.w("b")}}, false);
    EXPECT_EQ(refusing.Run(), r6600::BadArg);
    EXPECT_FALSE(stdfs::exists(t_.p("b")));
    // The paths field holds source, target and the name of the failed step, separated by newlines.
    EXPECT_EQ(refusing.GetError().paths, t_.w("a") + L"\n" + t_.w("b") + L"\nOnCopyBegin");

    // A failing copy names its step and keeps the file-system details.
    stdfs::create_directories(t_.p("src/sub"));
    write_file(t_.p("src/sub/f"), "f");
    r6600::CopierEx copier({{t_.w("src/sub/f"), t_.w("missing/dir/f")}}, false);
    EXPECT_EQ(copier.Run(), r6600::InvalidPath);
    // The function is the file-system call that failed, while the step name is appended to the
    // paths, so neither hides the other.
    EXPECT_EQ(copier.GetError().function, "r6600::copy_file");
    EXPECT_EQ(copier.GetError().paths,
              t_.w("src/sub/f") + L"\n" + t_.w("missing/dir/f") + L"\nCopyFileSafe");

    // Unlike Copier, an empty list counts as success here.
    r6600::CopierEx empty({}, false);
    EXPECT_EQ(empty.Run(), r6600::NoError);
    // The second pair has no source and is passed over without failing the run or undoing the
    // first.
    r6600::CopierEx tree({{t_.w("src"), t_.w("copy")}, {t_.w("gone"), t_.w("x")}}, false);
    EXPECT_EQ(tree.Run(), r6600::NoError);
    EXPECT_EQ(read_file(t_.p("copy/sub/f")), "f");
    EXPECT_FALSE(stdfs::exists(t_.p("copy/error.kt7")));
}

TEST_F(FileProcesses, DeleterImporterAndImporterFiles) {
    stdfs::create_directories(t_.p("one/p"));
    stdfs::create_directories(t_.p("two"));
    write_file(t_.p("one/p/f"), "1234");
    write_file(t_.p("two/p"), "56");
    Recorder rec;
    // The same names are deleted from both folders: "p" is a folder in one and a file in two, and
    // "absent" is in neither. The sizes add up to 4 + 2 = 6.
    r6600::Deleter deleter(t_.w("one"), t_.w("two"), {L"p", L"absent"});
    deleter.SetListener(&rec);
    EXPECT_EQ(deleter.Run(), r6600::NoError);
    EXPECT_FALSE(stdfs::exists(t_.p("one/p")));
    EXPECT_FALSE(stdfs::exists(t_.p("two/p")));
    EXPECT_EQ(rec.total.load(), 6u);
    EXPECT_EQ(rec.done.load(), 6u);

    stdfs::create_directories(t_.p("drive/P1"));
    write_file(t_.p("drive/P1/script.kt7"), "");
    write_file(t_.p("drive/P1/script"), "s");
    std::vector<r6600::FindData> entries;
    ASSERT_EQ(r6600::list_dir(entries, t_.w("drive"), L"*"), r6600::NoError);
    r6600::Importer importer(t_.w("drive"), t_.w("projects"), L"script.kt7", entries);
    ASSERT_TRUE(stdfs::create_directories(t_.p("projects")));
    EXPECT_EQ(importer.Run(), r6600::NoError);
    EXPECT_EQ(read_file(t_.p("projects/P1/script")), "s");
    EXPECT_FALSE(stdfs::exists(t_.p("projects/P1/script.kt7")));
    EXPECT_FALSE(stdfs::exists(t_.p("drive/P1/script.kt7")));
    EXPECT_FALSE(stdfs::exists(t_.p("projects/P1/error.kt7")));
    r6600::Importer none(t_.w("drive"), t_.w("projects"), L"", {});
    EXPECT_EQ(none.Run(), r6600::Unknown);

    write_file(t_.p("drive/log.txt"), "new");
    // The companion file, named after the entry with .import added, is removed from the source
    // after the import.
    write_file(t_.p("drive/log.txt.import"), "");
    write_file(t_.p("projects/log.txt"), "old");
    r6600::ImporterFiles files(t_.w("drive"), t_.w("projects"), {L"log.txt"});
    EXPECT_EQ(files.Run(), r6600::NoError);
    EXPECT_EQ(read_file(t_.p("projects/log.txt")), "new");
    EXPECT_FALSE(stdfs::exists(t_.p("drive/log.txt.import")));
}

TEST_F(FileProcesses, ConversionLandsOnEachConvertersEnd) {
    struct Quiet : r6600::Converter {
        Quiet(uint64_t size, std::vector<uint64_t>* seen) : size_(size), seen_(seen) {}
        r6600::Ret Run() override {
            // 999 can't be a percentage, so a converter run without a listener would show up in
            // the comparison.
            seen_->push_back(listener_ ? listener_->Percent() : 999);
            return r6600::NoError;  // reports no progress of its own
        }
        uint64_t GetSize() override { return size_; }
        uint64_t size_;
        std::vector<uint64_t>* seen_;
    };
    struct Creator : r6600::ConverterCreator {
        std::shared_ptr<r6600::Converter> Create(std::wstring_view source, std::wstring_view,
                                                 r6600::ILongProcessListener*) override {
            // The sizes are 10 for "a" and 30 for "b", which makes the weights uneven and the
            // expected percentage easy to tell from a plain half.
            return std::make_shared<Quiet>(source.ends_with(L"a") ? 10 : 30, &seen);
        }
        std::vector<uint64_t> seen;
    } creator;
    class r6600::Conversion conversion(t_.w("src"), t_.w("dst"), {L"a", L"b"}, creator);
    Recorder rec;
    conversion.SetListener(&rec);
    EXPECT_EQ(conversion.Run(), r6600::NoError);
    // The first converter starts at 0. Though it reports nothing, the second starts at 10 / (10 +
    // 30) = 25 percent, because the conversion itself moves the counter to each converter's end.
    EXPECT_EQ(creator.seen, (std::vector<uint64_t>{0, 25}));
    EXPECT_EQ(rec.percents.back(), 100u);

    class r6600::Conversion empty(t_.w("src"), t_.w("dst"), {}, creator);
    EXPECT_EQ(empty.Run(), r6600::NoError);
}

}  // namespace
