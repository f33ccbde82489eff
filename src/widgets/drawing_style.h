#pragma once
// DrawingStyle: the one global object that holds every shared drawing resource of the
// user interface, so windows select these members instead of making their own for the
// same roles: the list-cell metrics, the face name, the graph colour scheme with its pens
// and brushes, the general palette with its brushes and pens, the soft-key panel frame,
// sixteen named fonts, eight sized fonts, six marker colour sets, and the layout metrics
// of the screen (text heights, the work area, the classic side and bottom buttons, value
// fields). Two font tables of 30 fonts stand beside it (FontTableNormal, FontTableBold).
// The role of each indexed member is named in drawing_style_names.h.
//
// compute_layout_metrics fills it once the layout record (layout_record.h) and the skin
// (skin.h) are loaded and the main window is placed; apply_graph_color_scheme refills the
// graph colour members whenever the colour scheme changes. Members are shared immutable
// objects (gfx pens, brushes and fonts): rebuilding one replaces the shared pointer, and
// the old object goes when nothing holds it any more.
//
// Sizes in points (and tenths of a point) become pixel heights at 96 dpi through Windows'
// rounded multiply-divide (22.5 points is 30 pixels). A font's "character height" as the
// metrics use it is its text height (ascent + descent).
//
// Layouts: 2 stands for the soft-key layout, 0 and 1 for the classic layout (the layout
// record holds every level as 0, 1 or 2).
//
// UI thread only; members are read without locks and rebuilt only on the UI thread.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/gfx/brush.h"
#include "platform/gfx/colour.h"
#include "platform/gfx/font.h"
#include "platform/gfx/font_table.h"
#include "platform/gfx/geometry.h"
#include "platform/gfx/pen.h"
#include "system/gui/skin_resources.h"

struct SchemeColours;

// A colour with its solid brush and 1-pixel pen, and a contrast colour (each channel moved
// 70 towards the middle) with its own brush and pen.
struct ColorSet {
    gfx::Colour colour;
    gfx::BrushPtr brush;
    gfx::PenPtr pen;
    gfx::Colour contrast;
    gfx::BrushPtr contrastBrush;
    gfx::PenPtr contrastPen;

    // Replaces all six members.
    void Set(gfx::Colour c);
};

// Each channel moved by amount towards the middle: a channel of at most 128 grows, a
// larger one shrinks; the result wraps within 8 bits.
gfx::Colour shift_color(gfx::Colour c, int amount);

// A font of the value fields with the size of the sample "888888.888e+888MMM
// 888888.888e+888M" in it.
struct SizedFont {
    gfx::FontPtr font;
    int32_t width = 0;
    int32_t height = 0;
};

// The six marker colour sets: the general signal colour, its light form, the four
// signals.
struct MarkerSets {
    ColorSet general;
    ColorSet generalLight;
    std::array<ColorSet, 4> signal;
};

// The screen's layout metrics (pixels).
struct LayoutMetrics {
    // Text heights of the normal, small, large and label fonts.
    int32_t fontNormalHeight = 0;
    int32_t fontSmallHeight = 0;
    int32_t fontLargeHeight = 0;
    int32_t fontLabelHeight = 0;
    // The work area (r6600::screen_area()) and its derived sizes.
    int32_t workWidth = 0;
    int32_t workHeight = 0;
    int32_t workHeight34 = 0;  // three quarters
    int32_t workMargin = 10;
    int32_t workInnerWidth = 0;  // width - 2 margins
    int32_t workHalfHeight = 0;
    int32_t buttonTextWidth = 0;  // "MCONTINUEM" in the small font
    int32_t smallLines3 = 0;
    int32_t normalLineHeight = 0;
    // Measured in the label font: 5, 5 + W1, 5, 5 + H1, 5 + W2, H1, W1, W3 with W1 x H1 the
    // size of "+888888.88888", W2 the width of "+8888.8" and W3 of "88888".
    std::array<int32_t, 8> valueFieldMetrics{};
    int32_t dialogTop = 2;
    int32_t skinLineWidth = 0;       // the frame pen's width
    int32_t buttonPictureInset = 0;  // beside a side button's caption: 11 classic, 0 soft keys
    int32_t titleLineHeight = 0;     // the normal font's line height
    // The record-preview strip: the label font's height times the layout record's rows.
    int32_t recordPreviewStripHeight = 0;
    // The classic layout's buttons (client coordinates); all -1 in the soft-key layout.
    std::array<gfx::Rect, 5> leftButtons{};
    std::array<gfx::Rect, 5> rightButtons{};
    std::array<gfx::Rect, 5> bottomButtons{};
};

class DrawingStyle {
  public:
    static constexpr int kColorCount = 60;
    static constexpr int kGraphColorCount = 36;

    // 12; the widest of the three row marks in the normal font + 2; 5; the normal font's
    // height (soft keys: at least the value and small fonts' heights together); 6.
    std::array<int32_t, 5> CellMetrics{};
    std::wstring UiFace;  // "Arial" classic, "Calibri" soft keys
    std::array<gfx::Colour, kGraphColorCount> GraphColors{};
    std::array<gfx::PenPtr, 16> GraphPens{};
    std::array<gfx::BrushPtr, 8> GraphBrushes{};
    std::array<gfx::Colour, kColorCount> Colors{};
    std::array<gfx::BrushPtr, 24> Brushes{};
    std::array<std::array<gfx::BrushPtr, 3>, 3> SelectBrushes{};
    gfx::BrushPtr SelectMarkerBrush;  // Colors[56]
    std::array<gfx::BrushPtr, 20> LevelBrushes{};
    gfx::BrushPtr GraphShadeBrush;  // the graph background moved 40 towards the middle
    std::array<gfx::PenPtr, 12> Pens{};
    int32_t FrameWidth = 0;
    gfx::PenPtr FramePen;
    std::array<gfx::FontPtr, 16> Fonts{};
    std::array<SizedFont, 8> SizedFonts{};
    MarkerSets Markers;
    LayoutMetrics Metrics;
};

DrawingStyle& drawing_style();
gfx::FontTable& FontTableNormal();
gfx::FontTable& FontTableBold();
// The skin resources of the diagram painters, filled from the style by
// compute_layout_metrics.
SkinResources& program_skin_resources();

// Fills the whole style for the layout record's layout: the graph colour scheme, the face,
// palette, brushes and pens, the fonts and font tables, the text heights, the cell metrics,
// the work area (r6600::screen_area()) with the classic buttons (which log "side buttos
// tops %s" and "bottom buttos lefts %s"), the work and value-field metrics and last the
// key font fitted into the clock strip. Run after the layout record is applied, the main
// window placed and the skin loaded; again after a layout change.
void compute_layout_metrics();

// Fills the graph colour members from the configured scheme (the display record,
// display_settings.h: "color scheme" 0 dark, 1 light, otherwise the file of "color scheme
// name", read over the current colours; a missing file sets the record's choice to 0 with
// an empty name, tells the program through the record's dropped-scheme hook and gives the
// dark colours), then rebuilds their pens and brushes.
void apply_graph_color_scheme();
// The graph colours in use: what a colour-scheme file written now would hold.
SchemeColours current_graph_colours();

// --- Fonts ---------------------------------------------------------------------------

// A font of a size in points: character height points x 96 / 72 (rounded).
gfx::FontPtr create_font_points(std::wstring_view face, int points, bool bold);
// A point font of the style's face in tenths of a point.
gfx::FontPtr create_point_font(int tenths, bool bold);
// A font of the style's face whose cell (ascent + descent) is the given pixel height.
gfx::FontPtr create_ui_font_pixels(int cellHeight, bool bold);
// The font of the face at start_points, then one point smaller at a time while the sample
// is wider or taller than the box; sizes down to 2 points are measured, and when 2 points
// does not fit either the font ends at 1 point.
gfx::FontPtr fit_font_to_sample(std::wstring_view sample, gfx::Size box, std::wstring_view face,
                                int startPoints, bool bold);
