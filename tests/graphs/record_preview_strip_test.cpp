// The record-preview strip over a real record: channels in the preview's order, the
// position keys at both ends, clicks while selected and not, the record without channels,
// the fault texts as the record stores them, polls that leave the overview alone, and the
// graph page that makes the strip while a module plays a record.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "instrument/instrument.h"
#include "acquisition/records/record_fixture.h"
#include "acquisition/records/record_player.h"
#include "graph_fixture.h"
#include "graphs/graph_page.h"
#include "graphs/layer_wnd_rec_preview.h"
#include "texts/module_texts.h"
#include "texts/status_texts.h"
#include "platform/ui/virtual_keys.h"
#include "widgets/main_window_link.h"
#include "widgets/soft_key_manager.h"
#include "widgets/status_bar.h"

namespace {

using records::RecordPlayer;

constexpr uint32_t kSelectPreviewMessage = 0x8000 + 32;

class PreviewStrip : public test::GraphTest {
  protected:
    void SetUp() override {
        GraphTest::SetUp();
        drawing_style().Metrics.recordPreviewStripHeight = 60;
        harness.Loop().SetPostObserver([this](const ui::Message& m) { posted.push_back(m); });
    }
    void TearDown() override {
        harness.Loop().SetPostObserver({});
        instrument().modules.clear();
        GraphTest::TearDown();
    }

    // Opens the record with its preview and waits for the whole overview.
    bool OpenRecord(RecordPlayer& player, const test::RecordShape& shape) {
        if (!test::make_record(dir.path(), "rec", shape))
            return false;
        if (!player.Open(dir.Wide(""), L"rec", true))
            return false;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (player.GetPreview().IsLoading() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return true;
    }
    bool Posted(uint32_t id, uintptr_t w) const {
        for (const ui::Message& m : posted)
            if (m.id == id && m.wparam == w)
                return true;
        return false;
    }
    gfx::Point ColumnPoint(const LayerWndRecPreview& strip, int32_t column) const {
        const SignalWindowProporcional& a = strip.PlotArea();
        return strip.ClientToScreen(
            gfx::Point{a.XPixelRounded(column), (a.plotRect.top + a.plotRect.bottom) / 2});
    }

    test::TempDir dir;
    std::vector<ui::Message> posted;
};

TEST_F(PreviewStrip, ChannelsAndPositionKeysStopAtTheirEnds) {
    if (!test::have_python())
        GTEST_SKIP() << "no python3 to write the record";
    test::RecordShape shape;  // two signal channels, one DC input and the speed
    shape.frames = 200;
    RecordPlayer player;
    ASSERT_TRUE(OpenRecord(player, shape));
    LayerWndRecPreview strip;
    ASSERT_TRUE(strip.Create(&player, &top, {0, 0, 400, 60}, 5));
    ASSERT_EQ(player.GetPreview().GetChannelCount(), 4);
    EXPECT_EQ(player.GetSelectedIndex(), 2) << "the first signal channel";
    strip.OnPreviousChannel();
    strip.OnPreviousChannel();
    ASSERT_EQ(player.GetSelectedIndex(), 0);
    EXPECT_FALSE(strip.HasPreviousChannel());
    const int32_t draws = strip.OverviewDrawCount();
    strip.OnPreviousChannel();
    EXPECT_EQ(player.GetSelectedIndex(), 0);
    EXPECT_EQ(strip.OverviewDrawCount(), draws) << "nothing happened";
    for (int i = 0; i < 4; ++i)
        strip.OnNextChannel();
    EXPECT_EQ(player.GetSelectedIndex(), 3);
    EXPECT_FALSE(strip.HasNextChannel());

    player.Seek(0);
    EXPECT_FALSE(strip.CanLeftKey());
    EXPECT_TRUE(strip.CanRightKey());
    strip.ScrollForward(0);
    EXPECT_GT(player.GetPosition(), 0);
    player.Seek(player.GetLastFrame());
    EXPECT_FALSE(strip.CanRightKey());
    EXPECT_TRUE(strip.CanLeftKey());
    strip.ScrollForward(0);
    EXPECT_EQ(player.GetPosition(), player.GetLastFrame());
    EXPECT_EQ(strip.TimeText().size(), 19u) << "\"00:00:00 / 00:00:00\"";
}

TEST_F(PreviewStrip, ClicksSeekOnlyWhenSelected) {
    if (!test::have_python())
        GTEST_SKIP() << "no python3 to write the record";
    test::RecordShape shape;
    shape.frames = 200;
    RecordPlayer player;
    ASSERT_TRUE(OpenRecord(player, shape));
    set_main_window(&top);
    LayerWndRecPreview strip;
    ASSERT_TRUE(strip.Create(&player, &top, {0, 0, 400, 60}, 5));
    ASSERT_EQ(player.GetPreview().GetPoints(), 1000);
    player.Seek(0);
    // Not selected: the screen is asked to select the strip, the position stays.
    harness.Tap(ColumnPoint(strip, 500));
    EXPECT_TRUE(Posted(kSelectPreviewMessage, 1));
    EXPECT_EQ(player.GetPosition(), 0);
    strip.SetSelected(true, true);
    harness.Advance(1000);
    harness.Tap(ColumnPoint(strip, 500));
    // Column 500 of 1000 over 200 frames; a pixel covers about two and a half columns.
    EXPECT_NEAR(double(player.GetPosition()), 100.0, 1.0);
    EXPECT_NEAR(double(strip.PositionColumn()), 500.0, 5.0);
}

// Past 2^31 frames a step must still go forward: the record of 3e9 frames is a sparse data
// file (one signal channel, blocks of one sample group), so only its length is real.
TEST_F(PreviewStrip, RightStepsForwardOnARecordBeyondTwoToTheThirtyOneFrames) {
    if (!test::have_python())
        GTEST_SKIP() << "no python3 to write the record";
    constexpr int64_t kFrames = 3000000000;
    test::RecordShape shape;
    shape.ac = {1, 0, 0, 0};
    shape.dc = {0, 0, 0, 0};
    shape.tacho = false;
    shape.blockLength = 1;
    shape.frames = 2;
    shape.previewRows = false;
    ASSERT_TRUE(test::make_record(dir.path(), "long", shape));
    const std::filesystem::path data = dir.path() / "long" / "data";
    const int64_t frameBytes = int64_t(std::filesystem::file_size(data)) / shape.frames;
    std::error_code grown;
    std::filesystem::resize_file(data, uintmax_t(kFrames * frameBytes), grown);
    if (grown)
        GTEST_SKIP() << "no sparse file of " << kFrames * frameBytes << " bytes here";
    RecordPlayer player;
    ASSERT_TRUE(player.Open(dir.Wide(""), L"long", false));
    ASSERT_EQ(player.GetLastFrame(), kFrames - 1);
    LayerWndRecPreview strip;
    ASSERT_TRUE(strip.Create(&player, &top, {0, 0, 600, 60}, 5));
    // RIGHT as the soft keys carry it: the strip's forward action on the key.
    soft_key_mode() = true;
    SoftKeyManager& keys = soft_key_manager();
    keys.SetKeyText(SoftKeyManager::KeyIndexOf(ui::VK_RIGHT), L"", true, nullptr,
                    &strip.KeyAction(RecordPreviewKeys::kScrollForward));
    const SignalWindowProporcional& area = strip.PlotArea();
    for (const int64_t position : {int64_t(1000000000), int64_t(2146483647), int64_t(2500000000)}) {
        SCOPED_TRACE(position);
        const int64_t next =
            area.NextPeakRight(nullptr, 0, kFrames - 1, position, 0, kFrames - 1, 0, true, false);
        EXPECT_GT(next, position);
        EXPECT_LE(next, kFrames - 1);
        player.Seek(position);
        ASSERT_EQ(player.GetPosition(), position);
        EXPECT_TRUE(keys.Dispatch(ui::VK_RIGHT, 0));
        EXPECT_EQ(player.GetPosition(), next) << "the key takes the same step";
        // And LEFT starts from the real position, not from 2^31 - 1.
        const int64_t back =
            area.NextPeakLeft(nullptr, 0, kFrames - 1, next, 0, kFrames - 1, 0, true, false);
        EXPECT_EQ(back, position);
    }
    player.Close();
}

TEST_F(PreviewStrip, RecordWithoutChannelsShowsWhyThereIsNoPreview) {
    if (!test::have_python())
        GTEST_SKIP() << "no python3 to write the record";
    test::RecordShape shape;
    shape.ac = {0, 0, 0, 0};
    shape.dc = {0, 0, 0, 0};
    shape.tacho = false;
    RecordPlayer player;
    ASSERT_TRUE(OpenRecord(player, shape));
    LayerWndRecPreview strip;
    ASSERT_TRUE(strip.Create(&player, &top, {0, 0, 400, 60}, 5));
    EXPECT_EQ(strip.TitleText(), L"No Preview - no measurements in preview");
    EXPECT_TRUE(strip.CaptionText().empty());
    EXPECT_FALSE(strip.HasChannelChoice());
}

// The writer latches the overload in the tail's first status and the ICP fault in its
// second; the strip names them so.
TEST_F(PreviewStrip, FaultTextsFollowTheRecordedLatches) {
    if (!test::have_python())
        GTEST_SKIP() << "no python3 to write the record";
    test::RecordShape shape;
    shape.tail.acStatus1 = {1, 0, 0, 0};  // overload
    shape.tail.acStatus2 = {1, 1, 0, 0};  // ICP fault
    RecordPlayer player;
    ASSERT_TRUE(OpenRecord(player, shape));
    LayerWndRecPreview strip;
    ASSERT_TRUE(strip.Create(&player, &top, {0, 0, 400, 60}, 5));
    ASSERT_EQ(player.GetSelectedIndex(), 2);
    EXPECT_EQ(strip.ErrorFlagsText(),
              texts::Error().Icp + L", " + texts::Error().Overload);
    strip.OnNextChannel();
    EXPECT_EQ(strip.ErrorFlagsText(), texts::Error().Icp);
}

TEST_F(PreviewStrip, PageMakesTheStripWhileARecordPlays) {
    if (!test::have_python())
        GTEST_SKIP() << "no python3 to write the record";
    test::RecordShape shape;
    auto player = std::make_unique<RecordPlayer>();
    ASSERT_TRUE(OpenRecord(*player, shape));
    RecordPlayer* raw = player.get();
    instrument().modules.clear();
    instrument().modules.emplace_back();
    instrument().modules[0].sourceType = InstrumentModule::kSourceRecord;
    instrument().modules[0].recordPlayer = std::move(player);
    ASSERT_EQ(instrument().GetRecordSource(), raw);

    CMyStatusBar bar;
    const gfx::FontPtr& f = drawing_style().Fonts[style::FontNormal];
    ASSERT_TRUE(bar.Create(&top, f, f, 2, 0, 560, 800));
    screen_graph_heights() = {100, 150, 150, 150, 300};
    test::BufferSource source;
    test::FakeBuffer b(100, 4);
    b.SetComplete(true);
    source.buffers.push_back(&b);
    CGraphWnd page(&top, &bar, &source, gfx::Rect(0, 0, 400, 450));
    page.SetGraphCreator([](int32_t, int32_t, bool) { return std::make_unique<test::TestGraph>(); });
    page.LoadActualSet(100, false);
    ASSERT_NE(page.Preview(), nullptr);
    EXPECT_EQ(page.Preview()->GetNormalRect(), gfx::Rect(0, 0, 400, 60));
    ASSERT_EQ(page.PageList().size(), 1u);
    EXPECT_EQ(page.PageList()[0]->GetNormalRect().top, 60) << "the graphs start below it";
    EXPECT_TRUE(page.IsModeAvailable(8));
    // A selected index that names no active graph offers only mode 0, not the strip's.
    CGraph* graph = page.PageList()[0];
    const bool highlighted = graph->IsHighlighted();
    graph->SetActive(false, highlighted);
    EXPECT_FALSE(page.IsModeAvailable(8));
    EXPECT_TRUE(page.IsModeAvailable(0));
    graph->SetActive(true, highlighted);
    while (page.KeyMode() != 8)
        page.NextMode();
    EXPECT_TRUE(page.Preview()->IsSelected());
    EXPECT_EQ(bar.Field(0)->right, texts::SignalSource().Record);
    EXPECT_FALSE(page.CanSelectedGraphTakeKeys());

    const int32_t overview = page.Preview()->OverviewDrawCount();
    const int32_t positions = page.Preview()->PositionDrawCount();
    for (int i = 0; i < 10; ++i)
        page.PollData();
    EXPECT_EQ(page.Preview()->OverviewDrawCount(), overview);
    EXPECT_EQ(page.Preview()->PositionDrawCount(), positions + 10);

    // A history set has no strip.
    page.LoadHistorySet(100, false);
    EXPECT_EQ(page.Preview(), nullptr);
}

}  // namespace
