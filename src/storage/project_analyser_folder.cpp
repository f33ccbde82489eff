// The folder of an analyser project: script, extras, info and lock.
#include <json/json.h>

#include <cstring>
#include <memory>
#include <string>

#include "core/dir_iterator.h"
#include "core/filesystem.h"
#include "core/json_file.h"
#include "core/paths.h"
#include "core/stream_file.h"
#include "core/stream_file_buffered.h"
#include "core/stream_mem.h"
#include "core/text_utils.h"
#include "core/whole_file.h"
#include "params/project_paths.h"
#include "platform/file_replace.h"
#include "platform/last_error.h"
#include "storage/item_order.h"
#include "storage/project_analyser.h"
#include "storage/safe_save.h"

namespace r6600 {

namespace {

constexpr wchar_t kScript[] = L"script";
constexpr wchar_t kExtras[] = L"scriptex";
constexpr wchar_t kInfo[] = L"info";
constexpr wchar_t kLock[] = L"lock";
constexpr wchar_t kReferences[] = L"references";
constexpr char kInfoTag[4] = {'I', 'N', 'F', 'O'};
constexpr int32_t kInfoVersion = 1;

bool write_int32(Stream& stream, int32_t value) {
    uint8_t b[4];
    for (int i = 0; i < 4; ++i)
        b[i] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
    return stream.Write(b, 4);
}

bool read_int32(Stream& stream, int32_t& value) {
    uint8_t b[4];
    if (!stream.Read(b, 4))
        return false;
    value = static_cast<int32_t>(uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 |
                                 uint32_t{b[3]} << 24);
    return true;
}

// The location of a project folder that operations by directory and name accept: with an
// empty directory the folder would be taken relative to the working directory, and an
// empty or composite name would make it the directory itself or reach outside it.
bool valid_location(std::wstring_view directory, std::wstring_view name) {
    return !directory.empty() && is_single_name_component(name);
}

// The check-mark summary of the measurements written to (or read from) a script.
struct CheckSummary {
    bool all = true;
    bool any = false;
    bool second = false;

    void Add(const ProjectItem& item) {
        if (item.body.nodeType != NodeMeasurement)
            return;
        const uint8_t marks = item.body.cell.stateFlags;
        all = all && (marks & 1) != 0;
        any = any || (marks & 1) != 0;
        second = second || (marks & 2) != 0;
    }
    // allCode: what "every measurement marked" writes (the save and the rebuild differ).
    uint8_t Flags(uint8_t allCode) const {
        const uint8_t first = any ? (all ? allCode : 4) : 0;
        return static_cast<uint8_t>(first + (second ? 2 : 0));
    }
};

// Reads the two header words of a script.
bool read_script_header(Stream& stream, int32_t& version) {
    int32_t unused = 0;
    return read_int32(stream, version) && read_int32(stream, unused);
}

}  // namespace

Ret check_script_version(int32_t version) {
    if (version == 5 || version == 6)
        return NoError;
    if (version == 3 || version == 4)
        return BadVersionConvertable;
    return BadVersion;
}

std::wstring ProjectAnalyser::GetScriptPath() const {
    return path_join(GetPath(), kScript);
}

std::wstring ProjectAnalyser::GetExtrasPath() const {
    return path_join(GetPath(), kExtras);
}

bool ProjectAnalyser::WriteScriptHeader(Stream& stream) {
    return write_int32(stream, kScriptVersion) && write_int32(stream, 0);
}

// --- Reading ------------------------------------------------------------------------------

Ret ProjectAnalyser::Open(std::wstring_view dir, std::wstring_view projectName, bool ignoreLock) {
    FreeItems();
    SetFlag(kStructureChanged, false);
    SetFlag(kItemChanged, false);
    SetFlag(kOpen, false);
    extrasChanged_ = false;
    directory.clear();
    name.clear();
    references_.Close();

    if (!valid_location(dir, projectName))
        return InvalidName;
    const std::wstring folder = path_join(dir, projectName);
    if (!ignoreLock && path_exists(path_join(folder, kLock)))
        return ProjectLocked;
    directory = dir;
    name = projectName;

    // The extras are optional: a missing file, or one that is no valid JSON, leaves them as
    // they were. One that is there but cannot be read may hold what the next SaveExtras
    // would replace, so the project does not open.
    std::string report;
    const Ret extrasRead = read_json_file(report, GetExtrasPath(), extras_, false);
    if (extrasRead == FileDescriptor || extrasRead == Ret::Read) {
        Close();
        return extrasRead;
    }
    extrasChanged_ = false;

    // Only a missing or damaged script is replaced by the backup. One that could not be
    // opened or read may be the newest save: the failure is answered and nothing moves.
    const std::wstring script = GetScriptPath();
    WholeFile current = read_whole_file(script);
    if (current.state == FileRead::Unreadable) {
        Close();
        return current.code;
    }
    Ret r = current.state == FileRead::Read ? ReadScript(current.bytes) : current.code;
    if (r == BadVersion || r == BadVersionConvertable || r == UnknownLevel ||
        r == UnknownDatacell || r == UnknownSpecWindow)
        return r;
    if (r != NoError) {
        // An interrupted save leaves a complete "script.backup"; a damaged script is kept
        // for inspection.
        const std::wstring backup = script + L".backup";
        WholeFile saved = read_whole_file(backup);
        if (saved.state == FileRead::Unreadable) {
            Close();
            return saved.code;
        }
        if (current.state != FileRead::Missing &&
            !move_file(nullptr, script, script + L".damaged"))
            return r;
        if (saved.state == FileRead::Missing || !move_file(nullptr, backup, script))
            return r;
        r = ReadScript(saved.bytes);
        if (r != NoError) {
            Close();
            return r;
        }
    }
    SetFlag(kStructureChanged, false);
    SetFlag(kItemChanged, false);
    SetFlag(kOpen, true);
    references_.Open(path_join(GetPath(), kReferences));
    return NoError;
}

Ret ProjectAnalyser::ReadScript(std::vector<uint8_t>& bytes) {
    // A second reading (from the backup) must not mix with what a damaged script left.
    items_.clear();
    index_.clear();
    StreamMem stream;
    if (!stream.AttachVector(&bytes))
        return stream.lastError;
    int32_t version = 0;
    if (!read_script_header(stream, version))
        return stream.lastError;
    const Ret check = check_script_version(version);
    if (check != NoError)
        return check;
    // A damaged or truncated tail ends the reading; the items read so far count.
    const int64_t itemsStart = stream.Tell();
    ReadItems(stream);
    // Bytes after the head that give no item at all are a script damaged at its first item.
    // Opened as an empty project, the next save would replace the good backup with nothing.
    if (items_.empty() && stream.GetSize() > itemsStart)
        return CorruptedData;
    return ItemOrder(items_, index_).Restore();
}

Ret ProjectAnalyser::ReadItems(Stream& stream) {
    for (;;) {
        const int64_t start = stream.Tell();
        auto item = std::make_unique<ProjectItem>();
        if (!item->Read(stream)) {
            if (stream.lastError != NoError)
                return stream.lastError;
            const int64_t now = stream.Tell();
            if (start < 0 || now <= start)
                return Ret::Read;  // no progress: give up rather than loop
            continue;
        }
        if (item->body.nodeType == NodeMeasurement && item->body.cell.valid == 0 &&
            !HasItemData(item_id(*item), true))
            continue;
        AppendItem(std::move(item));
    }
}

// --- Saving -------------------------------------------------------------------------------

Ret ProjectAnalyser::Save() {
    if (directory.empty() || name.empty())
        return FileNotSpecified;
    if (!is_single_name_component(name))
        return InvalidName;
    const std::wstring script = GetScriptPath();
    const std::wstring temp = script + L".tmp";
    const std::wstring backup = script + L".backup";

    StreamFileBuffered stream;
    if (!stream.Create(temp.c_str()))
        return stream.lastError;
    if (!WriteScriptHeader(stream))
        return stream.lastError;
    const int32_t rootLevel = GetRootLevel();
    CheckSummary summary;
    for (const auto& item : items_) {
        if (item->body.nodeType == NodeMeasurement && item->body.cell.valid == 0 &&
            !HasItemData(item_id(*item), true))
            continue;
        // Writing refreshes legacy members of the definition; the stored item stays.
        ProjectItem copy = *item;
        if (!copy.Write(stream))
            return stream.lastError;
        summary.Add(*item);
    }
    if (!stream.Flush()) {
        platform::record_last_error(false);
        return last_error_to_ret(Write);
    }
    stream.Close();
    // The new script reaches the disc before the old one becomes the backup, and the renames
    // reach it before the save is reported.
    switch (platform::replace_file(temp, script, backup)) {
        case platform::Replaced::Done:
            break;
        case platform::Replaced::OldNotMoved:
        case platform::Replaced::NotRenamed:
            return SystError;
        case platform::Replaced::NotFlushed:
        case platform::Replaced::FolderNotFlushed:
            return last_error_to_ret(Write);
    }

    ProjectInfo info;
    info.flags = summary.Flags(5);
    info.value = rootLevel;
    WriteInfo(GetPath(), info);
    SetFlag(kStructureChanged, false);
    SetFlag(kItemChanged, false);
    return NoError;
}

Ret ProjectAnalyser::SaveTo(std::wstring_view dir, std::wstring_view projectName) {
    SetFlag(kOpen, true);
    directory = dir;
    name = projectName;
    return Save();
}

Ret ProjectAnalyser::SaveAsNew(std::wstring_view dir, std::wstring_view projectName) {
    SetFlag(kOpen, true);
    directory = dir;
    name = projectName;
    if (!valid_location(dir, projectName))
        return InvalidName;
    const Ret created = create_dirs(GetPath());
    if (created != NoError)
        return created;
    ClearAllData(true, true);
    const Ret saved = Save();
    if (saved != NoError)
        return saved;
    return SaveExtras();
}

Ret ProjectAnalyser::SaveExtras() {
    if (directory.empty() || name.empty())
        return FileNotSpecified;
    if (!is_single_name_component(name))
        return InvalidName;
    Json::StreamWriterBuilder builder;
    builder["useSpecialFloats"] = true;
    const std::string text = Json::writeString(builder, extras_) + "\n";
    const Ret r = save_file_replacing(GetExtrasPath(), text);
    if (r == NoError)
        extrasChanged_ = false;
    return r;
}

// --- Data tests ---------------------------------------------------------------------------

bool ProjectAnalyser::HasItemData(uint32_t id, bool withRecords) const {
    if (directory.empty() || name.empty())
        return false;
    const std::wstring folder = GetPath();
    const auto fileId = static_cast<int32_t>(id);
    if (withRecords && path_exists(records_dir_path(folder, fileId)))
        return true;
    if (file_size(project_data_file_path(folder, fileId)) > 0)
        return true;
    return path_exists(images_dir_path(folder, fileId));
}

bool ProjectAnalyser::SubtreeHasData(uint32_t id, bool withRecords) const {
    for (const ProjectItem* item : GetSubtree(id)) {
        if (item->body.nodeType == NodeMeasurement && HasItemData(item_id(*item), withRecords))
            return true;
    }
    return false;
}

// --- Operations by directory and name -----------------------------------------------------

bool ProjectAnalyser::IsLocked(std::wstring_view dir, std::wstring_view projectName) {
    return valid_location(dir, projectName) && path_exists(path_join3(dir, projectName, kLock));
}

Ret ProjectAnalyser::CreateLock(std::wstring_view dir, std::wstring_view projectName) {
    if (!valid_location(dir, projectName))
        return InvalidName;
    const std::wstring lock = path_join3(dir, projectName, kLock);
    if (path_exists(lock))
        return ProjectLocked;
    StreamFile file;
    file.Create(lock.c_str());
    file.Close();
    return file.lastError;
}

Ret ProjectAnalyser::RemoveLock(std::wstring_view dir, std::wstring_view projectName) {
    if (!valid_location(dir, projectName))
        return InvalidName;
    const std::wstring lock = path_join3(dir, projectName, kLock);
    if (!path_exists(lock))
        return NoError;
    remove_file(lock, nullptr);
    return path_exists(lock) ? Write : NoError;
}

bool ProjectAnalyser::ReadRootItem(std::wstring_view projectFolder, ProjectItem& item) {
    const std::wstring script = path_join(projectFolder, kScript);
    StreamFileBuffered stream;
    int32_t version = 0;
    return stream.OpenRead(script.c_str()) && read_script_header(stream, version) &&
           check_script_version(version) == NoError && item.Read(stream);
}

bool ProjectAnalyser::ReadRootItem(std::wstring_view dir, std::wstring_view projectName,
                                   ProjectItem& item) {
    return valid_location(dir, projectName) && ReadRootItem(path_join(dir, projectName), item);
}

int32_t ProjectAnalyser::ReadRootLevel(std::wstring_view dir, std::wstring_view projectName) {
    ProjectItem root;
    return ReadRootItem(dir, projectName, root) ? root.body.nodeType : NodeMeasurement;
}

bool ProjectAnalyser::HasRootNotice(std::wstring_view dir, std::wstring_view projectName) {
    ProjectItem root;
    if (!ReadRootItem(dir, projectName, root))
        return false;
    return path_exists(project_notices_file_path(path_join(dir, projectName), root.id));
}

bool ProjectAnalyser::FolderHasData(std::wstring_view dir, std::wstring_view projectName) {
    if (!valid_location(dir, projectName))
        return false;
    DirIterator it(path_join(dir, projectName));
    while (it.Next()) {
        if (!it.IsDirectory())
            continue;
        const std::wstring& entry = it.GetName();
        if (entry == L"data" || entry == L"records" || entry == L"images" ||
            is_time_stamp_name(entry.c_str()))
            return true;
    }
    return false;
}

void ProjectAnalyser::ReadInfo(std::wstring_view dir, std::wstring_view projectName,
                               ProjectInfo& info) {
    info = default_project_info();
    if (!valid_location(dir, projectName))
        return;
    const std::wstring folder = path_join(dir, projectName);
    if (!is_directory(folder))
        return;

    {
        const std::wstring path = path_join(folder, kInfo);
        StreamFileBuffered stream;
        char tag[4];
        int32_t version = 0;
        ProjectInfo read;
        if (stream.OpenRead(path.c_str()) && stream.Read(tag, 4) &&
            std::memcmp(tag, kInfoTag, 4) == 0 && read_int32(stream, version) &&
            version == kInfoVersion && read.Read(stream)) {
            info = read;
            return;
        }
    }

    // No usable "info": rebuilt from the script.
    const std::wstring script = path_join(folder, kScript);
    StreamFileBuffered stream;
    int32_t version = 0;
    if (!stream.OpenRead(script.c_str()) || !read_script_header(stream, version) ||
        check_script_version(version) != NoError)
        return;
    ProjectInfo rebuilt = default_project_info();
    ProjectItem item;
    if (item.Read(stream)) {
        rebuilt.value = item.body.nodeType;
        if (FolderHasData(dir, projectName)) {
            CheckSummary summary;
            while (item.Read(stream))
                summary.Add(item);
            rebuilt.flags = summary.Flags(1);
        }
    }
    WriteInfo(folder, rebuilt);
    info = rebuilt;
}

bool ProjectAnalyser::WriteInfo(std::wstring_view projectFolder, ProjectInfo& info) {
    std::vector<uint8_t> bytes;
    StreamMem memory;
    if (!memory.AttachVector(&bytes) || !memory.Write(kInfoTag, 4) ||
        !write_int32(memory, kInfoVersion) || !info.Write(memory))
        return false;
    const std::string text(bytes.begin(), bytes.end());
    return save_file_replacing(path_join(projectFolder, kInfo), text) == NoError;
}

Ret ProjectAnalyser::CreateProject(std::wstring_view dir, std::wstring_view projectName,
                                   const ProjectItem& item) {
    if (!valid_location(dir, projectName))
        return InvalidName;
    const std::wstring folder = path_join(dir, projectName);
    const Ret created = create_dirs(folder);
    if (created != NoError)
        return created;
    Ret saved;
    {
        ProjectAnalyser project;
        project.directory = dir;
        project.name = projectName;
        auto root = std::make_unique<ProjectItem>(item);
        root->parentId = root->id;  // its own parent: the root
        project.AppendItem(std::move(root));
        saved = project.Save();
    }
    if (saved != NoError)
        remove_dir(folder, nullptr);
    return saved;
}

Ret rename_project_dir(std::wstring_view directory, std::wstring_view newName,
                       std::wstring_view oldName) {
    if (!valid_location(directory, newName) || !valid_location(directory, oldName))
        return InvalidName;
    const std::wstring target = path_join(directory, newName);
    if (path_exists(target))
        return ItemExists;
    // move_file never lets a directory replace an existing entry.
    if (!move_file(nullptr, path_join(directory, oldName), target))
        return Write;
    return NoError;
}

}  // namespace r6600
