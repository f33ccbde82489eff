#include "start/log_retention.h"

#include <vector>

#include "core/filesystem.h"
#include "core/paths.h"
#include "platform/clock.h"

namespace {

std::vector<r6600::FindData> list_entries(const std::wstring& directory) {
    std::vector<r6600::FindData> entries;
    r6600::list_dir(entries, directory, L"*");
    return entries;
}

uint64_t tree_size(const std::wstring& directory) {
    uint64_t total = 0;
    r6600::add_dir_size(total, directory);
    return total;
}

bool over_limits(std::size_t count, uint64_t bytes, uint32_t highCount, uint64_t highBytes) {
    return bytes > highBytes || count > highCount;
}

}  // namespace

void prune_old_entries(const std::wstring& directory, uint64_t maxAge) {
    const uint64_t now = platform::clock().utc_filetime();
    for (const r6600::FindData& entry : list_entries(directory)) {
        if (entry.lastWriteTime < now && now - entry.lastWriteTime > maxAge)
            r6600::remove_path_plain(r6600::path_join(directory, entry.name));
    }
}

void prune_log_directory(const std::wstring& directory, uint32_t lowCount, uint32_t highCount,
                         uint64_t lowBytes, uint64_t highBytes, uint64_t maxAge) {
    for (const r6600::FindData& entry : list_entries(directory)) {
        if (entry.IsDirectory())
            prune_old_entries(r6600::path_join(directory, entry.name), maxAge);
    }

    if (!over_limits(list_entries(directory).size(), tree_size(directory), highCount, highBytes))
        return;
    prune_old_entries(directory, maxAge);

    std::vector<r6600::FindData> entries = list_entries(directory);
    uint64_t bytes = tree_size(directory);
    std::size_t count = entries.size();
    if (!over_limits(count, bytes, highCount, highBytes))
        return;
    r6600::sort_by_time(entries);
    for (const r6600::FindData& entry : entries) {
        if (count <= lowCount && bytes <= lowBytes)
            break;
        const std::wstring path = r6600::path_join(directory, entry.name);
        const uint64_t size = r6600::entry_size(path, entry);
        if (r6600::remove_path_plain(path) != r6600::NoError)
            continue;
        --count;
        bytes = size < bytes ? bytes - size : 0;
    }
}
