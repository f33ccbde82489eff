#pragma once
// Whole-file reads and writes, directory creation, deletion, moves and size checks that
// report failures as utility errors (utils_error.h).
//
// Every failure throws once, with a translated display text (an entry of the section
// "Messages" followed by the path: "%s (%s)", for a move "%s (%s, %s)") and an English log
// text with the same information; system failures carry the system error number recorded
// at the failing call. Paths are wide texts joined with "/". No locks; any thread.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/ret.h"
#include "system/utils_error.h"

namespace utils {

// The whole file in Windows text mode: carriage return and line feed pairs become line
// feeds (a lone carriage return stays) and a Ctrl+Z byte ends the content. Throws
// UtilsErrorWinError (open or read failure); out is then unchanged.
void read_file(const std::wstring& path, std::string& out);

// Writes the text up to its first NUL in Windows text mode (line feeds become carriage
// return and line feed). An existing regular file is replaced only when the new content
// is complete on disk (a temporary file beside it, flushed and renamed over it); a
// device or other special file is written in place. Throws UtilsErrorWinError.
void write_file(const std::wstring& path, const std::string& text);

// True when the file or directory exists; always false for paths of 260 UTF-16 units or
// more.
bool file_exists(const std::wstring& path);

// True when the path names a regular file (links followed): no directory, device or pipe.
bool is_regular_file(const std::wstring& path);

// True when directory/name exists or an entry of the directory has the name without regard
// to letter case: the instrument disc and older data trees cannot hold two such names.
// Never throws; a directory that cannot be listed holds no such entry.
bool name_taken_in(std::wstring_view directory, std::wstring_view name);

// The name of the directory's entry that has the name without regard to letter case: the
// name itself when directory/name exists, else the first such entry's own spelling; empty
// when there is none. Never throws.
std::wstring entry_named(std::wstring_view directory, std::wstring_view name);

// The one check of a typed name before it becomes an entry of the directory (a new, copied
// or renamed project or record): InvalidName when it is no plain name (blank, or holding one
// of the excluded characters, which a PC keyboard still types), ItemExists when the name is
// taken in any letter case (name_taken_in), NoError otherwise. A rename that changes only the
// letter case is refused too: on the file systems the names travel to the new spelling is
// the old folder itself, so the move has no target of its own.
r6600::Ret check_new_name(std::wstring_view directory, std::wstring_view name);

// True as soon as the sizes of the files in the directory and all its subdirectories add
// up to the limit (so a limit of 0 is reached at the first file, even an empty one);
// false for a missing directory or one without files. Links are not followed.
bool dir_size_exceeds(const std::wstring& directory, uint64_t limit);

// Creates one directory (its parent must exist); with accept_existing an existing entry
// counts as success. Throws UtilsErrorWinError. Returns true.
bool create_single_directory(const std::wstring& path, bool accept_existing);
// Creates the missing parents (first) and the directory; the flag as above for the
// directory itself.
void create_directory_tree(const std::wstring& path, bool accept_existing);
// Makes sure the directory exists (nothing to do when it exists and is not a file),
// creating missing parents.
void create_directory(const std::wstring& path);
// Deletes a file, or a directory with everything below it; a missing path is success.
void delete_path(const std::wstring& path);
// Moves or renames the file, replacing an existing target. Like the system's move
// without copying, it fails across file systems.
void move_file(const std::wstring& from, const std::wstring& to);
// Puts a finished temporary file in place of path so that the change reaches the disc
// (platform::replace_file), first moving path to old when old is given. A failed rename
// throws as move_file does for that move; a failed flush throws the write error of the
// system's last error.
void replace_file(const std::wstring& temp, const std::wstring& path,
                  const std::wstring& old = std::wstring());

// Stands for setting the creation time of an existing file to now. Linux keeps no
// settable creation time, so the file is only checked to exist and every time stays as
// it is. Throws UtilsErrorWinError when the file cannot be opened.
void SetFileCreationToCurrentTime(const std::wstring& path);

// The path followed by ".backup" and by ".tmp": the companions of a file replaced
// safely.
std::wstring backup_path_of(const std::wstring& path);
std::wstring temp_path_of(const std::wstring& path);

}  // namespace utils

// Removes each direct subdirectory whose files total 0 bytes and that is empty (a
// subdirectory holding empty files or empty subdirectories stays). Files directly in the
// directory are not touched; a failed removal is passed over.
void remove_empty_log_dirs(const std::wstring& directory);
