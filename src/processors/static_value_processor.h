#pragma once
// StaticValueProcessor: the base of the processors that store one value per reading in the
// item's DataBufferStatic after passing it through the item's running statistic (number of
// averages, statistic kind; the moving window with the "floating avg" setting): the DC value
// and the speed. It attaches the buffer, makes the statistic at each run's set-up, restarts
// it at each rearm and hands the stored value on as the reading's one value.
//
// Ownership: the statistic is owned. Threads: the device's measurement-loop thread (see
// DataProcessor).

#include <cstdint>
#include <memory>

#include "processors/avg_stat.h"
#include "processors/data_processor.h"

namespace r6600 {
class DataBufferStatic;
}

class StaticValueProcessor : public DataProcessor {
  public:
    StaticValueProcessor();
    ~StaticValueProcessor() override;

    void FreeRunData() override {}
    bool WritesResultFile() const override { return true; }
    bool AttachBuffer(r6600::DataBuffer* buffer, int32_t& resultCode, Messages& errors,
                      Messages& warnings) override;
    void Rearm() override;
    int GetValueCount() const override { return 1; }
    void StoreValues() override;

  protected:
    // The item's statistic, made anew for a run.
    void MakeStatistic();

    std::unique_ptr<SignalAnalysis::AvgStat> stat_;
    r6600::DataBufferStatic* staticBuffer_ = nullptr;  // not owned
};
