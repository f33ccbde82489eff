/*
 * Keeps the needle meters in a grid that fits the window and draws them into its buffer. A new
 * meter count or window size leads to PlaceMeters, which writes a position into each meter;
 * DrawBuffer then lets the meters draw themselves there with one shared dial picture.
 * SetMeterCount replaces the meters, so numbers and inputs given before it are gone and have to be
 * set again.
 */
#include "graphs/graph_values.h"

#include <cmath>

#include "core/app_constants.h"
#include "graphs/picture_paths.h"
#include "instrument/instrument.h"
#include "platform/gfx/brush.h"
#include "platform/gfx/pen.h"
#include "system/app_paths.h"
#include "texts/sound_texts.h"
#include "widgets/drawing_style.h"
#include "widgets/drawing_style_names.h"

namespace {
constexpr size_t kTextErrorColour = 3;
}

void CGraphValues::SetMeterCount(uint32_t n) {
    meters.clear();
    for (uint32_t i = 0; i < n; ++i)
        meters.emplace_back(int32_t(i));
    // A window already on screen may keep its size: the new meters take their places and
    // show now (a later size change places them again).
    PlaceMeters(BufferWidth(), BufferHeight());
    if (IsWindow())
        Redraw();
}

void CGraphValues::SetMeterNumber(uint32_t i, int32_t n) {
    if (i < meters.size())
        meters[i].SetNumber(n);
}

void CGraphValues::SetInputs(const PeakMeterInput* const* inputs, uint32_t k) {
    // Stops at the smaller count; meters from k on keep the input they had.
    for (uint32_t i = 0; i < k && i < meters.size(); ++i)
        meters[i].SetInput(inputs[i]);
}

void CGraphValues::ResetMeters() {
    for (PeakMeter& m : meters)
        m.Reset();
}

void CGraphValues::OnSizeChanged(int cx, int cy) {
    // Loaded ahead of PlaceMeters, which centres the meters by the picture's size.
    dial.LoadBmp(picture_file(app_paths().stethoscope_pictures_dir, r6600::kStethoscopePicture));
    PlaceMeters(cx, cy);
    DrawBuffer(&MemDC());
}

void CGraphValues::PlaceMeters(int cx, int cy) {
    const gfx::Size size = dial.GetSize();
    const uint32_t count = uint32_t(meters.size());
    if (count > 0) {
        // Five meters: the root 2.24 gives 2 rows, and 5 / 2 rounded up gives 3 columns with one
        // cell left empty. Three meters: 1.73 rounds to 2 rows of 2 columns.
        const uint32_t rows = std::max<uint32_t>(1, uint32_t(std::lround(std::sqrt(double(count)))));
        const uint32_t cols = count / rows + (count % rows != 0 ? 1 : 0);
        const int cellW = cx / int(cols);
        const int cellH = cy / int(rows);
        // Centres the dial in its cell: a cell 200 wide and a dial 160 wide give 20. A dial larger
        // than the cell gives a negative offset.
        const int offX = cellW / 2 - size.cx / 2;
        const int offY = cellH / 2 - size.cy / 2;
        for (uint32_t j = 0; j < count; ++j)
            meters[j].position = {offX + int(j % cols) * cellW, offY + int(j / cols) * cellH};
    }
}

void CGraphValues::DrawBuffer(gfx::DrawContext* dcp) {
    gfx::DrawContext& dc = *dcp;
    const DrawingStyle& style = drawing_style();
    dc.FillSolidRect(ClientRect(), gfx::Colour{30, 30, 30});
    const gfx::FontPtr oldFont = dc.GetFont();
    const gfx::BkMode oldMode = dc.SetBkMode(gfx::BkMode::Transparent);
    if (showDelayWarning && instrument().HasHardwareModule()) {
        dc.SelectFont(style.Fonts[style::FontLabel]);
        const gfx::Colour c = dc.SetTextColor(style.GraphColors[kTextErrorColour]);
        dc.DrawText(texts::Ultrasound().Warning, ClientRect(), gfx::DT_CENTER);
        dc.SetTextColor(c);
    }
    dc.SelectFont(style.Fonts[style::FontLabelBold]);
    dc.SelectPen(gfx::Pen::Create(gfx::PenStyle::Solid, 1, gfx::Colour{0, 0, 0}));
    dc.SelectBrush(gfx::Brush::Create(gfx::Colour{0, 0, 0}));
    for (PeakMeter& m : meters)
        m.Draw(dc, dial);
    if (!message.empty()) {
        dc.SelectFont(style.Fonts[style::FontLarge]);
        const gfx::Colour c = dc.SetTextColor(gfx::Colour{255, 255, 255});
        dc.DrawText(message, ClientRect(), gfx::DT_SINGLELINE | gfx::DT_BOTTOM);
        dc.SetTextColor(c);
    }
    dc.SetBkMode(oldMode);
    dc.SelectFont(oldFont);
    // Unlike font and background mode, pen and brush end as null, not as they were before the
    // draw.
    dc.SelectPen(gfx::Pen::Null());
    dc.SelectBrush(gfx::Brush::Null());
}
