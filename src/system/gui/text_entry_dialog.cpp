/*
 * Keeps one factory pointer for the whole process in an atomic; opening loads it once, so the
 * pointer tested is the one called.
 */
#include "system/gui/text_entry_dialog.h"

#include <atomic>

namespace utils {

namespace {
std::atomic<TextEntryDialogFactory> g_factory{nullptr};
}  // namespace

TextEntryDialogFactory set_text_entry_dialog(TextEntryDialogFactory factory) {
    return g_factory.exchange(factory);
}

std::unique_ptr<TextEntryDialog> open_text_entry_dialog(const TextEntryRequest& request) {
    const TextEntryDialogFactory factory = g_factory.load();
    return factory ? factory(request) : nullptr;
}

}  // namespace utils
