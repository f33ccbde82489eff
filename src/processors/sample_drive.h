#pragma once
// SampleDrive: steps processors through the base-rate samples of the signal hub's current
// block. The result is that of the plain loop, one ProcessBlock per processor per sample in
// list order, but a processor may take the quiet samples between two of its eventful steps
// in one TakeQuietSamples call instead of one virtual call each. Every step that may do
// more than collect (a complete block, a stored reading, a time-out, a trigger) still runs
// as ProcessBlock at its own sample, with the hub standing there, in list order; quiet runs
// change nothing another processor or the device reads, so when they happen does not
// matter.
//
// The device's loop uses drive_hub_block; a processor that owns child processors and acts
// on them when all are done (a composite) keeps a SampleDrive of its own and steps it from
// its ProcessBlock and TakeQuietSamples, holding its done children (see Run).
//
// Threads: the device's measurement-loop thread. Begin sizes the lists (no allocation when
// the count stays the same); Step and Run allocate nothing. The processors are borrowed.

#include <cstdint>
#include <span>
#include <vector>

class DataProcessor;
class ModuleSignalHub;

class SampleDrive {
  public:
    // A new block: every processor stands before sample 0.
    void Begin(std::span<DataProcessor* const> processors);
    // The step at sample s (the hub stands there) of every processor that has not taken s
    // yet; each then stands before s + 1.
    void Step(int32_t s);
    // Lets every processor take its quiet samples from `from` (or where it stands, when
    // further) up to `to`, and answers the first sample some processor has to step (`to`
    // when none). With holdDone a processor that is done, or finished, takes no sample
    // beyond the first that a busy one has to step: the owner may restart it there.
    int32_t Run(int32_t from, int32_t to, bool holdDone);
    // For an owner of child processors, which begins its drive once per cycle of the hub:
    // true on the first call in each cycle (`cycle` is the hub's count) and after Forget.
    bool BeginsCycle(uint32_t cycle);
    // The next BeginsCycle answers true (a new run).
    void Forget() { begun_ = false; }

  private:
    std::vector<DataProcessor*> processors_;  // not owned
    std::vector<int32_t> next_;               // the first sample each has not taken
    uint32_t cycle_ = 0;
    bool begun_ = false;
};

// The drive of an owner of two child processors that takes their pair of readings when both
// are done and then restarts them (phase shift, ultrasound): it steps them on its own steps
// and holds the done ones until then. Without a hub the owner's steps are the children's.
class ChildPairDrive {
  public:
    // One step of both children at the hub's sample; true when both are done.
    bool Step(const ModuleSignalHub* hub, DataProcessor& first, DataProcessor& second);
    // The children's quiet samples (the owner's TakeQuietSamples): none when both are done
    // (the next step takes the pair) or without a hub.
    int32_t Run(const ModuleSignalHub* hub, DataProcessor& first, DataProcessor& second,
                int32_t from, int32_t to);
    // A new run: the children start anew in the next cycle.
    void Forget() { drive_.Forget(); }

  private:
    // The drive for the hub's current block, begun at its first use in the block.
    SampleDrive& Drive(const ModuleSignalHub& hub, DataProcessor& first, DataProcessor& second);

    SampleDrive drive_;
};

// One block of the hub for the processors, in the device's order: the step of sample 0,
// then the quiet runs and the steps of the samples where a processor has to act; the hub
// ends standing after the block, as the plain loop leaves it. quietRuns false runs the
// plain loop (one ProcessBlock per processor per sample).
void drive_hub_block(ModuleSignalHub& hub, SampleDrive& drive,
                     std::span<DataProcessor* const> processors, bool quietRuns = true);
