#include "system/instrument_disc_path.h"

#include "core/drives.h"
#include "core/filesystem.h"
#include "system/app_paths.h"

std::wstring instrument_disc_path() {
    std::wstring root = r6600::find_instrument_drive();
    if (!root.empty())
        return root;
    std::wstring fallback = app_paths().disc_fallback_dir;
    // A directory that cannot be made is still the answer: its users report the failure.
    if (!fallback.empty() && !r6600::path_exists(fallback))
        r6600::create_dirs(fallback);
    return fallback;
}
