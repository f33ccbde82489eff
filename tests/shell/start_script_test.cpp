// The run command's start step (scripts/start-vantri.sh) with the test build's program in an
// SDL2 window on an X server of its own (the keys go to the focused window, which no other
// test's window may take): the default work directory is copied
// into a fresh data home, a 1225 x 864 window titled "Vantri" appears, Return, Return and F2
// open the analyser, its "Demo" project and measure the 80 Hz demo source, a screenshot of
// the window and the program's own screenshot of the page (MENU, Screenshot) show the
// spectrum's peak at 80 Hz and the waveform's periods, as the README's picture does, and
// SIGTERM, sent while the menu waits, ends the program with exit code 0 after its clean-up. Each
// run has its own XDG_RUNTIME_DIR, so the single-instance lock never makes parallel tests collide.
// Each step waits for the program to show it has taken the step before (a log line, the saved
// picture, its UI thread waiting for input with nothing unread); only timeout(1) around the
// whole run bounds the waits.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "graphs/png_rows_script.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

bool have_tool(const char* name) {
    return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

std::string read_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The program log's lines (the log folder holds one log per start).
std::string program_log(const fs::path& workdir) {
    std::string all;
    const fs::path logs = workdir / "data" / "KT7log";
    if (!fs::exists(logs))
        return all;
    for (const auto& entry : fs::directory_iterator(logs)) {
        if (entry.path().extension() == ".log")
            all += read_text(entry.path());
    }
    return all;
}

// The window's XWD screenshot (32 bits per pixel, as the X server of the test command
// writes it) read as the PNG reader of the graph tests reads a PNG: rows of RGB bytes, w, h
// and bpp.
constexpr const char* kXwdRowsScript = R"PY(
import struct, sys
data = open(sys.argv[1], 'rb').read()
head = struct.unpack('>25I', data[:100])
header_size, w, h, bits, line_bytes, colours = head[0], head[4], head[5], head[11], head[12], head[19]
assert bits == 32, bits
pixels, bpp, rows = header_size + colours * 12, 3, []
for y in range(h):
    line = data[pixels + y * line_bytes:pixels + y * line_bytes + 4 * w]
    row = bytearray(3 * w)
    row[0::3], row[1::3], row[2::3] = line[2::4], line[1::4], line[0::4]
    rows.append(row)
)PY";

// After one of the readers: prints "<peak Hz> <periods>" of the analyser's graph page, the
// frequency of the highest point of the spectrum's trace, from the trace's own extent over
// the x axis (0 to 1600 Hz), and the number of periods of the waveform below it, counted
// from the crossings of its mid line. The arguments after the picture's path are the rows of
// the spectrum's top, of the split between the two graphs, which share the page's height
// equally, and of the waveform's bottom. The trace colour is signal colour 1.
constexpr const char* kDemoPageCheck = R"PY(
top, split, bottom = (int(a) for a in sys.argv[2:5])
trace = bytes((0, 170, 255))
def columns(top, bottom):
    found = {}
    for x in range(w):
        ys = [y for y in range(top, bottom) if rows[y][bpp * x:bpp * x + 3] == trace]
        if ys:
            found[x] = ys
    return found
spectrum = columns(top, split)
left, right = min(spectrum), max(spectrum)
peak = min(spectrum, key=lambda x: min(spectrum[x]))
print((peak - left) / (right - left) * 1600.0, end=' ')
wave = columns(split + 60, bottom)
mids = {x: (min(ys) + max(ys)) / 2.0 for x, ys in wave.items()}
top = min(min(ys) for ys in wave.values())
bottom = max(max(ys) for ys in wave.values())
centre = (top + bottom) / 2.0
xs = sorted(mids)
crossings = sum(1 for a, b in zip(xs, xs[1:]) if (mids[a] - centre) * (mids[b] - centre) < 0)
print(crossings / 2.0)
)PY";

// The window's rows of the graph page's parts, and the page's own rows (the program's capture
// of the page starts 64 rows down the window).
constexpr const char* kWindowRows = "110 455 800";
constexpr const char* kPageRows = "46 391 736";

// The peak's frequency and the waveform's periods in a picture of the demo's graph page.
void expect_measured_demo(const fs::path& picture, const char* rows) {
    const std::string reader =
        picture.extension() == ".png" ? test::kPngRowsScript : kXwdRowsScript;
    const std::string measured =
        test::run_python_script(reader + kDemoPageCheck, test::quoted(picture) + " " + rows).output;
    std::istringstream in(measured);
    double peakHz = 0.0, periods = 0.0;
    ASSERT_TRUE(in >> peakHz >> periods) << picture << ": " << measured;
    // One pixel of the plot is about 1.8 Hz; the 1024 samples at 4096 S/s hold 20 periods.
    EXPECT_NEAR(peakHz, 80.0, 2.0) << picture << ": " << measured;
    EXPECT_NEAR(periods, 20.0, 2.0) << picture << ": " << measured;
}

TEST(StartScript, CopiesTheDefaultWorkDirectoryMeasuresTheDemoInAWindowUntilSigterm) {
    if (!have_tool("Xvfb") || !have_tool("xauth") || !have_tool("xdotool") ||
        !have_tool("xwininfo") || !have_tool("xwd") || !have_tool("pngcheck") || !have_tool("ss"))
        GTEST_SKIP() << "needs Xvfb, xauth, xdotool, xwininfo, xwd, pngcheck and ss (the test "
                        "command installs them)";
    test::TempDir dir;
    const fs::path home = dir / "share";
    const fs::path runtime = dir / "run";
    fs::create_directories(runtime);
    fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
    const fs::path script = fs::path(R6600_SOURCE_DIR) / "scripts" / "start-vantri.sh";
    const fs::path display = fs::path(R6600_SOURCE_DIR) / "scripts" / "virtual-display.sh";
    const std::string run = R"SH(
set -u
export XDG_DATA_HOME="$HOME_DIR" XDG_RUNTIME_DIR="$RUNTIME_DIR" SDL_RENDER_DRIVER=software
# The exit code is the program's own: the leak report of the test build's sanitizer at exit
# is not looked at here.
export ASAN_OPTIONS=detect_leaks=0
# Every wait lasts until what it waits for happens or the program ends; timeout(1) around
# the run is the only clock. What the run waits for is noted for the test's message.
waiting() { echo "$1" > "$OUT/waiting"; }
ended() { ! kill -0 $pid 2>/dev/null; }
log() { cat "$HOME_DIR"/vantri/data/KT7log/*.log 2>/dev/null; }
wait_for() { # text of the program log
  waiting "the log line: $1"
  until log | grep -qF "$1"; do ended && return 1; sleep 0.1; done
}
# The program has taken all input sent and waits for more: its UI thread (the main thread)
# is blocked in poll(2) with a time-out, and its sockets (the X connection) hold nothing
# unread. A key sent before then may be dropped: the program drops the input that arrives
# while it loads a project.
ui_thread_waits() {
  local call fd count timeout rest
  read -r call fd count timeout rest < /proc/$pid/task/$pid/syscall 2>/dev/null &&
    [ "$call" = 7 ] && [ "$timeout" != 0x0 ]
}
unread_bytes() {
  local inodes
  inodes=$(ls -l /proc/$pid/fd 2>/dev/null | sed -n 's/.*socket:\[\([0-9]*\)\]$/\1/p')
  ss -xH | awk -v inodes="$inodes" '
    BEGIN { n = split(inodes, list); for (i = 1; i <= n; i++) mine[list[i]] = 1 }
    ($6 in mine) { unread += $3 }
    END { print unread + 0 }'
}
idle() {
  waiting "the program to take its input (${1:-})"
  until ui_thread_waits && [ "$(unread_bytes)" = 0 ] && ui_thread_waits; do
    ended && return 1
    sleep 0.05
  done
}
"$SCRIPT" "$PROGRAM" & pid=$!
wid=
waiting "the window"
until [ -n "$wid" ] && xwininfo -id "$wid" 2>/dev/null | grep -q "Width: 1225"; do
  ended && break
  sleep 0.1
  wid=$(xdotool search --pid $pid --name '^Vantri$' 2>/dev/null | head -1)
done
if ! ended; then
  xwininfo -id "$wid" > "$OUT/info"
  wait_for "InitChannelsCnt::InitCnt" && idle "the start" &&
  # The calibration check follows the channel counts at once, unless a warning waits for
  # its key in between (the full-disk one, on a disc over 80 % full): Return answers it.
  { log | grep -qF "Calibchecker" || { xdotool key Return && wait_for "Calibchecker"; }; } &&
  idle "the launcher" && xdotool key Return && wait_for "creating project list" &&
  wait_for "created" && idle "the project list" &&
  xdotool key Return && wait_for 'project "Demo" opened' && idle "the project" &&
  xdotool key F2 && wait_for "Starting meas" &&
  wait_for "Meas stopped" && idle "the measured page" &&
  xwd -silent -id "$wid" -out "$OUT/shot.xwd" &&
  # The program's own screenshot: MENU (touched), Screenshot, a name and Return; the picture
  # goes to "images" on the instrument disc.
  # The menu's third column has "Help" above "Screenshot": the program's build lays its
  # help pages beside it, and without them the click would miss "Screenshot".
  shotrow=316 &&
  xdotool mousemove --window "$wid" 862 835 click 1 && idle "MENU" &&
  xdotool mousemove --window "$wid" 683 $shotrow click 1 && idle "Screenshot" &&
  xdotool key Return && idle "the name's entry" &&
  xdotool type readmedemo && xdotool key Return &&
  { waiting "the screenshot"; until [ -s "$SHOT" ]; do ended && break; sleep 0.1; done; } &&
  # The termination signal comes while the menu's own loop runs.
  idle "the saved screenshot" && xdotool mousemove --window "$wid" 862 835 click 1 &&
  idle "MENU again" && rm -f "$OUT/waiting"
fi
kill -TERM $pid
wait $pid
echo $? > "$OUT/rc"
)SH";
    const fs::path runFile = dir / "run.sh";
    std::ofstream(runFile) << run;
    const fs::path workdir = home / "vantri";
    const fs::path shot = workdir / "KT9_DISC" / "images" / "readmedemo.png";
    const std::string command = "HOME_DIR='" + home.string() + "' RUNTIME_DIR='" +
                                runtime.string() + "' SHOT='" + shot.string() + "' SCRIPT='" +
                                script.string() + "' PROGRAM='" + R6600_VANTRI + "' OUT='" +
                                dir.path().string() + "' timeout 540 '" + display.string() +
                                "' -s '-screen 0 1280x1024x24' bash '" + runFile.string() + "'";
    const int status = std::system(command.c_str());
    // A wait that never ended names what it waited for (the program may have ended, or the
    // time-out ended the run).
    EXPECT_FALSE(fs::exists(dir / "waiting"))
        << "waited for " << read_text(dir / "waiting") << "\n" << program_log(workdir);
    ASSERT_EQ(status, 0);

    EXPECT_TRUE(fs::is_regular_file(workdir / "data" / "KT7analyser" / "Demo" / "script"));
    EXPECT_TRUE(fs::is_regular_file(workdir / "data" / "demo" / "sine80.txt"));
    const std::string info = read_text(dir / "info");
    EXPECT_NE(info.find("\"Vantri\""), std::string::npos) << info;
    EXPECT_NE(info.find("Width: 1225"), std::string::npos) << info;
    EXPECT_NE(info.find("Height: 864"), std::string::npos) << info;
    const std::string log = program_log(workdir);
    EXPECT_NE(log.find("opening analyzer"), std::string::npos);
    EXPECT_NE(log.find("project \"Demo\" opened"), std::string::npos);
    EXPECT_NE(log.find("Starting meas"), std::string::npos);
    EXPECT_NE(log.find("Cleanup done"), std::string::npos);
    EXPECT_EQ(read_text(dir / "rc"), "0\n");

    ASSERT_TRUE(fs::exists(dir / "shot.xwd"));
    expect_measured_demo(dir / "shot.xwd", kWindowRows);
    // The program's own capture of the page shows the same, and so does the README's
    // picture, which is such a capture.
    ASSERT_TRUE(fs::exists(shot));
    EXPECT_EQ(test::run_command("pngcheck -q " + test::quoted(shot)).status, 0);
    expect_measured_demo(shot, kPageRows);
    expect_measured_demo(fs::path(R6600_SOURCE_DIR) / "docs" / "vantri-demo.png", kPageRows);
}

// The run command builds the program with every folder it reads beside its file: what
// building its targets does in this build tree (ninja's commands for them, from nothing)
// copies each committed file of those folders next to the program.
TEST(StartScript, RunCommandBuildsTheProgramWithItsFilesBesideIt) {
    if (!have_tool("ninja"))
        GTEST_SKIP() << "needs ninja (the build's tool)";
    const fs::path source = R6600_SOURCE_DIR;
    const fs::path build = fs::path(R6600_VANTRI).parent_path();
    std::string targets;
    std::istringstream script(read_text(source / "scripts" / "run.sh"));
    for (std::string line; std::getline(script, line);) {
        const std::string build_line = "cmake --build build-run ";
        const std::size_t at = line.find(" --target ");
        if (line.rfind(build_line, 0) == 0 && at != std::string::npos)
            targets = line.substr(at + 10);
    }
    ASSERT_FALSE(targets.empty()) << "no build line in scripts/run.sh";
    const test::CommandOutput commands =
        test::run_command("ninja -C " + test::quoted(build) + " -t commands " + targets);
    ASSERT_EQ(commands.status, 0) << commands.output;
    int checked = 0;
    for (const char* folder : {"KT7coef", "KT7template", "help", "help2", "Bmp"}) {
        for (const auto& entry : fs::recursive_directory_iterator(source / "data" / folder)) {
            if (!entry.is_regular_file())
                continue;
            const fs::path inside = fs::relative(entry.path(), source / "data");
            const std::string copy = entry.path().string() + " " + (build / inside).string();
            EXPECT_NE(commands.output.find(copy), std::string::npos) << inside << " (" << targets
                                                                     << ")";
            ++checked;
        }
    }
    EXPECT_GT(checked, 10);
}

// A work directory that exists is the user's: the start never copies over it.
TEST(StartScript, KeepsAnExistingWorkDirectory) {
    test::TempDir dir;
    const fs::path workdir = dir / "share" / "vantri";
    fs::create_directories(workdir / "data");
    std::ofstream(workdir / "data" / "KT7.cfg") << "mine";
    // "true" stands in for the program: only the copy step is looked at.
    const std::string command = "XDG_DATA_HOME='" + (dir / "share").string() + "' '" +
                                (fs::path(R6600_SOURCE_DIR) / "scripts" / "start-vantri.sh").string() +
                                "' /bin/true";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(read_text(workdir / "data" / "KT7.cfg"), "mine");
    EXPECT_FALSE(fs::exists(workdir / "data" / "KT7analyser"));
}

}  // namespace
