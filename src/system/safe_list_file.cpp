#include "system/safe_list_file.h"

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include "core/filesystem.h"
#include "core/log_sink.h"
#include "core/stream_file.h"
#include "core/stream_mem.h"
#include "core/whole_file.h"
#include "platform/last_error.h"
#include "system/file_operations.h"
#include "system/message_box.h"
#include "system/ret_errors.h"
#include "system/utility_texts.h"

namespace utils {

namespace {

enum class LoadResult { Loaded, Missing, Damaged, Unreadable, Aborted };

LoadResult load_file(const StreamReader& read, const std::wstring& path, const ListTitle& title,
                     bool from_backup) {
    r6600::WholeFile file = r6600::read_whole_file(path);
    if (file.state == r6600::FileRead::Missing)
        return LoadResult::Missing;
    const platform::LastError cause = platform::last_error();
    try {
        log_format(L"Loading %s...", path);
        if (file.state == r6600::FileRead::Unreadable) {
            platform::set_last_error(cause);
            throw_if_failed(file.code);
        }
        r6600::StreamMem stream;
        if (!stream.AttachVector(&file.bytes))
            throw_if_failed(stream.lastError);
        read(stream);
        throw_if_failed(stream.lastError);
        log_format(L"%s loaded", path);
        return LoadResult::Loaded;
    } catch (const UtilsErrorUserAbort&) {
        return LoadResult::Aborted;
    } catch (const UtilsError& error) {
        const std::wstring text = (from_backup ? texts::err_loading_backup()
                                               : texts::err_loading()) +
                                  L"\n" + title.Text();
        UtilsError::Wrap(text, L"Error loading " + path, error).Show();
    } catch (...) {
    }
    return file.state == r6600::FileRead::Unreadable ? LoadResult::Unreadable : LoadResult::Damaged;
}

}  // namespace

void save_stream_safely(const StreamWriter& write, const std::wstring& path,
                        const ListTitle& title, bool safe) {
    if (safe && !file_exists(path))
        safe = false;
    const std::wstring temp = temp_path_of(path);
    const std::wstring target = safe ? temp : path;
    try {
        log_format(L"Saving %s...", path);
        {
            r6600::StreamFile file;
            if (!file.Create(target.c_str()))
                throw_if_failed(file.lastError != r6600::NoError ? file.lastError
                                                                 : r6600::FileDescriptor);
            throw_if_failed(file.lastError);
            write(file);
            throw_if_failed(file.lastError);
            file.Close();
        }
        if (safe) {
            const std::wstring backup = backup_path_of(path);
            replace_file(temp, path, backup);
            delete_path(backup);
        }
        log_format(L"%s saved", path);
        return;
    } catch (const UtilsErrorUserAbort&) {
    } catch (const UtilsError& error) {
        UtilsError::Wrap(texts::err_saving() + L"\n" + title.Text(), L"Error saving " + path, error)
            .Show();
    } catch (...) {
    }
    // The recovery never reads the temporary file; the old file, or its backup, is whole.
    if (safe)
        r6600::remove_file(temp, nullptr);
}

bool load_stream_with_recovery(const StreamReader& read, const std::function<void()>& clear,
                               const std::wstring& path, const ListTitle& title, bool recover,
                               bool from_backup) {
    const LoadResult result = load_file(read, path, title, from_backup);
    // A file that could not be read may be the newest save: the backup must not replace it,
    // and neither may the list.
    if (result == LoadResult::Aborted || result == LoadResult::Unreadable)
        return false;
    if (!recover)
        return true;
    const std::wstring backup = backup_path_of(path);
    if (!file_exists(backup))
        return true;
    try {
        if (result == LoadResult::Loaded) {
            // The save completed its moves: the file in place is the newer one.
            delete_path(backup);
            return true;
        }
        show_message(texts::loading_backup(), title.Text(), 0);
        // The backup replaces whatever a failed read left in the list.
        clear();
        const LoadResult from_backup_result = load_file(read, backup, title, true);
        if (from_backup_result != LoadResult::Loaded)  // both copies stay on disk
            return from_backup_result != LoadResult::Aborted &&
                   from_backup_result != LoadResult::Unreadable;
        delete_path(path);
        move_file(backup, path);
    } catch (const UtilsErrorUserAbort&) {
    } catch (const UtilsError& error) {
        error.Show();
    } catch (...) {
    }
    return true;
}

}  // namespace utils
