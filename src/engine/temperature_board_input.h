#pragma once
// TemperatureBoardInput: the temperature board of the settings file in use as the engine's
// temperature input. It owns the board; polling runs from the start of a run to its close
// (the board's thread asks for the temperature meanwhile), and a stop without a start does
// nothing.
//
// install_temperature_board_creator registers the creator with the engine's hooks for the
// life of the program; the program calls it at start, before any engine is set up.
//
// Threads: the engine owner's thread; the board's own polling thread writes the value.

#include <memory>

#include "engine/engine_hooks.h"

class TemperatureBoard;

namespace engine {

class TemperatureBoardInput : public TemperatureInput {
  public:
    explicit TemperatureBoardInput(std::unique_ptr<TemperatureBoard> board);
    // Stops the board's thread.
    ~TemperatureBoardInput() override;

    int32_t DcChannel() const override;
    std::shared_ptr<DcValueHolder> Value() override;
    void StartPolling() override;
    void StopPolling() override;

  private:
    std::unique_ptr<TemperatureBoard> board;
    bool polling = false;
};

// The board of the current settings file (none when it uses no board), as the engine's
// temperature creator.
void install_temperature_board_creator();

}  // namespace engine
