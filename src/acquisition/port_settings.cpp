/*
 * Formats port settings as readable text and holds the shared multiplexer settings, built on first
 * use.
 */
#include "acquisition/port_settings.h"

#include <fmt/printf.h>
#include <fmt/xchar.h>

std::wstring PortSettings::Describe() const {
    return fmt::sprintf(L"port=%d, baud=%d", port, baud);
}

MultiplexerSettings& multiplexer_settings() {
    static MultiplexerSettings settings;
    return settings;
}
