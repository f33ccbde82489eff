#pragma once
// Plot areas: the rectangles a graph draws into and the mapping of its values to pixels.
//
// A plot area is embedded by value in its graph. It knows the rectangle it occupies in the
// graph window (areaRect, also titleRect), the smaller data rectangle (plotRect) left after
// the label bands, the clip regions of both (plotRegion includes the right and bottom
// edge), the height of one header line, and from SignalWindowDynamic on an X and a Y axis
// (Axe) that map values to pixels. Its last drawing call leaves a data cursor behind
// (Pt2Cursor) that answers which sample lies under a pixel; the mouse routing of the graph
// zooms and drags it through its axes.
//
// Family: SignalWindow (geometry only; SignalWindowStatic for headers and frames),
// SignalWindowDynamic (the two axes, zoom and drag), SignalWindow2D (value pairs to
// pixels, the furniture of axes, grids and markers, steps, anti-aliased curves and needles,
// x/y curves, cursor stepping),
// SignalWindowPolar (x/y plots), SignalWindowProporcional (values against their index),
// SignalWindowCircular (radius against angle).
//
// Pixels are 32-bit integers in the graph window's client coordinates; every double pixel
// becomes an integer through RoundClamped (clamped to +-10000, halves away from zero).
// INVALID_VALUE marks a missing value. Fonts, metrics and pens come from plot_style().
//
// Drawing-state contract (graphs rely on it): DrawCurve and DrawCrosshair leave their pen
// selected, DrawBars the style's pen and brush, DrawGridX/DrawGridY the dotted grid pen,
// the circular DrawGrid the grid pen and a hollow brush, DrawXY, DrawDot, DrawOrbitArrow,
// DrawDirectionTicks, DrawPolarCurve, DrawRadius and DrawRadialTicks their pen (and brush);
// DrawBandBars, DrawBandBarsMap, DrawSteps, DrawMarkerX, DrawLevel, DrawBar,
// DrawLevelSegment, DrawBandBar, DrawLevelAndLine and DrawTriangleMarker draw with what
// the caller selected; DrawCurvePlus and DrawNeedlesMasked draw anti-aliased on a line
// target with their own pen and select nothing; every other operation restores what it
// changes.
//
// UI thread only; the graph holds its data-buffer lock while it draws.

#include <bit>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/filetime.h"
#include "graphs/axe.h"
#include "graphs/pt2_cursor.h"
#include "platform/gfx/brush.h"
#include "platform/gfx/draw_context.h"
#include "platform/gfx/geometry.h"
#include "platform/gfx/pen.h"
#include "platform/gfx/region.h"

struct ColorSet;
namespace gfx {
struct AaPen;
}
namespace Tools {
class Table;
}
namespace widgets {
class LineTarget;
}

// The wheel's zoom factors: a forward turn zooms in by 1.2, a backward one by 5/6, so that
// one turn each way gives the view back.
inline constexpr double kWheelZoomIn = 1.2;
inline constexpr double kWheelZoomOut = 5.0 / 6.0;
static_assert(std::bit_cast<uint64_t>(kWheelZoomIn) == 0x3FF3333333333333ull);
static_assert(std::bit_cast<uint64_t>(kWheelZoomOut) == 0x3FEAAAAAAAAAAAABull);

// The state a graph shows beside a big value (an alarm band, for example): the colour of
// the status disc (null: no status at all), two texts and a count shown in the disc.
struct ValuePanelStatus {
    const ColorSet* style = nullptr;  // not owned
    std::wstring upperText;
    std::wstring lowerText;
    uint16_t count = 0;
};

// The font of the value-panel ladder (the drawing style's eight sized fonts, smallest
// first) for a big text in a box of width x height, measured on the screen: from start
// (7 when outside 0..7) down, the first font whose text box, widened to the left by its
// height and centred in the box, lies inside it; fonts from 4 up only when the box height
// less five axis-font lines holds the ladder's sample height. Null when none fits.
gfx::FontPtr fit_value_font(std::wstring_view text, int32_t width, int32_t height,
                            int32_t startIndex);

class SignalWindow {
  public:
    SignalWindow() = default;
    virtual ~SignalWindow();
    SignalWindow(const SignalWindow&) = delete;
    SignalWindow& operator=(const SignalWindow&) = delete;

    // --- Virtual operations ---
    // Pixels left of the plot for the Y labels.
    virtual int32_t LeftMargin() const;
    // The sample under a pixel, through the cursor of the last drawing call.
    virtual bool CursorAt(gfx::Point point, int32_t& index) const;
    virtual bool Cursor2At(gfx::Point point, int32_t& index, double& second) const;
    virtual void SetRange(int32_t first, int32_t last, bool roundMax);
    virtual void ZoomAt(int32_t x, int32_t y, double factor, bool zoomX, bool zoomY);
    virtual void DragTo(int32_t x0, int32_t y0, int32_t x, int32_t y);
    virtual void SaveView();

    // --- Layout ---
    // With axes the plot leaves the label bands (the caller's rectangle already excludes
    // the header lines); without, the plot starts below headerLines header lines.
    void SetArea(const gfx::Rect& rect, int32_t headerLines, bool withAxes);

    // --- Clipping ---
    void ClipToPlot(gfx::DrawContext& dc) const;
    void ClipOff(gfx::DrawContext& dc) const;

    // --- Texts (font, colour and background mode as selected, unless said) ---
    // The title centred in titleRect in the title font, the suffix one pixel after it.
    void DrawTitle(gfx::DrawContext& dc, std::wstring_view title, std::wstring_view suffix) const;
    void DrawHeaderText(gfx::DrawContext& dc, std::wstring_view text, int32_t line) const;
    void DrawHeaderTextRight(gfx::DrawContext& dc, std::wstring_view text, int32_t line) const;
    void DrawTextCentred(gfx::DrawContext& dc, std::wstring_view text) const;
    void DrawTextRight(gfx::DrawContext& dc, std::wstring_view text, int32_t line) const;
    // The text's bottom-right corner on the plot's top-right corner.
    void DrawCornerText(gfx::DrawContext& dc, std::wstring_view text) const;
    // The outline of plotRect with the cursor pen.
    void DrawFrame(gfx::DrawContext& dc) const;

    // --- Value panel (signal_window_value_panel.cpp) ---
    // areaRect filled with a big value: the legend table at the top left, the status texts
    // (upper text, a blank and the suffix; the lower text) at the top right, the "Min: ..;
    // Max: .." line at the bottom left (when showMinMax is set, hideMinMax is not and both
    // values are valid), then the value text with the unit two sizes smaller after it in
    // the largest ladder font (from fontIndex down) whose box, with room for the status disc
    // on its left, stays inside areaRect and clear of the other elements (touching counts);
    // fontIndex keeps the font taken, -1 when none. The status disc shows the count. An
    // empty value text draws only the rest. Font and background mode are restored.
    void DrawValuePanel(gfx::DrawContext& dc, const std::wstring& valueText,
                        const std::wstring& unitText, Tools::Table& table,
                        const ValuePanelStatus& status, const std::wstring& statusSuffix,
                        double minValue, double maxValue, bool hideMinMax, bool showMinMax);
    // The same without unit, status and suffix.
    void DrawValuePanelPlain(gfx::DrawContext& dc, const std::wstring& valueText,
                             Tools::Table& table, double minValue, double maxValue,
                             bool hideMinMax, bool showMinMax);
    // The value box and the occupied rectangles of the last value panel.
    const gfx::Rect& ValueBox() const { return valueBox_; }
    const std::vector<gfx::Rect>& OccupiedRects() const { return occupied_; }

    // The cursors of the last drawing call (owned).
    void InstallCursor(std::unique_ptr<Pt2Cursor> c) { cursor = std::move(c); }
    void InstallCursor2(std::unique_ptr<Pt2Cursor2> c) { cursor2 = std::move(c); }

    // --- State (graphs read these directly) ---
    bool polar = false;  // no label bands: zoom anywhere zooms both axes
    gfx::Rect titleRect;
    gfx::Rect areaRect;
    gfx::Region areaRegion;
    gfx::Rect plotRect;
    gfx::Region plotRegion;  // plotRect with its right and bottom edge
    int32_t lineHeight = 0;  // of one header line; set only by SetArea
    int32_t fontIndex = 7;   // value-panel font ladder
    std::unique_ptr<Pt2Cursor> cursor;
    std::unique_ptr<Pt2Cursor2> cursor2;
    bool showYLabels = true;

  private:
    // One line of areaRect, line x lineHeight down, with the horizontal alignment.
    void DrawHeaderLine(gfx::DrawContext& dc, std::wstring_view text, int32_t line,
                        unsigned align) const;

    gfx::Rect valueBox_;
    std::vector<gfx::Rect> occupied_;
};

// Headers and body frames of graphs.
class SignalWindowStatic : public SignalWindow {};

// The point (rect right - 1, rect bottom - 1) as the text's bottom-right corner.
void draw_text_bottom_right(gfx::DrawContext& dc, std::wstring_view text, const gfx::Rect& rect);
// The text's top-left corner at (rect left + 2, rect top).
void draw_text_top_left(gfx::DrawContext& dc, std::wstring_view text, const gfx::Rect& rect);

// The axis furniture of a tick list, each restoring what it selects: the axis line, tick
// marks and left-aligned labels below y (axes pen, axis font, transparent background).
void draw_x_axis(gfx::DrawContext& dc, const Axe& axis, int32_t y);
// The same for a vertical axis left of x, labels right-aligned.
void draw_y_axis(gfx::DrawContext& dc, const Axe& axis, int32_t x);
// Marks and left-aligned labels of a tick list below y, with what is selected.
void draw_tick_labels(gfx::DrawContext& dc, const std::vector<AxeValue>& ticks, int32_t y);

class SignalWindowDynamic : public SignalWindow {
  public:
    // Zoom about the pixel (x, y) by factor (above 1 zooms in): over the Y-label band
    // only Y, in the lowest tenth of the area only X, elsewhere (and on polar plots) both.
    // The axes only propose the new ranges to their feedback objects.
    void ZoomAt(int32_t x, int32_t y, double factor, bool zoomX, bool zoomY) override;
    void DragTo(int32_t x0, int32_t y0, int32_t x, int32_t y) override;
    void SaveView() override;

    Axe xAxis;
    Axe yAxis;
};

// Hit-test and drawing over the two axes of a flat plot.
class TrajectoryClassifier;

class SignalWindow2D : public SignalWindowDynamic {
  public:
    SignalWindow2D();

    // The pixel of a value pair.
    virtual gfx::Point& PointAt(gfx::Point& out, double x, double y) const;

    // --- Layout ---
    void SetArea(const gfx::Rect& rect, int32_t headerLines, bool withAxes);
    // Both axes at the same scale: the longer side's range factor is the ratio of the spans.
    void SetAreaEqualScale(const gfx::Rect& rect, int32_t headerLines, bool withAxes);
    // Degrees from 0 to 360 or from -180 to 180 by the "phase range" setting.
    void SetPhaseAxis();

    // --- Mapping (double pixels through the data pixel transforms) ---
    double XPixel(double value) const;
    double YPixel(double value) const;
    int32_t XPixelRounded(double value) const;
    int32_t YPixelRounded(double value) const;
    // True when the pixel lies within the axis's first .. last pixel (offset included).
    bool WithinXSpan(int32_t pixel) const;
    bool WithinYSpan(int32_t pixel) const;
    // Samples first..last grouped by pixel column (XPixelRounded of the index), in order: a
    // run ends where the next sample's column lies to the right of the run's column (a
    // sample mapped to the left joins the run). Over a linear increasing mapping the run
    // ends are searched for, so a dense range costs a few mappings per column, not one per
    // sample.
    struct XColumnRun {
        int32_t column;
        int32_t first;
        int32_t last;
    };
    void XColumnRuns(int32_t first, int32_t last, std::vector<XColumnRun>& runs) const;
    // The highest valid value of values[first..last] (a missing value counts as
    // -INVALID_VALUE), as a running maximum from the first value: a NaN first value stays, a
    // later NaN is passed over.
    static double ColumnMaximum(const double* values, int32_t first, int32_t last);

    // --- Axes ---
    void DrawAxisX(gfx::DrawContext& dc, const gfx::Rect& rect);
    void DrawAxisXDateTime(gfx::DrawContext& dc, const gfx::Rect& rect, r6600::FILETIME baseTime);
    void DrawAxisXElapsed(gfx::DrawContext& dc, const gfx::Rect& rect);
    void DrawAxisY(gfx::DrawContext& dc, const gfx::Rect& rect);
    void DrawAxisYDateTime(gfx::DrawContext& dc, const gfx::Rect& rect, r6600::FILETIME baseTime);
    // Centred labels of a given tick list, and up to two marks (x > 0) with their texts.
    void DrawAxisXWithMarks(gfx::DrawContext& dc, const std::vector<AxeValue>& ticks,
                            int32_t lineEnd, int32_t mark1X, std::wstring_view mark1Text,
                            int32_t mark2X, std::wstring_view mark2Text) const;
    // The labels of a band axis: every s-th band, s growing until none collide, anchored on
    // the band nearest 1000.
    void BuildBandTicks(std::vector<AxeValue>& ticks, gfx::DrawContext& dc,
                        const double* bandValues, int32_t count, int32_t firstBand,
                        int32_t lastBand, int32_t fraction) const;

    // --- Grid ---
    void DrawGridX(gfx::DrawContext& dc, const gfx::Rect& rect, bool drawMinor) const;
    void DrawGridY(gfx::DrawContext& dc, const gfx::Rect& rect, bool drawMinor) const;

    // --- Markers (raw values through the data pixel transforms) ---
    void DrawMarkerX(gfx::DrawContext& dc, double x) const;
    void DrawMarkerXPen(gfx::DrawContext& dc, const gfx::PenPtr& pen, double x) const;
    void DrawHarmonics(gfx::DrawContext& dc, const gfx::PenPtr& pen, double x, double step,
                       int32_t n) const;
    void DrawLevel(gfx::DrawContext& dc, double y) const;
    void DrawLevelPen(gfx::DrawContext& dc, const gfx::PenPtr& pen, double y) const;
    void DrawLevelPen2(gfx::DrawContext& dc, const gfx::PenPtr& pen, double y) const;
    // y is an axis value; drawn twice it restores every pixel.
    void DrawLevelXor(gfx::DrawContext& dc, double y, gfx::Colour colour) const;
    void DrawPeakMarker(gfx::DrawContext& dc, const gfx::PenPtr& pen, double x, double y,
                        bool showX, bool showY) const;
    void DrawPointLabel(gfx::DrawContext& dc, double x, double y, bool showX, bool showY) const;
    // A fault or harmonic frequency's label at the plot's top, on the plot's background (a
    // curve drawn before passes behind it), with its value below and a dashed line down.
    void DrawMarkerLabel(gfx::DrawContext& dc, double x, std::wstring_view text, bool showValue,
                         bool secondLine) const;
    void DrawCrosshair(gfx::DrawContext& dc, double x, double y1, double y2) const;
    void DrawBar(gfx::DrawContext& dc, const gfx::Rect& rect, double y) const;
    void DrawLevelSegment(gfx::DrawContext& dc, int32_t x1, int32_t x2, double y) const;
    void DrawBandBar(gfx::DrawContext& dc, int32_t band, double y, int32_t lineEnd) const;
    void DrawLevelAndLine(gfx::DrawContext& dc, int32_t x, double y, int32_t lineEnd) const;
    void DrawLevelTick(gfx::DrawContext& dc, const gfx::PenPtr& pen, double y) const;
    void DrawTriangleMarker(gfx::DrawContext& dc, double x) const;
    void DrawTopTick(gfx::DrawContext& dc, int32_t index) const;
    // A tick for each index whose flag byte is 1, one per pixel column.
    void DrawFlagTicks(gfx::DrawContext& dc, const gfx::PenPtr& pen, const uint8_t* flags,
                       int32_t first, int32_t last) const;
    // The response window of an impact test, falling to 5 % between start and fall.
    void DrawExpWindow(gfx::DrawContext& dc, double start, double fall, double end) const;
    void DrawRectWindow(gfx::DrawContext& dc, double start, double end) const;

    // --- Against the index, without a cursor and leaving bandAxis alone ---
    void DrawSteps(gfx::DrawContext& dc, const double* values, int32_t first, int32_t last) const;
    // Anti-aliased polylines through values[first..last]; a missing value (+-INVALID_VALUE,
    // or one the validity test rejects) or a sample that maps to no point ends a piece.
    // Draw failures stay in the target (LastStatus).
    void DrawCurvePlus(widgets::LineTarget& target, const gfx::AaPen& pen, const double* values,
                       int32_t first, int32_t last) const;
    // Anti-aliased needles from the plot bottom, one per pixel column to the column's
    // highest sample. Sample i is skipped when bit i % 32 of mask[i / 32] is set (a null
    // mask skips none), when it is missing or when it maps to no point.
    void DrawNeedlesMasked(widgets::LineTarget& target, const gfx::AaPen& pen, const double* values,
                           const uint32_t* mask, int32_t first, int32_t last) const;

    // --- Value pairs ---
    void DrawXY(gfx::DrawContext& dc, const gfx::PenPtr& pen, const double* xs, const double* ys,
                int32_t first, int32_t last);
    void DrawXYMarked(gfx::DrawContext& dc, const gfx::BrushPtr& brush, const gfx::PenPtr& pen,
                      const double* xs, const double* ys, const uint8_t* flags, int32_t first,
                      int32_t last);
    void DrawXYWithMarkers(gfx::DrawContext& dc, const ColorSet& style, const double* xs,
                           const double* ys, int32_t first, int32_t last, bool markers);
    void DrawTrajectory(gfx::DrawContext& dc, const ColorSet& style, const double* xs,
                        const double* ys, int32_t first, int32_t last, bool allMarkers,
                        TrajectoryClassifier* classifier, const double* zs);
    void DrawDot(gfx::DrawContext& dc, double x, double y, int32_t radius, const gfx::PenPtr& pen,
                 const gfx::BrushPtr& brush) const;
    void DrawVector(gfx::DrawContext& dc, const gfx::PenPtr& pen, double x, double y) const;
    void DrawOrbitArrow(gfx::DrawContext& dc, const double* xs, const double* ys, int32_t count,
                        double rangeLow, double rangeHigh, int32_t length,
                        const gfx::PenPtr& pen) const;
    void DrawDirectionTicks(gfx::DrawContext& dc, const gfx::PenPtr& pen, const double* xs,
                            const double* ys, const uint8_t* flags, int32_t first,
                            int32_t last) const;

    // --- Cursor stepping ---
    // Samples one cursor key press moves (plain mode).
    int64_t ComputeCursorStep(int64_t visibleSpan, int32_t repeat, bool unitStep) const;
    // The index a cursor key moves to, within first..last. Indexes are 64-bit so that a
    // record's frame positions (beyond 2^31) step as any other; values (when given) hold
    // last + 1 entries.
    int64_t NextPeakRight(const double* values, int64_t first, int64_t last, int64_t current,
                          int64_t visibleFirst, int64_t visibleLast, int32_t repeat, bool plainStep,
                          bool unitStep) const;
    int64_t NextPeakLeft(const double* values, int64_t first, int64_t last, int64_t current,
                         int64_t visibleFirst, int64_t visibleLast, int32_t repeat, bool plainStep,
                         bool unitStep) const;
    bool StepRightByPixels(const double* xValues, int32_t current, int32_t fallback, int32_t count,
                           int32_t minPixels, int32_t& index) const;
    bool StepLeftByPixels(const double* xValues, int32_t current, int32_t fallback, int32_t count,
                          int32_t minPixels, int32_t& index) const;

  protected:
    // A circle of radius r around a pixel (the layer's exclusive bounds).
    static void Circle(gfx::DrawContext& dc, gfx::Point p, int32_t r);

    // The column runs of the last dense drawing, kept so that redrawing allocates nothing.
    std::vector<XColumnRun> runs_;
};

// What a trend's alarm limits add to a trajectory: the limit lines (level and pen) and the
// brush of each point's marker by its y and z value.
class TrajectoryClassifier {
  public:
    virtual ~TrajectoryClassifier() = default;
    virtual std::vector<std::pair<double, gfx::PenPtr>> LimitLines() = 0;
    virtual gfx::BrushPtr BrushFor(double y, double z) = 0;
};

// X/Y plots (orbits, order vectors, phase shifts).
class SignalWindowPolar : public SignalWindow2D {};

class SignalWindowProporcional : public SignalWindow2D {
  public:
    // Band axes take the index range (first .. last + 1), others the fixed range.
    void SetRange(int32_t first, int32_t last, bool roundMax) override;

    // --- Values against their index; each installs its cursor ---
    void DrawCurve(gfx::DrawContext& dc, const gfx::PenPtr& pen, const double* values,
                   int32_t first, int32_t last);
    void DrawCurveTop(gfx::DrawContext& dc, const gfx::PenPtr& pen, const double* values,
                      int32_t first, int32_t last);
    void DrawNeedles(gfx::DrawContext& dc, const gfx::PenPtr& pen, const double* values,
                     int32_t first, int32_t last);
    void DrawBars(gfx::DrawContext& dc, const ColorSet* style, const double* values, int32_t first,
                  int32_t last, const double* markValues, const double* topValues);
    void DrawBandBars(gfx::DrawContext& dc, const double* values, int32_t first, int32_t last);
    void DrawBandBarsMap(gfx::DrawContext& dc, const std::map<int32_t, double>& bands,
                         int32_t firstBand, int32_t lastBand, bool ascending);
    void DrawMinMaxBand(gfx::DrawContext& dc, const gfx::PenPtr& pen, const double* minValues,
                        const double* maxValues, int32_t first, int32_t last);

    bool bandAxis = false;  // the X axis shows bands (set by the band drawings)
};

class SignalWindowCircular : public SignalWindow2D {
  public:
    SignalWindowCircular();

    // out = the point of (radius, angle in radians, counter-clockwise from the right).
    gfx::Point& PointAt(gfx::Point& out, double radius, double angle) const override;
    // The plot leaves room for the angle labels; rings at r, 2r and 3r (r = min side / 6).
    void SetArea(const gfx::Rect& rect, int32_t headerLines, bool withAxes);

    void DrawPolarCurve(gfx::DrawContext& dc, const gfx::PenPtr& pen, const double* radii,
                        const double* angles, int32_t first, int32_t last);
    void DrawRadius(gfx::DrawContext& dc, const gfx::PenPtr& pen, double radius,
                    double angle) const;
    void DrawRadialTicks(gfx::DrawContext& dc, const gfx::PenPtr& pen, const uint8_t* flags,
                         const double* angles, int32_t first, int32_t last) const;
    void DrawGrid(gfx::DrawContext& dc) const;

    int32_t innerRadius = 0;
    int32_t outerRadius = 0;
    int32_t middleRadius = 0;
    int32_t centreX = 0;
    int32_t centreY = 0;

  private:
    // The point at a pixel distance d from the centre.
    gfx::Point PolarPixel(double d, double angle) const;
};
