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

#include "processors/avg_stat.h"
#include "processors/data_processor.h"

struct DcValueRecord;
namespace r6600 {
class DataBufferStatic;
}

class DataProcessorDc : public DataProcessor {
  public:
    DataProcessorDc();
    ~DataProcessorDc() override;

    void ProcessBlock() final;
    int32_t TakeQuietSamples(int32_t from, int32_t to) final;
    void FreeRunData() override {}
    bool WritesResultFile() const override { return true; }
    bool AttachBuffer(r6600::DataBuffer* buffer, int32_t& resultCode, Messages& errors,
                      Messages& warnings) override;
    // False without a DC channel the hub can serve.
    bool SetupRun(const void* arg) override;
    void Rearm() override;
    int GetValueCount() const override { return 1; }
    void StoreValues() override;

    const SignalAnalysis::AvgStat* Statistic() const { return stat_.get(); }

  private:
    std::unique_ptr<SignalAnalysis::AvgStat> stat_;
    const double* value_ = nullptr;                    // the hub's
    const DcValueRecord* record_ = nullptr;            // the hub's
    r6600::DataBufferStatic* staticBuffer_ = nullptr;  // not owned
};
