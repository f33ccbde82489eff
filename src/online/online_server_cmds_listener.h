#pragma once
// What the data servers hand on of the commands that act on the measurement; the online
// interface implements it.
//
// Threads: called on the data servers' client threads.

#include <cstdint>
#include <vector>

namespace online {

class IOnlineServerCmdsListener {
  public:
    virtual ~IOnlineServerCmdsListener() = default;
    // CMD_ONE_READING: every cell saves its next reading.
    virtual void OnOneReading() = 0;
    // CMD_ONE_READING_BUTTON, and CMD_BUTTON with a mask: every cell with a control button
    // takes one reading.
    virtual void OnOneReadingButton() = 0;
    // CMD_SPEED: the speed input of the id takes the speed (Hz, finite).
    virtual void OnSpeed(uint32_t id, double hz) = 0;
    // The machine tree's value blocks, serialized field by field or copied, into out
    // (emptied first).
    virtual void GetUlmexSerialized(std::vector<uint8_t>& out) = 0;
    virtual void GetUlmexCopied(std::vector<uint8_t>& out) = 0;
};

}  // namespace online
