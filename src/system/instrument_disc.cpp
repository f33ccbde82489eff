#include "system/instrument_disc.h"

#include <atomic>

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include "core/drives.h"
#include "core/filesystem.h"
#include "core/paths.h"
#include "system/display_text_helpers.h"
#include "system/utility_texts.h"
#include "system/utils_error.h"

namespace {
std::atomic<InstrumentDiscWait> g_wait{nullptr};
}

InstrumentDiscWait set_instrument_disc_wait(InstrumentDiscWait wait) {
    return g_wait.exchange(wait, std::memory_order_acq_rel);
}

std::wstring wait_for_instrument_disc() {
    InstrumentDiscWait wait = g_wait.load(std::memory_order_acquire);
    return wait != nullptr ? wait() : r6600::find_instrument_drive();
}

namespace utils {

void instrument_disc_dir(std::wstring& name) {
    const std::wstring root = wait_for_instrument_disc();
    if (root.empty()) {
        name.clear();
        throw UtilsError(to_next_generation_name(texts::kt7_disc_not_found()),
                         L"KT7_DISC not found");
    }
    name = r6600::path_join(root, name);
}

void unique_file_name(const std::wstring& directory, std::wstring& base,
                      const std::wstring& extension) {
    constexpr int kMaxTries = 1'000'000;
    const std::wstring given = base;
    std::wstring candidate = r6600::path_join(directory, base + extension);
    for (int i = 1; r6600::path_exists(candidate); ++i) {
        base = fmt::sprintf(L"%s_(%02d)", given, i);
        if (i > kMaxTries) {
            const std::wstring text = fmt::sprintf(L"Error while geting unique path %s %s %s %s",
                                                   directory, base, extension, candidate);
            throw UtilsError(text, text);
        }
        candidate = r6600::path_join(directory, base + extension);
    }
}

}  // namespace utils
