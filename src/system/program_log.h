#pragma once
// The program log: the one global Logger that every part of the program writes into,
// its start at program start, the last-error helpers, and the engine build's buffer of
// recent lines.
//
// ProgramLog exists from its first use to the end of the process (it is never
// destroyed, so threads that still log at exit find it intact). It installs itself as
// the utility layer's log sink (core/log_sink.h), so the error objects of this
// library write their lines into it.
//
// SendingLogBuffer: one library serves every program, so the measurement engine turns it
// on at start (set_engine_build); loggers with the forward switch copy their lines into
// it while the "LOG" setting "use sending logs" is on (set_use_sending_logs). Other
// programs keep no such buffer.

#include <cstdint>
#include <string>

#include "system/log_line_buffer.h"
#include "system/logger.h"

// The program log.
Logger& ProgramLog();
// Makes ProgramLog the utility layer's log sink again (core/log_sink.h), replacing
// any other; the first use of ProgramLog and start_program_log do it.
void install_program_log_sink();

// Opens ProgramLog as the program start does, once, after the settings store has set its
// level: log_dir/<start stamp>".log", 100000 lines per file, 10 files when level 1 is
// enabled and 2 otherwise, forward switch on, tag "L"; then logs "Signal Analyser
// started..." (the engine: "Meas Engine started...") and "Version: %s" at level 0. Needs
// init_app_paths; throws what Logger::Open throws.
void start_program_log(const std::wstring& version);

// The measurement engine's switch: makes SendingLogBuffer exist and the start line the
// engine's. Set once at start, before other threads run.
void set_engine_build(bool engine);
bool is_engine_build();
// The buffer of recent lines in the engine build; null in every other program.
LogLineBuffer* SendingLogBuffer();
// The "LOG" setting "use sending logs" (the settings store sets it).
void set_use_sending_logs(bool on);
bool use_sending_logs();

// Into ProgramLog at level 0: "%s: %d (%s)" with the text ("Last error" when empty), the
// calling thread's last error (recorded at the failing call) and its system text.
void log_last_error(const std::wstring& text);
// The same with a given error number.
void log_error_code(uint32_t code, const std::wstring& text);
