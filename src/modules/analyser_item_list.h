#pragma once
// AnalyserItemList: the item list of the analyser screen's open project (the screen's main
// list, id 3): the children of the holder's current item, after the holder's "Save data?"
// of the saving modes, with the one-channel input number, the "%dch" count of a set, route
// marks and the notices mark. It enters and leaves levels, selects a place (or one
// measurement) as the actual set and opens it, runs the item commands (new, copy, delete;
// route items from the desktop database are protected), keeps the route preview above the
// top level and the gallery beside the list (both ended before the list they follow), and
// shows the list of stored basic measurements (second list, id 7).
//
// It asks the names of new and copied items itself; a copied measurement's settings are
// edited through the hook it is given (the set's measurements do that).
//
// Ownership: the screen owns this object; it keeps references (not owned) to the screen
// (its lists), the session (the holder, the page, the mode), the port (the page shown, the
// project list, a run) and the project list (the templates of new items), and owns the
// preview and the gallery. UI thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class AnalyserProjects;
class AnalyserScreenPort;
class AnalyserSession;
class RouteGalery;
class RoutePreviewWnd;
class Screen;
namespace r6600 {
class DataCell;
class ProjectItem;
}  // namespace r6600

class AnalyserItemList {
  public:
    static constexpr int kItemListId = 3;
    static constexpr int kBasicListId = 7;

    // editCell: the settings of a measurement about to be copied edited; false when
    // cancelled.
    using EditCell = std::function<bool(r6600::DataCell& cell)>;

    AnalyserItemList(Screen& screen, AnalyserSession& session, AnalyserScreenPort& port,
                     const AnalyserProjects& projects, EditCell editCell);
    ~AnalyserItemList();
    AnalyserItemList(const AnalyserItemList&) = delete;
    AnalyserItemList& operator=(const AnalyserItemList&) = delete;

    // Made in the desktop database (either database id set): not renamed, edited or
    // deleted here.
    static bool IsFromDatabase(const r6600::ProjectItem& item);

    // The item list of the current item's children (nothing at a measurement), after the
    // holder's "Save data?" of the saving modes; the preview and gallery follow it.
    void BuildItemList();
    // With the item list: a new gallery for it (the kept visible flag); without: the
    // gallery's visible flag kept and the gallery ended.
    void UpdateRouteGallery();
    // The preview and the gallery ended (the gallery's visible flag kept), before the list
    // they follow goes.
    void EndListWindows();
    bool IsItemListShown() const;
    // The level of the item whose children are listed; -1 without a project.
    int32_t CurrentLevel() const;
    void SelectItemRow(int32_t id);
    // The main list's row at the index, clamped to its rows (nothing without rows).
    void SelectMainRowAt(int index);
    void NewItem();
    void CopyItem();
    void DeleteItems();
    // The holder's current item becomes the child (the parent) after the "Save data?" of
    // the saving modes; false when refused or impossible.
    bool EnterItem(uint32_t id);
    bool LevelUp();
    // After the "Save data?" of the saving modes: the page gone, the sensor check due again,
    // the place (or one measurement of the current place) selected as the actual set. False
    // while a run goes: its set stays.
    bool SelectSet(uint32_t placeId);
    bool SelectSingleMeasurement(uint32_t placeId, uint32_t itemId);
    void OpenSelectedSet(bool start);
    void OnItemListEvent(int code, int rowId);
    // While a run goes, the rows that are not its set (its place, or its one measurement)
    // are disabled: the list stays up beside the run, which keeps its set, so choosing
    // another row cannot act. Without a run every row is enabled again.
    void ShowRunRows(bool running);
    // The item-list row as the actual set: a place, or one measurement of the current
    // place. False for another row or when refused.
    bool SelectRowAsSet(int rowId);
    // The chosen places copied into the run-up directory as projects of their own.
    void CopySetsToRunup();
    bool IsBasicListShown() const;
    void NewBasicMeasurement(int row);
    void DeleteBasicMeasurement();
    void ShowBasicMeasurementSettings();
    // The item list's F5 commands that this build runs (the screen runs them: they reach
    // the measurements and the maintenance too).
    static bool HasItemMenuOperation(int32_t id);
    // The name of a new item asked until no sibling has it; false when cancelled.
    bool EnterItemName(std::wstring& name, const std::wstring& prompt);

    const RoutePreviewWnd* RoutePreview() const { return routePreview_.get(); }
    const RouteGalery* RouteGallery() const { return routeGallery_.get(); }
    // The next gallery is shown again (a project closed).
    void ShowGalleryAgain() { galleryResult_ = 1; }

  private:
    Screen& screen_;                    // not owned
    AnalyserSession& session_;          // not owned
    AnalyserScreenPort& port_;          // not owned
    const AnalyserProjects& projects_;  // not owned
    EditCell editCell_;
    std::unique_ptr<RoutePreviewWnd> routePreview_;
    std::unique_ptr<RouteGalery> routeGallery_;
    // The gallery's visible flag, kept while no gallery exists (1: shown).
    uint8_t galleryResult_ = 1;
};
