#pragma once
// The program's one source of time, replaceable for tests.
//
// Everything that reads time (time stamps, tick counts, timers, waits) goes through
// clock(), so a test that installs a ManualClock sees every reader agree. Times are
// FILETIME counts: 100-ns units since 1601-01-01. The local time-zone bias follows
// UTC = local + bias (minutes). clock() may be read from any thread; set_clock is for
// test set-up and program start only.

#include <cstdint>
#include <mutex>

namespace platform {

// 100-ns units between 1601-01-01 and 1970-01-01.
constexpr uint64_t kFiletimeUnixEpoch = 116444736000000000ULL;
constexpr uint64_t kFiletimeUnitsPerSecond = 10000000ULL;

class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds of a monotonic clock (arbitrary origin, never goes back).
    virtual int64_t monotonic_ms() = 0;
    // Milliseconds since the machine booted, suspend included, on 64 bits (never wraps).
    // The default is the monotonic clock.
    virtual int64_t boot_ms() { return monotonic_ms(); }
    // Current UTC time as FILETIME.
    virtual uint64_t utc_filetime() = 0;
    // Current local wall-clock time as FILETIME (the local calendar fields encoded as
    // if they were UTC), with the bias in force at that moment.
    virtual uint64_t local_filetime(int32_t* bias_minutes = nullptr) = 0;
    // Lets ms milliseconds of this clock's time pass: the system clock sleeps the calling
    // thread; a manual clock moves on by ms at once, so a test never waits for real time.
    virtual void sleep_ms(int64_t ms);
};

// The system clock (CLOCK_MONOTONIC, CLOCK_REALTIME and the TZ rules of localtime_r).
class SystemClock final : public Clock {
public:
    int64_t monotonic_ms() override;
    int64_t boot_ms() override;  // CLOCK_BOOTTIME
    uint64_t utc_filetime() override;
    uint64_t local_filetime(int32_t* bias_minutes = nullptr) override;
};

// A clock that moves only when told to. Thread-safe.
class ManualClock final : public Clock {
public:
    // Starts at the given UTC time, with a fixed bias and a monotonic origin of 0 ms.
    explicit ManualClock(uint64_t utc = kFiletimeUnixEpoch, int32_t bias_minutes = 0);
    int64_t monotonic_ms() override;
    // The boot time given by SetBootMs, moved on with the monotonic time since then.
    int64_t boot_ms() override;
    uint64_t utc_filetime() override;
    uint64_t local_filetime(int32_t* bias_minutes = nullptr) override;
    void sleep_ms(int64_t ms) override { Advance(ms); }

    void SetBootMs(int64_t ms);

    void Advance(int64_t ms);
    void SetUtc(uint64_t utc);
    void SetBias(int32_t bias_minutes);

private:
    std::mutex lock_;
    int64_t mono_ms_ = 0;
    int64_t boot_offset_ms_ = 0;  // boot_ms - mono_ms_
    uint64_t utc_;
    int32_t bias_;
};

// The clock in force (the system clock unless a test installed another).
Clock& clock();
// Installs a clock (not owned; must outlive its use); nullptr restores the system clock.
void set_clock(Clock* replacement);

// The wrapping 32-bit millisecond tick count that the instrument's timing code uses.
inline uint32_t tick_count() { return static_cast<uint32_t>(clock().monotonic_ms()); }

// Installs a clock for the lifetime of a scope (tests).
class ScopedClock {
public:
    explicit ScopedClock(Clock& c) { set_clock(&c); }
    ~ScopedClock() { set_clock(nullptr); }
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;
};

}  // namespace platform
