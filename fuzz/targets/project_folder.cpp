// The folder of an analyser project as the program opens it: "script" (with the recovery
// from "script.backup"), "scriptex" and "info" (ProjectAnalyser::Open, ReadInfo,
// ReadRootLevel), then what the tree screens ask of the items. The input holds the four
// files, cut at a separator line; an empty piece is a missing file. A project that opened
// saves a script that opens again with the same items and saves the same bytes.

#include <json/json.h>

#include <memory>
#include <string>
#include <vector>

#include "core/stream_mem.h"
#include "fuzz_target.h"
#include "params/project_info.h"
#include "params/project_item.h"
#include "storage/project_analyser.h"

namespace r6600::fuzz {

namespace {

constexpr char kSeparator[] = "\n==file==\n";
constexpr const char* kFiles[] = {"script", "script.backup", "info", "scriptex"};
constexpr wchar_t kName[] = L"P";

// A small project of every node type with limits and band file names in its extras.
void build_sample(ProjectAnalyser& project) {
    auto root = std::make_unique<ProjectItem>();
    root->id = 1;
    root->parentId = 1;
    root->SetName("Werk", 0);
    project.AppendItem(std::move(root));
    ProjectItem* machine = nullptr;
    project.AddItem(machine, 1, 0, "Pumpe", true);
    ProjectItem* place = nullptr;
    project.AddItem(place, static_cast<uint32_t>(machine->id), 0, "Lager", true);
    ProjectItem* measurement = nullptr;
    project.AddItem(measurement, static_cast<uint32_t>(place->id), 0, "", true);
    ProjectItem changed = *measurement;
    changed.body.cell.stateFlags = 3;
    project.UpdateItem(changed, false);
    ProjectItem* second = nullptr;
    project.AddItem(second, static_cast<uint32_t>(place->id), 0, "Spektrum", true);

    Json::Value limits(Json::objectValue);
    limits["rows"] = Json::Value(Json::arrayValue);
    Json::Value alarms(Json::arrayValue);
    alarms.append("alarm");
    project.SetItemLimits(static_cast<uint32_t>(second->id), limits, alarms);
    Json::Value borders(Json::objectValue);
    borders[item_key(static_cast<uint32_t>(second->id))]["names"].append("band.txt");
    borders[item_key(static_cast<uint32_t>(second->id))]["names"].append("../outside");
    project.SetExtra("borders", borders);
}

// The files of a saved project folder.
std::vector<std::string> folder_files(const char* folder) {
    std::vector<std::string> files;
    for (const char* file : kFiles)
        files.push_back(scratch_file_bytes(std::string("projects/") + folder + "/" + file));
    return files;
}

// Walks the tree as the tree screens do.
void walk(const ProjectAnalyser& project) {
    (void)project.GetRootLevel();
    (void)project.IsRootAboveSet();
    for (const auto& item : project.GetItems()) {
        const uint32_t id = item_id(*item);
        (void)project.GetChildren(id);
        (void)project.GetParent(id);
        (void)project.GetMachine(id);
        (void)project.GetCheckState(id);
        (void)project.HasChildPlaceWithValue(id);
        (void)project.GetBorderFiles(id);
        (void)project.GetItemLimits(id);
        (void)project.ChildNameExists(id, item->GetName());
        (void)item->GetDefaultName();
    }
    (void)project.GetAlarms();
    (void)project.NextId();
}

}  // namespace

void Seeds(SeedSet& out) {
    const std::wstring dir = scratch_folder("projects");
    (void)scratch_folder("projects/S");
    ProjectAnalyser sample;
    build_sample(sample);
    fuzz_check(sample.SaveTo(dir, L"S") == NoError, "the sample project does not save");
    fuzz_check(sample.SaveExtras() == NoError, "the sample extras do not save");
    std::vector<std::string> files = folder_files("S");
    out.Add("project", join_parts(files, kSeparator));

    // A second save keeps the first script as the backup; then a damaged script.
    fuzz_check(sample.Save() == NoError, "the sample project does not save twice");
    files = folder_files("S");
    out.Add("project-backup", join_parts(files, kSeparator));
    std::vector<std::string> damaged = files;
    damaged[0].resize(damaged[0].size() / 2);
    out.Add("damaged-script", join_parts(damaged, kSeparator));
    std::vector<std::string> no_info = files;
    no_info[2].clear();
    out.Add("no-info", join_parts(no_info, kSeparator));

    // Hand-made edges: items out of order, two roots, a parent cycle, an older version, an
    // info of another version.
    std::vector<std::string> reordered = files;
    {
        std::vector<uint8_t> script(files[0].begin(), files[0].end());
        StreamMem stream;
        stream.AttachVector(&script);
        stream.Seek(8);
        std::vector<std::vector<uint8_t>> items;
        for (;;) {
            const int64_t start = stream.Tell();
            ProjectItem item;
            if (!item.Read(stream))
                break;
            items.emplace_back(script.begin() + start, script.begin() + stream.Tell());
        }
        std::string head(files[0].begin(), files[0].begin() + 8);
        std::string reversed = head;
        for (auto it = items.rbegin(); it != items.rend(); ++it)
            reversed.append(it->begin(), it->end());
        reordered[0] = reversed;
        out.Add("reversed", join_parts(reordered, kSeparator));
        std::string twice = head;
        for (int n = 0; n < 2; ++n) {
            for (const auto& item : items)
                twice.append(item.begin(), item.end());
        }
        reordered[0] = twice;
        out.Add("items-twice", join_parts(reordered, kSeparator));
    }
    std::vector<std::string> older = files;
    older[0] = LeBytes().i32(4).i32(0).str();
    older[1].clear();
    out.Add("older-version", join_parts(older, kSeparator));
    std::vector<std::string> info = files;
    info[2] = LeBytes().raw("INFO").i32(2).i32(17).u8(1).i32(0).i64(0).str();
    out.Add("info-version", join_parts(info, kSeparator));

    out.Token(kSeparator);
    for (const char* token : {"INFO", "\"limits\"", "\"borders\"", "\"alarms\"", "\"names\""})
        out.Token(token);
}

void Input(Bytes data) {
    const std::vector<Bytes> parts = split_input(data, kSeparator, 4);
    const std::wstring dir = scratch_folder("projects");
    (void)scratch_folder("projects/P");
    for (std::size_t i = 0; i < 4; ++i) {
        if (!parts[i].empty())
            (void)scratch_file(std::string("projects/P/") + kFiles[i], parts[i]);
    }

    ProjectInfo info;
    ProjectAnalyser::ReadInfo(dir, kName, info);
    (void)ProjectAnalyser::ReadRootLevel(dir, kName);
    (void)ProjectAnalyser::FolderHasData(dir, kName);

    ProjectAnalyser project;
    if (project.Open(dir, kName, false) != NoError)
        return;
    walk(project);

    (void)scratch_folder("projects/Q");
    fuzz_check(project.SaveTo(dir, L"Q") == NoError, "an opened project does not save");
    fuzz_check(project.SaveExtras() == NoError, "the extras of an opened project do not save");
    ProjectAnalyser reopened;
    fuzz_check(reopened.Open(dir, L"Q", false) == NoError, "a saved project does not open");
    fuzz_check(reopened.GetCount() == project.GetCount(),
               "a saved project opens with another item count");
    for (uint32_t i = 0; i < project.GetCount(); ++i) {
        fuzz_check(reopened.GetItemAt(i)->id == project.GetItemAt(i)->id,
                   "a saved project opens with its items in another order");
    }
    (void)scratch_folder("projects/R");
    fuzz_check(reopened.SaveTo(dir, L"R") == NoError, "a reopened project does not save");
    fuzz_check(scratch_file_bytes("projects/R/script") == scratch_file_bytes("projects/Q/script"),
               "a reopened project saves another script");
}

}  // namespace r6600::fuzz
