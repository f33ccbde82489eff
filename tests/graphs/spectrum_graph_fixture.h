#pragma once
// The spectrum, time and orbit graph tests' world: the headless harness with the dark colour
// scheme, and buffers of the three kinds whose data, flags and record header a test sets.

#include <memory>

#include "graph_fixture.h"
#include "graphs/graph_spectrum.h"
#include "graphs/graph_time.h"
#include "params/cell_settings.h"
#include "storage/data_buffer_orbit.h"
#include "storage/data_buffer_spec.h"
#include "storage/data_buffer_time.h"
#include "support/signal_buffer.h"

namespace test {

// A spectrum of `lines` lines of 1 Hz (lines over as many Hz), Hanning, mm/s.
class SpecBuffer : public r6600::DataBufferSpec {
  public:
    explicit SpecBuffer(int32_t lines, int32_t type = 4) {
        item_.id = 7;
        r6600::DataCellTypeParam& p = GetItemTypeParam();
        p.type = static_cast<r6600::DataType>(type);
        p.LoadDefaultSettings();
        if (auto* s = p.GetSettings<r6600::SpectrumSettings>()) {
            s->lines = lines;
            s->range = float(lines);
            s->window.type = r6600::WindowHann;
        }
        SetLength(lines);
        GetOwnHeader().SetDataLength(lines);
        newData_ = false;
    }
    void SetComplete(bool on) { dataValid_ = on; }
    r6600::DataRecordHeader& Header() { return GetOwnHeader(); }
    r6600::DataCellGraphSettings& Settings() { return item_.body.cell.graphSettings; }
    r6600::LimitBandMask& AttachMask() {
        bandLimits_ = std::make_unique<r6600::LimitBandMask>();
        return *bandLimits_;
    }
};

class SpectrumGraphTest : public GraphTest {
  protected:
    void SetUp() override {
        GraphTest::SetUp();
        apply_graph_color_scheme();
        instrument_globals().showCursorValues = false;
    }

    // The graph attached to the buffer, shown at the rectangle and refreshed.
    template <class G>
    std::unique_ptr<G> Show(r6600::DataBuffer& b, gfx::Rect r = {0, 0, 640, 400}) {
        auto g = std::make_unique<G>();
        g->Attach(&top, &b);
        g->ShowAt(r, 0);
        g->Refresh();
        return g;
    }
};

}  // namespace test
