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
        return std::make_unique<Resetator>(name);
    });
}
