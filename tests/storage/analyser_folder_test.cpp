// The folder of an analyser project: script and info layouts read by an independent
// reader, the recovery of a damaged script, the lock, the data tests and the operations by
// directory and name.

#include <gtest/gtest.h>

#include <json/json.h>

#include "storage/analyser_test_util.h"

namespace {

using namespace r6600;
using namespace analyser_test;

// Python helpers that make item chunks without the code under test: a root (node type 0)
// or a machine (node type 1) with id and parent.
constexpr const char* kPythonItems = R"PY(
import struct, sys, os
def item(ident, parent, ntype):
    name = (b'n%d' % ident).ljust(50, b'\0')
    inner = struct.pack('<i', 4) if ntype == 0 else struct.pack('<iB', 5, 0)
    node = struct.pack('<ii', 8 + len(inner), ntype) + inner
    body = struct.pack('<i', ident) + name + struct.pack('<iiiI', parent, 0, 0, 0) + node
    body += struct.pack('<iB', 0, 0)
    return struct.pack('<i', 4 + len(body)) + body
def script(version, items):
    return struct.pack('<ii', version, 0) + b''.join(item(*i) for i in items)
)PY";

// root 1, machine 2, place 3 and measurements below the place, saved into dir/name.
struct SavedProject {
    test::TempDir dir;
    ProjectAnalyser p;
    uint32_t machine = 0, place = 0;
    std::vector<uint32_t> measurements;

    // The ids follow from the order of the calls: root 1, machine 2, place 3, then measurements
    // from 4 on. The tests rely on this when they spell out file names such as Data_00005.bin, so
    // a further item added here would shift them. The folder is created but stays empty until
    // Save() is called.
    explicit SavedProject(int count = 2) {
        fs::create_directories(dir / "proj");
        p.AppendItem(make_root());
        machine = add(p, 1, "machine");
        place = add(p, machine, "place");
        for (int i = 0; i < count; ++i)
            measurements.push_back(add(p, place, ("m" + std::to_string(i)).c_str()));
    }
    // The project calls take the parent directory and the project name separately, so this is the
    // parent; folder() is the project's own folder inside it.
    std::wstring directory() const { return wide(dir.path()); }
    fs::path folder() const { return dir / "proj"; }
    // SaveTo also binds the project to its folder: after this call the tests use s.p.Save() and
    // s.p.SaveExtras() without naming a place again.
    Ret Save() { return p.SaveTo(directory(), L"proj"); }
};

TEST(AnalyserFolder, ScriptAndInfoLayouts) {
    if (!have_python())
        GTEST_SKIP() << "no " << R6600_TEST_PYTHON;
    SavedProject s;
    set_marks(s.p, s.measurements[0], 1);
    set_marks(s.p, s.measurements[1], 1);
    ASSERT_EQ(s.Save(), NoError);
    EXPECT_TRUE(s.p.IsOpen());
    EXPECT_FALSE(s.p.IsStructureChanged());
    // A save goes through this temporary name, so a leftover would mean that the new script never
    // took its final place.
    EXPECT_FALSE(fs::exists(s.folder() / "script.tmp"));
    // The reader skips the 8 header bytes and then hops from item to item. An item's size counts
    // its own four bytes, so adding it to the position lands on the next item, and the last hop
    // must end exactly at the end of the file. In "info" the time stands at offset 17 as 100 ns
    // ticks since 1601 in local time. Microseconds times 10 give the same unit, and 60 * 10**7
    // ticks allow one minute between the save and the check.
    const std::string out = test::run_python(R"PY(
import struct, sys, os, datetime
d = sys.argv[1]
b = open(os.path.join(d, 'script'), 'rb').read()
pos, n, ids = 8, 0, []
while pos < len(b):
    size, ident = struct.unpack_from('<ii', b, pos)
    ids.append(ident)
    pos += size
    n += 1
i = open(os.path.join(d, 'info'), 'rb').read()
ft = struct.unpack_from('<Q', i, 17)[0]
now = (datetime.datetime.now() - datetime.datetime(1601, 1, 1)) // datetime.timedelta(microseconds=1) * 10
print(b[:8].hex(), pos == len(b), n, ids, len(i), i[:4], struct.unpack_from('<iiBi', i, 4),
      abs(ft - now) < 60 * 10**7)
)PY",
                                             s.folder());
    // The header is version 5 and a zero, both little-endian. The info record is 25 bytes long: 4
    // for the tag, 13 for the packed "iiBi" and 8 for the time.
    EXPECT_EQ(out, "0500000000000000 True 5 [1, 2, 3, 4, 5] 25 b'INFO' (1, 17, 5, 0) True");
}

TEST(AnalyserFolder, InfoFlagsOfSaveAndRebuild) {
    {
        // The third measurement stays unmarked, so the bit for "all marked" (1) is missing and
        // only 4 remains.
        SavedProject s(3);
        set_marks(s.p, s.measurements[0], 1);
        set_marks(s.p, s.measurements[1], 1);
        ASSERT_EQ(s.Save(), NoError);
        ProjectInfo info;
        ProjectAnalyser::ReadInfo(s.directory(), L"proj", info);
        EXPECT_EQ(info.flags, 4);
        EXPECT_EQ(info.value, 0);
    }
    {
        SavedProject s(2);
        set_marks(s.p, s.measurements[0], 1);
        // Mark 3 counts as marked and carries a second bit. Both measurements are marked, which
        // gives 4 + 1, and the second bit adds 2, so the flags are 7.
        set_marks(s.p, s.measurements[1], 3);
        ASSERT_EQ(s.Save(), NoError);
        ProjectInfo info;
        ProjectAnalyser::ReadInfo(s.directory(), L"proj", info);
        EXPECT_EQ(info.flags, 5 + 2);

        // Without "info" the record is rebuilt from the script (1 for "all marked") and
        // written; without any data folder the marks are not looked at.
        set_marks(s.p, s.measurements[1], 1);
        ASSERT_EQ(s.Save(), NoError);
        fs::remove(s.folder() / "info");
        ProjectAnalyser::ReadInfo(s.directory(), L"proj", info);
        EXPECT_EQ(info.flags, 0);
        EXPECT_EQ(info.value, 0);
        // The read above has written "info" again, with flags 0. Unless it is removed once more,
        // the next read would return that record and never look at the new data folder.
        fs::remove(s.folder() / "info");
        fs::create_directories(s.folder() / "data");
        ProjectAnalyser::ReadInfo(s.directory(), L"proj", info);
        EXPECT_EQ(info.flags, 1);
        EXPECT_EQ(fs::file_size(s.folder() / "info"), 25u);
        // The second read has to come from the file written by the first. An equal time shows that
        // the record was read back and not built and stamped again.
        ProjectInfo again;
        ProjectAnalyser::ReadInfo(s.directory(), L"proj", again);
        EXPECT_EQ(again.flags, 1);
        EXPECT_EQ(again.savedAt, info.savedAt);
    }
    ProjectInfo none;
    // A value other than zero is put in first, so that the 0 below proves that ReadInfo clears the
    // record even when there is no project to read.
    none.flags = 9;
    test::TempDir empty;
    ProjectAnalyser::ReadInfo(wide(empty.path()), L"missing", none);
    EXPECT_EQ(none.flags, 0);
    // Asking about a project that does not exist must not create its folder as a side effect of
    // writing a rebuilt "info".
    EXPECT_FALSE(fs::exists(empty / "missing"));
}

TEST(AnalyserFolder, MeasurementsWithoutKeepFlagOrDataAreNotSaved) {
    SavedProject s(2);
    for (uint32_t id : s.measurements) {
        ProjectItem copy = *s.p.GetItem(id);
        // AddItem sets the keep flag on new measurements, so it has to be cleared by hand. After
        // that only data on disk can get the measurement saved.
        copy.body.cell.valid = 0;
        copy.body.cell.stateFlags = 1;
        ASSERT_EQ(s.p.UpdateItem(copy, true), NoError);
    }
    touch(s.folder() / "data" / "Data_00005.bin");  // the second one has data
    ASSERT_EQ(s.Save(), NoError);
    ProjectAnalyser back;
    ASSERT_EQ(back.Open(s.directory(), L"proj", false), NoError);
    // Item 4 has neither flag nor data and is gone. Item 5 keeps its id although there is now a
    // gap, which it must, because its data files are found by that number.
    EXPECT_EQ(ids(back), (std::vector<int32_t>{1, 2, 3, 5}));
    // The link must point to the extras of the project that was opened, not to those of the
    // project that wrote the script.
    EXPECT_EQ(back.GetItem(5)->projectLink, &back.GetExtras());

    fs::remove(s.folder() / "data" / "Data_00005.bin");
    EXPECT_FALSE(back.HasItemData(5, true));
    touch(s.folder() / "data" / "Data_00005.bin", "");
    EXPECT_FALSE(back.HasItemData(5, true));  // an empty data file is no data
    // A records folder for the item is enough, even an empty one. The second argument decides
    // whether records count: with true they do, with false only the data file is looked for.
    fs::create_directories(s.folder() / "records" / "Records_00005");
    EXPECT_TRUE(back.HasItemData(5, true));
    EXPECT_FALSE(back.HasItemData(5, false));
    // The question is asked of the machine, so the answer has to come from item 5, two levels
    // further down.
    EXPECT_TRUE(back.SubtreeHasData(2, true));
    ASSERT_EQ(back.Save(), NoError);
    ProjectInfo info;
    ProjectAnalyser::ReadInfo(s.directory(), L"proj", info);
    EXPECT_EQ(info.flags, 5);

    // Without the records, item 5 again has neither keep flag nor data. This save therefore leaves
    // out the last measurement, and the flags drop from 5 to 0.
    fs::remove_all(s.folder() / "records");
    ASSERT_EQ(back.Save(), NoError);
    ProjectAnalyser::ReadInfo(s.directory(), L"proj", info);
    EXPECT_EQ(info.flags, 0);
}

TEST(AnalyserFolder, DataKeepsItsDefinitionCompatible) {
    SavedProject s(1);
    ASSERT_EQ(s.Save(), NoError);
    const uint32_t m = s.measurements[0];
    ProjectItem copy = *s.p.GetItem(m);
    // LoadDefaultSettings follows the change of type so that the settings belong to the new type.
    // The definition now differs from the one the item was created with.
    copy.body.cell.typeParam.type = DataTypeSpec;
    copy.body.cell.typeParam.LoadDefaultSettings();
    touch(s.folder() / "data" / "Data_00004.bin");
    // A data file for item 4 exists, so a definition that no longer fits it is refused. The same
    // copy is accepted below once the file is gone, which shows that the data alone was the
    // obstacle.
    EXPECT_EQ(s.p.UpdateItem(copy, false), BadArg);
    fs::remove(s.folder() / "data" / "Data_00004.bin");
    EXPECT_EQ(s.p.UpdateItem(copy, false), NoError);
}

TEST(AnalyserFolder, DamagedScriptFallsBackToTheBackup) {
    if (!have_python())
        GTEST_SKIP() << "no " << R6600_TEST_PYTHON;
    // `make` is a Python expression that is pasted into the write() call below, so it must yield
    // bytes and may use the helpers of kPythonItems.
    struct Case {
        const char* make;
        bool recovered;
    };
    // A root made by the helper takes 91 bytes: 4 for the size, 4 for the id, 50 for the name, 16
    // for the parent and three more fields, 12 for the node and 5 at the end. With the header that
    // makes 99, so cutting 10 bytes leaves 89 and the cut falls inside the only item.
    const Case cases[] = {
        {"script(5, [(1, 1, 0), (2, 2, 0)])", true},  // two roots
        // Duplicate ids whose parent chains run in a ring.
        {"script(5, [(1, 1, 0), (5, 1, 1), (7, 5, 1), (8, 7, 1), (5, 8, 1), (9, 42, 1)])", true},
        // Damaged at the first item: no item at all, which must not pass for an empty project.
        {"script(5, [(1, 1, 0)])[:-10]", true},
        {"script(5, [(1, 1, 0), (2, 1, 1)])", false},  // a sound script
    };
    for (const Case& c : cases) {
        SavedProject s(1);
        ASSERT_EQ(s.Save(), NoError);
        // A first save leaves no backup, so one is made from the good script before that is
        // overwritten. It holds items 1 to 4, which no script of the cases does, so the ids tell
        // which file was loaded.
        fs::copy_file(s.folder() / "script", s.folder() / "script.backup");
        const std::string made = test::run_python(std::string(kPythonItems) + R"PY(
open(os.path.join(sys.argv[1], 'script'), 'wb').write()PY" +
                                                      c.make + R"PY()
print('made')
)PY",
                                                  s.folder());
        ASSERT_EQ(made, "made");
        // The bytes are taken before Open, because a recovery moves the damaged file away from
        // this name.
        const std::string damaged = test::read_bytes(s.folder() / "script");
        ProjectAnalyser back;
        ASSERT_EQ(back.Open(s.directory(), L"proj", false), NoError) << c.make;
        EXPECT_TRUE(back.IsOpen());
        if (c.recovered) {
            // Recovery is reported as plain success. The damaged bytes are kept under another
            // name, and the backup is used up.
            EXPECT_EQ(ids(back), (std::vector<int32_t>{1, 2, 3, 4})) << c.make;
            EXPECT_EQ(test::read_bytes(s.folder() / "script.damaged"), damaged);
            EXPECT_FALSE(fs::exists(s.folder() / "script.backup"));
        } else {
            // A sound script wins even though a backup with more items lies next to it.
            EXPECT_EQ(ids(back), (std::vector<int32_t>{1, 2}));
            EXPECT_FALSE(fs::exists(s.folder() / "script.damaged"));
        }
    }
}

TEST(AnalyserFolder, ScriptVersionsAndShortScripts) {
    if (!have_python())
        GTEST_SKIP() << "no " << R6600_TEST_PYTHON;
    struct Case {
        const char* make;
        Ret result;
        std::vector<int32_t> ids;
    };
    // Versions 5 and 6 are read, 4 and 7 are refused with different results. With a root (91
    // bytes) and a machine (92) the script has 191 bytes; less 10 the root is still whole, as it
    // ends at byte 99, so it is loaded and only the machine is lost. With the root alone the same
    // cut leaves no item, and that is an error, unlike a script that has a header and no items by
    // design.
    const Case cases[] = {
        {"script(4, [(1, 1, 0)])", BadVersionConvertable, {}},
        {"script(7, [(1, 1, 0)])", BadVersion, {}},
        {"script(6, [(1, 1, 0), (2, 1, 1)])", NoError, {1, 2}},
        {"script(5, [])", NoError, {}},
        {"script(5, [(1, 1, 0), (2, 1, 1)])[:-10]", NoError, {1}},  // last item cut short
        {"script(5, [(1, 1, 0)])[:-10]", CorruptedData, {}},        // first item cut, no backup
        {"b'\\5\\0'", Eof, {}},  // a cut header, and no backup to fall back to
    };
    for (const Case& c : cases) {
        // Each case gets its own directory without a backup, so the result is that of the script
        // itself and no recovery can hide it.
        test::TempDir dir;
        fs::create_directories(dir / "proj");
        const std::string made = test::run_python(std::string(kPythonItems) + R"PY(
open(os.path.join(sys.argv[1], 'script'), 'wb').write()PY" +
                                                      c.make + R"PY()
print('made')
)PY",
                                                  dir / "proj");
        ASSERT_EQ(made, "made");
        const std::string bytes = test::read_bytes(dir / "proj" / "script");
        ProjectAnalyser p;
        EXPECT_EQ(p.Open(wide(dir.path()), L"proj", false), c.result) << c.make;
        // A failed Open must leave the project empty as well as closed.
        EXPECT_EQ(ids(p), c.ids) << c.make;
        EXPECT_EQ(p.IsOpen(), c.result == NoError);
        // A script of another version is not a damaged one, so it must be neither moved aside nor
        // changed.
        if (c.result == BadVersion || c.result == BadVersionConvertable) {
            EXPECT_EQ(test::read_bytes(dir / "proj" / "script"), bytes);  // left in place
            EXPECT_FALSE(fs::exists(dir / "proj" / "script.damaged"));
        }
    }
}

TEST(AnalyserFolder, FailedSavesKeepTheOldFiles) {
    SavedProject s(1);
    ASSERT_EQ(s.Save(), NoError);
    s.p.SetExtra("note", "first");
    ASSERT_EQ(s.p.SaveExtras(), NoError);
    // A successful SaveExtras clears the changed flag; the failing one further down must leave it
    // set.
    EXPECT_FALSE(s.p.AreExtrasChanged());
    const std::string script = test::read_bytes(s.folder() / "script");
    const std::string extras = test::read_bytes(s.folder() / "scriptex");
    Json::Value parsed;
    ASSERT_TRUE(Json::Reader().parse(extras, parsed));
    EXPECT_EQ(parsed["note"].asString(), "first");

    // The temporary names are taken by folders, so nothing new can be written.
    fs::create_directories(s.folder() / "script.tmp");
    fs::create_directories(s.folder() / "scriptex.tmp");
    // The new item makes the tree differ from the saved script, so a save that went through in
    // spite of the blocked name would show up in the comparison of bytes.
    add(s.p, s.place, "new");
    EXPECT_NE(s.p.Save(), NoError);
    s.p.SetExtra("note", "second");
    EXPECT_NE(s.p.SaveExtras(), NoError);
    // The flag has to survive the failure, or the unsaved note would look saved and could be lost.
    EXPECT_TRUE(s.p.AreExtrasChanged());
    EXPECT_EQ(test::read_bytes(s.folder() / "script"), script);
    EXPECT_EQ(test::read_bytes(s.folder() / "scriptex"), extras);

    // This project was neither opened nor saved under a name, so it has no folder to write to.
    ProjectAnalyser unnamed;
    EXPECT_EQ(unnamed.Save(), FileNotSpecified);
    EXPECT_EQ(unnamed.SaveExtras(), FileNotSpecified);
}

TEST(AnalyserFolder, ASecondSaveKeepsTheFirstAsBackup) {
    SavedProject s(1);
    ASSERT_EQ(s.Save(), NoError);
    const std::string first = test::read_bytes(s.folder() / "script");
    add(s.p, s.place, "new");
    ASSERT_EQ(s.p.Save(), NoError);
    // The backup must hold exactly the previous script, not a second copy of the new one.
    EXPECT_EQ(test::read_bytes(s.folder() / "script.backup"), first);
    ProjectAnalyser back;
    ASSERT_EQ(back.Open(s.directory(), L"proj", false), NoError);
    // Four items from the fixture plus the new one: Open reads the newer script and not the
    // backup.
    EXPECT_EQ(back.GetCount(), 5u);
}

TEST(AnalyserFolder, LockMarker) {
    SavedProject s(1);
    ASSERT_EQ(s.Save(), NoError);
    const std::wstring d = s.directory();
    // Removing a lock that is not there succeeds, so a caller can clean up without asking first.
    EXPECT_EQ(ProjectAnalyser::RemoveLock(d, L"proj"), NoError);
    EXPECT_EQ(ProjectAnalyser::CreateLock(d, L"proj"), NoError);
    // Creating a lock fails if there already is one, so the result tells the caller whether the
    // lock is theirs.
    EXPECT_EQ(ProjectAnalyser::CreateLock(d, L"proj"), ProjectLocked);
    EXPECT_TRUE(ProjectAnalyser::IsLocked(d, L"proj"));
    ProjectAnalyser p;
    EXPECT_EQ(p.Open(d, L"proj", false), ProjectLocked);
    EXPECT_FALSE(p.IsOpen());
    // The third argument lets Open pass over the lock; with false a locked project stays closed.
    EXPECT_EQ(p.Open(d, L"proj", true), NoError);
    EXPECT_EQ(ProjectAnalyser::RemoveLock(d, L"proj"), NoError);
    EXPECT_FALSE(ProjectAnalyser::IsLocked(d, L"proj"));
}

TEST(AnalyserFolder, OperationsByDirectoryAndName) {
    SavedProject s(1);
    ASSERT_EQ(s.Save(), NoError);
    const std::wstring d = s.directory();
    // The level is the node type of the project's top item: 0 for a root here, and 1 below for the
    // project headed by a machine. For a project that does not exist the answer is 3.
    EXPECT_EQ(ProjectAnalyser::ReadRootLevel(d, L"proj"), 0);
    EXPECT_EQ(ProjectAnalyser::ReadRootLevel(d, L"missing"), 3);
    EXPECT_FALSE(ProjectAnalyser::HasRootNotice(d, L"proj"));
    // The number in the file name is the id of the root item, 1.
    touch(s.folder() / "notices" / "Notices_00001.txt");
    EXPECT_TRUE(ProjectAnalyser::HasRootNotice(d, L"proj"));
    // The notice just written does not count as data; the folder named after a time, created next,
    // does, even while it is empty.
    EXPECT_FALSE(ProjectAnalyser::FolderHasData(d, L"proj"));
    fs::create_directories(s.folder() / "2019_05_01_10_20_30");
    EXPECT_TRUE(ProjectAnalyser::FolderHasData(d, L"proj"));

    // Creating a project.
    ProjectItem machine;
    // The id given here is not kept as the id's own link to itself: it returns as the parentId of
    // the new project's root, 3.
    machine.id = 3;
    machine.body.nodeType = NodeMachine;
    EXPECT_EQ(ProjectAnalyser::CreateProject(d, L"proj", machine), ItemExists);
    EXPECT_EQ(ProjectAnalyser::CreateProject(d, L"bad.", machine), InvalidName);
    // The name has to be refused before anything is created on disk.
    EXPECT_FALSE(fs::exists(s.dir / "bad."));
    ASSERT_EQ(ProjectAnalyser::CreateProject(d, L"fresh", machine), NoError);
    EXPECT_TRUE(fs::exists(s.dir / "fresh" / "info"));
    EXPECT_FALSE(fs::exists(s.dir / "fresh" / "scriptex"));
    ProjectAnalyser fresh;
    ASSERT_EQ(fresh.Open(d, L"fresh", false), NoError);
    ASSERT_EQ(fresh.GetCount(), 1u);
    EXPECT_EQ(fresh.GetRoot()->parentId, 3);
    EXPECT_EQ(ProjectAnalyser::ReadRootLevel(d, L"fresh"), 1);

    // Renaming.
    EXPECT_EQ(rename_project_dir(d, L"proj", L"fresh"), ItemExists);
    EXPECT_TRUE(fs::exists(s.dir / "fresh" / "script"));
    // An empty target folder must be refused too. A plain rename on POSIX systems replaces an
    // empty directory without an error, so the target has to be checked beforehand.
    fs::create_directories(s.dir / "empty");
    EXPECT_EQ(rename_project_dir(d, L"empty", L"fresh"), ItemExists);
    EXPECT_TRUE(fs::exists(s.dir / "fresh" / "script"));
    EXPECT_EQ(rename_project_dir(d, L"renamed", L"fresh"), NoError);
    EXPECT_TRUE(fs::exists(s.dir / "renamed" / "script"));
    EXPECT_EQ(rename_project_dir(d, L"missing2", L"missing1"), Write);
}

TEST(AnalyserFolder, EmptyOrCompositeNamesAreRefused) {
    SavedProject s(1);
    ASSERT_EQ(s.Save(), NoError);
    const std::wstring d = s.directory();
    // Joined to the directory, these names would lead to the directory itself, to its parent or to
    // some other level, and the operations would then work on files outside the one project
    // folder.
    const std::wstring bad[] = {L"", L".", L"..", L"a/b", L"../proj"};
    for (const std::wstring& n : bad) {
        ProjectAnalyser p;
        EXPECT_EQ(p.Open(d, n, false), InvalidName);
        EXPECT_EQ(ProjectAnalyser::CreateProject(d, n, ProjectItem()), InvalidName);
        EXPECT_FALSE(ProjectAnalyser::RemoveDataFolders(d, n));
        EXPECT_EQ(rename_project_dir(d, n, L"proj"), InvalidName);
        EXPECT_EQ(rename_project_dir(d, L"other", n), InvalidName);
        // Both the source and the target name are checked, so a bad name is tried in either
        // position.
        EXPECT_EQ(ProjectAnalyser::CopyProjectStructure(d, n, L"proj"), InvalidName);
        EXPECT_EQ(ProjectAnalyser::CopyProjectStructure(d, L"other", n), InvalidName);
        EXPECT_EQ(ProjectAnalyser::CreateLock(d, n), InvalidName);
        // For SaveTo an empty name means that no file was given, which has its own result.
        EXPECT_EQ(p.SaveTo(d, n), n.empty() ? FileNotSpecified : InvalidName);
    }
    ProjectAnalyser p;
    EXPECT_EQ(p.Open(L"", L"proj", false), InvalidName);
    EXPECT_FALSE(ProjectAnalyser::RemoveDataFolders(L"", L"proj"));
    // The directory's own content is untouched.
    EXPECT_TRUE(fs::exists(s.folder() / "script"));
    // The exact listing also rules out stray locks, backups and temporary files, and folders
    // created under a refused name.
    EXPECT_EQ(listing(s.dir.path()),
              (std::vector<std::string>{"proj", "proj/info", "proj/script"}));
}

}  // namespace
