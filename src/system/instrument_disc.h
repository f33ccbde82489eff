#pragma once
// Paths on the instrument disc (the removable drive labelled as the instrument's) and
// free file names.
//
// Waiting for the disc shows a window, which the file-task layer above provides: it
// installs its waiting function here (set_instrument_disc_wait). Without it the disc is
// looked up once, without waiting (r6600::find_instrument_drive). UI thread.

#include <string>

#include "system/utils_error.h"

// Returns the root of the instrument disc, waiting for the user to insert it; empty when
// there is none (the user cancelled or the waiting gave up).
using InstrumentDiscWait = std::wstring (*)();

// Installs the waiting function (null removes it); returns the previous one.
InstrumentDiscWait set_instrument_disc_wait(InstrumentDiscWait wait);

// The root of the instrument disc through the installed waiting function, or the
// mounted disc found now; empty when there is none.
std::wstring wait_for_instrument_disc();

namespace utils {

// Replaces the directory name by its path below the root of the instrument disc. Without
// a disc the name is cleared and a UtilsError ("KT9_DISC not found") is thrown.
void instrument_disc_dir(std::wstring& name);

// Leaves the base name unchanged when directory/base+extension does not exist; otherwise
// replaces it by the first free numbered form: base_(01), base_(02), ... base_(100), ...
// Throws UtilsError after 1,000,000 tries. An empty directory means the current one.
void unique_file_name(const std::wstring& directory, std::wstring& base,
                      const std::wstring& extension);

}  // namespace utils
