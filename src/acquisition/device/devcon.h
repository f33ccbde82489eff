#pragma once
// Devcon: restarts the device under a COM port when the port hangs. It holds one listing
// of the machine's serial devices (platform/device_restart) and finds a device by the COM
// number of its port name or by a piece of its friendly name, then resets it.
//
// A device's port name is "COM<n>" when the COM table (platform/serial_port, the settings
// file in use) maps n to its node; its friendly name (property 12) is "<USB product>
// (COM<n>)".
//
// Every failure throws a utils::UtilsError (utils::UtilsErrorWinError with the errno
// value where a system call failed). Each call of RestartCom builds its own listing, so
// any thread may restart a port.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/device_restart/device_restart.h"

class Devcon {
  public:
    // The property code of the friendly name.
    static constexpr int32_t kFriendlyNameProperty = 12;

    // Lists the serial devices.
    void OpenClass();
    // The device whose port name names COM n.
    const device_restart::SerialDevice& GetDeviceByComPort(int32_t port);
    // The first device whose property (only the friendly name exists) contains the text.
    const device_restart::SerialDevice& GetDeviceBySubstring(const std::string& text,
                                                             int32_t property);
    void RestartDevice(const device_restart::SerialDevice& device);
    // The whole restart of COM n: by port name, else by "COM<n>)" in the friendly name.
    static void RestartCom(int32_t port);

  private:
    std::optional<std::vector<device_restart::SerialDevice>> devices;
};
