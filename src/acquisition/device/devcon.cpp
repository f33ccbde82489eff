/*
 * Restarts the serial device behind a COM number. RestartCom is the whole path: it fills a local
 * listing through OpenClass, looks the port up by port name and then by friendly name, and resets
 * the device it found. Both lookups search the stored listing, so OpenClass has to run before
 * them. They return references into that listing, which stay valid only while the Devcon object
 * lives and OpenClass is not called again.
 */
#include "acquisition/device/devcon.h"

#include <cwctype>
#include <filesystem>
#include <map>
#include <system_error>

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include "platform/code_page.h"
#include "platform/serial_port/serial_port.h"
#include "system/program_log.h"
#include "system/settings_store.h"
#include "system/utils_error.h"

namespace {

// COM numbers the port names are looked for among.
constexpr int32_t kHighestComNumber = 256;

// Resolves symbolic links so that two spellings of one node compare equal; the table's paths and
// the listed nodes both pass through here. A path that cannot be resolved is used as written.
std::string canonical_node(const std::string& path) {
    std::error_code ec;
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(path, ec);
    return ec ? path : resolved.string();
}

// The COM name of each node the settings file's COM table maps a number to; the lowest
// number wins where two map to one node.
std::map<std::string, std::string> com_names_by_node() {
    const std::wstring settings = settings_store().GetCurrentPath();
    std::map<std::string, std::string> names;
    for (int32_t n = 1; n <= kHighestComNumber; ++n) {
        const std::string path = serial_port::com_device_path(n, settings);
        // emplace keeps an existing entry and n rises, so with 3 and 7 mapped to one node the name
        // stays COM3.
        if (!path.empty())
            names.emplace(canonical_node(path), fmt::format("COM{}", n));
    }
    return names;
}

// The number after "COM" (case ignored) of a port name; false without the prefix.
bool com_number_of(const std::string& port_name, int32_t& number) {
    if (port_name.size() < 3)
        return false;
    for (std::size_t i = 0; i < 3; ++i)
        if (std::toupper(static_cast<unsigned char>(port_name[i])) != "COM"[i])
            return false;
    number = 0;
    std::size_t i = 3;
    bool digits = false;
    // The bound stops the loop before the int can overflow: 99999 may take one more digit and
    // reach 999999 at most. Text after the digits is ignored, so COM7x gives 7.
    while (i < port_name.size() && port_name[i] >= '0' && port_name[i] <= '9' && number < 100000) {
        number = number * 10 + (port_name[i] - '0');
        digits = true;
        ++i;
    }
    // COM without digits still counts as having the prefix; -1 keeps it from matching a port of 0
    // or more.
    if (!digits)
        number = -1;
    return true;
}

}  // namespace

void Devcon::OpenClass() {
    const std::map<std::string, std::string> names = com_names_by_node();
    // A node outside the COM table gets an empty port name, which GetDeviceByComPort passes over
    // with a warning.
    devices = device_restart::device_restart().ListSerialDevices([&](const std::string& node) {
        const auto found = names.find(canonical_node(node));
        return found != names.end() ? found->second : std::string();
    });
}

const device_restart::SerialDevice& Devcon::GetDeviceByComPort(int32_t port) {
    // The listing is unset until OpenClass has run; a listing with no devices ends in the
    // not-found error below instead.
    if (!devices)
        throw utils::UtilsError(L"Devcon::GetDeviceByComPort Error: cannot open reg key", L"");
    for (const device_restart::SerialDevice& device : *devices) {
        int32_t number = -1;
        if (!com_number_of(device.port_name, number)) {
            ProgramLog().Log(0,
                             L"Devcon::GetDeviceByComPort Warning: reg value doesn't contain COM");
            continue;
        }
        if (number == port)
            return device;
    }
    throw utils::UtilsError(
        fmt::sprintf(L"Devcon::GetDeviceByComPort Error: device not found (port = %d)", port), L"");
}

const device_restart::SerialDevice& Devcon::GetDeviceBySubstring(const std::string& text,
                                                                 int32_t property) {
    if (devices) {
        for (const device_restart::SerialDevice& device : *devices) {
            if (property != kFriendlyNameProperty || !device.friendly_name ||
                device.friendly_name->empty())
                throw utils::UtilsErrorWinError(
                    fmt::sprintf(
                        L"Devcon::GetDeviceRegistryProperty Error: error while getting property %d",
                        property),
                    static_cast<uint32_t>(ENODATA));
            if (device.friendly_name->find(text) != std::string::npos)
                return device;
        }
    }
    throw utils::UtilsError(
        fmt::sprintf(L"Devcon::GetDeviceBySubstring: device not found (substring = %s)",
                     platform::from_utf8(text)),
        L"");
}

void Devcon::RestartDevice(const device_restart::SerialDevice& device) {
    const int error = device_restart::device_restart().ResetDevice(device);
    if (error != 0)
        throw utils::UtilsErrorWinError(L"Devcon::RestartDevice Error: SetupDiCallClassInstaller",
                                        static_cast<uint32_t>(error));
    if (device.reset_node.empty())
        ProgramLog().Log(0, L"Devcon::RestartDevice: %s has no USB device to reset, queues flushed",
                         platform::from_utf8(device.node));
}

void Devcon::RestartCom(int32_t port) {
    try {
        Devcon devcon;
        devcon.OpenClass();
        const device_restart::SerialDevice* device = nullptr;
        try {
            device = &devcon.GetDeviceByComPort(port);
        } catch (const utils::UtilsErrorUserAbort&) {
            // A user abort must not lead to the second lookup, so its handler stands before the
            // general one.
            throw;
        } catch (const utils::UtilsError&) {
            // The closing bracket belongs to the search text: "COM1)" does not match a name ending
            // in "(COM12)", which "COM1" alone would.
            device =
                &devcon.GetDeviceBySubstring(fmt::format("COM{})", port), kFriendlyNameProperty);
        }
        // The pointer leads into devcon's listing, so the reset has to happen while devcon is in
        // scope.
        devcon.RestartDevice(*device);
    } catch (const utils::UtilsErrorUserAbort&) {
        throw;
    } catch (const utils::UtilsError& error) {
        throw utils::UtilsError::Wrap(fmt::sprintf(L"Devcon::RestartCom Error: port = %d", port),
                                      L"", error);
    }
}
