#pragma once
// ProjectManagerForDirectories: the project manager of a module whose projects are plain
// subdirectories of its project directory.
//
// Every operation takes project names as the user typed them, so each name is checked
// before it reaches the disk (ProjectPath): a name that is not a valid name (blank, or
// holding one of . / \ | ? * < > : ") is refused with 12, so that no name can address
// anything outside the project directory. A refused name changes nothing.
//
// The instrument disc and older data trees cannot hold two names that differ only in
// letter case, so Create, Copy and Rename treat a name as taken (9) when an entry of the
// project directory matches it without regard to case (utils::check_new_name), the
// project's own other spelling included.
//
// Threads: the UI thread.

#include <string>
#include <string_view>
#include <vector>

#include "system/project_manager.h"

class ProjectManagerForDirectories : public ProjectManager {
  public:
    using ProjectManager::ProjectManager;

    // True.
    bool CanExport() override;
    // False.
    bool HasDataExport() override;
    // The valid subdirectories (a folder left with the marker of an interrupted deletion
    // is removed from the disk instead), sorted without regard to case, each added
    // through AddListItem.
    void FillList(ProjectListDialog& list) override;
    // 9 when the name is taken; otherwise creates the directory with missing parents.
    r6600::Ret Create(const std::wstring& name) override;
    // 9 when the target is taken; otherwise creates the target and copies the source
    // tree into it. The first failing code is returned; a partly filled target may stay.
    r6600::Ret Copy(const std::wstring& source, const std::wstring& target) override;
    // 9 when the new name is taken (also for a change of letter case only); otherwise
    // moves the directory, never onto an existing entry: 24 when the move fails.
    r6600::Ret Rename(const std::wstring& old_name, const std::wstring& new_name) override;
    // Removes the directory with its content.
    r6600::Ret Delete(const std::wstring& name) override;
    // Deletes everything inside the directory and keeps it.
    r6600::Ret ClearData(const std::wstring& name) override;
    // True when the directory exists and holds an entry; false for a refused name.
    bool HasData(const std::wstring& name) override;
    // ImportFromFlash of the installed transfer (flash_transfer.h); nothing without one.
    void ImportFromDisc() override;
    // False.
    bool HasExportableData(const std::wstring& name) override;
    // Nothing.
    void ExportData(const std::vector<std::wstring>& names) override;
    // True.
    bool CanExportProject(const std::wstring& name) override;
    // 0 for an empty list; 12 when a name is refused; otherwise the result of
    // CopyToFlashWithProgress of the installed transfer (13 without one).
    r6600::Ret ExportToDisc(const std::vector<std::wstring>& names) override;
    // PrepareFlashDirectory of the installed transfer; nothing for a refused name or
    // without a transfer.
    void PrepareDiscFolder(const std::wstring& name) override;

    // The project directory joined with the name. 12 (path left empty) when the name is
    // not a valid name or the join would not be a direct child of the project directory;
    // 11 when no project directory is set.
    r6600::Ret ProjectPath(std::wstring_view name, std::wstring& path) const;
};
