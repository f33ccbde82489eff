// A long check run by hand (not part of the test command): saves killed at random moments.
//
// For each kind of file (an analyser project, a safe list file) a child process saves
// generation after generation in a loop and reports each save on a pipe when it begins and
// when it has returned; the parent kills the child with SIGKILL after a random delay of 0 to
// 30 ms, then reopens the file the normal way (with its recovery) in its own process. The
// reopened file must be exactly the last save reported done or the one in flight, whole.
// The next child goes on from what the reopening found.
//
//   save_kill_harness [kills per kind (500)] [seed (time)] [folder (a new temporary one)]
//
// Prints the figures per kind; exit status 0 when no reopening failed. The folder is
// removed at the end unless something failed (it is kept for inspection).

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "params/project_item.h"
#include "storage/project_analyser.h"
#include "system/generation_list.h"
#include "system/safe_list_file.h"

namespace {

namespace fs = std::filesystem;

std::wstring wide(const fs::path& path) {
    const std::string s = path.string();
    return std::wstring(s.begin(), s.end());
}

// --- The two kinds of file: a save of a generation and the check of a reopening ----------

// "m<g>-<i>", the name of machine i of generation g.
std::string machine_name(int32_t g, int32_t i) {
    return std::string("m").append(std::to_string(g)).append("-").append(std::to_string(i));
}

// Generation g: a root named "gen<g>" and g % 7 + 1 machines named "m<g>-<i>".
bool save_project(const fs::path& folder, int32_t g) {
    std::error_code ec;
    fs::create_directories(folder / "proj", ec);
    r6600::ProjectAnalyser p;
    auto root = std::make_unique<r6600::ProjectItem>();
    root->id = 1;
    root->parentId = 1;
    root->SetName(std::string("gen").append(std::to_string(g)), 0);
    p.AppendItem(std::move(root));
    for (int32_t i = 0; i <= g % 7; ++i) {
        r6600::ProjectItem* out = nullptr;
        const std::string name = machine_name(g, i);
        if (p.AddItem(out, 1, 0, name.c_str(), true) != r6600::NoError)
            return false;
    }
    return p.SaveTo(wide(folder), L"proj") == r6600::NoError;
}

// The generation the project holds; -1 when it does not open or is not one whole save.
int32_t reopen_project(const fs::path& folder) {
    r6600::ProjectAnalyser p;
    if (p.Open(wide(folder), L"proj", false) != r6600::NoError)
        return -1;
    const auto& items = p.GetItems();
    if (items.empty())
        return -1;
    const std::string root(items[0]->GetName());
    if (root.rfind("gen", 0) != 0)
        return -1;
    const int32_t g = std::atoi(root.c_str() + 3);
    if (items.size() != static_cast<std::size_t>(g % 7 + 2))
        return -1;
    for (std::size_t i = 1; i < items.size(); ++i) {
        if (items[i]->GetName() != machine_name(g, int32_t(i - 1)))
            return -1;
    }
    return g;
}

// Generation g: g % 13 + 1 records holding g.
using test::GenerationList;

bool save_list(const fs::path& folder, int32_t g) {
    GenerationList list{std::vector<int32_t>(static_cast<std::size_t>(g % 13 + 1), g)};
    utils::save_list_safely(list, wide(folder / "list"), L"list", true);
    // The save shows its failures instead of answering them; a save that returned must
    // have left its file in place.
    return fs::exists(folder / "list") && !fs::exists(folder / "list.tmp") &&
           !fs::exists(folder / "list.backup");
}

int32_t reopen_list(const fs::path& folder) {
    GenerationList list;
    utils::load_list_with_recovery(list, wide(folder / "list"), L"list", true);
    if (list.items.empty())
        return -1;
    const int32_t g = list.items[0];
    if (list.items != std::vector<int32_t>(static_cast<std::size_t>(g % 13 + 1), g))
        return -1;
    return g;
}

struct Kind {
    const char* name;
    std::function<bool(const fs::path&, int32_t)> save;
    std::function<int32_t(const fs::path&)> reopen;
};

// --- The child and the parent -------------------------------------------------------------

struct Report {
    char what;  // 'B' a save begins, 'D' it has returned, 'F' it has failed
    int32_t generation;
};

[[noreturn]] void save_forever(const Kind& kind, const fs::path& folder, int32_t from, int out) {
    for (int32_t g = from + 1;; ++g) {
        Report begin{'B', g};
        if (::write(out, &begin, sizeof begin) != sizeof begin)
            ::_exit(3);
        Report end{kind.save(folder, g) ? 'D' : 'F', g};
        if (::write(out, &end, sizeof end) != sizeof end)
            ::_exit(3);
        if (end.what == 'F')
            ::_exit(4);
    }
}

struct Figures {
    int kills = 0;
    long saves = 0;  // saves reported done
    int reopens = 0;
    int inFlight = 0;  // reopenings that found the save in flight
    int failures = 0;
};

Figures run_kind(const Kind& kind, const fs::path& folder, int kills, std::mt19937& random) {
    Figures figures;
    fs::create_directories(folder);
    if (!kind.save(folder, 1)) {
        std::fprintf(stderr, "%s: the first save failed\n", kind.name);
        figures.failures = 1;
        return figures;
    }
    int32_t current = 1;
    std::uniform_int_distribution<int> delay_us(0, 30000);
    for (int k = 0; k < kills; ++k) {
        int pipe_fds[2];
        if (::pipe(pipe_fds) != 0) {
            std::perror("pipe");
            ++figures.failures;
            break;
        }
        std::fflush(nullptr);
        const pid_t child = ::fork();
        if (child < 0) {
            std::perror("fork");
            ++figures.failures;
            break;
        }
        if (child == 0) {
            ::close(pipe_fds[0]);
            save_forever(kind, folder, current, pipe_fds[1]);
        }
        ::close(pipe_fds[1]);
        std::this_thread::sleep_for(std::chrono::microseconds(delay_us(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ++figures.kills;

        int32_t done = current;
        int32_t flight = -1;
        Report report{};
        while (::read(pipe_fds[0], &report, sizeof report) == sizeof report) {
            if (report.what == 'B') {
                flight = report.generation;
            } else if (report.what == 'D') {
                done = report.generation;
                flight = -1;
                ++figures.saves;
            } else {
                std::fprintf(stderr, "%s: save %d failed without a kill\n", kind.name,
                             report.generation);
                ++figures.failures;
            }
        }
        ::close(pipe_fds[0]);
        if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL) {
            std::fprintf(stderr, "%s: the child ended by itself (status %d)\n", kind.name, status);
            ++figures.failures;
        }

        const int32_t found = kind.reopen(folder);
        ++figures.reopens;
        if (found > 0 && found == flight) {
            ++figures.inFlight;
        } else if (found != done) {
            std::fprintf(stderr, "%s: kill %d: reopened %d, last save done %d, in flight %d\n",
                         kind.name, k, found, done, flight);
            ++figures.failures;
        }
        if (found > 0)
            current = found;
    }
    return figures;
}

}  // namespace

int main(int argc, char** argv) {
    const int kills = argc > 1 ? std::atoi(argv[1]) : 500;
    const unsigned seed = argc > 2 ? static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10))
                                   : static_cast<unsigned>(std::random_device{}());
    fs::path folder;
    if (argc > 3) {
        folder = argv[3];
        fs::create_directories(folder);
    } else {
        std::string pattern = (fs::temp_directory_path() / "r6600-kill-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::perror("mkdtemp");
            return 2;
        }
        folder = pattern;
    }
    std::mt19937 random(seed);
    std::printf("seed %u, %d kills per kind, delays 0-30 ms, folder %s\n", seed, kills,
                folder.c_str());

    const Kind kinds[] = {
        {"analyser project", save_project, reopen_project},
        {"safe list file", save_list, reopen_list},
    };
    int failures = 0;
    for (const Kind& kind : kinds) {
        const fs::path own = folder / (kind.name[0] == 'a' ? "project" : "list");
        const auto start = std::chrono::steady_clock::now();
        const Figures f = run_kind(kind, own, kills, random);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf(
            "%-17s kills %d, saves %ld, reopens %d (the save in flight: %d), "
            "failures %d, %.0f s\n",
            kind.name, f.kills, f.saves, f.reopens, f.inFlight, f.failures, seconds);
        failures += f.failures;
    }
    if (failures == 0) {
        std::error_code ec;
        fs::remove_all(folder, ec);
    } else {
        std::printf("kept %s\n", folder.c_str());
    }
    return failures == 0 ? 0 : 1;
}
