#pragma once
// SignalWindowFlat: the spectrograph plot area. Each stored spectrum becomes one horizontal
// row of coloured cells (its level in dB on the 256-colour SpectrogramPalette, 0 dB = the
// reference) stacked by its depth value, with a colour-scale bar left of the plot. X is the
// sample index, Y the depth value of a record; all three axes have fixed ranges.
//
// Level to colour index: a level not above 0, an invalid level or a list without a positive
// finite reference gives 0; otherwise trunc(20 log10(v / reference) x s + 256) with s =
// 256 / dB span, clamped to 0 .. 255 (a span not above 0 is taken as 40 dB).
//
// UI thread only.

#include <cstdint>
#include <vector>

#include "graphs/cascade_entry.h"
#include "graphs/signal_window.h"

class SignalWindowFlat : public SignalWindow2D {
  public:
    SignalWindowFlat();

    // The colour bar (a fifteenth of the area's width), its labels and the Y labels.
    int32_t LeftMargin() const override;

    // The rows of the records at their depths over first .. last (first at least 1; an
    // entry's own values end at its count), then the colour-scale bar with its dB axis.
    void DrawSpectrogram(gfx::DrawContext& dc, const std::vector<CascadeEntry>& records,
                         const double* depthValues, double reference, double dbRange,
                         int32_t first, int32_t last);
    // One cell x1 .. x2, y1 .. y2 (inclusive) in the colour of the index (clamped).
    void DrawCell(gfx::DrawContext& dc, int32_t x1, int32_t x2, int32_t y1, int32_t y2,
                  int32_t colourIndex) const;
    // Black lines across the plot at the pixel of an index (vertical) or of a depth value
    // (horizontal); nothing outside the axis's span.
    void DrawCursorX(gfx::DrawContext& dc, int32_t index) const;
    void DrawCursorY(gfx::DrawContext& dc, double y) const;
    // The colour index of a level for a reference and a dB span.
    static int32_t LevelIndex(double value, double reference, double dbRange);

    // The two-coordinate cursor over the rows (neither owned).
    void SetFlatCursor(const std::vector<CascadeEntry>* records, const double* depthValues,
                       int32_t first, int32_t last);

    // The rows the last drawing drew (record index in the list and top pixel).
    struct DrawnRow {
        int32_t record;
        int32_t top;
        int32_t bottom;
    };
    const std::vector<DrawnRow>& DrawnRows() const { return rows_; }
    const gfx::Rect& ColourBar() const { return bar_; }

    mutable int32_t colourBarWidth = 0;
    Axe colourAxis;

  private:
    std::vector<DrawnRow> rows_;
    gfx::Rect bar_;
};

// The spectrograph's two-coordinate cursor: the nearest (index, row) pixel, the row's record
// reported by its time; the earlier record and the lower index win ties.
class Pt2Cursor2Flat final : public Pt2Cursor2 {
  public:
    Pt2Cursor2Flat(const SignalWindowFlat& area, const std::vector<CascadeEntry>* records,
                   const double* depthValues, int32_t first, int32_t last)
        : area_(area), records_(records), depths_(depthValues), first_(first), last_(last) {}
    bool IndexAt(gfx::Point point, int32_t& index, double& second) const override;

  private:
    const SignalWindowFlat& area_;  // not owned
    const std::vector<CascadeEntry>* records_;
    const double* depths_;
    int32_t first_;
    int32_t last_;
};
