#pragma once
// CsvFileChooser: the file chooser of the calibration report's path (no platform file
// dialog exists here). A pick list of one folder: ".." (the parent folder), the folders,
// the ".csv" files (or all files), a row that switches between those two filters and a row
// for typing a new name. Choosing a folder or ".." lists that folder; choosing a file, or
// typing a name, ends the choice. A typed name is placed in the listed folder and gets
// ".csv" when it has no extension; its folder must exist ("Invalid name." otherwise, and
// the list shows again).
//
// choose_csv_file starts in the folder of the current path (the data directory when that
// folder does not exist). UI thread only.

#include <string>
#include <vector>

#include "widgets/select_dlg.h"

class CsvFileChooser : public widgets::DlgSelect {
  public:
    struct Entry {
        enum Kind { kParent, kFolder, kFile, kFilter, kNewName };
        Kind kind;
        std::wstring name;  // folder or file name; empty for the other rows
    };

    // The entries of folder, folders and files each sorted by name.
    CsvFileChooser(std::wstring title, const std::wstring& folder, bool allFiles);

    const std::vector<Entry>& Entries() const { return entries_; }
    const std::wstring& Folder() const { return folder_; }

  protected:
    void Fill() override;
    void OnOK() override { selection = int(list_.CurrentIndex()); }

  private:
    std::wstring folder_;
    bool allFiles_;
    std::vector<Entry> entries_;
};

// Runs the chooser until a file is chosen (true, path set) or it is cancelled (false, path
// unchanged).
bool choose_csv_file(const std::wstring& title, std::wstring& path);
