// The built Mestro and Serfin as processes: Mestro's start (second instance, head-less run,
// stop through the server's stop request) and the README's command, scripts/run-online.sh,
// which lays out the online unit and runs it on loopback on the demo source.
//
// The suites are named FixedSegment*: the programs use the unit's fixed segment names and
// fixed TCP ports (51800 to 51803), so CTest runs each in namespaces of its own
// (tests/run_private.sh).

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "demo_unit_script.h"
#include "platform/instance_lock.h"
#include "server/cmd_port_client_py.h"
#include "server/segment_writer_py.h"
#include "support/child_process.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Generous guards against a hanging program, not time limits of the behaviour.
constexpr auto kHangGuard = std::chrono::seconds(90);

const char* const kSegments[] = {"R5100_WATCHDOG", "R5100_STOP_RQ", "R5100_GLOBAL", "R5100_CARD0",
                                 "R5100_MULTIPLEXER", "R5100_ONLINE_BOARD"};

std::vector<std::string> environment(const fs::path& runtime,
                                     const std::vector<std::string>& extra = {}) {
    std::vector<std::string> env = test::environment_without(
        {"XDG_RUNTIME_DIR=", "XDG_DATA_HOME=", "NOTIFY_SOCKET=", "ASAN_OPTIONS=", "LSAN_OPTIONS="});
    env.push_back("XDG_RUNTIME_DIR=" + runtime.string());
    env.push_back(std::string("LSAN_OPTIONS=suppressions=") + R6600_SOURCE_DIR +
                  "/tests/lsan.supp");
    env.insert(env.end(), extra.begin(), extra.end());
    return env;
}

// The program log of a work directory (not the driver listing or the server's logs).
std::string engine_log(const fs::path& work) {
    std::string text;
    const fs::path dir = work / "data/KT7log";
    if (!fs::exists(dir))
        return text;
    for (const fs::directory_entry& e : fs::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        if (name.rfind("20", 0) == 0 && name.size() > 4 && name.substr(name.size() - 4) == ".log" &&
            name.find("_(usb)") == std::string::npos)
            text += test::read_bytes(e.path());
    }
    return text;
}

bool segment_exists(const std::string& name) {
    return fs::exists("/dev/shm/SharedVorlaData-" + name);
}

class FixedSegmentMestroProgram : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!test::have_python())
            GTEST_SKIP() << "no python3";
        for (const char* name : kSegments)
            test::remove_segment(name);
        fs::create_directories(Runtime());
        fs::permissions(Runtime(), fs::perms::owner_all);
        fs::create_directories(Work() / "data");
    }
    void TearDown() override {
        for (const char* name : kSegments)
            test::remove_segment(name);
    }
    fs::path Work() const { return dir_ / "work"; }
    fs::path Runtime() const { return dir_ / "run"; }
    // Mestro with its standard error in "stderr.txt".
    std::unique_ptr<test::ProgramProcess> Start(const std::vector<std::string>& arguments,
                                                const std::vector<std::string>& extra = {}) {
        std::string command = std::string("exec ") + test::quoted(R6600_MESTRO);
        for (const std::string& a : arguments)
            command += " " + test::quoted(a);
        command += " 2>" + test::quoted(dir_ / "stderr.txt");
        return std::make_unique<test::ProgramProcess>("/bin/sh",
                                                      std::vector<std::string>{"sh", "-c", command},
                                                      environment(Runtime(), extra));
    }
    // The heartbeat shows the online administration runs; false when the program ended
    // first.
    static bool WaitForHeartbeat(test::ProgramProcess& run) {
        const auto deadline = std::chrono::steady_clock::now() + kHangGuard;
        while (!segment_exists("R5100_WATCHDOG") && std::chrono::steady_clock::now() < deadline &&
               !run.Wait(0ms))
            std::this_thread::sleep_for(50ms);
        return segment_exists("R5100_WATCHDOG");
    }
    static std::optional<int> ExitCode(test::ProgramProcess& run) {
        const std::optional<int> status = run.Wait(kHangGuard);
        if (!status || !WIFEXITED(*status))
            return std::nullopt;
        return WEXITSTATUS(*status);
    }

    test::TempDir dir_;
};

TEST_F(FixedSegmentMestroProgram, SecondInstanceLogsAndEndsWithoutTouchingTheSegments) {
    platform::InstanceLock other;
    ASSERT_TRUE(other.Acquire((Runtime() / "R6600_RUNNING.lock").string()));
    auto run = Start({"-workdir:" + Work().string()});
    EXPECT_EQ(ExitCode(*run), 0);
    const char* const text = "Another instance of the application is already running";
    EXPECT_NE(test::read_bytes(dir_ / "stderr.txt").find(text), std::string::npos);
    const std::string log = engine_log(Work());
    EXPECT_NE(log.find("Meas Engine started..."), std::string::npos);
    EXPECT_NE(log.find(text), std::string::npos);
    EXPECT_EQ(log.find("Set priority"), std::string::npos);
    for (const char* name : kSegments)
        EXPECT_FALSE(segment_exists(name)) << name;
}

TEST_F(FixedSegmentMestroProgram, HeadlessRunEndsWithTheRunnersCodeAndNoOnlineAdministration) {
    auto run = Start({"-workdir:" + Work().string(), "-proj:P"});
    // Without "-record:" the runner's "Record path empty".
    EXPECT_EQ(ExitCode(*run), 1);
    const std::string log = engine_log(Work());
    EXPECT_NE(log.find("Engine error: Record path empty"), std::string::npos);
    EXPECT_EQ(log.find("Set priority"), std::string::npos);
    EXPECT_FALSE(segment_exists("R5100_WATCHDOG"));
}

TEST_F(FixedSegmentMestroProgram, ServersStopRequestEndsTheRunWithAppEndpoint) {
    auto run = Start({"-workdir:" + Work().string()});
    ASSERT_TRUE(WaitForHeartbeat(*run));
    // The stop request as the online server writes it.
    EXPECT_TRUE(test::write_segment("R5100_STOP_RQ", 4, {1, 0, 0, 0}));
    EXPECT_EQ(ExitCode(*run), 0);
    const std::string log = engine_log(Work());
    EXPECT_NE(log.find("Stop request 1"), std::string::npos);
    EXPECT_NE(log.find("Set priority"), std::string::npos);  // ok or error, the run went on
    EXPECT_EQ(log.substr(log.size() >= 14 ? log.size() - 14 : 0), "App Endpoint\r\n");
    EXPECT_EQ(test::names_ending_in(Work() / "data/KT7log", ".dmp"), std::vector<std::string>{});
}

TEST_F(FixedSegmentMestroProgram, SegmentationFaultLeavesTheCrashReportInTheLogDirectory) {
    auto run = Start({"-workdir:" + Work().string()}, {"ASAN_OPTIONS=handle_segv=0"});
    ASSERT_TRUE(WaitForHeartbeat(*run));
    ::kill(run->Pid(), SIGSEGV);
    const std::optional<int> status = run->Wait(kHangGuard);
    ASSERT_TRUE(status);
    EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGSEGV) << *status;
    const std::string report = test::read_bytes(Work() / "data/KT7log/dump.dmp");
    EXPECT_NE(report.find("Signal 11 (SIGSEGV)"), std::string::npos) << report;
}

// The README's command with the test build's programs, in a scratch tree.
class FixedSegmentOnlineUnit : public FixedSegmentMestroProgram {
  protected:
    fs::path Tree() const { return dir_ / "share/r6600-online"; }
    // scripts/run-online.sh with the given programs (the test build's by default), its
    // standard error in the file.
    std::unique_ptr<test::ProgramProcess> StartUnit(const std::string& errorFile,
                                                    const fs::path& serfin = R6600_SERFIN,
                                                    const fs::path& mestro = R6600_MESTRO) {
        const std::string command = std::string("exec ") + R6600_SOURCE_DIR +
                                    "/scripts/run-online.sh " + test::quoted(serfin) + " " +
                                    test::quoted(mestro) + " 2>" + test::quoted(dir_ / errorFile);
        return std::make_unique<test::ProgramProcess>(
            "/bin/sh", std::vector<std::string>{"sh", "-c", command},
            environment(Runtime(), {"XDG_DATA_HOME=" + (dir_ / "share").string()}));
    }
    // Ctrl-C: the server ends with 0 and the engine with it; nothing of either is left.
    void StopUnit(test::ProgramProcess& run);
};

// The unit's names in /dev/shm: its segments' data and lock objects.
std::vector<std::string> unit_shared_names() {
    std::vector<std::string> found;
    for (const fs::directory_entry& e : fs::directory_iterator("/dev/shm")) {
        const std::string name = e.path().filename().string();
        for (const char* kind : {"SharedVorlaData-", "SharedVorlaMutex-"})
            for (const char* unit : {"R5100_", "TS_CONFIRM"})
                if (name.starts_with(std::string(kind) + unit))
                    found.push_back(name);
    }
    return found;
}

// An OPC UA client's first step on the endpoint until the server answers it: Hello, and the
// server's Acknowledge. It follows the command port's client start (connect_local).
const char* const kUaAnswers = R"(
url = b'opc.tcp://127.0.0.1:51802'
body = struct.pack('<IIIII', 0, 65536, 65536, 0, 0) + struct.pack('<i', len(url)) + url
hello = b'HELF' + struct.pack('<I', 8 + len(body)) + body
deadline = time.time() + 40
answer = None
while answer is None and time.time() < deadline:
    try:
        s = connect_local(51802, 5)
        s.sendall(hello)
        head = s.recv(8)
        s.close()
        answer = head[:4].decode(errors='replace') if len(head) == 8 else None
    except OSError:
        pass
    if answer is None:
        time.sleep(0.2)
print(answer)
)";

// Loopback listeners of the four ports and any other listener on them, from /proc/net/tcp.
// It follows the command port's client start (connect_local).
const char* const kPortsCheck = R"(
ports = [51800, 51801, 51802, 51803]
deadline = time.time() + 30
def accepts(p):
    try:
        connect_local(p, 1).close()
        return True
    except OSError:
        return False
while time.time() < deadline and not all(accepts(p) for p in ports):
    time.sleep(0.2)
print('accept', [p for p in ports if accepts(p)])
others = set()
for name in ('/proc/net/tcp', '/proc/net/tcp6'):
    for line in open(name).read().splitlines()[1:]:
        f = line.split()
        addr, port = f[1].split(':')
        if f[3] == '0A' and int(port, 16) in ports and addr != '0100007F':
            others.add((addr, int(port, 16)))
print('others', sorted(others))
)";

// Command 19 with the spectrum's name on the command port until a reading is there; its
// peak line. A range between the standard ones (1000 Hz) is measured over the next standard
// range (1600 Hz, 400 lines: 4 Hz per line) behind a 1000 Hz low-pass.
const char* const kSpectrumCheck = R"(
name = sys.argv[1].encode()
deadline = time.time() + 40
values = None
while time.time() < deadline and values is None:
    body = ask(19, name.ljust(128, b'\0'))
    result, count = struct.unpack_from('<ii', body, 0)
    if result == 0 and count == 1:
        size, = struct.unpack_from('<i', body, 136)
        block = body[140:140 + size]
        head, = struct.unpack_from('<i', block, 0)
        m, = struct.unpack_from('<i', block, 4 + head)
        data = block[8 + head:8 + head + m]
        n = m // 9  # n doubles, then n flags
        if n > 0:
            values = struct.unpack_from('<%dd' % n, data, 0)
    if values is None:
        time.sleep(0.5)
if values is None:
    print('no reading')
else:
    peak = max(range(len(values)), key=lambda i: values[i])
    print('lines', len(values), 'peak Hz', peak * 1600 / 400)
)";

bool listening(uint16_t port) {
    const std::string hex = ":" + std::string(1, "0123456789ABCDEF"[(port >> 12) & 15]) +
                            "0123456789ABCDEF"[(port >> 8) & 15] +
                            "0123456789ABCDEF"[(port >> 4) & 15] + "0123456789ABCDEF"[port & 15];
    const std::string table = test::read_bytes("/proc/net/tcp");
    return table.find(hex + " 00000000:0000 0A") != std::string::npos;
}

void FixedSegmentOnlineUnit::StopUnit(test::ProgramProcess& run) {
    ::kill(run.Pid(), SIGINT);
    const std::optional<int> status = run.Wait(kHangGuard);
    ASSERT_TRUE(status) << "Serfin did not end";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
    // The engine ends after the server's stop request; its data ports close with it.
    const auto deadline = std::chrono::steady_clock::now() + kHangGuard;
    while ((listening(51801) || listening(51803)) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(100ms);
    EXPECT_FALSE(listening(51801));
    EXPECT_FALSE(listening(51803));
    EXPECT_EQ(unit_shared_names(), std::vector<std::string>{});
    EXPECT_EQ(test::names_ending_in(Tree(), ".new"), std::vector<std::string>{});
    EXPECT_EQ(test::names_ending_in(Tree() / "Bin", ".new"), std::vector<std::string>{});
    EXPECT_EQ(test::names_ending_in(Tree() / "work/data/KT7log", ".dmp"),
              std::vector<std::string>{});
}

TEST_F(FixedSegmentOnlineUnit, ReadmeCommandRunsServerAndEngineOnLoopbackAndStopsBoth) {
    for (const uint16_t port : {51800, 51801, 51802, 51803})
        if (listening(port))
            GTEST_SKIP() << "port " << port << " is taken";
    std::unique_ptr<test::ProgramProcess> run = StartUnit("stderr.txt");
    const fs::path tree = Tree();

    const std::string ports = test::run_python(std::string(test::kCmdPortClientPy) + kPortsCheck);
    EXPECT_EQ(ports, "accept [51800, 51801, 51802, 51803]\nothers []");

    const r6600::UnitScript script = demo_unit_script();
    const std::string spectrum = script.GetScriptMeas(1)->item.GetDefaultName();
    EXPECT_EQ(test::run_python(std::string(test::kCmdPortClientPy) + kSpectrumCheck, spectrum),
              "lines 401 peak Hz 80.0");

    StopUnit(*run);
    // The engine's log ends with its last line.
    const std::string log = engine_log(tree / "work");
    EXPECT_NE(log.find("Meas Engine started..."), std::string::npos);
    EXPECT_EQ(log.substr(log.size() >= 14 ? log.size() - 14 : 0), "App Endpoint\r\n");
    // The layout the command made.
    EXPECT_TRUE(fs::exists(tree / "Bin/Mestro"));
    EXPECT_NE(test::read_bytes(tree / "KT7.ini").find("workdir=" + (tree / "work").string()),
              std::string::npos);
    EXPECT_TRUE(fs::exists(tree / "work/data/script.r51"));
    EXPECT_TRUE(fs::exists(tree / "work/data/online.cfg"));  // written back by the engine
}

// A hung engine under a client that keeps asking for actual data: the script stops the
// engine (SIGSTOP) once the unit measures, asks for command 19 once a second with a 2 s
// time-out of its own (each request on a connection of its own), and meanwhile pings and
// asks for the status on new connections. It prints the seconds from the stop until a new
// engine runs, how many pings and status requests were answered and missed, and whether
// actual data came again. The stopped engine is killed at the end if it still exists.
const char* const kHungEngineCheck = R"(
import os, signal, threading
engine_path = os.path.realpath(sys.argv[1])
name = sys.argv[2].encode().ljust(128, b'\0')
def engines():
    found = []
    for d in os.listdir('/proc'):
        if d.isdigit():
            try:
                if os.readlink('/proc/%s/exe' % d) == engine_path and state(int(d)) not in 'ZX?':
                    found.append(int(d))
            except OSError:
                pass
    return found
def state(pid):
    try:
        s = open('/proc/%d/stat' % pid).read()
        return s[s.rfind(')') + 2]
    except OSError:
        return '?'
def request(code, data, timeout):
    s = connect_local(51800, timeout)
    try:
        s.sendall(frame(struct.pack('<i', code) + data))
        h = exact(s, 20)
        n, = struct.unpack_from('<I', h, 12)
        return exact(s, n)
    finally:
        s.close()
def has_data():
    try:
        r, c = struct.unpack_from('<ii', request(19, name, 2), 0)
        return r == 0 and c == 1
    except (OSError, EOFError, struct.error):
        return False
deadline = time.time() + 90
while time.time() < deadline and not (has_data() and len(engines()) == 1):
    time.sleep(0.2)
first = engines()
if not has_data() or len(first) != 1:
    print('not measuring', first)
    sys.exit(0)
old = first[0]
stop = threading.Event()
def asker():
    while not stop.wait(1.0):
        threading.Thread(target=has_data, daemon=True).start()
answered = missed = 0
since = None
again = False
try:
    os.kill(old, signal.SIGSTOP)
    stopped = time.time()
    threading.Thread(target=asker, daemon=True).start()
    deadline = stopped + 150
    while time.time() < deadline and not again:
        for code in (0, 7):
            try:
                request(code, b'', 5)
                answered += 1
            except (OSError, EOFError):
                missed += 1
        if since is None and any(p != old for p in engines()):
            since = time.time() - stopped
        if since is not None:
            again = has_data()
        time.sleep(0.5)
finally:
    stop.set()
    if state(old) not in 'ZX?':
        os.kill(old, signal.SIGKILL)
print('new', -1 if since is None else int(since))
print('answered', answered, 'missed', missed)
print('data again', again)
)";

// The watchdog ends a hung engine although a client keeps the command port busy asking for
// its data, and the port answers new clients all the while. (About 90 s: the watchdog
// takes an engine for hung after 61 s without a heartbeat.)
TEST_F(FixedSegmentOnlineUnit, HungEngineIsReplacedWhileAClientKeepsAskingForItsData) {
    for (const uint16_t port : {51800, 51801, 51802, 51803})
        if (listening(port))
            GTEST_SKIP() << "port " << port << " is taken";
    std::unique_ptr<test::ProgramProcess> run = StartUnit("stderr.txt");
    const std::string spectrum = demo_unit_script().GetScriptMeas(1)->item.GetDefaultName();
    const std::string out =
        test::python_output(std::string(test::kCmdPortClientPy) + kHungEngineCheck,
                            test::quoted(Tree() / "Bin/Mestro") + " " + test::quoted(spectrum))
            .value_or("");
    std::istringstream in(out);
    std::string word, missedWord, dataWord, againWord, again;
    int since = -1, answered = 0, missed = -1;
    in >> word >> since >> word >> answered >> missedWord >> missed >> dataWord >> againWord >>
        again;
    EXPECT_GE(since, 0) << out;
    EXPECT_LE(since, 75) << out;
    EXPECT_GT(answered, 0) << out;
    EXPECT_EQ(missed, 0) << out;
    EXPECT_EQ(again, "True") << out;
    StopUnit(*run);
    const std::string log = test::read_bytes(Tree() / "work/data/KT7log/Serfin.log");
    EXPECT_NE(log.find("WD : Mestro.exe not responding ("), std::string::npos);
    EXPECT_EQ(log.find("TCP : too many sessions"), std::string::npos);
}

// The lines of the unit's logs that report an error: the server's, the OPC log and the
// engine's (one file per start).
std::vector<std::string> error_lines(const std::string& text) {
    std::vector<std::string> found;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        for (const char* mark : {"Error", "ERROR", "error", " Err", "failed", "Failed"})
            if (line.find(mark) != std::string::npos) {
                found.push_back(line);
                break;
            }
    return found;
}

// Every start after the first works on the tree the first laid out, whether the programs
// changed or not (here: the same files, already linked into the tree), and a start and
// stop of the shipped unit logs no error.
TEST_F(FixedSegmentOnlineUnit, EveryStartOnOneTreeRunsAndStopsCleanlyWithoutErrors) {
    for (const uint16_t port : {51800, 51801, 51802, 51803})
        if (listening(port))
            GTEST_SKIP() << "port " << port << " is taken";
    // The given program files on the tree's file system, so that the tree's programs become
    // hard links of them, as of a build folder in the checkout.
    const fs::path programs = dir_ / "programs";
    fs::create_directories(programs);
    for (const fs::path& built : {fs::path(R6600_SERFIN), fs::path(R6600_MESTRO)}) {
        std::error_code ec;
        fs::create_hard_link(built, programs / built.filename(), ec);
        if (ec)
            fs::copy_file(built, programs / built.filename());
    }
    fs::copy(fs::path(R6600_MESTRO).parent_path() / "KT7coef", programs / "KT7coef",
             fs::copy_options::recursive);
    const fs::path logs = Tree() / "work/data/KT7log";
    std::size_t serverLogBefore = 0;
    std::vector<std::string> engineLogsBefore;
    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE("start " + std::to_string(start));
        std::unique_ptr<test::ProgramProcess> run = StartUnit(
            "stderr" + std::to_string(start) + ".txt", programs / "Serfin", programs / "Mestro");
        EXPECT_EQ(test::run_python(std::string(test::kCmdPortClientPy) + kUaAnswers), "ACKF");
        StopUnit(*run);
        EXPECT_TRUE(fs::equivalent(programs / "Serfin", Tree() / "Serfin"));
        EXPECT_TRUE(fs::equivalent(programs / "Mestro", Tree() / "Bin/Mestro"));
        if (start == 1) {
            serverLogBefore = test::read_bytes(logs / "Serfin.log").size();
            engineLogsBefore = test::names_ending_in(logs, ".log");
        }
    }
    // The second start's lines: the server log's new part, the OPC log it began anew and the
    // engine log it added.
    std::string text = test::read_bytes(logs / "Serfin.log").substr(serverLogBefore);
    text += test::read_bytes(logs / "R5180_OPC.log");
    int engineLogs = 0;
    for (const std::string& name : test::names_ending_in(logs, ".log")) {
        if (name.rfind("20", 0) != 0 || std::find(engineLogsBefore.begin(), engineLogsBefore.end(),
                                                  name) != engineLogsBefore.end())
            continue;
        text += test::read_bytes(logs / name);
        ++engineLogs;
    }
    EXPECT_EQ(engineLogs, 1);
    EXPECT_NE(text.find("Meas Engine started..."), std::string::npos);
    EXPECT_NE(text.find("Service stop"), std::string::npos);
    EXPECT_EQ(error_lines(text), std::vector<std::string>{}) << text;
}

}  // namespace
