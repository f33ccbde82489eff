/*
 * Keeps the function pointers and shared values through which device code reaches its USB,
 * multiplexer and board reset parts. Each setter replaces its pointer; the matching call loads it
 * and answers false or null when none is set.
 */
#include "acquisition/device/device_hooks.h"

namespace {

std::atomic<UsbCommandsPendingQuery> g_usb_pending{nullptr};
std::atomic<InputMultiplexerFactory> g_multiplexer_factory{nullptr};
std::atomic<BoardResetterFactory> g_resetter_factory{nullptr};

}  // namespace

std::atomic<int32_t> minimumSettleSeconds{0};
std::atomic<bool> multiplexerError{false};

void set_usb_commands_pending_query(UsbCommandsPendingQuery query) {
    g_usb_pending.store(query);
}

bool usb_commands_pending() {
    // Loads the pointer once, so the null test and the call see the same one even if another
    // thread stores meanwhile.
    const UsbCommandsPendingQuery query = g_usb_pending.load();
    return query != nullptr && query();
}

void set_input_multiplexer_factory(InputMultiplexerFactory factory) {
    g_multiplexer_factory.store(factory);
}

std::unique_ptr<InputMultiplexer> make_input_multiplexer() {
    const InputMultiplexerFactory factory = g_multiplexer_factory.load();
    return factory != nullptr ? factory() : nullptr;
}

void set_board_resetter_factory(BoardResetterFactory factory) {
    g_resetter_factory.store(factory);
}

std::unique_ptr<BoardResetter> make_board_resetter(const std::wstring& name) {
    const BoardResetterFactory factory = g_resetter_factory.load();
    return factory != nullptr ? factory(name) : nullptr;
}
