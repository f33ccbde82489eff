#pragma once
// CGraphRecord: the graph of a recording cell (data type 25). A recording streams the raw
// signals into the recorder's files, so there is no plot: the body shows how long the
// recording has run, against its planned length when the definition gives one, and whether
// the recorder still waits for its trigger. It reads the DataBufferRecord's record state
// at every drawing, so each redraw of the page advances the shown time.
//
// UI thread only; the graph base holds the buffer lock while it draws.

#include <string>

#include "graphs/graph.h"

class CGraphRecord : public CGraph {
  public:
    CGraphRecord();

    bool HasData() override { return true; }
    bool IsPlotDrawable() override { return true; }
    void ConfigureFromMeasurement() override;
    void BuildViews() override {}
    void LayoutPlot(int32_t, int32_t, int32_t, int32_t, int32_t) override {}
    void PullNewData() override;
    void DrawPlot(gfx::DrawContext& dc) override;

    // The planned length as "hh:mm:ss", empty without one; the title the last drawing drew.
    const std::wstring& LengthText() const { return lengthText_; }
    const std::wstring& DrawnTitle() const { return drawnTitle_; }
    bool DrewWaitingText() const { return drewWaiting_; }

  private:
    std::wstring lengthText_;
    std::wstring drawnTitle_;
    bool drewWaiting_ = false;
};
