#pragma once
// GraphKeyAction: one graph operation of an UP or DOWN key in a classic-layout key mode: the
// query that enables the key and the guarded operation it runs, with the key's repeat level
// and the band channel (0, 1, or 2 for both); each uses what its operation takes. The graph
// page (graphs/graph_page_keys.cpp) and the module screens' key panel
// (modules/graph_key_panel.h) choose from the one set of pairs below, by mode and axis, which
// operation each key runs.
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

// Two opposite operations: [0] zooms in, moves right or up, or raises the cursor step, the
// band or its length; [1] the reverse. Which of them a key runs is its table's choice.
using GraphKeyPair = std::array<GraphKeyAction, 2>;

// Per axis X, Y, Z.
inline constexpr std::array<GraphKeyPair, 3> kGraphZoomPairs = {{
    {plain_action<&CGraph::CanZoomInX, &CGraph::DoZoomInX>(),
     plain_action<&CGraph::CanZoomOutX, &CGraph::DoZoomOutX>()},
    {plain_action<&CGraph::CanZoomInY, &CGraph::DoZoomInY>(),
     plain_action<&CGraph::CanZoomOutY, &CGraph::DoZoomOutY>()},
    {plain_action<&CGraph::CanZoomInZ, &CGraph::DoZoomInZ>(),
     plain_action<&CGraph::CanZoomOutZ, &CGraph::DoZoomOutZ>()},
}};

// Per axis X, Y, Z; Z moves take no repeat.
inline constexpr std::array<GraphKeyPair, 3> kGraphMovePairs = {{
    {repeating_action<&CGraph::CanMoveXRight, &CGraph::DoMoveXRight>(),
     repeating_action<&CGraph::CanMoveXLeft, &CGraph::DoMoveXLeft>()},
    {repeating_action<&CGraph::CanMoveYUp, &CGraph::DoMoveYUp>(),
     repeating_action<&CGraph::CanMoveYDown, &CGraph::DoMoveYDown>()},
    {plain_action<&CGraph::CanMoveZUp, &CGraph::DoMoveZUp>(),
     plain_action<&CGraph::CanMoveZDown, &CGraph::DoMoveZDown>()},
}};

inline constexpr GraphKeyPair kGraphCursorStepPair = {
    repeating_action<&CGraph::CanIncreaseCursorStep, &CGraph::DoIncreaseCursorStep>(),
    repeating_action<&CGraph::CanDecreaseCursorStep, &CGraph::DoDecreaseCursorStep>()};

inline constexpr GraphKeyPair kGraphShiftBandPair = {
    band_action<&CGraph::CanShiftBandUp, &CGraph::DoShiftBandUp>(),
    band_action<&CGraph::CanShiftBandDown, &CGraph::DoShiftBandDown>()};

inline constexpr GraphKeyPair kGraphBandLengthPair = {
    band_action<&CGraph::CanLengthenBand, &CGraph::DoLengthenBand>(),
    band_action<&CGraph::CanShortenBand, &CGraph::DoShortenBand>()};
