// The analyser project holder: moving through the actual tree, editing its items and
// measurements, names and display texts.

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include <set>

#include "instrument/instrument.h"
#include "core/paths.h"
#include "engine/analyser_project_holder.h"
#include "params/data_cell.h"
#include "params/item_names.h"
#include "params/project_item.h"
#include "storage/data_buffer.h"
#include "texts/composite_names.h"
#include "texts/graph_titles.h"
#include "texts/interface_error_texts.h"
#include "texts/text_conversions.h"

namespace r6600 {

namespace {

constexpr int32_t kUtf8CodePage = 65001;
// The numbers a unique name tries at most.
constexpr size_t kMaxNameCandidates = 100000;

}  // namespace

// --- Helpers --------------------------------------------------------------------------------

bool AnalyserProjectHolder::Report(Ret code, std::vector<std::wstring>& errors) {
    // Success adds nothing to errors, so a caller can wrap a tree call in Report and return its
    // result directly.
    if (code == NoError)
        return true;
    errors.push_back(fs_error_text(code));
    return false;
}

// 0 stands for both a missing tree and an unknown id. DeleteReadings, DeleteItem and ClearChecks
// pass it on unchecked and report whatever code the tree then answers.
uint32_t AnalyserProjectHolder::ParentOf(uint32_t itemId) const {
    const ProjectItem* item = m_treeActual != nullptr ? m_treeActual->GetItem(itemId) : nullptr;
    return item != nullptr ? static_cast<uint32_t>(item->parentId) : 0;
}

// The limit counts UTF-8 bytes, not characters, so a name with accented letters holds fewer of
// them. Names go through here before they are stored or compared; comparing an uncut name would
// miss a clash with its cut form.
std::string AnalyserProjectHolder::StoredName(const std::wstring& name) {
    std::string text = text_to_utf8(name);
    cut_text(text, ProjectItem::kNameBytes - 1, true);
    return text;
}

// Uses the actual tree without checking it, so a tree must be open. A null item is accepted, which
// lets RenameItem hand over the result of GetItem as it is.
void AnalyserProjectHolder::MarkNameUtf8(ProjectItem* item) {
    if (item == nullptr || item->codePage == kUtf8CodePage)
        return;
    ProjectItem copy = *item;
    copy.codePage = kUtf8CodePage;
    m_treeActual->UpdateItem(copy, true);
}

void AnalyserProjectHolder::RefreshSetItem(uint32_t itemId) {
    if (m_setActual == nullptr)
        return;
    if (DataBuffer* buffer = m_setActual->GetAt(m_setActual->IndexOf(itemId))) {
        buffer->Lock();
        buffer->RefreshItem();
        buffer->Unlock();
    }
}

// Answers the base with the lowest number whose stored form is free, at least two digits wide:
// with Point01 and Point02 taken, the result is Point03. The returned name is uncut; only the
// comparison uses the stored form.
std::wstring AnalyserProjectHolder::UniqueName(const std::wstring& base,
                                               const std::vector<std::string>& taken) {
    const auto candidate = [&base](size_t n) { return fmt::sprintf(L"%s%02d", base, n); };
    const std::set<std::string> names(taken.begin(), taken.end());
    // Names are cut to their stored length, so candidates may be stored alike: a base of 48
    // bytes gives "<base>0" for 01 to 09. When the cut takes the whole number, or the numbers
    // run out, the first candidate is answered and adding it reports the clash.
    const std::string cutBase = StoredName(base);
    // A base of 47 bytes has room for 01 to 99 only: 100 is cut to end in 10, so once those 99 are
    // taken the loop runs to its limit and finds nothing.
    for (size_t n = 1; n <= kMaxNameCandidates; ++n) {
        const std::wstring name = candidate(n);
        const std::string stored = StoredName(name);
        if (stored == cutBase)
            break;
        if (names.count(stored) == 0)
            return name;
    }
    return candidate(1);
}

// --- Navigation -----------------------------------------------------------------------------

ProjectItem* AnalyserProjectHolder::EnterNode(uint32_t itemId) {
    if (m_treeActual == nullptr)
        return nullptr;
    // The set is closed before the move is known to succeed, so a refused id also leaves no set
    // open. A refusal shows only in the unchanged node that comes back.
    CloseActualSet();
    // A place is the lowest node that can be entered, since a measurement never becomes the actual
    // node here. GetChild limits the search to children of the actual node, so an id from
    // elsewhere in the tree does not move it.
    if (m_nodeActual != nullptr && m_nodeActual->body.nodeType != NodePlace) {
        ProjectItem* child = m_treeActual->GetChild(item_id(*m_nodeActual), itemId);
        if (child != nullptr && child->body.nodeType != NodeMeasurement)
            m_nodeActual = child;
    }
    return m_nodeActual;
}

ProjectItem* AnalyserProjectHolder::LeaveNode() {
    if (m_treeActual == nullptr)
        return nullptr;
    CloseActualSet();
    if (m_nodeActual == nullptr || IsAtTopLevel())
        return m_nodeActual;
    ProjectItem* parent = m_treeActual->GetParent(item_id(*m_nodeActual));
    // The item found must carry the node's own parentId; with a missing or different parent the
    // actual node stays where it is.
    if (parent != nullptr && parent->id == m_nodeActual->parentId &&
        parent->body.nodeType != NodeMeasurement)
        m_nodeActual = parent;
    return m_nodeActual;
}

// Compares levels rather than ids, because the root level is the project's own: in a project whose
// root is a place, that place is already the top.
bool AnalyserProjectHolder::IsAtTopLevel() const {
    return m_treeActual != nullptr && m_nodeActual != nullptr &&
           m_nodeActual->body.nodeType == m_treeActual->GetRootLevel();
}

ProjectItem* AnalyserProjectHolder::FindChild(uint32_t itemId) const {
    if (m_treeActual == nullptr || m_nodeActual == nullptr)
        return nullptr;
    return m_treeActual->GetChild(item_id(*m_nodeActual), itemId);
}

ProjectItem* AnalyserProjectHolder::NextSibling(uint32_t itemId) const {
    if (m_treeActual == nullptr || m_nodeActual == nullptr)
        return nullptr;
    return m_treeActual->GetNextSibling(item_id(*m_nodeActual), itemId);
}

ProjectItem* AnalyserProjectHolder::GetMachineNode() const {
    if (m_treeActual == nullptr || m_nodeActual == nullptr)
        return nullptr;
    return m_treeActual->GetMachine(item_id(*m_nodeActual));
}

std::vector<ProjectItem*> AnalyserProjectHolder::GetChildren() const {
    if (m_treeActual == nullptr || m_nodeActual == nullptr)
        return {};
    return m_treeActual->GetChildren(item_id(*m_nodeActual));
}

std::vector<ProjectItem*> AnalyserProjectHolder::GetChildrenOf(uint32_t itemId) const {
    return m_treeActual != nullptr ? m_treeActual->GetChildren(itemId)
                                   : std::vector<ProjectItem*>();
}

int32_t AnalyserProjectHolder::GetCheckState(uint32_t itemId) const {
    return m_treeActual != nullptr ? m_treeActual->GetCheckState(itemId) : 0;
}

// --- Editing the tree -----------------------------------------------------------------------

ProjectItem* AnalyserProjectHolder::AddItem(const std::wstring& name, uint32_t afterId,
                                            const DataCell* cell,
                                            std::vector<std::wstring>& errors) {
    // This exit adds no text, so a null result with errors unchanged means that no tree or node is
    // open.
    if (m_treeActual == nullptr || m_nodeActual == nullptr)
        return nullptr;
    ProjectItem* added = nullptr;
    const Ret r =
        m_treeActual->AddItem(added, item_id(*m_nodeActual), afterId, StoredName(name), true);
    // Success without an item is turned into Unknown, because Report would take NoError as success
    // and leave errors empty.
    if (r != NoError || added == nullptr) {
        Report(r != NoError ? r : Unknown, errors);
        return nullptr;
    }
    // The new item's level decides what it gets: a place takes the sensor setup the instrument has
    // now, a measurement takes the cell if one is given. The code page is set at any level, as
    // StoredName made the name UTF-8.
    ProjectItem copy = *added;
    copy.codePage = kUtf8CodePage;
    if (copy.body.nodeType == NodePlace)
        instrument().GetSensorSetup(copy.body.sensorBlock);
    else if (copy.body.nodeType == NodeMeasurement && cell != nullptr)
        copy.body.cell = *cell;
    m_treeActual->UpdateItem(copy, true);
    return added;
}

ProjectItem* AnalyserProjectHolder::CopyItem(uint32_t sourceId, const std::wstring& name,
                                             const DataCell* cell,
                                             std::vector<std::wstring>& errors) {
    if (m_treeActual == nullptr || m_nodeActual == nullptr)
        return nullptr;
    const uint32_t node = item_id(*m_nodeActual);
    // The copy lands beside its source, so only a child of the actual node becomes a new
    // child of it (and has its name checked among the right siblings).
    if (m_treeActual->GetItem(sourceId) != nullptr &&
        m_treeActual->GetChild(node, sourceId) == nullptr) {
        Report(ParrentNotFound, errors);
        return nullptr;
    }
    ProjectItem* copy = nullptr;
    const Ret r = m_treeActual->DuplicateSubtree(copy, node, sourceId, StoredName(name));
    if (!Report(r, errors) || copy == nullptr)
        return nullptr;
    // Must come before changed is copied below: a copy taken earlier would write the old code page
    // back.
    MarkNameUtf8(copy);
    // Only the top item of the copied subtree can receive the cell; when a place is copied, the
    // given cell is not used.
    if (copy->body.nodeType == NodeMeasurement && cell != nullptr) {
        ProjectItem changed = *copy;
        changed.body.cell = *cell;
        m_treeActual->UpdateItem(changed, true);
    }
    return copy;
}

DataBuffer* AnalyserProjectHolder::AddMeasurement(const DataCell& cell, uint32_t afterId,
                                                  const std::wstring& name,
                                                  const DataCellGraphSettings* graphSettings) {
    if (m_setActual == nullptr)
        return nullptr;
    const std::wstring shown = name.empty() ? graph_title_text(cell.typeParam, true, true) : name;
    return m_setActual->AddMeasurement(cell, afterId, StoredName(shown), graphSettings);
}

bool AnalyserProjectHolder::DeleteReadings(uint32_t itemId, std::vector<std::wstring>& errors) {
    if (m_treeActual == nullptr)
        return false;
    return Report(m_treeActual->ClearSubtreeData(ParentOf(itemId), itemId, m_setActual == nullptr),
                  errors);
}

bool AnalyserProjectHolder::DeleteItem(uint32_t itemId, std::vector<std::wstring>& errors) {
    if (m_treeActual == nullptr)
        return false;
    // The set's place and buffers must not outlive the items they point at.
    if (m_setActual != nullptr && m_setActual->IsAttached()) {
        const uint32_t place = item_id(*m_setActual->GetPlace());
        // Looking through the whole subtree also catches a place deeper down: deleting a machine
        // closes the set of a place below it. Once the set is closed the search can end.
        for (const ProjectItem* item : m_treeActual->GetSubtree(itemId)) {
            if (item_id(*item) == place) {
                CloseActualSet();
                break;
            }
        }
    }
    return Report(m_treeActual->DeleteSubtree(ParentOf(itemId), itemId), errors);
}

bool AnalyserProjectHolder::ClearChecks(uint32_t itemId, std::vector<std::wstring>& errors) {
    if (m_treeActual == nullptr)
        return false;
    return Report(m_treeActual->ClearChecks(ParentOf(itemId), itemId), errors);
}

bool AnalyserProjectHolder::RenameItem(uint32_t itemId, const std::wstring& name,
                                       std::vector<std::wstring>& errors) {
    if (m_treeActual == nullptr || m_nodeActual == nullptr)
        return false;
    // The new bytes are stored first and labelled afterwards. Marking first would declare the old
    // name UTF-8 even when the rename is refused.
    if (!Report(m_treeActual->RenameItem(item_id(*m_nodeActual), itemId, StoredName(name), true),
                errors))
        return false;
    MarkNameUtf8(m_treeActual->GetItem(itemId));
    // The set's copy of a renamed measurement would bring the old name back at its next
    // change.
    RefreshSetItem(itemId);
    return true;
}

// Answers a code instead of filling a list of texts: Unknown without a tree or node, ItemNotFound
// for an id that is no child of the actual node, ItemBadLevel for a child that is not a
// measurement.
Ret AnalyserProjectHolder::SetItemCell(uint32_t itemId, const DataCell& cell) {
    if (m_treeActual == nullptr || m_nodeActual == nullptr)
        return Unknown;
    const ProjectItem* item = m_treeActual->GetChild(item_id(*m_nodeActual), itemId);
    if (item == nullptr)
        return ItemNotFound;
    if (item->body.nodeType != NodeMeasurement)
        return ItemBadLevel;
    ProjectItem copy = *item;
    copy.body.cell = cell;
    const Ret r = m_treeActual->UpdateItem(copy, false);
    // The open set's buffer is refreshed only once the tree has accepted the cell, so a refused
    // change does not touch it.
    if (r == NoError)
        RefreshSetItem(itemId);
    return r;
}

DataBuffer* AnalyserProjectHolder::ChangeMeasurementType(const DataCell& cell, uint32_t itemId,
                                                         bool rename) {
    return m_setActual != nullptr ? m_setActual->ChangeMeasurementType(cell, itemId, rename)
                                  : nullptr;
}

void AnalyserProjectHolder::RemoveMeasurement(uint32_t itemId) {
    if (m_setActual != nullptr)
        m_setActual->RemoveMeasurement(itemId);
}

void AnalyserProjectHolder::RemoveAllMeasurements() {
    if (m_setActual == nullptr)
        return;
    // Removal starts at the end so that the indexes still to come stay valid: with three buffers
    // GetAt is asked for 2, 1 and 0.
    for (size_t i = m_setActual->GetCount(); i > 0; --i)
        m_setActual->RemoveMeasurement(
            static_cast<uint32_t>(m_setActual->GetAt(i - 1)->GetItemId()));
}

void AnalyserProjectHolder::SwapMeasurements(uint32_t idA, uint32_t idB) {
    // The last argument is true here, whereas the history below gets true only with a tree of its
    // own: swapping shared items a second time would undo this swap.
    if (m_setActual != nullptr)
        m_setActual->SwapMeasurements(idA, idB, true);
    // A history of the actual project shares its items: they were swapped just now.
    if (m_setHistory != nullptr)
        m_setHistory->SwapMeasurements(idA, idB, m_treeHistory != nullptr);
}

// --- Names ----------------------------------------------------------------------------------

bool AnalyserProjectHolder::ChildNameExists(const std::wstring& name) const {
    if (m_treeActual == nullptr || m_nodeActual == nullptr)
        return false;
    // Compared as it would be stored: a name cut to its stored length is taken too.
    return m_treeActual->ChildNameExists(item_id(*m_nodeActual), StoredName(name));
}

std::wstring AnalyserProjectHolder::UniqueChildName(const std::wstring& base) const {
    std::vector<std::string> taken;
    for (const ProjectItem* child : GetChildren())
        taken.emplace_back(child->GetName());
    return UniqueName(base, taken);
}

bool AnalyserProjectHolder::MeasurementNameExists(const std::wstring& name) const {
    const std::string text = StoredName(name);
    for (const DataBuffer* buffer : GetActualSetItems()) {
        if (buffer->GetItem().GetName() == text)
            return true;
    }
    return false;
}

std::wstring AnalyserProjectHolder::UniqueMeasurementName(const std::wstring& base) const {
    // With no set the base comes back without a number, unlike in UniqueChildName, which then
    // answers the base with 01.
    if (m_setActual == nullptr)
        return base;
    std::vector<std::string> taken;
    for (const DataBuffer* buffer : GetActualSetItems())
        taken.emplace_back(buffer->GetItem().GetName());
    return UniqueName(base, taken);
}

// --- Texts ----------------------------------------------------------------------------------

std::wstring AnalyserProjectHolder::GetItemPath(const ProjectItem* item) const {
    if (m_treeActual == nullptr)
        return {};
    // The root's own name is left out and the project name stands in its place: in project P, a
    // place B below a machine M below the root gives P/M/B. A null item gives the project name
    // alone.
    const int32_t rootLevel = m_treeActual->GetRootLevel();
    std::wstring path;
    // Bounded by the tree's size, so a damaged parent chain cannot loop.
    for (uint32_t steps = 0;
         item != nullptr && item->body.nodeType != rootLevel && steps < m_treeActual->GetCount();
         ++steps) {
        const std::wstring name = item_name_text(item);
        path = path.empty() ? name : name + L"/" + path;
        item = m_treeActual->GetParent(item_id(*item));
    }
    return path.empty() ? GetProjectName() : GetProjectName() + L"/" + path;
}

std::wstring AnalyserProjectHolder::GetActualPath() const {
    // The open set's place comes before the actual node; with neither, GetItemPath gets null.
    return GetItemPath(m_setActual != nullptr ? m_setActual->GetPlace() : m_nodeActual);
}

}  // namespace r6600
