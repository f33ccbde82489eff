#pragma once
// AnalyserMaintenance: the analyser screen's maintenance commands. On the project list it
// renames projects (undone when the disc copy cannot follow), clears their data and check
// marks, edits their notices and locks or unlocks them (shown number 123); on the item list
// it renames items and clears their data; on the graph page it clears the page's data or the
// newest history reading; and it edits the notices of an item or of the shown set.
//
// Ownership: the screen owns this object; it keeps references (not owned) to the screen
// (its lists), the session (the holder, the page), the port (the actual view), the project
// list (its module, rows and disc copies) and the item list (rebuilt after a change). It
// keeps no state of its own between calls. UI thread only.

#include <cstdint>

#include "modules/analyser_menus.h"

class AnalyserItemList;
class AnalyserProjects;
class AnalyserScreenPort;
class AnalyserSession;
class Screen;

class AnalyserMaintenance {
  public:
    static constexpr int kLockNumber = 123;

    AnalyserMaintenance(Screen& screen, AnalyserSession& session, AnalyserScreenPort& port,
                        AnalyserProjects& projects, AnalyserItemList& itemList)
        : screen_(screen),
          session_(session),
          port_(port),
          projects_(projects),
          itemList_(itemList) {}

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
    Screen& screen_;              // not owned
    AnalyserSession& session_;    // not owned
    AnalyserScreenPort& port_;    // not owned
    AnalyserProjects& projects_;  // not owned
    AnalyserItemList& itemList_;  // not owned
};
