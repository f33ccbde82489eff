/*
 * Keeps the time of the repeat test as a small state machine driven by a one-second timer. Each
 * tick does one thing: it counts down a wait, advances after a finished measurement, or lets the
 * analyser step. The analyser answers through OnMeasStarted, OnMeasFinished and SetCountdown,
 * which decide what the following ticks do. Finished measurements add to totalMeasTime, from which
 * the logged share is worked out.
 */
#include "modules/endurance_run.h"

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include "platform/clock.h"
#include "shell/screen.h"
#include "system/config.h"
#include "system/program_log.h"
#include "widgets/battery_checker.h"

namespace {

// FILETIME counts in steps of 100 ns, so one second is 10,000,000 units and one millisecond
// 10,000.
constexpr int64_t kUnitsPerSecond = 10000000;
constexpr int64_t kUnitsPerMinute = 60 * kUnitsPerSecond;
constexpr int64_t kUnitsPerHour = 60 * kUnitsPerMinute;
constexpr uint64_t kUnitsPerMs = 10000;

uint64_t local_now_ms() {
    const uint64_t now = platform::clock().local_filetime();
    return now - now % kUnitsPerMs;
}

int32_t read_delay(const Tools::Config& config, const wchar_t* key, int32_t def) {
    const int32_t value = config.GetInt(L"TEST", key, def);
    // A negative wait would count down from about 4.29e9 seconds.
    return value < 0 ? def : value;
}

int battery_percent() {
    const widgets::BatteryChecker* battery = screen_battery_checker();
    return battery != nullptr ? battery->Percent() : -1;
}

}  // namespace

EnduranceTest::EnduranceTest(EnduranceTestHost& analyser_, const std::wstring& settingsPath)
    : analyser(analyser_) {
    ProgramLog().Log(-1, L"Test started");
    testStart = local_now_ms();
    // With no settings path the delays keep the defaults set by the member initialisers.
    if (!settingsPath.empty()) {
        const Tools::Config config(settingsPath);
        delayAfterMeas = read_delay(config, L"delay after meas", kDefaultDelayAfterMeas);
        delayAfterPoint = read_delay(config, L"delay after point", kDefaultDelayAfterPoint);
        delayAfterMachine = read_delay(config, L"delay after machine", kDefaultDelayAfterMachine);
        delayAfterRoute = read_delay(config, L"delay after route", kDefaultDelayAfterRoute);
    }
}

void EnduranceTest::Start() {
    analyser.StartTestTimer();
    analyser.ReselectSet();
}

// The order of the checks matters: with a countdown of 5, five ticks only count down and the sixth
// calls AdvanceTest. The flag is cleared first, so once the wait set by AdvanceTest has run out,
// the next tick goes to StepTest.
void EnduranceTest::OnTimer() {
    if (countdown > 0) {
        --countdown;
        return;
    }
    if (measFinished) {
        measFinished = false;
        analyser.AdvanceTest(*this);
        return;
    }
    analyser.StepTest(*this);
}

void EnduranceTest::OnMeasStarted() {
    // Repeated calls during one measurement keep the first start time.
    if (measStart == 0)
        measStart = local_now_ms();
}

void EnduranceTest::OnMeasFinished() {
    measFinished = true;
    // Without a recorded start there is no duration to log, but the wait still begins. The cast
    // below is sound because read_delay lets no negative value through.
    if (measStart != 0)
        EndMeasTiming();
    countdown = static_cast<uint32_t>(delayAfterMeas);
}

std::wstring EnduranceTest::GetDelayText() const {
    if (countdown == 0)
        return std::wstring();
    // 125 gives "2m5s" and 60 gives "1m0s"; 59 has no minutes part.
    if (countdown >= 60)
        return fmt::sprintf(L"test delay: %dm%ds", countdown / 60, countdown % 60);
    return fmt::sprintf(L"test delay: %ds", countdown);
}

void EnduranceTest::Finish() {
    if (measStart != 0)
        EndMeasTiming();
    ProgramLog().Log(-1, L"Test finished");
    LogSummary();
}

// Call only while measStart is not 0, or the duration would be counted from time zero. The
// duration is added before LogSummary so that the summary includes it; the zeros at the end let
// OnMeasStarted record the next start.
void EnduranceTest::EndMeasTiming() {
    measEnd = local_now_ms();
    const int64_t d = static_cast<int64_t>(measEnd - measStart);
    totalMeasTime += d;
    ProgramLog().Log(-1, L"Test meas duration: %s", FormatDuration(d));
    LogSummary();
    measStart = 0;
    measEnd = 0;
}

void EnduranceTest::LogSummary() {
    summaryTime = local_now_ms();
    const int64_t total = static_cast<int64_t>(summaryTime - testStart);
    ProgramLog().Log(-1, L"Test total duration: %s", FormatDuration(total));
    // A summary in the test's first millisecond has no run time to share.
    const int64_t share = total > 0 ? totalMeasTime * 100 / total : 0;
    ProgramLog().Log(-1, L"Test total meas duration: %s %d%%", FormatDuration(totalMeasTime),
                     share);
    // Without a battery checker the logged level is -1.
    ProgramLog().Log(-1, L"Test battery level: %d%%", battery_percent());
}

std::wstring EnduranceTest::FormatDuration(int64_t d) {
    std::wstring text;
    const int64_t hours = d / kUnitsPerHour;
    if (hours > 0) {
        text += fmt::sprintf(L"%dh", hours);
        d -= hours * kUnitsPerHour;
    }
    const int64_t minutes = d / kUnitsPerMinute;
    // Zero minutes are written once hours are, so 3605 s reads "1h0m5s" and not "1h5s".
    if (minutes > 0 || !text.empty()) {
        text += fmt::sprintf(L"%dm", minutes);
        d -= minutes * kUnitsPerMinute;
    }
    text += fmt::sprintf(L"%ds", d / kUnitsPerSecond);
    return text;
}
