/*
 * Adapts a temperature board to the engine's input interface by passing calls on to it, and
 * registers a creator that builds such inputs on request.
 */
#include "engine/temperature_board_input.h"

#include <utility>

#include "acquisition/device/temperature_board.h"

namespace engine {

TemperatureBoardInput::TemperatureBoardInput(std::unique_ptr<TemperatureBoard> b)
    : board(std::move(b)) {}

TemperatureBoardInput::~TemperatureBoardInput() {
    StopPolling();
}

int32_t TemperatureBoardInput::DcChannel() const {
    return board->GetDcChannel();
}

std::shared_ptr<DcValueHolder> TemperatureBoardInput::Value() {
    return board->GetValueHolder();
}

void TemperatureBoardInput::StartPolling() {
    board->Start();
    // Set after Start has returned, so a Start that throws leaves nothing for StopPolling to stop.
    polling = true;
}

void TemperatureBoardInput::StopPolling() {
    if (!polling)
        return;
    polling = false;
    board->Stop();
}

void install_temperature_board_creator() {
    set_temperature_creator([]() -> std::unique_ptr<TemperatureInput> {
        std::unique_ptr<TemperatureBoard> board = create_temperature_board();
        // The methods use the board unchecked, so an input is made only around an existing one.
        if (!board)
            return nullptr;
        return std::make_unique<TemperatureBoardInput>(std::move(board));
    });
}

}  // namespace engine
