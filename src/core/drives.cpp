/*
 * Finds volumes by label and tells whether a transfer fits. The space checks build on each other:
 * has_space_for measures the source, has_space adds the reserve, disk_space asks the volume. The
 * size limit is checked apart from them, file by file, with a recursive DirIterator walk. No state
 * is kept between calls.
 */
#include "core/drives.h"

#include "core/data_tree_names.h"
#include "core/dir_iterator.h"
#include "core/filesystem.h"
#include "core/paths.h"
#include "platform/disk_space.h"
#include "platform/volumes.h"

namespace r6600 {

std::wstring find_drive_by_label(std::wstring_view label, int prefix_length) {
    for (const platform::Volume& v : platform::volume_table().List()) {
        std::wstring_view volume_label = v.label;
        bool match = volume_label == label;
        if (!match && prefix_length > 0) {
            // substr stops at the end of a shorter label, so with a prefix of 2 the volume label
            // "K" does not match "KT9_DISC".
            auto n = static_cast<size_t>(prefix_length);
            match = label.substr(0, n) == volume_label.substr(0, n);
        }
        if (match)
            return v.mount_point;
    }
    return {};
}

std::wstring find_instrument_drive() {
    // The exact search covers all volumes first, so a prefix match earlier in the list cannot win
    // over it.
    std::wstring drive = find_drive_by_label(kKtxDiscLabel, 0);
    if (drive.empty())
        drive = find_drive_by_label(kDiscLabelPrefixSource, 2);
    return drive;
}

bool disk_space(std::wstring_view path, uint64_t& free_bytes, uint64_t& total_bytes) {
    std::wstring directory(path);
    if (is_file(path))
        directory = parent_path(path);
    platform::DiskSpace ds;
    if (!platform::query_disk_space(directory, ds))
        return false;
    free_bytes = ds.free_bytes;
    total_bytes = ds.total_bytes;
    return true;
}

bool has_space(uint64_t bytes, std::wstring_view target) {
    uint64_t free_bytes = 0, total_bytes = 0;
    if (!disk_space(target, free_bytes, total_bytes))
        return true;
    if (bytes >= free_bytes)
        return false;  // also keeps the sum below from wrapping
    // Strictly less: with 150,000,000 bytes free, 50,000,000 are refused and 49,999,999 fit.
    return bytes + kFreeSpaceReserve < free_bytes;
}

bool has_space_for(std::wstring_view source, std::wstring_view target) {
    uint64_t size = 0;
    add_path_size(size, source);
    // Size 0 skips the query, so it passes even on a full volume.
    return size == 0 || has_space(size, target);
}

namespace {

// Stops at the first file that is too large. Links have size 0 here and pass.
bool tree_fits(std::wstring_view directory) {
    DirIterator it(directory);
    while (it.Next()) {
        if (it.IsDirectory()) {
            if (!tree_fits(it.GetPath()))
                return false;
        } else if (it.GetFindData().size >= kFileSizeLimit) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool fits_file_size_limit(std::wstring_view path) {
    if (!path_exists(path))
        return true;
    if (is_directory(path))
        return tree_fits(path);
    return file_size(path) < kFileSizeLimit;
}

}  // namespace r6600
