/*
 * Runs the directory-based project manager on a real scratch folder and checks both its return
 * codes and what is left on disk. Disc operations end in a recording transfer object, which SetUp
 * registers globally and TearDown takes out again. The refusal tests also compare files and folder
 * names afterwards, because an error code alone would not show that nothing was touched.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "system/flash_transfer.h"
#include "system/project_manager_for_directories.h"
#include "test_files.h"

namespace {

using test::TempDir;
namespace fs = std::filesystem;

// Keeps the labels in the order they were added, so a test can check the sorting too.
class RecordingList : public ProjectListDialog {
  public:
    void AddMenuItem(const std::wstring& label) override { labels.push_back(label); }
    std::vector<std::wstring> labels;
};

struct TransferCall {
    std::string kind;
    std::wstring first;
    std::wstring second;
    std::vector<std::wstring> names;
};

// Records the calls in order with their arguments, and touches no files. The result field lets a
// test choose what the copy reports.
class FakeTransfer : public FlashTransfer {
  public:
    void ImportFromFlash(const std::wstring& project_dir, const std::wstring& dir_name) override {
        calls.push_back({"import", project_dir, dir_name, {}});
    }
    r6600::Ret CopyToFlashWithProgress(const std::wstring& dir_name,
                                       const std::wstring& project_dir,
                                       const std::vector<std::wstring>& names) override {
        calls.push_back({"copy", dir_name, project_dir, names});
        return result;
    }
    void PrepareFlashDirectory(const std::wstring& dir_name, const std::wstring& name) override {
        calls.push_back({"prepare", dir_name, name, {}});
    }
    std::vector<TransferCall> calls;
    r6600::Ret result = r6600::NoError;
};

class ProjectManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(dir_ / "Animation");
        // The former transfer is kept and restored in TearDown; otherwise the global pointer would
        // go on pointing at transfer_ after this fixture is gone.
        previous_ = set_flash_transfer(&transfer_);
    }
    void TearDown() override { set_flash_transfer(previous_); }

    fs::path Root() const { return dir_ / "Animation"; }
    // The file in the subfolder shows whether an operation works on the whole tree. Without files
    // the project still contains the empty folder "sub".
    void MakeProject(const std::string& name, bool with_file = true) {
        fs::create_directories(Root() / name / "sub");
        if (with_file) {
            test::write_bytes(Root() / name / "data.bin", "abc");
            test::write_bytes(Root() / name / "sub" / "deep.bin", "de");
        }
    }
    std::vector<std::string> RootEntries() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(Root()))
            names.push_back(entry.path().filename().string());
        // directory_iterator gives entries in no fixed order, so they are sorted before being
        // compared.
        std::sort(names.begin(), names.end());
        return names;
    }

    TempDir dir_;
    // Uses dir_ in its initializer, so dir_ must stay declared above it. It is built before SetUp
    // creates the folder, so construction cannot depend on the folder being there.
    ProjectManagerForDirectories manager_{dir_.Wide("Animation"), L"Animation"};
    FakeTransfer transfer_;
    FlashTransfer* previous_ = nullptr;
};

TEST_F(ProjectManagerTest, FixedAnswers) {
    EXPECT_TRUE(manager_.CanExport());
    EXPECT_FALSE(manager_.HasDataExport());
    EXPECT_FALSE(manager_.HasExportableData(L"a"));
    EXPECT_TRUE(manager_.CanExportProject(L"a"));
    // Returns nothing, so the empty call list is the evidence that it started no transfer.
    manager_.ExportData({L"a"});
    EXPECT_TRUE(transfer_.calls.empty());
    std::wstring path;
    // No such project exists here: ProjectPath checks the name and builds the path, but does not
    // look for the folder. A space inside a name is allowed.
    EXPECT_EQ(manager_.ProjectPath(L"Pump 1", path), r6600::NoError);
    EXPECT_EQ(path, dir_.Wide("Animation/Pump 1"));
}

TEST_F(ProjectManagerTest, CreateCopyRenameDeleteAndClear) {
    EXPECT_EQ(manager_.Create(L"pump"), r6600::NoError);
    EXPECT_TRUE(fs::is_directory(Root() / "pump"));
    test::write_bytes(Root() / "pump" / "data.bin", "abc");
    fs::create_directories(Root() / "pump" / "sub");
    test::write_bytes(Root() / "pump" / "sub" / "deep.bin", "de");

    EXPECT_EQ(manager_.Copy(L"pump", L"fan"), r6600::NoError);
    EXPECT_EQ(test::read_bytes(Root() / "fan" / "sub" / "deep.bin"), "de");
    EXPECT_EQ(test::read_bytes(Root() / "pump" / "data.bin"), "abc");

    EXPECT_EQ(manager_.Rename(L"fan", L"motor"), r6600::NoError);
    EXPECT_FALSE(fs::exists(Root() / "fan"));
    EXPECT_EQ(test::read_bytes(Root() / "motor" / "data.bin"), "abc");
    // A missing project cannot be moved.
    EXPECT_EQ(manager_.Rename(L"gone", L"other"), r6600::Write);

    EXPECT_TRUE(manager_.HasData(L"motor"));
    EXPECT_EQ(manager_.ClearData(L"motor"), r6600::NoError);
    // ClearData removes the contents, subfolders included, but keeps the project folder itself.
    EXPECT_TRUE(fs::is_directory(Root() / "motor"));
    EXPECT_TRUE(fs::is_empty(Root() / "motor"));
    EXPECT_FALSE(manager_.HasData(L"motor"));
    // A project that does not exist counts as having no data.
    EXPECT_FALSE(manager_.HasData(L"never"));

    EXPECT_EQ(manager_.Delete(L"motor"), r6600::NoError);
    EXPECT_EQ(RootEntries(), (std::vector<std::string>{"pump"}));
}

TEST_F(ProjectManagerTest, ExistingNamesIncludingOtherLetterCaseGiveItemExists) {
    MakeProject("abc");
    MakeProject("src");
    MakeProject("empty", false);
    // MakeProject creates "sub" in any case; removing it leaves a truly empty folder, whose name
    // must still count as taken.
    fs::remove(Root() / "empty" / "sub");
    const std::vector<std::string> before = RootEntries();

    // On a file system that tells letter case apart, "ABC" and "abc" could exist side by side, so
    // the manager has to compare the names itself and not rely on the disk.
    for (const wchar_t* name : {L"abc", L"ABC", L"Abc", L"EMPTY"}) {
        EXPECT_EQ(manager_.Create(name), r6600::ItemExists) << name;
        EXPECT_EQ(manager_.Copy(L"src", name), r6600::ItemExists) << name;
        EXPECT_EQ(manager_.Rename(L"src", name), r6600::ItemExists) << name;
    }
    // A change of letter case only is refused too: the name is already taken.
    EXPECT_EQ(manager_.Rename(L"abc", L"ABC"), r6600::ItemExists);

    // A refused call must not leave a half-made folder or a moved source behind.
    EXPECT_EQ(RootEntries(), before);
    EXPECT_EQ(test::read_bytes(Root() / "src" / "data.bin"), "abc");
    EXPECT_EQ(test::read_bytes(Root() / "abc" / "data.bin"), "abc");
    EXPECT_TRUE(fs::is_empty(Root() / "empty"));
}

TEST_F(ProjectManagerTest, FillListSortsWithoutCaseAndDropsInterruptedFolders) {
    for (const char* name : {"b", "ABC", "_x", "abd", "broken"})
        MakeProject(name);
    // The marker file is empty: its presence alone makes the folder count as interrupted.
    test::write_bytes(Root() / "broken" / "error.kt7", "");
    test::write_bytes(Root() / "notes.txt", "not a project");

    RecordingList list;
    manager_.FillList(list);
    // The order shows that names are compared in lower case: "_" (95) comes before "a" (97).
    // Compared in upper case, "A" (65) would put ABC before _x. The file notes.txt is left out
    // because it is not a folder.
    EXPECT_EQ(list.labels, (std::vector<std::wstring>{L"_x", L"ABC", L"abd", L"b"}));
    // Listing has a side effect: FillList deletes the interrupted folder from disk as well as
    // leaving it out.
    EXPECT_FALSE(fs::exists(Root() / "broken"));

    // The rows go through AddListItem, which a derived manager may replace.
    class Prefixing : public ProjectManagerForDirectories {
      public:
        using ProjectManagerForDirectories::ProjectManagerForDirectories;
        void AddListItem(ProjectListDialog& list, const std::wstring& name) override {
            list.AddMenuItem(L"> " + name);
        }
    };
    Prefixing prefixing(dir_.Wide("Animation"), L"Animation");
    RecordingList second;
    prefixing.FillList(second);
    EXPECT_EQ(second.labels, (std::vector<std::wstring>{L"> _x", L"> ABC", L"> abd", L"> b"}));

    // A missing project directory lists nothing.
    ProjectManagerForDirectories missing(dir_.Wide("Nothing"), L"Nothing");
    RecordingList none;
    missing.FillList(none);
    EXPECT_TRUE(none.labels.empty());
}

TEST_F(ProjectManagerTest, DiscOperationsGoThroughTheTransfer) {
    // An empty selection is a success and does not reach the transfer at all.
    EXPECT_EQ(manager_.ExportToDisc({}), r6600::NoError);
    EXPECT_TRUE(transfer_.calls.empty());

    // Set to an error so that the next line shows the transfer's own code being handed on
    // unchanged.
    transfer_.result = r6600::NoSpace;
    EXPECT_EQ(manager_.ExportToDisc({L"abc", L"b"}), r6600::NoSpace);
    manager_.ImportFromDisc();
    manager_.PrepareDiscFolder(L"abc");
    ASSERT_EQ(transfer_.calls.size(), 3u);
    // The argument order differs between the calls: copy takes the disc folder name first and the
    // project directory second, while import takes them the other way round.
    EXPECT_EQ(transfer_.calls[0].kind, "copy");
    EXPECT_EQ(transfer_.calls[0].first, L"Animation");
    EXPECT_EQ(transfer_.calls[0].second, dir_.Wide("Animation"));
    EXPECT_EQ(transfer_.calls[0].names, (std::vector<std::wstring>{L"abc", L"b"}));
    EXPECT_EQ(transfer_.calls[1].kind, "import");
    EXPECT_EQ(transfer_.calls[1].first, dir_.Wide("Animation"));
    EXPECT_EQ(transfer_.calls[1].second, L"Animation");
    EXPECT_EQ(transfer_.calls[2].kind, "prepare");
    EXPECT_EQ(transfer_.calls[2].first, L"Animation");
    EXPECT_EQ(transfer_.calls[2].second, L"abc");

    // Without the transfer layer nothing can be exported.
    set_flash_transfer(nullptr);
    EXPECT_EQ(manager_.ExportToDisc({L"abc"}), r6600::Unknown);
    manager_.ImportFromDisc();
    manager_.PrepareDiscFolder(L"abc");
    // Import and prepare return nothing, so the unchanged count of 3 shows that neither reached
    // the old transfer.
    EXPECT_EQ(transfer_.calls.size(), 3u);
}

TEST_F(ProjectManagerTest, NamesThatLeaveTheProjectDirectoryAreRefused) {
    MakeProject("abc");
    // Targets outside the project directory, reachable by a careless join.
    fs::create_directories(dir_ / "x");
    // The name "../x" joined to the project directory would lead exactly here.
    test::write_bytes(dir_ / "x" / "keep.bin", "keep");
    const fs::path outside = dir_ / "outside";
    fs::create_directories(outside);
    test::write_bytes(outside / "keep.bin", "keep");
    // Joining an absolute path with the / operator of std::filesystem drops the left side, so this
    // name would replace the project directory altogether.
    const std::string absolute = outside.string();

    // The last name is built with its length of 9, so the null character and the "/../x" after it
    // stay in the string. Without the length it would end at the null and become the valid name
    // "abc".
    const std::vector<std::wstring> bad = {
        L"../x",
        L"a/b",
        std::wstring(absolute.begin(), absolute.end()),
        L"..",
        L".",
        L"",
        L"   ",
        L"x*",
        L"a\\b",
        std::wstring(L"abc\0/../x", 9),
    };
    for (const std::wstring& name : bad) {
        SCOPED_TRACE(std::string(name.begin(), name.end()));
        // Set to a text so that the empty result proves ProjectPath clears the output when it
        // refuses a name.
        std::wstring path = L"unchanged";
        EXPECT_EQ(manager_.ProjectPath(name, path), r6600::InvalidName);
        EXPECT_TRUE(path.empty());
        EXPECT_EQ(manager_.Create(name), r6600::InvalidName);
        EXPECT_EQ(manager_.Copy(name, L"copy"), r6600::InvalidName);
        // One side is always a valid name, so the refusal can only come from the other; source and
        // target are both covered this way.
        EXPECT_EQ(manager_.Copy(L"abc", name), r6600::InvalidName);
        EXPECT_EQ(manager_.Rename(name, L"moved"), r6600::InvalidName);
        EXPECT_EQ(manager_.Rename(L"abc", name), r6600::InvalidName);
        EXPECT_EQ(manager_.Delete(name), r6600::InvalidName);
        EXPECT_EQ(manager_.ClearData(name), r6600::InvalidName);
        EXPECT_FALSE(manager_.HasData(name));
        // One bad name refuses the whole export: "abc" is not copied either, as the empty call
        // list below confirms.
        EXPECT_EQ(manager_.ExportToDisc({L"abc", name}), r6600::InvalidName);
        manager_.PrepareDiscFolder(name);
    }
    EXPECT_TRUE(transfer_.calls.empty());
    EXPECT_EQ(test::read_bytes(dir_ / "x" / "keep.bin"), "keep");
    EXPECT_EQ(test::read_bytes(outside / "keep.bin"), "keep");
    // Neither "copy" nor "moved" may appear, which a check made only after creating the target
    // would allow.
    EXPECT_EQ(RootEntries(), (std::vector<std::string>{"abc"}));
    EXPECT_EQ(test::read_bytes(Root() / "abc" / "data.bin"), "abc");

    // Without a project directory every name would land in the current directory.
    ProjectManagerForDirectories unset(L"", L"Animation");
    // The name is valid here, so the code blames the path and not the name.
    EXPECT_EQ(unset.Create(L"abc"), r6600::InvalidPath);
}

}  // namespace
