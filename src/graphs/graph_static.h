#pragma once
// CGraphStatic: the base of the graphs that show scalar values per reading (overall
// values, phase shift, ultrasound and the other trends). Each reading is one entry of a
// trend store of the buffer; the graph lays the entries out against their time and keeps
// the visible time window.
//
// Two layouts of the abscissa, fixed at construction by the page's trend mode:
// - time mode (a history set is shown): entries of the buffer's history store (one per
//   stored record, by time, seconds after the trend start) between the view start and end;
//   the page's current reading time is a vertical line, and the zoom and move keys act on
//   the view;
// - index mode (the actual set): the live trend store in the shared history window of the
//   page; the newest reading is the current one and the view keys do nothing.
//
// The class offers its subclasses the visible range, the values at the reading time, the
// read-outs ("%s%s=%s", without a blank after ";"), the trend drawing and the range
// helpers of the ordinates. Views are FILETIME values (unsigned comparisons) and seconds
// after the trend start.
//
// UI thread, under the buffer lock like every graph (SetTimeRange takes it itself).

#include <cstdint>
#include <memory>
#include <string>

#include "core/filetime.h"
#include "graphs/axe_feedback.h"
#include "graphs/graph.h"

struct ColorSet;
namespace r6600 {
class DataCellGraphSettings;
class TrendRowStore;
}

// The exact value at the reading time (a reading lies on it) and the nearest one.
struct ReadingTimeValues {
    double exact;
    double nearest;
};

class CGraphStatic : public CGraph, public TrendTimeRangeTarget {
  public:
    CGraphStatic();
    ~CGraphStatic() override;

    // --- Overrides of CGraph ---
    bool CanMoveCursorRight() override { return false; }
    bool CanMoveCursorLeft() override { return false; }
    bool CanZoomInX() override;
    bool CanZoomOutX() override;
    bool CanMoveXLeft() override;
    bool CanMoveXRight() override;
    void ZoomInX() override;
    void ZoomOutX() override;
    void MoveXLeft(int32_t repeat) override;
    void MoveXRight(int32_t repeat) override;
    // The base's, then in time mode: a missing history store is created with the trend
    // start as its base and the view set to the default view; the view then moves to hold
    // the current reading time.
    void ConfigureFromMeasurement() override;
    // trend view active := time mode, or history allowed and the settings' trend view.
    void BuildViews() override;
    void PullNewData() override {}
    // Drops the click view; clears view valid and abscissa set. Subclasses draw after it.
    void DrawPlot(gfx::DrawContext& dc) override;
    bool HasData() override { return true; }
    bool IsPlotDrawable() override { return true; }
    // The date line: one axis text line above the bottom.
    void LayoutPlot(int32_t left, int32_t right, int32_t top, int32_t bottom,
                    int32_t headerHeight) override;
    // The view from seconds after the trend start, then pull, redraw and sync under the lock.
    void SetTimeRange(double startSeconds, double endSeconds) override;
    SignalWindow2D* GetHistoryPlotArea() override = 0;

    // --- Window range ---
    // False without a store or readings. Time mode: the view fitted into the trend range,
    // first and last visible the readings inside it plus one beyond each end when there is
    // one; true when the view is not empty. Index mode: the store's history window, every
    // reading visible.
    bool UpdateVisibleRange(const r6600::TrendRowStore* store);
    // [view start seconds, view end seconds] as the abscissa's fixed range; abscissa set.
    void ApplyTimeAxisRange(SignalWindow2D& plot);

    // --- Values at the reading time (row values of the store, INVALID_VALUE: none) ---
    // Index mode: the last value twice. Time mode: the value of the reading exactly at the
    // reading time twice; else exact invalid and nearest the nearer neighbour's value (the
    // later on a tie), invalid when a neighbour is missing or holds no value.
    ReadingTimeValues ValueAtReadingTime(const double* values,
                                         const r6600::TrendRowStore* store) const;
    // Index mode: the last index. Time mode: the exact reading, else the nearer neighbour
    // (the later on a tie), 0 without one before, the last without one after, -1 when they
    // are out of order.
    int32_t IndexAtReadingTime(const r6600::TrendRowStore* store) const;
    // The first value that holds one, else 0.
    static double FirstValidValue(const double* values, int32_t count);

    // --- Read-outs: each replaces readoutText, then draws it when the cursor is shown ---
    // "%s%s=%s": prefix, label, the value through the plot's ordinate; extra (when not
    // empty) goes in front.
    void ShowReadoutValue(gfx::DrawContext& dc, SignalWindow2D& plot, double value,
                          const std::wstring& label, const std::wstring& extra = {});
    void ShowReadoutPhase(gfx::DrawContext& dc, SignalWindow2D& plot, double value,
                          const std::wstring& label, const std::wstring& extra = {});
    // "%s%s=%s;%s=%s": x through the abscissa, y through the ordinate (a number or a phase).
    void ShowReadoutXY(gfx::DrawContext& dc, SignalWindow2D& plot, double x,
                       const std::wstring& xLabel, double y, const std::wstring& yLabel);
    void ShowReadoutXPhase(gfx::DrawContext& dc, SignalWindow2D& plot, double x,
                           const std::wstring& xLabel, double y, const std::wstring& yLabel);
    // Four pairs: x and y of the first plot, y of the second, y of the third as a phase.
    void ShowReadout4(gfx::DrawContext& dc, SignalWindow2D& first, double x,
                      const std::wstring& xLabel, double y, const std::wstring& yLabel,
                      SignalWindow2D& second, double y2, const std::wstring& label2,
                      SignalWindow2D& third, double phase, const std::wstring& label3);

    // --- Drawing (into the back buffer) ---
    struct TrendCurve {
        const double* seconds = nullptr;  // per reading, after the store's base
        const double* values = nullptr;
        const uint8_t* marks = nullptr;  // null: no marks
        std::string note;                // the store's note, shown with the marks
        r6600::FILETIME base = 0;
        const ColorSet* style = nullptr;
        std::wstring unitText;
        double currentValue = 0.0;  // the dotted line's value; INVALID_VALUE: none
        bool hasReference = false;
        double referenceValue = 0.0;
        TrajectoryClassifier* limits = nullptr;  // not owned; null: no limits
    };
    // Ordinate and abscissa notes, grids, the clipped curve over the visible readings, the
    // marked readings and the note, the reference line and, in time mode with the cursor
    // shown, the reading-time line and the current value's dotted line; the unit title.
    void DrawTimeTrend(gfx::DrawContext& dc, SignalWindow2D& plot, const TrendCurve& curve);
    // The visible readings against xs with markers; in time mode with the cursor shown the
    // marker lines at markerX (dotted, vertical) and markerY (solid, horizontal).
    void DrawValueCurve(gfx::DrawContext& dc, SignalWindow2D& plot, const double* xs,
                        const double* values, const ColorSet& style,
                        const std::wstring& abscissaTitle, double markerX,
                        const std::wstring& ordinateTitle, double markerY);
    // The visible readings as x-y points; in time mode with the cursor shown and both
    // markers valid the vector from the origin to them.
    void DrawXYTrend(gfx::DrawContext& dc, SignalWindow2D& plot, const double* xs,
                     const double* ys, const ColorSet& style, const std::wstring& ordinateTitle,
                     double markerX, const std::wstring& abscissaTitle, double markerY);
    // The view's start and end times at the plot's edges on the date line (time mode).
    void DrawDateTexts(gfx::DrawContext& dc, const SignalWindow& plot);

    // --- Ranges (values beyond the float range change nothing) ---
    // Both axes round-free around the centres of the ranges, half the larger span rounded
    // up on table A each way; the fixed ranges the settings' value each way.
    void CentreSquareRange(SignalWindow2D& plot, double x0, double x1, double y0, double y1);
    // The same around the first valid values of xs and ys of the visible readings.
    void CentreSquareRangeOnFirst(SignalWindow2D& plot, const double* xs, const double* ys,
                                  double x0, double x1, double y0, double y1);
    // The ordinate's data range [min, max], widened to level when include is set; in fixed
    // range mode also the fixed range of the settings' value on the side(s) of the data.
    void ApplyValueRange(SignalWindow2D& plot, double min, double max, bool include,
                         double level);
    // The same centred on the first valid value of the visible readings.
    void CentreValueRange(SignalWindow2D& plot, const double* values, double min, double max,
                          bool include, double level);

    // --- State ---
    bool IsTimeMode() const { return timeMode; }
    bool IsHistoryAllowed() const { return historyAllowed; }
    bool IsViewValid() const { return viewValid; }
    r6600::FILETIME ViewStart() const { return viewStart; }
    r6600::FILETIME ViewEnd() const { return viewEnd; }
    double ViewStartSeconds() const { return viewStartSeconds; }
    double ViewEndSeconds() const { return viewEndSeconds; }
    int32_t FirstVisible() const { return firstVisible; }
    int32_t LastVisible() const { return lastVisible; }
    // The view as the user left it (tests and the page set it).
    void SetView(r6600::FILETIME start, r6600::FILETIME end) {
        viewStart = start;
        viewEnd = end;
    }

  protected:
    int OnCreate() override;
    const r6600::DataCellGraphSettings& Settings() const;
    // The store the trend shows: the history store in time mode, else the live trend store.
    const r6600::TrendRowStore* ShownStore() const;
    // The shown store when the trend view is active and the store has a visible window
    // (UpdateVisibleRange); null when the value view is to be drawn instead.
    const r6600::TrendRowStore* VisibleTrend();
    // True with a complete reading; otherwise the base's no-data drawing and false.
    bool CheckValueReading(gfx::DrawContext& dc);
    // A click on a plot chooses the reading under it, over the history store.
    void InstallTrendClickView(SignalWindow* a, SignalWindow* b = nullptr,
                               SignalWindow* c = nullptr);
    // A value through an axis's display chain.
    static double Displayed(const Axe& axis, double value);
    // The view of the axis lies inside its full range with room above or below (and zoom
    // is on); room above; room below.
    static bool CanZoomOutAxis(const Axe& axis);
    static bool CanShiftAxisUp(const Axe& axis);
    static bool CanShiftAxisDown(const Axe& axis);
    // The header's progress and speed texts and the status message of a complete reading;
    // all empty without one.
    void RefreshReadingTexts();

    bool historyAllowed = false;
    bool timeMode = false;
    bool trendViewActive = false;
    bool viewValid = false;
    bool pointMarkers = false;
    bool abscissaSet = false;
    uint32_t drawingOptions = 3;  // bit 0 the value curve, bit 1 the marked readings
    std::wstring readoutPrefix;
    r6600::FILETIME viewStart = 0;
    r6600::FILETIME viewEnd = 0;
    double viewStartSeconds = 0.0;
    double viewEndSeconds = 0.0;
    int32_t firstVisible = 0;
    int32_t lastVisible = 0;
    AxeFeedbackTrend trendFeedback;
    int32_t dateLine = 0;

  private:
    void ShowReadout(gfx::DrawContext& dc, SignalWindow2D& plot, std::wstring text);
};
