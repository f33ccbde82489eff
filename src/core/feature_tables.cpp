/*
 * Reads the constant tables by code or name, checking each code's range before it indexes.
 */
#include "core/feature_tables.h"

namespace r6600 {

std::wstring_view buffer_error_name(uint32_t code) {
    // The last entry is the fallback, so a new name belongs before it.
    return code < kBufferErrorNames.size() ? kBufferErrorNames[code] : kBufferErrorNames.back();
}

std::wstring_view audio_error_text(int32_t code) {
    const bool known = code >= 0 && static_cast<std::size_t>(code) < kAudioErrorTexts.size();
    return kAudioErrorTexts[known ? static_cast<std::size_t>(code) : 0];
}

std::wstring_view bearing_database_error_text(int32_t code) {
    const bool known =
        code >= 0 && static_cast<std::size_t>(code) < kBearingDatabaseErrorTexts.size();
    return kBearingDatabaseErrorTexts[known ? static_cast<std::size_t>(code) : 0];
}

const SensitivityUnit* find_sensitivity_unit(std::wstring_view name) {
    // By reference, because the address returned must point into the table, not at a loop copy.
    for (const SensitivityUnit& unit : kSensitivityUnits) {
        if (unit.name == name)
            return &unit;
    }
    return nullptr;
}

}  // namespace r6600
