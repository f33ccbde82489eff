#pragma once
// CreateGraph: the one place that turns a measurement's data-type code into a graph object.
// It only constructs: the caller attaches the graph to its window and buffer and owns it.
//
// graph_class_for gives the class a code maps to (the min/max code 35 maps to the class of
// the type it carries; a min/max carrying 35 maps to none rather than recursing). A code
// whose class is not built in this program yet gives null from CreateGraph.

#include <cstdint>
#include <memory>

class CGraph;

enum class GraphClass {
    None,
    StaticWideband,
    Time,
    Orbit,
    Spectrum,
    SpectrumViews,
    StaticOrda,
    Fresp,
    StaticGaps,
    Binary,
    Octave,
    Cepstrum,
    Tevra,
    StaticPhaseShift,
    Record,
    StaticUltrasound,
    StaticFOrbit,
    Mca,
    Density,
};

GraphClass graph_class_for(int32_t dataType, int32_t innerType, bool withViews);

// A new graph of the code's class, or null (no class for the code, or not built yet).
std::unique_ptr<CGraph> CreateGraph(int32_t dataType, int32_t innerType, bool withViews);

// Installs what lower libraries reach through hooks: the spectrum beside the speed pick
// list. The interactive program's start calls it (install_drawing_hooks); calling it again
// changes nothing.
void install_graph_hooks();
