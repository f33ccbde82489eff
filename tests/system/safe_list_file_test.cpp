/*
 * Checks how a list is saved over an older file and how it is loaded when a save was interrupted
 * or a file is damaged. The tests lay out the main file and its backup as raw bytes, make one
 * call, and then compare the list, the bytes on the disc, the messages shown and the log lines,
 * the last two collected by the CaptureHooks base. Directory listings are compared whole, so a
 * leftover companion file fails a test as surely as a wrong byte does.
 */
#include "system/safe_list_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "capture_hooks.h"
#include "core/stream.h"
#include "test_files.h"

namespace {

using test::TempDir;
namespace fs = std::filesystem;

// A list of 32-bit numbers that reads records until the end of the stream, as the lists
// stored this way do; a short record leaves the stream's code set.
struct NumberList {
    std::vector<int32_t> items;

    void Load(r6600::Stream& stream) {
        const int64_t size = stream.GetSize();
        // The size bounds the loop, so a file of whole records ends without a read past its end
        // and without an error. With 5 bytes the first record is read and kept, and the second
        // read finds one byte and fails.
        while (stream.Tell() < size) {
            int32_t value = 0;
            if (!stream.Read(&value, sizeof value))
                return;
            items.push_back(value);
        }
    }
    void Save(r6600::Stream& stream) {
        for (int32_t value : items) {
            if (!stream.Write(&value, sizeof value))
                return;
        }
    }
    void Clear() { items.clear(); }
};

// Gives the bytes that Save writes: each number in the machine's own byte order, four bytes
// apiece, with no header.
std::string bytes_of(const std::vector<int32_t>& items) {
    return std::string(reinterpret_cast<const char*>(items.data()), items.size() * 4);
}

class SafeListFile : public test::CaptureHooks {
  protected:
    std::wstring Path() const { return dir_.Wide("list"); }
    fs::path Main() const { return dir_ / "list"; }
    fs::path Backup() const { return dir_ / "list.backup"; }
    fs::path Temp() const { return dir_ / "list.tmp"; }
    // The order of a directory iteration is unspecified, so the names are sorted before they are
    // compared with a fixed list.
    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_.path()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    TempDir dir_;
};

TEST_F(SafeListFile, SafeSaveReplacesTheFileAndLeavesNoCompanions) {
    test::write_bytes(Main(), bytes_of({1, 2, 3}));
    NumberList list{{7, 8}};
    utils::save_list_safely(list, Path(), L"Numbers", true);
    EXPECT_EQ(test::read_bytes(Main()), bytes_of({7, 8}));
    EXPECT_EQ(Files(), (std::vector<std::string>{"list"}));
    // The log names only the main path; the companion files used on the way do not appear in it.
    EXPECT_EQ(Log(), (std::vector<std::wstring>{L"Saving " + Path() + L"...", Path() + L" saved"}));
    EXPECT_TRUE(Shown().empty());

    // A first save writes the file directly.
    fs::remove(Main());
    utils::save_list_safely(list, Path(), L"Numbers", true);
    EXPECT_EQ(test::read_bytes(Main()), bytes_of({7, 8}));
    EXPECT_EQ(Files(), (std::vector<std::string>{"list"}));
}

TEST_F(SafeListFile, FailedSaveIsShownAndLeavesTheOldFileWhole) {
    // A list that fails half-way through writing.
    struct FailingList {
        // Save returns nothing, so the saving code can learn of the failure only from the stream's
        // lastError. By then four bytes have been written, and they must not reach the old file.
        void Save(r6600::Stream& stream) {
            int32_t value = 5;
            stream.Write(&value, sizeof value);
            stream.lastError = r6600::CorruptedData;
        }
    } failing;
    test::write_bytes(Main(), bytes_of({1}));
    utils::save_list_safely(failing, Path(), L"Numbers", true);
    EXPECT_EQ(test::read_bytes(Main()), bytes_of({1}));
    EXPECT_EQ(Files(), (std::vector<std::string>{"list"}));
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_EQ(Shown()[0].text, L"Error while saving\nNumbers");
    EXPECT_EQ(Shown()[0].caption, L"Corrupted Data");
    EXPECT_EQ(Log().back(), L"Error saving " + Path());

    // A directory that does not exist: the file cannot be created.
    Shown().clear();
    NumberList list{{1}};
    // The folder "none" is missing, so this save fails before the list can write anything. The
    // last argument is false here, and the failure is still shown.
    utils::save_list_safely(list, dir_.Wide("none/list"), L"Numbers", false);
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_EQ(Shown()[0].caption, L"Invalid Path");
}

TEST_F(SafeListFile, RecoveryTableLeavesOnlyTheMainFile) {
    enum class MainFile { Missing, Good, Corrupt };
    struct Case {
        const char* name;
        MainFile main;
        std::vector<int32_t> loaded;
        std::vector<std::wstring> shown;  // message texts, in order
    };
    // A backup is present in every case. A good main file wins over it without a message, and a
    // missing one is replaced by it with a single message. A corrupt one is reported first, and
    // then the backup is loaded.
    const Case cases[] = {
        {"interrupted between the moves", MainFile::Missing, {20, 21, 22}, {L"Loading backup"}},
        {"interrupted after the moves", MainFile::Good, {10, 11}, {}},
        {"main file corrupt",
         MainFile::Corrupt,
         {20, 21, 22},
         {L"Error while loading\nNumbers", L"Loading backup"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Shown().clear();
        // Removing a file that does not exist is no error for fs::remove, so the first round
        // passes here too.
        fs::remove(Main());
        if (c.main == MainFile::Good)
            test::write_bytes(Main(), bytes_of({10, 11}));
        // Six bytes: the number 30 is read whole before the second record fails. The expected list
        // has no 30, so what the failed load left must be gone before the backup is read.
        if (c.main == MainFile::Corrupt)
            test::write_bytes(Main(), bytes_of({30}) + "xy");  // a short second record
        test::write_bytes(Backup(), bytes_of({20, 21, 22}));

        NumberList list;
        utils::load_list_with_recovery(list, Path(), L"Numbers", true);
        EXPECT_EQ(list.items, c.loaded);
        // Whichever copy was loaded ends as the main file and the other is gone, so the next load
        // needs no recovery.
        EXPECT_EQ(Files(), (std::vector<std::string>{"list"}));
        EXPECT_EQ(test::read_bytes(Main()), bytes_of(c.loaded));
        std::vector<std::wstring> shown;
        for (const test::ShownMessage& m : Shown())
            shown.push_back(m.text);
        EXPECT_EQ(shown, c.shown);
    }
}

TEST_F(SafeListFile, BackupMessageAndLogLines) {
    test::write_bytes(Backup(), bytes_of({4}));
    NumberList list;
    utils::load_list_with_recovery(list, Path(), L"Numbers", true);
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_EQ(Shown()[0].caption, L"Numbers");
    const std::wstring backup = Path() + L".backup";
    // Both lines name the backup; the missing main file leaves no line of its own.
    EXPECT_EQ(Log(),
              (std::vector<std::wstring>{L"Loading " + backup + L"...", backup + L" loaded"}));
}

TEST_F(SafeListFile, MissingFileWithoutBackupDoesNothing) {
    NumberList list{{9}};
    utils::load_list_with_recovery(list, Path(), L"Numbers", true);
    // With nothing to load the list is not even cleared: the 9 it held before the call stays.
    EXPECT_EQ(list.items, (std::vector<int32_t>{9}));
    EXPECT_TRUE(Log().empty());
    EXPECT_TRUE(Shown().empty());
    EXPECT_TRUE(Files().empty());
}

TEST_F(SafeListFile, BothCopiesCorruptKeepsBothFiles) {
    const std::string corrupt = "abcde";
    test::write_bytes(Main(), corrupt);
    test::write_bytes(Backup(), corrupt);
    NumberList list;
    utils::load_list_with_recovery(list, Path(), L"Numbers", true);
    // Neither copy could be loaded, so neither is removed or renamed, and the bytes remain for
    // another attempt.
    EXPECT_EQ(Files(), (std::vector<std::string>{"list", "list.backup"}));
    // One message for the main file, one that announces the backup and one for the backup's own
    // failure.
    ASSERT_EQ(Shown().size(), 3u);
    EXPECT_EQ(Shown()[0].text, L"Error while loading\nNumbers");
    EXPECT_EQ(Shown()[0].caption, L"End of File");
    EXPECT_EQ(Shown()[2].text, L"Error while loading backup\nNumbers");
}

}  // namespace
