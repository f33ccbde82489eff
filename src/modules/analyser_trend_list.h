#pragma once
// AnalyserTrendList: the trend list of the analyser screen, the screen's second list (id 4)
// of the open project's history entries shown as dates (up to twelve numbers read; twelve
// give two dates), the shown entry preselected by its place in the holder's list. It deletes
// entries (the actual data shown first when the shown one goes) and copies them to
// "<disc>/<module>/<project>" through the flash transfer, unchecking each row copied; ENTER
// opens the row's entry in the trend view.
//
// Ownership: the screen owns this object; it keeps references (not owned) to the screen (its
// second list), the session (the holder), the port (the actual and the trend view) and the
// project list (the module's directory and disc folder). It keeps no state of its own
// between calls. UI thread only.

#include <cstdint>
#include <string>
#include <vector>

class AnalyserProjects;
class AnalyserScreenPort;
class AnalyserSession;
class Screen;

class AnalyserTrendList {
  public:
    static constexpr int kTrendListId = 4;
    // Commands of the trend list's menu.
    static constexpr int32_t kCmdDeleteHistory = 38;
    static constexpr int32_t kCmdExportHistory = 39;

    AnalyserTrendList(Screen& screen, AnalyserSession& session, AnalyserScreenPort& port,
                      const AnalyserProjects& projects)
        : screen_(screen), session_(session), port_(port), projects_(projects) {}

    void ShowTrendList();
    bool IsTrendListShown() const;
    void DeleteHistoryEntries();
    void ExportHistoryToDisc();
    // The history entry names of the chosen rows (checked, else the selected); first: the
    // index of the first.
    std::vector<std::wstring> ChosenHistoryEntries(int& first) const;
    // ENTER (code 1) and ESC (code 2) of the trend list; false for another list.
    bool OnTrendListEvent(int code, int controlId, int rowId);

  private:
    Screen& screen_;                    // not owned
    AnalyserSession& session_;          // not owned
    AnalyserScreenPort& port_;          // not owned
    const AnalyserProjects& projects_;  // not owned
};
