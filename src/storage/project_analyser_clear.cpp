// Clearing measured data, check marks and items of an analyser project.
#include <algorithm>
#include <cwctype>
#include <sstream>
#include <string>
#include <vector>

#include "core/definitions.h"
#include "core/dir_iterator.h"
#include "core/filesystem.h"
#include "core/filetime.h"
#include "core/paths.h"
#include "core/stream_file_buffered.h"
#include "params/project_paths.h"
#include "storage/project_analyser.h"

namespace r6600 {

namespace {

constexpr wchar_t kClearChecks[] = L"clearchecks";
constexpr wchar_t kScript[] = L"script";
constexpr wchar_t kExtras[] = L"scriptex";

bool valid_location(std::wstring_view directory, std::wstring_view name) {
    return !directory.empty() && is_single_name_component(name);
}

// Folders that stay with a project when its data is cleared. Projects copied from media
// whose names ignore case may spell them otherwise; keeping such a folder is the safe side.
bool is_kept_folder(std::wstring_view name) {
    for (const wchar_t* kept : {L"notices", L"borders", L"ref"}) {
        const std::wstring_view k(kept);
        if (name.size() == k.size() &&
            std::equal(name.begin(), name.end(), k.begin(), [](wchar_t a, wchar_t b) {
                return static_cast<wchar_t>(std::towlower(a)) == b;
            }))
            return true;
    }
    return false;
}

// Deletes a file when it exists, then its folder when that became empty; failures are
// passed over.
void remove_file_and_empty_folder(const std::wstring& file, const std::wstring& folder) {
    if (path_exists(file))
        remove_file(file, nullptr);
    if (is_directory(folder))
        remove_dir_if_empty(folder);
}

}  // namespace

std::wstring ProjectAnalyser::GetClearChecksPath() const {
    return path_join(GetPath(), kClearChecks);
}

void reset_measurement_state(ProjectItem& item, bool clearStored, bool dropSnapshot) {
    DataCell& cell = item.body.cell;
    if (clearStored)
        cell.FreeKeptValue();
    if (dropSnapshot) {
        cell.FreeLastValidValue();
    } else if (cell.currentValue.IsFilled() && is_valid_value(cell.currentValue.value1)) {
        cell.StoreLastValidValue(cell.currentValue);
    }
    cell.stateFlags = 0;
    cell.ResetCurrentValue();
}

void ProjectAnalyser::DeleteItemFiles(std::wstring_view projectFolder, uint32_t id) {
    // Without a folder the paths would name files of the working directory.
    if (projectFolder.empty())
        return;
    const auto fileId = static_cast<int32_t>(id);
    remove_file_and_empty_folder(project_data_file_path(projectFolder, fileId),
                                 data_dir(projectFolder));
    const std::wstring records = records_dir_path(projectFolder, fileId);
    if (path_exists(records))
        remove_dir(records, nullptr);
    if (is_directory(records_dir(projectFolder)))
        remove_dir_if_empty(records_dir(projectFolder));
    const std::wstring images = images_dir_path(projectFolder, fileId);
    if (path_exists(images))
        remove_dir(images, nullptr);
    if (is_directory(images_dir(projectFolder)))
        remove_dir_if_empty(images_dir(projectFolder));
}

void ProjectAnalyser::ClearRange(uint32_t first, uint32_t end, const ClearSwitches& sw) {
    // A temporary project (one item, a set) has no folder: its items' files are not its own.
    const bool files = valid_location(directory, name);
    const std::wstring folder = files ? GetPath() : std::wstring();
    // Backwards, so that a removal leaves the positions still to be visited unchanged.
    for (uint32_t p = std::min(end, GetCount()); p > first;) {
        --p;
        if (p >= GetCount())
            continue;
        ProjectItem& item = *items_[p];
        const uint32_t id = item_id(item);
        if (item.body.nodeType == NodeMeasurement) {
            if (sw.remove) {
                DeleteItemFiles(folder, id);
            } else if (sw.reset) {
                ProjectItem copy = item;
                reset_measurement_state(copy, sw.clearStored, sw.dropSnapshot);
                ReplaceItemAt(copy, p, false);
                DeleteItemFiles(folder, id);
            } else if (sw.clearChecks) {
                ProjectItem copy = item;
                copy.body.cell.stateFlags = 0;
                ReplaceItemAt(copy, p, false);
            }
            if ((sw.deleteReference || sw.remove) && files)
                remove_file_and_empty_folder(
                    project_ref_file_path(folder, static_cast<int32_t>(id)), ref_dir(folder));
            if (sw.dropBorders || sw.remove)
                DropExtrasEntry("borders", id);
            if (sw.dropLimits || sw.remove)
                DropExtrasEntry("limits", id);
        }
        if ((sw.deleteNotice || sw.remove) && files)
            remove_file_and_empty_folder(
                project_notices_file_path(folder, static_cast<int32_t>(id)), notices_dir(folder));
        if (sw.remove)
            RemoveAt(p);
    }
}

Ret ProjectAnalyser::ClearSubtree(uint32_t parentId, uint32_t id, const ClearSwitches& sw) {
    const uint32_t p = FindIndex(id);
    if (p >= GetCount())
        return ItemNotFound;
    if (static_cast<uint32_t>(items_[p]->parentId) != parentId)
        return ParrentNotFound;
    ClearRange(p, EnumeratorItems(items_, p).SkipToEnd(), sw);
    return NoError;
}

bool ProjectAnalyser::BeginJournalEntry(const std::wstring& path, const std::string& idText,
                                        StreamFileBuffered& journal) {
    if (!journal.OpenAppend(path.c_str()))
        return false;
    std::ostringstream entry;
    if (file_size(path) > 0)
        entry << '\n';
    write_filetime(local_time_now(), entry);
    entry << ';' << idText << ';';
    const std::string text = entry.str();
    // The first half reaches the file before the clearing starts.
    return journal.Write(text.data(), static_cast<int32_t>(text.size())) && journal.Flush();
}

void ProjectAnalyser::EndJournalEntry(StreamFileBuffered& journal, bool ok) {
    const char* result = ok ? "ok" : "err";
    journal.Write(result, static_cast<int32_t>(std::char_traits<char>::length(result)));
    journal.Close();
}

Ret ProjectAnalyser::ClearChecks(uint32_t parentId, uint32_t id) {
    StreamFileBuffered journal;
    if (!BeginJournalEntry(GetClearChecksPath(), item_key(id), journal))
        return Write;
    ClearSwitches sw;
    sw.clearChecks = true;
    const Ret r = ClearSubtree(parentId, id, sw);
    EndJournalEntry(journal, r == NoError);
    return r;
}

Ret ProjectAnalyser::ClearSubtreeData(uint32_t parentId, uint32_t id, bool clearStored) {
    ClearSwitches sw;
    sw.clearChecks = true;
    sw.reset = true;
    sw.clearStored = clearStored;
    return ClearSubtree(parentId, id, sw);
}

Ret ProjectAnalyser::DeleteSubtree(uint32_t parentId, uint32_t id) {
    ClearSwitches sw;
    sw.clearChecks = sw.reset = sw.deleteReference = sw.dropBorders = sw.dropLimits = true;
    sw.deleteNotice = sw.remove = sw.clearStored = sw.dropSnapshot = true;
    return ClearSubtree(parentId, id, sw);
}

Ret ProjectAnalyser::RemoveMeasurement(uint32_t parentId, uint32_t id) {
    ProjectItem* stored = nullptr;
    return RemoveMeasurement(parentId, id, stored);
}

Ret ProjectAnalyser::RemoveMeasurement(uint32_t parentId, uint32_t id, ProjectItem*& stored) {
    stored = nullptr;
    if (!HasItemData(id, false))
        return DeleteSubtree(parentId, id);
    ProjectItem* item = GetItem(id);
    if (item == nullptr)
        return ItemNotFound;
    if (item->body.nodeType != NodeMeasurement)
        return ItemBadLevel;
    if (static_cast<uint32_t>(item->parentId) != parentId)
        return ParrentNotFound;
    // It stays while it holds data; once the data is gone it is no longer saved.
    ProjectItem copy = *item;
    copy.body.cell.valid = 0;
    const Ret r = UpdateItem(copy, true);
    if (r == NoError)
        stored = item;
    return r;
}

Ret ProjectAnalyser::ClearMeasurementData(ProjectItem& item, bool clearStored, bool dropSnapshot) {
    reset_measurement_state(item, clearStored, dropSnapshot);
    const Ret r = UpdateItem(item, false);
    if (r != NoError)
        return r;
    if (valid_location(directory, name))
        DeleteItemFiles(GetPath(), item_id(item));
    return NoError;
}

Ret ProjectAnalyser::ClearAllData(bool clearStored, bool dropSnapshot) {
    const std::wstring journal = GetClearChecksPath();
    if (path_exists(journal) && !delete_file(nullptr, journal))
        return Write;
    if (!RemoveDataFolders(directory, name))
        return Write;
    ClearSwitches sw;
    sw.clearChecks = true;
    sw.reset = true;
    sw.clearStored = clearStored;
    sw.dropSnapshot = dropSnapshot;
    ClearRange(0, GetCount(), sw);
    return NoError;
}

bool ProjectAnalyser::RemoveDataFolders(std::wstring_view dir, std::wstring_view projectName) {
    // An empty directory or name would make the module directory (or worse) the folder
    // whose sub-folders go.
    if (!valid_location(dir, projectName))
        return false;
    const std::wstring folder = path_join(dir, projectName);
    std::vector<std::wstring> doomed;
    DirIterator it(folder);
    while (it.Next()) {
        if (it.IsDirectory() && !is_kept_folder(it.GetName()))
            doomed.push_back(it.GetPath());
    }
    for (const std::wstring& path : doomed) {
        if (remove_dir(path, nullptr) != NoError)
            return false;
    }
    return true;
}

Ret ProjectAnalyser::ClearProjectData(std::wstring_view dir, std::wstring_view projectName) {
    // Each step's failure is the answer, so that a clear that did not happen is not shown
    // as done.
    ProjectAnalyser project;
    if (const Ret opened = project.Open(dir, projectName, false); opened != NoError)
        return opened;
    Ret r = project.ClearAllData(true, false);
    if (r == NoError && (project.IsStructureChanged() || project.IsItemChanged()))
        r = project.Save();
    if (r == NoError && project.AreExtrasChanged())
        r = project.SaveExtras();
    project.Close();
    return r;
}

Ret ProjectAnalyser::ClearProjectChecks(std::wstring_view dir, std::wstring_view projectName) {
    ProjectAnalyser project;
    if (project.Open(dir, projectName, false) != NoError)
        return NoError;
    StreamFileBuffered journal;
    if (BeginJournalEntry(project.GetClearChecksPath(), "-", journal)) {
        ClearSwitches sw;
        sw.clearChecks = true;
        project.ClearRange(0, project.GetCount(), sw);
        EndJournalEntry(journal, true);
    }
    if (project.IsStructureChanged() || project.IsItemChanged())
        project.Save();
    project.Close();
    return NoError;
}

Ret ProjectAnalyser::CopyProjectStructure(std::wstring_view dir, std::wstring_view newName,
                                          std::wstring_view projectName) {
    if (!valid_location(dir, newName) || !valid_location(dir, projectName))
        return InvalidName;
    ProjectAnalyser source;
    const Ret opened = source.Open(dir, projectName, true);
    if (opened != NoError)
        return opened;
    const std::wstring target = path_join(dir, newName);
    const Ret created = create_dirs(target);
    if (created != NoError)
        return created;

    const auto write = [&]() -> Ret {
        const std::wstring script = path_join(target, kScript);
        StreamFileBuffered stream;
        if (!stream.Create(script.c_str()) || !WriteScriptHeader(stream))
            return stream.lastError;
        for (const auto& item : source.GetItems()) {
            const bool measurement = item->body.nodeType == NodeMeasurement;
            if (measurement && item->body.cell.valid == 0)
                continue;
            ProjectItem copy = *item;
            copy.cellId = 0;
            copy.referenceA = 0;
            if (measurement)
                copy.body.cell.ResetState();
            if (!copy.Write(stream))
                return stream.lastError;
        }
        if (!stream.Flush())
            return Write;
        stream.Close();
        return NoError;
    };
    const Ret written = write();
    if (written != NoError) {
        // The folder was made here: a copy without a complete script must not stay behind.
        remove_dir(target, nullptr);
        return written;
    }
    copy_file(nullptr, path_join(source.GetPath(), kExtras), path_join(target, kExtras), false,
              nullptr);
    return NoError;
}

}  // namespace r6600
