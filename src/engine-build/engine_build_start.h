#pragma once
// The start of Mestro, the online unit's windowless measurement engine: the same start as
// the analyser's (start/program_start.h) with the engine's differences.
//
// - After the USB driver table is loaded: the start delay. The boot time (64-bit, the
//   platform clock's boot_ms) is kept as the hardware source's start tick (wake_tick)
//   while the delay lasts; below 30000 ms "uptime = %u miliseconds - sleep %u miliseconds"
//   is logged and 8000 ms of the platform clock pass, else "uptime = %u miliseconds - no
//   sleep"; then the tick is 0 again.
// - A second instance (the single-instance lock taken): "Another instance of the
//   application is already running" goes to the log and to standard error, and the program
//   ends with 0. The unit has no display, so there is no box that nobody could close.
// - The main run: the process priority is raised ("Set priority ok", or "Set priority
//   error" with the system error, and the run goes on at normal priority), then the online
//   administration runs until the online server's stop request ("R5100_STOP_RQ").
//   SIGTERM, SIGINT and SIGHUP write the same stop request (1), so Ctrl-C in a console
//   that runs the server and the engine ends both cleanly.
// - "proj:" runs head-less exactly as in the analyser (no lock, priority or online
//   administration).
//
// Main thread only.

#include <cstdint>

#include "start/program_start.h"

namespace engine_build {

inline constexpr int64_t kNoSleepUptimeMs = 30000;
inline constexpr int64_t kStartSleepMs = 8000;

// Registers what the engine build adds to the lower libraries: the online boards
// creator, the online link and save regulator, the serial boards of the devices, the
// temperature board, the head-less runner, and the engine's default of the sensor block's
// "wait trig timeout" (10). Before anything else runs, after set_engine_build(true).
void install_engine_build_hooks();

// The start delay described above.
void run_start_delay();
// Raises the process to high priority, logging the outcome.
void raise_process_priority();
// The main run: priority, then the online administration until a stop request; 0.
int run_online_unit();
// Writes stop request 1 into "R5100_STOP_RQ" (making the segment when it is missing).
void request_online_stop(int signal);

// The start options of Mestro.
StartOptions engine_start_options();

}  // namespace engine_build
