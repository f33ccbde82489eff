#pragma once
// ProjectManager: what the project list and its menu of a module screen talk to. A module
// that keeps its projects as folders creates one (ProjectManagerForDirectories, or a
// manager derived from it that opens its own project files) and the screen offers new,
// copy, rename, delete, clear data, export and import through it.
//
// The virtual operations are declared in a fixed order, which derived managers rely on
// when they replace some of them and keep the others. Codes are core Ret values (0
// success, 9 the item exists, 12 an invalid name, 24 a writing error).
//
// The manager holds the module's project directory (the data directory joined with the
// module's directory name) and that name alone, which is also the name of the module's
// folder on the instrument disc. Each project is a subdirectory of the project directory.
//
// Threads: the UI thread.

#include <string>
#include <vector>

#include "core/ret.h"

// The list the project names are filled into: a parameter dialog used as a list, which
// the settings-dialog layer implements.
class ProjectListDialog {
  public:
    virtual ~ProjectListDialog() = default;
    // Adds one row that acts as a menu item, labelled with the text, with no id, no
    // callbacks and empty texts in the further columns.
    virtual void AddMenuItem(const std::wstring& label) = 0;
};

class ProjectManager {
  public:
    ProjectManager(std::wstring root_directory, std::wstring module_dir_name);
    virtual ~ProjectManager() = default;

    virtual bool CanExport() = 0;
    virtual bool HasDataExport() = 0;
    // Fills the list with the projects, through AddListItem.
    virtual void FillList(ProjectListDialog& list) = 0;
    virtual r6600::Ret Create(const std::wstring& name) = 0;
    virtual r6600::Ret Copy(const std::wstring& source, const std::wstring& target) = 0;
    virtual r6600::Ret Rename(const std::wstring& old_name, const std::wstring& new_name) = 0;
    virtual r6600::Ret Delete(const std::wstring& name) = 0;
    virtual r6600::Ret ClearData(const std::wstring& name) = 0;
    virtual bool HasData(const std::wstring& name) = 0;
    // Imports the module's projects from its folder on the instrument disc.
    virtual void ImportFromDisc() = 0;
    virtual bool HasExportableData(const std::wstring& name) = 0;
    virtual void ExportData(const std::vector<std::wstring>& names) = 0;
    virtual bool CanExportProject(const std::wstring& name) = 0;
    // Copies the named projects into the module's folder on the instrument disc.
    virtual r6600::Ret ExportToDisc(const std::vector<std::wstring>& names) = 0;
    // Prepares the module's folder and the project's folder on the instrument disc.
    virtual void PrepareDiscFolder(const std::wstring& name) = 0;
    // Adds the name as one row of the list.
    virtual void AddListItem(ProjectListDialog& list, const std::wstring& name);

    const std::wstring& RootDirectory() const { return root_directory_; }
    const std::wstring& ModuleDirName() const { return module_dir_name_; }

  protected:
    std::wstring root_directory_;   // the module's project directory
    std::wstring module_dir_name_;  // its name alone; also its folder on the instrument disc
};
