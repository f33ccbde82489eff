#pragma once
// DataProcessorDependent: the base of processors that analyse no chain blocks but evaluate
// the records of other measurements of the same device (their sources). The subclass
// registers its sources while it initialises (AddSource, AddSourceFor) and implements
// OnSourcesUpdated, which runs at the end of the first cycle in which every source holds a
// record it has not evaluated yet. The processor's state follows its source processors:
// finished when all are, overloaded when one is, blocked when all are (all three with no
// sources). DataProcessorDependentEx is the base of the online-tree point processor.
//
// Ownership: the source buffers and their processors are borrowed (the device's). Threads:
// the set-up thread for AddSource, AddSourceFor and PostInit; the device's measurement-loop
// thread for the rest.

#include <cstdint>
#include <vector>

#include "processors/data_processor.h"

namespace r6600 {
class DataCell;
}

class DataProcessorDependent : public DataProcessor {
  public:
    // Appends the buffer and its current record count; nothing for null.
    void AddSource(r6600::DataBuffer* source);
    // The device's hidden buffer of an equal cell (made with its own processor when needed),
    // added as a source; null when the device cannot give one.
    r6600::DataBuffer* AddSourceFor(ProcessorDevice* device, const r6600::DataCell& definition,
                                    int32_t& resultCode, Messages& errors, Messages& warnings);

    // The base test, then the source processors: direct, or through their own dependencies.
    bool IsDependentOn(const DataProcessor& other) override;
    bool TakesChainData() const override { return false; }
    void StartGate(ProcessorDevice* device) override;
    // No step of its own: every sample is quiet, so a drive never stops for this processor.
    void ProcessBlock() final {}
    int32_t TakeQuietSamples(int32_t, int32_t to) final { return to; }
    void OnCycle(const ProcessorCycleFlags&) override {}
    void Stop(uint32_t) override {}
    void TriggerTimeout() override {}
    void RequestStop(bool) override {}
    void EndOfCycle() override;
    void FreeRunData() override {}
    bool IsIdle() const override;
    // Looks up the device's processor of every source buffer (those without one are
    // skipped).
    void PostInit() override;
    bool SetupRun(const void* arg) override;
    void Rearm() override {}
    // Evaluates the sources' new records; `count` is the number of sources.
    virtual void OnSourcesUpdated(int32_t count) = 0;

    const std::vector<r6600::DataBuffer*>& Sources() const { return sources_; }
    const std::vector<DataProcessor*>& SourceProcessors() const { return sourceProcessors_; }

  protected:
    void UpdateState();

  private:
    std::vector<r6600::DataBuffer*> sources_;       // not owned
    std::vector<DataProcessor*> sourceProcessors_;  // not owned
    std::vector<int32_t> seenCounts_;
};

class DataProcessorDependentEx : public DataProcessorDependent {};
