/*
 * Collects what the route preview shows for a scalar measurement: name, limits, unit, latest and
 * previous value, and the reference value. GetList picks the ids, GetEntry answers each from the
 * cache, and Gather does the work on the first request for an id. Without a project, or for an
 * unknown id, no data is gathered and the list is empty.
 */
#include "storage/route_preview_values.h"

#include "params/project_item.h"
#include "params/project_paths.h"
#include "storage/data_buffer.h"
#include "storage/data_buffer_static.h"
#include "storage/project_analyser.h"
#include "storage/reference.h"

namespace r6600 {

// Returns a copy. A measurement or reference that changes after the first request does not show up
// in an entry already cached.
RoutePreviewEntry RoutePreviewValues::GetEntry(int32_t id) {
    const auto found = cache_.find(id);
    if (found != cache_.end())
        return found->second;
    // Not-valid entries are cached too: the answer for an id never changes for this object.
    return cache_.emplace(id, Gather(id)).first->second;
}

RoutePreviewEntry RoutePreviewValues::Gather(int32_t id) {
    RoutePreviewEntry entry;
    const uint32_t key = static_cast<uint32_t>(id);
    const ProjectItem* item = project_ != nullptr ? project_->GetItem(key) : nullptr;
    if (item == nullptr || item->body.nodeType != NodeMeasurement ||
        !item->body.cell.typeParam.IsScalarType())
        return entry;
    OwnedDataBuffer buffer = DataBuffer::CreateForItem(item, project_);
    // The cast also yields null when no buffer was created, so this one test covers both a missing
    // buffer and one of another kind.
    if (dynamic_cast<DataBufferStatic*>(buffer.get()) == nullptr)
        return entry;

    entry.valid = 1;
    entry.itemId = item->id;
    entry.name = std::string(item->GetName());
    entry.codePage = item->codePage;
    entry.limits = project_->GetItemLimits(key);
    entry.unit = item->body.cell.typeParam.GetUnitOrNone();
    const DataCell& cell = item->body.cell;
    entry.latestValue = cell.currentValue;
    entry.status = cell.currentValue.status;
    if (cell.lastValidValue)
        entry.previousValue = *cell.lastValidValue;

    // The project's "references" file first, then the older per-item file in "ref".
    buffer->Lock();
    buffer->LoadReference(ref_dir(project_->GetPath()));
    // The cast decides whether there is a reference value: with none loaded, or one of another
    // kind, referenceValue keeps its default. The number is copied out under the lock, while the
    // buffer that owns the reference still exists.
    if (const auto* reference = dynamic_cast<const ReferenceValue*>(buffer->GetLoadedReference()))
        entry.referenceValue = reference->value;
    buffer->Unlock();
    return entry;
}

std::vector<RoutePreviewEntry> RoutePreviewValues::GetList(int32_t id) {
    std::vector<RoutePreviewEntry> list;
    const ProjectItem* item =
        project_ != nullptr ? project_->GetItem(static_cast<uint32_t>(id)) : nullptr;
    if (item == nullptr)
        return list;
    if (item->body.nodeType == NodeMeasurement) {
        RoutePreviewEntry entry = GetEntry(id);
        if (entry.valid != 0)
            list.push_back(std::move(entry));
        return list;
    }
    // There is no recursion: a child that is not a scalar measurement gets a not-valid entry and
    // is left out, and its own children are not visited.
    for (const ProjectItem* child : project_->GetChildren(static_cast<uint32_t>(id))) {
        RoutePreviewEntry entry = GetEntry(child->id);
        if (entry.valid != 0)
            list.push_back(std::move(entry));
    }
    return list;
}

}  // namespace r6600
