#pragma once
// The retention of the log directory, run once at every start.
//
// Sizes are file lengths (a sparse file counts in full) and directory sizes the sum of the
// lengths in their trees; times are last-write times against the program clock. Symbolic
// links count as entries of no size and are deleted themselves, never followed: a link
// placed in the log directory can neither make the retention delete anything outside it
// nor hide a large tree. Every failure is passed over.

#include <cstdint>
#include <string>

// 100 days in 100-ns units, the age beyond which log entries go.
inline constexpr uint64_t kLogMaxAge = 100ull * 24 * 60 * 60 * 10'000'000;

// Deletes every entry (a directory with its tree) of the directory whose last-write time
// lies more than maxAge before now.
void prune_old_entries(const std::wstring& directory, uint64_t maxAge);

// 1. prune_old_entries of each sub-directory of the directory.
// 2. When the directory tree holds more than highBytes or the directory more than
//    highCount entries: prune_old_entries of the directory itself.
// 3. When that is still so: deletes its entries oldest first until at most lowCount
//    entries and lowBytes remain; an entry that cannot be deleted changes neither figure.
void prune_log_directory(const std::wstring& directory, uint32_t lowCount, uint32_t highCount,
                         uint64_t lowBytes, uint64_t highBytes, uint64_t maxAge);
