#pragma once
// Replacing a file of a project folder without ever truncating it in place: the new
// content goes to the file's name with ".tmp" appended and is put in place by
// platform::replace_file (flushed to the disc, renamed over the file, the folder flushed).
// An interruption leaves the old file or the new one whole, never a mix.
// A failed save removes its temporary file and keeps the old file. Results are Ret codes
// (24 as the fallback); the system's last error is recorded at the failing call. Any
// thread; no state.

#include <string_view>

#include "core/ret.h"

namespace r6600 {

// The whole new content of the file.
Ret save_file_replacing(std::wstring_view path, std::string_view bytes);

// The last steps for a temporary file written (and closed) by the caller: flushes it to
// the disc and renames it over target, then flushes the folder. On failure the temporary
// file is removed.
Ret commit_replacing(std::wstring_view temp, std::wstring_view target);

}  // namespace r6600
