#pragma once
// Reading a whole file into memory for the readers that repair a damaged file from another
// copy (a backup, the file before the last save) or replace a missing one by defaults.
//
// Whether the copy may take the file's place depends on why the reading failed, and this
// reader is where that is decided. A file that is missing, or whose bytes were read and then
// fail the caller's parsing or checks, is damaged: the caller repairs it as it always has. A
// file that could not be opened or read (no free descriptor, an input/output error of
// removable media, no permission) is unreadable: it may be whole and newer than any copy,
// so the caller answers the failure and changes nothing on the disc. The same reading done
// again later then finds the file as the last save left it.
//
// The bytes are parsed from memory afterwards (StreamMem), so a failure of the parsing can
// only come from the bytes. Any thread; no state.

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/ret.h"

namespace r6600 {

enum class FileRead {
    Read,        // bytes holds the whole file
    Missing,     // there is no such file (ENOENT): code 26, as a failed open gives
    Unreadable,  // code 26 when it could not be opened, 25 when reading failed
};

struct WholeFile {
    FileRead state = FileRead::Missing;
    Ret code = FileDescriptor;  // NoError when read
    std::vector<uint8_t> bytes;
};

// The system error of a failure is recorded (platform/last_error.h). A folder, and a file
// too big to be read whole (2 GiB or more), are unreadable (25).
WholeFile read_whole_file(std::wstring_view path);

}  // namespace r6600
