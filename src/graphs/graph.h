#pragma once
// CGraph: the base of every measurement graph. A graph shows one measurement item: it
// borrows the item's DataBuffer, draws it into the back buffer of the double-buffered window
// it is, and keeps a one-line header above the plot (position, title and time label on the
// left, progress and speed on the right, a temporary message over the right part).
//
// The graph page creates graphs through the factory, places, selects and polls them. This
// class gives every graph the same binding, refresh and redraw (what runs under the buffer
// lock), layout, header, status message, empty state and timed header message; the key
// interface (95 virtual operations, the guarded Do... operations, 26 key-action objects);
// mouse handling with linked graphs and cursor listeners; and the time-window helpers of the
// trend graphs.
//
// Ownership: the page owns the graph; the graph never frees its buffer, its linked graphs or
// what its cursor listeners reach. It owns its view and its plot areas. It asks its page only
// through GraphHost (graph_host.h) and tells it by posted messages.
//
// Locking: every read of buffer state runs between the buffer's Lock and Unlock (a recursive
// mutex, taken through LockBuffer so that the graph knows it is held); pulling when the
// new-data flag is set, redrawing and clearing the flag happen in one lock span. Redraw
// expects the caller to hold the lock. When two buffers are locked (linked graphs) the own
// buffer is locked first.
//
// UI thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/filetime.h"
#include "graphs/graph_time_text.h"
#include "graphs/signal_window.h"
#include "graphs/table.h"
#include "platform/gfx/colour.h"
#include "platform/gfx/font.h"
#include "platform/gfx/geometry.h"
#include "system/gui/drawable_text_grid.h"
#include "widgets/ftion.h"
#include "widgets/window_bases.h"

class GraphHost;
class View;
namespace r6600 {
class DataBuffer;
class SampleWindow;
class SignalGroup;
class Unit;
}  // namespace r6600

// The messages of a graph to its page and to the main window.
inline constexpr uint32_t kGraphSelectMessage = 0x8000 + 1;        // lParam: position
inline constexpr uint32_t kGraphToggleSingleMessage = 0x8000 + 3;  // lParam: position
inline constexpr uint32_t kScreenKeyRefreshMessage = 0x8000 + 32;  // wParam 2 from a graph
inline constexpr uint32_t kHeaderMessageTimer = 10;
inline constexpr int kHeaderMessageMs = 2000;

// The type class of a data type: 1 time waveforms and orbits, 2 spectra and frequency
// responses, 0 the rest. Graphs of one class link.
int32_t graph_type_class(int32_t dataType);

class CGraph : public widgets::CWndDoubleBuffer {
  public:
    using CursorListener = std::function<void(CGraph&)>;

    CGraph();
    ~CGraph() override;
    CGraph(const CGraph&) = delete;
    CGraph& operator=(const CGraph&) = delete;

    // --- Binding, refresh, drawing (UI thread) ---
    // Stores the buffer (not owned), creates the window as a visible child with the item id
    // as control id, resets the sample count, configures, builds the views and shows the
    // mask file's status. Does not pull: the page calls Refresh next.
    bool Attach(ui::Window* parent, r6600::DataBuffer* buffer);
    // The full rebuild and redraw, under the lock.
    void Refresh();
    // Draws the back buffer from the current state and invalidates the window; the caller
    // holds the buffer lock.
    void Redraw();
    // Returns at once when both flags are unchanged; else stores them and, when shown,
    // redraws under the lock (pulling first when flagged).
    void SetActive(bool selected, bool highlighted);
    void ShowAt(const gfx::Rect& rect, int32_t position);
    void Hide(int32_t position);
    void SetTitleOverride(const std::wstring& text);
    void SetMaximised(bool maximised) { maximised_ = maximised; }
    // Whether the graph draws its cursor (a redraw or refresh shows a change).
    bool IsCursorShown() const { return cursorShown; }
    void SetCursorShown(bool on) { cursorShown = on; }
    bool ShowReadingAt(bool force);
    // Loads the buffer's current band file under its lock: its name becomes the header
    // message, or a box shows why it cannot be read once the lock is released (a writer of
    // the buffer never waits for the box). Call it without holding the lock.
    void ShowMaskFileStatus();
    void SelectNextMaskFile();
    void RedrawIfShown(bool lock, bool syncLinked);
    void FitXWindow();
    double GetSpeed() const;
    // The graph page that shows the graph (its parent window); null off a page.
    GraphHost* GetHost() const;
    bool CheckReading(gfx::DrawContext& dc);
    bool StepReadingsForward(r6600::FILETIME& result, int32_t minPixels);
    bool StepReadingsBack(r6600::FILETIME& result, int32_t minPixels);
    void SetXWindowByValues(double from, double to);
    void SetCursorIndex(int32_t index);
    void CreateTrendStore(uint32_t historySize, uint32_t timeSize);
    // The header (left part, right part, temporary message) into the back buffer.
    void DrawHeader(gfx::DrawContext& dc);
    // While the buffer shows the progress of its acquisition: when the elapsed seconds
    // changed and the graph is shown, only the header is drawn again. The caller holds the
    // buffer lock.
    void RedrawProgressHeader();
    // The poll of the graph on a timer: under the buffer lock, new data is pulled and, when
    // the graph is shown, drawn with the elapsed seconds of the running acquisition and the
    // buffer's new-data flag cleared (a hidden graph keeps the flag and catches up when it is
    // shown). With `progressHeader`, a poll without new data draws the header again when
    // the elapsed seconds changed. UI thread only.
    void PollBuffer(bool progressHeader = false);
    // Sets the temporary header message and (re)starts the 2000 ms timer.
    void SetHeaderMessage(const std::wstring& text);
    void ClearHeaderMessage() { headerMessage.clear(); }
    // The note the empty state shows after "No Data" and " - " (none when empty); set by
    // the screen that owns the graph and kept until it sets another.
    void SetNoDataNote(const std::wstring& text) { noDataNote = text; }
    // Whether the header title ends with the time label of the record.
    void SetTimeLabelShown(bool shown) { showTimeLabel = shown; }

    // --- Time-window helpers of the trend graphs (FILETIME, 100 ns) ---
    static void ClampTimeWindow(r6600::FILETIME& from, r6600::FILETIME& to, uint64_t length);
    static void MoveTimeWindowLeft(r6600::FILETIME& from, r6600::FILETIME& to);
    static void MoveTimeWindowRight(r6600::FILETIME& from, r6600::FILETIME& to);
    static void ZoomInTimeWindow(r6600::FILETIME& from, r6600::FILETIME& to);
    static void ZoomOutTimeWindow(r6600::FILETIME& from, r6600::FILETIME& to);
    static bool KeepReadingTimeVisible(r6600::FILETIME& from, r6600::FILETIME& to);
    static void FitTimeWindowToRange(r6600::FILETIME& from, r6600::FILETIME& to);
    // The shared live-trend window: its length and its record (two times, two seconds).
    struct HistoryWindow {
        uint64_t length = 0;
        r6600::FILETIME start = 0;
        r6600::FILETIME end = 0;
        double startSeconds = 0.0;
        double endSeconds = 0.0;
    };
    static void SetHistoryWindow(int32_t minutes);
    static HistoryWindow& SharedHistoryWindow();

    // --- The key interface: queries and actions (see the base behaviour of each) ---
    virtual void EnableCursorAtMax() {}
    virtual void DisableCursorAtMax(bool alsoLinked) { (void)alsoLinked; }
    virtual bool IsCursorAtMax() { return false; }
    virtual void OnOwnSettingsKey() {}
    virtual bool CanLinkWith(const CGraph& other) const {
        (void)other;
        return true;
    }
    virtual bool HasSettingsDialog();
    virtual bool CanChangeCursorStep() {
        return CanIncreaseCursorStep() || CanDecreaseCursorStep();
    }
    virtual bool CanDecreaseCursorStep() { return false; }
    virtual bool CanIncreaseCursorStep() { return false; }
    virtual bool CanShiftBand(int32_t ch) { return CanShiftBandUp(ch) || CanShiftBandDown(ch); }
    virtual bool CanShiftBandUp(int32_t ch);
    virtual bool CanShiftBandDown(int32_t ch);
    virtual bool CanChangeBandLength(int32_t ch) {
        return CanLengthenBand(ch) || CanShortenBand(ch);
    }
    virtual bool CanLengthenBand(int32_t ch);
    virtual bool CanShortenBand(int32_t ch);
    virtual bool CanMoveCursor() { return CanMoveCursorRight() || CanMoveCursorLeft(); }
    virtual bool CanZoom() { return CanZoomX() || CanZoomY() || CanZoomZ(); }
    virtual bool CanMove() { return CanMoveX() || CanMoveY() || CanMoveZ(); }
    virtual bool CanZoomX() { return CanZoomInX() || CanZoomOutX(); }
    virtual bool CanZoomY() { return CanZoomInY() || CanZoomOutY(); }
    virtual bool HasZAxis() { return CanZoomZ(); }
    virtual bool CanZoomZ() { return CanZoomInZ() || CanZoomOutZ(); }
    virtual bool CanMoveX() { return CanMoveXLeft() || CanMoveXRight(); }
    virtual bool CanMoveY() { return CanMoveYUp() || CanMoveYDown(); }
    virtual bool CanMoveZ() { return CanMoveZDown() || CanMoveZUp(); }
    virtual bool CanMoveCursorRight() { return false; }
    virtual bool CanMoveCursorLeft() { return false; }
    virtual bool CanZoomInX() { return false; }
    virtual bool CanZoomOutX() { return false; }
    virtual bool CanZoomInY() { return false; }
    virtual bool CanZoomOutY() { return false; }
    virtual bool CanMoveXLeft() { return false; }
    virtual bool CanMoveXRight() { return false; }
    virtual bool CanMoveYUp() { return false; }
    virtual bool CanMoveYDown() { return false; }
    virtual bool CanZoomInZ() { return false; }
    virtual bool CanZoomOutZ() { return false; }
    virtual bool CanMoveZDown() { return false; }
    virtual bool CanMoveZUp() { return false; }
    virtual bool HasOwnSettingsKey() { return false; }
    virtual bool SupportsLimits() { return false; }
    virtual const double* GetCursorData();
    virtual int32_t GetCursorLast();
    virtual int32_t GetCursorFirst();
    virtual SignalWindow2D* GetCursorPlotArea() { return nullptr; }
    virtual const std::vector<double>* GetXValues() { return nullptr; }
    virtual const std::vector<std::wstring>* GetXLabels() { return nullptr; }
    virtual bool CanShowStatisticsTable() { return false; }
    virtual int32_t* GetCursorIndexPtr();
    virtual int32_t GetRangeFirst();
    virtual int32_t GetRangeLast();
    virtual std::wstring GetXUnitText() { return xUnitText; }
    virtual SignalWindow2D* GetCursorAxisArea() { return GetCursorPlotArea(); }
    virtual void ClampCursor();
    virtual int32_t* GetBandCursorPtr() { return nullptr; }
    virtual int32_t GetBandFirst() { return 0; }
    virtual int32_t GetBandLast() { return 0; }
    virtual const std::wstring* GetBandUnitText() { return nullptr; }
    virtual SignalWindow2D* GetBandPlotArea() { return nullptr; }
    virtual void OnBandCursorChanged() {}
    virtual r6600::SampleWindow* GetBandWindow() { return nullptr; }
    virtual r6600::SampleWindow* GetBandWindowAlt() { return nullptr; }
    virtual void MoveCursorLeft(int32_t repeat);
    virtual void MoveCursorRight(int32_t repeat);
    virtual void DecreaseCursorStep(int32_t repeat) { (void)repeat; }
    virtual void IncreaseCursorStep(int32_t repeat) { (void)repeat; }
    virtual void ZoomOutX();
    virtual void ZoomInX();
    virtual void ZoomInY() {}
    virtual void ZoomOutY() {}
    virtual void MoveXLeft(int32_t repeat);
    virtual void MoveXRight(int32_t repeat);
    virtual void MoveYUp(int32_t repeat) { (void)repeat; }
    virtual void MoveYDown(int32_t repeat) { (void)repeat; }
    virtual void ZoomInZ() {}
    virtual void ZoomOutZ() {}
    virtual void MoveZDown() {}
    virtual void MoveZUp() {}
    virtual void OnXWindowChanged() {}
    virtual void ShiftBandDown(int32_t repeat, int32_t ch);
    virtual void ShiftBandUp(int32_t repeat, int32_t ch);
    virtual void ShortenBand(int32_t repeat, int32_t ch);
    virtual void LengthenBand(int32_t repeat, int32_t ch);
    virtual bool HasBandView() { return false; }
    virtual void LayoutPlot(int32_t left, int32_t right, int32_t top, int32_t bottom,
                            int32_t headerHeight) = 0;
    virtual void PullNewData() {}
    virtual void ConfigureFromMeasurement();
    virtual void BuildViews() {}
    virtual void DrawPlot(gfx::DrawContext& dc) = 0;
    virtual bool HasData();
    virtual bool IsPlotDrawable();
    virtual void OnDrawNoData() {}
    virtual void SetTimeRange(double from, double to) { (void)from, (void)to; }
    virtual void ResetView() {}
    virtual SignalWindow2D* GetHistoryPlotArea() { return nullptr; }

    // --- Guarded key operations (query, action and redraw under the lock, sync) ---
    bool DoMoveCursorLeft(int32_t repeat);
    bool DoMoveCursorRight(int32_t repeat);
    bool DoDecreaseCursorStep(int32_t repeat);
    bool DoIncreaseCursorStep(int32_t repeat);
    bool DoZoomInX();
    bool DoZoomOutX();
    bool DoMoveXLeft(int32_t repeat);
    bool DoMoveXRight(int32_t repeat);
    bool DoZoomInY();
    bool DoZoomOutY();
    bool DoMoveYUp(int32_t repeat);
    bool DoMoveYDown(int32_t repeat);
    bool DoZoomInZ();
    bool DoZoomOutZ();
    bool DoMoveZDown();
    bool DoMoveZUp();
    bool DoShiftBandDown(int32_t repeat, int32_t ch);
    bool DoShiftBandUp(int32_t repeat, int32_t ch);
    bool DoShortenBand(int32_t repeat, int32_t ch);
    bool DoLengthenBand(int32_t repeat, int32_t ch);
    // The settings dialog; false without one, when cancelled, or when nothing was changed.
    bool OpenSettingsDialog();
    void EnsureCursorStep();
    // Samples of one X move or cursor step for a repeat count.
    int32_t ComputeStep(int32_t repeat);
    static int32_t ComputeStepFor(int32_t repeat, const SignalWindow2D* area, int32_t span);
    static int32_t ComputeBandStep(int32_t repeat, const SignalWindow2D* area, int32_t span);

    // The 26 key-action objects, in creation order (zoom out X ... next mask file).
    static constexpr int kKeyActionCount = 26;
    static constexpr int kZoomOutXAction = 0;
    static constexpr int kZoomInXAction = 1;
    static constexpr int kZoomInYAction = 2;
    static constexpr int kZoomOutYAction = 3;
    static constexpr int kCursorLeftAction = 4;
    static constexpr int kCursorRightAction = 5;
    static constexpr int kMoveXLeftAction = 6;
    static constexpr int kMoveXRightAction = 7;
    static constexpr int kMoveYUpAction = 8;
    static constexpr int kMoveYDownAction = 9;
    static constexpr int kStepSmallerAction = 10;
    static constexpr int kStepLargerAction = 11;
    // Shift down, shift up, shorten and lengthen of channel 0, then of 1, then of both.
    static constexpr int kFirstBandAction = 12;
    static constexpr int kOwnSettingsAction = 24;
    static constexpr int kNextMaskAction = 25;
    Ftion& KeyAction(int index) { return *keyActions_.at(size_t(index)); }

    // --- Read-outs: each replaces readoutText (graph_readouts.cpp). Values go through the
    // area's axes into display units; the caller holds the buffer lock. ---
    void FormatXYReadout(const SignalWindow2D& area, double x, double y, const std::wstring& xName,
                         const std::wstring& yName);
    void FormatSpectrumReadout(const SignalWindow2D& area, double value, const std::wstring& name);
    void FormatSpectrumCoherenceReadout(const SignalWindow2D& area,
                                        const SignalWindow2D& coherenceArea, double value,
                                        double coherence, const std::wstring& name);
    void FormatCoherenceReadout(const SignalWindow2D& area, double coherence,
                                const std::wstring& name);
    void FormatPhaseReadout(const SignalWindow2D& area, double phase, const std::wstring& name);
    void FormatTimeReadout(const SignalWindow2D& area, double x, double y,
                           const std::wstring& name);
    void FormatTimeReadoutTotals(const SignalWindow2D& area, double x, double y,
                                 const std::wstring& name, double totalRms, double total0P);
    // readoutText right aligned on the area's first header line, when the cursor is shown.
    void DrawReadout(gfx::DrawContext& dc, const SignalWindow& area);
    // "°AR" when the current record counts phases against the rotation, else "°WR".
    std::wstring PhaseSuffixText() const;
    static std::wstring JoinWithSpace(const std::wstring& text, const std::wstring& unit);
    const std::wstring& ReadoutText() const { return readoutText; }

    // --- Value read-outs of the trend and binary graphs: each replaces valueText and sets
    // valueColour; the caller passes the reading's values and status word. ---
    // Amplitude through the area's y axis with the unit, then the phase and its suffix; an
    // overload bit (0x1, 0x2, 0x10) gives "- unit;  -°".
    void FormatAmplitudePhaseValue(const SignalWindow2D& area, double amplitude, double phase,
                                   uint32_t status, const std::wstring& unit);
    void FormatBinaryValue(int32_t value);
    // "A: ..; B: ..; X: ..; Y: .." of values A, B, X, Y; overloaded channels show dashes.
    void FormatCentreLineValue(const double (&values)[4], uint32_t status,
                               const std::wstring& unit);
    void FormatPhaseShiftValue(double ratio, double phase, double coherence);
    const std::wstring& ValueText() const { return valueText; }

    // --- Legend rows, limit lines, frequency marks, band mask (graph_overlays.cpp) ---
    // One row of statisticsTable: "label: ", the value, " unit" and, for a status word other
    // than 0, the record's status text in the alert colour.
    void AddLegendRow(const std::wstring& label, const std::wstring& value,
                      const std::wstring& unit, uint32_t status);
    const Tools::Table& StatisticsTable() const { return statisticsTable; }
    void DrawLimitLevels(gfx::DrawContext& dc, const SignalWindow2D& area);
    void DrawFrequencyMarks(gfx::DrawContext& dc, const SignalWindow2D& area);
    // The colour of a limit level of the given index; the label of a mark kind.
    static gfx::Colour LimitLevelColour(int32_t levelIndex);
    static std::wstring FrequencyMarkLabel(int32_t kind, const std::wstring& ownName);
    // Runs the buffer's band-mask check once per reading (maskChecked; a pull clears it) and
    // on failure appends the crossed-borders text to the status message in the alert colour.
    void CheckBandMask();
    // The mask check, then (anti-aliased) the outside samples' needles in the alert colour
    // when it failed and, always, the lower and upper band curves of the group over the
    // visible window. Nothing without an enabled mask or a group.
    void DrawBandMask(gfx::DrawContext& dc, SignalWindow2D& area, r6600::SignalGroup* group);
    // The values of one or two curves at the settings' listed indices, as a grid at the right
    // of the plot: x through xArea's (or area's) x axis, values through area's y axis; an
    // index beyond a curve shows the invalid text. Nothing for an empty index list.
    void DrawValueTable(gfx::DrawContext& dc, const SignalWindow2D& area,
                        const SignalWindow2D& xArea, r6600::SignalGroup* first,
                        r6600::SignalGroup* second);
    void DrawValueTable2(gfx::DrawContext& dc, const SignalWindow2D& area,
                         r6600::SignalGroup* group);
    const DrawableTextGrid& ValueTable() const { return valueTable; }

    // --- Mouse, links, listeners ---
    bool MoveCursorToPoint(int32_t x, int32_t y);
    void AddLink(CGraph& other);
    virtual void ClearLinks();
    void DisableCursorAtMaxInLinkedGraphs();
    int32_t SyncLinkedGraphs();
    void AddCursorListener(CursorListener listener);
    void ClearCursorListeners();
    void NotifyCursorListeners();
    const std::vector<CGraph*>& LinkedGraphs() const { return linkedGraphs; }

    // --- State the page reads ---
    r6600::DataBuffer* GetBuffer() const { return buffer; }
    int32_t HeightClass() const { return heightClass; }
    int32_t Position() const { return position; }
    bool IsShown() const { return shown; }
    bool IsSelected() const { return selected; }
    bool IsHighlighted() const { return highlighted; }
    bool IsMaximised() const { return maximised_; }
    bool HasNoReading() const { return noReading; }
    GraphTimeText& TimeLabel() { return timeLabel; }
    const std::wstring& HeaderMessage() const { return headerMessage; }
    const std::wstring& NoDataNote() const { return noDataNote; }
    bool TimeLabelShown() const { return showTimeLabel; }
    const std::wstring& StatusMessage() const { return statusMessage; }
    const std::wstring& PositionText() const { return positionText; }
    const std::wstring& AveragesText() const { return averagesText; }
    const std::wstring& ProgressText() const { return progressText; }
    const std::wstring& SpeedText() const { return speedText; }
    const std::wstring& YUnitText() const { return yUnitText; }
    const std::wstring& Title() const { return title; }
    // The texts the last Redraw drew: header left and right, centred plot text.
    const std::wstring& DrawnHeaderLeft() const { return drawnLeft_; }
    const std::wstring& DrawnHeaderRight() const { return drawnRight_; }
    const std::wstring& DrawnCentreText() const { return drawnCentre_; }
    const std::wstring& DrawnCornerText() const { return drawnCorner_; }
    int32_t RedrawCount() const { return redrawCount_; }

    // Takes the buffer's lock and counts it, so that Redraw can check it is held.
    void LockBuffer();
    void UnlockBuffer();
    bool IsBufferLocked() const { return lockDepth_ > 0; }
    // Number of outermost lock spans taken so far (a span is one Lock ... Unlock).
    int32_t LockSpanCount() const { return lockSpans_; }

  protected:
    // --- Window ---
    void OnSizeChanged(int width, int height) override;
    void DrawBuffer(gfx::DrawContext* dc) override;
    void OnTimer(uint32_t id) override;
    void OnLButtonDown(const ui::Message& m) override;
    void OnLButtonUp(const ui::Message& m) override;
    void OnLButtonDblClk(const ui::Message& m) override;
    void OnMouseMove(const ui::Message& m) override;
    bool OnMouseWheel(const ui::Message& m) override;
    // The window asked the layout of both sides being positive.
    virtual void OnResize(int32_t width, int32_t height);

    // --- Drawing helpers of the subclasses ---
    void BuildStatusMessage();
    void DrawStatusMessage(gfx::DrawContext& dc);
    void DrawNoData(gfx::DrawContext& dc);
    void DrawCornerContent(gfx::DrawContext& dc);
    void DrawFrame(gfx::DrawContext& dc);
    void BuildProgressText();
    void BuildSpeedText();
    void DrawStatusMessageAt(gfx::DrawContext& dc, const SignalWindow& area);
    void DrawStatusMessageBelow(gfx::DrawContext& dc, const SignalWindow& area);
    void DrawStatusMessageRight(gfx::DrawContext& dc, int32_t x, int32_t y);
    void DrawEdgeTexts(gfx::DrawContext& dc, const SignalWindow& area, int32_t y,
                       const std::wstring& left, const std::wstring& right);
    // Pull if flagged, redraw when shown, clear the flag; the caller holds the lock.
    void PullRedrawClear();
    // The sample period used by the band operations (seconds per sample of the time view).
    virtual double BandSamplePeriod();
    // The pre-trigger sample count of the current reading (the base of a band's start).
    virtual int32_t BandStartBase();

    std::vector<CursorListener> cursorListeners;
    r6600::DataBuffer* buffer = nullptr;  // not owned
    int32_t heightClass = 1;
    int32_t position = 0;
    bool noReading = false;
    bool shown = false;
    bool selected = false;
    bool highlighted = false;
    bool centreOnReadingTime = false;
    bool blankUntilComplete = false;
    bool cursorShown = true;
    bool showPositionPrefix = true;
    bool clickPlacesCursor = false;
    bool showTimeLabel = true;
    bool showSecondView = true;
    bool framed = true;
    bool frameInChannelColour = false;
    bool headerShown = true;
    bool showXAxis = true;
    bool showYAxis = true;
    bool showProgress = true;
    bool showSpeed = true;
    bool noYUnit = false;
    int32_t rightMargin = 0;
    int32_t topMargin = 0;
    std::vector<CGraph*> linkedGraphs;  // not owned
    int32_t minZoomCount = 8;
    std::vector<uint8_t> channelCodes;
    std::vector<const ColorSet*> channelColours;  // not owned: the drawing style's
    gfx::Rect headerRect;
    SignalWindowStatic frameArea;
    gfx::Rect plotRect;
    int32_t headerHeight = 0;
    std::wstring title;
    std::wstring noDataNote;
    std::wstring progressText;
    std::wstring averagesText;
    std::wstring durationText;
    std::wstring positionText;
    std::wstring positionOverride;
    bool hasPositionOverride = false;
    std::wstring yUnitText;
    std::wstring xUnitText;
    GraphTimeText timeLabel;
    std::wstring readoutText;
    Tools::Table statisticsTable;
    std::wstring valueText;
    gfx::Colour valueColour;
    DrawableTextGrid valueTable;
    std::wstring statusMessage;
    std::wstring headerMessage;
    gfx::Colour statusColour;
    std::wstring speedText;
    const r6600::Unit* yUnitRecord = nullptr;  // not owned
    gfx::FontPtr headerFont;
    gfx::FontPtr smallFont;
    gfx::FontPtr tableFont;
    gfx::Colour headerTextColour;
    std::unique_ptr<View> view;
    int32_t pressX = 0;
    int32_t pressY = 0;
    std::vector<uint32_t> maskBits;
    bool maskChecked = false;
    bool maskFailed = false;

  private:
    // The box of a band file that cannot be read: its text and caption.
    struct MaskFileError {
        std::wstring text;
        std::wstring caption;
    };
    // The loading of ShowMaskFileStatus, the caller holding the lock; true when it failed.
    bool LoadMaskFile(MaskFileError& error);
    static void ShowMaskFileError(const MaskFileError& error);
    void FillValueTable(gfx::DrawContext& dc, const SignalWindow2D& area,
                        const SignalWindow2D& xArea, r6600::SignalGroup* const* groups,
                        int32_t count);
    // Runs the action under the lock with the redraw; the query before (or, with
    // queryInside, inside) the lock.
    bool Guarded(bool queryInside, bool sync, bool cursorMove, const std::function<bool()>& query,
                 const std::function<void()>& action);
    void BandAction(int32_t repeat, int32_t ch, int which);
    bool BandQuery(int32_t ch, int which);
    void ZoomInXKey();
    void ZoomOutXKey();
    void ZoomInYKey();
    void ZoomOutYKey();
    void CursorLeftKey();
    void CursorRightKey();
    void MoveXLeftKey();
    void MoveXRightKey();
    void MoveYUpKey();
    void MoveYDownKey();
    void StepSmallerKey();
    void StepLargerKey();
    template <int Which, int Ch>
    void BandKey();
    void OwnSettingsKey() { OnOwnSettingsKey(); }
    void NextMaskKey() { SelectNextMaskFile(); }
    // While the buffer shows the progress of its acquisition, the time text takes its
    // elapsed seconds; true when they changed. The caller holds the buffer lock.
    bool TakeProgress();

    bool maximised_ = false;
    int32_t lockDepth_ = 0;
    int32_t lockSpans_ = 0;
    std::vector<std::unique_ptr<Ftion>> keyActions_;
    std::wstring drawnLeft_;
    std::wstring drawnRight_;
    std::wstring drawnCentre_;
    std::wstring drawnCorner_;
    int32_t redrawCount_ = 0;
};

// Holds a graph's buffer lock for a scope.
class GraphBufferLock {
  public:
    explicit GraphBufferLock(CGraph& graph) : graph_(graph) { graph_.LockBuffer(); }
    ~GraphBufferLock() { graph_.UnlockBuffer(); }
    GraphBufferLock(const GraphBufferLock&) = delete;
    GraphBufferLock& operator=(const GraphBufferLock&) = delete;

  private:
    CGraph& graph_;
};
