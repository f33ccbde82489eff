#pragma once
// File-system operations of the core library: directory trees (clear, copy, delete,
// size), single files (copy, move, delete), directory creation, free space, listings
// and a few predicates.
//
// Paths are wide text in memory and UTF-8 on disk, converted reversibly by
// platform/path_codec (names that are not UTF-8 survive listing, copy and delete), and
// joined with "/". Operations come in two layers:
//  - primitives return a success flag and, when the caller passes an FsError, fill it
//    on failure (errno, the operation's name, the source line, kFsErrorFile and the
//    path or "source -> target"); a successful call leaves it untouched;
//  - Ret wrappers map the failure with last_error_to_ret(24) (core/ret.h) right away.
// Primitives stop at the first failing step; what was done before stays done.
//
// Symbolic links inside a tree are never followed: clearing or deleting removes the
// link itself, sizes count nothing for it, copying recreates it as a link. A path the
// caller names itself is taken as given (a data directory may be a link).
//
// Long operations report to an optional listener (not owned) and stop, with success,
// when its cancel flag is set; only a file copy cut short by the flag fails (and
// removes its partial target). No locks, no state between calls; any thread.

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "core/dir_iterator.h"
#include "core/long_process_listener.h"
#include "core/ret.h"

namespace r6600 {

// The source name an FsError of this layer carries.
inline constexpr char kFsErrorFile[] = "R6600_Filesystem";

// --- Primitives (FsError may be null) ---------------------------------------------

// unlink; a directory is refused.
bool delete_file(FsError* err, std::wstring_view path);
// mkdir; an existing path fails (9), a missing parent too (11).
bool create_dir(FsError* err, std::wstring_view path);
// A missing path is created as by create_dir (failing as "r6600::create_dir"); an
// existing directory is success; an existing path that is not a directory fails with
// code 80.
bool create_dir_inoexist(FsError* err, std::wstring_view path);
// rename, replacing an existing target file. A directory is never moved onto an
// existing entry; across file systems the move fails (EXDEV).
bool move_file(FsError* err, std::wstring_view source, std::wstring_view target);
// The same, but nothing ever replaces an existing entry: an existing target fails (EEXIST,
// which last_error_to_ret maps to 9).
bool move_file_no_replace(FsError* err, std::wstring_view source, std::wstring_view target);
// Copies a file's content, permission bits and last-write time, block by block,
// advancing listener->current and calling OnProgress after each block. A set cancel
// flag, or any failure, removes the partial target and fails. fail_if_exists refuses an
// existing target (9); otherwise it is overwritten.
bool copy_file(FsError* err, std::wstring_view source, std::wstring_view target,
               bool fail_if_exists, ILongProcessListener* listener);
// Bytes available to the caller on the volume of the directory.
bool space(FsError* err, std::wstring_view directory, uint64_t& free_bytes);
// Adds the size of every regular file below the directory, recursively.
bool sum_dir_size(FsError* err, std::wstring_view directory, uint64_t& total);
// Deletes everything below the directory and keeps the directory.
bool clear_dir(FsError* err, std::wstring_view directory, ILongProcessListener* listener);
// The same, but an entry of the top directory named exactly kept_name stays.
bool clear_dir(FsError* err, std::wstring_view directory, std::wstring_view kept_name,
               ILongProcessListener* listener);
// clear_dir, then the directory itself (a link is removed as such). A cancelled
// clearing leaves the directory and succeeds.
bool delete_dir(FsError* err, std::wstring_view directory, ILongProcessListener* listener);
// Copies the tree below source into target (created first when create_target is set).
// An existing target file fails the copy at that file.
bool copy_dir(FsError* err, std::wstring_view source, std::wstring_view target, bool create_target,
              ILongProcessListener* listener);

// --- Predicates and sizes (no error reporting) -----------------------------------

bool path_exists(std::wstring_view path);  // access(F_OK): follows links
bool is_directory(std::wstring_view path);
bool is_file(std::wstring_view path);        // exists and is not a directory
uint64_t file_size(std::wstring_view path);  // 0 when it cannot be read
// True when the path does not exist or holds no entry.
bool is_empty_dir(std::wstring_view path);
bool is_directory_entry(const FindData& entry);
// For a directory the sum_dir_size of the path, else the entry's size.
uint64_t entry_size(std::wstring_view path, const FindData& entry);
void add_dir_size(uint64_t& total, std::wstring_view path);
// Nothing for a missing path, the size of a file, the tree's sum for a directory.
void add_path_size(uint64_t& total, std::wstring_view path);

// Flushes a file's or a directory's data to the disk (fsync).
bool sync_path(std::wstring_view path);

// --- Ret wrappers ----------------------------------------------------------------
// A Ret is 0 on success: test "!= 0" for a failure (the enum converts to bool).

// copy_dir into an existing target.
Ret copy_dir_tree(std::wstring_view source, std::wstring_view target,
                  ILongProcessListener* listener, FsError* err);
// The keeping form of clear_dir.
Ret clear_dir_except(std::wstring_view directory, std::wstring_view kept_name, FsError* err,
                     ILongProcessListener* listener);
// copy_file; on success, with a listener, current := 0, done += the source's size and
// OnProgress.
Ret copy_file_counted(std::wstring_view source, std::wstring_view target,
                      ILongProcessListener* listener, FsError* err, bool fail_if_exists = true);
// delete_dir without an FsError.
Ret remove_dir(std::wstring_view directory, ILongProcessListener* listener);
// delete_dir when is_empty_dir holds (so a missing directory fails); otherwise 0.
Ret remove_dir_if_empty(std::wstring_view directory);
// unlink; 24 on failure. With a listener: done += the size, OnProgress.
Ret remove_file(std::wstring_view path, ILongProcessListener* listener);
// 0 for a missing path; a directory through delete_dir, anything else (a link
// included) through remove_file.
Ret remove_path_plain(std::wstring_view path, ILongProcessListener* listener = nullptr);
// Creates a directory with its missing parents. 12 for an empty path or one ending in
// a blank or "."; 9 when it exists.
Ret create_dirs(std::wstring_view path);
// 0 when the path exists and is not a file, otherwise create_dirs.
Ret ensure_dir(std::wstring_view path);
// The bool form of ensure_dir.
bool ensure_dir_exists(std::wstring_view path);
// Creates a new, empty file; an existing one fails (9). The name checks of create_dirs.
Ret create_new_file(std::wstring_view path);

// Text files in Windows text mode: reading turns CRLF into LF, writing LF into CRLF, so
// the files stay byte-compatible with the instrument's. Null when the file cannot be
// opened. Close with close_text_file.
FILE* open_text_read(std::wstring_view path);
FILE* open_text_write(std::wstring_view path);
int close_text_file(FILE* file);

// Appends the entries of the directory whose names match the pattern (Windows
// wildcards "*" and "?", case-insensitive; "*.*" also matches names without a dot).
// 14 when the directory does not exist (the vector untouched); 24 (or the mapped
// error) when it cannot be listed; 0 otherwise, also when nothing matches.
Ret list_dir(std::vector<FindData>& entries, std::wstring_view directory,
             std::wstring_view pattern);
// Whether a name matches a pattern as list_dir matches it.
bool wildcard_match(std::wstring_view pattern, std::wstring_view name);
// Ascending by name, comparing UTF-16 code units (case-sensitive).
void sort_by_name(std::vector<FindData>& entries);
// Ascending by last-write time (equal times by name).
void sort_by_time(std::vector<FindData>& entries);

}  // namespace r6600
