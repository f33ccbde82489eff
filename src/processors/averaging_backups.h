#pragma once
// The backup files of the long-term averages of online points live in the data directory's
// "Averaging" folder, named after the run text. CleanAveragingBackups removes the backups of
// other runs that were not written for 28 days (and those dated now or later), and the folder
// when it is left empty. Entries whose name holds the run text stay. An error on one entry
// is logged and the walk goes on. Symbolic links are deleted as links, never followed.
//
// Threads: the engine owner's thread, while no run measures.

#include <cstdint>
#include <string>

// 28 days in 100 ns.
inline constexpr int64_t kAveragingBackupAge = 24192000000000LL;

void CleanAveragingBackups(const std::wstring& runText);
// The same on a given folder and a given "now" (local FILETIME), for tests and the engine.
void CleanAveragingBackupsIn(const std::wstring& folder, const std::wstring& runText,
                             uint64_t nowLocal);
