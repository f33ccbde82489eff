#pragma once
// AnalyserTrendList: the trend list of the analyser screen, the screen's second list (id 4)
// of the open project's history entries shown as dates (up to twelve numbers read; twelve
// give two dates), the shown entry preselected by its place in the holder's list. It deletes
// entries (the actual data shown first when the shown one goes) and copies them to
// "<disc>/<module>/<project>" through the flash transfer, unchecking each row copied; ENTER
// opens the row's entry in the trend view.
//
// Ownership: the screen owns this object; it keeps a reference to the screen (not owned)
// and works on the screen's project holder and second list. It keeps no state of its own
// between calls. UI thread only.

#include <cstdint>
#include <string>
#include <vector>

class ScreenModulAnalyser;

class AnalyserTrendList {
  public:
    static constexpr int kTrendListId = 4;
    // Commands of the trend list's menu.
    static constexpr int32_t kCmdDeleteHistory = 38;
    static constexpr int32_t kCmdExportHistory = 39;

    explicit AnalyserTrendList(ScreenModulAnalyser& screen) : screen_(screen) {}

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
    ScreenModulAnalyser& screen_;  // not owned
};
