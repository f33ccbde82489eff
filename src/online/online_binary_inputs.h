#pragma once
// What an online I/O board needs of the binary-input processors its inputs feed: one
// processor per binary-input measurement, their cells, and one reading of the board's
// input word. The board owns the list it is given; the list's operations run on the
// engine's thread (Add, Clear, CreateCells, before the worker starts) and on the board's
// worker (ProcessInputs).

#include <cstdint>
#include <string>
#include <vector>

#include "core/filetime.h"

class OnlineInterface;
struct ProcessorInitConditions;
namespace r6600 {
class DataBuffer;
}

class OnlineBinaryInputs {
  public:
    virtual ~OnlineBinaryInputs() = default;
    // A processor for the binary-input measurement; false (with the result code set) when
    // its definition is refused, or for a null buffer. errors may be null.
    virtual bool Add(r6600::DataBuffer* buffer, int32_t& resultCode,
                     std::vector<std::wstring>* errors) = 0;
    virtual void Clear() = 0;
    // The processors' cells of the online interface (online may be null: no cells), named
    // by the naming context.
    virtual void CreateCells(OnlineInterface* online, const ProcessorInitConditions* naming) = 0;
    // One reading of the inputs (the board's bits, board 2's already shifted to 4 to 7) at
    // the local time with its bias: every processor on the first reading, afterwards only
    // those of condition buffers. The number of processors.
    virtual int32_t ProcessInputs(uint16_t inputs, bool firstReading, r6600::FILETIME time,
                                  int32_t bias) = 0;
};
