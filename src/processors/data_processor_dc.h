#pragma once
// DataProcessorDc: the processor of a DC value (data type 15). Once per device cycle it takes
// its channel's DC value from the module, converts it into the item's unit (x the channel's
// DC factor + offset), passes it through the item's running statistic (number of averages,
// statistic kind; the moving window with the "floating avg" setting) and stores it in the
// item's DataBufferStatic with the buffer's min/max tracking of the unaveraged values and
// the result text of every finished reading. A cycle counts only when the module reports a
// trigger (or runs free).
//
// Ownership: the statistic is owned; the DC value and the module's DC record are the hub's.
// Threads: the device's measurement-loop thread (see DataProcessor); ProcessBlock acts once
// per cycle and allocates, logs and waits for nothing (the median kinds excepted).

#include <cstdint>
#include <memory>

#include "processors/static_value_processor.h"

struct DcValueRecord;

class DataProcessorDc : public StaticValueProcessor {
  public:
    DataProcessorDc();
    ~DataProcessorDc() override;

    void ProcessBlock() final;
    int32_t TakeQuietSamples(int32_t from, int32_t to) final;
    // False without a DC channel the hub can serve.
    bool SetupRun(const void* arg) override;

  private:
    const double* value_ = nullptr;          // the hub's
    const DcValueRecord* record_ = nullptr;  // the hub's
};
