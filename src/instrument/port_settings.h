#pragma once
// The serial port of a board that talks over a COM port, and the settings of the input
// multiplexer (section "MULTIPLEXER" of the settings file): its port, whether the
// multiplexer switches the ICP supply, and whether every module has its own DC and tacho
// inputs. Plain values; the global record is loaded and edited on the user-interface
// thread while no measurement runs.

#include <cstdint>
#include <string>

struct PortSettings {
    int32_t port = -1;  // COM number; -1 = not used
    int32_t baud = 115200;

    // Reads "port" and "baud" of the section of the settings file; a key that is missing
    // or does not start with a number keeps the current value.
    void Load(const std::wstring& settingsFile, const std::wstring& section);
    // "port=%d, baud=%d".
    std::wstring Describe() const;
};

struct MultiplexerSettings {
    PortSettings port;
    bool setIcp = true;
    // On: DC and tacho inputs exist on every module; off: once per group of modules.
    // Instrument counts its DC and tacho channels by it.
    bool dcAndTachoMultiplexed = true;
};

// The instrument's record.
MultiplexerSettings& multiplexer_settings();
// A multiplexer is fitted: the record's port is above 0 (0 means none).
bool multiplexer_configured();
