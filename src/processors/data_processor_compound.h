#pragma once
// DataProcessorCompound: the base of processors made of child processors whose results they
// combine. The children are the base's child list (their StartGate and EndOfCycle run from
// the base's); every ProcessBlock drives each child, and when every child's buffer holds a
// new record the subclass's Combine runs and the children's new-record flags are cleared.
//
// Ownership: the subclass owns the children and their buffers. Threads: the device's
// measurement-loop thread (see DataProcessor).

#include "processors/data_processor.h"

class DataProcessorCompound : public DataProcessor {
  public:
    void ProcessBlock() override;
    // The first child's; false without children.
    bool IsIdle() const override;
    // Every child's Finish.
    void Rearm() override;
    // Every child has a new record (every time without children). Called inside
    // ProcessBlock; takes the locks it needs itself.
    virtual void Combine() = 0;
};
