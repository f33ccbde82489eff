/*
 * Feeds a processor from other measurements' records instead of samples. AddSource fills sources_
 * and seenCounts_ in step, so they share indexes; PostInit then resolves the buffers to
 * processors, and that list can be shorter. EndOfCycle compares record counts, calls
 * OnSourcesUpdated when every source has moved on, and finally refreshes the state flags from the
 * source processors.
 */
#include "processors/data_processor_dependent.h"

#include <algorithm>

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include "storage/data_buffer.h"

void DataProcessorDependent::AddSource(r6600::DataBuffer* source) {
    if (source == nullptr)
        return;
    sources_.push_back(source);
    source->Lock();
    // Records present at registration count as seen: a source added at count 12 is due only when
    // its count differs from 12.
    seenCounts_.push_back(source->GetAppendedCount());
    source->Unlock();
}

r6600::DataBuffer* DataProcessorDependent::AddSourceFor(ProcessorDevice* on,
                                                        const r6600::DataCell& definition,
                                                        int32_t& resultCode, Messages& errors,
                                                        Messages& warnings) {
    r6600::DataBuffer* source =
        on != nullptr ? on->GetSourceBuffer(definition, resultCode, errors, warnings) : nullptr;
    AddSource(source);
    return source;
}

// Direct sources are tested before any recursion, so a processor reachable both ways is logged as
// direct.
bool DataProcessorDependent::IsDependentOn(const DataProcessor& other) {
    if (DataProcessor::IsDependentOn(other))
        return true;
    for (DataProcessor* p : sourceProcessors_) {
        if (p == &other) {
            Log(fmt::sprintf(L"Is dependent on %d (direct)", other.GetItemId()));
            return true;
        }
    }
    for (DataProcessor* p : sourceProcessors_) {
        if (p->IsDependentOn(other)) {
            Log(fmt::sprintf(L"Is dependent on %d (indirect)", other.GetItemId()));
            return true;
        }
    }
    return false;
}

void DataProcessorDependent::StartGate(ProcessorDevice* newDevice) {
    device = newDevice;
    UpdateState();
}

// With an empty list all_of is true and any_of is false, so the processor is finished and blocked
// but not overloaded.
void DataProcessorDependent::UpdateState() {
    const auto& ps = sourceProcessors_;
    finished = std::all_of(ps.begin(), ps.end(), [](DataProcessor* p) { return p->IsFinished(); });
    overloaded =
        std::any_of(ps.begin(), ps.end(), [](DataProcessor* p) { return p->IsOverloaded(); });
    blocked = std::all_of(ps.begin(), ps.end(), [](DataProcessor* p) { return p->IsBlocked(); });
}

bool DataProcessorDependent::IsIdle() const {
    return std::all_of(sourceProcessors_.begin(), sourceProcessors_.end(),
                       [](DataProcessor* p) { return p->IsIdle(); });
}

void DataProcessorDependent::PostInit() {
    sourceProcessors_.clear();
    if (device == nullptr)
        return;
    for (r6600::DataBuffer* source : sources_) {
        if (DataProcessor* p = device->FindProcessorForBuffer(source))
            sourceProcessors_.push_back(p);
    }
}

bool DataProcessorDependent::SetupRun(const void*) {
    processedThisCycle = false;
    finished = true;
    return true;
}

void DataProcessorDependent::EndOfCycle() {
    bool all = true;
    for (std::size_t i = 0; i < sources_.size() && all; ++i) {
        r6600::DataBuffer* s = sources_[i];
        s->Lock();
        // Any difference counts, so a count that fell also qualifies.
        all = s->HasNewData() && s->GetAppendedCount() != seenCounts_[i];
        s->Unlock();
    }
    if (all) {
        OnSourcesUpdated(static_cast<int32_t>(sources_.size()));
        for (std::size_t i = 0; i < sources_.size(); ++i) {
            sources_[i]->Lock();
            // Several new records lead to one evaluation: seen 5 and now 7 gives one call, then
            // seen becomes 7.
            seenCounts_[i] = sources_[i]->GetAppendedCount();
            sources_[i]->Unlock();
        }
        if (onlineCell != nullptr && buffer != nullptr) {
            buffer->Lock();
            const bool complete = buffer->IsReadingComplete();
            buffer->Unlock();
            // Called after unlocking, so the callback does not run with the buffer's lock held
            // here.
            if (complete)
                onlineCell->OnReadingFinished();
        }
    }
    processedThisCycle = true;
    UpdateState();
}
