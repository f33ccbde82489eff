#pragma once
// GraphKeyAction: one graph operation of an UP or DOWN key in a classic-layout key mode: the
// query that enables the key and the guarded operation it runs, with the key's repeat level
// and the band channel (0, 1, or 2 for both); each uses what its operation takes. The graph
// page (graphs/graph_page_keys.cpp) and the module screens' key panel
// (modules/graph_key_panel.h) keep their tables of these, one pair per mode and axis.
// Constant tables; the operations run on the UI thread as the graph does.

#include <array>
#include <cstdint>

#include "graphs/graph.h"

struct GraphKeyAction {
    bool (*can)(CGraph& g, int32_t channel);
    bool (*run)(CGraph& g, int32_t repeat, int32_t channel);
};

template <bool (CGraph::*Can)(), bool (CGraph::*Run)()>
constexpr GraphKeyAction plain_action() {
    return {[](CGraph& g, int32_t) { return (g.*Can)(); },
            [](CGraph& g, int32_t, int32_t) { return (g.*Run)(); }};
}

template <bool (CGraph::*Can)(), bool (CGraph::*Run)(int32_t)>
constexpr GraphKeyAction repeating_action() {
    return {[](CGraph& g, int32_t) { return (g.*Can)(); },
            [](CGraph& g, int32_t repeat, int32_t) { return (g.*Run)(repeat); }};
}

template <bool (CGraph::*Can)(int32_t), bool (CGraph::*Run)(int32_t, int32_t)>
constexpr GraphKeyAction band_action() {
    return {[](CGraph& g, int32_t channel) { return (g.*Can)(channel); },
            [](CGraph& g, int32_t repeat, int32_t channel) { return (g.*Run)(repeat, channel); }};
}

// The operations of UP, then DOWN.
using GraphKeyPair = std::array<GraphKeyAction, 2>;
