#include "online/online_device_hooks.h"

#include <memory>
#include <string>

#include "acquisition/device/device_hooks.h"
#include "online/multiplexer_board.h"
#include "online/resetator.h"

void install_online_device_hooks() {
    set_input_multiplexer_factory(
        []() -> std::unique_ptr<InputMultiplexer> { return MultiplexerBoard::Create(); });
    set_board_resetter_factory([](const std::wstring& name) -> std::unique_ptr<BoardResetter> {
        auto resetator = std::make_unique<Resetator>(name);
        // Without a reset device every reopening fails; counted, those failures would only
        // restart the computer of an instrument that has no such device.
        if (!resetator->IsConfigured() && !resetator->IsDisabled())
            return nullptr;
        return resetator;
    });
}
