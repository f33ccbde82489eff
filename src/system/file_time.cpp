/*
 * Reads a file's write or creation time and converts it through the local calendar into a FILETIME
 * of whole seconds. Both getters return false on failure, and file_time_changed builds on the
 * write time to compare it with the caller's remembered value.
 */
#include "system/file_time.h"

#include <chrono>
#include <ctime>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>

#include "platform/calendar.h"
#include "platform/path_codec.h"

namespace {

bool local_filetime_of(std::time_t seconds, r6600::FILETIME& out) {
    std::tm local;
    if (::localtime_r(&seconds, &local) == nullptr)
        return false;
    // tm_year counts from 1900 and tm_mon from 0, so March 2024 arrives as 124 and 2 and is passed
    // as 2024 and 3. A leap second of 60 becomes 59.
    return platform::calendar_to_filetime(int64_t{local.tm_year} + 1900, local.tm_mon + 1,
                                          local.tm_mday, local.tm_hour, local.tm_min,
                                          local.tm_sec > 59 ? 59 : local.tm_sec, 0, out);
}

}  // namespace

bool file_creation_time_local(const std::wstring& path, r6600::FILETIME& out) {
    std::string native;
    if (!platform::path_to_native(path, native))
        return false;
    struct statx st {};
    if (::statx(AT_FDCWD, native.c_str(), 0, STATX_BTIME | STATX_CTIME, &st) != 0)
        return false;
    // The mask tells whether the file system supplied a birth time; a value of 0 seconds is also
    // taken as none.
    const bool hasBirth = (st.stx_mask & STATX_BTIME) != 0 && st.stx_btime.tv_sec != 0;
    return local_filetime_of(std::time_t(hasBirth ? st.stx_btime.tv_sec : st.stx_ctime.tv_sec),
                             out);
}

bool file_write_time_local(const std::wstring& path, r6600::FILETIME& out) {
    namespace fs = std::filesystem;
    std::string native;
    if (!platform::path_to_native(path, native))
        return false;
    std::error_code ec;
    const fs::file_time_type written = fs::last_write_time(fs::path(native), ec);
    if (ec)
        return false;
    // The file clock may have another epoch than time_t, hence the conversion. Flooring rounds
    // down before 1970 too: -0.5 s becomes -1.
    const std::time_t seconds = std::chrono::system_clock::to_time_t(
        std::chrono::floor<std::chrono::seconds>(std::chrono::file_clock::to_sys(written)));
    std::tm local;
    if (::localtime_r(&seconds, &local) == nullptr)
        return false;
    return platform::calendar_to_filetime(int64_t{local.tm_year} + 1900, local.tm_mon + 1,
                                          local.tm_mday, local.tm_hour, local.tm_min,
                                          local.tm_sec > 59 ? 59 : local.tm_sec, 0, out);
}

bool file_time_changed(const std::wstring& path, r6600::FILETIME& remembered) {
    r6600::FILETIME now_or_file;
    if (!file_write_time_local(path, now_or_file)) {
        // Seen as changed every time: a file that appears later must be read even
        // within the same second.
        remembered =
            r6600::filetime_floor_unsigned(r6600::local_time_now(), r6600::kFiletimeUnitsPerSecond);
        return true;
    }
    // Tests for equality, not for newer, so a file replaced by an older one also counts as
    // changed.
    if (now_or_file == remembered)
        return false;
    remembered = now_or_file;
    return true;
}
