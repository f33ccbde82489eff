#pragma once
// Safe removal of a USB volume, in place of the storage-device queries and the device
// eject request: the mount table gives the device number of the filesystem at a mount
// point, sysfs its block device ("sdb1"), and udisks2 on the system bus (sd-bus) unmounts
// it and powers its drive off. udisks2 asks polkit, so the program needs a polkit rule
// that lets its user do both (README); it never runs as root.
//
// The mount table and sysfs are read from paths the caller gives (tests give fixtures);
// udisks2 is behind an interface with a fake. One thread at a time.

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform {

struct VolumeEjectPaths {
    std::string mountinfo = "/proc/self/mountinfo";
    std::string sysfs = "/sys";
};

// The device number ("major:minor") of the whole volume mounted at mount_point (the top
// mount there); empty when nothing is mounted there or the table cannot be read.
std::string mounted_device(const std::string& mountinfo_path, const std::string& mount_point);
// The block device of a device number, as sysfs names it (the last part of the
// <sysfs>/dev/block/<major:minor> link, "sdb1"); empty when there is none.
std::string block_device_name(const std::string& sysfs_root, const std::string& device);

// A refusal of udisks2: the error's D-Bus name and message, and its errno (EBUSY for a
// busy device).
struct UdisksError {
    std::string name;
    std::string message;
    int errno_value = 0;
};

class Udisks {
  public:
    virtual ~Udisks() = default;
    // The drive object of the block device ("sdb1"); empty when it has none (error set when
    // udisks2 could not be asked).
    virtual std::string DriveOf(const std::string& block, UdisksError& error) = 0;
    // Unmounts the block device's filesystem.
    virtual bool Unmount(const std::string& block, UdisksError& error) = 0;
    // Powers the drive off, so the stick can be pulled (or the controller take it over).
    virtual bool PowerOff(const std::string& drive, UdisksError& error) = 0;
};

// udisks2 over the system bus; every call fails (error set) without one.
std::unique_ptr<Udisks> make_system_udisks();

// The udisks2 object path of a block device: its name with every character other than
// a letter or digit written as "_" and two hex digits.
std::string udisks_block_object(const std::string& block);

// udisks2 in memory: drives by block device, refusals to give, and the calls made.
class FakeUdisks final : public Udisks {
  public:
    std::string DriveOf(const std::string& block, UdisksError& error) override;
    bool Unmount(const std::string& block, UdisksError& error) override;
    bool PowerOff(const std::string& drive, UdisksError& error) override;

    std::map<std::string, std::string> drives;  // block -> drive object
    UdisksError unmountRefusal;                 // a refusal when its name is not empty
    UdisksError powerOffRefusal;
    std::vector<std::string> calls;  // "unmount sdb1", "poweroff <drive>"
};

}  // namespace platform
