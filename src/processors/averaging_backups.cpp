/*
 * Deletes aged entries of one folder, then the folder itself if nothing is left.
 * CleanAveragingBackups supplies the usual folder and the clock's local time;
 * CleanAveragingBackupsIn takes both as arguments and compares that time with each entry's last
 * write, which last_write_local shifts to local time as well. Mixing UTC into either side would
 * move the age limit by the zone offset.
 */
#include "processors/averaging_backups.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/clock.h"
#include "platform/path_codec.h"
#include "system/app_paths.h"
#include "system/file_operations.h"
#include "system/program_log.h"
#include "system/utils_error.h"

namespace {

namespace fs = std::filesystem;

// The last write of the entry (not following a link) as local FILETIME; false when unknown.
bool last_write_local(const std::string& native, uint64_t& out) {
    struct stat st {};
    if (::lstat(native.c_str(), &st) != 0)
        return false;
    // Seconds and nanoseconds both become 100 ns units.
    const int64_t units = static_cast<int64_t>(st.st_mtim.tv_sec) * 10000000LL +
                          st.st_mtim.tv_nsec / 100;
    int32_t bias = 0;
    platform::clock().local_filetime(&bias);
    // UTC = local + bias; the bias in force now is the best the file system tells.
    const int64_t local = static_cast<int64_t>(platform::kFiletimeUnixEpoch) + units -
                          static_cast<int64_t>(bias) * 60LL * 10000000LL;
    if (local < 0)
        return false;
    out = static_cast<uint64_t>(local);
    return true;
}

}  // namespace

void CleanAveragingBackupsIn(const std::wstring& folder, const std::wstring& runText,
                             uint64_t nowLocal) {
    std::string native;
    if (!platform::path_to_native(folder, native))
        return;
    std::error_code ec;
    // symlink_status does not follow links, so a folder that is itself a link is left alone, as is
    // a missing one.
    if (!fs::is_directory(fs::symlink_status(native, ec)))
        return;
    // The names are gathered first, because deleting entries during the iteration could make it
    // skip or repeat some.
    std::vector<fs::path> entries;
    for (fs::directory_iterator it(native, ec), end; !ec && it != end; it.increment(ec))
        entries.push_back(it->path());
    for (const fs::path& entry : entries) {
        const std::wstring name = platform::path_from_native(entry.filename().native());
        // An empty run text would be found in every name and keep everything, so it is ruled out
        // first.
        if (!runText.empty() && name.find(runText) != std::wstring::npos)
            continue;
        uint64_t written = 0;
        const bool known = last_write_local(entry.native(), written);
        // written < nowLocal also keeps the unsigned subtraction from wrapping. An age of exactly
        // 28 days stays; an entry whose time is unknown is deleted.
        if (known && written < nowLocal &&
            nowLocal - written <= static_cast<uint64_t>(kAveragingBackupAge))
            continue;
        try {
            utils::delete_path(platform::path_from_native(entry.native()));
        } catch (const utils::UtilsError& e) {
            ProgramLog().LogMessage(0, e.Join(L" "));
        }
    }
    if (fs::is_empty(native, ec) && !ec)
        fs::remove(native, ec);
}

void CleanAveragingBackups(const std::wstring& runText) {
    CleanAveragingBackupsIn(averaging_dir(), runText, platform::clock().local_filetime());
}
