/*
 * Finds the block device behind a removable mount point, runs the file-system checker on it and
 * reports the outcome. check_disk calls run_check_disk once to check and, for some codes, once
 * more to repair; each run does its own lookup, unmount, checker start and remount. System access
 * goes through the platform that current() picks, except for the process start itself. The
 * installed platform pointer is shared, unlocked state, so it must not be changed while a check is
 * running.
 */
#include "system/disk_check.h"

#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include "core/log_sink.h"
#include "platform/code_page.h"
#include "platform/process_runner.h"
#include "platform/volumes.h"
#include "system/message_box.h"
#include "system/section_texts.h"

namespace {

// Used on both sides: run_check_disk reports it when the checker could not be executed, and
// check_disk takes it as the lower limit of the codes that rule out a repair run.
constexpr uint32_t kOperationalError = 8;

bool read_flag(const std::string& path) {
    std::ifstream in(path);
    std::string value;
    // The extraction stops at white space, so the line end after the digit does not matter; a
    // missing or empty file counts as not set.
    return static_cast<bool>(in >> value) && value == "1";
}

// The running system: the mount table, sysfs and mount(2).
class SystemDiskCheckPlatform final : public DiskCheckPlatform {
  public:
    bool FindRemovableVolume(const std::wstring& drive, RemovableVolume& out) override {
        std::ifstream mountinfo("/proc/self/mountinfo", std::ios::binary);
        std::ostringstream table;
        table << mountinfo.rdbuf();
        const std::string wanted = platform::to_utf8(drive);
        for (const platform::MountEntry& entry : platform::parse_mountinfo(table.str())) {
            if (entry.mount_point != wanted)
                continue;
            // Mounts without a device node, such as tmpfs or a network share, have no disk to look
            // up in sysfs.
            if (entry.source.rfind("/dev/", 0) != 0)
                return false;
            struct stat st;
            if (::stat(entry.source.c_str(), &st) != 0 || !S_ISBLK(st.st_mode))
                return false;
            // A partition carries no removable flag of its own: its disk (the parent) does.
            char resolved[PATH_MAX];
            // For /dev/sdb1 with device number 8:17, the link /sys/dev/block/8:17 resolves to a
            // path ending in /block/sdb/sdb1. That directory has a "partition" file, so the last
            // component is cut and the flag is read from /block/sdb/removable. A disk mounted
            // whole has no such file and keeps its own path.
            const std::string link =
                fmt::format("/sys/dev/block/{}:{}", major(st.st_rdev), minor(st.st_rdev));
            if (::realpath(link.c_str(), resolved) == nullptr)
                return false;
            std::string sys = resolved;
            if (::access((sys + "/partition").c_str(), F_OK) == 0)
                sys = sys.substr(0, sys.rfind('/'));
            if (!read_flag(sys + "/removable"))
                return false;
            out = {entry.source, entry.mount_point, entry.fs_type};
            return true;
        }
        return false;
    }
    bool Unmount(const RemovableVolume& volume) override {
        // Without flags the call fails with EBUSY while files on the volume are open, instead of
        // detaching it under them.
        return ::umount2(volume.mount_point.c_str(), 0) == 0;
    }
    bool Mount(const RemovableVolume& volume) override {
        return ::mount(volume.device.c_str(), volume.mount_point.c_str(), volume.fs_type.c_str(), 0,
                       nullptr) == 0;
    }
    std::string CheckerProgram(const RemovableVolume& volume) override {
        return "/sbin/fsck." + volume.fs_type;
    }
};

// Returns a reference to the pointer itself, so that set_disk_check_platform can assign through
// it; null selects the system platform in current().
DiskCheckPlatform*& installed() {
    static DiskCheckPlatform* platform = nullptr;
    return platform;
}

DiskCheckPlatform& current() {
    static SystemDiskCheckPlatform system;
    return installed() != nullptr ? *installed() : system;
}

void show(const std::wstring& text) {
    show_message(text, L"", 0);
}

}  // namespace

DiskCheckPlatform* set_disk_check_platform(DiskCheckPlatform* platform) {
    DiskCheckPlatform* previous = installed();
    installed() = platform;
    return previous;
}

bool run_check_disk(const std::wstring& drive, bool repair, uint32_t& exitCode) {
    DiskCheckPlatform& platform = current();
    RemovableVolume volume;
    if (drive.empty() || !platform.FindRemovableVolume(drive, volume)) {
        show(L"ChkDsk Error:\nbad argument");
        return false;
    }
    utils::log_format(L"Executing check disk (%s)...", repair ? L"repair" : L"check");
    if (!platform.Unmount(volume)) {
        // The message is built before anything is logged or shown, because those calls could
        // overwrite errno.
        const std::wstring text =
            fmt::sprintf(L"KT7ChkDsk Error:\ncannot unmount the drive (error code = %d)", errno);
        utils::log_line(text);
        show(text);
        return false;
    }

    platform::ProcessRequest request;
    request.program = platform.CheckerProgram(volume);
    request.argv = {request.program, repair ? "-a" : "-n", volume.device};
    const platform::ProcessResult result = platform::run_process(request);
    // A missing exit code is only noted here and reported after the remount; returning at once
    // would leave the volume unmounted.
    bool obtained = true;
    if (result.outcome == platform::ProcessResult::Outcome::StartFailed) {
        utils::log_line(fmt::sprintf(L"KT7ChkDsk Error:\ncannot process chkdsk (error code = %d)",
                                     result.error));
        exitCode = kOperationalError;
    } else if (result.outcome == platform::ProcessResult::Outcome::Exited) {
        // 127: the program could not be executed after the spawn.
        exitCode =
            result.exitCode == 127 ? kOperationalError : static_cast<uint32_t>(result.exitCode);
    } else {
        obtained = false;
    }
    // Reached after every successful unmount, whatever the checker did. A failed remount is logged
    // but changes neither the exit code nor the result.
    if (!platform.Mount(volume))
        utils::log_format(L"Check disk: cannot mount the drive again (error code = %d)", errno);
    if (!obtained) {
        show(L"KT7ChkDsk Error:\ncannot obtain exit code");
        return false;
    }
    utils::log_format(L"Check disk done (code=%d)", exitCode);
    return true;
}

void check_disk(const std::wstring& drive) {
    uint32_t code = 0;
    if (!run_check_disk(drive, false, code) || code == 0)
        return;
    if (code >= kOperationalError) {
        show(L"KT7ChkDsk Error:\ncannot call chkdsk.exe");
        return;
    }
    // A true result means that code was written by this run, so the value of the check run no
    // longer counts below. On false the user has already seen the reason.
    if (!run_check_disk(drive, true, code))
        return;
    if (code == 1)
        show(utils::section_text(L"Messages", L"ChkDskRepaired",
                                 L"The drive was checked and its errors were corrected."));
    else
        show(utils::section_text(L"Messages", L"ChkDskNotRepaired",
                                 L"The drive was checked; its errors could not all be "
                                 L"corrected."));
}
