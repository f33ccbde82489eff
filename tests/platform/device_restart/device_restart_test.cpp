// Listing the serial devices from a sysfs tree.

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/device_restart/device_restart.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

TEST(SerialDeviceList, FindsTheUsbParentAndSkipsTtysWithoutDevice) {
    test::TempDir root;
    const fs::path sys = root / "sys";
    // A USB serial converter: the tty's device is the converter's port below the USB
    // interface, below the USB device with its bus and device number.
    const fs::path usb = sys / "devices/pci0000:00/0000:00:14.0/usb1/1-2";
    const fs::path port = usb / "1-2:1.0/ttyUSB0";
    fs::create_directories(port / "tty/ttyUSB0");
    test::write_bytes(usb / "busnum", "1\n");
    test::write_bytes(usb / "devnum", "7\n");
    test::write_bytes(usb / "product", "FT232R USB UART\n");
    // An on-board UART and a virtual terminal without a parent.
    const fs::path uart = sys / "devices/platform/serial8250";
    fs::create_directories(uart / "tty/ttyS0");
    fs::create_directories(sys / "devices/virtual/tty/tty1");
    fs::create_directories(sys / "class/tty");
    fs::create_directory_symlink(port / "tty/ttyUSB0", sys / "class/tty/ttyUSB0");
    fs::create_directory_symlink(port, port / "tty/ttyUSB0/device");
    fs::create_directory_symlink(uart / "tty/ttyS0", sys / "class/tty/ttyS0");
    fs::create_directory_symlink(uart, uart / "tty/ttyS0/device");
    fs::create_directory_symlink(sys / "devices/virtual/tty/tty1", sys / "class/tty/tty1");

    const auto devices =
        device_restart::list_serial_devices(sys.string(), "/dev", [](const std::string& node) {
            return node == "/dev/ttyUSB0" ? std::string("COM3") : std::string();
        });
    ASSERT_EQ(devices.size(), 2u);
    EXPECT_EQ(devices[0].node, "/dev/ttyS0");
    EXPECT_EQ(devices[0].reset_node, "");
    EXPECT_FALSE(devices[0].friendly_name.has_value());
    EXPECT_EQ(devices[1].node, "/dev/ttyUSB0");
    EXPECT_EQ(devices[1].reset_node, "/dev/bus/usb/001/007");
    EXPECT_EQ(devices[1].port_name, "COM3");
    EXPECT_EQ(devices[1].friendly_name.value_or(""), "FT232R USB UART (COM3)");
}

TEST(SerialDeviceList, AMissingTreeListsNothing) {
    test::TempDir root;
    EXPECT_TRUE(device_restart::list_serial_devices((root / "none").string(), "/dev", {}).empty());
}

}  // namespace
