// The recording cell's graph: elapsed and planned time, the trigger wait.

#include <gtest/gtest.h>

#include "graph_fixture.h"
#include "graphs/graph_factory.h"
#include "graphs/graph_record.h"
#include "params/cell_settings.h"
#include "storage/data_buffer_record.h"

namespace {

class RecordBuffer : public r6600::DataBufferRecord {
  public:
    explicit RecordBuffer(float minutes) {
        item_.id = 1;
        r6600::DataCellTypeParam& p = GetItemTypeParam();
        p.type = r6600::DataTypeRecord;
        p.LoadDefaultSettings();
        p.GetSettings<r6600::RecordingSettings>()->trigger.length = minutes;
        newData_ = false;
    }
};

constexpr int64_t kSecond = 10000000;

class RecordGraph : public test::GraphTest {
  protected:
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
