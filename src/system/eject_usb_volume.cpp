/*
 * Turns a mount point into a device, the device into a block name and that into a udisks2 drive,
 * then unmounts the volume and powers the drive off. Each step needs the result of the one before,
 * and the first that fails logs and ends the call with 0. The short overload supplies the system's
 * udisks2 and default paths to the one that does the work.
 */
#include "system/eject_usb_volume.h"

#include <cerrno>
#include <filesystem>

#include "platform/code_page.h"
#include "platform/path_codec.h"
#include "platform/volume_eject.h"
#include "system/app_paths.h"
#include "system/program_log.h"

namespace {

// Compares the paths as text only, without resolving symbolic links. "/media/x/./" and "/media/x"
// are equal; the size test keeps the root "/" from being trimmed to nothing.
bool same_directory(const std::string& a, const std::string& b) {
    namespace fs = std::filesystem;
    std::string x = fs::path(a).lexically_normal().string();
    std::string y = fs::path(b).lexically_normal().string();
    while (x.size() > 1 && x.back() == '/')
        x.pop_back();
    while (y.size() > 1 && y.back() == '/')
        y.pop_back();
    return x == y;
}

void log_refusal(const platform::UdisksError& error) {
    ProgramLog().Log(0, L"Unable remove volume res = 0x%x, VetoType = %d, VetoName = %s",
                     uint32_t(error.errno_value), error.errno_value == EBUSY ? 1 : 0,
                     platform::from_utf8(error.name));
}

}  // namespace

int EjectUsbVolume(const std::wstring& mountPoint) {
    std::unique_ptr<platform::Udisks> udisks = platform::make_system_udisks();
    return EjectUsbVolume(mountPoint, platform::VolumeEjectPaths(), *udisks);
}

int EjectUsbVolume(const std::wstring& mountPoint, const platform::VolumeEjectPaths& paths,
                   platform::Udisks& udisks) {
    std::string point;
    std::string fallback;
    const std::wstring& fallbackDir = app_paths().disc_fallback_dir;
    // An empty fallback directory means there is none to protect, so the comparison is skipped.
    if (!platform::path_to_native(mountPoint, point) || point.empty() ||
        (!fallbackDir.empty() && platform::path_to_native(fallbackDir, fallback) &&
         same_directory(point, fallback))) {
        ProgramLog().Log(0, L"Error while opening volume");
        return 0;
    }
    const std::string device = platform::mounted_device(paths.mountinfo, point);
    if (device.empty()) {
        ProgramLog().Log(0, L"Error while opening volume");
        return 0;
    }
    const std::string block = platform::block_device_name(paths.sysfs, device);
    if (block.empty()) {
        ProgramLog().Log(0, L"Error while getting device number");
        return 0;
    }
    // The drive is looked up before the unmount, so a volume without one is refused while it is
    // still mounted.
    const std::string drive = GetDrivesDevInstByDeviceNumber(block, udisks);
    if (drive.empty()) {
        ProgramLog().Log(0, L"Error while GetDrivesDevInstByDeviceNumber");
        return 0;
    }
    platform::UdisksError error;
    // PowerOff runs only after a successful unmount, and error belongs to whichever step failed.
    // When PowerOff is the one that fails, the answer is 0 but the volume stays unmounted.
    if (!udisks.Unmount(block, error) || !udisks.PowerOff(drive, error)) {
        log_refusal(error);
        return 0;
    }
    return 1;
}

std::string GetDrivesDevInstByDeviceNumber(const std::string& block, platform::Udisks& udisks) {
    platform::UdisksError error;
    const std::string drive = udisks.DriveOf(block, error);
    // An empty drive without an error name is not logged here; EjectUsbVolume adds its own line in
    // either case.
    if (drive.empty() && !error.name.empty())
        ProgramLog().Log(0, L"udisks2: %s (%s)", platform::from_utf8(error.name),
                         platform::from_utf8(error.message));
    return drive;
}
