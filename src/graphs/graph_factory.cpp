/*
 * Turns data-type codes into graph objects in two steps: graph_class_for maps a code to a
 * GraphClass, and CreateGraph switches on that class to construct the object, so several codes can
 * share one graph. It also defines a spectrum graph that implements the pick list's graph
 * interface, which install_graph_hooks offers to the widget layer through a factory function. New
 * graphs are handed over as unique_ptr, so the receiver owns them.
 */
#include "graphs/graph_factory.h"

#include "graphs/graph.h"
#include "graphs/graph_binary.h"
#include "graphs/graph_cepstrum.h"
#include "graphs/graph_density.h"
#include "graphs/graph_fresp.h"
#include "graphs/graph_mca.h"
#include "graphs/graph_octave.h"
#include "graphs/graph_record.h"
#include "graphs/graph_spectrum.h"
#include "graphs/graph_spectrum_views.h"
#include "graphs/graph_static_forbit.h"
#include "graphs/graph_static_gaps.h"
#include "graphs/graph_static_orda.h"
#include "graphs/graph_static_phase_shift.h"
#include "graphs/graph_static_ultrasound.h"
#include "graphs/graph_static_wideband.h"
#include "graphs/graph_tevra.h"
#include "graphs/graph_time.h"
#include "widgets/select_dlg.h"

// innerType matters for code 35 alone, and withViews decides between the two spectrum classes for
// codes 4, 13, 29, 48 and 49. Unknown codes give None.
GraphClass graph_class_for(int32_t dataType, int32_t innerType, bool withViews) {
    switch (dataType) {
        case 1:
        case 6:
        case 12:
        case 15:
        case 17:
        case 20:
        case 21:
        case 26:
        case 50:
        case 51:
            return GraphClass::StaticWideband;
        case 2:
        case 7:
        case 14:
        case 47:
            return GraphClass::Time;
        case 3:
            return GraphClass::Orbit;
        case 4:
        case 13:
        case 29:
        case 48:
        case 49:
            return withViews ? GraphClass::SpectrumViews : GraphClass::Spectrum;
        // Code 5 stays a plain spectrum whatever withViews says.
        case 5:
            return GraphClass::Spectrum;
        case 9:
        case 10:
        case 33:
            return GraphClass::StaticOrda;
        case 11:
            return GraphClass::Fresp;
        case 16:
            return GraphClass::StaticGaps;
        case 18:
            return GraphClass::Binary;
        case 19:
            return GraphClass::Octave;
        case 22:
            return GraphClass::Cepstrum;
        case 23:
        case 52:
            return GraphClass::Tevra;
        case 24:
            return GraphClass::StaticPhaseShift;
        case 25:
            return GraphClass::Record;
        case 27:
            return GraphClass::StaticUltrasound;
        case 28:
            return GraphClass::StaticFOrbit;
        case 32:
            return GraphClass::Mca;
        case 34:
            return GraphClass::Density;
        case 35:
            // A min/max shows the graph of the type it carries; one that carries itself would
            // recurse without end.
            if (innerType == 35)
                return GraphClass::None;
            // The inner type fills both arguments and is not 35 here, so the recursion ends after
            // one step: (35, 4, true) becomes (4, 4, true) and gives SpectrumViews.
            return graph_class_for(innerType, innerType, withViews);
        default:
            return GraphClass::None;
    }
}

// Both switches must know a class: a code mapped above but given no row here would yield null
// without any message. Of the present enumerators, None alone takes the default.
std::unique_ptr<CGraph> CreateGraph(int32_t dataType, int32_t innerType, bool withViews) {
    const GraphClass kind = graph_class_for(dataType, innerType, withViews);
    switch (kind) {
        case GraphClass::StaticWideband:
            return std::make_unique<CGraphStaticWideband>();
        case GraphClass::StaticPhaseShift:
            return std::make_unique<CGraphStaticPhaseShift>();
        case GraphClass::StaticUltrasound:
            return std::make_unique<CGraphStaticUltrasound>();
        case GraphClass::Time:
            return std::make_unique<CGraphTime>();
        case GraphClass::Orbit:
            return std::make_unique<CGraphOrbit>();
        case GraphClass::Record:
            return std::make_unique<CGraphRecord>();
        case GraphClass::Spectrum:
            return std::make_unique<CGraphSpectrum>();
        case GraphClass::SpectrumViews:
            return std::make_unique<CGraphSpectrumViews>();
        case GraphClass::Octave:
            return std::make_unique<CGraphOctave>();
        case GraphClass::Density:
            return std::make_unique<CGraphDensity>();
        case GraphClass::Cepstrum:
            return std::make_unique<CGraphCepstrum>();
        case GraphClass::Fresp:
            return std::make_unique<CGraphFresp>();
        case GraphClass::StaticFOrbit:
            return std::make_unique<CGraphStaticFOrbit>();
        case GraphClass::StaticGaps:
            return std::make_unique<CGraphStaticGaps>();
        case GraphClass::StaticOrda:
            return std::make_unique<CGraphStaticOrda>();
        case GraphClass::Mca:
            return std::make_unique<CGraphMca>();
        case GraphClass::Tevra:
            return std::make_unique<CGraphTevra>();
        case GraphClass::Binary:
            return std::make_unique<CGraphBinary>();
        // The other measurement graph classes come with their own changes; each adds its
        // row here.
        default:
            return nullptr;
    }
}

namespace {

// The spectrum graph as the speed pick list shows it: no header, no cursor, a tap handled
// inside the graph.
class PickListSpectrum final : public CGraphSpectrum, public widgets::PickListGraph {
  public:
    void ConfigureForPickList() override {
        headerShown = false;
        cursorShown = false;
        clickPlacesCursor = true;
    }
    // A null buffer or a failed base attach returns false before the graph is placed, so ShowAt
    // runs on an attached graph. This three-argument overload hides the base's Attach, hence the
    // qualified call.
    bool Attach(ui::Window* dialog, r6600::DataBuffer* data, const gfx::Rect& rect) override {
        if (data == nullptr)
            return false;
        if (!CGraph::Attach(dialog, data))
            return false;
        ShowAt(rect, 0);
        return true;
    }
    // Without a buffer there is nothing to refresh, and the call does nothing.
    void Setup() override {
        if (GetBuffer() != nullptr)
            Refresh();
    }
};

}  // namespace

void install_graph_hooks() {
    // The lambda captures nothing, builds a new graph per call and hands it over as its
    // PickListGraph base.
    widgets::set_pick_list_graph_factory(
        [] { return std::unique_ptr<widgets::PickListGraph>(new PickListSpectrum()); });
}
