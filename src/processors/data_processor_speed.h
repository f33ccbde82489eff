#pragma once
// DataProcessorSpeed: the running speed as one value per reading (data type 6). Once per
// cycle, when the trigger is open, it takes the speed of its speed source (the module's
// speed held by the hub without one), converts it from Hz into the item's unit (x the speed
// channel's factor + offset: 60 for rpm), passes it through the item's running statistic
// and stores it in the item's DataBufferStatic with the buffer's min/max tracking of the
// unaveraged values and the result text of every finished reading. Without a speed the
// module's fixed speed is stored instead; without that a speed of 0 is stored only while
// the module reports its speed as valid, else nothing.
//
// Ownership: the statistic is owned; the speed source is shared with the base. Threads: the
// device's measurement-loop thread (see DataProcessor); ProcessBlock acts once per cycle.

#include <cstdint>
#include <memory>

#include "processors/static_value_processor.h"

class DataProcessorSpeed : public StaticValueProcessor {
  public:
    DataProcessorSpeed();
    ~DataProcessorSpeed() override;

    void ProcessBlock() final;
    int32_t TakeQuietSamples(int32_t from, int32_t to) final;
    bool SetupRun(const void* arg) override;

  private:
    void Store(double speed);
};
