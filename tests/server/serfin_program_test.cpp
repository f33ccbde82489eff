// The built server, copied into a scratch installation and started as a process: its start
// and stop lines, its settings, the service manager's notices and the crash report. And the
// service manager's unit file of the installation.

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "instrument/version_text.h"
#include "platform/tcp_stream.h"
#include "server/cmd_port_client_py.h"
#include "support/child_process.h"
#include "support/regex.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A generous guard against a hanging program, not a time limit of the behaviour.
constexpr auto kHangGuard = std::chrono::seconds(120);

// The program's engine watchdog writes the fixed stop-request segment: FixedSegment*.
class FixedSegmentSerfinProgram : public ::testing::Test {
  protected:
    // Skipping here keeps the test bodies from running at all. The log check, the command port
    // client and the notice listener are Python scripts.
    void SetUp() override {
        if (!test::have_python())
            GTEST_SKIP() << "no python3";
        // The program finds its installation through its own file, so it runs from a copy.
        std::error_code ec;
        // A hard link gives the built file a second path without copying its bytes, but it cannot
        // cross file systems. The error code overload turns that failure into a value instead of
        // an exception, and the copy takes over.
        fs::create_hard_link(R6600_SERFIN, Program(), ec);
        if (ec)
            fs::copy_file(R6600_SERFIN, Program());
    }
    fs::path Program() const { return dir_ / "Serfin"; }
    fs::path Log() const { return dir_ / "data/KT7log/Serfin.log"; }
    // Takes the test's own environment without three variables, then adds its own values and last
    // the caller's. NOTIFY_SOCKET has to go: a test run started by a service manager would
    // otherwise let the server send its notices there.
    std::vector<std::string> Environment(const std::vector<std::string>& extra = {}) const {
        std::vector<std::string> env =
            test::environment_without({"NOTIFY_SOCKET=", "ASAN_OPTIONS=", "LSAN_OPTIONS="});
        // The program's own crash report must see a segmentation fault, not the sanitizer.
        env.push_back("ASAN_OPTIONS=handle_segv=0");
        env.push_back(std::string("LSAN_OPTIONS=suppressions=") + R6600_SOURCE_DIR +
                      "/tests/lsan.supp");
        env.insert(env.end(), extra.begin(), extra.end());
        return env;
    }
    // Waits until the start's last line is in the log; false when the program ended first.
    bool WaitStarted(test::ProgramProcess& run) const {
        // The steady clock keeps the guard right when the wall clock is set during the wait.
        const auto deadline = std::chrono::steady_clock::now() + kHangGuard;
        while (std::chrono::steady_clock::now() < deadline) {
            // The whole log is read again on each pass. The thread start lines follow this line in
            // the log, so a true result does not yet mean that port 51800 accepts connections.
            // Tests that connect wait for a further line.
            if (test::read_bytes(Log()).find("MinimalTimeDiffMSec to settime") != std::string::npos)
                return true;
            // A wait of zero only asks whether the process has ended, so a program that fails at
            // its start ends the loop at once instead of after 120 seconds.
            if (run.Wait(0ms))
                return false;
            std::this_thread::sleep_for(20ms);
        }
        // Running out of time gives false as well, so the callers' ASSERT_TRUE covers both a dead
        // and a hanging program.
        return false;
    }

    // As a fixture member it outlives the `run` object of a test body, whose process works inside
    // this directory.
    test::TempDir dir_;
};

std::string host_name() {
    // gethostname need not terminate a name that it cuts. The zeroed buffer and the length of 127
    // leave a zero byte at the end in any case.
    char name[128] = {};
    ::gethostname(name, sizeof name - 1);
    return name;
}

// The log's messages after a check of every line's form, or the first line that fails it.
const char* const kLogCheck = R"(
import re, sys
data = open(sys.argv[1], 'rb').read()
lines = data.split(b'\r\n')
if lines[-1] != b'':
    print('no CR LF at the end'); sys.exit()
for line in lines[:-1]:
    text = line.decode('utf-8')
    if not re.match(r'^\d{4}/\d\d/\d\d \d\d:\d\d:\d\d\.\d{1,3}; ', text) or '\r' in text or '\n' in text:
        print('bad line', repr(text)); sys.exit()
    print(text.split('; ', 1)[1])
)";

// Runs the program once without and once with settings, then sorts the log's messages by the
// thread that wrote them. The order is fixed within one thread but not between threads, so each
// group is compared by itself.
TEST_F(FixedSegmentSerfinProgram, StartAndSigtermStopWriteTheirLinesInOrder) {
    const std::optional<BuildVersion> version = build_version();
    ASSERT_TRUE(version);
    // A null `ini` stands for no file and so for the defaults. The RestartOnCfg line is written
    // only when the switch is on, so the second case expects four lines instead of three.
    const struct {
        const char* ini;
        std::vector<std::string> settingLines;
    } cases[] = {
        {nullptr,
         {"Restart : not enabled", "CrashDump enabled...", "MinimalTimeDiffMSec to settime : 500"}},
        {"[General]\r\nRestartMin=5\r\nRestartOnConfig=1\r\nMinimalTimeDiffMSec=700\r\n",
         {"Restart : enabled - 5 minutes", "CrashDump enabled...", "RestartOnCfg enabled...",
          "MinimalTimeDiffMSec to settime : 700"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ini ? c.ini : "no Serfin.ini");
        // The server log is kept from one start to the next. Without this removal the second case
        // would find the first run's lines at the head of its log, and the checks by index would
        // read those.
        fs::remove_all(dir_ / "data");
        fs::remove(dir_ / "Serfin.ini");
        if (c.ini != nullptr)
            test::write_bytes(dir_ / "Serfin.ini", c.ini);
        test::ProgramProcess run(Program().string(), {"Serfin"}, Environment());
        ASSERT_TRUE(WaitStarted(run));
        ::kill(run.Pid(), SIGTERM);
        // Exit code 0 means that the program handled SIGTERM and left by itself; an unhandled
        // signal would end it without an exit code.
        EXPECT_EQ(run.ExitCode(kHangGuard), 0);
        // Only a fault makes a crash report.
        EXPECT_FALSE(fs::exists(dir_ / "data/KT7log/Serfin.dmp"));

        // The script prints each message without its time. A malformed line makes it print a
        // complaint and stop, and that text then fails the comparisons below.
        const std::string out = test::run_python(kLogCheck, Log());
        std::vector<std::string> messages;
        std::size_t begin = 0;
        while (begin <= out.size()) {
            // The min turns npos into the end of the text, so a last piece without a newline is
            // taken too: "a\nb" gives "a" and "b", then begin is 4 and past the size of 3. A text
            // ending in a newline would give one more, empty message.
            const std::size_t end = std::min(out.find('\n', begin), out.size());
            messages.push_back(out.substr(begin, end - begin));
            begin = end + 1;
        }
        // Guards the fixed indexes 0 to 3 and the iterator at 4 below. The first case needs at
        // least 4 + 3 = 7 messages, the second 4 + 4 = 8.
        ASSERT_GE(messages.size(), 4u + c.settingLines.size()) << out;
        EXPECT_EQ(messages[0], "===============");
        const std::string banner = "Service v " + std::to_string(version->major) + "." +
                                   std::to_string(version->minor) + "." +
                                   std::to_string(version->third) + "." +
                                   std::to_string(version->fourth) + " build(";
        ASSERT_TRUE(messages[1].starts_with(banner)) << messages[1];
        // What follows "build(" changes with each build, so only its form is checked. The day may
        // be padded with a space, as in "Jan  5 2024".
        EXPECT_TRUE(std::regex_match(
            messages[1].substr(banner.size()),
            std::regex(R"([A-Z][a-z]{2} [ \d]\d \d{4} - \d\d:\d\d:\d\d\)  is running\.\.\.)")))
            << messages[1];
        // The addresses depend on the machine, so only the start of the line is fixed here.
        EXPECT_TRUE(messages[2].starts_with("IP:")) << messages[2];
        EXPECT_EQ(messages[3], "HostName:" + host_name());
        // One sequence is built from the settings, the start and the stop lines, in the order in
        // which the main group must show them.
        std::vector<std::string> expected = c.settingLines;
        for (const char* start :
             {"WD : Thread start", "TCP : Thread start", "TCP : Socket Idle Timeout Sec:3600",
              "TCP : Creating socket on port 51800", "TCP : Starting server...",
              "TCP : Server created"})
            expected.emplace_back(start);
        for (const char* stop :
             {"Service stop rq - soft stop...", "Stop threads..", "WD : Thread stop",
              "WD : Thread stopped", "TCP : Thread stopping", "TCP : Thread stopped",
              "threads stopped....", "Stop threads..", "Service stop", "==============="})
            expected.emplace_back(stop);
        // The watchdog's and the accept thread's own lines come in their own time; they are
        // checked apart.
        std::vector<std::string> main;
        std::vector<std::string> watchdog;
        std::vector<std::string> accept;
        // The controller and the accept thread both write with the prefix "TCP : ", so only the
        // exact text tells their lines apart. A new controller line has to be added here and to
        // the expected list, or it is counted as the accept thread's.
        const std::vector<std::string> controllerTcp = {"TCP : Thread start",
                                                        "TCP : Socket Idle Timeout Sec:3600",
                                                        "TCP : Creating socket on port 51800",
                                                        "TCP : Starting server...",
                                                        "TCP : Server created",
                                                        "TCP : Thread stopping",
                                                        "TCP : Thread stopped"};
        // The first four messages, from the separator to the host name, were checked by index
        // above.
        for (auto m = messages.begin() + 4; m != messages.end(); ++m) {
            // The three excluded texts are the controller's own words about the watchdog. "WD :
            // Init" therefore goes to the watchdog's group and "WD : Thread stopped" to the main
            // one.
            const bool own = m->starts_with("WD : ") && *m != "WD : Thread start" &&
                             *m != "WD : Thread stop" && *m != "WD : Thread stopped";
            const bool acceptOwn =
                m->starts_with("TCP : ") &&
                std::find(controllerTcp.begin(), controllerTcp.end(), *m) == controllerTcp.end();
            (own ? watchdog : acceptOwn ? accept : main).push_back(*m);
        }
        // A line that fits neither thread's group lands in `main`, so an unexpected message fails
        // this comparison as much as a missing one does.
        EXPECT_EQ(main, expected);
        // The command port serves loopback only, and says so.
        ASSERT_GE(accept.size(), 4u);
        // Only the first three lines and the last are fixed. What the thread writes between them
        // is left open.
        EXPECT_EQ(accept[0], "TCP : Init");
        EXPECT_EQ(accept[1], "TCP : serving 127.0.0.1, port 51800");
        EXPECT_EQ(accept[2], "TCP : admitted clients 127.0.0.1,::1");
        EXPECT_EQ(accept.back(), "TCP : Closed");
        ASSERT_FALSE(watchdog.empty());
        EXPECT_EQ(watchdog.front(), "WD : Init");
        const std::vector<std::string> stopLines = {
            "WD : Stop WD",          "WD : Sending stop signal",
            "WD : Stopping OPC",     "WD : Stopping R5100",
            "WD : Stopping R5100..", "WD : sig = false",
            "WD : Stopped",          "WD : Closed"};
        // Keeps `end() - stopLines.size()` inside the vector. Only the last eight lines are
        // compared, since the watchdog's work before the stop may log a varying number of lines.
        ASSERT_GE(watchdog.size(), stopLines.size());
        EXPECT_EQ(std::vector<std::string>(watchdog.end() - stopLines.size(), watchdog.end()),
                  stopLines);
    }
}

// Idle command sessions do not hold the stop up: each is shut down, logs its end and is
// joined before the program ends.
TEST_F(FixedSegmentSerfinProgram, SigtermEndsIdleCommandSessions) {
    test::ProgramProcess run(Program().string(), {"Serfin"}, Environment());
    ASSERT_TRUE(WaitStarted(run));
    // WaitStarted can return before the accept thread listens, so the test waits for that thread's
    // own line before it connects. If the time runs out, the Connect below fails the test.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (test::read_bytes(Log()).find("TCP : Waiting for connection...") == std::string::npos &&
           std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Ping frames: code 0, its CRC-32 is that of four zero bytes.
    const uint8_t ping[24] = {'V', 'O', 'R', 'L', 'A',  '_',  'S',  'O',  'C', 'K', 'E', 'T',
                              4,   0,   0,   0,   0x1c, 0xdf, 0x44, 0x21, 0,   0,   0,   0};
    // The streams are kept here so that their connections are still open when SIGTERM comes. A
    // stream local to the loop would end its session before the stop could.
    std::vector<std::unique_ptr<platform::TcpStream>> clients;
    for (int i = 0; i < 3; ++i) {
        auto c = std::make_unique<platform::TcpStream>();
        ASSERT_EQ(c->Connect("127.0.0.1", 51800), platform::TcpStream::ConnectResult::Connected);
        // With timeouts set, a server that does not answer fails the test instead of blocking
        // ReceiveAll.
        ASSERT_TRUE(c->SetTimeouts(10000, 10000));
        // The frame is 12 bytes of text, the payload length 4 and the CRC-32 0x2144DF1C, both with
        // the low byte first, and the 4 payload bytes: 24 in all.
        ASSERT_TRUE(c->SendAll(ping, sizeof ping));
        uint8_t reply[24];
        // The reply proves that a session serves this connection. One still waiting to be accepted
        // would write no end line, and the count of three below would be wrong.
        ASSERT_TRUE(c->ReceiveAll(reply, sizeof reply));
        clients.push_back(std::move(c));
    }
    ::kill(run.Pid(), SIGTERM);
    EXPECT_EQ(run.ExitCode(kHangGuard), 0);
    // Read only after the exit, when the log can no longer grow.
    const std::string log = test::read_bytes(Log());
    int ends = 0;
    // Each search starts one character after the last hit, so the loop counts every occurrence of
    // the line.
    for (std::size_t at = log.find("WD close socket..."); at != std::string::npos;
         at = log.find("WD close socket...", at + 1))
        ++ends;
    EXPECT_EQ(ends, 3) << log;
    EXPECT_NE(log.find("; Service stop\r\n"), std::string::npos);
}

// Four sessions, each pinged once (its thread is there), then each sent a header declaring
// 200 MiB and one payload byte. Once the server has read every byte sent (its side of each
// connection has an empty receive queue) it prints the growth of the server's resident
// memory in KiB.
const char* const kDeclaredLengthCheck = R"(
pid = int(sys.argv[1])
def rss_kib():
    for line in open('/proc/%d/status' % pid):
        if line.startswith('VmRSS:'):
            return int(line.split()[1])
clients = [socket.create_connection(('127.0.0.1', 51800), timeout=60) for _ in range(4)]
for s in clients:
    s.sendall(frame(struct.pack('<i', 0)))
    exact(s, 24)
before = rss_kib()
for s in clients:
    s.sendall(frame(b'', declared=200 * 1024 * 1024) + b'x')
ports = {s.getsockname()[1] for s in clients}
def unread():
    left = 0
    for line in open('/proc/net/tcp').read().splitlines()[1:]:
        f = line.split()
        local, remote = int(f[1].split(':')[1], 16), int(f[2].split(':')[1], 16)
        if local == 51800 and remote in ports:
            left += int(f[4].split(':')[1], 16)
    return left
deadline = time.time() + 60
while unread() and time.time() < deadline:
    time.sleep(0.05)
print('unread', unread(), 'grown', rss_kib() - before >= 16 * 1024, flush=True)
print(rss_kib() - before, file=sys.stderr)
for s in clients:
    s.close()
)";

// A declared length is a promise, not memory: the server holds what has come.
TEST_F(FixedSegmentSerfinProgram, DeclaredPayloadLengthsCostNoMemoryBeforeTheBytesCome) {
    test::ProgramProcess run(Program().string(), {"Serfin"}, Environment());
    ASSERT_TRUE(WaitStarted(run));
    const auto until = std::chrono::steady_clock::now() + kHangGuard;
    while (test::read_bytes(Log()).find("TCP : Waiting for connection...") == std::string::npos &&
           std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(10ms);
    // The script uses frame, exact and its modules without defining them. They come from the
    // client source placed in front of it. The process id arrives as its first argument.
    const std::optional<std::string> out = test::python_output(
        std::string(test::kCmdPortClientPy) + kDeclaredLengthCheck, std::to_string(run.Pid()));
    ASSERT_TRUE(out);
    // "unread 0" shows that the server has taken the bytes, so the growth was not measured too
    // early. "False" means less than 16 MiB of growth, against 4 * 200 = 800 MiB declared. Further
    // output may follow, hence the check of the start only.
    EXPECT_TRUE(out->starts_with("unread 0 grown False\n")) << *out;
    ::kill(run.Pid(), SIGTERM);
    EXPECT_EQ(run.ExitCode(kHangGuard), 0);
}

// Plays the service manager with a Python listener and reads its output line by line, in step with
// the server's start and stop.
TEST_F(FixedSegmentSerfinProgram, ServiceTellsTheServiceManagerWhenItIsReadyAndWhenItStops) {
    const fs::path socket = dir_ / "notify";
    // The manager's side: a datagram socket that prints what it receives.
    const std::string listener = R"(
import socket, sys
s = socket.socket(socket.AF_UNIX, socket.SOCK_DGRAM)
s.bind(sys.argv[1])
s.settimeout(120)
print('bound', flush=True)
try:
    while True:
        message = s.recv(4096).decode()
        print(message, flush=True)
        if 'STOPPING=1' in message:
            break
except socket.timeout:
    print('timeout', flush=True)
)";
    test::write_bytes(dir_ / "listener.py", listener);
    // popen runs the command through a shell, so the paths are quoted. The stream delivers what
    // the listener prints, and the listener flushes after each line so that nothing waits in its
    // buffer.
    std::FILE* manager = ::popen((std::string(R6600_TEST_PYTHON) + " " +
                                  test::quoted(dir_ / "listener.py") + " " + test::quoted(socket))
                                     .c_str(),
                                 "r");
    ASSERT_NE(manager, nullptr);
    // Blocks until the listener prints a line. A closed stream gives "(end)", and the listener
    // itself prints "timeout" after 120 seconds without a notice, so a missing notice fails a
    // comparison instead of hanging the test.
    auto next_line = [manager] {
        char line[4096] = {};
        if (std::fgets(line, sizeof line, manager) == nullptr)
            return std::string("(end)");
        std::string text(line);
        while (!text.empty() && text.back() == '\n')
            text.pop_back();
        return text;
    };
    // The socket must exist before the server starts, because a datagram sent to an unbound path
    // reaches nobody and READY=1 would be lost.
    ASSERT_EQ(next_line(), "bound");
    test::ProgramProcess run(Program().string(), {"Serfin", "--service"},
                             Environment({"NOTIFY_SOCKET=" + socket.string()}));
    EXPECT_EQ(next_line(), "READY=1");
    ASSERT_TRUE(WaitStarted(run));
    ::kill(run.Pid(), SIGTERM);
    // The listener leaves its loop after this notice, so the pclose below does not have to wait
    // for its timeout.
    EXPECT_EQ(next_line(), "STOPPING=1");
    EXPECT_EQ(run.ExitCode(kHangGuard), 0);
    ::pclose(manager);
    EXPECT_NE(test::read_bytes(Log()).find("; Service stop\r\n"), std::string::npos);
}

TEST_F(FixedSegmentSerfinProgram, SegmentationFaultIsReportedAndEndsTheProcessBySignal) {
    test::ProgramProcess run(Program().string(), {"Serfin"}, Environment());
    ASSERT_TRUE(WaitStarted(run));
    ::kill(run.Pid(), SIGSEGV);
    // The raw wait status is needed here, as an exit code cannot express an end by signal.
    const std::optional<int> status = run.Wait(kHangGuard);
    ASSERT_TRUE(status);
    // After the report the process must still die of the signal. An exit with code 0 would look
    // like a clean end to a service manager that restarts on failure.
    EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGSEGV) << *status;

    const std::string log = test::read_bytes(Log());
    const std::size_t crashed = log.find("; App crashed :b\r\n");
    EXPECT_NE(crashed, std::string::npos) << log;
    EXPECT_NE(log.find("; Creating minidump file :" + (dir_ / "data/KT7log/Serfin.dmp").string() +
                       "...\r\n"),
              std::string::npos);
    // npos is the greatest value of its type, so a missing line would pass this comparison. The
    // next check rules that out.
    EXPECT_GT(log.find("; Dump OK\r\n"), crashed);
    EXPECT_NE(log.find("; Dump OK\r\n"), std::string::npos);
    const fs::path dump = dir_ / "data/KT7log/Serfin.dmp";
    // lstat does not follow a symbolic link, so the mode is that of the entry itself.
    struct stat st {};
    ASSERT_EQ(::lstat(dump.c_str(), &st), 0);
    // The mask 07777 takes in the set-id and sticky bits as well, so exactly read and write for
    // the owner must be set.
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_NE(test::read_bytes(dump).find("Signal 11 (SIGSEGV)"), std::string::npos);
}

// --- The unit file ----------------------------------------------------------------------------

TEST(SerfinUnitFile, RunsTheServerAsANotifyingServiceThatLeavesTheEngineRunning) {
    // The file is taken from the source tree, so the test needs no installed service.
    const fs::path unit = fs::path(R6600_SOURCE_DIR) / "dist/systemd/serfin.service";
    const std::string text = test::read_bytes(unit);
    ASSERT_FALSE(text.empty());
    // Gives the value of the first line that starts with the key. The "=" must follow directly, so
    // "Restart" does not match a line "RestartSec=5". An absent key gives "(missing)", which fails
    // the comparisons readably.
    auto value_of = [&text](const std::string& key) {
        const std::regex line("(^|\n)" + key + "=([^\n]*)");
        std::smatch m;
        return std::regex_search(text, m, line) ? m[2].str() : std::string("(missing)");
    };
    // This type makes systemd wait for READY=1, the notice that the program sends when started
    // with --service.
    EXPECT_EQ(value_of("Type"), "notify");
    // With this mode systemd kills only the main process at a stop and leaves the other processes
    // of the unit running.
    EXPECT_EQ(value_of("KillMode"), "process");
    EXPECT_EQ(value_of("Restart"), "on-failure");
    int stop_timeout_s = 0;
    // Reads the leading number as seconds: "90s" gives 90, while "2min" would give 2 and fail.
    // Without a number the value stays 0 and fails too.
    std::sscanf(value_of("TimeoutStopSec").c_str(), "%d", &stop_timeout_s);
    EXPECT_GE(stop_timeout_s, 60);
    EXPECT_TRUE(value_of("ExecStart").ends_with("/Serfin --service")) << value_of("ExecStart");
    EXPECT_EQ(value_of("UMask"), "0007");

    // The checks above have already run; a machine without the tool misses only systemd's own
    // verdict.
    if (!fs::exists("/usr/bin/systemd-analyze"))
        GTEST_SKIP() << "no systemd-analyze";
    // systemd checks that the program exists: the copy names the built one.
    test::TempDir dir;
    // The text before the first space is the program's path, without its arguments.
    const std::string program = value_of("ExecStart").substr(0, value_of("ExecStart").find(' '));
    test::write_bytes(dir / "serfin.service",
                      std::regex_replace(text, std::regex(program), std::string(R6600_SERFIN)));
    // The error stream is merged into the output, so that the empty-output check below also sees
    // complaints that leave the status at 0.
    const test::CommandOutput verify = test::run_command(
        "/usr/bin/systemd-analyze verify " + test::quoted(dir / "serfin.service") + " 2>&1");
    ASSERT_TRUE(verify.started);
    EXPECT_EQ(verify.status, 0) << verify.output;
    EXPECT_EQ(verify.output, "");
}

}  // namespace
