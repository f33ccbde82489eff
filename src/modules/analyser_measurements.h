#pragma once
// AnalyserMeasurements: the measurements of the analyser screen's set and their limits.
// It adds them (stored basic measurements, the settings dialog, one per channel or pair),
// copies, edits, shows and deletes them, edits their alarm limits, and asks the names of
// measurements. A measurement added at the item list's set goes into that list.
//
// Ownership: the screen owns this object; it keeps references (not owned) to the screen
// (its lists), the session (the holder, the page, the mode), the port (the instrument set up
// for the settings dialog) and the item list. It keeps no state of its own between calls.
// UI thread only.

#include <cstdint>
#include <string>

class AnalyserItemList;
class AnalyserScreenPort;
class AnalyserSession;
class Screen;
namespace r6600 {
class DataCell;
class DataCellGraphSettings;
class ProjectItem;
}  // namespace r6600

class AnalyserMeasurements {
  public:
    AnalyserMeasurements(Screen& screen, AnalyserSession& session, AnalyserScreenPort& port,
                         AnalyserItemList& itemList)
        : screen_(screen), session_(session), port_(port), itemList_(itemList) {}

    bool EnterMeasName(std::wstring& name, const std::wstring& initial);
    std::wstring MakeMeasName(const std::wstring& proposed) const;
    bool EditMeasurementSettings(r6600::DataCell& cell, bool* allChannels);
    void InsertMeasurement(r6600::DataCell cell, bool askName, const std::wstring& baseName,
                           const r6600::DataCellGraphSettings* graphSettings);
    void AddMeasurementItem(const r6600::DataCell& cell, const std::wstring& name,
                            const r6600::DataCellGraphSettings* graphSettings);
    void InsertBasicMeasurement(int rowId);
    void SaveAsBasicMeasurement();
    void NewAdvancedMeasurement();
    void CopyMeasurement();
    void EditMeasurement();
    void ShowMeasurementInfo();
    void DeleteMeasurement();
    void EditLimits();
    // On a set: a graph page, or the item list at a set.
    bool IsOnSet() const;
    // The measurement edited: the page's selected item, or the item list's selected row at
    // a set; null without one.
    const r6600::ProjectItem* EditedItem() const;
    // The measurement menu's commands that this build runs.
    static bool HasMeasMenuOperation(int32_t id);

  private:
    Screen& screen_;              // not owned
    AnalyserSession& session_;    // not owned
    AnalyserScreenPort& port_;    // not owned
    AnalyserItemList& itemList_;  // not owned
};
