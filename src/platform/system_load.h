#pragma once
// The machine's processor and memory load, in place of GetSystemTimes and
// GlobalMemoryStatusEx: the processor's times from /proc/stat (its first line: idle is idle
// plus iowait, total is the sum of every field), the memory load from /proc/meminfo as
// 100 x (1 - MemAvailable / MemTotal), truncated to whole percent.
//
// Replaceable for tests (set_system_load_source). Any thread.

#include <cstdint>
#include <functional>

namespace platform {

// Cumulative processor times since boot, in the kernel's clock ticks.
struct CpuTimes {
    uint64_t idle = 0;
    uint64_t total = 0;
};

struct SystemLoadSource {
    // False (errno set) when the times cannot be read.
    std::function<bool(CpuTimes&)> cpuTimes;
    // False (errno set) when the load cannot be read.
    std::function<bool(int32_t& percent)> memoryLoad;
};

bool read_cpu_times(CpuTimes& out);
bool read_memory_load(int32_t& percent);

// The load of the interval between two samples in percent; false for an interval without
// ticks (the sample is to be skipped).
bool cpu_load_between(const CpuTimes& before, const CpuTimes& after, double& percent);

// Installs a source (empty functions restore the system's); returns the previous one.
SystemLoadSource set_system_load_source(SystemLoadSource source);

}  // namespace platform
