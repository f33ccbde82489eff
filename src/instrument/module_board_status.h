#pragma once
// The live state of a module's measuring board, as the module record holds it. The state
// itself, with its errors, flags, progress and publication, is the device library's
// BoardStatus (acquisition/device/board_status.h), which the devices attach to the module
// on first use; the instrument only re-initialises it before a start.

class ModuleBoardStatus {
  public:
    virtual ~ModuleBoardStatus() = default;

    // Back to the state before a start: no error, idle, no board flags.
    virtual void Reset() = 0;
};
