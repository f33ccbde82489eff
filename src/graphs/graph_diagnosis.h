#pragma once
// CGraphDiagnosis: the base of the diagnosis graphs (motor current, fault source). A module's
// result panel embeds them unframed (SetFramed(false)); unframed they draw also without a
// reading, framed only with one.
//
// UI thread only; the graph base holds the buffer lock while it pulls and draws.

#include "graphs/graph.h"

class CGraphDiagnosis : public CGraph {
  public:
    // A valid reading builds the header's speed and status texts; otherwise they and the
    // progress text are empty.
    void PullNewData() override;
    bool HasData() override;
    bool IsPlotDrawable() override;

    void SetFramed(bool on) { framed = on; }
};
