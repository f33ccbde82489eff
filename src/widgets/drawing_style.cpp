/*
 * Builds the colours, pens, brushes, fonts and screen measurements that the widgets share, for the
 * classic and the soft-key layouts. compute_layout_metrics runs the whole build in a fixed order:
 * graph scheme, face, palette, fonts, then the button rectangles and work area measured with those
 * fonts. apply_graph_color_scheme can also run alone when only the graph colours change. The steps
 * pass their results through the shared style, layout record, screen area and font tables, so a
 * step moved earlier would read values left from the previous build.
 */
#include "widgets/drawing_style.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/app_constants.h"
#include "core/display_settings.h"
#include "core/log_sink.h"
#include "platform/ui/window.h"
#include "system/gui/text_measure.h"
#include "system/settings_records.h"
#include "widgets/color_scheme.h"
#include "widgets/drawing_style_names.h"
#include "widgets/layout_record.h"
#include "widgets/main_window_link.h"
#include "widgets/skin.h"

namespace {

// Colours written as 0xRRGGBB.
constexpr auto hex = gfx::Colour::FromPixel;

constexpr wchar_t kClassicFace[] = L"Arial";
constexpr wchar_t kSoftKeyFace[] = L"Calibri";
constexpr wchar_t kKeyFace[] = L"Roboto Condensed";
constexpr wchar_t kIconTextSample[] = L"VYVAZOVANI";
constexpr int kIconTextMaxWidth = 96;
constexpr int kIconTextMaxCellHeight = 26;
constexpr int kMaxIconFontPoints = 1000;
constexpr wchar_t kClockSample[] = L"88:88 m.m.\n88.88.8888";
constexpr int kKeyFontStartPoints = 14;
constexpr wchar_t kSizedFontSample[] = L"888888.888e+888MMM 888888.888e+888M";

// The palette entries that differ between the layouts: {classic, soft keys}. Entries 15 to
// 19 are the skin's colours.
struct PaletteEntry {
    uint32_t classic;
    uint32_t soft;
};
// The position in this table is the colour's number: kBrushColours, the select brushes and the
// pens in set_palette all refer to it, so a row inserted in the middle would shift their colours.
// The zeros at 15 to 19 are placeholders that set_palette overwrites.
constexpr std::array<PaletteEntry, DrawingStyle::kColorCount> kPalette{{
    {0x000000, 0x000000},
    {0xFFFFFF, 0xFFFFFF},
    {0x0078D7, 0x0078D7},
    {0xFF0000, 0xFF0000},
    {0x000000, 0x000000},
    {0xFFFFFF, 0xFFFFFF},
    {0xFF0000, 0xFF0000},
    {0xC0C0C0, 0xC0C0C0},
    {0x0000FF, 0x0000FF},
    {0xEBEBEB, 0xEBEBEB},
    {0x0000FF, 0x0000FF},
    {0xECE9D8, 0xECE9D8},
    {0x81B528, 0x81B528},
    {0xE6E600, 0xE6E600},
    {0xE60000, 0xE60000},
    {0, 0},
    {0, 0},
    {0, 0},
    {0, 0},
    {0, 0},
    {0x00FFFF, 0x00FFFF},
    {0xFF0000, 0xFF0000},
    {0x000000, 0x000000},
    {0x969696, 0x969696},
    {0xFF0000, 0xFF0000},
    {0x00B400, 0x00B400},
    {0xFFFA0A, 0xFFFA0A},
    {0xFF0000, 0xFF0000},
    {0x000000, 0x000000},
    {0x1E1E1E, 0x1E1E1E},
    {0xFFFFFF, 0xFFFFFF},
    {0xFFFACD, 0xFFFACD},
    {0xC0C0C0, 0xC0C0C0},
    {0xECE9D8, 0x707070},
    {0xECE9D8, 0xCFCFCF},
    {0xECE9D8, 0x9E9E9E},
    {0x6D6D6D, 0x6D6D6D},
    {0xFFFFFF, 0xCFCFCF},
    {0xE5FFF1, 0xCFCFCF},
    {0xE5FFF1, 0x48A9C5},
    {0x0078D7, 0x48A9C5},
    {0x0078D7, 0x48A9C5},
    {0x0078D7, 0x007A94},
    {0x000000, 0x000000},
    {0x000000, 0x000000},
    {0x000000, 0x000000},
    {0xFFFF00, 0x000000},
    {0xFFFF00, 0x000000},
    {0xFFFF00, 0xFFFFFF},
    {0xFF0000, 0x004A0E},
    {0xC0C0C0, 0x9E9E9E},
    {0xC0C0C0, 0x9E9E9E},
    {0xC0C0C0, 0x727272},
    {0xF07746, 0x48A9C5},
    {0xF07746, 0x48A9C5},
    {0xF07746, 0x007A94},
    {0xF04D2E, 0xCC0000},
    {0x9E9E9E, 0x9E9E9E},
    {0xFFFFFF, 0xFFFFFF},
    {0x000000, 0x000000},
}};

// The palette entries of Brushes 0 to 23.
constexpr std::array<int, 24> kBrushColours{33, 34, 35, 2,  1,  0,  4, 5, 9,  10, 11, 12,
                                            13, 14, 15, 17, 20, 21, 6, 7, 25, 26, 27, 29};

// Green through yellow to red.
constexpr std::array<uint32_t, 20> kLevelColours{0x00FF00, 0x00FF00, 0x40FF00, 0x60FF00, 0x80FF00,
                                                 0xA0FF00, 0xC0FF00, 0xE0FF00, 0xFFFF00, 0xFFFF00,
                                                 0xFFFF00, 0xFFE000, 0xFFC000, 0xFFA000, 0xFF8000,
                                                 0xFF6000, 0xFF4000, 0xFF0000, 0xFF0000, 0xFF0000};

// The classic side-button tops and bottom-button lefts of layouts 0 and 1 at their
// initial window size.
constexpr std::array<std::array<int32_t, 5>, 2> kClassicSideTops{
    {{4, 125, 246, 367, 488}, {32, 186, 340, 494, 648}}};
// Besides being the positions at the initial size, the first and last entries give classic_row the
// distance it stretches or shrinks at other sizes: 618 - 90 = 528 pixels for the first row.
constexpr std::array<std::array<int32_t, 5>, 2> kClassicBottomLefts{
    {{90, 222, 354, 486, 618}, {93, 305, 517, 731, 943}}};

gfx::PenPtr solid(int width, gfx::Colour c) {
    return gfx::Pen::Create(gfx::PenStyle::Solid, width, c);
}
gfx::PenPtr dotted(gfx::Colour c) {
    return gfx::Pen::Create(gfx::PenStyle::Dot, 1, c);
}

// A null font counts as height 0, so the metrics can be computed even when a font could not be
// made.
int height_of(const gfx::FontPtr& font) {
    return font ? font->Metrics().height : 0;
}

std::wstring joined(const std::vector<int32_t>& values) {
    std::wstring out;
    for (size_t i = 0; i < values.size(); ++i) {
        if (i > 0)
            out += L", ";
        out += std::to_wstring(values[i]);
    }
    return out;
}

// The marker order here (general, light general, then the four signals) must match the indices in
// set_scheme, because a scheme read here can be handed back there.
SchemeColours current_scheme(const DrawingStyle& s) {
    SchemeColours c;
    c.graph = s.GraphColors;
    c.markers = {s.Markers.general.colour,   s.Markers.generalLight.colour,
                 s.Markers.signal[0].colour, s.Markers.signal[1].colour,
                 s.Markers.signal[2].colour, s.Markers.signal[3].colour};
    return c;
}

void set_scheme(DrawingStyle& s, const SchemeColours& c) {
    s.GraphColors = c.graph;
    s.Markers.general.Set(c.markers[0]);
    s.Markers.generalLight.Set(c.markers[1]);
    for (size_t i = 0; i < s.Markers.signal.size(); ++i)
        s.Markers.signal[i].Set(c.markers[2 + i]);
    const auto& g = s.GraphColors;
    // A pen or brush keeps the colour it was created with, so changing GraphColors alone would
    // leave the graph drawn in the old colours; all of them are made anew here.
    s.GraphPens = {solid(1, g[7]),  dotted(g[7]),    solid(1, g[8]),  dotted(g[8]),
                   solid(1, g[9]),  dotted(g[10]),   solid(1, g[10]), solid(3, g[11]),
                   solid(1, g[12]), dotted(g[13]),   solid(1, g[13]), solid(1, g[14]),
                   solid(2, g[14]), solid(2, g[15]), solid(2, g[16]), solid(1, g[19])};
    constexpr std::array<int, 6> kBrushIndices{0, 5, 6, 13, 15, 18};
    // Slot i takes graph colour kBrushIndices[i], so slot 2 is made from graph colour 6. The two
    // palette brushes in the same array are filled by set_palette instead.
    for (size_t i = 0; i < kBrushIndices.size(); ++i)
        s.GraphBrushes[i] = gfx::Brush::Create(g[size_t(kBrushIndices[i])]);
    // The shade is derived from graph colour 0 and so follows the scheme: a black background gives
    // 40 per channel, a white one 215.
    s.GraphShadeBrush = gfx::Brush::Create(shift_color(g[0], 40));
}

void set_palette(DrawingStyle& s, bool soft) {
    const Skin& sk = skin();
    for (size_t i = 0; i < kPalette.size(); ++i)
        s.Colors[i] = hex(soft ? kPalette[i].soft : kPalette[i].classic);
    // The skin's colours must be in place before the brushes below, since kBrushColours refers to
    // entries 15 and 17.
    s.Colors[15] = sk.mainScreenColour;
    s.Colors[16] = sk.textColour;
    s.Colors[17] = sk.keyboardColour;
    s.Colors[18] = sk.keyboardTextColour;
    s.Colors[19] = sk.keyboardBorderColour;

    const auto& c = s.Colors;
    for (size_t i = 0; i < kBrushColours.size(); ++i)
        s.Brushes[i] = gfx::Brush::Create(c[size_t(kBrushColours[i])]);
    // Each row takes three neighbouring palette entries from its start in kFirst: row 1 uses 40,
    // 41 and 42, row 2 uses 53, 54 and 55. Entry 56, right after them, is the marker brush.
    for (size_t row = 0; row < 3; ++row) {
        constexpr std::array<int, 3> kFirst{37, 40, 53};
        for (size_t i = 0; i < 3; ++i)
            s.SelectBrushes[row][i] = gfx::Brush::Create(c[size_t(kFirst[row]) + i]);
    }
    s.SelectMarkerBrush = gfx::Brush::Create(c[56]);
    for (size_t i = 0; i < kLevelColours.size(); ++i)
        s.LevelBrushes[i] = gfx::Brush::Create(hex(kLevelColours[i]));
    s.GraphBrushes[style::Palette30Brush] = gfx::Brush::Create(c[30]);
    s.GraphBrushes[style::Palette31Brush] = gfx::Brush::Create(c[31]);
    s.Pens = {solid(3, c[8]),   solid(3, c[3]),
              solid(1, c[8]),   gfx::Pen::Create(gfx::PenStyle::InsideFrame, 3, c[2]),
              solid(1, c[2]),   solid(1, c[0]),
              gfx::Pen::Null(), solid(1, c[22]),
              dotted(c[22]),    solid(1, c[21]),
              solid(1, c[28]),  dotted(c[32])};
    // The frame width comes from the layout record, so the record must be filled before the style
    // is built; the frame pen and skinLineWidth both use it.
    s.FrameWidth = layout_record().frameWidth;
    s.FramePen = solid(s.FrameWidth, c[style::KeyboardBorderColour]);
}

// The launcher's icon text font: classic layouts shrink it in tenths of its size until
// the sample fits 96 pixels (at most down to a tenth); the soft-key layout caps its cell
// at 26 pixels. A skin's size beyond +-1000 points counts as 1000.
gfx::FontPtr icon_text_font(bool soft) {
    // The size comes from the skin file; no font of the text layer is larger.
    const int points = std::clamp(skin().iconFontHeight, -kMaxIconFontPoints, kMaxIconFontPoints);
    if (soft) {
        gfx::FontPtr font = create_font_points(drawing_style().UiFace, points, false);
        // The cell height is checked on the finished font, because the size in points does not
        // tell the height in pixels; only a font that is too tall is replaced.
        if (height_of(font) > kIconTextMaxCellHeight)
            font = create_ui_font_pixels(kIconTextMaxCellHeight, false);
        return font;
    }
    gfx::FontPtr font = create_font_points(drawing_style().UiFace, points, true);
    // Sizes of zero or below are used as they are: the loop below works on a positive size that it
    // can reduce.
    if (points <= 0)
        return font;
    // points * k is in tenths of a point, so k = 9 means nine tenths of the size: 20 points
    // becomes 180 tenths (18 points), then 160, down to 20 (2 points) at k = 1. That last font is
    // returned even if the sample is still too wide. The clamp above keeps the product small.
    for (int k = 9; k >= 1 && measure_text_with_font(font, kIconTextSample).cx > kIconTextMaxWidth;
         --k)
        font = create_point_font(points * k, true);
    return font;
}

void set_fonts(DrawingStyle& s, int32_t layout) {
    // Every layout number from kSoftKeyLayout up counts as a soft-key layout here.
    const bool soft = layout >= LayoutRecord::kSoftKeyLayout;
    // Classic sizes first, soft-key sizes second (tenths of a point).
    auto point_font = [&](int classic, int softKeys, bool bold) {
        // create_point_font reads the face from the shared style and not from s, so UiFace must
        // already be set for this layout.
        return create_point_font(soft ? softKeys : classic, bold);
    };
    auto& f = s.Fonts;
    f[style::FontValue] = point_font(140, 140, false);
    f[style::FontNormal] = point_font(140, 150, false);
    f[style::FontNormalBold] = point_font(140, 150, true);
    f[style::FontSmall] = point_font(120, 130, false);
    f[style::FontSmallBold] = point_font(120, 130, true);
    f[style::FontLarge] = point_font(150, 225, false);
    f[style::FontTiny] = point_font(80, 80, false);
    f[style::FontMini] = point_font(90, 100, false);
    f[style::FontLabel] = point_font(100, 120, false);
    f[style::FontLabelBold] = point_font(100, 120, true);
    // Only kClassicLayout has the small title; the other classic layout shares 16 points with the
    // soft-key ones.
    const int title = layout == LayoutRecord::kClassicLayout ? 120 : 160;
    f[style::FontTitle] = create_point_font(title, false);
    f[style::FontTitleBold] = create_point_font(title, true);
    f[style::FontBigValue] = icon_text_font(soft);
    if (soft) {
        f[style::FontClock] = create_font_points(kKeyFace, 20, false);
        // Fitted into the clock strip once the work area is known.
        f[style::FontClockFit] = create_font_points(kKeyFace, kKeyFontStartPoints, false);
        f[style::FontClockSmall] = create_font_points(kKeyFace, 10, false);
    } else {
        f[style::FontClock] = create_point_font(200, true);
        f[style::FontClockFit] = create_point_font(120, true);
        f[style::FontClockSmall] = create_point_font(100, true);
    }

    // Both tables are rebuilt with the new face at each layout change. set_program_skin_resources
    // picks its fonts from the normal one and therefore has to run later.
    FontTableNormal().Build(s.UiFace, 400);
    FontTableBold().Build(s.UiFace, 700);
    for (size_t i = 0; i < s.SizedFonts.size(); ++i) {
        SizedFont& sized = s.SizedFonts[i];
        // Sizes rise in steps of five points: 10, 15, 20 and so on. The sample's extent is stored
        // with each font, so a user can choose a size without measuring again.
        sized.font = create_font_points(s.UiFace, 10 + 5 * int(i), false);
        const gfx::Size extent = measure_text_with_font(sized.font, kSizedFontSample);
        sized.width = extent.cx;
        sized.height = extent.cy;
    }
}

// One classic row of five buttons: the setting's list when it holds five values, the
// layout's table at the window's initial size, otherwise the buttons spread evenly from
// the table's first position over the span the window gained or lost, each button at most
// its size and shrunk so that gap pixels stay between them.
struct ClassicRow {
    std::vector<int32_t> starts;
    int32_t size = 0;
};
ClassicRow classic_row(const std::wstring& text, const std::array<int32_t, 5>& table,
                       bool reference, int32_t client, int32_t initial, int32_t size, int32_t gap) {
    // A list of any length other than five, an empty one included, is ignored as a whole and the
    // table takes over.
    ClassicRow row{parse_layout_list(text), size};
    // Five values from the setting win at every window size; they are not scaled, and the button
    // size stays as passed in.
    if (row.starts.size() == table.size())
        return row;
    row.starts.assign(table.begin(), table.end());
    if (reference)
        return row;
    const int32_t first = table[0];
    // The span runs from the start of the first button to the end of the last. With starts 4 to
    // 488, size 100 and a window 100 pixels smaller than its initial size, it is -100 + 484 + 100
    // = 484.
    const int32_t span = client - initial + (table[4] - first) + size;
    // Continuing with a gap of 20: (484 - 80) / 5 = 80, so the buttons shrink from 100 to 80. In a
    // larger window the result exceeds size and min keeps 100.
    row.size = std::min(size, (span - 4 * gap) / 5);
    // The step is then (484 - 80) / 4 = 101 and the starts are 4, 105, 206, 307 and 408, with the
    // last button ending at 488. Integer division can leave up to three pixels unused at the end.
    const int32_t step = (span - row.size) / 4;
    for (int32_t i = 0; i < 5; ++i)
        row.starts[size_t(i)] = first + i * step;
    return row;
}

// The classic side and bottom buttons and the work area between them.
void layout_classic_buttons(DrawingStyle& s, LayoutRecord& record, gfx::Size client,
                            r6600::ScreenArea& area) {
    LayoutMetrics& m = s.Metrics;
    const size_t mode = record.layout == LayoutRecord::kSideButtonLayout ? 1 : 0;
    // Both dimensions must match: when only the width changed, the side buttons are also computed
    // by the spread, not taken from the table.
    const bool reference = client.cx == record.initialWidth && client.cy == record.initialHeight;
    // The gaps follow the small clock font, a third larger between the side buttons; the fonts
    // must therefore be built before this runs.
    const int32_t f = height_of(s.Fonts[style::FontClockSmall]);
    const LayoutSettings& texts = layout_settings();
    const ClassicRow side =
        classic_row(texts.sideButtonsTops, kClassicSideTops[mode], reference, client.cy,
                    record.initialHeight, record.sideButtonsHeight, f * 4 / 3);
    const ClassicRow bottom =
        classic_row(texts.bottomButtonsLefts, kClassicBottomLefts[mode], reference, client.cx,
                    record.initialWidth, record.bottomButtonsWidth, f);
    const std::vector<int32_t>& tops = side.starts;
    const std::vector<int32_t>& lefts = bottom.starts;
    const int32_t buttonHeight = side.size;
    const int32_t buttonWidth = bottom.size;
    // The left and right columns share their tops, and the right and bottom buttons are placed
    // from the client's far edges, so they stay attached to them when the window grows.
    for (size_t i = 0; i < 5; ++i) {
        m.leftButtons[i] = {0, tops[i], record.leftButtonsWidth, tops[i] + buttonHeight};
        m.rightButtons[i] = {client.cx - record.rightButtonsWidth, tops[i], client.cx,
                             tops[i] + buttonHeight};
        m.bottomButtons[i] = {lefts[i], client.cy - record.bottomButtonsHeight,
                              lefts[i] + buttonWidth, client.cy};
    }
    utils::log_format(L"side buttos tops %s", joined(tops));
    utils::log_format(L"bottom buttos lefts %s", joined(lefts));
    // The record receives the positions really used, whether from setting, table or spread, so
    // that its readers agree with the rectangles above.
    record.sideButtonTops = tops;
    record.bottomButtonLefts = lefts;
    record.rightKeyTops.clear();

    // The first button of each group stands for its whole column or row, as they share these
    // edges. With side buttons 100 wide in an 800 wide client, the area runs from 104 to 696,
    // leaving 4 pixels free on each side.
    area.left = m.leftButtons[0].right + 4;
    area.right = m.rightButtons[0].left - 4;
    area.top = 0;
    area.bottom = m.bottomButtons[0].top - 1;
}

// Takes finished colours and fonts from the style and the normal font table, so it must run again
// after each rebuild or its readers keep the former ones.
void set_program_skin_resources(const DrawingStyle& s) {
    SkinResources& r = program_skin_resources();
    r.axisColour = s.Colors[0].ToColorRef();
    r.gridColour = s.Colors[23].ToColorRef();
    r.markerColour = s.Colors[21].ToColorRef();
    r.backgroundColour = s.Colors[1].ToColorRef();
    r.diagramFont = s.Fonts[style::FontLabel];
    // Graded by one point from 8 points; the fitting ones from 8 to 20 points.
    const gfx::FontTable& table = FontTableNormal();
    for (size_t i = 0; i < r.gradedFonts.size(); ++i)
        r.gradedFonts[i] = table.At(int(i));
    constexpr std::array<int, 6> kFitEntries{0, 2, 4, 6, 8, 12};
    for (size_t i = 0; i < r.fitFonts.size(); ++i)
        r.fitFonts[i] = table.At(kFitEntries[i]);
}

}  // namespace

// Sets the colour and everything derived from it together; assigning colour directly would leave
// the brushes, pens and contrast behind.
void ColorSet::Set(gfx::Colour c) {
    colour = c;
    brush = gfx::Brush::Create(c);
    pen = solid(1, c);
    contrast = shift_color(c, 70);
    contrastBrush = gfx::Brush::Create(contrast);
    contrastPen = solid(1, contrast);
}

gfx::Colour shift_color(gfx::Colour c, int amount) {
    // Dark channels go up and light ones down, so the result differs visibly from the source: with
    // amount 70, 128 becomes 198 and 129 becomes 59. For amounts from 0 to 127 no channel leaves 0
    // to 255; a larger one could wrap in the cast.
    auto channel = [amount](uint8_t v) { return uint8_t(v <= 128 ? v + amount : v - amount); };
    return gfx::Colour(channel(c.r), channel(c.g), channel(c.b));
}

DrawingStyle& drawing_style() {
    // Created at the first call and empty of fonts and colours from this code until
    // compute_layout_metrics has filled it.
    static DrawingStyle style;
    return style;
}

gfx::FontTable& FontTableNormal() {
    static gfx::FontTable table;
    return table;
}

gfx::FontTable& FontTableBold() {
    static gfx::FontTable table;
    return table;
}

SkinResources& program_skin_resources() {
    static SkinResources resources;
    return resources;
}

gfx::FontPtr create_font_points(std::wstring_view face, int points, bool bold) {
    return gfx::Font::FromPoints(std::wstring(face), points, bold);
}

gfx::FontPtr create_point_font(int tenths, bool bold) {
    // The face is read at the moment of the call, so fonts made before a layout change keep the
    // face they were created with.
    return gfx::Font::FromPointTenths(drawing_style().UiFace, tenths, bold);
}

gfx::FontPtr create_ui_font_pixels(int cellHeight, bool bold) {
    return gfx::Font::Create(drawing_style().UiFace, cellHeight, bold ? 700 : 400);
}

gfx::FontPtr fit_font_to_sample(std::wstring_view sample, gfx::Size box, std::wstring_view face,
                                int startPoints, bool bold) {
    // Tries each whole size downwards and returns the first, hence largest, at which both width
    // and height fit. One point is the last resort and is returned unmeasured, so a very small box
    // can still be exceeded; a start below 2 goes straight to it.
    for (int points = startPoints; points >= 2; --points) {
        gfx::FontPtr font = create_font_points(face, points, bold);
        const gfx::Size extent = measure_text_with_font(font, sample);
        if (extent.cx <= box.cx && extent.cy <= box.cy)
            return font;
    }
    return create_font_points(face, 1, bold);
}

void apply_graph_color_scheme() {
    DrawingStyle& s = drawing_style();
    const r6600::DisplaySettings& settings = r6600::display_settings();
    SchemeColours colours;
    if (settings.colorScheme == 0) {
        colours = dark_scheme();
    } else if (settings.colorScheme == 1) {
        colours = light_scheme();
    } else {
        // The loader is given the colours now in use to write into. During a full build these are
        // the dark scheme's, set just before; in a call on its own they are those of the scheme
        // shown so far.
        colours = current_scheme(s);
        if (!load_color_scheme_file(color_scheme_path(settings.colorSchemeName), colours)) {
            // The scheme is gone: the dark one stands in for it from now on, in the record
            // and, through the hook, in the program's settings.
            r6600::DisplaySettings dropped = settings;
            // The index and the name are dropped together, and the record is replaced before the
            // hook runs, so code called by the hook already finds scheme 0. The next call then
            // takes the dark branch without trying the file again.
            dropped.colorScheme = 0;
            dropped.colorSchemeName.clear();
            r6600::set_display_settings(dropped);
            r6600::notify_color_scheme_dropped();
            colours = dark_scheme();
        }
    }
    set_scheme(s, colours);
}

SchemeColours current_graph_colours() {
    return current_scheme(drawing_style());
}

void compute_layout_metrics() {
    DrawingStyle& s = drawing_style();
    LayoutRecord& record = layout_record();
    const bool soft = record.IsSoftKeyLayout();

    // Gives the style a complete scheme first, because apply_graph_color_scheme starts from the
    // current colours when it loads a named one.
    set_scheme(s, dark_scheme());
    apply_graph_color_scheme();
    // The face has to be set before set_fonts, whose helpers read it from the shared style.
    s.UiFace = soft ? kSoftKeyFace : kClassicFace;
    set_palette(s, soft);
    set_fonts(s, record.layout);

    LayoutMetrics& m = s.Metrics;
    m.fontNormalHeight = height_of(s.Fonts[style::FontNormal]);
    m.fontSmallHeight = height_of(s.Fonts[style::FontSmall]);
    m.fontLargeHeight = height_of(s.Fonts[style::FontLarge]);
    m.fontLabelHeight = height_of(s.Fonts[style::FontLabel]);

    const ui::Window* main = main_window();
    const gfx::Rect client = main ? main->GetClientRect() : gfx::Rect();

    int32_t widestMark = 0;
    for (std::wstring_view mark : r6600::kRowMarks)
        widestMark =
            std::max(widestMark, measure_text_with_font(s.Fonts[style::FontNormal], mark).cx);
    int32_t rowHeight = m.fontNormalHeight;
    // A soft-key row must hold a value line above a small line: with heights 24 for normal, 22 for
    // value and 18 for small, the row becomes 40 rather than 24.
    if (soft)
        rowHeight = std::max(rowHeight, height_of(s.Fonts[style::FontValue]) + m.fontSmallHeight);
    s.CellMetrics = {12, widestMark + 2, 5, rowHeight, 6};

    r6600::ScreenArea& area = r6600::screen_area();
    if (soft) {
        area.left = client.left + record.leftButtonsWidth;
        area.right = client.right - record.rightButtonsWidth;
        area.top = client.top + record.topBarHeight;
        area.bottom = client.bottom - record.bottomButtonsHeight;
        // Soft-key layouts have no classic buttons; the rectangles are overwritten so that none
        // remains from an earlier classic layout.
        const gfx::Rect none(-1, -1, -1, -1);
        m.leftButtons.fill(none);
        m.rightButtons.fill(none);
        m.bottomButtons.fill(none);
    } else {
        layout_classic_buttons(s, record, client.GetSize(), area);
    }
    // Derived once after both branches, which set only the four edges. The work metrics below are
    // copies of these values, so the edges must be final by now.
    area.width = area.right - area.left;
    area.height = area.bottom - area.top;

    m.workWidth = area.width;
    m.workHeight = area.height;
    // Multiplying first loses less to rounding: a height of 479 gives 359, while dividing first
    // would give 357.
    m.workHeight34 = m.workHeight * 3 / 4;
    m.workInnerWidth = m.workWidth - 2 * m.workMargin;
    m.workHalfHeight = m.workHeight / 2;
    m.buttonTextWidth = measure_text_with_font(s.Fonts[style::FontSmall], L"MCONTINUEM").cx;
    m.smallLines3 = 3 * m.fontSmallHeight;
    m.normalLineHeight = m.fontNormalHeight;
    m.dialogTop = 2;
    m.skinLineWidth = s.FrameWidth;
    m.buttonPictureInset = soft ? 0 : 11;

    const gfx::FontPtr& label = s.Fonts[style::FontLabel];
    const gfx::Size wide = measure_text_with_font(label, L"+888888.88888");
    const int32_t w2 = measure_text_with_font(label, L"+8888.8").cx;
    const int32_t w3 = measure_text_with_font(label, L"88888").cx;
    // The samples are measured in the label font, so these widths follow the layout's label size;
    // the 5 is added where a value is an edge position and left out where it is a plain width or
    // height.
    m.valueFieldMetrics = {5, 5 + wide.cx, 5, 5 + wide.cy, 5 + w2, wide.cy, wide.cx, w3};

    // The key font last: the clock strip lies below the work area just set.
    if (soft) {
        const gfx::Rect strip = record.ClockStripRect();
        s.Fonts[style::FontClockFit] =
            fit_font_to_sample(kClockSample, strip.GetSize(), kKeyFace, kKeyFontStartPoints, false);
    }
    m.titleLineHeight = m.fontNormalHeight;
    // recPreviewHeight acts as a number of label lines: 3 lines of 16 pixels make a strip 48 high.
    m.recordPreviewStripHeight = m.fontLabelHeight * record.recPreviewHeight;
    set_program_skin_resources(s);
}
