#pragma once
// The drawing resources of the plot areas: fonts, layout metrics, scheme pens and colours.
//
// Every plot-area operation reaches the program's drawing style through plot_style() and
// the named readers below, so a test fills the style with fixed fonts and metrics once and
// every operation draws with them. The metrics are the value-field metrics of the style
// (measured in the label font when the layout is computed): the tick length, the Y-label
// band, the edge margin, the X-label band, the colour-label band and the axis text height.
//
// UI thread only, like the style itself.

#include <cstdint>

#include "platform/gfx/brush.h"
#include "platform/gfx/colour.h"
#include "platform/gfx/font.h"
#include "platform/gfx/pen.h"
#include "widgets/drawing_style.h"

// The one accessor of the style the plot areas draw with.
DrawingStyle& plot_style();

namespace plot {

// --- Layout metrics (pixels) ---
int32_t TickLength();
int32_t YLabelBand();
int32_t EdgeMargin();
int32_t XLabelBand();
int32_t ColourLabelBand();
int32_t AxisTextHeight();
// The standard line height U of the diagnosis graphs' layouts: the normal font's line
// height, or 30 before the screen layout is set.
int32_t StandardLineHeight();
// The large (soft-key) layout is in use.
bool IsLargeLayout();

// --- Fonts ---
const gfx::FontPtr& axis_font();        // tick labels
const gfx::FontPtr& axis_bold_font();   // values under marker labels
const gfx::FontPtr& small_bold_font();  // header lines of plot areas without axes
const gfx::FontPtr& label_font();       // point read-out labels
const gfx::FontPtr& title_font();       // graph titles

// --- Scheme pens ---
const gfx::PenPtr& cursor_pen();
const gfx::PenPtr& cursor_dotted_pen();
const gfx::PenPtr& cursor_mirrored_pen();
const gfx::PenPtr& cursor_mirrored_dotted_pen();
const gfx::PenPtr& tacho_pen();
const gfx::PenPtr& reference_pen();
const gfx::PenPtr& orbit_arrow_pen();
const gfx::PenPtr& axes_pen();
const gfx::PenPtr& grid_pen();
const gfx::PenPtr& grid_dotted_pen();
const gfx::PenPtr& trigger_pen();
const gfx::PenPtr& fault_freqs_dotted_pen();
const gfx::PenPtr& undefined_value_pen();

// --- Scheme colours ---
gfx::Colour background_colour();
gfx::Colour text_selected_colour();
gfx::Colour fault_freqs_colour();
gfx::Colour cursor_colour();
gfx::Colour orbit_arrow_colour();

// The scheme brushes of the module windows: "background" and "graph not selected", or a
// solid brush of their colour while the scheme has not made them.
gfx::BrushPtr background_brush();
gfx::BrushPtr graph_not_selected_brush();

// The pen and brush of values not tied to a channel ("signal general").
const ColorSet& signal_general_style();

}  // namespace plot
