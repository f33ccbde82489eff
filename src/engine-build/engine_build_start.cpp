/*
 * Supplies the callbacks and registrations that turn the common program start into the engine's.
 * install_engine_build_hooks fills the lower libraries' hooks, and engine_start_options hands over
 * the functions that the start calls later: the delay, the main run, the notice and the
 * termination handler. The handler and the running administration share no variable here; they
 * meet through the named shared memory segment.
 */
#include "engine-build/engine_build_start.h"

#include <cstdio>
#include <memory>
#include <string>

#include "acquisition/device/board_discovery.h"
#include "instrument/instrument.h"
#include "instrument/instrument_globals.h"
#include "core/text_utils.h"
#include "engine-build/online_boards_creator.h"
#include "engine/engine_hooks.h"
#include "engine/engine_runner.h"
#include "engine/temperature_board_input.h"
#include "online/online_admin.h"
#include "online/online_device_hooks.h"
#include "online/online_interface.h"
#include "online/online_regulator.h"
#include "online/online_setup.h"
#include "params/sensor_setup_block.h"
#include "platform/clock.h"
#include "platform/process_priority.h"
#include "start/headless_run.h"
#include "system/program_log.h"
#include "system/shared_memory_segment.h"

namespace engine_build {

namespace {

constexpr int32_t kEngineWaitTrigTimeout = 10;  // seconds
constexpr char kStopRequestSegment[] = "R5100_STOP_RQ";

void print_notice(const std::wstring& /*title*/, const std::wstring& text) {
    const std::string line = r6600::to_utf8(text) + "\n";
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
}

}  // namespace

void install_engine_build_hooks() {
    r6600::SensorSetupBlock::SetDefaultWaitTrigTimeout(kEngineWaitTrigTimeout);
    set_headless_runner(&run_engine_record);
    engine::install_temperature_board_creator();
    // The lambda picks the overload without parameters, which reads the settings file anew at each
    // call.
    engine::set_online_boards_creator([] { return CreateOnlineBoards(); });
    install_online_device_hooks();
    online::install_online_link_creator();
    online::install_online_regulator();
}

void run_start_delay() {
    platform::Clock& clock = platform::clock();
    const int64_t uptime = clock.boot_ms();
    // The hardware source holds its set-up commands back for 5000 ms after this tick.
    wake_tick().store(static_cast<uint32_t>(uptime));
    Logger& log = ProgramLog();
    // A negative uptime is logged as 0 and, being below the limit, still sleeps. An uptime of
    // 12000 sleeps 8000 ms; 30000 exactly does not sleep.
    const uint64_t shown = static_cast<uint64_t>(uptime < 0 ? 0 : uptime);
    if (uptime >= kNoSleepUptimeMs) {
        log.Log(0, L"uptime = %u miliseconds - no sleep", shown);
    } else {
        log.Log(0, L"uptime = %u miliseconds - sleep %u miliseconds", shown,
                static_cast<uint64_t>(kStartSleepMs));
        clock.sleep_ms(kStartSleepMs);
    }
    wake_tick().store(0);
}

void raise_process_priority() {
    if (platform::set_process_nice(platform::kHighPriorityNice))
        ProgramLog().Log(0, L"Set priority ok");
    else
        ProgramLog().LogLastError(L"Set priority error");
}

// A failed priority change is only logged, so the boards are looked for in either case, before the
// administration starts.
int run_online_unit() {
    raise_process_priority();
    discover_boards(instrument(), instrument_globals().numHwBoards);
    online::OnlineAdmin admin(std::make_unique<online::OnlineSetup>());
    admin.Run();
    return 0;
}

void request_online_stop(int /*signal*/) {
    SharedMemorySegment segment(kStopRequestSegment);
    // In little-endian order these four bytes are the 32-bit number 1.
    const uint8_t stop[4] = {1, 0, 0, 0};
    // An existing segment is reused and made writable first; a new one is created with room for
    // just the request.
    if (segment.Exists()) {
        segment.WriteMakingWritable(stop, sizeof stop);
        return;
    }
    if (segment.Create(sizeof stop))
        segment.Write(stop, sizeof stop);
}

StartOptions engine_start_options() {
    StartOptions options;
    options.engineBuild = true;
    options.afterDriverLoad = run_start_delay;
    options.mainRun = run_online_unit;
    options.showNotice = print_notice;
    options.onTerminationSignal = request_online_stop;
    return options;
}

}  // namespace engine_build
