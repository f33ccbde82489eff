#include "platform/device_restart/device_restart.h"

#include <fcntl.h>
#include <linux/usbdevice_fs.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <fstream>

#include <fmt/format.h>

namespace device_restart {

namespace fs = std::filesystem;

namespace {

// The first line of a small sysfs attribute file, empty when it cannot be read.
std::string read_attribute(const fs::path& file) {
    std::ifstream in(file);
    std::string line;
    if (in)
        std::getline(in, line);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' '))
        line.pop_back();
    return line;
}

// Parses a decimal attribute; false when it is not a plain number below 1000.
bool read_small_number(const fs::path& file, int& out) {
    const std::string text = read_attribute(file);
    if (text.empty() || text.size() > 3 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    out = std::stoi(text);
    return true;
}

std::atomic<DeviceRestart*>& installed() {
    static std::atomic<DeviceRestart*> layer{nullptr};
    return layer;
}

}  // namespace

std::vector<SerialDevice> list_serial_devices(const std::string& sysfs_root,
                                              const std::string& dev_root,
                                              const PortNameOf& port_name_of) {
    std::vector<SerialDevice> devices;
    std::error_code ec;
    const fs::path class_dir = fs::path(sysfs_root) / "class" / "tty";
    const fs::path root = fs::weakly_canonical(fs::path(sysfs_root), ec);
    for (const fs::directory_entry& entry : fs::directory_iterator(class_dir, ec)) {
        const fs::path device_link = entry.path() / "device";
        if (!fs::exists(device_link, ec))
            continue;  // no parent: a virtual terminal or a pseudo-terminal
        SerialDevice device;
        device.node = (fs::path(dev_root) / entry.path().filename()).string();
        // Walk up from the parent to the USB device: the first directory with a bus and
        // a device number, staying inside the sysfs tree.
        fs::path dir = fs::canonical(device_link, ec);
        while (!ec && !dir.empty() && dir != root && dir != dir.root_path()) {
            int bus = 0;
            int number = 0;
            if (read_small_number(dir / "busnum", bus) &&
                read_small_number(dir / "devnum", number)) {
                device.reset_node =
                    (fs::path(dev_root) / fmt::format("bus/usb/{:03}/{:03}", bus, number)).string();
                device.usb_product = read_attribute(dir / "product");
                break;
            }
            dir = dir.parent_path();
        }
        ec.clear();
        if (port_name_of)
            device.port_name = port_name_of(device.node);
        if (!device.usb_product.empty() && !device.port_name.empty())
            device.friendly_name = device.usb_product + " (" + device.port_name + ")";
        devices.push_back(std::move(device));
    }
    std::sort(devices.begin(), devices.end(),
              [](const SerialDevice& a, const SerialDevice& b) { return a.node < b.node; });
    return devices;
}

std::vector<SerialDevice> SysfsDeviceRestart::ListSerialDevices(const PortNameOf& port_name_of) {
    return list_serial_devices("/sys", "/dev", port_name_of);
}

int SysfsDeviceRestart::ResetDevice(const SerialDevice& device) {
    if (device.reset_node.empty()) {
        // Nothing above the port to reset: drop what hangs in its queues, as far as the
        // port lets us in (a holder's exclusive open refuses a second one). There is
        // nothing more to do, so this never fails.
        const int fd = ::open(device.node.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
            tcflush(fd, TCIOFLUSH);
            ::close(fd);
        }
        return 0;
    }
    const int fd = ::open(device.reset_node.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    const int result = ioctl(fd, USBDEVFS_RESET, 0) == 0 ? 0 : errno;
    ::close(fd);
    return result;
}

std::vector<SerialDevice> FakeDeviceRestart::ListSerialDevices(const PortNameOf&) {
    return devices;
}

int FakeDeviceRestart::ResetDevice(const SerialDevice& device) {
    reset_nodes.push_back(device.node);
    if (on_reset)
        on_reset();
    return reset_error;
}

DeviceRestart& device_restart() {
    static SysfsDeviceRestart sysfs;
    DeviceRestart* layer = installed().load();
    return layer != nullptr ? *layer : sysfs;
}

DeviceRestart* set_device_restart(DeviceRestart* layer) {
    return installed().exchange(layer);
}

}  // namespace device_restart
