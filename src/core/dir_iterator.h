#pragma once
// Walks the entries of one directory (in place of FindFirstFileW / FindNextFileW).
//
// Entries "." and ".." are skipped; every other entry is returned once, in the order
// the file system lists them, which is no particular order (ext4 lists in hash order):
// code that needs one sorts (sort_by_name, sort_by_time in core/filesystem.h). Each
// entry's type, size and time come from lstat, so a symbolic link is reported as a link
// and never as what it points to: tree operations built on the walker never follow one.
// One thread at a time; not copyable.

#include <dirent.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "core/filetime.h"

namespace r6600 {

enum class EntryType : uint8_t {
    Missing,    // vanished between listing and lstat
    File,       // a regular file
    Directory,  // a directory (never a link to one)
    Link,       // a symbolic link, whatever it points to
    Other,      // a device, pipe or socket
};

// What a listing knows of one entry (in place of WIN32_FIND_DATAW).
struct FindData {
    std::wstring name;  // the entry's name, bytes decoded by platform/path_codec
    EntryType type = EntryType::Missing;
    uint64_t size = 0;           // bytes of a regular file; 0 for anything else
    FILETIME lastWriteTime = 0;  // UTC, from st_mtim, as the Windows find data held it

    bool IsDirectory() const { return type == EntryType::Directory; }
    // Exists and is not a directory (a link, a device or a pipe included).
    bool IsFile() const { return type != EntryType::Missing && type != EntryType::Directory; }
    bool IsLink() const { return type == EntryType::Link; }
};

class DirIterator {
  public:
    DirIterator() = default;
    explicit DirIterator(std::wstring_view directory) { Open(directory); }
    ~DirIterator();
    DirIterator(const DirIterator&) = delete;
    DirIterator& operator=(const DirIterator&) = delete;

    // Starts a walk of the directory; a directory that cannot be opened sets the
    // failure flag (and records the system's last error).
    void Open(std::wstring_view directory);
    // Moves to the next entry; false at the end. A listing that ends with an error sets
    // the failure flag. After a failed Open, false at once.
    bool Next();

    const std::wstring& GetName() const { return data_.name; }
    // directory + "/" + name.
    const std::wstring& GetPath() const { return path_; }
    const FindData& GetFindData() const { return data_; }
    bool IsDirectory() const { return data_.IsDirectory(); }
    bool IsFile() const { return data_.IsFile(); }
    bool IsLink() const { return data_.IsLink(); }
    // Exact, case-sensitive comparison of the current name.
    bool NameEquals(std::wstring_view name) const { return data_.name == name; }
    bool Failed() const { return failed_; }

  private:
    void Close();

    std::wstring directory_;
    bool failed_ = false;
    FindData data_;
    std::wstring path_;
    DIR* handle_ = nullptr;  // owned
};

// FILETIME (UTC) of a POSIX time; times before 1601 give 0.
FILETIME filetime_from_timespec(const struct timespec& t);

}  // namespace r6600
