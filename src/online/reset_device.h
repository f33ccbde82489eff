#pragma once
// The board reset device as the online administration's supervision loop uses it: its
// watchdog armed and disarmed, the ready signal once a minute with the device's answer and
// link state. By default it is the Resetator (online/resetator.h) of the main settings file;
// a test may register a creator of its own.
//
// Threads: the creator is registered before the administration runs; the device is made and
// used on the administration's thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace online {

class ResetDevice {
  public:
    virtual ~ResetDevice() = default;
    // A port is set for the device.
    virtual bool IsConfigured() const = 0;
    // "WDT:0258;": the device's watchdog armed; true when acknowledged.
    virtual bool EnableWatchdog() = 0;
    // "WDT:F5A0;": the watchdog disarmed; true when acknowledged.
    virtual bool DisableWatchdog() = 0;
    // "RDY;": the ready signal, the exchange logged when asked (after a failed one); true
    // when acknowledged.
    virtual bool Ready(bool log) = 0;
    // The device's last answer (at most 15 characters).
    virtual std::string GetAnswer() const = 0;
    // The link's state: 0 not used, 1 ok, 2 connection error, 3 unexpected answer.
    virtual int32_t GetState() const = 0;
    // Gives the port back.
    virtual void Release() = 0;
};

using ResetDeviceCreator = std::function<std::unique_ptr<ResetDevice>(const std::wstring& name)>;

// Registration; an empty function restores the Resetator.
void set_reset_device_creator(ResetDeviceCreator creator);
// The registered creator's device, else the Resetator under that name.
std::unique_ptr<ResetDevice> create_reset_device(const std::wstring& name);

}  // namespace online
