/*
 * Supplies time from a replaceable clock, held as one global pointer that starts at the system
 * clock. SystemClock asks the kernel on each call and turns the result into milliseconds or
 * FILETIME units. ManualClock answers from stored values under its mutex; Advance moves its
 * monotonic and UTC times together, while SetUtc and SetBias leave the monotonic time alone.
 */
#include "platform/clock.h"

#include "platform/calendar.h"

#include <atomic>
#include <chrono>
#include <ctime>
#include <thread>

namespace platform {

namespace {

SystemClock g_system_clock;
std::atomic<Clock*> g_clock{&g_system_clock};

}  // namespace

void Clock::sleep_ms(int64_t ms) {
    // Zero or a negative time returns at once.
    if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

int64_t SystemClock::monotonic_ms() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

int64_t SystemClock::boot_ms() {
    timespec ts{};
    clock_gettime(CLOCK_BOOTTIME, &ts);
    return int64_t(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

uint64_t SystemClock::utc_filetime() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return kFiletimeUnixEpoch + uint64_t(ts.tv_sec) * kFiletimeUnitsPerSecond +
           uint64_t(ts.tv_nsec) / 100;
}

uint64_t SystemClock::local_filetime(int32_t* bias_minutes) {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    tm local{};
    time_t secs = ts.tv_sec;
    localtime_r(&secs, &local);
    // The local calendar fields, counted as if they were UTC.
    int64_t days = days_from_civil(local.tm_year + 1900, unsigned(local.tm_mon + 1),
                                   unsigned(local.tm_mday));
    int64_t s = days * 86400 + local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
    // tm_gmtoff is seconds east of UTC and the bias counts the other way: 3600 gives -60.
    if (bias_minutes) *bias_minutes = static_cast<int32_t>(-local.tm_gmtoff / 60);
    return kFiletimeUnixEpoch + uint64_t(s) * kFiletimeUnitsPerSecond + uint64_t(ts.tv_nsec) / 100;
}

ManualClock::ManualClock(uint64_t utc, int32_t bias_minutes) : utc_(utc), bias_(bias_minutes) {}

int64_t ManualClock::monotonic_ms() {
    std::lock_guard<std::mutex> g(lock_);
    return mono_ms_;
}

int64_t ManualClock::boot_ms() {
    std::lock_guard<std::mutex> g(lock_);
    return mono_ms_ + boot_offset_ms_;
}

void ManualClock::SetBootMs(int64_t ms) {
    std::lock_guard<std::mutex> g(lock_);
    // Only the distance is stored: with 500 ms monotonic, SetBootMs(2000) keeps 1500, and after
    // Advance(100) boot_ms gives 2100.
    boot_offset_ms_ = ms - mono_ms_;
}

uint64_t ManualClock::utc_filetime() {
    std::lock_guard<std::mutex> g(lock_);
    return utc_;
}

uint64_t ManualClock::local_filetime(int32_t* bias_minutes) {
    std::lock_guard<std::mutex> g(lock_);
    // A negative bias wraps in the unsigned cast, and the subtraction wraps back: -60 adds one
    // hour.
    if (bias_minutes) *bias_minutes = bias_;
    // UTC = local + bias, so local = UTC - bias.
    return utc_ - uint64_t(int64_t(bias_) * 60 * int64_t(kFiletimeUnitsPerSecond));
}

void ManualClock::Advance(int64_t ms) {
    std::lock_guard<std::mutex> g(lock_);
    mono_ms_ += ms;
    utc_ += uint64_t(ms * 10000);
}

void ManualClock::SetUtc(uint64_t utc) {
    std::lock_guard<std::mutex> g(lock_);
    utc_ = utc;
}

void ManualClock::SetBias(int32_t bias_minutes) {
    std::lock_guard<std::mutex> g(lock_);
    bias_ = bias_minutes;
}

// The acquire load pairs with the release store in set_clock, so a reader of the new pointer also
// sees the clock object fully built.
Clock& clock() { return *g_clock.load(std::memory_order_acquire); }

void set_clock(Clock* replacement) {
    g_clock.store(replacement ? replacement : &g_system_clock, std::memory_order_release);
}

}  // namespace platform
