/*
 * Reads and writes whole text files over POSIX calls, and looks up, creates, moves, replaces and
 * deletes paths, turning failures of the changing operations into exceptions. Wide paths are
 * converted to native byte strings before a system call sees them. A failing call has its error
 * stored by record_last_error, and the throw helpers build the exception from that record, so
 * cleanup such as closing a descriptor can come in between. Directory creation and deletion that
 * return a result code pass through wrap_core_failure instead. The lookup and size queries walk
 * directories and answer with plain values.
 */
#include "system/file_operations.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include "core/dir_iterator.h"
#include "core/filesystem.h"
#include "core/paths.h"
#include "core/stream_file.h"
#include "platform/file_replace.h"
#include "platform/last_error.h"
#include "platform/path_codec.h"
#include "platform/utf16.h"
#include "system/dir_enumerator.h"
#include "system/path_helpers.h"
#include "system/ret_errors.h"
#include "system/text_helpers.h"
#include "system/utility_texts.h"

namespace utils {

namespace {

constexpr char kCtrlZ = 0x1A;
// Windows' limit of a path (MAX_PATH), in UTF-16 units.
constexpr std::size_t kMaxPath = 260;

// "%s (%s)": the message followed by the path.
std::wstring with_path(const std::wstring& message, const std::wstring& path) {
    return fmt::sprintf(L"%s (%s)", message, path);
}

[[noreturn]] void throw_open_error(const std::wstring& path) {
    // The error number comes from the recorded last error, not from an argument, so a caller must
    // record its own failure before it gets here.
    throw UtilsErrorWinError::FromLastError(with_path(texts::err_open_file(), path),
                                            fmt::sprintf(L"Error while opening file (%s)", path));
}

[[noreturn]] void throw_read_error(const std::wstring& path) {
    throw UtilsErrorWinError::FromLastError(with_path(texts::err_read_file(), path),
                                            fmt::sprintf(L"Error while reading file (%s)", path));
}

[[noreturn]] void throw_write_error(const std::wstring& path) {
    throw UtilsErrorWinError::FromLastError(with_path(texts::err_write_file(), path),
                                            with_path(L"Error while writing file", path));
}

[[noreturn]] void throw_move_error(const std::wstring& from, const std::wstring& to) {
    throw UtilsErrorWinError::FromLastError(
        fmt::sprintf(L"%s (%s, %s)", texts::err_move_file(), from, to),
        fmt::sprintf(L"Error while moving file (%s, %s)", from, to));
}

// Writes all bytes, going on after partial writes; false (last error recorded) on
// failure.
bool write_all(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        // A signal arrived before anything was written; done is unchanged, so the same range is
        // tried again.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A write of 0 bytes sets no errno. EIO gives the record a definite error, and leaving
            // the loop keeps it from spinning without progress.
            if (n == 0)
                errno = EIO;
            platform::record_last_error(false);
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// The text up to its first NUL with every line feed written as CR LF.
std::string to_text_mode(const std::string& text) {
    std::string bytes;
    // Leaves room for one added carriage return per 16 bytes; text with shorter lines just makes
    // the string grow.
    bytes.reserve(text.size() + text.size() / 16);
    for (char c : text) {
        if (c == '\0')
            break;
        if (c == '\n')
            bytes += '\r';
        bytes += c;
    }
    return bytes;
}

// The total is one counter shared by reference through the whole recursion, so sizes from
// different levels add up. With a limit of 100, a subdirectory file of 60 and a later file of 40
// give 100 and end the walk at once, without visiting the rest.
bool dir_walk_reaches(const std::wstring& directory, uint64_t limit, uint64_t& total) {
    for (DirEnumerator entry(directory, L"*"); entry.IsValid(); entry.Next()) {
        if (entry.IsDirectory()) {
            if (dir_walk_reaches(entry.Path(), limit, total))
                return true;
        } else {
            total += entry.Size();
            if (total >= limit)
                return true;
        }
    }
    return false;
}

// Turns a failed result code into an exception and rewraps it with the caller's texts, keeping the
// first error inside the new one. Handlers are tried in order: a user abort is rethrown unchanged,
// so callers can still tell it from a failure.
template <typename Operation>
void wrap_core_failure(Operation operation, const std::wstring& text,
                       const std::wstring& log_text) {
    try {
        throw_if_failed(operation());
    } catch (const UtilsErrorUserAbort&) {
        throw;
    } catch (const UtilsError& error) {
        throw UtilsError::Wrap(text, log_text, error);
    }
}

}  // namespace

// Collects the raw bytes first and translates them afterwards, so a line-end pair split between
// two 65536-byte reads is still seen as a pair. The result is moved to out as the last step, which
// keeps out untouched when something throws.
void read_file(const std::wstring& path, std::string& out) {
    std::string native;
    if (!r6600::native_path(path.c_str(), native))
        throw_open_error(path);
    const int fd = ::open(native.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        platform::record_last_error(false);
        throw_open_error(path);
    }
    std::string raw;
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            // Recorded before the close, which may overwrite errno.
            platform::record_last_error(false);
            ::close(fd);
            throw_read_error(path);
        }
        if (n == 0)
            break;
        raw.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);

    std::string text;
    text.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const char c = raw[i];
        if (c == kCtrlZ)
            break;
        // Only the carriage return directly before a line feed is dropped: "a\r\r\nb" becomes
        // "a\r\nb". The bounds test keeps a carriage return that is the last byte.
        if (c == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n')
            continue;
        text += c;
    }
    out = std::move(text);
}

void write_file(const std::wstring& path, const std::string& text) {
    std::string native;
    if (!r6600::native_path(path.c_str(), native))
        throw_open_error(path);
    const std::string bytes = to_text_mode(text);

    // A device (or pipe) cannot be replaced by renaming: write it in place.
    struct stat st {};
    // Any stat failure counts as "does not exist"; the write then takes the temporary-file path,
    // where a real problem shows up as an open or write error.
    const bool exists = ::stat(native.c_str(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode)) {
        const int fd = ::open(native.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        if (fd < 0) {
            platform::record_last_error(true);
            throw_open_error(path);
        }
        if (!write_all(fd, bytes)) {
            ::close(fd);
            throw_write_error(path);
        }
        // An error of an earlier write may be reported only at close, so a failed close counts as
        // a failed write.
        if (::close(fd) != 0) {
            platform::record_last_error(false);
            throw_write_error(path);
        }
        return;
    }

    // Lying in the same directory, the temporary file can be renamed over the target without
    // crossing a file system.
    const std::string temp = native + ".tmp";
    // O_TRUNC clears what an interrupted earlier write may have left under this name. The mode
    // 0666 is narrowed by the process umask.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        platform::record_last_error(true);
        throw_open_error(path);
    }
    bool ok = write_all(fd, bytes);
    // The mask strips the file type bits from the mode: 0100644 becomes 0644.
    if (ok && exists)
        ::fchmod(fd, st.st_mode & 07777);  // the new file keeps the old one's permissions
    // The descriptor is closed in either case, but a close error is recorded only when the writing
    // succeeded, so the first failure stays the one reported.
    if (::close(fd) != 0 && ok) {
        platform::record_last_error(false);
        ok = false;
    }
    // Runs only after a complete write and a clean close; until then the old content is still in
    // place under its name.
    if (ok && platform::replace_file(temp, native) != platform::Replaced::Done)
        ok = false;
    if (!ok) {
        ::unlink(temp.c_str());
        throw_write_error(path);
    }
}

bool name_taken_in(std::wstring_view directory, std::wstring_view name) {
    if (r6600::exists_in(directory, name))
        return true;
    r6600::DirIterator entries(directory);
    while (entries.Next()) {
        if (equal_no_case(entries.GetName(), name))
            return true;
    }
    return false;
}

// An exact match wins over other spellings. With "DATA" and "data" both present, asking for "data"
// returns "data", while "Data" returns whichever of the two is listed first.
std::wstring entry_named(std::wstring_view directory, std::wstring_view name) {
    if (r6600::exists_in(directory, name))
        return std::wstring(name);
    r6600::DirIterator entries(directory);
    while (entries.Next()) {
        if (equal_no_case(entries.GetName(), name))
            return entries.GetName();
    }
    return {};
}

r6600::Ret check_new_name(std::wstring_view directory, std::wstring_view name) {
    // Checked before the lookup, so a text that is no plain name is never searched for in the
    // directory.
    if (!r6600::is_valid_name(name))
        return r6600::InvalidName;
    if (name_taken_in(directory, name))
        return r6600::ItemExists;
    return r6600::NoError;
}

bool file_exists(const std::wstring& path) {
    // The longest accepted path has 259 units. A character outside the basic plane counts as two.
    if (platform::utf16_length(path) >= kMaxPath)
        return false;
    return r6600::path_exists(path);
}

bool is_regular_file(const std::wstring& path) {
    std::string native;
    if (!platform::path_to_native(path, native))
        return false;
    struct stat st {};
    return ::stat(native.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool dir_size_exceeds(const std::wstring& directory, uint64_t limit) {
    uint64_t total = 0;
    return dir_walk_reaches(directory, limit, total);
}

bool create_single_directory(const std::wstring& path, bool accept_existing) {
    if (r6600::create_dir(nullptr, path))
        return true;
    const platform::LastError error = platform::last_error();
    // The existing entry is not examined further: with the flag set, a file of this name is
    // accepted too.
    if (error.errno_value == EEXIST && accept_existing)
        return true;
    throw UtilsErrorWinError(with_path(texts::err_creat_dir(), path),
                             fmt::sprintf(L"Error while creating directory (%s)", path),
                             static_cast<uint32_t>(error.errno_value));
}

// Climbs until a parent exists or no parent is left, then creates on the way back. For "a/b/c"
// with only "a" present, it creates "a/b" and then "a/b/c". Parents accept an existing entry, so
// one that appears meanwhile, or one file_exists denies because of its length, does not stop the
// work.
void create_directory_tree(const std::wstring& path, bool accept_existing) {
    const std::wstring parent = directory_of(path);
    if (!parent.empty() && !file_exists(parent))
        create_directory_tree(parent, true);
    create_single_directory(path, accept_existing);
}

void create_directory(const std::wstring& path) {
    wrap_core_failure([&] { return r6600::ensure_dir(path); },
                      with_path(texts::err_creat_dir(), path),
                      fmt::sprintf(L"Error while creating directory (%s)", path));
}

void delete_path(const std::wstring& path) {
    wrap_core_failure([&] { return r6600::remove_path_plain(path); },
                      with_path(texts::err_delete(), path),
                      fmt::sprintf(L"Error while deleting path (%s)", path));
}

void move_file(const std::wstring& from, const std::wstring& to) {
    if (r6600::move_file(nullptr, from, to))
        return;
    throw_move_error(from, to);
}

void replace_file(const std::wstring& temp, const std::wstring& path, const std::wstring& old) {
    // Each result names the rename that failed, so the message shows the right pair of paths. The
    // throw helpers do not return, hence no break between the cases.
    switch (platform::replace_file(temp, path, old)) {
        case platform::Replaced::Done:
            return;
        case platform::Replaced::OldNotMoved:
            throw_move_error(path, old);
        case platform::Replaced::NotRenamed:
            throw_move_error(temp, path);
        case platform::Replaced::NotFlushed:
        case platform::Replaced::FolderNotFlushed:
            throw_if_failed(r6600::Write);
    }
}

void SetFileCreationToCurrentTime(const std::wstring& path) {
    // The texts of the four steps; display and log text alike.
    static const wchar_t* const kFailures[] = {
        L"SetFileCreationToCurrentTime %s: Error while opening file",
        L"SetFileCreationToCurrentTime %s: Error while converintg time",
        L"SetFileCreationToCurrentTime %s: Error while setting creation time",
        L"SetFileCreationToCurrentTime %s: Error while closing file",
    };
    // Throws on every call, so the code after a fail(...) runs only when that step succeeded.
    auto fail = [&](int step) {
        const std::wstring text = fmt::sprintf(kFailures[step], path);
        throw UtilsErrorWinError::FromLastError(text, text);
    };
    std::string native;
    if (!r6600::native_path(path.c_str(), native))
        fail(0);
    // Opened as the attribute change would open it: the file must exist, no data access.
    const int fd = ::open(native.c_str(), O_PATH | O_CLOEXEC);
    if (fd < 0) {
        platform::record_last_error(false);
        fail(0);
    }
    // The creation (birth) time of a Linux file cannot be set, so the new time has no
    // place to go and the other times must stay: nothing is written.
    if (::close(fd) != 0) {
        platform::record_last_error(false);
        fail(3);
    }
}

std::wstring backup_path_of(const std::wstring& path) {
    return path + L".backup";
}

std::wstring temp_path_of(const std::wstring& path) {
    return path + L".tmp";
}

}  // namespace utils

void remove_empty_log_dirs(const std::wstring& directory) {
    for (DirEnumerator entry(directory, L"*"); entry.IsValid(); entry.Next()) {
        if (!entry.IsDirectory())
            continue;
        // Starts at 0 for each subdirectory, so one with content does not keep its neighbours from
        // being removed.
        uint64_t total = 0;
        r6600::add_dir_size(total, entry.Path());
        if (total != 0)
            continue;
        // rmdir removes only an empty directory; one that holds empty files stays.
        std::string native;
        if (platform::path_to_native(entry.Path(), native))
            ::rmdir(native.c_str());
    }
}
