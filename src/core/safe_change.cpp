/*
 * Changes files and folders in steps that leave a recognisable trace on disk, so that an
 * interrupted change can be finished or undone later. Folders carry an error marker while they are
 * being filled or removed, files to be deleted are first renamed to ".err", and a replacement goes
 * through a temporary copy and a ".bck" backup. The cleaning listings remove marked folders and
 * ".err" files they meet, and recover_replaced_file settles what a replacement left behind. The
 * state lives in these names, not in memory.
 */
#include "core/safe_change.h"

#include <sys/stat.h>

#include "core/data_tree_names.h"
#include "core/filesystem.h"
#include "core/paths.h"
#include "core/stream_file.h"
#include "platform/file_replace.h"
#include "platform/path_codec.h"

namespace r6600 {

namespace {

// The entry itself exists (a dangling link included).
bool entry_exists(std::wstring_view path) {
    std::string native;
    struct stat st {};
    // lstat looks at the link and not at its target. A path that cannot be converted to native
    // form counts as absent.
    return platform::path_to_native(path, native) && ::lstat(native.c_str(), &st) == 0;
}

bool is_link(std::wstring_view path) {
    std::string native;
    struct stat st {};
    return platform::path_to_native(path, native) && ::lstat(native.c_str(), &st) == 0 &&
           S_ISLNK(st.st_mode);
}

std::wstring plus(std::wstring_view path, std::wstring_view suffix) {
    std::wstring out(path);
    out += suffix;
    return out;
}

// Appends the entries of the directory matching the pattern and leaves out those keep (given
// the entry and its path) refuses; keep may change the disk. A listing error empties the
// vector and is returned.
template <typename Keep>
Ret list_and_keep(std::vector<FindData>& entries, std::wstring_view directory,
                  std::wstring_view pattern, Keep keep) {
    size_t first = entries.size();
    if (Ret r = list_dir(entries, directory, pattern); r != NoError) {
        entries.clear();
        return r;
    }
    // Walks backwards so that erasing does not shift entries still to be tested, and stops at
    // first so that entries the caller already had stay. With first = 2 and five entries it visits
    // 4, 3 and 2.
    for (size_t i = entries.size(); i-- > first;)
        if (!keep(entries[i], path_join(directory, entries[i].name)))
            entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
    return NoError;
}

// A folder holding "error.kt7" is the remains of a failed conversion: removed (true).
bool drop_failed_conversion(const std::wstring& path) {
    if (!exists_in(path, kErrorMarkerFile))
        return false;
    // The result is ignored: if the removal fails, the folder is still left out of the list, and a
    // later listing that finds the marker tries again.
    remove_dir_safe(path, nullptr);
    return true;
}

// A file ending in ".err" is deleted (true).
bool drop_err_file(const FindData& e, const std::wstring& path) {
    if (!e.name.ends_with(kErrSuffix))
        return false;
    delete_file(nullptr, path);
    return true;
}

}  // namespace

// --- Marker protocol ------------------------------------------------------------------

Ret create_marker_file(std::wstring_view directory, std::wstring_view name) {
    std::wstring path = path_join(directory, name);
    // An existing marker counts as success, so an interrupted operation can be started again on
    // the same folder.
    if (path_exists(path))
        return NoError;
    StreamFile file;
    if (!file.Create(path.c_str()))
        return file.lastError;
    file.Close();
    return NoError;
}

// On success the folder is left marked. The marker has to be taken away with remove_error_marker
// once the content is complete, or list_valid_subdirs and list_dir_clean will remove the folder as
// a failed one.
Ret prepare_dir_safe(std::wstring_view directory, FsError* err) {
    if (!path_exists(directory)) {
        if (Ret r = create_dirs(directory); r != NoError)
            return r;
        return create_marker_file(directory, kErrorMarkerFile);
    }
    // The marker goes in before anything is cleared, so that a stop halfway leaves a folder
    // recognisable as incomplete.
    if (Ret r = create_marker_file(directory, kErrorMarkerFile); r != NoError)
        return r;
    if (!clear_dir(err, directory, kErrorMarkerFile, nullptr))
        return last_error_to_ret(Write);
    return NoError;
}

Ret remove_marker_file(std::wstring_view directory, std::wstring_view name) {
    std::wstring path = path_join(directory, name);
    // A marker that is already gone is no error. entry_exists also finds a dangling link, which
    // would otherwise stay behind.
    if (entry_exists(path) && !delete_file(nullptr, path))
        return Write;
    // ValidityError tells the caller that the folder itself has vanished, even though no marker is
    // left.
    return path_exists(directory) ? NoError : ValidityError;
}

Ret remove_error_marker(std::wstring_view directory) {
    return remove_marker_file(directory, kErrorMarkerFile);
}

Ret remove_dir_safe(std::wstring_view directory, ILongProcessListener* listener) {
    // Links come first, because creating the marker and clearing through a link would change the
    // folder it points to.
    if (is_link(directory))
        return remove_dir(directory, listener);  // the link alone
    if (!path_exists(directory))
        return NoError;
    if (Ret r = create_marker_file(directory, kErrorMarkerFile); r != NoError)
        return r;
    if (!clear_dir(nullptr, directory, kErrorMarkerFile, listener))
        return last_error_to_ret(Write);
    if (!delete_dir(nullptr, directory, listener))
        return last_error_to_ret(Write);
    return NoError;
}

Ret list_valid_subdirs(std::vector<FindData>& entries, std::wstring_view directory,
                       std::wstring_view required_name, std::wstring_view pattern) {
    return list_and_keep(entries, directory, pattern,
                         [&](const FindData& e, const std::wstring& path) {
                             // The order matters: drop_failed_conversion deletes from disk and
                             // must see folders only. Plain files, and folders without the
                             // required name, are left out of the list but stay on disk.
                             if (!e.IsDirectory() || drop_failed_conversion(path))
                                 return false;
                             return required_name.empty() || exists_in(path, required_name);
                         });
}

// --- Delete protocol ------------------------------------------------------------------

Ret remove_file_safe(std::wstring_view path, ILongProcessListener* listener) {
    // Renaming first takes the file away from its own name in one step. If the deletion then
    // fails, Write is returned and the file remains under ".err", where restore_err_file can bring
    // it back or a cleaning listing deletes it.
    if (!entry_exists(path))
        return NoError;
    std::wstring victim(path);
    // A path already ending in ".err" is deleted directly, so no ".err.err" arises.
    if (!path.ends_with(kErrSuffix)) {
        victim += kErrSuffix;
        if (entry_exists(victim) && !delete_file(nullptr, victim))
            return Write;
        if (!move_file(nullptr, path, victim))
            return Write;
    }
    // remove_file takes the size first and reports it after the deletion.
    return remove_file(victim, listener) == NoError ? NoError : Write;
}

Ret remove_path(std::wstring_view path, ILongProcessListener* listener) {
    std::string native;
    struct stat st {};
    // lstat makes a link to a folder count as a non-folder, so it goes to remove_file_safe, which
    // renames and removes the link itself. An absent path is success.
    if (!platform::path_to_native(path, native) || ::lstat(native.c_str(), &st) != 0) {
        return NoError;
    }
    if (S_ISDIR(st.st_mode))
        return remove_dir_safe(path, listener);
    return remove_file_safe(path, listener);
}

Ret restore_err_file(std::wstring_view path) {
    std::wstring err = plus(path, kErrSuffix);
    if (entry_exists(err) && !move_file(nullptr, err, path))
        return Write;
    return NoError;
}

Ret rename_with_suffix(std::wstring_view path, std::wstring& new_path, std::wstring_view suffix) {
    // new_path stays untouched on this early success, so NoError alone does not tell that it was
    // set. Past this point it is set even if the rename fails. The path must not view new_path,
    // which is overwritten before the path is last used.
    if (!entry_exists(path) || path.ends_with(suffix))
        return NoError;
    new_path = plus(path, suffix);
    if (entry_exists(new_path) && !delete_file(nullptr, new_path))
        return Write;
    if (!move_file(nullptr, path, new_path))
        return Write;
    return NoError;
}

Ret strip_suffix(std::wstring_view path, std::wstring_view suffix) {
    if (!entry_exists(path) || !path.ends_with(suffix))
        return NoError;
    if (!move_file(nullptr, path, path.substr(0, path.size() - suffix.size())))
        return Write;
    return NoError;
}

Ret list_files_clean(std::vector<FindData>& entries, std::wstring_view directory,
                     std::wstring_view pattern) {
    return list_and_keep(entries, directory, pattern,
                         [](const FindData& e, const std::wstring& path) {
                             if (e.IsDirectory()) {
                                 // Listing has a side effect here: delete_dir is called on each
                                 // matching subfolder, marked or not. Use this on folders meant to
                                 // hold files alone; list_dir_clean keeps unmarked subfolders.
                                 delete_dir(nullptr, path, nullptr);
                                 return false;
                             }
                             return !drop_err_file(e, path);
                         });
}

Ret list_dir_clean(std::vector<FindData>& entries, std::wstring_view directory,
                   std::wstring_view pattern) {
    return list_and_keep(entries, directory, pattern,
                         [](const FindData& e, const std::wstring& path) {
                             if (e.IsDirectory())
                                 return !drop_failed_conversion(path);
                             return !drop_err_file(e, path);
                         });
}

// --- Replace protocol -----------------------------------------------------------------

void recover_replaced_file(std::wstring_view path) {
    std::wstring tmp = plus(path, kTmpSuffix);
    std::wstring bck = plus(path, kBckSuffix);
    // An existing target wins, and both helpers are leftovers. Without it the backup is preferred,
    // since the temporary file may be an unfinished copy; the temporary file becomes the target
    // only when it is all that remains.
    if (entry_exists(path)) {
        if (entry_exists(tmp))
            delete_file(nullptr, tmp);
        if (entry_exists(bck))
            delete_file(nullptr, bck);
    } else if (entry_exists(bck)) {
        if (entry_exists(tmp))
            delete_file(nullptr, tmp);
        move_file(nullptr, bck, path);
    } else if (entry_exists(tmp)) {
        move_file(nullptr, tmp, path);
    }
}

Ret replace_file_safe(std::wstring_view source, std::wstring_view target,
                      ILongProcessListener* listener) {
    // With no old content to protect, the copy goes straight to the target, and its own error code
    // is returned. Later failures are reported as Write.
    if (!path_exists(target))
        return copy_file_counted(source, target, listener, nullptr);
    // A directory under the target's name is not ours to replace: moving it aside and
    // reporting success would hide it under ".bck" for good.
    if (is_directory(target))
        return Write;

    // Clears the helper files of an earlier run, so that their names are free for this one.
    recover_replaced_file(target);
    std::wstring tmp = plus(target, kTmpSuffix);
    std::wstring bck = plus(target, kBckSuffix);

    // The target has not been touched yet, so after a failed copy the recovery finds it in place
    // and just deletes the partial temporary file.
    if (copy_file_counted(source, tmp, listener, nullptr) != NoError) {
        recover_replaced_file(target);
        return Write;
    }
    // The copy reaches the disc before the renames make it the target, and the target keeps
    // its old content under ".bck" until the new one is in place.
    Ret r = Write;
    if (platform::replace_file(tmp, target, bck) == platform::Replaced::Done) {
        r = NoError;
        delete_file(nullptr, bck);
    }
    // Runs after failure too: if the target was already moved to ".bck" and the new file did not
    // arrive, this puts the old content back. After success it removes a backup that could not be
    // deleted above.
    recover_replaced_file(target);
    return r;
}

}  // namespace r6600
