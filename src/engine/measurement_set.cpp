/*
 * Keeps a list of owned buffers in step with the measurement items below one place of a project.
 * The openers fill the list from the tree, the editing operations change project and list
 * together, and the reading operations walk the list with each buffer locked in turn. Measurements
 * are addressed by item id through IndexOf, because positions shift with every insertion and
 * removal. Saving writes the project script before the records, and SyncFrom carries display state
 * between two sets by matching ids.
 */
#include "engine/measurement_set.h"

#include <json/value.h>

#include <algorithm>
#include <mutex>
#include <utility>

#include "instrument/instrument_globals.h"
#include "core/filesystem.h"
#include "params/data_cell.h"
#include "params/item_names.h"
#include "params/project_item.h"
#include "params/project_paths.h"
#include "storage/project_analyser.h"
#include "system/ret_errors.h"
#include "system/utils_error.h"
#include "texts/graph_titles.h"
#include "texts/message_texts.h"
#include "texts/text_conversions.h"

namespace r6600 {

namespace {

constexpr int32_t kUtf8CodePage = 65001;

// The name a measurement of the definition gets when the user gives none.
std::string display_name_utf8(const DataCellTypeParam& params) {
    return text_to_utf8(graph_title_text(params, true, true));
}

}  // namespace

bool is_checked_measurement(const DataBuffer& buffer) {
    return buffer.GetItem().body.cell.valid != 0;
}

void apply_default_graph_settings(DataCellGraphSettings& settings,
                                  const DataCellTypeParam& params) {
    ApplyDefaultGraphRecord(settings, false, params.IsScalarType());
    // Cleared after the default record is applied, so that a value brought by the record does not
    // survive.
    settings.flagB = 0;
}

MeasurementSet::~MeasurementSet() {
    Detach();
}

size_t MeasurementSet::Detach() {
    const size_t count = buffers_.size();
    // Project and place are dropped before the buffers, so the set already counts as detached
    // while they are being destroyed.
    project_ = nullptr;
    place_ = nullptr;
    // Each buffer commits what it wrote into a data file before it goes.
    buffers_.clear();
    return count;
}

bool MeasurementSet::Open(ProjectAnalyser* project, ProjectItem* place, bool checkedOnly) {
    // Detaching comes before the arguments are tested, so a failed open leaves an empty, detached
    // set and not the previous one.
    Detach();
    written_ = false;
    single_ = false;
    if (project == nullptr || place == nullptr || place->body.nodeType != NodePlace)
        return false;
    project_ = project;
    place_ = place;
    for (ProjectItem* child : project->GetChildren(item_id(*place))) {
        if (checkedOnly && child->body.cell.valid == 0)
            continue;
        // An empty owner is skipped, as unchecked children are, so a position in the set need not
        // equal the child's position in the tree.
        if (OwnedDataBuffer buffer = DataBuffer::CreateForItem(child, project))
            buffers_.push_back(std::move(buffer));
    }
    return true;
}

bool MeasurementSet::OpenOne(ProjectAnalyser* project, ProjectItem* place, uint32_t itemId) {
    Detach();
    // Set before the arguments are tested, so the flag is true after a failed call as well. An id
    // that matches no child still returns true and leaves an attached set with no buffers.
    single_ = true;
    if (project == nullptr || place == nullptr || place->body.nodeType != NodePlace)
        return false;
    project_ = project;
    place_ = place;
    for (ProjectItem* child : project->GetChildren(item_id(*place))) {
        if (item_id(*child) != itemId)
            continue;
        if (OwnedDataBuffer buffer = DataBuffer::CreateForItem(child, project))
            buffers_.push_back(std::move(buffer));
    }
    return true;
}

std::vector<DataBuffer*> MeasurementSet::GetBuffers() const {
    std::vector<DataBuffer*> out;
    out.reserve(buffers_.size());
    for (const OwnedDataBuffer& buffer : buffers_)
        out.push_back(buffer.get());
    return out;
}

std::wstring MeasurementSet::GetProjectFolder() const {
    // An empty string is the sign for "no folder" that OpenDataFiles and SaveReadings test. A
    // project lacking either its directory or its name counts as having none.
    if (!IsAttached() || project_->directory.empty() || project_->name.empty())
        return {};
    return project_->GetPath();
}

// The count serves as the not-found value, so callers must compare the result with the size before
// indexing. On an empty or detached set it is 0, which fails that comparison too.
size_t MeasurementSet::IndexOf(uint32_t itemId) const {
    for (size_t i = 0; i < buffers_.size(); ++i) {
        if (static_cast<uint32_t>(buffers_[i]->GetItemId()) == itemId)
            return i;
    }
    return buffers_.size();
}

// --- Editing the measurements -------------------------------------------------------------

DataBuffer* MeasurementSet::AddMeasurement(const DataCell& cell, uint32_t afterId,
                                           std::string_view name,
                                           const DataCellGraphSettings* graphSettings) {
    return AddMeasurementNamed(cell, afterId, name, kUtf8CodePage, graphSettings);
}

DataBuffer* MeasurementSet::AddMeasurementNamed(const DataCell& cell, uint32_t afterId,
                                                std::string_view name, int32_t codePage,
                                                const DataCellGraphSettings* graphSettings) {
    if (!IsAttached())
        return nullptr;
    ProjectItem* added = nullptr;
    if (project_->AddItem(added, item_id(*place_), afterId, name, false) != NoError ||
        added == nullptr)
        return nullptr;

    // AddItem takes only the name, so the definition is filled into a copy and handed back through
    // UpdateItem. The buffer is created after that, as it is built from the item and depends on
    // the type stored there.
    ProjectItem item = *added;
    item.body.cell = cell;
    if (graphSettings != nullptr)
        item.body.cell.graphSettings = *graphSettings;
    else
        apply_default_graph_settings(item.body.cell.graphSettings, cell.typeParam);
    if (!name.empty())
        item.SetName(name, codePage);
    project_->UpdateItem(item, true);

    OwnedDataBuffer buffer = DataBuffer::CreateForItem(added, project_);
    if (!buffer)
        return nullptr;
    DataBuffer* result = buffer.get();
    const size_t after = IndexOf(afterId);
    // With ids 5, 7, 9 and afterId 7, after is 1 and the new buffer lands at index 2: 5, 7, new,
    // 9. An unknown afterId gives after 3, the size, and the buffer is appended. The raw pointer
    // was taken beforehand because the move empties the local owner.
    const auto position = after < buffers_.size()
                              ? buffers_.begin() + static_cast<ptrdiff_t>(after) + 1
                              : buffers_.end();
    buffers_.insert(position, std::move(buffer));
    return result;
}

Ret MeasurementSet::RemoveMeasurement(uint32_t itemId) {
    // A detached set holds no buffers, so the range test also returns before project_ and place_
    // are dereferenced.
    const size_t i = IndexOf(itemId);
    if (i >= buffers_.size())
        return ItemNotFound;
    // The buffer goes first, so what it commits on destruction is in its file before the project
    // deals with the measurement.
    buffers_.erase(buffers_.begin() + static_cast<ptrdiff_t>(i));
    return project_->RemoveMeasurement(item_id(*place_), itemId);
}

DataBuffer* MeasurementSet::ChangeMeasurementType(const DataCell& cell, uint32_t itemId,
                                                  bool rename) {
    const size_t i = IndexOf(itemId);
    if (!IsAttached() || i >= buffers_.size())
        return nullptr;
    DataBuffer* old = buffers_[i].get();
    const DataCellTypeParam& params = cell.typeParam;

    // The in-place path keeps the item id and the buffer, so pointers held by others stay valid.
    // The other path yields a new id and a new buffer.
    if (DataCellTypeParam::IsCompatible(params, old->GetItemTypeParam())) {
        BufferLock guard(*old);
        old->SetTypeParam(params, false);
        if (rename)
            old->SetItemName(display_name_utf8(params), kUtf8CodePage);
        return old;
    }

    // Only the definition is taken from the caller's cell; the rest starts from the defaults, so
    // no state or value of an earlier reading is carried into the new item.
    DataCell replacement = default_data_cell();
    replacement.typeParam = params;
    // Copied by value because the name, code page and graph settings are needed after the project
    // has gained an item.
    const ProjectItem oldItem = old->GetItem();
    DataBuffer* added = rename ? AddMeasurementNamed(replacement, itemId, display_name_utf8(params),
                                                     kUtf8CodePage, nullptr)
                               : AddMeasurementNamed(replacement, itemId, oldItem.GetName(),
                                                     oldItem.codePage, nullptr);
    if (added != nullptr) {
        // The insertion may have moved the old buffer's slot, not the buffer itself.
        BufferLock guard(*added);
        DataCellGraphSettings graph = added->GetDataCell().graphSettings;
        // Graph settings and view state carry over only between measurements of the same type; for
        // a different type the defaults given by AddMeasurementNamed stay.
        if (oldItem.body.cell.typeParam.type == params.type) {
            added->CopyViewState(old);
            graph = oldItem.body.cell.graphSettings;
        }
        added->SetGraphSettings(graph);
    }
    // Removed last: until here the old measurement marks the place of insertion and supplies the
    // view state. This also runs when no replacement was made.
    RemoveMeasurement(itemId);
    return added;
}

void MeasurementSet::SwapMeasurements(uint32_t idA, uint32_t idB, bool inProject) {
    const size_t a = IndexOf(idA);
    const size_t b = IndexOf(idB);
    // Both ids must be found before anything moves, so list and project are either both exchanged
    // or both left alone. The swap exchanges the owners, not the buffers, so borrowed pointers
    // stay valid.
    if (!IsAttached() || a >= buffers_.size() || b >= buffers_.size())
        return;
    std::swap(buffers_[a], buffers_[b]);
    if (inProject)
        project_->SwapItems(item_id(*place_), idA, idB);
}

// --- Readings -----------------------------------------------------------------------------

bool MeasurementSet::HasUnsavedReadings() const {
    if (!IsAttached())
        return false;
    return std::any_of(buffers_.begin(), buffers_.end(),
                       [](const OwnedDataBuffer& b) { return b->IsUnsaved(); });
}

void MeasurementSet::MarkAllUnsaved() {
    if (!IsAttached())
        return;
    for (const OwnedDataBuffer& buffer : buffers_) {
        BufferLock guard(*buffer);
        buffer->MarkUnsaved();
    }
}

void MeasurementSet::MarkUnsavedAt(FILETIME time) {
    if (!IsAttached())
        return;
    for (const OwnedDataBuffer& buffer : buffers_) {
        BufferLock guard(*buffer);
        // The validity test comes first, as the header's time is meaningful only while the buffer
        // holds a record.
        if (buffer->IsDataValid() && buffer->GetHeader().GetRecordTime() == time)
            buffer->MarkUnsaved();
    }
}

bool MeasurementSet::ClearStoredReadings() {
    if (!IsAttached())
        return false;
    // A failure is only noted, and the remaining measurements are still cleared.
    bool all = true;
    for (const OwnedDataBuffer& buffer : buffers_) {
        ProjectAnalyser* project = buffer->GetProject();
        if (project == nullptr)
            continue;
        BufferLock guard(*buffer);
        // The project's own item takes precedence; the buffer's copy stands in only when the
        // project does not find the id.
        const ProjectItem* stored = project->GetItem(static_cast<uint32_t>(buffer->GetItemId()));
        ProjectItem item = stored != nullptr ? *stored : buffer->GetItem();
        // The item keeps the state of its newest reading when that is the reading the buffer
        // holds (or the buffer holds none), so the tree still shows it.
        const DataCell& cell = item.body.cell;
        // Both low bits must be set: flags 7 pass (7 & 3 = 3), flags 2 do not. If the buffer then
        // holds a record of another time than the item's current value, keepNewest is false and
        // the last argument below becomes true.
        const bool keepNewest = (cell.stateFlags & 3) == 3 &&
                                (!buffer->IsDataValid() ||
                                 buffer->GetHeader().GetRecordTime() == cell.currentValue.time);
        if (project->ClearMeasurementData(item, true, !keepNewest) != NoError)
            all = false;
        // The buffer's copy follows, or its next change would bring the old state back.
        buffer->RefreshItem();
    }
    return all;
}

bool MeasurementSet::OpenDataFiles() {
    const std::wstring folder = GetProjectFolder();
    if (folder.empty())
        return false;
    const std::wstring dataFolder = data_dir(folder);
    for (const OwnedDataBuffer& buffer : buffers_) {
        BufferLock guard(*buffer);
        // A buffer without a readable data file shows no stored records; that is no failure
        // of the set.
        buffer->OpenDataFile(dataFolder, folder);
    }
    return true;
}

bool MeasurementSet::LoadReferences(const ProjectAnalyser* project) {
    // The references may come from a project other than the set's own, so the argument's directory
    // and name are tested here and GetProjectFolder is not used.
    if (!IsAttached() || project == nullptr || project->directory.empty() || project->name.empty())
        return false;
    const std::wstring refFolder = ref_dir(project->GetPath());
    for (const OwnedDataBuffer& buffer : buffers_) {
        BufferLock guard(*buffer);
        buffer->LoadReference(refFolder);
    }
    return true;
}

bool save_buffer_readings(DataBuffer& buffer, std::wstring_view dataFolder, FILETIME time,
                          std::wstring_view projectFolder) {
    // Having nothing to write counts as success, so SaveReadings can treat false as a failed
    // write.
    if (!is_checked_measurement(buffer) || !buffer.IsUnsaved() || !buffer.IsDataValid())
        return true;
    return buffer.SaveCurrentRecord(dataFolder, time, projectFolder);
}

bool MeasurementSet::SaveReadings() {
    const std::wstring folder = GetProjectFolder();
    if (folder.empty())
        return false;
    const std::wstring dataFolder = data_dir(folder);
    if (ensure_dir(dataFolder) != NoError)
        return false;

    // One time stamp for the whole set: the newest reading's own time, else now.
    FILETIME time = 0;
    // The walk stops at the first buffer in set order that is valid, unsaved and has a time: with
    // times 0, T1, T2 the stamp is T1. The check flag plays no part, so an unchecked measurement
    // can supply it.
    for (const OwnedDataBuffer& buffer : buffers_) {
        BufferLock guard(*buffer);
        if (buffer->IsDataValid() && buffer->IsUnsaved() &&
            buffer->GetHeader().GetRecordTime() != 0) {
            time = buffer->GetHeader().GetRecordTime();
            break;
        }
    }
    if (time == 0)
        time = local_time_now();

    // The script first: a record of a measurement the script does not hold would be lost.
    if (project_->IsStructureChanged() || project_->IsItemChanged()) {
        const Ret saved = project_->Save();
        if (saved != NoError) {
            const std::shared_ptr<utils::UtilsError> cause = utils::error_from_ret(saved);
            utils::UtilsError::Wrap(texts::Messages().ErrSavingProject,
                                    L"Error while saving project script", *cause);
            return false;
        }
        written_ = true;
    }

    bool all = true;
    // One failed record does not stop the others. The lock taken here is the one
    // save_buffer_readings expects its caller to hold.
    for (const OwnedDataBuffer& buffer : buffers_) {
        BufferLock guard(*buffer);
        if (!save_buffer_readings(*buffer, dataFolder, time, folder))
            all = false;
    }
    return all;
}

void MeasurementSet::SyncFrom(const MeasurementSet* other) {
    if (!IsAttached() || other == nullptr || other == this || !other->IsAttached())
        return;
    // Two sets on the same project first reread their items, so the comparisons below work with
    // what the project holds now. With different projects there is nothing shared to reread.
    if (other->project_ == project_) {
        for (const OwnedDataBuffer& buffer : buffers_) {
            BufferLock guard(*buffer);
            buffer->RefreshItem();
        }
    }
    const size_t n = other->buffers_.size();
    for (size_t i = 0; i < buffers_.size(); ++i) {
        DataBuffer& own = *buffers_[i];
        // The same measurement usually sits at the same position.
        const DataBuffer* match = nullptr;
        // The search starts at the own position and wraps round: for i = 2 and n = 3 it tries 2,
        // 0, 1. With n = 0 the body never runs, so the modulo never divides by zero.
        for (size_t k = 0; k < n && match == nullptr; ++k) {
            const DataBuffer* candidate = other->buffers_[(i + k) % n].get();
            if (candidate->GetItemId() == own.GetItemId())
                match = candidate;
        }
        if (match == nullptr ||
            !DataCellTypeParam::IsCompatible(own.GetItemTypeParam(), match->GetItemTypeParam()))
            continue;
        BufferLock guard(own);
        const DataCellGraphSettings& graph = match->GetDataCell().graphSettings;
        // Written only when different, so an unchanged measurement is not touched.
        if (!own.GetDataCell().graphSettings.Equals(graph))
            own.SetGraphSettings(graph);
        // A project without a limits setup for the item (a history folder has no extras)
        // must not erase the one this project keeps.
        const Json::Value limits = match->GetReference();
        // The limits are set together with the alarms of the project they come from, hence the
        // null test on that project.
        if (!limits.isNull() && match->GetProject() != nullptr)
            own.SetReference(limits, match->GetProject()->GetAlarms());
        if (own.GetItemTypeParam().type == match->GetItemTypeParam().type)
            own.CopyViewState(match);
    }
}

}  // namespace r6600
