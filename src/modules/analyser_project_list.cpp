// The rows of the analyser screen's project list and the list they go into.

#include "modules/analyser_project_list.h"

#include "core/app_constants.h"
#include "core/dir_iterator.h"
#include "core/filesystem.h"
#include "core/paths.h"
#include "core/safe_change.h"
#include "storage/project_analyser.h"
#include "system/app_paths.h"
#include "system/display_text_helpers.h"
#include "system/file_operations.h"
#include "system/text_helpers.h"
#include "texts/menu_texts.h"
#include "texts/setting_texts.h"
#include "widgets/select_dlg.h"

namespace {

constexpr wchar_t kImportMarker[] = L"script.kbx";
constexpr wchar_t kDiscMarker[] = L"script.kt7";
constexpr wchar_t kScript[] = L"script";

// The note of a project row without its lock part.
std::wstring level_note(const std::wstring& directory, const std::wstring& name,
                        const ProjectListMode& mode) {
    if (mode.route)
        return mode.discRouteFolder.empty() ? std::wstring()
                                            : route_disc_note(mode.discRouteFolder, name);
    if (!mode.analyser)
        return {};
    switch (r6600::ProjectAnalyser::ReadRootLevel(directory, name)) {
        case r6600::NodeRoot:
            return texts::MenuAnalyzer().Level2Shortcut;
        case r6600::NodeMachine:
            return texts::MenuAnalyzer().Level1Shortcut;
        default:
            return {};
    }
}

}  // namespace

// --- Rows ----------------------------------------------------------------------------------

std::wstring project_mark(uint8_t flags) {
    const bool second = (flags & 0x02) != 0;
    if ((flags & 0x01) != 0)
        return second ? r6600::kAttentionMark : r6600::kCheckMark;
    if ((flags & 0x04) != 0)
        return second ? std::wstring(r6600::kAttentionMark) : std::wstring(r6600::kBulletMark);
    return {};
}

std::wstring route_disc_note(const std::wstring& discRouteFolder, const std::wstring& name) {
    const std::wstring folder = r6600::path_join(discRouteFolder, name);
    if (!r6600::is_directory(folder) || r6600::path_exists(r6600::path_join(folder, kDiscMarker)))
        return L"\u2717";
    return {};
}

std::wstring with_lock_note(std::wstring note, bool locked) {
    if (!locked)
        return note;
    const std::wstring& word = texts::MenuAnalyzer().locked;
    return note.empty() ? word : note + L", " + word;
}

std::vector<ProjectListRow> read_project_list(const std::wstring& directory,
                                              const ProjectListMode& mode) {
    // Folders marked "error.kt7" are deleted by the listing; links are left out.
    std::vector<r6600::FindData> entries;
    r6600::list_valid_subdirs(entries, directory, {}, L"*");
    std::vector<std::wstring> names;
    for (const r6600::FindData& entry : entries) {
        const std::wstring folder = r6600::path_join(directory, entry.name);
        // A link of that name is removed as a link, never followed.
        r6600::remove_marker_file(folder, kImportMarker);
        names.push_back(entry.name);
    }
    utils::sort_texts(names);

    std::vector<ProjectListRow> rows;
    rows.reserve(names.size());
    for (const std::wstring& name : names) {
        ProjectListRow row;
        row.name = name;
        row.noticesMark = notices_marker(r6600::ProjectAnalyser::HasRootNotice(directory, name));
        uint8_t flags = 0;
        if (mode.route) {
            r6600::ProjectInfo info;
            r6600::ProjectAnalyser::ReadInfo(directory, name, info);
            flags = info.flags;
        }
        row.note = with_lock_note(level_note(directory, name, mode),
                                  r6600::ProjectAnalyser::IsLocked(directory, name));
        row.mark = project_mark(flags);
        const std::wstring script = r6600::path_join(r6600::path_join(directory, name), kScript);
        if (r6600::path_exists(script))
            utils::get_file_local_time(script, row.time);
        else
            row.time = r6600::local_time_now();
        rows.push_back(std::move(row));
    }
    return rows;
}

void AnalyserProjectList::AddMenuItem(const std::wstring& label) {
    ListRowSpec spec;
    spec.label = label;
    list_.AddRow(spec);
}

void AnalyserProjectList::AddProject(const ProjectListRow& row) {
    ListRowSpec spec;
    spec.label = row.name;
    spec.mark = row.mark;
    spec.note = row.note;
    spec.suffix = row.noticesMark;
    spec.userData = uint64_t(row.time);
    list_.AddRow(spec);
}
