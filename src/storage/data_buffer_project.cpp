// What a measurement buffer asks of the project its item belongs to.

#include "storage/data_buffer.h"
#include "storage/project_analyser.h"

namespace r6600 {

void DataBuffer::NotifyItemChanged(int32_t kind) {
    // A new definition or name changes how the item appears in the tree; anything else is
    // the item's content.
    if (project_ != nullptr)
        project_->UpdateItem(item_, kind != 0);
}

void DataBuffer::RefreshItem() {
    if (project_ == nullptr)
        return;
    const ProjectItem* stored = project_->GetItem(static_cast<uint32_t>(item_.id));
    if (stored != nullptr && stored->body.nodeType == NodeMeasurement &&
        stored->body.cell.typeParam.type == item_.body.cell.typeParam.type)
        item_ = *stored;
}

bool DataBuffer::LoadProjectReference() {
    Stream* stream = nullptr;
    return project_ != nullptr &&
           project_->FindReference(static_cast<uint32_t>(item_.id), stream) && stream != nullptr &&
           ReadReference(*stream, true);
}

}  // namespace r6600
