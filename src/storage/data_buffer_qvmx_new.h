#pragma once
// The buffer of the low-speed method's time waveform (data type 7): a DataBufferTime whose
// records are always written in the time layout (9n bytes). Older records (header byte 86 not
// 1) hold two envelopes and the flags (17n bytes); the waveform is rebuilt from them by
// taking its samples alternately from the two envelopes. Locking as DataBuffer.

#include <vector>

#include "storage/data_buffer_time.h"

namespace r6600 {

class DataBufferQvmxNew : public DataBufferTime {
  public:
    std::vector<double> envelope1;
    std::vector<double> envelope2;
    std::vector<double> envelope3;  // kept for the layout; never filled

    bool ReadPayload(int32_t n) override;
};

}  // namespace r6600
