// What a measurement buffer asks of the project its item belongs to.

#include <json/value.h>

#include <memory>

#include "params/limit_band_mask.h"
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

bool DataBuffer::StoreItemInProject() {
    if (project_ == nullptr)
        return false;
    // Flagged when the cell shows a value of its own, not the reading the buffer holds; the
    // project takes the flag as the kind of the change.
    const TrendValue& current = item_.body.cell.currentValue;
    const bool ownValue =
        current.IsFilled() && (!dataValid_ || current.time != curHeader_->GetRecordTime());
    return project_->UpdateItem(item_, ownValue) == NoError;
}

Json::Value DataBuffer::GetReference() const {
    if (project_ == nullptr)
        return Json::Value();
    return project_->GetItemLimits(static_cast<uint32_t>(item_.id));
}

void DataBuffer::SetReference(const Json::Value& limits, const Json::Value& alarms) {
    if (project_ != nullptr)
        project_->StoreLimits(static_cast<uint32_t>(item_.id), limits, alarms);
}

void DataBuffer::LoadLimitBands() {
    if (project_ == nullptr)
        return;
    SignalGroup* group = GetMainGroup();
    if (group == nullptr)
        return;
    std::vector<std::wstring> files = project_->GetBandFiles(static_cast<uint32_t>(item_.id));
    if (files.empty())
        return;
    // The same files again (the buffer bound anew): the bands keep the file the user chose.
    if (bandLimits_ != nullptr && bandLimits_->files == files) {
        bandLimits_->signals = group;
        bandLimits_->binStep = GetAbscissaStep();
        bandLimits_->binCount = item_.body.cell.typeParam.GetDataLength();
        return;
    }
    auto bands = std::make_unique<LimitBandMask>();
    bands->files = std::move(files);
    bands->signals = group;
    bands->binStep = GetAbscissaStep();
    bands->binCount = item_.body.cell.typeParam.GetDataLength();
    bandLimits_ = std::move(bands);
}

bool DataBuffer::LoadProjectReference() {
    Stream* stream = nullptr;
    return project_ != nullptr &&
           project_->FindReference(static_cast<uint32_t>(item_.id), stream) && stream != nullptr &&
           ReadReference(*stream, true);
}

}  // namespace r6600
