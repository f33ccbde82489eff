/*
 * Gives names to numbered slots of the drawing style, which is looked up again on every call, so a
 * changed scheme or layout takes effect at the next draw. The font and pen readers return
 * references to the style's own slots; copy the pointer to keep a resource while the style may
 * change. Colours are returned by value.
 */
#include "graphs/plot_style.h"

#include "widgets/drawing_style_names.h"
#include "widgets/layout_record.h"

namespace {

// Scheme pens of the style, in the order the colour scheme builds them.
constexpr size_t kCursorPen = 0;
// These numbers are positions in GraphPens: a change in the scheme's order still compiles but
// draws with the wrong pens. Slots 10 and 12 have no name here.
constexpr size_t kCursorDottedPen = 1;
constexpr size_t kCursorMirroredPen = 2;
constexpr size_t kCursorMirroredDottedPen = 3;
constexpr size_t kTachoPen = 8;
constexpr size_t kReferencePen = 11;
constexpr size_t kOrbitArrowPen = 13;
constexpr size_t kAxesPen = 4;
constexpr size_t kGridDottedPen = 5;
constexpr size_t kGridPen = 6;
constexpr size_t kTriggerPen = 7;
constexpr size_t kFaultFreqsDottedPen = 9;
constexpr size_t kUndefinedValuePen = 14;

// Scheme colours.
constexpr size_t kBackground = 0;
// Colour slots are numbered apart from the pens: the cursor is pen 0 but colour 7, the orbit arrow
// pen 13 but colour 15.
constexpr size_t kTextSelected = 2;
constexpr size_t kCursor = 7;
constexpr size_t kFaultFreqs = 13;
constexpr size_t kOrbitArrow = 15;

// The index is not checked; the readers below pass 0 to 5.
int32_t metric(size_t i) {
    return plot_style().Metrics.valueFieldMetrics[i];
}

const gfx::FontPtr& font(int i) {
    return plot_style().Fonts[size_t(i)];
}

// Hands out the slot as it is, without the fallback that the brush readers have.
const gfx::PenPtr& pen(size_t i) {
    return plot_style().GraphPens[i];
}

}  // namespace

DrawingStyle& plot_style() {
    return drawing_style();
}

namespace plot {

int32_t TickLength() {
    return metric(0);
}
int32_t YLabelBand() {
    return metric(1);
}
int32_t EdgeMargin() {
    return metric(2);
}
int32_t XLabelBand() {
    return metric(3);
}
int32_t ColourLabelBand() {
    return metric(4);
}
int32_t AxisTextHeight() {
    return metric(5);
}
int32_t StandardLineHeight() {
    // Layouts are built from this height, so zero or a negative value must not get through.
    const int32_t h = plot_style().Metrics.normalLineHeight;
    return h > 0 ? h : 30;
}
bool IsLargeLayout() {
    // Comes from the layout record, not through plot_style(), so a test that fills only the style
    // does not control it.
    return layout_record().layout == LayoutRecord::kSoftKeyLayout;
}

const gfx::FontPtr& axis_font() {
    return font(style::FontLabel);
}
const gfx::FontPtr& axis_bold_font() {
    return font(style::FontLabelBold);
}
const gfx::FontPtr& small_bold_font() {
    return font(style::FontSmallBold);
}
const gfx::FontPtr& label_font() {
    return font(style::FontNormal);
}
const gfx::FontPtr& title_font() {
    return font(style::FontLarge);
}

const gfx::PenPtr& cursor_pen() {
    return pen(kCursorPen);
}
const gfx::PenPtr& cursor_dotted_pen() {
    return pen(kCursorDottedPen);
}
const gfx::PenPtr& cursor_mirrored_pen() {
    return pen(kCursorMirroredPen);
}
const gfx::PenPtr& cursor_mirrored_dotted_pen() {
    return pen(kCursorMirroredDottedPen);
}
const gfx::PenPtr& tacho_pen() {
    return pen(kTachoPen);
}
const gfx::PenPtr& reference_pen() {
    return pen(kReferencePen);
}
const gfx::PenPtr& orbit_arrow_pen() {
    return pen(kOrbitArrowPen);
}
const gfx::PenPtr& axes_pen() {
    return pen(kAxesPen);
}
const gfx::PenPtr& grid_pen() {
    return pen(kGridPen);
}
const gfx::PenPtr& grid_dotted_pen() {
    return pen(kGridDottedPen);
}
const gfx::PenPtr& trigger_pen() {
    return pen(kTriggerPen);
}
const gfx::PenPtr& fault_freqs_dotted_pen() {
    return pen(kFaultFreqsDottedPen);
}
const gfx::PenPtr& undefined_value_pen() {
    return pen(kUndefinedValuePen);
}

gfx::Colour background_colour() {
    return plot_style().GraphColors[kBackground];
}
gfx::Colour text_selected_colour() {
    return plot_style().GraphColors[kTextSelected];
}
gfx::Colour fault_freqs_colour() {
    return plot_style().GraphColors[kFaultFreqs];
}

gfx::Colour cursor_colour() {
    return plot_style().GraphColors[kCursor];
}
gfx::Colour orbit_arrow_colour() {
    return plot_style().GraphColors[kOrbitArrow];
}

const ColorSet& signal_general_style() {
    // Also the fallback for probe markers whose channel has no colours of its own.
    return plot_style().Markers.general;
}

gfx::BrushPtr background_brush() {
    const DrawingStyle& s = plot_style();
    // The fallback brush is made anew on each call and not stored, so the scheme's own brush is
    // used as soon as it exists.
    return s.GraphBrushes[0] ? s.GraphBrushes[0] : gfx::Brush::Create(s.GraphColors[0]);
}

gfx::BrushPtr graph_not_selected_brush() {
    const DrawingStyle& s = plot_style();
    // Brush slot 2 pairs with colour slot 6; unlike the background, the two numbers differ.
    return s.GraphBrushes[2] ? s.GraphBrushes[2] : gfx::Brush::Create(s.GraphColors[6]);
}

}  // namespace plot
