/*
 * Builds the fake measurement data, page source and graph that the graph tests run against, and
 * resets the process-wide state they share. A test fills a FakeBuffer, GraphTest attaches a
 * TestGraph to it under a top-level window, and the graph's overrides then record what the base
 * class asks of them. During a pull the graph queries its buffer's lock from a second thread,
 * which ties the two fakes together. Drawing style, trend state, soft keys, settings runner and
 * instrument globals live outside the fixture, so SetUp and TearDown must both run around each
 * test.
 */
#pragma once
// The graph tests' world: a headless harness with a top-level window, the drawing style with
// fixed fonts, a buffer whose flags, header and sample window the test sets, and a graph class
// whose queries the test switches and whose pulls and drawings it counts.

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "instrument/instrument_globals.h"
#include "graphs/graph.h"
#include "graphs/graph_page_source.h"
#include "graphs/graph_settings_dialog.h"
#include "graphs/signal_window.h"
#include "graphs/trend_state.h"
#include "graphs/view.h"
#include "params/data_cell_type_param.h"
#include "params/limit_band_mask.h"
#include "platform/ui/top_level_window.h"
#include "platform/ui_headless/harness.h"
#include "storage/data_buffer.h"
#include "storage/sample_window.h"
#include "widgets/drawing_style.h"
#include "widgets/drawing_style_names.h"
#include "widgets/main_window_link.h"
#include "widgets/soft_key_manager.h"

namespace test {

class FakeBuffer : public r6600::DataBuffer {
  public:
    FakeBuffer(int32_t id, int32_t type) {
        item_.id = id;
        r6600::DataCellTypeParam& p = GetItemTypeParam();
        p.type = static_cast<r6600::DataType>(type);
        p.LoadDefaultSettings();
        newData_ = false;
    }
    // Sets a different flag from SetValid, which marks the cell inside the item; a test that needs
    // both states must call both.
    void SetComplete(bool on) { dataValid_ = on; }
    void SetNewData(bool on) { newData_ = on; }
    // Each call installs a new mask, so a reference kept from an earlier call no longer refers to
    // the buffer's mask.
    r6600::LimitBandMask& AttachMask() {
        bandLimits_ = std::make_unique<r6600::LimitBandMask>();
        return *bandLimits_;
    }
    void SetValid(bool valid) { item_.body.cell.valid = valid ? 1 : 0; }
    r6600::DataRecordHeader& Header() { return GetOwnHeader(); }
    // Whether another thread finds the lock taken (the lock is held by this one).
    bool HeldElsewhere() {
        bool got = false;
        // The attempt needs its own thread because trying a lock the caller already owns proves
        // nothing: a recursive mutex would grant it again, and on a plain one it is undefined. The
        // same thread also has to release what it took.
        std::thread t([&] {
            got = lock_.try_lock();
            if (got)
                lock_.unlock();
        });
        // The join must come before the result is read, and it keeps the captured locals alive
        // while the thread uses them.
        t.join();
        return !got;
    }
    void SetLength(int32_t) override {}
    int32_t GetPayloadSize(int32_t) const override { return 0; }
    int32_t WritePayload(r6600::Stream&) override { return 0; }
    bool ReadPayload(int32_t) override { return true; }
};

// A source over history buffers (also the actual set), the history's span and reading
// times answered from their indices.
class BufferSource : public GraphPageSource {
  public:
    // Hands out the same list as the history set, so a test cannot give the two sets different
    // buffers.
    std::vector<r6600::DataBuffer*> ActualSetBuffers() const override { return buffers; }
    std::vector<r6600::DataBuffer*> HistorySetBuffers() const override { return buffers; }
    // One pair of times passes through all buffers in turn, so each sees what the previous ones
    // left; with no buffers the caller's values stay unchanged.
    void HistoryTimeSpan(r6600::FILETIME& first, r6600::FILETIME& last) const override {
        for (r6600::DataBuffer* b : buffers)
            b->ExtendTimeRange(first, last);
    }
    bool KeepsHistory() const override { return keepsHistory; }
    void NextReadingTime(r6600::FILETIME t, r6600::FILETIME& result) const override {
        for (r6600::DataBuffer* b : buffers)
            b->FindNextRecordTime(t, result);
    }
    void PreviousReadingTime(r6600::FILETIME t, r6600::FILETIME& result) const override {
        for (r6600::DataBuffer* b : buffers)
            b->FindPreviousRecordTime(t, result);
    }
    std::wstring ProjectPath() const override { return projectPath; }
    void DeleteReadingAt(r6600::FILETIME time) override {
        for (r6600::DataBuffer* b : buffers)
            b->DeleteLastRecord(time, projectPath);
    }
    r6600::DataBuffer* AddMeasurement(const r6600::DataCell&, uint32_t,
                                      const std::wstring&) override {
        return nullptr;
    }
    void RemoveMeasurement(uint32_t) override {}
    r6600::DataBuffer* ReplaceMeasurement(const r6600::DataCell&, uint32_t, bool) override {
        return nullptr;
    }
    void SwapMeasurements(uint32_t, uint32_t) override {}

    // Borrowed pointers: the test owns the buffers and must keep them alive as long as the source
    // is used.
    std::vector<r6600::DataBuffer*> buffers;
    bool keepsHistory = false;
    std::wstring projectPath;
};

// A plot area that records what the view hands it.
class RecordingArea : public SignalWindow2D {
  public:
    // Keeps only the factor and does not call the base class, so no real zoom happens.
    void ZoomAt(int32_t, int32_t, double f, bool, bool) override { factors.push_back(f); }
    void DragTo(int32_t, int32_t, int32_t, int32_t) override { ++drags; }
    std::vector<double> factors;
    int drags = 0;
};

// A view whose clicks are noted and always move the cursor.
class RecordingView : public View {
  public:
    bool OnClick(gfx::Point p) override {
        clicks.push_back(p);
        return true;
    }
    std::vector<gfx::Point> clicks;
};

class TestGraph : public CGraph {
  public:
    explicit TestGraph(int32_t cls = 0) { heightClass = cls; }

    void LayoutPlot(int32_t l, int32_t r, int32_t t, int32_t b, int32_t) override {
        // The arguments arrive as left, right, top, bottom but the rectangle takes left, top,
        // right, bottom: 10, 390, 5, 195 becomes (10, 5, 390, 195).
        area.SetArea(gfx::Rect(l, t, r, b), 0, false);
    }
    void PullNewData() override {
        ++pulls;
        // The lock state has to be sampled during the pull itself. The cast requires every
        // attached buffer to be a FakeBuffer; without a buffer the result is false.
        pullHeld = buffer && static_cast<FakeBuffer*>(buffer)->HeldElsewhere();
        pullSpan = LockSpanCount();
        BuildProgressText();
        BuildSpeedText();
    }
    void DrawPlot(gfx::DrawContext&) override {
        ++plots;
        drawSpan = LockSpanCount();
    }
    SignalWindow2D* GetCursorPlotArea() override { return withCursorArea ? &area : nullptr; }
    // Shares one area with the cursor query, so zooms and drags from either route land in the same
    // record.
    SignalWindow2D* GetBandPlotArea() override { return withBandView ? &area : nullptr; }
    r6600::SampleWindow* GetBandWindow() override { return withBandView ? &band : nullptr; }
    bool HasBandView() override { return withBandView; }
    double BandSamplePeriod() override { return samplePeriod; }
    int32_t BandStartBase() override { return 0; }
    bool CanLinkWith(const CGraph&) const override { return linkable; }
    bool CanZoomInX() override { return zoomX; }
    bool CanZoomOutX() override { return zoomX; }
    bool CanMoveXLeft() override { return moveX; }
    bool CanMoveXRight() override { return moveX; }
    bool CanMoveCursorLeft() override { return cursorMoves; }
    bool CanMoveCursorRight() override { return cursorMoves; }
    bool CanShiftBand(int32_t ch) override {
        // A channel of 0 or more replaces the base answer: with 1, channel 1 is allowed and 0 and
        // 2 are refused. The default -1 leaves the decision to the base class.
        return onlyChannelShiftable >= 0 ? ch == onlyChannelShiftable : CGraph::CanShiftBand(ch);
    }
    void MoveXLeft(int32_t repeat) override {
        repeats.push_back(repeat);
        // Unlike the recording area, this still performs the real move after noting the repeat.
        CGraph::MoveXLeft(repeat);
    }
    void SetView(std::unique_ptr<View> v) { view = std::move(v); }
    void SetPress(int32_t x, int32_t y) {
        pressX = x;
        pressY = y;
    }
    void SetClickPlacesCursor(bool on) { clickPlacesCursor = on; }
    void SetMinZoom(int32_t n) { minZoomCount = n; }
    const std::wstring& DurationTextForTest() const { return durationText; }

    RecordingArea area;
    r6600::SampleWindow band;
    bool withCursorArea = false;
    bool withBandView = false;
    double samplePeriod = 0.001;
    bool linkable = true;
    bool zoomX = false;
    bool moveX = false;
    bool cursorMoves = false;
    int32_t onlyChannelShiftable = -1;
    int pulls = 0;
    int plots = 0;
    bool pullHeld = false;
    int32_t pullSpan = -1;
    // Starts at a different value from pullSpan, so comparing the two for equality fails if
    // neither a pull nor a drawing took place.
    int32_t drawSpan = -2;
    std::vector<int32_t> repeats;
};

// Window, style and globals of one test.
class GraphTest : public ::testing::Test {
  protected:
    void SetUp() override {
        DrawingStyle& s = drawing_style();
        // Starts from a default style so that nothing set by an earlier test survives.
        s = DrawingStyle();
        const auto font = [](int height, bool bold) {
            return gfx::Font::Create(L"DejaVu Sans", height, bold ? 700 : 400);
        };
        // All six fonts share one face and height; only FontNormalBold gets weight 700, the others
        // 400.
        for (int i : {style::FontLabel, style::FontLabelBold, style::FontSmallBold,
                      style::FontNormal, style::FontNormalBold, style::FontLarge})
            s.Fonts[size_t(i)] = font(-13, i == style::FontNormalBold);
        s.Metrics.valueFieldMetrics = {5, 60, 5, 20, 40, 15, 0, 0};
        s.GraphColors[0] = gfx::Colour{0, 0, 0};
        s.GraphColors[2] = gfx::Colour{255, 255, 255};
        s.GraphColors[3] = gfx::Colour{255, 0, 0};
        // A failure here ends only this function; a derived SetUp that calls it carries on unless
        // it checks for the failure itself.
        ASSERT_TRUE(top.CreateTopLevel(L"t", {0, 0, 800, 600}, false));
        trend_state() = TrendState();
        instrument_globals().alignGraphs = true;
        soft_key_manager().Reset();
        soft_key_mode() = false;
        set_graph_settings_runner({});
    }
    void TearDown() override {
        // A runner left installed could still refer to objects of the finished test.
        set_graph_settings_runner({});
        // Runs before the fixture's members are destroyed, so the global link is cleared while the
        // window still exists.
        set_main_window(nullptr);
        instrument_globals().alignGraphs = false;
        drawing_style() = DrawingStyle();
    }

    // A graph attached to a buffer and shown at the rectangle.
    std::unique_ptr<TestGraph> Shown(FakeBuffer& b, gfx::Rect r = {0, 0, 400, 200}) {
        auto g = std::make_unique<TestGraph>();
        // The buffer is held by pointer, so it must outlive the returned graph. Refresh has
        // already run when the caller gets the graph, so its counters may no longer be zero.
        g->Attach(&top, &b);
        g->ShowAt(r, 0);
        g->Refresh();
        return g;
    }

    // Declared before the window so that it is constructed first and destroyed last.
    ui::Harness harness;
    ui::TopLevelWindow top;
};

}  // namespace test
