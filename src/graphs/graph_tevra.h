#pragma once
// CGraphTevra: the result of the fault-source expert (data type 23) and of an online-tree
// point (52): the machine and bearing values with their level bars, four fault-source level
// bars around a pie of their percentage distribution, and the ISO 20816 zone badge (one
// small-font line lower while a status message takes the header's right side). The
// fault-source module embeds one unframed in its result panel (SetFramed(false)), where it
// draws also without a reading: bars dark, "-" values, only the pie's disc, no badge letter.
//
// UI thread only; the graph base holds the buffer lock while it pulls and draws.

#include <array>
#include <cstdint>

#include "graphs/display_icon.h"
#include "graphs/graph_diagnosis.h"
#include "graphs/pie_chart.h"
#include "graphs/tevra_result_view.h"
#include "platform/gfx/brush.h"

class TevraPictures;

class CGraphTevra : public CGraphDiagnosis {
  public:
    // The source bars, in member order.
    enum Bar { kMachine, kBearing, kUnbalance, kLooseness, kMisalignment, kOther };

    // With the pictures of the given set (the program's by default).
    explicit CGraphTevra(TevraPictures* pictures = nullptr);

    bool HasSettingsDialog() override { return false; }
    void LayoutPlot(int32_t left, int32_t right, int32_t top, int32_t bottom,
                    int32_t headerHeight) override;
    void ConfigureFromMeasurement() override;
    void BuildViews() override {}
    void DrawPlot(gfx::DrawContext& dc) override;

    // The height the graph needs unframed in the module's panel: the header line, the strip
    // of machine and bearing bars under their labels, and the two rows of source bars with
    // the pie's caption between them.
    int32_t PreferredHeight() const;

    const TevraResultView& Result() const { return result_; }
    const DisplayIconBars& BarAt(Bar b) const { return bars_.at(size_t(b)); }
    const DisplayIconIso& IsoBadge() const { return iso_; }
    const DisplayIconIso& IsoBadgeBelow() const { return isoBelow_; }
    const PieChart& Pie() const { return pie_; }
    const gfx::Rect& LegendSquare(int32_t k) const { return legend_.at(size_t(k)); }
    // Whether the last drawing used the lower badge; the bar counts it drew.
    bool DrewBadgeBelow() const { return drewBadgeBelow_; }
    const std::array<int32_t, 6>& DrawnCounts() const { return drawnCounts_; }

    // The slice colours: unbalance, looseness, other, misalignment.
    static gfx::Colour SliceColour(int32_t k);

  private:
    TevraPictures& pictures_;
    TevraResultView result_;
    std::array<DisplayIconBars, 6> bars_;
    DisplayIconIso iso_;
    DisplayIconIso isoBelow_;
    PieChart pie_;
    std::array<gfx::BrushPtr, 4> brushes_;
    std::array<gfx::Rect, 4> legend_;

    bool drewBadgeBelow_ = false;
    std::array<int32_t, 6> drawnCounts_{};
};
