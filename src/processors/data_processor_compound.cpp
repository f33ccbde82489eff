#include "processors/data_processor_compound.h"

#include "storage/data_buffer.h"

namespace {

// A record the compound has not combined yet: stored since the flag was last cleared.
bool has_new_record(const DataProcessor& child) {
    const r6600::DataBuffer* b = child.GetBuffer();
    return b != nullptr && b->IsDataValid() && b->HasNewData();
}

}  // namespace

void DataProcessorCompound::ProcessBlock() {
    bool all = true;
    for (DataProcessor* child : children) {
        child->ProcessBlock();
        all = all && has_new_record(*child);
    }
    if (!all)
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
