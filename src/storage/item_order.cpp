#include "storage/item_order.h"

#include <unordered_map>

namespace r6600 {

Ret ItemOrder::Restore() {
    const size_t count = items_.size();
    if (count == 0)
        return NoError;

    // Ids are unique in a sound script; with duplicates no parent link can be trusted.
    std::unordered_map<uint32_t, size_t> positions;
    positions.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        if (!positions.emplace(static_cast<uint32_t>(items_[i]->id), i).second)
            return CorruptedData;
    }
    const auto present = [&positions](int32_t id) {
        return positions.contains(static_cast<uint32_t>(id));
    };
    const auto isRoot = [&present](const ProjectItem& item) {
        return item.parentId == item.id || !present(item.parentId);
    };

    // The order test: the first item is a root and every later item's parent is the item
    // before it or one of that item's ancestors.
    bool ordered = isRoot(*items_[0]);
    for (size_t i = 1; ordered && i < count; ++i) {
        const int32_t wanted = items_[i]->parentId;
        const ProjectItem* x = items_[i - 1].get();
        bool found = false;
        for (size_t steps = 0; steps <= count; ++steps) {
            if (x->id == wanted) {
                found = true;
                break;
            }
            if (isRoot(*x))
                break;
            x = items_[positions.at(static_cast<uint32_t>(x->parentId))].get();
        }
        ordered = found;
    }
    if (ordered)
        return NoError;

    // Rebuild: children lists in vector order, one root.
    children_.clear();
    output_.clear();
    bool haveRoot = false;
    size_t root = 0;
    for (size_t i = 0; i < count; ++i) {
        const ProjectItem& item = *items_[i];
        if (!isRoot(item)) {
            children_[static_cast<uint32_t>(item.parentId)].push_back(i);
        } else {
            if (haveRoot)
                return ItemExists;
            haveRoot = true;
            root = i;
        }
    }
    if (!haveRoot)
        return ParrentNotFound;

    // Pre-order from the root with an explicit stack. Every item is in at most one
    // children list (ids are unique), so none is visited twice.
    std::vector<size_t> stack{root};
    while (!stack.empty() && output_.size() < count) {
        const size_t i = stack.back();
        stack.pop_back();
        output_.push_back(i);
        const auto it = children_.find(static_cast<uint32_t>(items_[i]->id));
        if (it == children_.end())
            continue;
        for (auto child = it->second.rbegin(); child != it->second.rend(); ++child)
            stack.push_back(*child);
    }
    if (output_.size() < count)
        return CorruptedData;  // items not reachable from the root

    ProjectAnalyser::ItemVector ordered_items;
    ordered_items.reserve(count);
    for (size_t i : output_)
        ordered_items.push_back(std::move(items_[i]));
    items_ = std::move(ordered_items);
    index_.clear();
    for (size_t i = 0; i < count; ++i)
        index_[static_cast<uint32_t>(items_[i]->id)] = static_cast<uint32_t>(i);
    return NoError;
}

}  // namespace r6600
