#include "platform/system_load.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <utility>

namespace platform {

namespace {

bool read_system_cpu_times(CpuTimes& out) {
    std::FILE* file = std::fopen("/proc/stat", "re");
    if (file == nullptr)
        return false;
    char line[512] = {};
    const bool read = std::fgets(line, sizeof line, file) != nullptr;
    std::fclose(file);
    if (!read || std::strncmp(line, "cpu ", 4) != 0) {
        errno = EIO;
        return false;
    }
    unsigned long long fields[10] = {};
    const int n = std::sscanf(line + 4, "%llu %llu %llu %llu %llu %llu %llu %llu %llu %llu",
                              &fields[0], &fields[1], &fields[2], &fields[3], &fields[4],
                              &fields[5], &fields[6], &fields[7], &fields[8], &fields[9]);
    if (n < 4) {
        errno = EIO;
        return false;
    }
    // Guest times (fields 9 and 10) are already counted in user and nice.
    const int counted = n < 8 ? n : 8;
    out.total = 0;
    for (int i = 0; i < counted; ++i)
        out.total += fields[i];
    out.idle = fields[3] + (n > 4 ? fields[4] : 0);
    return true;
}

bool read_system_memory_load(int32_t& percent) {
    std::FILE* file = std::fopen("/proc/meminfo", "re");
    if (file == nullptr)
        return false;
    unsigned long long total = 0;
    unsigned long long available = 0;
    bool haveTotal = false;
    bool haveAvailable = false;
    char line[256];
    while (std::fgets(line, sizeof line, file) != nullptr) {
        unsigned long long value = 0;
        if (std::sscanf(line, "MemTotal: %llu", &value) == 1) {
            total = value;
            haveTotal = true;
        } else if (std::sscanf(line, "MemAvailable: %llu", &value) == 1) {
            available = value;
            haveAvailable = true;
        }
    }
    std::fclose(file);
    if (!haveTotal || !haveAvailable || total == 0 || available > total) {
        errno = EIO;
        return false;
    }
    percent = static_cast<int32_t>(
        100.0 * (1.0 - static_cast<double>(available) / static_cast<double>(total)));
    return true;
}

struct Installed {
    std::mutex lock;
    SystemLoadSource source;
};

Installed& installed() {
    static Installed i;
    return i;
}

}  // namespace

bool read_cpu_times(CpuTimes& out) {
    std::function<bool(CpuTimes&)> f;
    {
        std::lock_guard<std::mutex> hold(installed().lock);
        f = installed().source.cpuTimes;
    }
    return f ? f(out) : read_system_cpu_times(out);
}

bool read_memory_load(int32_t& percent) {
    std::function<bool(int32_t&)> f;
    {
        std::lock_guard<std::mutex> hold(installed().lock);
        f = installed().source.memoryLoad;
    }
    return f ? f(percent) : read_system_memory_load(percent);
}

bool cpu_load_between(const CpuTimes& before, const CpuTimes& after, double& percent) {
    if (after.total <= before.total || after.idle < before.idle)
        return false;
    const double total = static_cast<double>(after.total - before.total);
    const double idle = static_cast<double>(after.idle - before.idle);
    percent = (1.0 - idle / total) * 100.0;
    return true;
}

SystemLoadSource set_system_load_source(SystemLoadSource source) {
    std::lock_guard<std::mutex> hold(installed().lock);
    return std::exchange(installed().source, std::move(source));
}

}  // namespace platform
