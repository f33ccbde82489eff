#pragma once
// zep::Manager: the project manager of the deflection-shape module. Projects are the
// subdirectories of the module's directory "KT7zep" (zep::Project); the manager creates,
// copies and clears them through the store, exports their data files to the instrument
// disc as "<project>.dsd" (zep::Exporter) and imports wire models "*.zep" from the disc as
// the "mesh" of the project of the same name (zep::Importer). Listing, renaming, deleting
// and the export of whole projects are the base's.
//
// Every name goes through ProjectPath first (12 for a name that is not a plain name). A
// zep::Exception becomes the operation's result (its code), any other failure 13.
//
// The two transfers run under a modal progress window that answers their questions; the
// module's registration at program start installs it (set_zep_transfer_runner). Without
// one a transfer is logged and not run. Threads: the UI thread.

#include <string>
#include <vector>

#include "system/project_manager_for_directories.h"
#include "tools/fs_task_copy.h"

namespace zep {

// Runs the job to its end in a modal progress window with the title.
using TransferRunner = void (*)(Processor& job, const std::wstring& title);
// Installs the runner (null removes it); returns the previous one.
TransferRunner set_zep_transfer_runner(TransferRunner runner);

// Copies the data files of the named projects to the target directory: the files of
// <base>/<name>/data (the cleaning listing, sorted by name without regard to case) become
// <name>.dsd, <name>_1.dsd, <name>_2.dsd, ... Existing targets are overwritten without a
// question; a source beyond the size limit is refused.
class Exporter : public fstask::Copy {
  public:
    Exporter(const std::wstring& base, const std::wstring& target,
             const std::vector<std::wstring>& names);
};

// Moves wire-model files "*.zep" (matched without regard to case) of the source directories
// into <base>/<S>/mesh, S being the file name before its last ".": the project directory is
// created when missing, the copy never replaces a file silently, and the source is deleted
// after a successful copy. A file whose S is not a plain name, and anything that is not a
// regular file (a link), is passed over and logged. An existing model asks whether to
// rewrite it (overwrite, skip or cancel).
class Importer : public fstask::Copy {
  public:
    Importer(const std::vector<std::wstring>& sources, const std::wstring& base);

  protected:
    void SetItemName(const std::wstring& destination) override;
    std::wstring ExistsText() override;
    bool CanRename() override { return false; }
    void BeforeCopy(const std::wstring& source, const std::wstring& destination) override;
    void AfterCopy(const std::wstring& source, const std::wstring& destination) override;
};

class Manager : public ProjectManagerForDirectories {
  public:
    using ProjectManagerForDirectories::ProjectManagerForDirectories;

    bool CanExport() override { return true; }
    bool HasDataExport() override { return true; }
    // 9 when the name is taken; otherwise a new project with default settings.
    r6600::Ret Create(const std::wstring& name) override;
    // 9 when the new name is taken; otherwise a new project with the source's settings,
    // sensors, definition and wire model, without records.
    r6600::Ret Copy(const std::wstring& source, const std::wstring& target) override;
    // Deletes the project's records (its "data" directory) and keeps everything else.
    r6600::Ret ClearData(const std::wstring& name) override;
    // The project has a "data" directory.
    bool HasData(const std::wstring& name) override;
    // The base's import, then the wire models of the disc's root and module directory.
    void ImportFromDisc() override;
    bool HasExportableData(const std::wstring& name) override { return HasData(name); }
    // The data files of the named projects to the module directory of the disc.
    void ExportData(const std::vector<std::wstring>& names) override;
};

}  // namespace zep
