/*
 * Finds the block device behind a mount point and has udisks2 unmount it and power its drive off.
 * The values form a chain: mounted_device gives "8:17", block_device_name turns that into "sdb1",
 * and DriveOf turns the block name into the drive object that PowerOff takes. The lookup in the
 * mount table has to come before Unmount, since the entry is gone afterwards. SystemUdisks holds
 * one bus connection for its lifetime and reports failures through UdisksError; FakeUdisks answers
 * from its public fields instead.
 */
#include "platform/volume_eject.h"

#include <systemd/sd-bus.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/volumes.h"

namespace platform {

namespace {

constexpr char kService[] = "org.freedesktop.UDisks2";
constexpr char kBlockRoot[] = "/org/freedesktop/UDisks2/block_devices/";
constexpr char kBlock[] = "org.freedesktop.UDisks2.Block";
constexpr char kFilesystem[] = "org.freedesktop.UDisks2.Filesystem";
constexpr char kDrive[] = "org.freedesktop.UDisks2.Drive";
// Ten seconds, in microseconds. Set on the connection, it bounds the calls below, which pass no
// timeout of their own.
constexpr uint64_t kCallTimeoutUs = 10000000;

// Copies the strings out of e, so it has to run before sd_bus_error_free. The errno comes from the
// D-Bus error when one is set, else from the negative result r; r = -110 with no D-Bus error gives
// errno_value 110 and the name "errno 110".
void take_error(const sd_bus_error& e, int r, UdisksError& error) {
    error.name = e.name != nullptr ? e.name : "";
    error.message = e.message != nullptr ? e.message : "";
    // sd-bus gives error names it does not know the general EIO, so a busy device is recognised by
    // the end of its name.
    if (error.name.ends_with(".DeviceBusy"))
        error.errno_value = EBUSY;
    else if (sd_bus_error_is_set(&e))
        error.errno_value = sd_bus_error_get_errno(&e);
    else
        error.errno_value = r < 0 ? -r : EIO;
    // The name is never left empty: a caller can tell from it that an error was set.
    if (error.name.empty())
        error.name = "errno " + std::to_string(error.errno_value);
}

class SystemUdisks final : public Udisks {
  public:
    SystemUdisks() {
        // A failed connection is not reported here; bus_ stays null and Connected turns each later
        // request into ENOTCONN.
        if (sd_bus_open_system(&bus_) < 0)
            bus_ = nullptr;
        else
            sd_bus_set_method_call_timeout(bus_, kCallTimeoutUs);
    }
    ~SystemUdisks() override {
        if (bus_ != nullptr)
            sd_bus_flush_close_unref(bus_);
    }

    std::string DriveOf(const std::string& block, UdisksError& error) override {
        if (!Connected(error))
            return "";
        sd_bus_error e = SD_BUS_ERROR_NULL;
        sd_bus_message* reply = nullptr;
        std::string drive;
        const std::string object = kBlockRoot + udisks_block_object(block);
        int r =
            sd_bus_get_property(bus_, kService, object.c_str(), kBlock, "Drive", &e, &reply, "o");
        const char* path = nullptr;
        // A reply that cannot be read leaves e unset, so take_error then works from r alone.
        if (r >= 0)
            r = sd_bus_message_read(reply, "o", &path);
        if (r < 0)
            take_error(e, r, error);
        else if (path != nullptr && std::string(path) != "/")
            drive = path;
        sd_bus_message_unref(reply);
        sd_bus_error_free(&e);
        return drive;
    }

    bool Unmount(const std::string& block, UdisksError& error) override {
        return Call(kBlockRoot + udisks_block_object(block), kFilesystem, "Unmount", error);
    }

    bool PowerOff(const std::string& drive, UdisksError& error) override {
        // drive is already a full object path, as DriveOf returns it, and must not go through
        // udisks_block_object.
        return Call(drive, kDrive, "PowerOff", error);
    }

  private:
    bool Connected(UdisksError& error) {
        if (bus_ != nullptr)
            return true;
        error = {"no system bus", "", ENOTCONN};
        return false;
    }
    // A method with empty options; no interaction, so polkit answers at once.
    bool Call(const std::string& object, const char* interface, const char* method,
              UdisksError& error) {
        if (!Connected(error))
            return false;
        sd_bus_error e = SD_BUS_ERROR_NULL;
        sd_bus_message* reply = nullptr;
        const int r = sd_bus_call_method(bus_, kService, object.c_str(), interface, method, &e,
                                         &reply, "a{sv}", 0);
        if (r < 0)
            take_error(e, r, error);
        // Both releases accept null or unset values, so success and failure share this path.
        sd_bus_message_unref(reply);
        sd_bus_error_free(&e);
        return r >= 0;
    }

    sd_bus* bus_ = nullptr;
};

}  // namespace

std::string mounted_device(const std::string& mountinfo_path, const std::string& mount_point) {
    std::ifstream in(mountinfo_path, std::ios::binary);
    if (!in)
        return "";
    std::ostringstream text;
    text << in.rdbuf();
    // Normalising keeps a trailing slash: "/media/usb/" stays as it is, which is why the
    // comparison below also tries point + "/".
    const std::string wanted = std::filesystem::path(mount_point).lexically_normal().string();
    std::string device;
    // Later lines mount over earlier ones: the last mount at the point is the top one.
    for (const MountEntry& e : parse_mountinfo(text.str())) {
        std::string point = std::filesystem::path(e.mount_point).lexically_normal().string();
        if (point == wanted || point + "/" == wanted)
            device = e.root == "/" ? e.device : "";
    }
    return device;
}

std::string block_device_name(const std::string& sysfs_root, const std::string& device) {
    // A slash would let the name lead out of dev/block, and an absolute path would replace the
    // root altogether.
    if (device.empty() || device.find('/') != std::string::npos)
        return "";
    std::error_code ec;
    const std::filesystem::path link = std::filesystem::path(sysfs_root) / "dev/block" / device;
    // The link is read, not followed: for "8:17" a target ending in "/block/sdb/sdb1" gives
    // "sdb1", even if the target itself does not exist, as in a fixture.
    const std::filesystem::path target = std::filesystem::read_symlink(link, ec);
    if (ec)
        return "";
    return target.filename().string();
}

std::unique_ptr<Udisks> make_system_udisks() {
    return std::make_unique<SystemUdisks>();
}

// "dm-0" becomes "dm_2d0". The underscore is escaped too, as "_5f", so two different names cannot
// give the same object.
std::string udisks_block_object(const std::string& block) {
    std::string out;
    for (unsigned char c : block) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
            out.push_back(char(c));
        } else {
            // Room for "_", two digits and the terminator; c is unsigned, so a byte above 0x7F
            // still prints as two digits.
            char hex[4];
            std::snprintf(hex, sizeof hex, "_%02x", c);
            out += hex;
        }
    }
    return out;
}

// An unknown block gives an empty drive and leaves the error untouched, like a device without a
// drive.
std::string FakeUdisks::DriveOf(const std::string& block, UdisksError&) {
    const auto it = drives.find(block);
    return it == drives.end() ? "" : it->second;
}

bool FakeUdisks::Unmount(const std::string& block, UdisksError& error) {
    // The call is recorded before the refusal is looked at, so refused attempts appear in calls as
    // well.
    calls.push_back("unmount " + block);
    if (unmountRefusal.name.empty())
        return true;
    error = unmountRefusal;
    return false;
}

bool FakeUdisks::PowerOff(const std::string& drive, UdisksError& error) {
    calls.push_back("poweroff " + drive);
    if (powerOffRefusal.name.empty())
        return true;
    error = powerOffRefusal;
    return false;
}

}  // namespace platform
