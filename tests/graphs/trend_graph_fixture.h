#pragma once
// The trend graph tests' world: buffers of the value classes whose readings are written into
// the item's data file in a scratch project and indexed again (so that the history store is
// built from real records), the program-wide trend state over those readings, a page source
// over a list of buffers, and a drawing style with one distinct colour per pen that the
// probes look for.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "core/text_utils.h"
#include "graph_fixture.h"
#include "graphs/graph_page.h"
#include "graphs/graph_page_source.h"
#include "graphs/graph_static.h"
#include "graphs/plot_style.h"
#include "graphs/trend_state.h"
#include "params/project_item.h"
#include "platform/gfx/draw_context.h"
#include "platform/gfx/image.h"
#include "storage/data_buffer_phase_shift.h"
#include "storage/data_buffer_static.h"
#include "storage/data_buffer_ultrasound.h"
#include "storage/interval_trigger.h"
#include "storage/reference.h"
#include "storage/trend_row_store.h"
#include "support/test_support.h"
#include "widgets/status_bar.h"

namespace test {

inline constexpr r6600::FILETIME kT0 = 133500000000000000;
inline constexpr r6600::FILETIME kSecond = 10000000;

// Colours of the pens and brushes the probes look for.
inline constexpr gfx::Colour kCursorSolid{255, 255, 255};
inline constexpr gfx::Colour kCursorDotted{0, 255, 128};
inline constexpr gfx::Colour kReferenceLine{255, 0, 255};
inline constexpr gfx::Colour kCurve{0, 128, 255};

// A buffer of class Base for a stand-alone measurement item of the type.
template <class Base>
class TrendBuffer : public Base {
  public:
    explicit TrendBuffer(int32_t type, int32_t id = 1) {
        r6600::ProjectItem item;
        item.MakeDefaultMeasurement();
        item.id = id;
        r6600::DataCellTypeParam& p = item.body.cell.typeParam;
        p.type = static_cast<r6600::DataType>(type);
        p.LoadDefaultSettings();
        this->item_ = item;
        this->ResetRecordState();
        this->ResetSensors();
        this->newData_ = false;
    }

    // One final record per time, each filled by fill(i) first, appended to the item's data
    // file in the project folder; the file is closed and indexed again.
    void Write(const std::filesystem::path& project, const std::vector<r6600::FILETIME>& times,
               const std::function<void(size_t)>& fill) {
        r6600::IntervalTrigger::Global().Setup(true, UINT64_MAX, 0, false);
        const std::filesystem::path data = project / "data";
        std::filesystem::create_directories(data);
        ASSERT_TRUE(this->CreateDataFile(wide(data)));
        for (size_t i = 0; i < times.size(); ++i) {
            fill(i);
            ASSERT_TRUE(this->AppendRecord(HeaderAt(times[i]), true, true));
        }
        this->CommitAndClose();
        ASSERT_TRUE(this->OpenDataFile(wide(data), wide(project)));
    }
    // A final record appended without a data file (live trend rows).
    void AppendLive(r6600::FILETIME time) { this->AppendRecord(HeaderAt(time), true, true); }

    r6600::DataRecordHeader HeaderAt(r6600::FILETIME t) const {
        r6600::DataRecordHeader h;
        h.SetItemId(this->item_.id);
        h.SetRecordTime(t);
        h.SetStartTime(t);
        h.SetDataLength(1);
        return h;
    }
    // The loaded reference: a value, natively written (not in dB) unless told.
    void SetReference(double value, bool native = true) {
        auto r = std::make_unique<r6600::ReferenceValue>();
        r->value = value;
        r->typeParam = this->GetItemTypeParam();
        r->header.template Set<int32_t>(r6600::DataRecordHeader::kOffsetNative, native ? 1 : 0);
        this->reference_ = std::move(r);
    }
    void SetComplete(bool on) { this->dataValid_ = on; }
    r6600::DataRecordHeader& Header() { return this->GetOwnHeader(); }
    r6600::DataCellGraphSettings& Settings() { return this->item_.body.cell.graphSettings; }
};

using ValueBuffer = TrendBuffer<r6600::DataBufferStatic>;
using UltrasoundBuffer = TrendBuffer<r6600::DataBufferUltrasound>;
using PhaseShiftBuffer = TrendBuffer<r6600::DataBufferPhaseShift>;

// n readings one step apart from kT0.
inline std::vector<r6600::FILETIME> reading_times(size_t n, r6600::FILETIME step = kSecond) {
    std::vector<r6600::FILETIME> t(n);
    for (size_t i = 0; i < n; ++i)
        t[i] = kT0 + i * step;
    return t;
}

class TrendTest : public GraphTest {
  protected:
    void SetUp() override {
        GraphTest::SetUp();
        DrawingStyle& s = drawing_style();
        s.Fonts[style::FontSmall] = gfx::Font::Create(L"DejaVu Sans", -13, 400);
        s.GraphColors[7] = kCursorSolid;
        s.GraphColors[14] = kReferenceLine;
        const auto solid = [](gfx::Colour c) {
            return gfx::Pen::Create(gfx::PenStyle::Solid, 1, c);
        };
        for (auto& p : s.GraphPens)
            p = solid(gfx::Colour{90, 90, 90});
        s.GraphPens[0] = solid(kCursorSolid);
        s.GraphPens[1] = gfx::Pen::Create(gfx::PenStyle::Dot, 1, kCursorDotted);
        s.GraphPens[11] = solid(kReferenceLine);
        s.Markers.general.Set(kCurve);
        for (auto& m : s.Markers.signal)
            m.Set(kCurve);
        s.Metrics.valueFieldMetrics[5] = 15;
        screen_graph_heights() = {100, 150, 150, 150, 300};
        CGraph::SetHistoryWindow(0);
    }

    // The trend state of a history set over [first, last] at the reading time.
    static void History(r6600::FILETIME first, r6600::FILETIME last, r6600::FILETIME current) {
        TrendState& t = trend_state();
        t.trendMode = 1;
        t.trendStart = first;
        t.trendEnd = last;
        t.viewStart = first;
        t.viewEnd = last;
        t.currentReadingTime = current;
    }

    // The graph of class G on the buffer, shown at the rectangle, its reading selected.
    template <class G>
    std::unique_ptr<G> Show(r6600::DataBuffer& b, gfx::Rect r = {0, 0, 600, 300}) {
        auto g = std::make_unique<G>();
        g->Attach(&top, &b);
        g->ShowAt(r, 0);
        if (trend_state().trendMode == 1)
            g->ShowReadingAt(true);
        g->Refresh();
        return g;
    }

    // Pixels of the colour on row y between x0 and x1 of the graph's back buffer.
    static int CountOnRow(CGraph& g, int y, int x0, int x1, gfx::Colour c) {
        const gfx::Image* image = g.MemDC().Target();
        int n = 0;
        for (int x = x0; x < x1; ++x)
            n += image->GetPixel(x, y) == c;
        return n;
    }
    static int CountIn(CGraph& g, const gfx::Rect& r, gfx::Colour c) {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            n += CountOnRow(g, y, r.left, r.right, c);
        return n;
    }

    // The labels drawn under a plot area's abscissa, in pixel order; each must show ink
    // (pixels other than the background) in its text box below the tick marks.
    static std::vector<std::wstring> DrawnAbscissaLabels(CGraph& g, const SignalWindow2D& a) {
        std::vector<AxeValue> ticks = a.xAxis.GetValues().GetTicks();
        std::sort(ticks.begin(), ticks.end(),
                  [](const AxeValue& l, const AxeValue& r) { return l.pixel < r.pixel; });
        gfx::DrawContext measure;
        measure.SelectFont(plot::axis_font());
        const gfx::Image* image = g.MemDC().Target();
        const gfx::Colour ground = plot::background_colour();
        const int32_t top = a.plotRect.bottom + 1 + plot::TickLength();
        std::vector<std::wstring> texts;
        for (const AxeValue& t : ticks) {
            const gfx::Size size = measure.GetTextExtent(t.text);
            int ink = 0;
            for (int32_t y = std::max(top, 0); y < std::min(top + size.cy, image->Height()); ++y)
                for (int32_t x = std::max(t.labelPos, 0);
                     x < std::min(t.labelPos + size.cx, image->Width()); ++x)
                    ink += image->GetPixel(x, y) != ground;
            EXPECT_GT(ink, 0) << "no ink under the label " << r6600::to_utf8(t.text);
            texts.push_back(t.text);
        }
        return texts;
    }

    TempDir project;
};

}  // namespace test
