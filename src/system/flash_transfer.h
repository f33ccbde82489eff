#pragma once
// The transfers between the project directories and the instrument disc (the flash
// drive) that the project manager starts.
//
// They show progress dialogs and error boxes, so they belong to the export and file-task
// layer above this library, which installs its implementation here at start
// (set_flash_transfer). Without one there is no transfer: the project manager's import and
// disc preparation do nothing and its export fails.
//
// Threads: installed once at start; the transfers run on the UI thread.

#include <string>
#include <vector>

#include "core/ret.h"

class FlashTransfer {
  public:
    virtual ~FlashTransfer() = default;

    // Imports the projects found in the folder dir_name of the instrument disc into
    // project_dir.
    virtual void ImportFromFlash(const std::wstring& project_dir, const std::wstring& dir_name) = 0;
    // Copies the named projects of project_dir into the folder dir_name of the instrument
    // disc, creating it; shows an error box on failure and returns the result code.
    virtual r6600::Ret CopyToFlashWithProgress(const std::wstring& dir_name,
                                               const std::wstring& project_dir,
                                               const std::vector<std::wstring>& names) = 0;
    // Creates the folder tree dir_name/name on the instrument disc and its marker file.
    virtual void PrepareFlashDirectory(const std::wstring& dir_name, const std::wstring& name) = 0;
    // Start-up housekeeping of the disc: old update packages and old projects. None here.
    virtual void ClearUpdates() {}
    // Offers to run, then to delete, each command file of the disc matching the pattern
    // ("OnStartup*.bat" at start, "OnButton*.bat" from the launcher). None here.
    virtual void RunFlashCommandFile(const std::wstring& pattern) { (void)pattern; }
    // Where software updates come from ("update path", else the disc, waited for) and the
    // names of the update files there, sorted. None here.
    virtual std::wstring UpdateDirectory() { return {}; }
    virtual void ListUpdateFiles(std::vector<std::wstring>& names) { names.clear(); }
};

// Installs the transfer (not owned; null removes it) and returns the previous one.
FlashTransfer* set_flash_transfer(FlashTransfer* transfer);
// The installed transfer, or null.
FlashTransfer* flash_transfer();
