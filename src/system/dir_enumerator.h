#pragma once
// Walks the entries of one directory whose names match a pattern.
//
// The pattern is a Windows wildcard ("*", "?", case-insensitive), matched as
// r6600::list_dir matches it. Entries come in case-insensitive name order
// (utils::less_no_case), the same on every run whatever order the file system lists
// them in. Directory flag and size are those of the entry itself (the size of a regular
// file, 0 for anything else): a symbolic link is not followed, so walks that descend
// into subdirectories never leave the tree. The whole listing is taken at construction.
// One thread at a time.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class DirEnumerator {
  public:
    // Lists the directory's entries that match the pattern, leaving out "." and "..".
    DirEnumerator(const std::wstring& directory, const std::wstring& pattern);
    // Lists the entries of a ready search path (directory "/" pattern), leaving nothing
    // out; Path() is then the bare name.
    explicit DirEnumerator(const std::wstring& search_path);
    ~DirEnumerator() = default;

    // There is a current entry.
    bool IsValid() const { return index_ < entries_.size(); }
    void Next();
    // Ends the listing; IsValid is false afterwards.
    void Close();

    // The current entry; an empty name, false and 0 when there is none.
    const std::wstring& Name() const { return Current().name; }
    std::wstring Path() const;
    bool IsDirectory() const { return Current().is_directory; }
    uint64_t Size() const { return Current().size; }

  private:
    struct Entry {
        std::wstring name;
        bool is_directory = false;
        uint64_t size = 0;
    };

    void List(const std::wstring& directory, const std::wstring& pattern, bool skip_dots);
    const Entry& Current() const { return IsValid() ? entries_[index_] : none_; }

    std::wstring directory_;
    std::vector<Entry> entries_;
    std::size_t index_ = 0;
    Entry none_;
};
