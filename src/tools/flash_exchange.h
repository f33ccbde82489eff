#pragma once
// The exchange of projects with the instrument disc (the removable volume labelled as the
// instrument's, else "KT9_DISC" in the work directory): import of the projects that the
// desktop database prepared, export of projects, the disc folder and marker of a project,
// and the deletion of projects here and on the disc.
//
// FlashExchange is the program's FlashTransfer (system/flash_transfer.h): the program's
// start installs it with install_flash_exchange, so the project manager and the module
// screens reach it through flash_transfer(). Each operation first waits for the disc
// (wait_for_instrument_disc); when the user gives the wait up, nothing is done. The copy,
// import and delete jobs run under a GuiLongProcessDlg; the caller waits for their end.
//
// Folders on the disc come from outside: an import takes only candidates whose names are
// plain names, copies only directories and regular files (links, devices and pipes are
// logged and left out) and never follows a link.
//
// UI thread only.

#include <string>
#include <utility>
#include <vector>

#include "core/ret.h"
#include "system/flash_transfer.h"

class FlashExchange final : public FlashTransfer {
  public:
    // Waits for the disc (without one logs "flash path empty"), creates its folder dir_name,
    // and imports each sub-folder holding "script.kbx" into project_dir ("To import: %s"
    // logged for each) under "Importing from KT9_DISC...". A target is marked with
    // "error.kt7" and emptied but for the marker, filled, then "script.kbx" is deleted on
    // both sides and the marker last; a volume without room stops the import with 23.
    void ImportFromFlash(const std::wstring& project_dir, const std::wstring& dir_name) override;
    // Waits for the disc (13 when given up), creates its folder dir_name (its code shown and
    // returned on failure), then copies the named projects into it under "Exporting to
    // KT9_DISC...". 0 when the copy recorded no error, else its code.
    r6600::Ret CopyToFlashWithProgress(const std::wstring& dir_name,
                                       const std::wstring& project_dir,
                                       const std::vector<std::wstring>& names) override;
    // Waits for the disc, creates dir_name/name on it and the empty marker "script.kt7" in it.
    void PrepareFlashDirectory(const std::wstring& dir_name, const std::wstring& name) override;
    // The disc tasks of tools/disc_tasks.h.
    void ClearUpdates() override;
    void RunFlashCommandFile(const std::wstring& pattern) override;
    std::wstring UpdateDirectory() override;
    void ListUpdateFiles(std::vector<std::wstring>& names) override;
};

// Whether the project screens exchange projects with the instrument disc: always (the
// screens run in the analyser alone).
bool IsFlashExchangeEnabled();

// Deletes the named projects of directory and, where the disc's folder dir_name exists, of
// that folder too, under "Deleting...". With a dir_name it waits for the disc first; when
// the user gives up nothing at all is deleted. An empty dir_name deletes only locally.
// Names that are not plain names are left out. False when the user gave the wait up or the
// deletion recorded an error.
bool DeleteWithProgress(const std::wstring& dir_name, const std::wstring& directory,
                        const std::vector<std::wstring>& names);

// The (project, disc project) pairs of the analyser, octave, route and run-up directories of
// data_dir for the disc root, in that order; the disc's module directories are created for
// them. A project that exists on the disc without "script.kt7" (not written by this program)
// is left out. Throws utils::UtilsError when a module directory cannot be created.
std::vector<std::pair<std::wstring, std::wstring>> disc_export_pairs(const std::wstring& disc,
                                                                   const std::wstring& data_dir);
// Waits for the disc and copies the projects of disc_export_pairs onto it under "Exporting
// to KT9_DISC..." (files above the size limit refused). False when the user gave the wait up,
// a module directory could not be made (shown), or the copy recorded an error.
bool ExportProjectsToDisc();

// The program's FlashExchange, installed as the flash transfer.
void install_flash_exchange();
