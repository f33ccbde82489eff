#pragma once
// The disk check of a removable drive: a check run and, when it finds errors, a repair
// run of the file-system checker of the volume, with the outcome told to the user.
//
// The drive must be one of the removable volumes the system knows (a mount point whose
// block device is marked removable in sysfs); free text is never turned into a command.
// The checker ("fsck.<type>" of the volume's file system) is started directly with an
// argument vector, no shell and no script: "-n" checks without changing anything, "-a"
// repairs. The volume is unmounted for the run (the checker needs it unused) and mounted
// again afterwards; a volume that cannot be unmounted is not checked.
//
// Exit codes of the checker and what check_disk makes of them:
//   check run 0               nothing to do, nothing shown
//   check run 8 and above,    "KT7ChkDsk Error:\ncannot call chkdsk.exe" (8 is the
//   or a failed start         checker's operational error; a failed start counts as 8)
//   any other check code      the repair run; its code 1 (errors corrected) shows the
//                             first result message, anything else the second
//
// The volume lookup, the unmounting and mounting and the checker's program go through
// DiskCheckPlatform, which tests replace. Blocks the calling thread (UI) until the checker
// ends.

#include <cstdint>
#include <string>

struct RemovableVolume {
    std::string device;       // e.g. "/dev/sdb1"
    std::string mount_point;  // e.g. "/media/user/KT7_DISC"
    std::string fs_type;      // e.g. "vfat"
};

class DiskCheckPlatform {
  public:
    virtual ~DiskCheckPlatform() = default;
    // The removable volume mounted at the drive path; false when there is none.
    virtual bool FindRemovableVolume(const std::wstring& drive, RemovableVolume& out) = 0;
    virtual bool Unmount(const RemovableVolume& volume) = 0;
    virtual bool Mount(const RemovableVolume& volume) = 0;
    // The checker program of the volume's file system.
    virtual std::string CheckerProgram(const RemovableVolume& volume) = 0;
};

// Installs a platform (not owned; null restores the system one) and returns the previous.
DiskCheckPlatform* set_disk_check_platform(DiskCheckPlatform* platform);

// One run of the checker on the drive; the checker's exit code in exitCode (8 when it could
// not be started). False, with the reason shown to the user, for a drive that is not a
// known removable volume ("ChkDsk Error:\nbad argument"), a volume that cannot be
// unmounted or an exit code that cannot be obtained.
bool run_check_disk(const std::wstring& drive, bool repair, uint32_t& exitCode);
// Checks the drive, repairs it when needed and tells the user the outcome.
void check_disk(const std::wstring& drive);
