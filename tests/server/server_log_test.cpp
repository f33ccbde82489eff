// The server's logs: the line format, the rollover of a log file at 52,428,800 bytes, the
// list of recent lines and the cut of long messages.

#include "server/server_log.h"

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/code_page.h"
#include "server/server_logger.h"
#include "server_log_fixture.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

class ServerLogs : public test::OpenServerLogs {
  protected:
    // Reads the file while the log is still open, so a line that the logger held back in a buffer
    // would be missing here.
    std::string ServerLogText() const { return test::read_bytes(dir_ / "Serfin.log"); }
};

// Takes the calendar values as UTC. The check is an EXPECT because gtest's ASSERT macros return
// without a value and cannot stand in a function that returns one.
uint64_t filetime_of(int year, int month, int day, int hour, int minute, int second, int ms) {
    uint64_t out = 0;
    EXPECT_TRUE(platform::calendar_to_filetime(year, month, day, hour, minute, second, ms, out));
    return out;
}

// The number after the dot is a count of milliseconds, not a decimal fraction: ".5" is 5 ms and
// ".50" is 50 ms.
TEST_F(ServerLogs, LineCarriesLocalTimeWithMillisecondsWithoutLeadingZeros) {
    const struct {
        int ms;
        const char* line;
    } cases[] = {
        {0, "2024/03/05 14:07:09.0; tick 1\r\n"},
        {5, "2024/03/05 14:07:09.5; tick 1\r\n"},
        {50, "2024/03/05 14:07:09.50; tick 1\r\n"},
        {999, "2024/03/05 14:07:09.999; tick 1\r\n"},
    };
    // The fixture opens the log once for the whole test, so the lines of the four cases pile up in
    // one file and are compared together.
    std::string expected;
    for (const auto& c : cases) {
        // Local time is UTC - bias: 15:07 UTC with a bias of +60 minutes is 14:07 local.
        platform::ManualClock clock(filetime_of(2024, 3, 5, 15, 7, 9, c.ms), 60);
        platform::ScopedClock scoped(clock);
        ServerLog("tick %d", 1);
        expected += c.line;
    }
    EXPECT_EQ(ServerLogText(), expected);
}

TEST_F(ServerLogs, RecentLinesKeepTheServerLinesAndDropTheOldestFiveHundredAtOnce) {
    for (int i = 1; i <= 1501; ++i)
        ServerLog("line %d", i);
    std::vector<std::string> lines = GetRecentLogLines();
    ASSERT_EQ(lines.size(), 1501u);
    EXPECT_TRUE(lines.front().starts_with("S;")) << lines.front();
    EXPECT_TRUE(lines.front().ends_with("; line 1")) << lines.front();

    ServerLog("line %d", 1502);
    lines = GetRecentLogLines();
    ASSERT_EQ(lines.size(), 1002u);
    EXPECT_TRUE(lines.front().ends_with("; line 501")) << lines.front();
    EXPECT_TRUE(lines.back().ends_with("; line 1502")) << lines.back();

    // The OPC log has no share in the list.
    EXPECT_EQ(OpcLog("opc %d", 1), 1);
    // The count is unchanged by the OPC line written just before.
    EXPECT_EQ(GetRecentLogLines().size(), 1002u);
    ClearRecentLogLines();
    EXPECT_TRUE(GetRecentLogLines().empty());
}

TEST_F(ServerLogs, LongMessageIsFormattedInFullThenCutAtACharacterBoundary) {
    std::string two_byte_text;
    for (int i = 0; i < 10000; ++i)
        two_byte_text += "\xC3\xA9";  // U+00E9
    // The text has 10000 * 2 = 20000 bytes, far above the limit. Each character takes two bytes,
    // so only an even length ends between characters.
    ServerLog("%s", two_byte_text);
    const std::vector<std::string> lines = GetRecentLogLines();
    ASSERT_EQ(lines.size(), 1u);
    // "S;" is followed directly by the time, so the first "; " in the line is the one before the
    // message.
    const std::string message = lines[0].substr(lines[0].find("; ") + 2);
    EXPECT_EQ(message.size(), 8190u);  // 8191 would split a character
    EXPECT_TRUE(platform::is_valid_utf8(message));

    // A text longer than a fixed buffer is never cut before the values are placed.
    ServerLog("%s|%d", std::string(9000, 'x'), 7);
    // The formatted text has 9000 + 2 bytes. It is cut to the limit exactly, since single-byte
    // characters allow a cut anywhere.
    EXPECT_EQ(GetRecentLogLines().back().size(),
              GetRecentLogLines().back().find("; ") + 2 + kMaxLogMessageBytes);
}

TEST_F(ServerLogs, OpcLogAndItsSinkWriteLinesOfTheirOwn) {
    platform::ManualClock clock(filetime_of(2024, 1, 2, 3, 4, 5, 6), 0);
    platform::ScopedClock scoped(clock);
    // The return value is 1 for a line that was written; with the logs closed it is 0, as a test
    // below shows.
    EXPECT_EQ(OpcLog("variable %s = %d", std::string("speed"), 3), 1);
    // The sink takes finished text, not a format. The "%s" has no value to go with it and must
    // reach the file as it stands.
    OpcLogSink("library: %s stays text");
    EXPECT_EQ(test::read_bytes(dir_ / "R5180_OPC.log"),
              "2024/01/02 03:04:05.6; variable speed = 3\r\n"
              "2024/01/02 03:04:05.6; library: %s stays text\r\n");
    EXPECT_TRUE(GetRecentLogLines().empty());
}

TEST(ServerLogClosed, LinesOutsideTheOpenLogsAreDropped) {
    test::TempDir dir;
    // The list belongs to the process, so lines left by an earlier test would upset the count
    // below.
    ClearRecentLogLines();
    ServerLog("before %d", 1);
    EXPECT_EQ(OpcLog("before"), 0);
    open_server_logs((dir / "Serfin.log").string(), (dir / "R5180_OPC.log").string());
    ServerLog("inside");
    close_server_logs();
    ServerLog("after");
    OpcLogSink("after");
    // Only "inside" counts: a line dropped by the closed log does not enter the recent list
    // either.
    EXPECT_EQ(GetRecentLogLines().size(), 1u);
    const std::string text = test::read_bytes(dir / "Serfin.log");
    EXPECT_NE(text.find("; inside\r\n"), std::string::npos);
    EXPECT_EQ(text.find("before"), std::string::npos);
    EXPECT_EQ(text.find("after"), std::string::npos);
    ClearRecentLogLines();
}

TEST(ServerLogClosed, OpcLogIsEmptiedAtEachOpenAndTheServerLogKept) {
    test::TempDir dir;
    // Both files get old content, so that the different handling at the open can be seen.
    test::write_bytes(dir / "Serfin.log", "old server line\r\n");
    test::write_bytes(dir / "R5180_OPC.log", "old opc line\r\n");
    open_server_logs((dir / "Serfin.log").string(), (dir / "R5180_OPC.log").string());
    close_server_logs();
    EXPECT_EQ(test::read_bytes(dir / "Serfin.log"), "old server line\r\n");
    EXPECT_EQ(test::read_bytes(dir / "R5180_OPC.log"), "");
    struct stat st {};
    ASSERT_EQ(::stat((dir / "R5180_OPC.log").c_str(), &st), 0);
    // Keeps only the permission bits outside 0640, so a stricter umask does not matter: 0600
    // leaves 0 and passes, 0644 leaves 0004 and fails.
    EXPECT_EQ(st.st_mode & 0777 & ~0640u, 0u);  // never wider than 0640
    ClearRecentLogLines();
}

// --- Rollover ---------------------------------------------------------------------------------

class LogRollover : public ::testing::Test {
  protected:
    fs::path Log() const { return dir_ / "Serfin.log"; }
    fs::path Backup() const { return dir_ / "Serfin.log.bkp"; }
    // A sparse log of the size, then one line (its CR LF included) of `line_bytes`.
    void WriteLineAfter(int64_t existing, std::size_t line_bytes) {
        // Shrinking to zero first drops old content. Growing the file then adds zero bytes, on
        // most file systems without using disk space for the 50 MiB.
        fs::resize_file(Log(), 0);
        fs::resize_file(Log(), static_cast<uintmax_t>(existing));
        CLogger log;
        // With false the open keeps the existing bytes, and they count towards the limit; the
        // rollover tests depend on that.
        log.Open(Log().string(), false);
        ASSERT_TRUE(log.IsOpen());
        // Write adds CR LF itself, so a line of 100 bytes needs 98 characters of text.
        log.Write(std::string(line_bytes - 2, 'x'));
    }
    // resize_file fails on a missing file, so an empty log has to be there first.
    void SetUp() override { test::write_bytes(Log(), ""); }

    test::TempDir dir_;
};

TEST_F(LogRollover, LineReachingTheLimitRollsTheLogOverToItsBackup) {
    // (limit - 100) + 100 reaches the limit exactly, and that is enough to roll. The line that
    // reaches it goes into the backup, and a new empty log is there at once.
    WriteLineAfter(CLogger::kRolloverBytes - 100, 100);
    EXPECT_EQ(fs::file_size(Backup()), static_cast<uintmax_t>(CLogger::kRolloverBytes));
    ASSERT_TRUE(fs::exists(Log()));
    EXPECT_EQ(fs::file_size(Log()), 0u);
}

TEST_F(LogRollover, OneByteBelowTheLimitDoesNotRoll) {
    // One byte less ends at limit - 1, and the log stays where it is.
    WriteLineAfter(CLogger::kRolloverBytes - 100, 99);
    EXPECT_FALSE(fs::exists(Backup()));
    EXPECT_EQ(fs::file_size(Log()), static_cast<uintmax_t>(CLogger::kRolloverBytes - 1));
}

TEST_F(LogRollover, AnOldBackupIsReplaced) {
    test::write_bytes(Backup(), "older generation");
    // The file is already full, yet the line is still written to it before the rollover, so the
    // backup is 10 bytes over the limit.
    WriteLineAfter(CLogger::kRolloverBytes, 10);
    EXPECT_EQ(fs::file_size(Backup()), static_cast<uintmax_t>(CLogger::kRolloverBytes + 10));
    EXPECT_EQ(fs::file_size(Log()), 0u);
}

TEST_F(LogRollover, BackupThatCannotBeReplacedRestartsTheLog) {
    // A directory with a file in it can be neither overwritten by a rename nor removed as if it
    // were empty. The log must then be emptied in place, or it would grow without bound.
    fs::create_directory(Backup());
    test::write_bytes(Backup() / "kept", "x");
    WriteLineAfter(CLogger::kRolloverBytes, 10);
    EXPECT_TRUE(fs::is_directory(Backup()));
    EXPECT_TRUE(fs::exists(Backup() / "kept"));
    EXPECT_EQ(fs::file_size(Log()), 0u);
}

TEST_F(LogRollover, TheLogGoesOnAfterTheRollover) {
    CLogger log;
    fs::resize_file(Log(), static_cast<uintmax_t>(CLogger::kRolloverBytes));
    log.Open(Log().string(), false);
    log.Write("rolls");
    // The same logger must write to the new file. If it still held the old one, this line would
    // end up in the backup.
    log.Write("next");
    EXPECT_EQ(test::read_bytes(Log()), "next\r\n");
}

TEST(CLoggerTest, WithoutAFileLinesAreDropped) {
    test::TempDir dir;
    CLogger none;
    none.Write("nothing");
    EXPECT_FALSE(none.IsOpen());
    CLogger missing_directory;
    missing_directory.Open((dir / "no/such/dir/Serfin.log").string(), false);
    EXPECT_FALSE(missing_directory.IsOpen());
    missing_directory.Write("nothing");
    // Open does not create missing directories, and a failed open leaves the logger closed, so the
    // Write does nothing.
    EXPECT_FALSE(fs::exists(dir / "no"));
}

}  // namespace
