#pragma once
// The serial devices of the machine and their reset, in place of the device manager's
// disable and enable of a port.
//
// A serial device is a tty of the sysfs class "tty" that has a parent device (virtual
// consoles and pseudo-terminals have none and are not listed). Its reset node is the
// /dev/bus/usb/BBB/DDD node of the USB device above it, empty when there is none (an
// on-board UART). Each device carries the two properties a restart searches by: its port
// name ("COM<n>", from the caller's COM table; empty when the table has none for its node)
// and its friendly name ("<USB product> (COM<n>)"; absent without a USB product or COM
// number).
//
// Reset: a device with a reset node gets USBDEVFS_RESET on that node (write access comes
// from a udev rule for the program's group; the program never runs as root); a device
// without one has nothing to reset, so its queues are flushed (tcflush) where it can be
// opened, and the reset succeeds. The answer is 0 or the errno value of the failed call.
//
// The layer in force (set_device_restart) is the sysfs one unless a test installed a fake
// (FakeDeviceRestart: a list it is given and a record of the resets asked for).
//
// Threads: listing and resetting may run on any thread; the layer is installed at start.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace device_restart {

struct SerialDevice {
    std::string node;         // "/dev/ttyUSB0"
    std::string reset_node;   // "/dev/bus/usb/001/004", empty without a USB parent
    std::string usb_product;  // the USB device's product text, empty when none
    std::string port_name;    // "COM<n>", empty when the COM table has no number for it
    std::optional<std::string> friendly_name;
};

// The tty devices with a parent below the sysfs root ("/sys"), sorted by name, with the
// device nodes named below dev_root ("/dev"). port_name_of gives the COM name of a node
// (may be empty); the friendly name is made from it and the USB product.
using PortNameOf = std::function<std::string(const std::string& node)>;
std::vector<SerialDevice> list_serial_devices(const std::string& sysfs_root,
                                              const std::string& dev_root,
                                              const PortNameOf& port_name_of);

class DeviceRestart {
  public:
    virtual ~DeviceRestart() = default;
    virtual std::vector<SerialDevice> ListSerialDevices(const PortNameOf& port_name_of) = 0;
    // 0 or an errno value.
    virtual int ResetDevice(const SerialDevice& device) = 0;
};

// The real layer over /sys and /dev.
class SysfsDeviceRestart final : public DeviceRestart {
  public:
    std::vector<SerialDevice> ListSerialDevices(const PortNameOf& port_name_of) override;
    int ResetDevice(const SerialDevice& device) override;
};

// Tests: answers the given list as it is (port_name_of is not asked) and records resets.
class FakeDeviceRestart final : public DeviceRestart {
  public:
    std::vector<SerialDevice> devices;
    int reset_error = 0;                   // what every reset answers
    std::vector<std::string> reset_nodes;  // the nodes reset so far
    std::function<void()> on_reset;        // runs inside each reset (may throw or block)

    std::vector<SerialDevice> ListSerialDevices(const PortNameOf& port_name_of) override;
    int ResetDevice(const SerialDevice& device) override;
};

// The layer in force; installs one (not owned; null restores the sysfs layer) and returns
// the previous one.
DeviceRestart& device_restart();
DeviceRestart* set_device_restart(DeviceRestart* layer);

}  // namespace device_restart
