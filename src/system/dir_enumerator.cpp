/*
 * Takes a snapshot of a directory's matching entries and steps through it by index. Both
 * constructors fill the list through List, which also sorts it; Next and Close then touch memory
 * only, so later changes on disk go unseen. Name and Path read the entry at the index.
 */
#include "system/dir_enumerator.h"

#include <algorithm>

#include "core/filesystem.h"
#include "system/path_helpers.h"
#include "system/text_helpers.h"

DirEnumerator::DirEnumerator(const std::wstring& directory, const std::wstring& pattern)
    : directory_(directory) {
    List(directory, pattern, true);
}

DirEnumerator::DirEnumerator(const std::wstring& search_path) {
    auto [directory, pattern] = utils::split_path(search_path);
    if (!pattern.empty() && pattern.front() == L'/')
        pattern.erase(0, 1);
    if (directory.empty() && !search_path.empty() && search_path.front() == L'/')
        directory = L"/";
    List(directory, pattern, false);
}

void DirEnumerator::List(const std::wstring& directory, const std::wstring& pattern,
                         bool skip_dots) {
    std::vector<r6600::FindData> found;
    const std::wstring where = directory.empty() ? std::wstring(L".") : directory;
    // A failed listing leaves no entries, not even the dots, so IsValid is false from the start.
    if (r6600::list_dir(found, where, pattern) != r6600::NoError)
        return;
    if (!skip_dots) {
        // Every directory holds these two, though the listing never reports them.
        for (const wchar_t* dots : {L".", L".."})
            if (r6600::wildcard_match(pattern, dots))
                entries_.push_back({dots, true, 0});
    }
    for (r6600::FindData& entry : found)
        entries_.push_back({std::move(entry.name), entry.IsDirectory(), entry.size});
    std::sort(entries_.begin(), entries_.end(),
              [](const Entry& a, const Entry& b) { return utils::less_no_case(a.name, b.name); });
}

void DirEnumerator::Next() {
    if (index_ < entries_.size())
        ++index_;
}

void DirEnumerator::Close() {
    entries_.clear();
    index_ = 0;
}

std::wstring DirEnumerator::Path() const {
    return utils::join_path(directory_, Name());
}
