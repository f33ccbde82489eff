// The recording cell's graph: elapsed and planned time, the trigger wait.

#include <gtest/gtest.h>

#include <algorithm>

#include "graph_fixture.h"
#include "graphs/graph_factory.h"
#include "graphs/graph_rec_actual.h"
#include "graphs/graph_record.h"
#include "params/cell_settings.h"
#include "storage/data_buffer_record.h"

namespace {

// A recording buffer whose settings hold a planned length and which has no recorded data of its
// own. Tests write the elapsed time and trigger state straight into recordState.
class RecordBuffer : public r6600::DataBufferRecord {
  public:
    explicit RecordBuffer(float minutes) {
        item_.id = 1;
        // The type is set before the defaults are loaded, and the recording settings are fetched
        // last, because the pointer to them is used without a null check.
        r6600::DataCellTypeParam& p = GetItemTypeParam();
        p.type = r6600::DataTypeRecord;
        p.LoadDefaultSettings();
        p.GetSettings<r6600::RecordingSettings>()->trigger.length = minutes;
        newData_ = false;
    }
};

// Recorded time counts in units of 100 ns, so 75 * kSecond is 750,000,000 and reads 00:01:15.
constexpr int64_t kSecond = 10000000;

class RecordGraph : public test::GraphTest {
  protected:
    // The buffer is passed by address, so callers declare it before the graph; the graph is then
    // destroyed first.
    std::unique_ptr<CGraphRecord> Shown(RecordBuffer& b) {
        auto g = std::make_unique<CGraphRecord>();
        g->Attach(&top, &b);
        g->ShowAt({0, 0, 400, 100}, 0);
        g->Refresh();
        return g;
    }
};

}  // namespace

TEST_F(RecordGraph, TitleShowsElapsedAgainstPlannedTime) {
    struct Case {
        float minutes;
        int64_t recorded;
        const wchar_t* title;
    };
    // A planned length of 0 drops the second half of the title. 1500 minutes are 90,000 seconds,
    // and the hours run on to 25 instead of wrapping at a day.
    const Case cases[] = {
        {1.5f, 75 * kSecond, L"00:01:15 / 00:01:30"},
        {0.0f, 75 * kSecond, L"00:01:15"},
        {1500.0f, 90000 * kSecond, L"25:00:00 / 25:00:00"},
        {1.5f, 0, L"00:00:00 / 00:01:30"},
    };
    for (const Case& c : cases) {
        RecordBuffer b(c.minutes);
        b.recordState.recordedTime = c.recorded;
        b.recordState.waitingForTrigger = false;
        auto g = Shown(b);
        EXPECT_EQ(g->DrawnTitle(), c.title) << c.minutes;
        EXPECT_FALSE(g->DrewWaitingText());
    }
}

TEST_F(RecordGraph, EmptyBufferDrawsTheTitleAndTheTriggerWait) {
    RecordBuffer b(1.5f);
    ASSERT_FALSE(b.IsDataValid());
    auto g = Shown(b);
    EXPECT_EQ(g->LengthText(), L"00:01:30");
    EXPECT_EQ(g->DrawnTitle(), L"00:00:00 / 00:01:30");
    EXPECT_TRUE(g->DrewWaitingText());
    EXPECT_EQ(g->HeightClass(), 0);
    EXPECT_FALSE(g->CanZoom());
}

TEST(GraphFactoryRecord, RecordingCodeGivesTheRecordGraph) {
    EXPECT_NE(dynamic_cast<CGraphRecord*>(CreateGraph(25, 0, false).get()), nullptr);
}

namespace {

class LiveView : public test::GraphTest {
  protected:
    // The tests fill and publish the buffer before they call this.
    std::unique_ptr<CGraphRecActual> View(uint32_t ac, uint32_t dc) {
        return std::make_unique<CGraphRecActual>(&buffer, ac, dc, &top,
                                                 gfx::Rect(0, 0, 400, 500), 1);
    }
    // Counts whole texts only, so "DC" does not match "DC2".
    static int Count(const CGraphRecActual& v, const std::wstring& text) {
        return int(std::count(v.DrawnTexts().begin(), v.DrawnTexts().end(), text));
    }
    r6600::DataBufferRecord buffer;
};

}  // namespace

TEST_F(LiveView, IncompleteBufferShowsNoDataInEveryBand) {
    auto v = View(2, 2);
    EXPECT_EQ(Count(*v, L"No Data"), 4);
    EXPECT_EQ(v->DcColumn(1).At(0).text, L"DC2");
}

// Channel and DC indices count from 0 but the texts count from 1: the flagged DC inputs 0 and 2
// appear as "overload 1,3".
TEST_F(LiveView, StripsColumnsAndFaults) {
    auto& a = buffer.recordChannels[0];
    a.active = true;
    a.samples = {-3.2, 0.0, 1.0};
    a.minimum = -3.2;
    a.maximum = 1.0;
    buffer.recordChannels[1].active = true;
    buffer.recordChannels[1].samples = {0.5};
    buffer.recordChannels[1].flagB = 1;
    for (int i : {0, 2}) {
        buffer.recordDc[size_t(i)].active = true;
        buffer.recordDc[size_t(i)].index = i;
        buffer.recordDc[size_t(i)].flag = 1;
    }
    buffer.recordDc[1].active = true;
    buffer.recordDc[1].conversion = {0.0, 1.0};  // no sensitivity
    buffer.recordState.status = 1;
    buffer.PublishRecordValues();
    auto v = View(6, 3);
    const Axe::Range y = v->Strip(0).yAxis.GetView();
    // The samples reach from -3.2 to 1.0, yet the axis must be symmetric about zero, so the larger
    // magnitude, 3.2, sets both ends.
    EXPECT_EQ(y.first, -y.second);
    EXPECT_GE(y.second, 3.2);
    EXPECT_EQ(v->DcColumn(0).At(1).text, L"-");
    EXPECT_EQ(v->DcColumn(1).At(1).text, L"-");
    EXPECT_EQ(v->DcColumn(2).At(1).text, L"-");
    EXPECT_EQ(Count(*v, L"overload 1,3"), 1);
    EXPECT_EQ(Count(*v, L"ICP error"), 1);
    EXPECT_EQ(Count(*v, L"High speed"), 1);
    // Strips without an active channel keep their labels.
    EXPECT_EQ(Count(*v, L"AC5"), 1);
    EXPECT_EQ(Count(*v, L"AC6"), 1);
    EXPECT_EQ(Count(*v, L"off"), 4 + 1);  // strips 3 to 6 and the speed
}

// The second view has no expectation after it: the test passes if drawing it again with zero
// strips and columns gets through.
TEST_F(LiveView, NoChannelsDrawWithoutFault) {
    buffer.PublishRecordValues();
    auto v = View(0, 0);
    EXPECT_EQ(Count(*v, L"DC"), 1);
    auto empty = View(0, 0);
    empty->Redraw();
}
