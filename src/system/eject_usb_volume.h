#pragma once
// Safe removal of the instrument disc before the instrument's controller hands its USB
// stick to a PC: the volume at a mount point is unmounted and its drive powered off
// through udisks2 (platform/volume_eject.h). Nothing is shown; every failure is one line
// in the program log and the answer 0, and the caller decides what to tell the user.
//
// UI thread.

#include <string>

namespace platform {
class Udisks;
struct VolumeEjectPaths;
}  // namespace platform

// 1 when the volume mounted at mountPoint was unmounted and its drive powered off, else 0.
// The work directory's stand-in disc directory is never ejected.
int EjectUsbVolume(const std::wstring& mountPoint);
// The same over the given mount table, sysfs and udisks2.
int EjectUsbVolume(const std::wstring& mountPoint, const platform::VolumeEjectPaths& paths,
                   platform::Udisks& udisks);

// The udisks2 drive of the block device ("sdb1"); empty when it has none.
std::string GetDrivesDevInstByDeviceNumber(const std::string& block, platform::Udisks& udisks);
