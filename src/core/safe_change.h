#pragma once
// The three safe-change protocols of the data tree and their recovery.
//
// - A directory being filled or deleted holds the marker file "error.kt7"; a listing
//   that meets a marked directory removes it as the leftover of an interrupted run.
// - A file being deleted is first renamed with ".err" appended; listings delete such
//   leftovers.
// - A file being replaced is written as name + ".tmp" while the old one waits as
//   name + ".bck"; recover_replaced_file at the next access leaves exactly one complete
//   file under the name: the old one, unless the final rename had completed.
//
// Results are Ret codes: 24 for a failed delete, move or copy step unless a step says
// otherwise, 26 when a marker cannot be created, 19 when a directory that should
// remain is missing, 14 for a listing of a missing directory. Steps after a failure are
// not taken, except that replace_file_safe always recovers and the cleaning listings
// pass over failed deletions. A symbolic link is removed as a link, never followed.
// Any thread; no state between calls.

#include <string>
#include <string_view>
#include <vector>

#include "core/dir_iterator.h"
#include "core/long_process_listener.h"
#include "core/ret.h"

namespace r6600 {

// --- Marker protocol ("error.kt7") -------------------------------------------------

// 0 when directory/name exists; otherwise creates it empty (the stream's code, 26, on
// failure).
Ret create_marker_file(std::wstring_view directory, std::wstring_view name);
// Leaves the directory empty but marked: a missing one is created with its parents,
// then marked; an existing one is marked first, then cleared except for the marker.
Ret prepare_dir_safe(std::wstring_view directory, FsError* err);
// Deletes directory/name when it exists (24 on failure); then 0 when the directory
// exists, 19 when it does not.
Ret remove_marker_file(std::wstring_view directory, std::wstring_view name);
Ret remove_error_marker(std::wstring_view directory);
// 0 for a missing directory. Marks it, clears it except for the marker, deletes it.
Ret remove_dir_safe(std::wstring_view directory, ILongProcessListener* listener);
// Appends the subdirectories of directory matching the pattern, leaving out plain
// files and links; a subdirectory holding "error.kt7" is removed from the disk and
// left out; with a required name, a subdirectory lacking that file is left out (and
// kept on the disk). A listing error empties the vector and is returned.
Ret list_valid_subdirs(std::vector<FindData>& entries, std::wstring_view directory,
                       std::wstring_view required_name = {}, std::wstring_view pattern = L"*");

// --- Delete protocol (".err") ------------------------------------------------------

// 0 for a missing path. Renames the file to path + ".err" (unless its name already ends
// so, replacing an older leftover), then deletes it; with a listener, done += its size
// and OnProgress.
Ret remove_file_safe(std::wstring_view path, ILongProcessListener* listener);
// 0 for a missing path; remove_dir_safe for a directory, remove_file_safe otherwise.
Ret remove_path(std::wstring_view path, ILongProcessListener* listener = nullptr);
// When path + ".err" exists, moves it back to the path (replacing).
Ret restore_err_file(std::wstring_view path);
// 0 and nothing done when the path is missing or already ends with the suffix;
// otherwise new_path := path + suffix, an entry of that name is deleted and the path
// moved to it.
Ret rename_with_suffix(std::wstring_view path, std::wstring& new_path, std::wstring_view suffix);
// When the path exists and ends with the suffix, moves it to the name without it.
Ret strip_suffix(std::wstring_view path, std::wstring_view suffix);
// Lists the files: subdirectories are deleted from the disk and left out, files ending
// in ".err" are deleted and left out. A listing error empties the vector and is
// returned.
Ret list_files_clean(std::vector<FindData>& entries, std::wstring_view directory,
                     std::wstring_view pattern = L"*");
// Lists files and subdirectories: a subdirectory holding "error.kt7" is removed and
// left out, a file ending in ".err" deleted and left out.
Ret list_dir_clean(std::vector<FindData>& entries, std::wstring_view directory,
                   std::wstring_view pattern = L"*");

// --- Replace protocol (".tmp", ".bck") ---------------------------------------------

// When the path exists, deletes path.tmp and path.bck; else when path.bck exists,
// deletes path.tmp and moves path.bck to the path; else when path.tmp exists, moves it
// to the path. Failures are passed over.
void recover_replaced_file(std::wstring_view path);
// Copies source over target so that an interruption at any moment leaves one complete
// file for recover_replaced_file: a missing target is copied straight; otherwise the
// copy goes to target.tmp and platform::replace_file puts it in place (flushed to the
// disc, the target moved to target.bck, target.tmp to the target, the folder flushed),
// and target.bck is deleted. A directory under the target's name gives Write.
Ret replace_file_safe(std::wstring_view source, std::wstring_view target,
                      ILongProcessListener* listener);

}  // namespace r6600
