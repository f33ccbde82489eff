// The run command's start step (scripts/start-vantri.sh) with the test build's program in an
// SDL2 window on the X display of the test command: the default work directory is copied
// into a fresh data home, a 1225 x 864 window titled "Vantri" appears, and SIGTERM ends the
// program with exit code 0 after its clean-up. Each run has
// its own XDG_RUNTIME_DIR, so the single-instance lock never makes parallel tests collide.
// The whole run is bounded by timeout(1).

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

TEST(StartScript, CopiesTheDefaultWorkDirectoryAndRunsInAWindowUntilSigterm) {
    if (std::getenv("DISPLAY") == nullptr || !have_tool("xdotool") || !have_tool("xwininfo"))
        GTEST_SKIP() << "needs an X display with xdotool and xwininfo (the test command runs "
                        "the suite under xvfb-run)";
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
"$SCRIPT" "$PROGRAM" & pid=$!
wid=
for i in $(seq 600); do
  wid=$(xdotool search --pid $pid --name '^Vantri$' 2>/dev/null | head -1)
  [ -n "$wid" ] && xwininfo -id "$wid" 2>/dev/null | grep -q "Width: 1225" && break
  sleep 0.1
done
[ -n "$wid" ] && xwininfo -id "$wid" > "$OUT/info"
for i in $(seq 300); do
  grep -q "CKT7Dlg::OnInitDialog" "$HOME_DIR"/vantri/data/KT7log/*.log 2>/dev/null && break
  sleep 0.1
done
kill -TERM $pid
wait $pid
echo $? > "$OUT/rc"
)SH";
    const fs::path runFile = dir / "run.sh";
    std::ofstream(runFile) << run;
    const std::string command = "HOME_DIR='" + home.string() + "' RUNTIME_DIR='" +
                                runtime.string() + "' SCRIPT='" + script.string() +
                                "' PROGRAM='" + R6600_VANTRI + "' OUT='" + dir.path().string() +
                                "' timeout 120 bash '" + runFile.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);

    const fs::path workdir = home / "vantri";
    EXPECT_TRUE(fs::is_regular_file(workdir / "data" / "KT7analyser" / "Demo" / "script"));
    EXPECT_TRUE(fs::is_regular_file(workdir / "data" / "demo" / "sine80.txt"));
    const std::string info = read_text(dir / "info");
    EXPECT_NE(info.find("\"Vantri\""), std::string::npos) << info;
    EXPECT_NE(info.find("Width: 1225"), std::string::npos) << info;
    EXPECT_NE(info.find("Height: 864"), std::string::npos) << info;
    const std::string log = program_log(workdir);
    EXPECT_NE(log.find("Cleanup done"), std::string::npos);
    EXPECT_EQ(read_text(dir / "rc"), "0\n");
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
