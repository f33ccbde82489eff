#pragma once
// AnalyserMeasurements: the measurements of the analyser screen's set and their limits.
// It adds them (stored basic measurements, the settings dialog, one per channel or pair),
// copies, edits, shows and deletes them, edits their alarm limits, and asks the names of
// items and measurements for the item commands too.
//
// Ownership: the screen owns this object; it keeps a reference to the screen (not owned)
// and works on the screen's project holder, graph page and lists. It keeps no state of its
// own between calls. UI thread only.

#include <cstdint>
#include <string>

class ScreenModulAnalyser;
namespace r6600 {
class DataCell;
class DataCellGraphSettings;
class ProjectItem;
}  // namespace r6600

class AnalyserMeasurements {
  public:
    explicit AnalyserMeasurements(ScreenModulAnalyser& screen) : screen_(screen) {}

    bool EnterItemName(std::wstring& name, const std::wstring& prompt);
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
    ScreenModulAnalyser& screen_;  // not owned
};
