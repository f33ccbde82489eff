#pragma once
// The rows of the analyser screen's project list and the list they go into.
//
// read_project_list reads a module directory: one row per valid project folder, sorted by
// name without regard to case. On the way it deletes what the listing may not show: a folder
// holding "error.kt7" (an interrupted import or copy) and the desktop database's marker
// "script.kbx" of every listed folder; links are never followed.
//
// AnalyserProjectList is the project list as the project managers see it
// (ProjectListDialog): it puts rows into the screen's pick list. UI thread for the list;
// the readers keep no state.

#include <cstdint>
#include <string>
#include <vector>

#include "core/filetime.h"
#include "system/project_manager.h"

namespace widgets {
class MySelectDlg;
}

// One row: mark, project name, time, note and notices mark.
struct ProjectListRow {
    std::wstring mark;         // "", "✓", "•" or "!"
    std::wstring name;         // the folder's name
    r6600::FILETIME time = 0;  // the "script" file's last write in local time (now when missing)
    std::wstring note;         // "L1", "L2", "✗", "locked" or a combination
    std::wstring noticesMark;  // "(N)" when the root item has notes
};

// What the mode adds to the rows.
struct ProjectListMode {
    bool route = false;     // marks from the "info" flags, disc notes
    bool analyser = false;  // level notes
    // The disc's route folder when disc notes are shown (route mode, on the instrument's
    // screen, with a disc); empty: no disc notes.
    std::wstring discRouteFolder;
};

std::vector<ProjectListRow> read_project_list(const std::wstring& directory,
                                              const ProjectListMode& mode);

// The mark of the "info" flags: bit 0 "✓", else bit 2 "•", either with bit 1 "!".
std::wstring project_mark(uint8_t flags);
// "✗" when the route's folder is missing in the disc folder or holds "script.kt7".
std::wstring route_disc_note(const std::wstring& discRouteFolder, const std::wstring& name);
// The note with "locked" appended (", locked", or "locked" alone).
std::wstring with_lock_note(std::wstring note, bool locked);

class AnalyserProjectList final : public ProjectListDialog {
  public:
    explicit AnalyserProjectList(widgets::MySelectDlg& list) : list_(list) {}

    // A row with the label only.
    void AddMenuItem(const std::wstring& label) override;
    void AddProject(const ProjectListRow& row);

  private:
    widgets::MySelectDlg& list_;  // not owned
};
