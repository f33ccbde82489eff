/*
 * Moves a list of processors through a hub block, each with its own mark of the first sample it
 * has not taken. Step handles the sample the hub stands on, Run lets processors advance alone
 * through quiet samples and answers where the next Step is due. Begin has to come first in each
 * block, because the marks count from the block's start.
 */
#include "processors/sample_drive.h"

#include <algorithm>

#include "acquisition/hub/module_signal_hub.h"
#include "processors/data_processor.h"

void SampleDrive::Begin(std::span<DataProcessor* const> processors) {
    processors_.assign(processors.begin(), processors.end());
    next_.assign(processors_.size(), 0);
}

bool SampleDrive::BeginsCycle(uint32_t cycle) {
    if (begun_ && cycle_ == cycle)
        return false;
    begun_ = true;
    cycle_ = cycle;
    return true;
}

void SampleDrive::Step(int32_t s) {
    for (std::size_t i = 0; i < processors_.size(); ++i) {
        // A processor whose mark is already past s took that sample in a quiet run: with a mark of
        // 12 it is skipped at s = 10.
        if (next_[i] <= s) {
            processors_[i]->ProcessBlock();
            next_[i] = s + 1;
        }
    }
}

int32_t SampleDrive::Run(int32_t from, int32_t to, bool holdDone) {
    const auto held = [&](const DataProcessor* p) {
        return holdDone && (p->IsDone() || p->IsFinished());
    };
    int32_t first = to;
    for (std::size_t i = 0; i < processors_.size(); ++i) {
        if (held(processors_[i]))
            continue;
        next_[i] = processors_[i]->TakeQuietSamples(std::max(next_[i], from), to);
        first = std::min(first, next_[i]);
    }
    // Held processors go second because their bound is the first sample a busy one must step. If
    // the busy one stops at 40 of 100, a held one gets no further than 40.
    if (holdDone) {
        for (std::size_t i = 0; i < processors_.size(); ++i) {
            if (!held(processors_[i]))
                continue;
            const int32_t start = std::max(next_[i], from);
            next_[i] = processors_[i]->TakeQuietSamples(start, std::max(first, start));
            first = std::min(first, next_[i]);
        }
    }
    return first;
}

void drive_hub_block(ModuleSignalHub& hub, SampleDrive& drive,
                     std::span<DataProcessor* const> processors, bool quietRuns) {
    drive.Begin(processors);
    const int32_t end = hub.BlockLength();
    int32_t s = 0;
    for (;;) {
        // Sample 0 is stepped before the end is tested, so a block of length 0 still gets one
        // step.
        drive.Step(s);
        const int32_t next = quietRuns ? drive.Run(s + 1, end, false) : s + 1;
        if (next >= end)
            break;
        hub.SeekSample(next);
        s = next;
    }
    // Where the plain loop's last NextSample leaves the hub.
    hub.SeekSample(std::max(end, s + 1));
}

SampleDrive& ChildPairDrive::Drive(const ModuleSignalHub& hub, DataProcessor& first,
                                   DataProcessor& second) {
    // Begin runs once a cycle only: a second one would set the marks back to 0 and let samples be
    // taken twice.
    if (drive_.BeginsCycle(hub.CycleCount())) {
        DataProcessor* const list[2] = {&first, &second};
        drive_.Begin(list);
    }
    return drive_;
}

bool ChildPairDrive::Step(const ModuleSignalHub* hub, DataProcessor& first,
                          DataProcessor& second) {
    if (hub != nullptr) {
        Drive(*hub, first, second).Step(hub->SampleIndex());
    } else {
        first.ProcessBlock();
        second.ProcessBlock();
    }
    return first.IsDone() && second.IsDone();
}

int32_t ChildPairDrive::Run(const ModuleSignalHub* hub, DataProcessor& first,
                            DataProcessor& second, int32_t from, int32_t to) {
    if (hub == nullptr || (first.IsDone() && second.IsDone()))
        return from;
    return Drive(*hub, first, second).Run(from, to, true);
}
