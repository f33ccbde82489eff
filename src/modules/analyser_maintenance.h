#pragma once
// AnalyserMaintenance: the analyser screen's maintenance commands. On the project list it
// renames projects (undone when the disc copy cannot follow), clears their data and check
// marks, edits their notices and locks or unlocks them (shown number 123); on the item list
// it renames items and clears their data; on the graph page it clears the page's data or the
// newest history reading; and it edits the notices of an item or of the shown set.
//
// Ownership: the screen owns this object; it keeps a reference to the screen (not owned)
// and works on the screen's project holder, graph page and lists. It keeps no state of its
// own between calls. UI thread only.

#include <cstdint>

#include "modules/analyser_menus.h"

class ScreenModulAnalyser;

class AnalyserMaintenance {
  public:
    static constexpr int kLockNumber = 123;

    explicit AnalyserMaintenance(ScreenModulAnalyser& screen) : screen_(screen) {}

    void RenameProject();
    void ClearProjectsData();
    void ClearProjectsChecks();
    void EditProjectNotices();
    void LockProjects(bool lock);
    void RenameItem();
    void ClearItemsData();
    void ClearGraphData();
    void ClearLastGraphData();
    // The notices of the item list's selected row; of the page's set (structured project)
    // or of its selected measurement (flat project).
    void EditItemNotices();
    void EditSetNotices();
    // The maintenance rows of the content's menu that this build runs.
    static bool HasMaintenanceOperation(AnalyserMenuState::Content content, int32_t id);

  private:
    ScreenModulAnalyser& screen_;  // not owned
};
