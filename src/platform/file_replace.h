#pragma once
// Putting a new file in place of an old one so that the change survives a crash or a power
// cut, in place of MoveFileExW with MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH.
// Every save that writes a temporary file and renames it over its target ends here.
//
// The caller writes the whole new content into a temporary file in the target's folder and
// closes it (an open descriptor does no harm). replace_file then:
//  1. flushes the temporary file's data to the disc (fsync), so that the name can never
//     reach the disc before the content it names;
//  2. when a name for the old file is given: renames the target to it (replacing an older
//     file of that name); a missing target is passed over;
//  3. renames the temporary file over the target, which readers see happen at once: the
//     old file or the new one, never a mix;
//  4. flushes the folder (fsync), so that the renames are on the disc before the save is
//     reported done. A file system that cannot flush a folder (EINVAL, ENOTSUP) counts as
//     flushed.
// A failing step stops the replacement, records the system error (platform/last_error.h)
// and is answered; nothing is undone: the temporary file stays for the caller to remove,
// and after a failed step 3 the old file is under the old name given.
//
// Paths are the bytes the kernel stores (or wide text converted by platform/path_codec);
// the temporary and old names must be in the target's folder. No state; any thread.

#include <string>
#include <string_view>

namespace platform {

enum class Replaced {
    Done,              // the new file is in place, and that is on the disc
    NotFlushed,        // the temporary file could not be flushed (or the folder opened): no rename
    OldNotMoved,       // the target could not take the old name: no rename
    NotRenamed,        // the temporary file could not take the target's name
    FolderNotFlushed,  // the renames are done, but the folder could not be flushed
};

Replaced replace_file(const std::string& temp, const std::string& target,
                      const std::string& old = {});

// A function called between steps 2 and 3 when an old name is given (the target then has
// only its old name): how a test stops a process at the one moment a replacement leaves
// no file under the target's name. None by default; set before other threads run.
using BetweenRenamesHook = void (*)();
void set_between_renames_hook(BetweenRenamesHook hook);
// The same for wide paths; a path no file name can hold fails at the first step (EILSEQ).
Replaced replace_file(std::wstring_view temp, std::wstring_view target, std::wstring_view old = {});
// The same for names relative to a folder open as a descriptor (not closed here).
Replaced replace_file_at(int folder, const std::string& temp, const std::string& target,
                         const std::string& old = {});

}  // namespace platform
