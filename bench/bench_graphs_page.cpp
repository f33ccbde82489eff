// One poll tick of a graph page that shows a frequency response in its amplitude-and-phase
// view (25,600 lines), an octave graph (33 third-octave bands) and a cepstrum (32,768
// points), each graph 1000 x 180 pixels, every buffer with a new reading: the page pulls and
// redraws all three. Goal (optimised build): at most a fifth of the 125 ms tick, 25 ms.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "graphs/graph.h"
#include "graphs/graph_page.h"
#include "graphs/graph_page_source.h"
#include "params/cell_settings.h"
#include "params/data_cell_type_param.h"
#include "platform/ui/top_level_window.h"
#include "platform/ui_headless/harness.h"
#include "storage/data_buffer_ceps.h"
#include "storage/data_buffer_frf.h"
#include "storage/data_buffer_octave.h"
#include "widgets/drawing_style.h"
#include "widgets/drawing_style_names.h"

namespace {

// A buffer of class Base for a measurement item of the type, whose readings the benchmark
// writes and marks new.
template <class Base>
class PageBuffer : public Base {
  public:
    // Members are reached through this-> because Base is a template parameter, and a bare name
    // would not be looked up in it.
    PageBuffer(int32_t id, int32_t type) {
        this->item_.id = id;
        r6600::DataCellTypeParam& p = this->GetItemTypeParam();
        p.type = static_cast<r6600::DataType>(type);
        p.LoadDefaultSettings();
    }
    // Call this after the values are written: it gives the header their count and marks the buffer
    // both valid and new.
    void Complete(int32_t n) {
        this->GetOwnHeader().SetDataLength(n);
        this->dataValid_ = true;
        this->newData_ = true;
    }
    // Raises the new-data flag alone. The length and validity set by Complete stay as they are, so
    // Complete must have run once.
    void MarkNew() { this->newData_ = true; }
};

// Hands the page the same buffers as its actual and its history set. The remaining overrides do
// nothing or return an empty result, since the benchmark neither browses history nor edits the
// page.
class Source : public GraphPageSource {
  public:
    std::vector<r6600::DataBuffer*> ActualSetBuffers() const override { return buffers; }
    std::vector<r6600::DataBuffer*> HistorySetBuffers() const override { return buffers; }
    void HistoryTimeSpan(r6600::FILETIME&, r6600::FILETIME&) const override {}
    bool KeepsHistory() const override { return false; }
    void NextReadingTime(r6600::FILETIME, r6600::FILETIME&) const override {}
    void PreviousReadingTime(r6600::FILETIME, r6600::FILETIME&) const override {}
    std::wstring ProjectPath() const override { return {}; }
    void DeleteReadingAt(r6600::FILETIME) override {}
    r6600::DataBuffer* AddMeasurement(const r6600::DataCell&, uint32_t,
                                      const std::wstring&) override {
        return nullptr;
    }
    void RemoveMeasurement(uint32_t) override {}
    r6600::DataBuffer* ReplaceMeasurement(const r6600::DataCell&, uint32_t, bool) override {
        return nullptr;
    }
    void SwapMeasurements(uint32_t, uint32_t) override {}

    // Plain pointers that are not owned here; the buffers must outlive this object and the page
    // using it.
    std::vector<r6600::DataBuffer*> buffers;
};

// A new response: the processor's part, outside the timed tick.
void write_response(PageBuffer<r6600::DataBufferFrf>& b, int32_t n, int tick) {
    double* re = b.ResizeRe(size_t(n));
    double* im = b.ResizeIm(size_t(n));
    double* coh = b.ResizeCoh(size_t(n));
    for (int32_t i = 0; i < n; ++i) {
        const double x = 0.001 * i + 0.01 * tick;
        re[i] = std::cos(x) * (1.0 + (i % 997 == 0 ? 4.0 : 0.0));
        im[i] = std::sin(x);
        // Stays between 0.1 and 0.9, inside the 0 to 1 range of a coherence.
        coh[i] = 0.5 + 0.4 * std::cos(0.01 * i);
    }
    // Comes last, when the real, imaginary and coherence arrays all hold the new reading.
    b.FitGroupsToResponse();
}

void BM_PagePollTick(benchmark::State& state) {
    // Declared before the window and the page, so it is destroyed after both of them.
    ui::Harness harness;
    ui::TopLevelWindow top;
    if (!top.CreateTopLevel(L"bench", {0, 0, 1000, 540}, false)) {
        state.SkipWithError("no top-level window");
        return;
    }
    DrawingStyle& s = drawing_style();
    // The style is shared through a global reference. Its fonts and metrics are filled in before
    // the page is made and drawn.
    for (int i : {style::FontLabel, style::FontLabelBold, style::FontSmallBold, style::FontNormal,
                  style::FontNormalBold, style::FontLarge})
        s.Fonts[size_t(i)] = gfx::Font::Create(L"DejaVu Sans", -13, 400);
    s.Metrics.valueFieldMetrics = {5, 60, 5, 20, 40, 15, 0, 0};
    apply_graph_color_scheme();

    constexpr int32_t kLines = 25600;
    constexpr int32_t kCepstrum = 32768;
    PageBuffer<r6600::DataBufferFrf> fresp(1, 11);
    if (auto* f = fresp.GetItemTypeParam().GetSettings<r6600::FrespSettings>()) {
        f->lines = kLines;
        f->range = float(kLines);
    }
    // Selects the view in which the response is shown, before the page makes its graphs.
    fresp.GetDataCell().graphSettings.frespView = 0;
    // The tick 0 response is written first, then the signals are set up, and only then is the
    // buffer marked complete.
    write_response(fresp, kLines, 0);
    fresp.SetupSignals(false);
    fresp.Complete(kLines);

    PageBuffer<r6600::DataBufferOctave> octave(2, 19);
    if (auto* o = octave.GetItemTypeParam().GetSettings<r6600::OctaveSettings>()) {
        o->octRange = r6600::OctRangeFull;
        o->octResolution = r6600::OctResolution1_3;
        o->octWeighting = static_cast<r6600::OctWeightings>(1);
    }
    // The band count follows from the settings above, so they have to be in place before this
    // call; the array, the fill loop and the header all use the same count.
    const int32_t bands = octave.GetItemTypeParam().GetDataLength();
    octave.SetLength(bands);
    for (int32_t i = 0; i < bands; ++i)
        octave.GetBands()[i] = 1.0 + 0.1 * i;
    octave.Complete(bands);

    PageBuffer<r6600::DataBufferCeps> ceps(3, 22);
    ceps.SetLength(kCepstrum);
    // A decaying cosine that starts at 1. Neither factor exceeds 1 in size, so all points lie
    // within the -1 to 1 set as minimum and maximum below.
    for (int32_t i = 0; i < kCepstrum; ++i)
        ceps.values[size_t(i)] = std::exp(-0.001 * i) * std::cos(0.05 * i);
    ceps.minimum = -1.0;
    ceps.maximum = 1.0;
    ceps.Complete(kCepstrum);

    Source source;
    // The buffers are locals declared before the source and the page, so they are destroyed after
    // both.
    source.buffers = {&fresp, &octave, &ceps};
    CGraphWnd page(&top, nullptr, &source, gfx::Rect(0, 0, 1000, 540));
    page.LoadActualSet(1, false);
    // The graphs are indexed 0 to 2 below, so any other count ends the benchmark here.
    if (page.PageList().size() != 3) {
        state.SkipWithError("the page did not make three graphs");
        return;
    }
    // Stacks the graphs in strips of 180 pixels: graph 1 covers 180 to 360, and graph 2 ends at
    // 540, the height of the page.
    for (size_t i = 0; i < 3; ++i)
        page.PageList()[i]->ShowAt(gfx::Rect(0, int32_t(180 * i), 1000, int32_t(180 * (i + 1))),
                                   int32_t(i));
    // An untimed poll takes the readings marked by Complete, so first-time work does not fall into
    // the first measured tick.
    page.PollData();

    int tick = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Tick 0 was written during setup, so the increment comes first and the first timed
        // reading is tick 1.
        write_response(fresp, kLines, ++tick);
        fresp.MarkNew();
        // The octave and cepstrum values stay the same from tick to tick; the flag alone makes the
        // page treat them as new readings.
        octave.MarkNew();
        ceps.MarkNew();
        state.ResumeTiming();
        page.PollData();
    }
    // A graph that was not redrawn keeps its buffer's new-data flag.
    for (r6600::DataBuffer* b : source.buffers)
        if (b->HasNewData())
            state.SkipWithError("a graph of the page was not redrawn");
    // Puts the global style back to its defaults while the harness still exists, so the fonts made
    // here do not stay behind in it.
    drawing_style() = DrawingStyle();
}
BENCHMARK(BM_PagePollTick)->Unit(benchmark::kMillisecond);

}  // namespace
