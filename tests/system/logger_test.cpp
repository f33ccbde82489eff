#include "system/logger.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "platform/clock.h"
#include "platform/last_error.h"
#include "program_log_fixture.h"
#include "system/app_paths.h"
#include "system/log_line_buffer.h"
#include "system/utils_error.h"

namespace {

using test::file_lines;
using test::message_of;
using Lines = std::vector<std::string>;

class LoggerTest : public test::ProgramLogTest {
  protected:
    Lines Messages(const std::string& name) const {
        Lines messages;
        for (const std::string& line : file_lines(dir_ / name))
            messages.push_back(message_of(line));
        return messages;
    }
    // The ProgramLog messages that contain the text.
    Lines ProgramMessagesWith(const std::string& text) const {
        Lines found;
        for (const std::string& message : ProgramMessages()) {
            if (message.find(text) != std::string::npos)
                found.push_back(message);
        }
        return found;
    }
    void SetMtime(const std::string& name, time_t seconds) {
        struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, (dir_ / name).c_str(), times, 0), 0);
    }
};

TEST_F(LoggerTest, RotationKeepsTheNewestLinesInTheRing) {
    Logger log;
    log.Open(dir_.Wide("logs/run.log"), 100, 2, false, "");
    for (int i = 1; i <= 250; ++i)
        log.Log(0, L"line %d %s", i, std::wstring(L"L\u00FCfter 10 \u00B5m"));

    const Lines one = Messages("logs/run_(1).log");
    const Lines two = Messages("logs/run_(2).log");
    ASSERT_EQ(one.size(), 50u);
    ASSERT_EQ(two.size(), 100u);
    EXPECT_EQ(one.front(),
              "line 201 L\xC3\xBC"
              "fter 10 \xC2\xB5m");
    EXPECT_EQ(one.back(),
              "line 250 L\xC3\xBC"
              "fter 10 \xC2\xB5m");
    EXPECT_EQ(two.front(),
              "line 101 L\xC3\xBC"
              "fter 10 \xC2\xB5m");
    EXPECT_EQ(two.back(),
              "line 200 L\xC3\xBC"
              "fter 10 \xC2\xB5m");

    // An independent reader: every line has the time stamp and ends with CR LF, and both
    // files are valid UTF-8.
    const std::string check = test::run_python(R"(
import glob, os, re, subprocess, sys
stamp = re.compile(r'^\d{4}/\d\d/\d\d \d\d:\d\d:\d\d\.\d{3};')
out = []
for name in sorted(glob.glob(os.path.join(sys.argv[1], '*.log'))):
    data = open(name, 'rb').read()
    assert data.endswith(b'\r\n'), name
    lines = data[:-2].split(b'\r\n')
    for line in lines:
        assert b'\n' not in line and b'\r' not in line, line
        assert stamp.match(line.decode('utf-8')), line
    subprocess.run(['iconv', '-f', 'UTF-8', '-t', 'UTF-8', name], check=True,
                   stdout=subprocess.DEVNULL)
    out.append('%s:%d:%s' % (os.path.basename(name), len(lines),
                             lines[-1].decode('utf-8').split(';', 1)[1]))
sys.stdout.buffer.write('|'.join(out).encode('utf-8'))
)",
                                               dir_ / "logs");
    EXPECT_EQ(check,
              "run_(1).log:50:line 250 L\xC3\xBC"
              "fter 10 \xC2\xB5m|"
              "run_(2).log:100:line 200 L\xC3\xBC"
              "fter 10 \xC2\xB5m");

    // After a restart the newest file is continued with its line count.
    Logger again;
    again.Open(dir_.Wide("logs/run.log"), 100, 2, false, "");
    again.Log(0, L"after reopen");
    const Lines continued = Messages("logs/run_(1).log");
    ASSERT_EQ(continued.size(), 51u);
    EXPECT_EQ(continued[50], "after reopen");
}

TEST_F(LoggerTest, OpenContinuesTheFileWithTheNewestWriteTime) {
    std::filesystem::create_directories(dir_ / "a");
    std::string ninety_nine;
    for (int i = 0; i < 99; ++i)
        ninety_nine += "x\r\n";
    test::write_bytes(dir_ / "a/m_(1).log", "old\r\n");
    test::write_bytes(dir_ / "a/m_(2).log", ninety_nine);
    test::write_bytes(dir_ / "a/m_(3).log", "oldest\r\n");
    SetMtime("a/m_(1).log", 1600000000);
    SetMtime("a/m_(2).log", 1700000000);
    SetMtime("a/m_(3).log", 1500000000);
    Logger log;
    log.Open(dir_.Wide("a/m.log"), 100, 3, false, "");
    log.Log(0, L"line 100");  // the 100th line of file 2
    log.Log(0, L"next");      // rotates: file 3 is truncated
    EXPECT_EQ(file_lines(dir_ / "a/m_(2).log").size(), 100u);
    EXPECT_EQ(Messages("a/m_(2).log").back(), "line 100");
    EXPECT_EQ(Messages("a/m_(3).log"), Lines{"next"});

    // Equal times (to the second) keep the lower index.
    std::filesystem::create_directories(dir_ / "b");
    test::write_bytes(dir_ / "b/m_(1).log", "1\r\n");
    test::write_bytes(dir_ / "b/m_(2).log", "2\r\n");
    SetMtime("b/m_(1).log", 1700000000);
    SetMtime("b/m_(2).log", 1700000000);
    Logger equal;
    equal.Open(dir_.Wide("b/m.log"), 100, 2, false, "");
    equal.Log(0, L"appended");
    EXPECT_EQ(Messages("b/m_(1).log"), (Lines{"1", "appended"}));
    EXPECT_EQ(Messages("b/m_(2).log"), Lines{"2"});
}

TEST_F(LoggerTest, RingShapesRotateAsConfigured) {
    struct Case {
        int32_t lines_per_file;
        int32_t file_count;
        int lines;
        std::vector<Lines> expected;  // files 1, 2, ...
    };
    const std::vector<Case> cases = {
        // Every write starts the next file.
        {0, 3, 4, {{"3"}, {"4"}, {"2"}}},
        // One file: rotation truncates and restarts it.
        {2, 1, 5, {{"5"}}},
        {2, 2, 5, {{"5"}, {"3", "4"}}},
    };
    int round = 0;
    for (const Case& c : cases) {
        const std::string folder = "ring" + std::to_string(round++);
        Logger log;
        log.Open(dir_.Wide(folder + "/r.log"), c.lines_per_file, c.file_count, false, "");
        for (int i = 1; i <= c.lines; ++i)
            log.Log(0, L"%d", i);
        for (std::size_t f = 0; f < c.expected.size(); ++f) {
            EXPECT_EQ(Messages(folder + "/r_(" + std::to_string(f + 1) + ").log"), c.expected[f])
                << folder << " file " << f + 1;
        }
    }
}

TEST_F(LoggerTest, HeaderStartsEveryEmptyFileAndCountsAsALine) {
    Logger log;
    log.SetHeader("time;value");
    log.Open(dir_.Wide("h/d.log"), 2, 2, false, "");
    log.Log(0, L"one");
    log.Log(0, L"two");
    log.Log(0, L"three");
    const Lines first = file_lines(dir_ / "h/d_(1).log");
    const Lines second = file_lines(dir_ / "h/d_(2).log");
    ASSERT_EQ(first.size(), 2u);
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(first[0], "time;value");
    EXPECT_EQ(message_of(first[1]), "three");
    EXPECT_EQ(second[0], "time;value");
    EXPECT_EQ(message_of(second[1]), "two");
}

TEST_F(LoggerTest, LevelsDecideWhatIsWritten) {
    Logger log;
    log.Open(dir_.Wide("lv/l.log"), 1, 2, false, "");
    log.SetLevel(1);
    EXPECT_TRUE(log.IsEnabled(1));
    EXPECT_FALSE(log.IsEnabled(2));
    EXPECT_TRUE(log.IsEnabled(-1));  // the default level 0
    log.Log(1, L"A");
    log.Log(2, L"filtered");  // neither written nor rotating
    log.Log(-1, L"B");
    log.SetDefaultLevel(2);
    EXPECT_FALSE(log.IsEnabledNoLock(-1));
    log.Log(-1, L"muted");
    EXPECT_EQ(Messages("lv/l_(1).log"), Lines{"A"});
    EXPECT_EQ(Messages("lv/l_(2).log"), Lines{"B"});

    log.SetLevel(-1);
    log.LogText("text \xC3\xBC");
    log.LogRaw("raw line");
    EXPECT_EQ(Messages("lv/l_(1).log"), Lines{"text \xC3\xBC"});
    EXPECT_EQ(file_lines(dir_ / "lv/l_(2).log"), Lines{"raw line"});
}

TEST_F(LoggerTest, MessagesAreFormattedCutAndDumped) {
    Logger log;
    log.Open(dir_.Wide("f/f.log"), 1000, 1, false, "");
    const uint8_t bytes[] = {0x0A, 0xFF};
    log.LogHex(0, bytes, 2, L"dump");
    log.LogHex(0, bytes, 0, L"empty %s", std::wstring(L"dump"));
    log.LogHex(0, nullptr, 5, L"no bytes");
    log.Log(0, L"%d%% of %s", 50, std::wstring(L"w\u00FC"));
    log.Log(0, L"broken %d", std::wstring(L"not a number"));  // the format itself
    log.Log(0, L"two\nlines");
    EXPECT_EQ(Messages("f/f_(1).log"), (Lines{"dump 0a ff ", "empty dump ", "no bytes",
                                              "50% of w\xC3\xBC", "broken %d", "two", "lines"}));

    // 4095 UTF-16 units at most; a character outside the BMP is never split.
    Logger cut;
    cut.Open(dir_.Wide("f/c.log"), 1000, 1, false, "");
    cut.LogMessage(0, std::wstring(4094, L'a') + L"\U0001F600" + L"tail");
    cut.LogMessage(0, std::wstring(4093, L'b') + L"\U0001F600" + L"tail");
    const Lines messages = Messages("f/c_(1).log");
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0], std::string(4094, 'a'));
    EXPECT_EQ(messages[1], std::string(4093, 'b') + "\xF0\x9F\x98\x80");
}

TEST_F(LoggerTest, WriteTextAndInnerLineBreaksCountOneLine) {
    Logger log;
    log.Open(dir_.Wide("w/w.log"), 2, 2, false, "");
    log.WriteText("nothing open\n");  // dropped: no file is open yet
    log.Log(0, L"a\nb");
    log.WriteText("raw\n");
    log.Log(0, L"next file");
    EXPECT_EQ(file_lines(dir_ / "w/w_(1).log").size(), 3u);  // one message, two line ends
    EXPECT_EQ(file_lines(dir_ / "w/w_(1).log")[2], "raw");
    EXPECT_EQ(Messages("w/w_(2).log"), Lines{"next file"});
}

TEST_F(LoggerTest, FailedOpenIsReportedAndRetriedHourly) {
    platform::ManualClock clock(platform::kFiletimeUnixEpoch + 1700000000ULL * 10000000ULL);
    platform::ScopedClock scoped(clock);
    clock.Advance(1000);
    Logger log;
    log.Open(dir_.Wide("gone/meas.log"), 100, 2, false, "");
    // The directory disappears and a regular file takes its place.
    std::filesystem::remove_all(dir_ / "gone");
    test::write_bytes(dir_ / "gone", "x");

    log.Log(0, L"first");
    const std::string expected = "Error while opening log file " +
                                 (dir_ / "gone/meas_(1).log").string() + ": 20, Not a directory";
    Lines reports = ProgramMessagesWith("Error while opening log file");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(message_of(reports[0]), expected);  // behind the report's own time stamp
    EXPECT_FALSE(log.MayReopen());

    clock.Advance(3600000);
    log.Log(0, L"within the hour");
    EXPECT_EQ(ProgramMessagesWith("Error while opening log file").size(), 1u);
    clock.Advance(1);
    EXPECT_TRUE(log.MayReopen());
    log.Log(0, L"an hour later");
    EXPECT_EQ(ProgramMessagesWith("Error while opening log file").size(), 2u);

    // Close clears the wait; with close after write there is no wait at all.
    log.Close();
    log.Log(0, L"after close");
    EXPECT_EQ(ProgramMessagesWith("Error while opening log file").size(), 3u);
    log.SetCloseAfterWrite();
    log.Log(0, L"a");
    log.Log(0, L"b");
    EXPECT_EQ(ProgramMessagesWith("Error while opening log file").size(), 5u);
}

TEST_F(LoggerTest, FailedWriteIsReportedWithTheSystemError) {
    std::filesystem::create_directories(dir_ / "full");
    std::filesystem::create_symlink("/dev/full", dir_ / "full/f_(1).log");
    Logger log;
    log.Open(dir_.Wide("full/f.log"), 100, 1, false, "");
    log.Log(0, L"does not fit");
    const Lines reports = ProgramMessagesWith("Error while writing to log file");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(message_of(reports[0]), "Error while writing to log file " +
                                          (dir_ / "full/f_(1).log").string() +
                                          ": 28, No space left on device");
    log.Log(0, L"dropped within the hour");
    EXPECT_EQ(ProgramMessagesWith("log file").size(), 1u);
}

TEST_F(LoggerTest, OpenThrowsWhenTheDirectoryCannotBeMade) {
    test::write_bytes(dir_ / "blocker", "x");
    Logger log;
    try {
        log.Open(dir_.Wide("blocker/sub/x.log"), 100, 2, false, "");
        FAIL() << "no error";
    } catch (const utils::UtilsErrorUserAbort&) {
        FAIL() << "not an abort";
    } catch (const utils::UtilsError& error) {
        ASSERT_GE(error.Messages().size(), 2u);
        EXPECT_EQ(error.First(), L"Logger: Error while creating logger");
    }
    // The error objects logged themselves into ProgramLog, the wrapper last.
    const Lines messages = ProgramMessages();
    ASSERT_GE(messages.size(), 2u);
    EXPECT_EQ(messages.back(), "Logger: Error while creating logger");
}

TEST_F(LoggerTest, ThrottledTextIsWrittenOncePerHourWithItsRepeats) {
    platform::ManualClock clock;
    platform::ScopedClock scoped(clock);
    clock.Advance(5000);
    Logger log;
    log.Open(dir_.Wide("t/t.log"), 100, 1, false, "");
    for (int i = 0; i < 3; ++i) {
        log.LogThrottled(0, L"port busy");
        clock.Advance(20000);
    }
    log.LogThrottled(0, L"other text");
    log.LogThrottled(1, L"port busy");  // fails the level test: not even counted
    EXPECT_EQ(Messages("t/t_(1).log"), (Lines{"port busy", "other text"}));
    clock.Advance(3600000);
    log.LogThrottled(0, L"port busy");
    log.LogThrottled(0, L"port busy");
    EXPECT_EQ(Messages("t/t_(1).log"), (Lines{"port busy", "other text", "2x port busy"}));
}

TEST_F(LoggerTest, LastErrorHelpersNameTheRecordedError) {
    Logger log;
    log.Open(dir_.Wide("e/e.log"), 100, 1, false, "");
    platform::set_last_error(ENOENT, false);
    log.LogLastError(L"open");
    EXPECT_EQ(Messages("e/e_(1).log"), Lines{"open Err 2, No such file or directory"});
    log_last_error(L"");
    log_error_code(EACCES, L"copy");
    const Lines messages = ProgramMessages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0], "Last error: 2 (No such file or directory)");
    EXPECT_EQ(messages[1], "copy: 13 (Permission denied)");
}

TEST_F(LoggerTest, LinesBeforeOpenAndAfterResetAreDropped) {
    ProgramLog().Reset();
    ProgramLog().Log(0, L"dropped");
    ProgramLog().Open(dir_.Wide("plog/program.log"), 1000000, 1, false, "L");
    ProgramLog().Log(0, L"kept");
    EXPECT_EQ(ProgramMessages(), Lines{"kept"});
}

TEST_F(LoggerTest, EngineBuildForwardsLinesToTheSendingBuffer) {
    std::vector<uint8_t> drained;
    set_engine_build(true);
    ASSERT_NE(SendingLogBuffer(), nullptr);
    SendingLogBuffer()->Drain(drained);
    drained.clear();

    Logger forwarding;
    forwarding.SetHeader("head");
    forwarding.Open(dir_.Wide("s/s.log"), 100, 1, true, "");  // tag "s" from the name
    Logger silent;
    silent.Open(dir_.Wide("s/q.log"), 100, 1, false, "Q");

    forwarding.Log(0, L"off");  // "use sending logs" is off
    set_use_sending_logs(true);
    forwarding.Log(0, L"on");
    silent.Log(0, L"never");
    SendingLogBuffer()->Drain(drained);
    const std::string text(drained.begin(), drained.end());
    const Lines entries = {text.substr(0, text.find('\n')), text.substr(text.find('\n') + 1)};
    EXPECT_EQ(entries[0].substr(0, 2), "s;");
    EXPECT_EQ(message_of(entries[0].substr(2)), "on");
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1);

    set_engine_build(false);
    EXPECT_EQ(SendingLogBuffer(), nullptr);
    forwarding.Log(0, L"not forwarded");
}

}  // namespace
