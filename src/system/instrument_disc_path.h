#pragma once
// Where the instrument disc is now, without waiting: the root of the removable volume
// labelled as the instrument's (r6600::find_instrument_drive), otherwise the directory
// "KT9_DISC" of the work directory (AppPaths::disc_fallback_dir), created when it is
// missing. Empty only when there is neither a labelled volume nor a fallback directory
// (init_app_paths has not run). The settings store looks there for the settings files to
// import at start. In the engine build (is_engine_build) only the labelled volume counts,
// and only while "use flash" is on: otherwise the answer is empty and "KT9_DISC" is never
// made. Any thread.

#include <string>

std::wstring instrument_disc_path();
