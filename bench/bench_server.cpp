// The engine data client's exchange: CMD_ACTUAL with a 1 KB block against the engine's
// stand-in on loopback. Reports the median and 99th percentile of one exchange (goal: p99
// below 1 ms) and the exchanges per second.

#include <benchmark/benchmark.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "server/r51_data_server.h"

namespace {

// Starts a separate process in the engine's place, reads its two ports from a file and times
// single exchanges of one client against it. FakeEngine owns both the child process and the
// temporary directory. The client is declared after it and so is destroyed first, while the
// process still runs. Only the call to GetActualData lies between the two clock readings, so
// storing a sample does not count towards it.
struct FakeEngine {
    FakeEngine() {
        char pattern[] = "/tmp/r6600-bench-XXXXXX";
        dir = ::mkdtemp(pattern);
        const std::string ports = dir + "/ports";
        std::vector<std::string> env{"FAKE_PORTS_FILE=" + ports, "FAKE_NO_SEGMENTS=1",
                                     "FAKE_BLOCK=1024"};
        std::vector<char*> envp;
        for (std::string& e : env)
            envp.push_back(e.data());
        // posix_spawn needs the null entry as the end of the list. The child gets just these three
        // variables and inherits none of this process's environment.
        envp.push_back(nullptr);
        std::string program = R6600_FAKE_ENGINE;
        char* argv[] = {program.data(), nullptr};
        if (::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, envp.data()) != 0)
            pid = -1;
        // Up to 500 tries 10 ms apart, about 5 s. If the file is absent or holds one number so
        // far, the read fails and is repeated. After the last try actualPort is still 0, which the
        // benchmark takes as a failed start.
        for (int i = 0; i < 500 && pid > 0; ++i) {
            std::ifstream in(ports);
            if (in >> queuePort >> actualPort)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    ~FakeEngine() {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            // Waiting reaps the child, so it has ended before its directory is removed.
            int status = 0;
            ::waitpid(pid, &status, 0);
        }
        std::remove((dir + "/ports").c_str());
        ::rmdir(dir.c_str());
    }
    std::string dir;
    pid_t pid = -1;
    int queuePort = 0;
    int actualPort = 0;
};

void BM_ActualDataExchange(benchmark::State& state) {
    FakeEngine fake;
    if (fake.actualPort == 0) {
        state.SkipWithError("the engine's stand-in did not start");
        return;
    }
    DataServerSetup setup;
    setup.queuePort = fake.queuePort;
    setup.actualPort = fake.actualPort;
    CR51DataServer client(setup);
    std::vector<uint8_t> block;
    int32_t err = 0;
    client.GetActualData(1, block, err);  // connects and pings
    std::vector<double> us;
    us.reserve(1 << 20);
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        const bool ok = client.GetActualData(1, block, err);
        const auto end = std::chrono::steady_clock::now();
        if (!ok || block.size() != 1024) {
            state.SkipWithError("exchange failed");
            break;
        }
        us.push_back(std::chrono::duration<double, std::micro>(end - begin).count());
    }
    if (us.empty())
        return;
    std::sort(us.begin(), us.end());
    state.counters["p50_us"] = us[us.size() / 2];
    // With 200 samples this is index 198, with a single sample index 0.
    state.counters["p99_us"] = us[std::min(us.size() - 1, us.size() * 99 / 100)];
    state.SetItemsProcessed(static_cast<int64_t>(us.size()));
}
BENCHMARK(BM_ActualDataExchange)->MinTime(2.0)->UseRealTime();

}  // namespace
