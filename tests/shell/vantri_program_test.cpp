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

#include "core/data_type_codes.h"
#include "params/cell_settings.h"
#include "params/data_cell_type_param.h"
#include "params/project_item.h"
#include "storage/project_analyser.h"
#include "storage/project_recorder.h"
#include "storage/recording_format.h"
#include "support/child_process.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Upper bound for every wait on a program here: for the lock, a dialog, a log line or the exit.
// The polling loops return as soon as their condition holds, so the length costs time only when a
// run hangs.
constexpr auto kStartTimeout = std::chrono::seconds(90);

// The environment of a run: the test's own without its display, runtime directory and
// session, the offscreen display, and the sanitizers' settings of the suite.
std::vector<std::string> run_environment(const fs::path& runtime) {
    // Variables that are set again below are taken out first, so that a run does not get two
    // entries for one name and read the inherited one. DISPLAY, WAYLAND_DISPLAY and XDG_SESSION_ID
    // stay out; a test that wants a real display has to add DISPLAY itself.
    std::vector<std::string> env = test::environment_without(
        {"DISPLAY=", "WAYLAND_DISPLAY=", "XDG_RUNTIME_DIR=", "XDG_SESSION_ID=", "SDL_VIDEODRIVER=",
         "ASAN_OPTIONS=", "LSAN_OPTIONS="});
    // The single-instance lock lies in this directory (see LockFile()), so runs that are given the
    // same runtime directory exclude each other, whatever their work directories are.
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
    // The list becomes the whole argv, so its first element has to be the program's own path;
    // without it the first option would be taken for the program name.
    std::vector<std::string> args{R6600_VANTRI};
    args.insert(args.end(), arguments.begin(), arguments.end());
    return args;
}

// The program run with the suite's environment. Wait() gives the raw wait status, which also tells
// a death by a signal, and ExitCode() gives the exit code. A test that needs another environment
// uses test::ProgramProcess directly and passes its timeout itself.
class ProgramRun : public test::ProgramProcess {
  public:
    ProgramRun(const std::vector<std::string>& arguments, const fs::path& runtime)
        : test::ProgramProcess(R6600_VANTRI, with_program(arguments), run_environment(runtime)) {}
    // With a timeout of zero this only asks whether the process has ended: an empty result means
    // that it still runs. The polling loops use it to stop early when a start fails.
    std::optional<int> Wait(Clock::duration timeout = kStartTimeout) {
        return test::ProgramProcess::Wait(timeout);
    }
    std::optional<int> ExitCode() { return test::ProgramProcess::ExitCode(kStartTimeout); }
};

// Whether the process holds an flock on the file (the kernel's lock list).
bool holds_lock(pid_t pid, const fs::path& file) {
    struct stat st {};
    // A file that does not exist yet counts as not locked, so a caller can poll from the moment
    // the process is started.
    if (::stat(file.c_str(), &st) != 0)
        return false;
    std::ifstream locks("/proc/locks");
    std::string line;
    while (std::getline(locks, line)) {
        std::istringstream fields(line);
        std::string number, kind, mode, access, holder, device;
        // A line reads like "3: FLOCK ADVISORY WRITE 4711 08:02:131090 0 EOF". For a process that
        // merely waits for a lock the second field is "->" instead of the kind, so a waiter is not
        // taken for the holder.
        fields >> number >> kind >> mode >> access >> holder >> device;
        // The device field is major:minor:inode, and the text after the last colon is the decimal
        // inode: "131090" in "08:02:131090". It is compared as text with st_ino; the device
        // numbers take no part.
        const std::size_t colon = device.rfind(':');
        if (kind == "FLOCK" && holder == std::to_string(pid) && colon != std::string::npos &&
            device.substr(colon + 1) == std::to_string(st.st_ino))
            return true;
    }
    return false;
}

// Polls until the run holds the lock, which is the sign that a start has passed the
// single-instance guard. The result is false both when the program ends first and when the time
// runs out, so callers assert on it before they send a signal.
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
    // The iterator throws when the directory is missing, so a caller that may come before the
    // program has created it checks that first. The order of the entries is unspecified: with
    // several logs the texts are joined in no fixed order.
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
        // GTEST_SKIP returns from this function only. A derived SetUp() goes on after calling it
        // and has to ask IsSkipped() itself.
        if (!test::have_python())
            GTEST_SKIP() << "no python3";
        fs::create_directories(Runtime());
        // Access for the owner alone is what the XDG convention demands of a runtime directory; a
        // program may refuse one that others can enter.
        fs::permissions(Runtime(), fs::perms::owner_all);
    }
    // Only builds the path. The directory is not created here, so a test that does not fill it
    // beforehand also checks that the program makes it.
    fs::path Work(const std::string& name = "work") const { return dir_ / name; }
    fs::path Runtime() const { return dir_ / "run"; }
    // "-proj:" makes the run headless. The project "P" does not exist, which does no harm: without
    // a record the run ends before it would open a project.
    std::vector<std::string> Headless(const std::string& work = "work") const {
        return {"-workdir:" + Work(work).string(), "-proj:P"};
    }
    // Without "-proj:" the program runs with its window. Each test names its own work directories,
    // so that the logs of two instances stay apart.
    std::vector<std::string> Interactive(const std::string& work) const {
        return {"-workdir:" + Work(work).string()};
    }
    fs::path LockFile() const { return Runtime() / "R6600_RUNNING.lock"; }

    test::TempDir dir_;
};

// A headless run without "-record:" ends with the runner's "Record path empty".
constexpr int kRecordPathEmpty = 1;

TEST_F(VantriProgram, HeadlessStartPreparesTheWorkDirectoryAndLogsItsSteps) {
    ProgramRun run(Headless(), Runtime());
    EXPECT_EQ(run.ExitCode(), kRecordPathEmpty);

    // The steps are escaped and joined with ".*", and re.S lets that span lines: the texts have to
    // occur in this order, with anything between them. They are compared letter by letter, so a
    // change of a log text in the program needs the same change here. The id 4294967295 is the
    // largest 32-bit value, logged when no "-id:" is given.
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
         'id = 4294967295', 'Engine started (rec: ; proj: P; id: 4294967295)',
         'Engine error: Record path empty']
print('in order', bool(re.search('.*'.join(re.escape(s) for s in steps), text, re.S)))
)";
    EXPECT_EQ(test::run_python(check, Work()), "missing []\nkt7ver b'2'\nin order True");
}

// A project "Plant" with one place holding a spectrum on channel 0 (3200 lines up to
// 6400 Hz: 2 Hz per line) and an IR temperature measured by the instrument (no processor
// class), and a record of
// 2 s of a 1000 Hz sine at 65536 Hz on channel 0 whose frames python3 writes.
class HeadlessMeasuring : public VantriProgram {
  protected:
    void SetUp() override {
        VantriProgram::SetUp();
        // When the base class has skipped, the directories and python3 needed below are not there.
        if (IsSkipped())
            return;
        fs::create_directories(Recorder());
        fs::create_directories(Projects() / "Plant");
        MakeProject();
        MakeRecord("sine");
    }
    fs::path Recorder() const { return Work() / "data" / "KT7recorder"; }
    fs::path Projects() const { return Work() / "projects"; }
    // The id names the place whose measurements form the set to be measured; the id of a
    // measurement is refused, as BadArgumentsEndWithTheirCodes shows.
    std::vector<std::string> Arguments(const std::string& project, const std::string& record,
                                       uint32_t id) const {
        return {"-workdir:" + Work().string(), "-proj:" + project, "-record:" + record,
                "-id:" + std::to_string(id)};
    }
    // The program wants the project with its directory in front; the bare name "Plant" ends with
    // code 3.
    std::string Project() const { return (Projects() / "Plant").string(); }

    // Returns the new item's id, which serves as the parent of the next level, or 0 when no item
    // came back.
    uint32_t Add(r6600::ProjectAnalyser& p, uint32_t parent, const char* name) {
        r6600::ProjectItem* out = nullptr;
        EXPECT_EQ(p.AddItem(out, parent, 0, name, true), r6600::NoError);
        return out != nullptr ? static_cast<uint32_t>(out->id) : 0;
    }
    void Define(r6600::ProjectAnalyser& p, uint32_t id, int32_t type) {
        // A copy is changed and handed back through UpdateItem(), so the project takes over type
        // and settings in one step. The id has to exist, as the pointer is dereferenced unchecked.
        r6600::ProjectItem item = *p.GetItem(id);
        r6600::DataCellTypeParam& t = item.body.cell.typeParam;
        t.type = static_cast<r6600::DataType>(type);
        // The type is set before the defaults are loaded, so that the settings belong to it. The
        // spectrum then gets the values the test counts on, while the temperature has no
        // SpectrumSettings, skips the block and keeps its defaults.
        t.LoadDefaultSettings();
        if (auto* s = t.GetSettings<r6600::SpectrumSettings>()) {
            s->lines = 3200;
            s->range = 6400.0f;
            s->numAvg = 1;
            s->channel = 0;
            s->window.type = r6600::WindowHann;
        }
        p.UpdateItem(item, true);
    }
    void MakeProject() {
        r6600::ProjectAnalyser p;
        // Save() at the end takes no path: it writes to this directory and name, so both are set
        // first. The program reads the project from disk and sees nothing that has not been saved.
        p.directory = test::wide(Projects());
        p.name = L"Plant";
        auto root = std::make_unique<r6600::ProjectItem>();
        root->id = 1;
        // The root is its own parent; the machine is then added below id 1.
        root->parentId = 1;
        root->SetName("root", 65001);
        p.AppendItem(std::move(root));
        const uint32_t machine = Add(p, 1, "M1");
        // The ids are kept in the fixture, because the tests pass them on the command line and
        // derive the name of the data file from them.
        place = Add(p, machine, "P1");
        spectrum = Add(p, place, "spec");
        temperature = Add(p, place, "temperature");
        Define(p, spectrum, r6600::DataTypeSpec);
        Define(p, temperature, r6600::DataTypeIrTemperature);
        ASSERT_EQ(p.Save(), r6600::NoError);
    }
    // The recorder creates the record and writes its format, then python3 adds the frames as the
    // file "data" in the record's directory. The order matters: the script opens a file in a
    // directory that Create() has to have made.
    void MakeRecord(const std::string& name) {
        const std::wstring dir = test::wide(Recorder());
        const std::wstring record(name.begin(), name.end());
        r6600::RecordingFormat format = r6600::default_recording_format();
        format.selection.sampleRate = 65536;
        // Only the first signal input is on; it is the channel 0 that the spectrum is set to.
        format.selection.acEnabled = {1, 0, 0, 0};
        format.selection.dcEnabled = {0, 0, 0, 0};
        format.selection.tachoEnabled = 0;
        // One group takes 8 * 3 + 1 = 25 bytes, so a frame has 1024 * 25 + 16 = 25616 bytes. It
        // holds 1024 * 8 = 8192 samples, and 16 frames make 131072 samples, which is 2 s at 65536
        // Hz.
        format.blockLength = 1024;
        // One signal channel: 1024 groups of 8 three-byte samples and a mark byte, then
        // the 16-byte frame header.
        ASSERT_EQ(format.GetFrameBytes(), 25616);
        ASSERT_EQ(r6600::ProjectRecorder::Create(dir, record), r6600::NoError);
        r6600::ProjectRecorder recorder;
        ASSERT_EQ(recorder.Open(dir, record), r6600::NoError);
        ASSERT_EQ(recorder.StartRecording(format, 133000000000000000, -60), r6600::NoError);
        // A sample is the low three bytes of a little-endian integer; the amplitude 3000000 stays
        // below 2^23 = 8388608, so the sign survives the cut. The index s runs on across frames,
        // which keeps the sine free of jumps. The header is "KT7", the frame counter, 11 zero
        // bytes and the XOR of these 15 bytes.
        const std::string frames = R"(
import math, struct, sys
out = sys.argv[1]
with open(out + '/data', 'wb') as f:
    for n in range(16):  # 16 frames of 8192 samples: 2 s
        body = bytearray()
        for g in range(1024):
            for i in range(8):
                s = n * 8192 + g * 8 + i
                code = int(round(3000000 * math.sin(2 * math.pi * 1000 * s / 65536)))
                body += struct.pack('<i', code)[:3]
            body.append(0)
        head = bytearray(b'KT7') + bytes([n % 256]) + bytes(11)
        x = 0
        for b in head:
            x ^= b
        head.append(x)
        f.write(bytes(body + head))
)";
        ASSERT_EQ(test::run_python(frames, Recorder() / name), "");
    }

    uint32_t place = 0;
    uint32_t spectrum = 0;
    uint32_t temperature = 0;
};

TEST_F(HeadlessMeasuring, RecordIsMeasuredIntoTheSetAndSaved) {
    ProgramRun run(Arguments(Project(), "sine", place), Runtime());
    // The exit code is 0 although the temperature cannot be measured: one measurement without a
    // processor is logged as "Error meas" and the others go on.
    EXPECT_EQ(run.ExitCode(), 0) << program_log(Work());

    // The count of "Engine error" separates that tolerated failure from one that ends the run,
    // such as "Engine error: Record path empty" in the start test.
    const std::string logCheck = R"(
import re, sys
text = open(sys.argv[1], encoding='utf-8').read()
steps = ['Engine started (rec: sine; proj: ', 'OpenRecord OK', 'OpenProject OK', 'LoadSet OK',
         'SetEnviroment OK', 'Meas OK: spec',
         'Error meas: temperature (BUFFER_ERROR_UNKNOWN_DATA_TYPE)', 'InitMeasEngine OK',
         'StartMeasuring OK', 'MeasLoop OK', 'SaveData OK']
print('in order', bool(re.search('.*'.join(re.escape(s) for s in steps), text, re.S)))
print('errors', text.count('Engine error'))
)";
    const fs::path log = dir_ / "program.log";
    test::write_bytes(log, program_log(Work()));
    EXPECT_EQ(test::run_python(logCheck, log), "in order True\nerrors 0");

    char name[32];
    // The file name carries the measurement's id with five digits, for example Data_00004.bin for
    // id 4.
    std::snprintf(name, sizeof name, "Data_%05d.bin", static_cast<int>(spectrum));
    // Walks the file block by block. Each has a 131-byte header with the id at 0, the number of
    // values at 53 and the payload size at 57. The flags at 29 to 31 announce optional parts that
    // start with their own length, which includes the length field. After them come the values as
    // doubles. "end" means that the last block closes exactly at the end of the file.
    const std::string dataCheck = R"(
import struct, sys
b = open(sys.argv[1], 'rb').read()
pos, found = 0, []
while pos + 131 <= len(b):
    ident = struct.unpack_from('<i', b, pos)[0]
    n = struct.unpack_from('<i', b, pos + 53)[0]
    payload = struct.unpack_from('<i', b, pos + 57)[0]
    p = pos + 131
    for flag in (29, 30, 31):
        if b[pos + flag]:
            p += struct.unpack_from('<i', b, p)[0]
    amp = struct.unpack_from('<%dd' % n, b, p)
    peak = max(range(n), key=lambda i: amp[i])
    found.append('%d %d %.1f' % (ident, n, peak * 6400.0 / 3200))
    pos = p + payload
print(len(found), found[0] if found else None, 'end' if pos == len(b) else 'cut')
)";
    // 3200 lines give 3201 values, as the one at 0 Hz counts too. The peak is at index 500, and
    // 500 * 6400 / 3200 = 1000.0 Hz, the frequency of the recorded sine.
    EXPECT_EQ(test::run_python(dataCheck, Projects() / "Plant" / "data" / name),
              "1 " + std::to_string(spectrum) + " 3201 1000.0 end");
}

TEST_F(HeadlessMeasuring, BadArgumentsEndWithTheirCodes) {
    struct Case {
        std::string project, record;
        uint32_t id;
        int code;
    };
    // The codes follow the steps of a run: 1 for an empty record, 2 for opening the record, 3 for
    // the project, 5 for the set. Each case is valid up to the step it aims at, since the first
    // failing step decides the code.
    const Case cases[] = {
        {Project(), "", place, 1},                     // no record
        {Project(), "../KT7recorder/sine", place, 2},  // not a plain record name
        {Project(), "missing", place, 2},
        {"Plant", "sine", place, 3},       // no directory in front of the name
        {Project(), "sine", spectrum, 5},  // a measurement, not a place
        {Project(), "sine", 999, 5},
    };
    for (const Case& c : cases) {
        ProgramRun run(Arguments(c.project, c.record, c.id), Runtime());
        EXPECT_EQ(run.ExitCode(), c.code) << c.project << " " << c.record << " " << c.id;
    }
    // Nothing was measured, so nothing was saved.
    const fs::path data = Projects() / "Plant" / "data";
    // fs::is_empty throws on a missing path, so existence is asked first. An empty directory is
    // accepted as well as none.
    EXPECT_TRUE(!fs::exists(data) || fs::is_empty(data));
}

TEST_F(VantriProgram, StartPrunesTheLogDirectoryToTheNewestEntries) {
    // The 600 files are spaced 98 / 599 days apart, about four hours, so each has an age of its
    // own and it is certain which ones are the newest. The file in the subdirectory, at 101 days,
    // is older than all of them.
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
    EXPECT_EQ(run.ExitCode(), kRecordPathEmpty);

    const std::string check = R"(
import os, sys
log = os.path.join(sys.argv[1], 'data', 'KT7log')
names = sorted(os.listdir(log))
print(len(names))
print('new log', any(not n.startswith('old_') and n != 'sub' for n in names))
print('oldest kept', [n for n in names if n.startswith('old_')][0])
print('sub', os.listdir(os.path.join(log, 'sub')) if os.path.isdir(os.path.join(log, 'sub')) else None)
)";
    // The 250 entries are "sub", the log of this start and the 248 newest old files, old_352 to
    // old_599. The outdated file in the subdirectory is deleted, but the directory itself stays.
    EXPECT_EQ(test::run_python(check, Work()),
              "250\nnew log True\noldest kept old_352.log\nsub []");
}

TEST_F(VantriProgram, SettingsFromTheInstrumentDiscAreImportedOnce) {
    // The files are written as UTF-16 little-endian with a byte order mark and CRLF line ends.
    // Both define "phase range", with 0 in KT7.cfg and 1 in kt7ex.cfg, so the result tells which
    // one wins.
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
    EXPECT_EQ(run.ExitCode(), kRecordPathEmpty);

    // decode('utf-16') takes the byte order from the mark. The parser splits at "=" only and keeps
    // the case of the keys, so the names are compared as the program wrote them.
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
    // "units type" comes from KT7.cfg and "phase range" from kt7ex.cfg, which overrides it. The
    // disc directory is still there but empty: with its files gone, a later start has nothing to
    // import again.
    EXPECT_EQ(test::run_python(check, Work()), "1 1\n[]");
}

TEST_F(VantriProgram, OneInstanceRunsAndTheLockDiesWithItsHolder) {
    {
        ProgramRun first(Interactive("first"), Runtime());
        ASSERT_TRUE(wait_for_lock(first, LockFile()));

        // The work directory differs from the first one's, the runtime directory does not: it is
        // the latter that makes the two exclude each other.
        ProgramRun second(Interactive("second"), Runtime());
        EXPECT_EQ(second.ExitCode(), 0);
        EXPECT_NE(program_log(Work("second"))
                      .find("Another instance of the application is already running"),
                  std::string::npos);
        // The refused start must not have taken or released the first one's lock.
        EXPECT_TRUE(holds_lock(first.Pid(), LockFile()));

        ::kill(first.Pid(), SIGKILL);
        // SIGKILL leaves the program no chance to clean up, so only the kernel can release the
        // lock. The wait makes sure that the process is gone; otherwise the third start could
        // still find the lock held and end.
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
    // A clean end leaves no crash report anywhere.
    EXPECT_EQ(test::names_ending_in(Work("third") / "data/KT7log", ".dmp"),
              std::vector<std::string>{});
    EXPECT_EQ(test::names_ending_in(Runtime(), ".dmp"), std::vector<std::string>{});
}

// The second instance's notice waits for its OK in the display library's loop (here a
// stand-in for the dialog program SDL runs where it cannot draw the box itself, which
// waits until it is killed): a termination signal ends it, and the program, with the
// notice's exit code.
TEST_F(VantriProgram, TerminationSignalEndsTheAnotherInstanceNotice) {
    const fs::path bin = dir_ / "bin";
    fs::create_directories(bin);
    // The script writes its arguments before its process id, so once the pid file exists the
    // arguments are complete. "exec" replaces the shell by sleep under the same process id, so the
    // recorded number is that of the process that waits.
    test::write_bytes(bin / "zenity",
                      "#!/bin/sh\nprintf '%s\\n' \"$*\" > \"$0.args\"\necho $$ > \"$0.pid\"\n"
                      "exec sleep 100000\n");
    fs::permissions(bin / "zenity", fs::perms::owner_all);
    std::vector<std::string> env;
    for (const std::string& e : run_environment(Runtime()))
        env.push_back(e.rfind("PATH=", 0) == 0 ? "PATH=" + bin.string() + ":" + e.substr(5) : e);

    ProgramRun first(Interactive("first"), Runtime());
    ASSERT_TRUE(wait_for_lock(first, LockFile()));
    test::ProgramProcess second(R6600_VANTRI, with_program(Interactive("second")), env);
    const auto deadline = Clock::now() + kStartTimeout;
    // Three things end the loop: the notice is up, the time is over, or the program has ended
    // without showing it. The assertion below tells the first from the other two.
    while (!fs::exists(bin / "zenity.pid") && Clock::now() < deadline &&
           !second.Wait(std::chrono::milliseconds(0)))
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(fs::exists(bin / "zenity.pid")) << program_log(Work("second"));
    struct DialogEnd {
        fs::path pidFile;
        ~DialogEnd() {
            const int pid = std::atoi(test::read_bytes(pidFile).c_str());
            // An empty or unreadable file gives 0, and kill() with 0 would signal the test's own
            // process group.
            if (pid > 0)
                ::kill(pid, SIGKILL);
        }
    } dialogEnd{bin / "zenity.pid"};
    EXPECT_NE(test::read_bytes(bin / "zenity.args")
                  .find("Another instance of the application is already running"),
              std::string::npos);

    ::kill(second.Pid(), SIGTERM);
    EXPECT_EQ(second.ExitCode(kStartTimeout), 0);
    EXPECT_TRUE(holds_lock(first.Pid(), LockFile()));
}

// Without a display the program says so, names what it tried and ends, instead of running
// on where nobody sees it.
TEST_F(VantriProgram, WithoutADisplayItSaysWhatItTriedAndEnds) {
    struct Case {
        const char* driver;  // SDL_VIDEODRIVER; null: unset, the program's own choice
        const char* tried;
    };
    // The texts are searched as parts of the message. The second one stops at the bracket after
    // KMSDRM, because the reason given there depends on the machine.
    std::vector<Case> cases = {{"x11", "tried x11 (x11 not available; DISPLAY is not set)"}};
    // Without SDL_VIDEODRIVER the console's display comes last; a machine with a graphics
    // device may give it.
    if (!fs::exists("/dev/dri"))
        cases.push_back({nullptr,
                         "tried x11 (DISPLAY is not set), wayland (WAYLAND_DISPLAY is "
                         "not set), KMSDRM ("});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.driver ? c.driver : "no SDL_VIDEODRIVER");
        // Each case has its own work directory, as program_log() joins all the logs it finds and
        // would show one case the message of another.
        const std::string work = c.driver ? c.driver : "default";
        std::vector<std::string> env;
        // The offscreen entry is dropped rather than emptied: for a null driver the variable has
        // to be absent, so that the program chooses by itself.
        for (const std::string& e : run_environment(Runtime()))
            if (e != "SDL_VIDEODRIVER=offscreen")
                env.push_back(e);
        if (c.driver != nullptr)
            env.push_back(std::string("SDL_VIDEODRIVER=") + c.driver);
        const fs::path err = dir_ / (work + ".stderr");
        // "exec" lets the program replace the shell, so the exit code and the process id are the
        // program's own. The shell is there only to send stderr to a file.
        const std::string command = "exec " + test::quoted(R6600_VANTRI) + " " +
                                    test::quoted("-workdir:" + Work(work).string()) + " 2>" +
                                    test::quoted(err);
        test::ProgramProcess run("/bin/sh", {"sh", "-c", command}, env);
        EXPECT_EQ(run.ExitCode(kStartTimeout), 1);
        const std::string said = test::read_bytes(err);
        EXPECT_NE(said.find("Vantri: No display could be opened: "), std::string::npos) << said;
        EXPECT_NE(said.find(c.tried), std::string::npos) << said;
        EXPECT_NE(
            program_log(Work(work)).find("No display could be opened: " + std::string(c.tried)),
            std::string::npos);
    }
}

// On the test command's X server: the main dialog starts, and SIGTERM ends it through the
// session end and the clean-up with exit code 0.
TEST_F(VantriProgram, TerminationSignalEndsTheMainDialogThroughItsCleanUp) {
    // Read from the test's own environment, because run_environment() removes it; it is added
    // again below.
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0')
        GTEST_SKIP() << "no X display";
    std::vector<std::string> env = run_environment(Runtime());
    for (std::string& e : env)
        if (e == "SDL_VIDEODRIVER=offscreen")
            e = "SDL_VIDEODRIVER=x11";
    env.push_back(std::string("DISPLAY=") + display);
    test::ProgramProcess run(R6600_VANTRI, with_program(Interactive("work")), env);
    const auto deadline = Clock::now() + kStartTimeout;
    bool started = false;
    while (!started && Clock::now() < deadline && !run.Wait(std::chrono::milliseconds(0))) {
        // program_log() throws while the log directory is missing, hence the check in front. The
        // log line of the dialog is awaited rather than the lock, since the signal is meant to
        // reach the open main dialog.
        started = fs::exists(Work() / "data/KT7log") &&
                  program_log(Work()).find("CKT7Dlg::OnInitDialog") != std::string::npos;
        if (!started)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_TRUE(started) << program_log(Work());
    ::kill(run.Pid(), SIGTERM);
    EXPECT_EQ(run.ExitCode(kStartTimeout), 0);
    const std::string log = program_log(Work());
    EXPECT_NE(log.find("WM_ENDSESSION wParam=1 lParam=0 "), std::string::npos) << log;
    EXPECT_NE(log.find("Cleanup done"), std::string::npos) << log;
}

TEST_F(VantriProgram, SegmentationFaultLeavesTheCrashReportInTheLogDirectory) {
    ProgramRun run(Interactive("work"), Runtime());
    ASSERT_TRUE(wait_for_lock(run, LockFile()));
    ::kill(run.Pid(), SIGSEGV);
    // The raw status is needed here: after writing its report the program still has to die of
    // SIGSEGV, so that its parent sees the true cause. An exit code could not show that.
    const std::optional<int> status = run.Wait();
    ASSERT_TRUE(status);
    EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGSEGV) << *status;
    const std::string report = test::read_bytes(Work() / "data/KT7log/dump.dmp");
    EXPECT_NE(report.find("Signal 11 (SIGSEGV)"), std::string::npos) << report;
}

}  // namespace
