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
// Ownership: the screen owns this object; it keeps a reference to the screen (not owned),
// works on the screen's project holder and lists, and owns the preview and the gallery.
// UI thread only.

#include <cstdint>
#include <memory>

class RouteGalery;
class RoutePreviewWnd;
class ScreenModulAnalyser;
namespace r6600 {
class ProjectItem;
}

class AnalyserItemList {
  public:
    static constexpr int kItemListId = 3;
    static constexpr int kBasicListId = 7;

    explicit AnalyserItemList(ScreenModulAnalyser& screen);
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
    // the place (or one measurement of the current place) selected as the actual set.
    bool SelectSet(uint32_t placeId);
    bool SelectSingleMeasurement(uint32_t placeId, uint32_t itemId);
    void OpenSelectedSet(bool start);
    void OnItemListEvent(int code, int rowId);
    // The item-list row as the actual set: a place, or one measurement of the current
    // place. False for another row or when refused.
    bool SelectRowAsSet(int rowId);
    // The chosen places copied into the run-up directory as projects of their own.
    void CopySetsToRunup();
    bool IsBasicListShown() const;
    void NewBasicMeasurement(int row);
    void DeleteBasicMeasurement();
    void ShowBasicMeasurementSettings();
    // The item list's F5 commands that this build runs.
    bool HasItemMenuOperation(int32_t id) const;
    void RunItemMenuCommand(int32_t id);

    std::unique_ptr<RoutePreviewWnd> routePreview;
    std::unique_ptr<RouteGalery> routeGallery;
    // The gallery's visible flag, kept while no gallery exists (1: shown).
    uint8_t galleryResult = 1;

  private:
    ScreenModulAnalyser& screen_;  // not owned
};
