// The item tree of an analyser project: enumerators, lookups, changes and the extras.
#include "storage/project_analyser.h"

#include <algorithm>

#include "core/paths.h"
#include "params/ex_rows.h"
#include "params/json_values.h"
#include "params/project_paths.h"
#include "platform/code_page.h"

namespace r6600 {

namespace {

// The lookups take unsigned ids, so a stored parent id is converted before it is compared with one
// or looked up.
uint32_t uparent(const ProjectItem& item) {
    return static_cast<uint32_t>(item.parentId);
}

// A band-file name from the extras may only name a file inside the "borders" folder.
bool is_plain_file_name(std::wstring_view name) {
    return is_valid_file_name(name) && name.find(L'\0') == std::wstring_view::npos &&
           is_single_name_component(name);
}

}  // namespace

std::string item_key(uint32_t id) {
    // Unsigned text, so a negative stored id becomes a large number: -2 gives "4294967294".
    return std::to_string(id);
}

// --- Enumerators --------------------------------------------------------------------------

ProjectAnalyser::Enumerator::Enumerator(const ItemVector& items, uint32_t start)
    : items_(items),
      position_(start),
      start_(start < items.size() ? items[start].get() : nullptr) {}

// Checks just the bounds of the vector. After a walk has ended this can still return an item
// outside the walk, so IsValid has to be asked first.
ProjectItem* ProjectAnalyser::Enumerator::Current() const {
    return position_ < items_.size() ? items_[position_].get() : nullptr;
}

ProjectAnalyser::EnumeratorItems::EnumeratorItems(const ItemVector& items, uint32_t start)
    : Enumerator(items, start) {}

// In depth-first order a subtree ends at the first later item whose node type is not above the
// start's. With node types 1, 2, 3, 2, 1 and the start at position 0, the walk covers four items
// and stops at position 4. The start itself is let through by its address, because its type is not
// above its own.
bool ProjectAnalyser::EnumeratorItems::IsValid() const {
    if (start_ == nullptr || position_ >= items_.size())
        return false;
    const ProjectItem* item = items_[position_].get();
    return item == start_ || item->body.nodeType > start_->body.nodeType;
}

void ProjectAnalyser::EnumeratorItems::Next() {
    ++position_;
}

// A start out of range makes IsValid false at once, so the start position comes back unchanged.
uint32_t ProjectAnalyser::EnumeratorItems::SkipToEnd() {
    while (IsValid())
        Next();
    return position_;
}

ProjectAnalyser::EnumeratorChildren::EnumeratorChildren(const ItemVector& items, uint32_t start)
    : Enumerator(items, start) {
    // The first child, if there is one, directly follows its parent. Stepping over the start also
    // keeps a root that names itself as its parent from being listed as its own child.
    if (start_ != nullptr)
        ++position_;
}

bool ProjectAnalyser::EnumeratorChildren::IsValid() const {
    return start_ != nullptr && position_ < items_.size() &&
           items_[position_]->parentId == start_->id;
}

// Passes over the descendants of the current child. With node types 1, 2, 3, 3, 2 and the start at
// position 0, the step from position 1 goes over both 3s to position 4. The loop may also stop on
// the item behind the subtree; IsValid then ends the walk by its parent id.
void ProjectAnalyser::EnumeratorChildren::Next() {
    ++position_;
    while (position_ < items_.size() && items_[position_]->body.nodeType > start_->body.nodeType &&
           items_[position_]->parentId != start_->id)
        ++position_;
}

ProjectAnalyser::EnumeratorSiblings::EnumeratorSiblings(const ItemVector& items, uint32_t start)
    : Enumerator(items, start) {
    // Next runs from the start itself, so the walk begins behind the start's own subtree.
    if (start_ != nullptr)
        Next();
}

bool ProjectAnalyser::EnumeratorSiblings::IsValid() const {
    return start_ != nullptr && position_ < items_.size() &&
           items_[position_]->parentId == start_->parentId;
}

// The comparison is >= where the child walk has >, because a sibling has the same node type as the
// start. The start's descendants are passed over by their parent ids, and a shallower item ends
// the search.
void ProjectAnalyser::EnumeratorSiblings::Next() {
    ++position_;
    while (position_ < items_.size() && items_[position_]->body.nodeType >= start_->body.nodeType &&
           items_[position_]->parentId != start_->parentId)
        ++position_;
}

// --- Life cycle ---------------------------------------------------------------------------

ProjectAnalyser::ProjectAnalyser() = default;

ProjectAnalyser::~ProjectAnalyser() {
    // The items go while extras_ still exists, because each one holds a pointer to it. Left to
    // member destruction, extras_ would be destroyed before items_.
    FreeItems();
    references_.Close();
}

void ProjectAnalyser::SetFlag(uint32_t flag, bool on) {
    // Each flag is a whole byte of the state word, 1 when set.
    const uint32_t one = flag & 0x01010101u;
    // The byte is cleared before its 1 is put in, and the other bytes keep their values: setting
    // kItemChanged in 0x00010001 gives 0x00010101.
    state = on ? ((state & ~flag) | one) : (state & ~flag);
}

void ProjectAnalyser::FreeItems() {
    items_.clear();
    SetFlag(kStructureChanged, true);
}

void ProjectAnalyser::Close() {
    FreeItems();
    // FreeItems has just raised the structure-changed flag, so the flags are cleared after it. In
    // the other order a closed project would count as changed.
    SetFlag(kStructureChanged, false);
    SetFlag(kItemChanged, false);
    SetFlag(kOpen, false);
    extrasChanged_ = false;
    directory.clear();
    name.clear();
    references_.Close();
}

// Close deletes the current items before the argument is copied, so the item must not belong to
// this project. With an item given, AppendItem leaves the structure-changed flag set on the new
// tree.
Ret ProjectAnalyser::ResetToItem(const ProjectItem* item) {
    Close();
    if (item != nullptr) {
        auto copy = std::make_unique<ProjectItem>(*item);
        copy->parentId = 0;
        AppendItem(std::move(copy));
    }
    SetFlag(kOpen, true);
    return NoError;
}

// The listed items are read after Close, so they must live outside this project.
Ret ProjectAnalyser::ResetFromSet(std::span<const ProjectItem* const> items) {
    Close();
    if (items.empty() || items[0] == nullptr || items[0]->body.nodeType != NodePlace) {
        SetFlag(kOpen, true);
        return NoError;
    }
    const ProjectItem& place = *items[0];
    auto root = std::make_unique<ProjectItem>(place);
    root->id = 0;
    root->parentId = 0;
    root->referenceA = 0;
    root->cellId = 0;
    root->referenceB = 0;
    AppendItem(std::move(root));
    // Ids come from list positions, which start at 1 here and so never meet the root's 0. For a
    // place with id 40 followed by measurements with parents 40, 41 and 40, the second measurement
    // is left out and the others get ids 1 and 3.
    for (size_t i = 1; i < items.size(); ++i) {
        const ProjectItem* item = items[i];
        if (item == nullptr || item->body.nodeType != NodeMeasurement || item->parentId != place.id)
            continue;
        auto copy = std::make_unique<ProjectItem>(*item);
        copy->referenceA = 0;
        copy->cellId = 0;
        copy->referenceB = 0;
        copy->id = static_cast<int32_t>(i);
        copy->parentId = 0;
        AppendItem(std::move(copy));
    }
    SetFlag(kOpen, true);
    return NoError;
}

// --- Lookups ------------------------------------------------------------------------------

ProjectItem* ProjectAnalyser::GetItemAt(uint32_t position) const {
    return position < items_.size() ? items_[position].get() : nullptr;
}

uint32_t ProjectAnalyser::FindIndex(uint32_t id) const {
    const uint32_t count = GetCount();
    // Answered before any lookup, so even an item stored with id -1 is not found by it.
    if (id == 0xFFFFFFFFu)
        return count;
    const auto it = index_.find(id);
    // A cached position counts only when it lies inside the vector and the item there still has
    // the id. This is what allows FreeItems and RemoveAt to leave old entries in the map. The scan
    // below does not write its result back.
    if (it != index_.end() && it->second < count && item_id(*items_[it->second]) == id)
        return it->second;
    for (uint32_t i = 0; i < count; ++i) {
        if (item_id(*items_[i]) == id)
            return i;
    }
    return count;
}

ProjectItem* ProjectAnalyser::GetItem(uint32_t id) const {
    return GetItemAt(FindIndex(id));
}

ProjectItem* ProjectAnalyser::GetRoot() const {
    return GetItemAt(0);
}

int32_t ProjectAnalyser::GetRootLevel() const {
    return items_.empty() ? NodeMeasurement : items_[0]->body.nodeType;
}

bool ProjectAnalyser::IsRootAboveSet() const {
    return !items_.empty() && items_[0]->body.nodeType < NodePlace;
}

ProjectItem* ProjectAnalyser::GetParent(uint32_t id) const {
    const uint32_t p = FindIndex(id);
    // The root is recognised by position, since its parent id may be its own id and would lead
    // back to the root itself.
    if (p >= GetCount() || p == 0)
        return nullptr;
    return GetItem(uparent(*items_[p]));
}

ProjectItem* ProjectAnalyser::GetMachine(uint32_t id) const {
    ProjectItem* x = GetItem(id);
    // Each step goes one node type up; the bound keeps a damaged tree from looping.
    for (uint32_t steps = 0; x != nullptr && steps <= GetCount(); ++steps) {
        if (x->body.nodeType == NodeMachine)
            return x;
        // Climbing ends at the root for the same reason as in GetParent: it may name itself as its
        // parent.
        if (FindIndex(item_id(*x)) == 0)
            return nullptr;
        x = GetItem(uparent(*x));
    }
    return nullptr;
}

ProjectItem* ProjectAnalyser::GetChild(uint32_t parentId, uint32_t id) const {
    ProjectItem* item = GetItem(id);
    return item != nullptr && uparent(*item) == parentId ? item : nullptr;
}

ProjectItem* ProjectAnalyser::GetNextSibling(uint32_t parentId, uint32_t id) const {
    const uint32_t p = FindIndex(id);
    if (p >= GetCount())
        return nullptr;
    // The first sibling that is not skipped settles the answer. The parent test comes after the
    // skipping, so a wrong parentId gives null, not a later sibling.
    for (EnumeratorSiblings e(items_, p); e.IsValid(); e.Next()) {
        ProjectItem* item = e.Current();
        if (item->body.nodeType != NodeMeasurement || item->body.cell.valid != 0)
            return uparent(*item) == parentId ? item : nullptr;
    }
    return nullptr;
}

// Leaves the enumerator at the end of its walk; DuplicateSubtree reads its insertion position from
// there.
std::vector<ProjectItem*> ProjectAnalyser::Collect(Enumerator& enumerator) {
    std::vector<ProjectItem*> out;
    for (; enumerator.IsValid(); enumerator.Next())
        out.push_back(enumerator.Current());
    return out;
}

// The vector holds borrowed pointers. They stay good while items are added or updated, and end
// when the item is removed or the project is closed.
std::vector<ProjectItem*> ProjectAnalyser::GetChildren(uint32_t id) const {
    EnumeratorChildren e(items_, FindIndex(id));
    return Collect(e);
}

std::vector<ProjectItem*> ProjectAnalyser::GetSubtree(uint32_t id) const {
    EnumeratorItems e(items_, FindIndex(id));
    return Collect(e);
}

bool ProjectAnalyser::ChildNameExists(uint32_t parentId, std::string_view name) const {
    // The name is cut at its first zero character, so "Fan", a zero and "x" compare as "Fan".
    // Without a zero, find returns npos and the size wins.
    const std::string_view text = name.substr(0, std::min(name.size(), name.find('\0')));
    for (const ProjectItem* child : GetChildren(parentId)) {
        if (child->GetName() == text)
            return true;
    }
    return false;
}

// Two measurements with marks 1 and 3 give 1 + 2 = 3. With marks 1 and 2 just some have bit 0 and
// one has bit 1, so the result is 4 + 2 = 6. A subtree without measurements gives 0, although
// "all" starts as true.
uint8_t ProjectAnalyser::GetCheckState(uint32_t id) const {
    bool all = true;
    bool any = false;
    bool second = false;
    bool measurements = false;
    for (const ProjectItem* item : GetSubtree(id)) {
        if (item->body.nodeType != NodeMeasurement)
            continue;
        measurements = true;
        const uint8_t marks = item->body.cell.stateFlags;
        all = all && (marks & 1) != 0;
        any = any || (marks & 1) != 0;
        second = second || (marks & 2) != 0;
    }
    if (!measurements)
        return 0;
    const uint8_t first = any ? (all ? 1 : 4) : 0;
    return static_cast<uint8_t>(first + (second ? 2 : 0));
}

bool ProjectAnalyser::HasChildPlaceWithValue(uint32_t id) const {
    for (const ProjectItem* child : GetChildren(id)) {
        if (child->body.nodeType == NodePlace && child->body.sensorBlock.diameter.IsGreaterThan(0))
            return true;
    }
    return false;
}

// Gaps are not filled: ids 0, 2 and 7 give 8. Ids are compared unsigned here as well.
uint32_t ProjectAnalyser::NextId() const {
    uint32_t largest = 0;
    for (const auto& item : items_)
        largest = std::max(largest, item_id(*item));
    return largest + 1;
}

// --- Changes of the tree ------------------------------------------------------------------

void ProjectAnalyser::Reindex(uint32_t from) {
    // Items before the changed position have not moved, so their entries still hold. Entries of
    // deleted ids stay in the map.
    for (uint32_t i = from; i < GetCount(); ++i)
        index_[item_id(*items_[i])] = i;
}

// Every refusal comes before the new item is made, so a failed call leaves the tree as it was and
// out null.
Ret ProjectAnalyser::AddItem(ProjectItem*& out, uint32_t parentId, uint32_t afterId,
                             std::string_view name, bool unique) {
    out = nullptr;
    const uint32_t p = FindIndex(parentId);
    if (p >= GetCount())
        return ParrentNotFound;
    const int32_t t = items_[p]->body.nodeType;
    if (t > NodePlace)
        return ParrentBadLevel;
    if (unique && ChildNameExists(parentId, name))
        return ItemExists;

    uint32_t position;
    const uint32_t after = FindIndex(afterId);
    // Inserting behind a whole subtree keeps each subtree one contiguous run. For a parent with
    // children A and B, afterId A puts the new item between A's last descendant and B; an id that
    // is missing or belongs elsewhere puts it behind B's subtree.
    if (after < GetCount() && uparent(*items_[after]) == parentId)
        position = EnumeratorItems(items_, after).SkipToEnd();
    else
        position = EnumeratorItems(items_, p).SkipToEnd();

    auto item = std::make_unique<ProjectItem>(default_project_item());
    const int32_t nodeType = t + 1;
    if (nodeType == NodePlace)
        item->MakeDefaultPlace();
    else if (nodeType == NodeMeasurement)
        item->MakeDefaultMeasurement();
    else
        item->body.machine = ProjectItemBody::MachineData();
    // The id is taken before the insertion, while NextId sees just the existing items.
    item->id = static_cast<int32_t>(NextId());
    item->parentId = static_cast<int32_t>(parentId);
    item->body.nodeType = nodeType;
    if (nodeType == NodeMeasurement)
        item->body.cell.ResetCurrentValue();
    if (name.empty())
        item->SetDefaultName(0);
    else
        item->SetName(name, item->codePage);
    if (nodeType == NodeMeasurement) {
        // Kept, so that a new measurement is saved before it holds data.
        item->body.cell.valid = 1;
        item->body.cell.stateFlags = 0;
    }
    // The raw pointer is read before ownership moves into the vector. The item itself stays at its
    // address.
    out = item.get();
    InsertItem(std::move(item), position);
    return NoError;
}

// The copy keeps its id and goes to the end without any check. The caller has to supply unique ids
// and add items in depth-first order, each behind its parent, or the subtree walks give wrong
// results.
void ProjectAnalyser::AddItemCopy(const ProjectItem* item, uint32_t parentId) {
    if (item == nullptr)
        return;
    auto copy = std::make_unique<ProjectItem>(*item);
    copy->parentId = static_cast<int32_t>(parentId);
    AppendItem(std::move(copy));
}

void ProjectAnalyser::AppendItem(std::unique_ptr<ProjectItem> item) {
    item->projectLink = &extras_;
    // The count before push_back is the position the item is about to get.
    index_[item_id(*item)] = GetCount();
    items_.push_back(std::move(item));
    SetFlag(kStructureChanged, true);
}

void ProjectAnalyser::InsertItem(std::unique_ptr<ProjectItem> item, uint32_t position) {
    ItemVector one;
    one.push_back(std::move(item));
    InsertItems(std::move(one), position);
}

// The items have to form complete depth-first runs and the position has to lie where a new subtree
// may begin, as nothing here checks either. A position beyond the end appends.
void ProjectAnalyser::InsertItems(ItemVector items, uint32_t position) {
    position = std::min(position, GetCount());
    for (auto& item : items)
        item->projectLink = &extras_;
    items_.insert(items_.begin() + position, std::make_move_iterator(items.begin()),
                  std::make_move_iterator(items.end()));
    // Everything from the insertion point on has moved, the new items included, so all of it is
    // indexed again.
    Reindex(position);
    SetFlag(kStructureChanged, true);
}

// Children of the removed item stay behind with a parent id that no longer fits. A caller that
// removes a whole subtree has to take out the descendants too, best from the last to the first, so
// that the positions still to be visited do not shift.
uint32_t ProjectAnalyser::RemoveAt(uint32_t position) {
    if (position >= GetCount())
        return GetCount();
    items_.erase(items_.begin() + position);
    Reindex(position);
    SetFlag(kStructureChanged, true);
    return GetCount();
}

Ret ProjectAnalyser::UpdateItem(const ProjectItem& item, bool structural) {
    const uint32_t p = FindIndex(item_id(item));
    if (p >= GetCount())
        return ItemNotFound;
    const ProjectItem& stored = *items_[p];
    if (stored.body.nodeType != item.body.nodeType)
        return ItemBadLevel;
    if (stored.parentId != item.parentId)
        return ParrentNotFound;
    // The data is looked for last and only for measurements. HasItemData answers false without
    // directory or name, so in a temporary project the definition of a measurement can change
    // freely.
    if (stored.body.nodeType == NodeMeasurement && HasItemData(item_id(stored), true) &&
        !DataCellTypeParam::IsCompatible(stored.body.cell.typeParam, item.body.cell.typeParam))
        return BadArg;
    ReplaceItemAt(item, p, structural);
    return NoError;
}

void ProjectAnalyser::ReplaceItemAt(const ProjectItem& item, uint32_t position, bool structural) {
    if (position >= GetCount())
        return;
    ProjectItem& stored = *items_[position];
    // For a caller that passes the stored item itself there is no difference left to find, so no
    // changed flag is set. Changes therefore have to be made on a copy.
    if (&stored == &item)
        return;
    // The working words are compared on their own, so a difference in one of them is enough to
    // store the item, whatever Equals says.
    const bool sameWorkingWords = stored.workingWord == item.workingWord &&
                                  stored.body.workingWord == item.body.workingWord &&
                                  stored.body.cell.workingWord == item.body.cell.workingWord &&
                                  stored.body.cell.workingWord2 == item.body.cell.workingWord2;
    if (sameWorkingWords && stored.Equals(item))
        return;
    // In place: buffers and screens keep pointers to the stored item.
    stored = item;
    // The given item may be linked to the extras of another project; a stored item has to point at
    // those of this one.
    stored.projectLink = &extras_;
    SetFlag(structural ? kStructureChanged : kItemChanged, true);
}

Ret ProjectAnalyser::RenameItem(uint32_t parentId, uint32_t id, std::string_view name,
                                bool unique) {
    const ProjectItem* item = GetItem(id);
    if (item == nullptr)
        return ItemNotFound;
    if (uparent(*item) != parentId || GetItem(parentId) == nullptr)
        return ParrentNotFound;
    if (unique && ChildNameExists(parentId, name))
        return ItemExists;
    // The name is changed on a copy so that ReplaceItemAt can see the difference and raise the
    // structure-changed flag.
    ProjectItem copy = *item;
    copy.SetName(name, copy.codePage);
    return UpdateItem(copy, true);
}

// Just the two positions are exchanged, so this fits children without descendants, such as
// measurements. The descendants of a place or machine would stay where they are and end up behind
// the wrong item.
Ret ProjectAnalyser::SwapItems(uint32_t parentId, uint32_t idA, uint32_t idB) {
    const uint32_t a = FindIndex(idA);
    const uint32_t b = FindIndex(idB);
    if (a >= GetCount() || b >= GetCount())
        return ItemNotFound;
    if (uparent(*items_[a]) != parentId || uparent(*items_[b]) != parentId)
        return ParrentNotFound;
    std::swap(items_[a], items_[b]);
    // No other item has moved, so two index entries are enough.
    index_[item_id(*items_[a])] = a;
    index_[item_id(*items_[b])] = b;
    SetFlag(kStructureChanged, true);
    return NoError;
}

Ret ProjectAnalyser::DuplicateSubtree(ProjectItem*& out, uint32_t parentId, uint32_t sourceId,
                                      std::string_view name) {
    out = nullptr;
    const uint32_t p = FindIndex(parentId);
    if (p >= GetCount())
        return ParrentNotFound;
    if (items_[p]->body.nodeType > NodePlace)
        return ParrentBadLevel;
    if (ChildNameExists(parentId, name))
        return ItemExists;

    const uint32_t source = FindIndex(sourceId);
    // For a missing source FindIndex returns the count; the walk is then empty and the call ends
    // with ItemNotFound.
    EnumeratorItems walk(items_, source);
    const std::vector<ProjectItem*> subtree = Collect(walk);
    if (subtree.empty())
        return ItemNotFound;
    // Collect has run the walk to its end, so this is the position right behind the source's
    // subtree, with the left-out measurements still counted.
    const uint32_t position = walk.GetPosition();

    ItemVector copies;
    for (const ProjectItem* item : subtree) {
        const bool measurement = item->body.nodeType == NodeMeasurement;
        // Measurements are leaves of the tree, so leaving one out orphans no other copy.
        if (measurement && item->body.cell.valid == 0)
            continue;
        auto copy = std::make_unique<ProjectItem>(*item);
        copy->referenceA = 0;
        copy->cellId = 0;
        copy->referenceB = 0;
        if (measurement)
            copy->body.cell.ResetState();
        copies.push_back(std::move(copy));
    }
    // A measurement without keep flag leaves nothing to copy.
    if (copies.empty())
        return ItemNotFound;

    // The copies are still detached, so the counter starts above every id in the project and no
    // new id can equal an old one that RenumberSubtree has yet to match.
    uint32_t counter = NextId();
    RenumberSubtree(copies, 0, counter);
    // The later move hands over the pointers, not the items, so out stays valid. The top keeps the
    // parent id of its source, as RenumberSubtree changes parent ids below the top only.
    out = copies.front().get();
    out->SetName(name, out->codePage);
    InsertItems(std::move(copies), position);
    return NoError;
}

void ProjectAnalyser::RenumberSubtree(ItemVector& items, size_t i, uint32_t& counter) {
    if (i >= items.size())
        return;
    // The number is taken before the children get theirs, which gives depth-first ids. A place 5
    // with measurements 6 and 7 and a counter of 12 becomes 12 with 13 and 14, both with parent
    // 12.
    const uint32_t newId = counter++;
    const ProjectItem& top = *items[i];
    const int32_t oldId = top.id;
    // The direct children as EnumeratorChildren finds them: node types deeper than the
    // top's, parent id the top's old id. Node types grow with depth, so the recursion is
    // at most four levels deep.
    size_t position = i + 1;
    while (position < items.size() && items[position]->body.nodeType > top.body.nodeType) {
        if (items[position]->parentId != oldId) {
            ++position;
            continue;
        }
        RenumberSubtree(items, position, counter);
        items[position]->parentId = static_cast<int32_t>(newId);
        // The child's descendants were numbered by the recursion, so the loop goes on behind them.
        // The walk compares node types, which renumbering leaves alone.
        position = EnumeratorItems(items, static_cast<uint32_t>(position)).SkipToEnd();
    }
    const Json::Value& limits = ExtrasMember("limits");
    const std::string oldKey = item_key(static_cast<uint32_t>(oldId));
    if (limits.isMember(oldKey) && !limits[oldKey].isNull()) {
        // The entry is copied first because the write goes into the same "limits" object it is
        // read from. The source keeps its own entry.
        const Json::Value entry = limits[oldKey];
        ExtrasObject("limits")[item_key(newId)] = entry;
        extrasChanged_ = true;
    }
    items[i]->id = static_cast<int32_t>(newId);
}

// --- Extras -------------------------------------------------------------------------------

const Json::Value& ProjectAnalyser::ExtrasMember(const char* key) const {
    // The result is an object or null, never another type. JsonCpp answers isMember and the const
    // operator[] on null with "not there", while on an array or a string they fail an assertion,
    // so callers can use the result without a check.
    if (!extras_.isObject())
        return Json::Value::nullSingleton();
    const Json::Value* member = extras_.find(key, key + std::char_traits<char>::length(key));
    return member != nullptr && member->isObject() ? *member : Json::Value::nullSingleton();
}

// Whatever is not an object is replaced and its content lost. The extras-changed flag is left to
// the callers, which know whether they really change something.
Json::Value& ProjectAnalyser::ExtrasObject(const char* key) {
    if (!extras_.isObject())
        extras_ = Json::Value(Json::objectValue);
    Json::Value& member = extras_[key];
    if (!member.isObject())
        member = Json::Value(Json::objectValue);
    return member;
}

void ProjectAnalyser::DropExtrasEntry(const char* key, uint32_t id) {
    // Tested through the const lookup first, because operator[] on extras_ would create an empty
    // member for a missing key. Nothing is marked as changed when there was no entry.
    if (!ExtrasMember(key).isMember(item_key(id)))
        return;
    extras_[key].removeMember(item_key(id));
    extrasChanged_ = true;
}

const Json::Value& ProjectAnalyser::GetExtra(const std::string& key) const {
    if (!extras_.isObject())
        return Json::Value::nullSingleton();
    const Json::Value* member = extras_.find(key.data(), key.data() + key.size());
    return member != nullptr ? *member : Json::Value::nullSingleton();
}

// Marks the extras changed even when the value equals the stored one. Extras that are not an
// object are replaced by an empty object first.
void ProjectAnalyser::SetExtra(const std::string& key, const Json::Value& value) {
    if (!extras_.isObject())
        extras_ = Json::Value(Json::objectValue);
    extras_[key] = value;
    extrasChanged_ = true;
}

const Json::Value& ProjectAnalyser::GetAlarms() const {
    const Json::Value& limits = ExtrasMember("limits");
    return limits.isObject() ? limits["alarms"] : Json::Value::nullSingleton();
}

const Json::Value& ProjectAnalyser::GetItemLimits(uint32_t id) const {
    // An entry that outlived its item is not handed out.
    if (FindIndex(id) >= GetCount())
        return Json::Value::nullSingleton();
    const Json::Value& limits = ExtrasMember("limits");
    return limits.isObject() ? limits[item_key(id)] : Json::Value::nullSingleton();
}

void ProjectAnalyser::SetItemLimits(uint32_t id, const Json::Value& limits,
                                    const Json::Value& alarms) {
    if (FindIndex(id) >= GetCount())
        return;
    const std::string key = item_key(id);
    // An unchanged setup ends the call before the alarms are looked at, so different alarms alone
    // change nothing. A null setup for an item without an entry also counts as unchanged.
    if (limits == ExtrasMember("limits")[key])
        return;
    Json::Value& store = ExtrasObject("limits");
    Json::Value& projectAlarms = store["alarms"];
    // A missing "alarms" member was created as null by the line above and has size 0, just like an
    // empty array.
    if (projectAlarms.size() == 0) {
        projectAlarms = alarms;
        extrasChanged_ = true;
    }
    const Json::Value* ids = json_member(limits, "alarm_ids");
    // JsonCpp can append to an array or to null, which becomes an array; other types are left
    // alone. If the project has alarms 1 and 2 and the setup names 2 and 3, alarm 2 is found and
    // only 3 is appended from the given ones.
    if (ids != nullptr && ids->isArray() && (projectAlarms.isArray() || projectAlarms.isNull())) {
        const Ex::ParamAlarm given(alarms);
        for (const Json::Value& value : *ids) {
            uint32_t alarmId = 0;
            if (!json_value_to_uint32(value, alarmId))
                continue;
            // Looked up afresh each time: an alarm taken over a moment ago counts.
            if (Ex::ParamAlarm(projectAlarms).FindAlarm(alarmId) != nullptr)
                continue;
            // An id that is in neither list is passed over, but the setup stored below still names
            // it.
            if (const Json::Value* alarm = given.FindAlarm(alarmId))
                projectAlarms.append(*alarm);
        }
    }
    store[key] = limits;
    extrasChanged_ = true;
}

std::vector<std::wstring> ProjectAnalyser::GetBorderFiles(uint32_t id) const {
    std::vector<std::wstring> files;
    if (FindIndex(id) >= GetCount())
        return files;
    const Json::Value& borders = ExtrasMember("borders");
    const Json::Value* entry = json_member(borders, item_key(id).c_str());
    if (entry == nullptr)
        return files;
    const Json::Value* names = json_member(*entry, "names");
    if (names == nullptr || !names->isArray())
        return files;
    const std::wstring folder = borders_dir(GetPath());
    for (const Json::Value& value : *names) {
        if (!value.isString())
            continue;
        const std::wstring fileName = platform::from_utf8(value.asString());
        if (!is_plain_file_name(fileName))
            continue;
        // The path is built from the name alone; an entry in the extras does not prove that the
        // file exists.
        files.push_back(path_join(folder, fileName));
    }
    return files;
}

bool ProjectAnalyser::FindReference(uint32_t id, Stream*& out) {
    // The reference store takes the signed form of the id, unlike the lookups of this class.
    return references_.Find(static_cast<int32_t>(id), out);
}

}  // namespace r6600
