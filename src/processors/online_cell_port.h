#pragma once
// The link of a processor to the online monitoring interface: an online cell per measured
// item (its log, and the notice of every finished reading) and the interface that makes the
// cells. The online interface implements both; the processors only call them.
//
// Threads: CreateCell on the thread that sets the engine up; Log and OnReadingFinished on
// the device's measurement-loop thread, never under a buffer lock.

#include <string>

namespace r6600 {
class DataBuffer;
}

// The receiver of an online cell's operator commands.
class IOnlineCellCmdListener {
  public:
    virtual ~IOnlineCellCmdListener() = default;
    // The operator asked for one reading.
    virtual void OnOneReadingButton() = 0;
};

class OnlineCell {
  public:
    virtual ~OnlineCell() = default;
    // One line of the item's processor log.
    virtual void Log(const std::wstring& line) = 0;
    // A reading of the item was stored.
    virtual void OnReadingFinished() = 0;
};

class OnlineInterface {
  public:
    virtual ~OnlineInterface() = default;
    // The cell of the item (owned by the interface, valid for the run); null when none. The
    // listener (the item's processor) receives the cell's operator commands.
    virtual OnlineCell* CreateCell(r6600::DataBuffer* buffer, IOnlineCellCmdListener* listener,
                                   const std::wstring& text) = 0;
};
