#pragma once
// The common base of the fault-source expert buffer (storage/data_buffer_tevra.h) and of the
// online-tree point buffer (storage/data_buffer_ulmex.h): both store the expert's 79-byte
// result record (storage/result_record.h) at the start of their payload. Locking as
// DataBuffer.

#include <cstdint>

#include "storage/data_buffer.h"
#include "storage/result_record.h"

namespace r6600 {

class DataBufferTevraVal : public DataBuffer {
  public:
    // The result of the current record; the empty form without one.
    ExpertResult result;

    void SetLength(int32_t) override {}

  protected:
    enum class ResultLoad {
        Refused,    // the header's payload bytes do not lie within the file
        Unreached,  // the payload position cannot be reached; nothing changed
        Loaded,     // the record holds what was read, the empty form beyond it
        Failed,     // the read failed; the record is in its empty form
    };
    // Loads the result record of index entry n: its empty form, then the first payload bytes
    // (the header's payload bytes limited to 0 .. 79). The stream then stands after them.
    ResultLoad LoadResult(int32_t n);
};

}  // namespace r6600
