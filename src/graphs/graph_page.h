#pragma once
// CGraphWnd: the graph page. A child window of a measurement screen module that shows the
// graphs of the open measurement set one above the other, keeps one selected and lets the
// user enlarge the selected one to the whole page. It creates one graph per measurement
// through the factory and owns them; it borrows their buffers from its source (the
// project holder; may be null). The module's timer calls PollData: each visible graph takes
// new data from its buffer under the buffer's lock and repaints. To its graphs (its child
// windows) it is their GraphHost.
//
// Keys: in the soft-key layout the page owns 42 action objects that the screen binds; in the
// classic layout it runs a key-mode machine (GraphKeyMode: UP and DOWN by mode, TAB the mode,
// F10 the sub-mode) and sets the side buttons and hint lines itself.
//
// Heights: the page sizes its graphs by the five heights of the height classes 0 to 4
// (screen_graph_heights, set by the screen when its window is created).
//
// While a module plays a record (trend mode 0), the record-preview strip lies along the top
// of the page; the key mode RecordPreview gives it the arrow keys.
//
// While the settings dialog of a graph is open (OpenGraphSettings), the page neither rebuilds
// nor deletes a graph: the dialog borrows the graph's axes. Requests to load, reload, add,
// remove, replace or clear graphs are kept and run in order after the dialog returns; a poll
// leaves the edited graph alone, which keeps its new-data flag and catches up afterwards.
//
// UI thread only. The page holds at most one buffer lock at a time.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "graphs/graph_host.h"
#include "graphs/layer_wnd_rec_preview.h"
#include "platform/ui/window.h"
#include "widgets/ftion.h"

class CGraph;
class CMyStatusBar;
class GraphPageSource;
namespace r6600 {
class DataBuffer;
class DataCell;
class DataCellTypeParam;
class ProjectItem;
}  // namespace r6600

// The pixel heights of the graph height classes 0 to 4; the screen sets them.
std::array<int32_t, 5>& screen_graph_heights();

inline constexpr uint32_t kTrendTimeSelectedPageMessage = 0x8000 + 31;

// The span (100-ns units) of one accelerated reading-time step at a key repeat level: the
// trend range (signed) divided by 1600 below level 25, then by 800, 400, 200, 100, 50 and,
// from level 55 on, 25.
int64_t trend_step_span(int32_t repeat);

// The classic layout's key modes: what UP (back) and DOWN (forward) do; LEFT and RIGHT move the
// cursor of the selected graph in every mode but RecordPreview. TAB steps through the
// available modes in this order, after RecordPreview back to None; F10 steps the sub-mode,
// which picks the graph operation, the axis (0 X, 1 Y, 2 Z) or the band channel (0 the first,
// 1 the second, 2 both).
enum class GraphKeyMode : int32_t {
    None = 0,           // no other mode is available: UP and DOWN do nothing
    SelectGraph = 1,    // the graph above or below; sub-mode 1 moves the selected graph there
    Zoom = 2,           // zooms the axis in or out (UP zooms X and Z in, Y out)
    MoveAxis = 3,       // moves the view along the axis (UP: X left, Y up, Z down)
    ReadingTime = 4,    // the previous or next reading of a history set by reading time
    CursorStep = 5,     // a smaller or larger cursor step
    ShiftBand = 6,      // shifts the band down or up
    BandLength = 7,     // shortens or lengthens the band
    RecordPreview = 8,  // the strip's previous or next channel; LEFT and RIGHT scroll it
};
inline constexpr int32_t kGraphKeyModeCount = int32_t(GraphKeyMode::RecordPreview) + 1;

class CGraphWnd : public ui::Window, public GraphHost {
  public:
    using GraphCreator =
        std::function<std::unique_ptr<CGraph>(int32_t type, int32_t inner, bool withViews)>;

    // Creates the window as a visible child (control id 1) at rect; source and status bar
    // are borrowed and may be null.
    CGraphWnd(ui::Window* parent, CMyStatusBar* statusBar, GraphPageSource* source,
              const gfx::Rect& rect);
    ~CGraphWnd() override;

    // Replaces the factory (the deflection-shape and test hosts make their own graphs).
    void SetGraphCreator(GraphCreator creator) { creator_ = std::move(creator); }

    // --- Filling the page ---
    void LoadActualSet(int32_t selectItemId, bool singleGraph);
    void ReloadActualSet();
    void LoadHistorySet(int32_t selectItemId, bool singleGraph);
    void ReloadHistorySet();
    CGraph* AddGraph(bool select, r6600::DataBuffer* buffer, bool withViews, int32_t afterItemId);
    void AddMeasurement(const r6600::DataCell& cell, const std::wstring& name);
    void AddBufferGraph(r6600::DataBuffer* buffer);
    void RemoveSelectedGraph();
    void ReplaceGraph(int32_t itemId, const r6600::DataCell& cell, bool keepName);
    void ClearGraphs();
    void SyncPageList(int32_t selectItemId);
    void RebuildPageList();

    // --- Selection and layout ---
    void Layout();
    bool SelectGraph(int32_t index);
    bool SelectGraphById(int32_t itemId);
    bool ToggleSingleGraph();
    void MoveSelectedGraph(int32_t index);
    void SetKeysActive(bool active);

    CGraph* GetSelectedGraph();
    CGraph* GetSelectedGraphNoCache() const;
    r6600::DataBuffer* GetSelectedBuffer() const;
    r6600::DataBuffer* GetSelectedBufferCaching();
    int32_t GetSelectedItemId() const;
    int32_t GetSelectedIndex() const;
    const r6600::ProjectItem* GetSelectedItemRecord() const;
    const r6600::DataCellTypeParam* GetSelectedTypeParams() const;
    bool KeepsHistory() const override;
    bool HasTrend() const override;
    bool IsTrendView() const override { return historyShown_; }

    void CollectFlaggedGraphs(std::vector<CGraph*>& out) const;
    void PollData();
    void RefreshAll(bool clearMessages);
    void RebuildPreview();
    void RebuildPreviewAndLayout();
    void UpdateStatusFormats();
    void UpdatePageStatus();
    // --- Reading time (trend mode 1: a history set by reading time) ---
    // Every graph selects its reading at the current reading time; the page list is rebuilt
    // when forced or when a graph gained or lost its reading; then the status.
    void ShowReadingAtSelectedTime(bool force);
    // Status field 1: the current reading time (elapsed from the trend start with the
    // relative-time flag), with " (%d/%d)" when the selected graph's buffer holds a record
    // exactly at it; empty with an empty trend range; nothing outside trend mode 1.
    void UpdateTrendStatus();
    // WM_APP+31 (posted by a trend view): moves to the trend-selected time when it differs.
    void OnTrendTimeSelected();
    // The previous or next reading: the selected graph's reading at least repeat / 10 + 1
    // pixels away, else the buffer's (or, without a selected graph, the history's) nearest
    // reading before or after the current time, which from repeat level 16 on is moved by
    // trend_step_span first. Nothing is redrawn when the time stays.
    void TrendBack(int32_t repeat);
    void TrendForward(int32_t repeat);
    // Deletes the newest reading of the history in every buffer (files inside the project
    // folder only), moves the reading time off it and recomputes the trend range.
    void ClearLastData();
    // At the start of a measurement: the shared history window of "online trend minutes",
    // and new trend stores of 10000 and 25000 readings for every graph of the page.
    void StartTrends();

    // --- Key actions ---
    void KeyCursorLeft();
    void KeyCursorRight();
    void KeySelectPrevious();
    void KeySelectNext();
    void KeyZoomInX();
    void KeyZoomOutX();
    void KeyZoomInY();
    void KeyZoomOutY();
    void KeyMoveXLeft();
    void KeyMoveXRight();
    void KeyMoveYUp();
    void KeyMoveYDown();
    void KeyPreviewBack();
    void KeyPreviewForward();
    void KeyPreviewPreviousChannel();
    void KeyPreviewNextChannel();
    void KeyPreviewNone1() {}
    void KeyPreviewNone2() {}
    void KeyMoveGraphUp();
    void KeyMoveGraphDown();
    void KeyStepSmaller();
    void KeyStepLarger();
    void KeyTrendBack();
    void KeyTrendForward();
    void KeyZoomInZ();
    void KeyZoomOutZ();
    void KeyMoveZDown();
    void KeyMoveZUp();
    void KeyShiftDown1();
    void KeyShiftUp1();
    void KeyShorten1();
    void KeyLengthen1();
    void KeyShiftDown2();
    void KeyShiftUp2();
    void KeyShorten2();
    void KeyLengthen2();
    void KeyShiftDown12();
    void KeyShiftUp12();
    void KeyShorten12();
    void KeyLengthen12();
    bool OpenGraphSettings();
    // The graph whose settings dialog is open; null when none is.
    const CGraph* GraphInSettings() const { return editing_; }
    // The 42 action objects in creation order (40 repeating, then the two bool ones).
    static constexpr int kActionCount = 42;
    static constexpr int kSelectPreviousAction = 2;
    static constexpr int kSelectNextAction = 3;
    static constexpr int kMoveGraphUpAction = 18;
    static constexpr int kMoveGraphDownAction = 19;
    static constexpr int kStepSmallerAction = 20;
    static constexpr int kStepLargerAction = 21;
    static constexpr int kTrendBackAction = 22;
    static constexpr int kTrendForwardAction = 23;
    static constexpr int kZoomInZAction = 24;
    static constexpr int kZoomOutZAction = 25;
    static constexpr int kMoveZDownAction = 26;
    static constexpr int kMoveZUpAction = 27;
    static constexpr int kSettingsAction = 40;
    static constexpr int kToggleSingleAction = 41;
    Ftion& Action(int index) { return *actions_.at(size_t(index)); }

    // --- Classic layout ---
    // LEFT, RIGHT, UP and DOWN (virtual-key codes) to the four handlers below; any other key
    // is not handled (false).
    bool OnArrowKey(uint32_t code, int32_t repeat);
    // Each arrow does nothing and returns false while it is disabled (Can...).
    bool OnLeftKey(int32_t repeat) { return OnCursorKey(false, repeat); }
    bool OnRightKey(int32_t repeat) { return OnCursorKey(true, repeat); }
    bool OnUpKey(int32_t repeat) { return OnModeKey(false, repeat); }
    bool OnDownKey(int32_t repeat) { return OnModeKey(true, repeat); }
    bool NextModeKey();
    bool NextSubModeKey();
    bool CanLeft() { return CanCursorKey(false); }
    bool CanRight() { return CanCursorKey(true); }
    bool CanUp() { return CanModeKey(false); }
    bool CanDown() { return CanModeKey(true); }
    bool HasSettingsDialog();
    bool CanSelectedGraphTakeKeys();
    bool SelectedSupportsLimits();
    bool IsModeAvailable(GraphKeyMode mode);
    bool IsSubModeAvailable(int32_t k);
    void NextMode();
    void NextSubMode();
    void ValidateSubMode();
    void UpdateKeys();
    std::wstring GetModeLabel();
    void UpdateSideButtons();

    // --- State ---
    GraphKeyMode KeyMode() const { return keyMode_; }
    void SetKeyMode(GraphKeyMode mode) { keyMode_ = mode; }
    int32_t SubMode() const;
    int32_t ChannelCount() const { return channelCount_; }
    bool IsSingleGraph() const { return single_ != 0; }
    int32_t FirstVisible() const { return firstVisible_; }
    int32_t LastVisible() const { return lastVisible_; }
    const std::vector<CGraph*>& PageList() const { return pageList_; }
    size_t GraphCount() const { return graphs_.size(); }
    bool KeyRefreshPending() const { return keyRefreshPending_; }
    // The classic layout's hint line 2 as last set.
    const std::wstring& HintLine2() const { return hint2_; }
    // The record-preview strip; null without one.
    LayerWndRecPreview* Preview() const { return preview_.get(); }

  protected:
    void OnSize(int cx, int cy) override;
    void OnPaint(gfx::DrawContext& dc) override;
    intptr_t OnMessage(ui::Message& m) override;

  private:
    // While a settings dialog is open: keeps the operation for later and returns true.
    bool DeferWhileEditing(std::function<void()> operation);
    void RunDeferred();

    bool HighlightWanted() const;
    // LEFT and RIGHT (forward): the selected graph's cursor, in RecordPreview the strip's
    // scrolling.
    bool OnCursorKey(bool forward, int32_t repeat);
    bool CanCursorKey(bool forward);
    // UP and DOWN (forward): the key mode's step back or forward.
    bool OnModeKey(bool forward, int32_t repeat);
    bool CanModeKey(bool forward);
    // Whether a mode between None and RecordPreview is available.
    bool AnyGraphModeAvailable();
    // TrendForward (forward) and TrendBack.
    void StepReadingTime(bool forward, int32_t repeat);
    // The selected graph when the index names one whose selected flag is set.
    CGraph* ActiveSelected() const;
    int32_t& SubModeRef();
    bool IsPreviewMode() const { return keyMode_ == GraphKeyMode::RecordPreview; }
    size_t IndexInGraphs(int32_t itemId) const;
    void SetStatusField(int field, const std::wstring& text);
    void RefreshChannelCount();
    std::wstring BandCaption(const std::wstring& word, bool c0, bool c1) const;

    GraphPageSource* source_;        // not owned; may be null
    CMyStatusBar* statusBar_;        // not owned; may be null
    std::vector<CGraph*> pageList_;  // not owning
    std::vector<std::unique_ptr<CGraph>> graphs_;
    std::unique_ptr<LayerWndRecPreview> preview_;
    bool keyRefreshPending_ = false;
    int32_t width_ = 0;
    int32_t height_ = 0;
    int32_t selected_ = 0;
    int32_t firstVisible_ = -1;
    int32_t lastVisible_ = -1;
    GraphKeyMode keyMode_ = GraphKeyMode::SelectGraph;
    int32_t subSelection_ = 0;
    int32_t subAxis_ = 0;
    int32_t subChannel_ = 0;
    int32_t channelCount_ = 2;
    int32_t single_ = 0;
    bool historyShown_ = false;  // the page shows a history set (its trend view)
    bool keysActive_ = true;
    CGraph* cached_ = nullptr;  // not owned
    std::wstring graphText_;    // the translated "Graph", joined to " %d / %d"
    std::wstring maximisedText_;
    std::vector<std::unique_ptr<Ftion>> actions_;
    GraphCreator creator_;
    std::wstring hint2_;
    CGraph* editing_ = nullptr;  // not owned: the graph whose settings dialog is open
    std::vector<std::function<void()>> deferred_;
};
