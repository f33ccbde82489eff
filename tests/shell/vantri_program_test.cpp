// The built analyser program, started as a process: its start in a work directory, the log
// retention and the settings import of a start, and the single-instance guard, the crash
// report and the termination signals of the interactive run (SDL's offscreen display).
//
// Every run gets its own work directory and runtime directory; no run sees a desktop
// display, so no window or message box can wait for a user.

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/child_process.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr auto kStartTimeout = std::chrono::seconds(90);

// The environment of a run: the test's own without its display, runtime directory and
// session, the offscreen display, and the sanitizers' settings of the suite.
std::vector<std::string> run_environment(const fs::path& runtime) {
    std::vector<std::string> env = test::environment_without(
        {"DISPLAY=", "WAYLAND_DISPLAY=", "XDG_RUNTIME_DIR=", "XDG_SESSION_ID=", "SDL_VIDEODRIVER=",
         "ASAN_OPTIONS=", "LSAN_OPTIONS="});
    env.push_back("XDG_RUNTIME_DIR=" + runtime.string());
    env.push_back("SDL_VIDEODRIVER=offscreen");
    // Xvfb and the offscreen display have no GPU: Mesa's software GL would stand in, and
    // its driver, unloaded at the end, leaves allocations LeakSanitizer cannot attribute.
    env.push_back("SDL_RENDER_DRIVER=software");
    env.push_back("SDL_FRAMEBUFFER_ACCELERATION=0");
    // The program's own crash report must see a segmentation fault, not the sanitizer.
    env.push_back("ASAN_OPTIONS=handle_segv=0");
    env.push_back(std::string("LSAN_OPTIONS=suppressions=") + R6600_SOURCE_DIR +
                  "/tests/lsan.supp");
    return env;
}

std::vector<std::string> with_program(const std::vector<std::string>& arguments) {
    std::vector<std::string> args{R6600_VANTRI};
    args.insert(args.end(), arguments.begin(), arguments.end());
    return args;
}

class ProgramRun : public test::ProgramProcess {
  public:
    ProgramRun(const std::vector<std::string>& arguments, const fs::path& runtime)
        : test::ProgramProcess(R6600_VANTRI, with_program(arguments), run_environment(runtime)) {}
    std::optional<int> Wait(Clock::duration timeout = kStartTimeout) {
        return test::ProgramProcess::Wait(timeout);
    }
    std::optional<int> ExitCode() { return test::ProgramProcess::ExitCode(kStartTimeout); }
};

// Whether the process holds an flock on the file (the kernel's lock list).
bool holds_lock(pid_t pid, const fs::path& file) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0)
        return false;
    std::ifstream locks("/proc/locks");
    std::string line;
    while (std::getline(locks, line)) {
        std::istringstream fields(line);
        std::string number, kind, mode, access, holder, device;
        fields >> number >> kind >> mode >> access >> holder >> device;
        const std::size_t colon = device.rfind(':');
        if (kind == "FLOCK" && holder == std::to_string(pid) && colon != std::string::npos &&
            device.substr(colon + 1) == std::to_string(st.st_ino))
            return true;
    }
    return false;
}

bool wait_for_lock(ProgramRun& run, const fs::path& file) {
    const auto deadline = Clock::now() + kStartTimeout;
    while (Clock::now() < deadline) {
        if (holds_lock(run.Pid(), file))
            return true;
        if (run.Wait(std::chrono::milliseconds(0)))
            return false;  // it ended instead
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// The program log of the work directory (not the driver listing).
std::string program_log(const fs::path& work) {
    std::string text;
    for (const fs::directory_entry& e : fs::directory_iterator(work / "data/KT7log")) {
        const std::string name = e.path().filename().string();
        if (name.size() > 4 && name.substr(name.size() - 4) == ".log" &&
            name.find("_(usb)") == std::string::npos)
            text += test::read_bytes(e.path());
    }
    return text;
}

class VantriProgram : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!test::have_python())
            GTEST_SKIP() << "no python3";
        fs::create_directories(Runtime());
        fs::permissions(Runtime(), fs::perms::owner_all);
    }
    fs::path Work(const std::string& name = "work") const { return dir_ / name; }
    fs::path Runtime() const { return dir_ / "run"; }
    std::vector<std::string> Headless(const std::string& work = "work") const {
        return {"-workdir:" + Work(work).string(), "-proj:P"};
    }
    std::vector<std::string> Interactive(const std::string& work) const {
        return {"-workdir:" + Work(work).string()};
    }
    fs::path LockFile() const { return Runtime() / "R6600_RUNNING.lock"; }

    test::TempDir dir_;
};

// Without the record runner (it comes with the measurement engine) a headless run ends with
// the runner's "Unknown error" code.
constexpr int kNoRunner = 11;

TEST_F(VantriProgram, HeadlessStartPreparesTheWorkDirectoryAndLogsItsSteps) {
    ProgramRun run(Headless(), Runtime());
    EXPECT_EQ(run.ExitCode(), kNoRunner);

    const std::string check = R"(
import os, re, sys, glob
work = sys.argv[1]
data = os.path.join(work, 'data')
need = ['KT7log', 'KT7analyser', 'KT7balancer', 'KT7route', 'KT7runup', 'KT7recorder',
        'KT7octave']
print('missing', [n for n in need if not os.path.isdir(os.path.join(data, n))])
print('kt7ver', open(os.path.join(data, 'kt7ver'), 'rb').read())
logs = [p for p in glob.glob(os.path.join(data, 'KT7log', '*.log')) if '_(usb)' not in p]
text = ''.join(open(p, encoding='utf-8').read() for p in logs)
steps = ['Signal Analyser started...', 'Version: ', 'Instruemnt: Loading brand...',
         'args = -workdir:' + work + ' -proj:P', 'pathWorkdir = ' + work, 'pathProject = P',
         'id = 4294967295', 'Engine error: ']
print('in order', bool(re.search('.*'.join(re.escape(s) for s in steps), text, re.S)))
)";
    EXPECT_EQ(test::run_python(check, Work()), "missing []\nkt7ver b'2'\nin order True");
}

TEST_F(VantriProgram, StartPrunesTheLogDirectoryToTheNewestEntries) {
    const std::string prepare = R"(
import os, sys, time
log = os.path.join(sys.argv[1], 'data', 'KT7log')
os.makedirs(os.path.join(log, 'sub'))
now = time.time()
for i in range(600):
    path = os.path.join(log, 'old_%03d.log' % i)
    open(path, 'w').write('line\n')
    t = now - (99 - i * 98 / 599) * 86400  # from 99 days back to 1 day back
    os.utime(path, (t, t))
old = os.path.join(log, 'sub', 'kept_too_long.log')
open(old, 'w').write('old line\n')
os.utime(old, (now - 101 * 86400, now - 101 * 86400))
)";
    ASSERT_EQ(test::run_python(prepare, Work()), "");
    ProgramRun run(Headless(), Runtime());
    EXPECT_EQ(run.ExitCode(), kNoRunner);

    const std::string check = R"(
import os, sys
log = os.path.join(sys.argv[1], 'data', 'KT7log')
names = sorted(os.listdir(log))
print(len(names))
print('new log', any(not n.startswith('old_') and n != 'sub' for n in names))
print('oldest kept', [n for n in names if n.startswith('old_')][0])
print('sub', os.listdir(os.path.join(log, 'sub')) if os.path.isdir(os.path.join(log, 'sub')) else None)
)";
    EXPECT_EQ(test::run_python(check, Work()),
              "250\nnew log True\noldest kept old_352.log\nsub []");
}

TEST_F(VantriProgram, SettingsFromTheInstrumentDiscAreImportedOnce) {
    const std::string prepare = R"(
import os, sys
disc = os.path.join(sys.argv[1], 'KT9_DISC')
os.makedirs(disc)
def write(name, text):
    open(os.path.join(disc, name), 'wb').write(b'\xff\xfe' + text.replace('\n', '\r\n').encode('utf-16-le'))
write('KT7.cfg', '[globals]\nunits type=1\nphase range=0\n[LOG]\nloglevel=0\n')
write('kt7ex.cfg', '[globals]\nphase range=1\n')
)";
    ASSERT_EQ(test::run_python(prepare, Work()), "");
    ProgramRun run(Headless(), Runtime());
    EXPECT_EQ(run.ExitCode(), kNoRunner);

    const std::string check = R"(
import configparser, os, sys
work = sys.argv[1]
text = open(os.path.join(work, 'data', 'KT7.cfg'), 'rb').read().decode('utf-16')
cp = configparser.ConfigParser(delimiters=('=',), comment_prefixes=(), interpolation=None,
                               strict=False)
cp.optionxform = str
cp.read_string(text)
print(cp['globals']['units type'], cp['globals']['phase range'])
print(sorted(os.listdir(os.path.join(work, 'KT9_DISC'))))
)";
    EXPECT_EQ(test::run_python(check, Work()), "1 1\n[]");
}

TEST_F(VantriProgram, OneInstanceRunsAndTheLockDiesWithItsHolder) {
    {
        ProgramRun first(Interactive("first"), Runtime());
        ASSERT_TRUE(wait_for_lock(first, LockFile()));

        ProgramRun second(Interactive("second"), Runtime());
        EXPECT_EQ(second.ExitCode(), 0);
        EXPECT_NE(program_log(Work("second"))
                      .find("Another instance of the application is already running"),
                  std::string::npos);
        EXPECT_TRUE(holds_lock(first.Pid(), LockFile()));

        ::kill(first.Pid(), SIGKILL);
        ASSERT_TRUE(first.Wait());
    }
    // A lock never outlives its holder: the next start runs, and SIGTERM ends its window
    // through the ordinary clean-up.
    ProgramRun third(Interactive("third"), Runtime());
    ASSERT_TRUE(wait_for_lock(third, LockFile()));
    ::kill(third.Pid(), SIGTERM);
    EXPECT_EQ(third.ExitCode(), 0);
    const std::string log = program_log(Work("third"));
    EXPECT_NE(log.find("App Endpoint"), std::string::npos) << log;
}

TEST_F(VantriProgram, SegmentationFaultLeavesTheCrashReportInTheLogDirectory) {
    ProgramRun run(Interactive("work"), Runtime());
    ASSERT_TRUE(wait_for_lock(run, LockFile()));
    ::kill(run.Pid(), SIGSEGV);
    const std::optional<int> status = run.Wait();
    ASSERT_TRUE(status);
    EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGSEGV) << *status;
    const std::string report = test::read_bytes(Work() / "data/KT7log/dump.dmp");
    EXPECT_NE(report.find("Signal 11 (SIGSEGV)"), std::string::npos) << report;
}

}  // namespace
