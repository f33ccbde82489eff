#pragma once
// A spectrum buffer of an older design that keeps no payload. No data type creates it (the
// factory answers no buffer for its code); it remains for code that names the class. Every
// payload operation does nothing: it reads nothing (false) and writes nothing (0).

#include <cstdint>

#include "storage/data_buffer.h"

namespace r6600 {

class DataBufferSpec2 : public DataBuffer {
  public:
    int32_t word = 0;
    double* array = nullptr;  // not owned; always null

    void SetLength(int32_t) override {}
    int32_t GetPayloadSize(int32_t n) const override { return n < 0 ? 0 : 16 * n; }
    int32_t WritePayload(Stream&) override { return 0; }
    bool ReadPayload(int32_t) override { return false; }
};

}  // namespace r6600
