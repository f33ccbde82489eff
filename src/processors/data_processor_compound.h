#pragma once
// DataProcessorCompound: the base of processors made of child processors whose results they
// combine. The children are the base's child list (their StartGate and EndOfCycle run from
// the base's); every ProcessBlock drives each child, and when every child's buffer holds a
// new record the subclass's Combine runs and the children's new-record flags are cleared.
// Between two such steps the children take their quiet samples through the compound's own
// SampleDrive, which holds a finished child where the next combination may restart it.
//
// Ownership: the subclass owns the children and their buffers. Threads: the device's
// measurement-loop thread (see DataProcessor).

#include <cstdint>

#include "processors/data_processor.h"
#include "processors/sample_drive.h"

class DataProcessorCompound : public DataProcessor {
  public:
    void ProcessBlock() final;
    int32_t TakeQuietSamples(int32_t from, int32_t to) final;
    // The first child's; false without children.
    bool IsIdle() const override;
    // Every child's Finish.
    void Rearm() override;
    // Every child has a new record (every time without children). Called inside
    // ProcessBlock; takes the locks it needs itself.
    virtual void Combine() = 0;

  protected:
    // A new run: the children's drive starts anew (call from SetupRun).
    void ForgetChildDrive() { childDrive_.Forget(); }

  private:
    // The children's drive, begun with the child list once per cycle of the hub.
    SampleDrive& ChildDrive();
    bool AllHaveNewRecords() const;

    SampleDrive childDrive_;
};
