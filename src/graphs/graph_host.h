#pragma once
// GraphHost: what a graph asks of the graph page that shows it. The page implements it; a
// graph finds it through its parent window (CGraph::GetHost), so a graph that a module window
// or a dialog shows has no host and answers as a graph off any page does. Graphs talk to
// their page otherwise only by posted messages (graph.h).
//
// UI thread only.

class GraphHost {
  public:
    virtual ~GraphHost() = default;
    // Whether the page's source keeps a history of readings (the project has history
    // folders), over which a graph may offer its trend; false without a source.
    virtual bool KeepsHistory() const = 0;
    // Whether the page's project keeps a trend by its mode (the graph properties then offer
    // their trend rows); false without a source.
    virtual bool HasTrend() const { return false; }
    // Whether the page shows a history set (its trend view).
    virtual bool IsTrendView() const { return false; }
};
