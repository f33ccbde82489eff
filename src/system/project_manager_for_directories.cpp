/*
 * Carries out project operations directly on the subdirectories of the project directory. Names
 * pass through ProjectPath before they reach the disk, and operations that bring a new name into
 * being then ask check_new_name whether it is taken. Transfers to and from the instrument disc are
 * handed to the installed FlashTransfer, which may be absent. No list of projects is kept here, so
 * each call works on what the disk holds at that moment.
 */
#include "system/project_manager_for_directories.h"

#include "core/filesystem.h"
#include "core/paths.h"
#include "core/safe_change.h"
#include "system/file_operations.h"
#include "system/flash_transfer.h"
#include "system/text_helpers.h"

using r6600::Ret;

namespace {

// One plain component: no separator, no character that would cut the name short when it
// reaches the system, and neither "." nor "..".
bool is_single_component(std::wstring_view name) {
    return !name.empty() && name.find(L'/') == std::wstring_view::npos &&
           name.find(L'\0') == std::wstring_view::npos && name != L"." && name != L"..";
}

}  // namespace

Ret ProjectManagerForDirectories::ProjectPath(std::wstring_view name, std::wstring& path) const {
    // Cleared first, so a path left from an earlier call cannot be used after a refusal.
    path.clear();
    // Tested before the name: without a project directory the result is 11 even for a bad name.
    if (root_directory_.empty())
        return r6600::InvalidPath;
    // The second test keeps the one-component rule independent of what is_valid_name accepts. A
    // name such as "a/b" ends here with 12, before any path is built.
    if (!r6600::is_valid_name(name) || !is_single_component(name))
        return r6600::InvalidName;
    path = r6600::path_join(root_directory_, name);
    return r6600::NoError;
}

bool ProjectManagerForDirectories::CanExport() {
    return true;
}

bool ProjectManagerForDirectories::HasDataExport() {
    return false;
}

void ProjectManagerForDirectories::FillList(ProjectListDialog& list) {
    std::vector<r6600::FindData> entries;
    r6600::list_valid_subdirs(entries, root_directory_, L"", L"*");
    std::vector<std::wstring> names;
    names.reserve(entries.size());
    for (const r6600::FindData& entry : entries)
        names.push_back(entry.name);
    utils::sort_texts(names);
    // Rows are added to whatever the list already holds, as it is not cleared here. AddListItem is
    // virtual, so a derived manager can change how a project appears without repeating the search
    // and the sort.
    for (const std::wstring& name : names)
        AddListItem(list, name);
}

Ret ProjectManagerForDirectories::Create(const std::wstring& name) {
    std::wstring path;
    if (Ret r = ProjectPath(name, path); r != r6600::NoError)
        return r;
    // Comes after ProjectPath, so a malformed name gives 12 and only a well-formed one is compared
    // with the directory's entries.
    if (Ret r = utils::check_new_name(root_directory_, name); r != r6600::NoError)
        return r;
    return r6600::create_dirs(path);
}

Ret ProjectManagerForDirectories::Copy(const std::wstring& source, const std::wstring& target) {
    std::wstring source_path;
    std::wstring target_path;
    if (Ret r = ProjectPath(source, source_path); r != r6600::NoError)
        return r;
    if (Ret r = ProjectPath(target, target_path); r != r6600::NoError)
        return r;
    // Only the target is checked for being taken. Copying an existing project onto its own name
    // therefore gives 9 and leaves it untouched.
    if (Ret r = utils::check_new_name(root_directory_, target); r != r6600::NoError)
        return r;
    // The target exists from here on, and nothing removes it when the tree copy fails. A second
    // attempt with the same target name then gets 9 until that directory is deleted.
    if (Ret r = r6600::create_dirs(target_path); r != r6600::NoError)
        return r;
    return r6600::copy_dir_tree(source_path, target_path, nullptr, nullptr);
}

Ret ProjectManagerForDirectories::Rename(const std::wstring& old_name,
                                         const std::wstring& new_name) {
    std::wstring old_path;
    std::wstring new_path;
    // Both names must pass before anything moves, because either one could otherwise lead outside
    // the project directory.
    if (Ret r = ProjectPath(old_name, old_path); r != r6600::NoError)
        return r;
    if (Ret r = ProjectPath(new_name, new_path); r != r6600::NoError)
        return r;
    if (Ret r = utils::check_new_name(root_directory_, new_name); r != r6600::NoError)
        return r;
    // move_file never lets a directory take the place of an existing entry (rename(2)
    // would silently replace an empty directory); a move across file systems fails.
    if (!r6600::move_file(nullptr, old_path, new_path))
        return r6600::Write;
    return r6600::NoError;
}

Ret ProjectManagerForDirectories::Delete(const std::wstring& name) {
    std::wstring path;
    if (Ret r = ProjectPath(name, path); r != r6600::NoError)
        return r;
    return r6600::remove_dir(path, nullptr);
}

Ret ProjectManagerForDirectories::ClearData(const std::wstring& name) {
    std::wstring path;
    if (Ret r = ProjectPath(name, path); r != r6600::NoError)
        return r;
    // The empty text is the exception argument: no entry is named to be kept.
    return r6600::clear_dir_except(path, L"", nullptr, nullptr);
}

bool ProjectManagerForDirectories::HasData(const std::wstring& name) {
    std::wstring path;
    if (ProjectPath(name, path) != r6600::NoError)
        return false;
    return !r6600::is_empty_dir(path);
}

void ProjectManagerForDirectories::ImportFromDisc() {
    if (FlashTransfer* transfer = flash_transfer())
        transfer->ImportFromFlash(root_directory_, module_dir_name_);
}

bool ProjectManagerForDirectories::HasExportableData(const std::wstring&) {
    return false;
}

void ProjectManagerForDirectories::ExportData(const std::vector<std::wstring>&) {}

bool ProjectManagerForDirectories::CanExportProject(const std::wstring&) {
    return true;
}

Ret ProjectManagerForDirectories::ExportToDisc(const std::vector<std::wstring>& names) {
    // An empty list succeeds even when no transfer is installed.
    if (names.empty())
        return r6600::NoError;
    std::wstring path;
    // All names are checked before the transfer starts, so one bad name stops the whole export:
    // for "A" and "b/c" the result is 12 and "A" is not copied either. The path itself is not
    // used; only the verdict counts.
    for (const std::wstring& name : names) {
        if (Ret r = ProjectPath(name, path); r != r6600::NoError)
            return r;
    }
    FlashTransfer* transfer = flash_transfer();
    if (transfer == nullptr)
        return r6600::Unknown;
    return transfer->CopyToFlashWithProgress(module_dir_name_, root_directory_, names);
}

void ProjectManagerForDirectories::PrepareDiscFolder(const std::wstring& name) {
    std::wstring path;
    if (ProjectPath(name, path) != r6600::NoError)
        return;
    if (FlashTransfer* transfer = flash_transfer())
        transfer->PrepareFlashDirectory(module_dir_name_, name);
}
