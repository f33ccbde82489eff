#include "system/instrument_disc_path.h"

#include "instrument/instrument_globals.h"
#include "core/drives.h"
#include "core/filesystem.h"
#include "system/app_paths.h"
#include "system/program_log.h"

std::wstring instrument_disc_path() {
    // The online unit's engine exchanges only with a labelled drive, and only while "use
    // flash" is on: it never makes a directory of its own for it.
    if (is_engine_build() && !instrument_globals().useFlash)
        return std::wstring();
    std::wstring root = r6600::find_instrument_drive();
    if (!root.empty() || is_engine_build())
        return root;
    std::wstring fallback = app_paths().disc_fallback_dir;
    // A directory that cannot be made is still the answer: its users report the failure.
    if (!fallback.empty() && !r6600::path_exists(fallback))
        r6600::create_dirs(fallback);
    return fallback;
}
