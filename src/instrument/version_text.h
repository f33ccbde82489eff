#pragma once
// The program's version text: "0.0.0.0" until ReadVersionText runs at start, then the
// build's version numbers in the instrument's short form. The start-up log writes it as
// "Version: %s" and the about box shows it.
//
// Threads: ReadVersionText runs once on the main thread before other threads exist; the
// text is only read afterwards.

#include <cstdint>
#include <optional>
#include <string>

// The four version numbers of the build.
struct BuildVersion {
    uint32_t major = 0;
    uint32_t minor = 0;
    uint32_t third = 0;
    uint32_t fourth = 0;
};

// The build's numbers; none for a build of version 0.0.0.0, which carries no version (as a
// program file without version information).
std::optional<BuildVersion> build_version();

// Major and minor as "%02d%02d"; then, when third or fourth is not 0, third as "%02d"; then,
// when fourth is not 0, fourth as "%02d" (1.2.0.0 gives "0102", 1.2.3.0 "010203", 1.2.0.4
// "01020004").
std::wstring format_version_text(uint32_t major, uint32_t minor, uint32_t third, uint32_t fourth);

// Builds the text from the four version numbers of the build and stores it.
void ReadVersionText();

// The current text.
const std::wstring& program_version_text();
