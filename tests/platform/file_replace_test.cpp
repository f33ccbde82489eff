/*
 * Exercises the replacing of a file by a finished temporary one, on real files in a temporary
 * folder. The two table-driven tests set up the starting files, make one call and compare a
 * listing of the whole folder, so a leftover or missing file fails as well as wrong bytes. Failing
 * calls must also name the step that stopped them and leave the matching system error in
 * last_error. The last test goes through the wide-string and open-folder entry points.
 */
#include "platform/file_replace.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <string>

#include "platform/last_error.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;
using platform::Replaced;

// The regular files of the folder with their bytes; a folder shows as "<dir>".
std::map<std::string, std::string> files(const fs::path& folder) {
    std::map<std::string, std::string> out;
    // The iterator does not descend, so what lies inside a subfolder is not compared.
    for (const auto& entry : fs::directory_iterator(folder))
        out[entry.path().filename().string()] =
            entry.is_directory() ? "<dir>" : test::read_bytes(entry.path());
    return out;
}

TEST(FileReplace, NewFileTakesThePlaceAndTheOldOneItsName) {
    struct Case {
        const char* name;
        bool target;      // an old target exists
        const char* old;  // the old file's name, "" for none
        std::map<std::string, std::string> after;
    };
    const Case cases[] = {
        {"over an old file", true, "", {{"f", "new"}}},
        {"old file kept", true, "f.backup", {{"f", "new"}, {"f.backup", "old"}}},
        {"older backup replaced", true, "stale", {{"f", "new"}, {"stale", "old"}}},
        {"no old file to keep", false, "f.backup", {{"f", "new"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        test::write_bytes(dir / "f.tmp", "new");
        if (c.target)
            test::write_bytes(dir / "f", "old");
        // Only this case starts with a file at the old name: "older" must be gone afterwards and
        // "stale" must hold "old", the former bytes of "f".
        if (std::string(c.old) == "stale")
            test::write_bytes(dir / "stale", "older");
        // An empty name has to stay empty, because dir / "" would yield the folder's own path
        // instead of "no old file".
        const std::string old = std::string(c.old).empty() ? "" : (dir / c.old).string();
        EXPECT_EQ(platform::replace_file((dir / "f.tmp").string(), (dir / "f").string(), old),
                  Replaced::Done);
        EXPECT_EQ(files(dir.path()), c.after);
    }
}

TEST(FileReplace, FailedStepsAnswerWhereTheyStopped) {
    struct Case {
        const char* name;
        bool temp;       // the temporary file exists
        bool targetDir;  // a folder with an entry stands at the target's name
        bool oldDir;     // a folder with an entry stands at the old name
        bool keepOld;    // the old file is to be kept under "f.backup"
        Replaced result;
        int errno_value;
    };
    // Each row lets the earlier steps succeed. In the third, keepOld is false, so no old name is
    // passed and the folder at "f" is first met by the final rename.
    const Case cases[] = {
        {"no temporary file", false, false, false, true, Replaced::NotFlushed, ENOENT},
        {"old name taken by a folder", true, false, true, true, Replaced::OldNotMoved, EISDIR},
        {"target taken by a folder", true, true, false, false, Replaced::NotRenamed, EISDIR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        if (c.temp)
            test::write_bytes(dir / "f.tmp", "new");
        if (c.targetDir) {
            fs::create_directories(dir / "f" / "inside");
        } else {
            test::write_bytes(dir / "f", "old");
        }
        if (c.oldDir)
            fs::create_directories(dir / "f.backup" / "inside");
        const auto before = files(dir.path());
        // Clears what an earlier case left, so the errno compared below must come from this call.
        platform::clear_last_error();
        const std::string old = c.keepOld ? (dir / "f.backup").string() : "";
        EXPECT_EQ(platform::replace_file((dir / "f.tmp").string(), (dir / "f").string(), old),
                  c.result);
        EXPECT_EQ(platform::last_error().errno_value, c.errno_value);
        // Nothing moved: the temporary file stays for the caller.
        EXPECT_EQ(files(dir.path()), before);
    }

    // The target's folder is missing: nothing is touched.
    test::TempDir dir;
    test::write_bytes(dir / "f.tmp", "new");
    EXPECT_EQ(platform::replace_file((dir / "f.tmp").string(), (dir / "none" / "f").string()),
              Replaced::NotFlushed);
    EXPECT_EQ(platform::last_error().kind, platform::SystemError::PathNotFound);
    EXPECT_EQ(test::read_bytes(dir / "f.tmp"), "new");
}

TEST(FileReplace, WideNamesAndNamesInAnOpenFolder) {
    test::TempDir dir;
    test::write_bytes(dir / "\xC3\xA4.tmp", "wide");
    // U+00E4 is C3 A4 in UTF-8, so the wide name must reach the file written above under those two
    // bytes.
    EXPECT_EQ(platform::replace_file(test::wide(dir.path()) + L"/\u00E4.tmp",
                                     test::wide(dir.path()) + L"/\u00E4", std::wstring_view()),
              Replaced::Done);
    EXPECT_EQ(test::read_bytes(dir / "\xC3\xA4"), "wide");
    // Text no file name can hold is refused before anything happens.
    EXPECT_EQ(platform::replace_file(std::wstring(L"a\0b", 3), test::wide(dir / "x"),
                                     std::wstring_view()),
              Replaced::NotFlushed);
    // The length 3 passed above keeps the NUL inside the string; without it the text would end
    // after "a" and be a valid name.
    EXPECT_EQ(platform::last_error().errno_value, EILSEQ);

    const int folder = ::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Stops the test here if the open failed, so that -1 is never passed on as a folder.
    ASSERT_GE(folder, 0);
    test::write_bytes(dir / "v", "first");
    test::write_bytes(dir / "v.tmp", "second");
    // All three names are bare and resolve against the descriptor, not the working directory.
    EXPECT_EQ(platform::replace_file_at(folder, "v.tmp", "v", "v.old"), Replaced::Done);
    ::close(folder);
    EXPECT_EQ(test::read_bytes(dir / "v"), "second");
    EXPECT_EQ(test::read_bytes(dir / "v.old"), "first");
    EXPECT_FALSE(fs::exists(dir / "v.tmp"));
}

}  // namespace
