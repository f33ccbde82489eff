// The run command's start step (scripts/start-vantri.sh) with the test build's program in an
// SDL2 window on an X server of its own (the keys go to the focused window, which no other
// test's window may take): the default work directory is copied
// into a fresh data home, a 1225 x 864 window titled "Vantri" appears, Return, Return and F2
// open the analyser, its "Demo" project and measure the 80 Hz demo source, a screenshot of
// the window shows the spectrum's peak at 80 Hz and the waveform's periods, and SIGTERM ends
// the program with exit code 0 after its clean-up. Each run has its own XDG_RUNTIME_DIR, so
// the single-instance lock never makes parallel tests collide. The whole run is bounded by
// timeout(1).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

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

// Reads the window's XWD screenshot (32 bits per pixel, as the X server of the test command
// writes it) and prints "<peak Hz> <periods>": the frequency of the highest point of the
// spectrum's trace, from the trace's own extent over the x axis (0 to 1600 Hz), and the
// number of periods of the waveform below it, counted from the crossings of its mid line.
// The two graphs share the page's height equally; the trace colour is signal colour 1.
constexpr const char* kScreenshotReader = R"PY(
import struct, sys
data = open(sys.argv[1], 'rb').read()
head = struct.unpack('>25I', data[:100])
header_size, width, height, bits, line_bytes, colours = head[0], head[4], head[5], head[11], head[12], head[19]
assert bits == 32, bits
pixels = header_size + colours * 12
def rgb(x, y):
    o = pixels + y * line_bytes + 4 * x
    b, g, r = data[o], data[o + 1], data[o + 2]
    return r, g, b
trace = (0, 170, 255)
def columns(top, bottom):
    found = {}
    for x in range(width):
        ys = [y for y in range(top, bottom) if rgb(x, y) == trace]
        if ys:
            found[x] = ys
    return found
split = 455
spectrum = columns(110, split)
left, right = min(spectrum), max(spectrum)
peak = min(spectrum, key=lambda x: min(spectrum[x]))
print((peak - left) / (right - left) * 1600.0, end=' ')
wave = columns(split + 60, 800)
mids = {x: (min(ys) + max(ys)) / 2.0 for x, ys in wave.items()}
top = min(min(ys) for ys in wave.values())
bottom = max(max(ys) for ys in wave.values())
centre = (top + bottom) / 2.0
xs = sorted(mids)
crossings = sum(1 for a, b in zip(xs, xs[1:]) if (mids[a] - centre) * (mids[b] - centre) < 0)
print(crossings / 2.0)
)PY";

TEST(StartScript, CopiesTheDefaultWorkDirectoryMeasuresTheDemoInAWindowUntilSigterm) {
    if (!have_tool("xvfb-run") || !have_tool("xdotool") || !have_tool("xwininfo") ||
        !have_tool("xwd"))
        GTEST_SKIP() << "needs xvfb-run, xdotool, xwininfo and xwd (the test command installs "
                        "them)";
    test::TempDir dir;
    const fs::path home = dir / "share";
    const fs::path runtime = dir / "run";
    fs::create_directories(runtime);
    fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
    const fs::path script = fs::path(R6600_SOURCE_DIR) / "scripts" / "start-vantri.sh";
    const std::string run = R"SH(
set -u
export XDG_DATA_HOME="$HOME_DIR" XDG_RUNTIME_DIR="$RUNTIME_DIR" SDL_RENDER_DRIVER=software
# The exit code is the program's own: the leak report of the test build's sanitizer at exit
# is not looked at here.
export ASAN_OPTIONS=detect_leaks=0
log() { cat "$HOME_DIR"/vantri/data/KT7log/*.log 2>/dev/null; }
wait_for() { # text, tenths of a second
  for i in $(seq "$2"); do log | grep -qF "$1" && return 0; sleep 0.1; done
  echo "not logged: $1" >> "$OUT/missing"
  return 1
}
"$SCRIPT" "$PROGRAM" & pid=$!
wid=
for i in $(seq 600); do
  wid=$(xdotool search --pid $pid --name '^Vantri$' 2>/dev/null | head -1)
  [ -n "$wid" ] && xwininfo -id "$wid" 2>/dev/null | grep -q "Width: 1225" && break
  sleep 0.1
done
if [ -n "$wid" ]; then
  xwininfo -id "$wid" > "$OUT/info"
  wait_for "InitChannelsCnt::InitCnt" 300 &&
  # The calibration check follows the channel counts at once, unless a warning waits for
  # its key in between (the full-disk one, on a disc over 80 % full): Return answers it.
  { log | grep -qF "Calibchecker" || sleep 5; log | grep -qF "Calibchecker" ||
    xdotool key Return; wait_for "Calibchecker" 300; } && sleep 1 &&
  xdotool key Return && wait_for "creating project list" 300 &&
  wait_for "created" 300 && sleep 1 &&
  xdotool key Return && wait_for 'project "Demo" opened' 300 && sleep 1 &&
  xdotool key F2 && wait_for "Starting meas" 300 &&
  wait_for "Meas stopped" 600 && sleep 1 &&
  xwd -silent -id "$wid" -out "$OUT/shot.xwd"
fi
kill -TERM $pid
wait $pid
echo $? > "$OUT/rc"
)SH";
    const fs::path runFile = dir / "run.sh";
    std::ofstream(runFile) << run;
    const std::string command = "HOME_DIR='" + home.string() + "' RUNTIME_DIR='" +
                                runtime.string() + "' SCRIPT='" + script.string() +
                                "' PROGRAM='" + R6600_VANTRI + "' OUT='" + dir.path().string() +
                                "' timeout 240 xvfb-run -a -s '-screen 0 1280x1024x24' bash '" +
                                runFile.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);

    const fs::path workdir = home / "vantri";
    EXPECT_TRUE(fs::is_regular_file(workdir / "data" / "KT7analyser" / "Demo" / "script"));
    EXPECT_TRUE(fs::is_regular_file(workdir / "data" / "demo" / "sine80.txt"));
    const std::string info = read_text(dir / "info");
    EXPECT_NE(info.find("\"Vantri\""), std::string::npos) << info;
    EXPECT_NE(info.find("Width: 1225"), std::string::npos) << info;
    EXPECT_NE(info.find("Height: 864"), std::string::npos) << info;
    const std::string log = program_log(workdir);
    EXPECT_FALSE(fs::exists(dir / "missing")) << read_text(dir / "missing") << log;
    EXPECT_NE(log.find("opening analyzer"), std::string::npos);
    EXPECT_NE(log.find("project \"Demo\" opened"), std::string::npos);
    EXPECT_NE(log.find("Starting meas"), std::string::npos);
    EXPECT_NE(log.find("Cleanup done"), std::string::npos);
    EXPECT_EQ(read_text(dir / "rc"), "0\n");

    ASSERT_TRUE(fs::exists(dir / "shot.xwd"));
    const std::string measured = test::run_python(kScreenshotReader, dir / "shot.xwd");
    std::istringstream in(measured);
    double peakHz = 0.0, periods = 0.0;
    ASSERT_TRUE(in >> peakHz >> periods) << measured;
    // One pixel of the plot is about 1.8 Hz; the 1024 samples at 4096 S/s hold 20 periods.
    EXPECT_NEAR(peakHz, 80.0, 2.0) << measured;
    EXPECT_NEAR(periods, 20.0, 2.0) << measured;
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
