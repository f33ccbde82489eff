#pragma once
// CGraphBinary: the state of a binary input (data type 18) as a large "1" or "0" in the
// value panel of the graph's frame area.
//
// UI thread only; the graph base holds the buffer lock while it pulls and draws.

#include "graphs/graph.h"

class CGraphBinary : public CGraph {
  public:
    CGraphBinary();

    bool HasSettingsDialog() override { return false; }
    void LayoutPlot(int32_t, int32_t, int32_t, int32_t, int32_t) override {}
    void PullNewData() override;
    void BuildViews() override {}
    void DrawPlot(gfx::DrawContext& dc) override;

    // valueText "1" for a state byte other than 0, else "0", in "signal general".
    virtual void FormatBinaryState();
};
