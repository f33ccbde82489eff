#include "instrument/version_text.h"

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include "core/app_constants.h"

// The build defines the four numbers of the project's version for this file.
#ifndef R6600_VERSION_MAJOR
#error "the build defines R6600_VERSION_MAJOR .. R6600_VERSION_TWEAK"
#endif

namespace {

std::wstring& version_storage() {
    static std::wstring text = r6600::kInitialVersionText;
    return text;
}

}  // namespace

std::wstring format_version_text(uint32_t major, uint32_t minor, uint32_t third, uint32_t fourth) {
    std::wstring text = fmt::sprintf(L"%02d%02d", major, minor);
    if (third != 0 || fourth != 0)
        text += fmt::sprintf(L"%02d", third);
    if (fourth != 0)
        text += fmt::sprintf(L"%02d", fourth);
    return text;
}

// The build's four numbers in a section of their own, so that the file-version query of the
// online server reads them from a program file without running it (uint16 each, LE).
[[gnu::used, gnu::section("r6600_version")]] const uint16_t kVersionSection[4] = {
    R6600_VERSION_MAJOR, R6600_VERSION_MINOR, R6600_VERSION_PATCH, R6600_VERSION_TWEAK};

std::optional<BuildVersion> build_version() {
    const BuildVersion version{R6600_VERSION_MAJOR, R6600_VERSION_MINOR, R6600_VERSION_PATCH,
                               R6600_VERSION_TWEAK};
    if (version.major == 0 && version.minor == 0 && version.third == 0 && version.fourth == 0)
        return std::nullopt;
    return version;
}

void ReadVersionText() {
    version_storage() = format_version_text(R6600_VERSION_MAJOR, R6600_VERSION_MINOR,
                                            R6600_VERSION_PATCH, R6600_VERSION_TWEAK);
}

const std::wstring& program_version_text() {
    return version_storage();
}
