#include "system/file_operations.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <deque>

#include "capture_hooks.h"
#include "platform/last_error.h"
#include "system/ret_errors.h"
#include "system/section_texts.h"
#include "test_files.h"

namespace {

using Messages = std::deque<std::wstring>;
using test::TempDir;
namespace fs = std::filesystem;

class RetErrors : public test::CaptureHooks {};
class FileOperations : public test::CaptureHooks {};

// Runs the operation and returns the messages of the UtilsError it throws (a marker when
// it throws nothing).
template <typename Operation>
Messages thrown_messages(Operation operation) {
    try {
        operation();
    } catch (const utils::UtilsError& error) {
        return error.Messages();
    }
    return {L"<nothing thrown>"};
}

TEST_F(RetErrors, CodesGiveTheirTextsForDisplayAndLog) {
    platform::clear_last_error();
    EXPECT_EQ(utils::error_from_ret(0), nullptr);
    EXPECT_NO_THROW(utils::throw_if_failed(0));

    struct Case {
        int32_t code;
        std::wstring display;
        std::wstring log;
    };
    const Case cases[] = {
        {2, L"End of File", L"End of File"},
        {27, L"Compatibility Error", L"Compatibility Error"},
        {33, L"The project is locked", L"The project is locked"},
        {34, L"Unknown Error", L"Unknown error"},
        {-1, L"Unknown Error", L"Unknown error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        Log().clear();
        EXPECT_EQ(thrown_messages([&] { utils::throw_if_failed(c.code); }), (Messages{c.display}));
        EXPECT_EQ(Log(), (std::vector<std::wstring>{c.log}));
    }
}

TEST_F(RetErrors, TranslatedDisplayTextKeepsTheEnglishLogText) {
    utils::SectionTextLookup previous = utils::set_section_text_lookup(
        [](std::wstring_view section, std::wstring_view key, std::wstring& out) {
            if (section != L"InterfaceError" || (key != L"Eof" && key != L"Unknown"))
                return false;
            out = key == L"Eof" ? L"Konec souboru" : L"Neznama chyba";
            return true;
        });
    std::shared_ptr<utils::UtilsError> eof = utils::error_from_ret(2);
    std::shared_ptr<utils::UtilsError> unknown = utils::error_from_ret(40);
    utils::set_section_text_lookup(previous);
    EXPECT_EQ(eof->Messages(), (Messages{L"Konec souboru"}));
    EXPECT_EQ(unknown->Messages(), (Messages{L"Neznama chyba"}));
    EXPECT_EQ(Log(), (std::vector<std::wstring>{L"End of File", L"Unknown error"}));
}

TEST_F(RetErrors, GeneralFailuresConsultTheLastSystemError) {
    // A failed write to a full device: the write error becomes "Not enough space".
    EXPECT_EQ(thrown_messages([] { utils::write_file(L"/dev/full", "x"); }),
              (Messages{L"Error while writing file (/dev/full)", L"No space left on device"}));
    EXPECT_EQ(thrown_messages([] { utils::throw_if_failed(24); }), (Messages{L"Not enough space"}));

    // A system error without a code of its own keeps the code and adds its text.
    platform::set_last_error(EACCES, false);
    std::shared_ptr<utils::UtilsError> denied = utils::error_from_ret(26);
    EXPECT_EQ(denied->Messages(), (Messages{L"File could not be opened", L"Permission denied"}));

    // throw_if_failed throws a plain copy with all messages.
    try {
        utils::throw_if_failed(26);
        ADD_FAILURE() << "nothing thrown";
    } catch (const utils::UtilsErrorWinError&) {
        ADD_FAILURE() << "thrown as a system error";
    } catch (const utils::UtilsError& error) {
        EXPECT_EQ(error.Messages(), (Messages{L"File could not be opened", L"Permission denied"}));
    }

    // Missing parent, existing entry and invalid name have codes of their own; other
    // codes never look at the last error.
    const std::pair<int, std::wstring> mapped[] = {
        {ENOTDIR, L"Invalid Path"}, {EEXIST, L"Item exists"}, {EINVAL, L"Invalid Name"}};
    for (const auto& [error, text] : mapped) {
        platform::set_last_error(error, true);
        EXPECT_EQ(utils::error_from_ret(1)->Messages(), (Messages{text}));
    }
    platform::set_last_error(ENOSPC, false);
    EXPECT_EQ(utils::error_from_ret(20)->Messages(),
              (Messages{L"Damaged file (struct size error)"}));
    platform::clear_last_error();
}

TEST_F(RetErrors, ReportIfFailedWrapsAndShows) {
    EXPECT_TRUE(utils::report_if_failed(0, L"Saving", L"saving x"));
    EXPECT_TRUE(Shown().empty());
    EXPECT_FALSE(utils::report_if_failed(2, L"Saving", L"saving x"));
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_EQ(Shown()[0].text, L"Saving");
    EXPECT_EQ(Shown()[0].caption, L"End of File");
    EXPECT_EQ(Log(), (std::vector<std::wstring>{L"End of File", L"saving x"}));
}

TEST_F(FileOperations, ReadFileTranslatesTextMode) {
    struct Case {
        std::string bytes;
        std::string text;
    };
    const Case cases[] = {
        {"A\r\nB\x1a"
         "C",
         "A\nB"},
        {"A\rB\r", "A\rB\r"},
        {"\r\r\n\n", "\r\n\n"},
        {std::string("a\0b", 3), std::string("a\0b", 3)},
        {"", ""},
    };
    TempDir dir;
    for (const Case& c : cases) {
        test::write_bytes(dir / "t.txt", c.bytes);
        std::string text = "old";
        utils::read_file(dir.Wide("t.txt"), text);
        EXPECT_EQ(text, c.text);
    }
}

TEST_F(FileOperations, ReadFileOfMissingFileThrowsAndKeepsTheText) {
    TempDir dir;
    const std::wstring path = dir.Wide("missing.txt");
    std::string text = "old";
    EXPECT_EQ(
        thrown_messages([&] { utils::read_file(path, text); }),
        (Messages{L"Error while opening file (" + path + L")", L"No such file or directory"}));
    EXPECT_EQ(text, "old");
    ASSERT_EQ(Log().size(), 1u);
    EXPECT_EQ(Log()[0],
              L"Error while opening file (" + path + L") / 0x2 / No such file or directory");
}

TEST_F(FileOperations, WriteFileWritesWindowsTextModeAndReplacesWhole) {
    TempDir dir;
    test::write_bytes(dir / "w.txt", "old content");
    ::chmod((dir / "w.txt").c_str(), 0640);
    utils::write_file(dir.Wide("w.txt"), std::string("A\nB\0ignored", 11));
    EXPECT_EQ(test::run_python("import sys\nprint(open(sys.argv[1],'rb').read().hex(' '))",
                               dir / "w.txt"),
              "41 0d 0a 42");
    EXPECT_FALSE(fs::exists(dir / "w.txt.tmp"));
    EXPECT_EQ(fs::status(dir / "w.txt").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    utils::write_file(dir.Wide("new.txt"), "x\n");
    EXPECT_EQ(test::read_bytes(dir / "new.txt"), "x\r\n");
    EXPECT_EQ(thrown_messages([&] { utils::write_file(dir.Wide("no/such/dir.txt"), "x"); })[0],
              L"Error while opening file (" + dir.Wide("no/such/dir.txt") + L")");
}

TEST_F(FileOperations, DirectoryTreeCreationAndExistingDirectories) {
    TempDir dir;
    const std::wstring leaf = dir.Wide("a/b/c");
    utils::create_directory_tree(leaf, false);
    EXPECT_TRUE(fs::is_directory(dir / "a/b/c"));

    EXPECT_EQ(thrown_messages([&] { utils::create_directory_tree(leaf, false); }),
              (Messages{L"Error while creating directory (" + leaf + L")", L"File exists"}));
    EXPECT_NO_THROW(utils::create_directory_tree(leaf, true));
    EXPECT_TRUE(utils::create_single_directory(leaf, true));

    // create_directory: nothing to do for an existing directory; a path below a file
    // fails with the core's code wrapped under the directory text.
    EXPECT_NO_THROW(utils::create_directory(leaf));
    EXPECT_NO_THROW(utils::create_directory(dir.Wide("x/y")));
    EXPECT_TRUE(fs::is_directory(dir / "x/y"));
    test::write_bytes(dir / "file", "");
    const std::wstring below_file = dir.Wide("file/sub");
    const Messages messages = thrown_messages([&] { utils::create_directory(below_file); });
    ASSERT_EQ(messages.size(), 2u);  // the wrapping text over the code's text
    EXPECT_EQ(messages[0], L"Error while creating directory (" + below_file + L")");
    EXPECT_EQ(Log().back(), L"Error while creating directory (" + below_file + L")");
}

TEST_F(FileOperations, DeleteAndMove) {
    TempDir dir;
    fs::create_directories(dir / "tree/sub");
    test::write_bytes(dir / "tree/sub/f", "data");
    utils::delete_path(dir.Wide("tree"));
    EXPECT_FALSE(fs::exists(dir / "tree"));
    EXPECT_NO_THROW(utils::delete_path(dir.Wide("tree")));

    test::write_bytes(dir / "from", "new");
    test::write_bytes(dir / "to", "old");
    utils::move_file(dir.Wide("from"), dir.Wide("to"));
    EXPECT_FALSE(fs::exists(dir / "from"));
    EXPECT_EQ(test::read_bytes(dir / "to"), "new");

    const std::wstring from = dir.Wide("from");
    const std::wstring to = dir.Wide("to");
    EXPECT_EQ(thrown_messages([&] { utils::move_file(from, to); }),
              (Messages{L"Error while moving file (" + from + L", " + to + L")",
                        L"No such file or directory"}));
    EXPECT_EQ(Log().back(), L"Error while moving file (" + from + L", " + to +
                                L") / 0x2 / No such file or directory");
}

TEST_F(FileOperations, DirSizeExceeds) {
    TempDir dir;
    EXPECT_FALSE(utils::dir_size_exceeds(dir.Wide("missing"), 0));
    fs::create_directories(dir / "d/empty1/empty2");
    EXPECT_FALSE(utils::dir_size_exceeds(dir.Wide("d"), 0));
    test::write_bytes(dir / "d/empty1/zero", "");
    EXPECT_TRUE(utils::dir_size_exceeds(dir.Wide("d"), 0));

    test::write_bytes(dir / "d/a", "123");
    test::write_bytes(dir / "d/empty1/empty2/b", "4567");
    EXPECT_TRUE(utils::dir_size_exceeds(dir.Wide("d"), 7));
    EXPECT_FALSE(utils::dir_size_exceeds(dir.Wide("d"), 8));
}

TEST_F(FileOperations, RemoveEmptyLogDirsKeepsDirectoriesWithEntries) {
    TempDir dir;
    fs::create_directories(dir / "logs/empty");
    fs::create_directories(dir / "logs/with_empty_file");
    fs::create_directories(dir / "logs/with_empty_dir/inner");
    fs::create_directories(dir / "logs/with_data");
    test::write_bytes(dir / "logs/with_empty_file/x.log", "");
    test::write_bytes(dir / "logs/with_data/x.log", "1");
    test::write_bytes(dir / "logs/top.log", "");

    remove_empty_log_dirs(dir.Wide("logs"));
    EXPECT_FALSE(fs::exists(dir / "logs/empty"));
    EXPECT_TRUE(fs::exists(dir / "logs/with_empty_file/x.log"));
    EXPECT_TRUE(fs::exists(dir / "logs/with_empty_dir/inner"));
    EXPECT_TRUE(fs::exists(dir / "logs/with_data/x.log"));
    EXPECT_TRUE(fs::exists(dir / "logs/top.log"));
}

TEST_F(FileOperations, FileExistsStopsAtTheWindowsPathLimit) {
    TempDir dir;
    EXPECT_TRUE(utils::file_exists(dir.Wide("")));
    EXPECT_FALSE(utils::file_exists(dir.Wide("missing")));
    // A real directory whose path reaches 260 characters.
    const std::wstring base = dir.Wide("");
    const std::string name(259 - base.size(), 'n');
    fs::create_directory(dir / name);
    EXPECT_TRUE(utils::file_exists(dir.Wide(name)));
    fs::create_directory(dir / (name + "x"));
    EXPECT_FALSE(utils::file_exists(dir.Wide(name + "x")));
}

TEST_F(FileOperations, CreationTimeLeavesTheOtherTimesAlone) {
    TempDir dir;
    test::write_bytes(dir / "f", "x");
    const fs::file_time_type written = fs::last_write_time(dir / "f");
    EXPECT_NO_THROW(utils::SetFileCreationToCurrentTime(dir.Wide("f")));
    EXPECT_EQ(fs::last_write_time(dir / "f"), written);

    const std::wstring missing = dir.Wide("missing");
    const std::wstring text =
        L"SetFileCreationToCurrentTime " + missing + L": Error while opening file";
    EXPECT_EQ(thrown_messages([&] { utils::SetFileCreationToCurrentTime(missing); }),
              (Messages{text, L"No such file or directory"}));
    EXPECT_EQ(utils::backup_path_of(L"a/list"), L"a/list.backup");
    EXPECT_EQ(utils::temp_path_of(L"a/list"), L"a/list.tmp");
}

}  // namespace
