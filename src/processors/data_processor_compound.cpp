#include "processors/data_processor_compound.h"

#include "acquisition/hub/module_signal_hub.h"
#include "storage/data_buffer.h"

namespace {

// A record the compound has not combined yet: stored since the flag was last cleared.
bool has_new_record(const DataProcessor& child) {
    const r6600::DataBuffer* b = child.GetBuffer();
    return b != nullptr && b->IsDataValid() && b->HasNewData();
}

}  // namespace

SampleDrive& DataProcessorCompound::ChildDrive() {
    if (childDrive_.BeginsCycle(hub->CycleCount()))
        childDrive_.Begin(children);
    return childDrive_;
}

bool DataProcessorCompound::AllHaveNewRecords() const {
    for (const DataProcessor* child : children) {
        if (!has_new_record(*child))
            return false;
    }
    return true;
}

int32_t DataProcessorCompound::TakeQuietSamples(int32_t from, int32_t to) {
    // Every child holds a new record: the next step combines them.
    if (hub == nullptr || AllHaveNewRecords())
        return from;
    // A quiet child stores nothing, so no combination falls inside the children's runs.
    return ChildDrive().Run(from, to, true);
}

void DataProcessorCompound::ProcessBlock() {
    if (hub != nullptr) {
        ChildDrive().Step(hub->SampleIndex());
    } else {
        for (DataProcessor* child : children)
            child->ProcessBlock();
    }
    if (!AllHaveNewRecords())
        return;
    Combine();
    for (DataProcessor* child : children) {
        r6600::DataBuffer* b = child->GetBuffer();
        b->Lock();
        b->ClearNewData();
        b->Unlock();
    }
}

bool DataProcessorCompound::IsIdle() const {
    return !children.empty() && children.front()->IsIdle();
}

void DataProcessorCompound::Rearm() {
    for (DataProcessor* child : children)
        child->Finish();
}
