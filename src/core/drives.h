#pragma once
// Drives (mounted volumes) found by label, free space and the file-size limit of the
// instrument's transfers.
//
// A drive is a mounted volume, named by its mount point where the instrument named it
// by a letter; the volumes come from platform/volumes (sorted by mount point) and the
// free space from platform/disk_space, both replaceable for tests. Thread-safe.

#include <cstdint>
#include <string>
#include <string_view>

namespace r6600 {

// Bytes that a transfer leaves free on the target volume.
inline constexpr uint64_t kFreeSpaceReserve = 100'000'000;
// A file of this size or larger cannot be transferred.
inline constexpr uint64_t kFileSizeLimit = 4'000'000'000;

// The mount point of the first volume (by mount point) whose label matches: the first
// prefix_length characters are equal (prefix_length > 0), or the whole labels are
// equal. Labels compare exactly. Empty when none matches.
std::wstring find_drive_by_label(std::wstring_view label, int prefix_length);
// The drive labelled "KTx_DISC"; else the first whose label starts with the first two
// characters of "KT9_DISC"; else empty. The program finds the instrument disc with it.
std::wstring find_instrument_drive();

// Free bytes (for the caller) and total bytes of the path's volume; for an existing
// file its directory is asked. False when the query fails.
bool disk_space(std::wstring_view path, uint64_t& free_bytes, uint64_t& total_bytes);
// False when bytes + kFreeSpaceReserve is at least the free space of the target's
// volume; true otherwise, and true when the free space cannot be determined.
bool has_space(uint64_t bytes, std::wstring_view target);
// has_space for the size of the source (a file, or a whole tree); true for a source of
// size 0 or a missing one.
bool has_space_for(std::wstring_view source, std::wstring_view target);
// True for a missing path; for a file when it is smaller than kFileSizeLimit; for a
// directory when every file below it is. Links are never followed inside a tree.
bool fits_file_size_limit(std::wstring_view path);

}  // namespace r6600
