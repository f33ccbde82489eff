// The soft-key update of a screen (pages, the keys it adds, the screens it leaves alone),
// the standard key sets of pick lists, graphs, graph pages and the record-preview strip, the
// hint line and the volume caption.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "acquisition/device/audio_output.h"
#include "core/time_window.h"
#include "graphs/graph_fixture.h"
#include "graphs/graph_page.h"
#include "graphs/record_preview_keys.h"
#include "graphs/trend_state.h"
#include "platform/audio_playback/fake_playback.h"
#include "platform/ui/virtual_keys.h"
#include "screen_support.h"
#include "shell/screen_services.h"
#include "widgets/dialog_support.h"
#include "widgets/drawing_style_names.h"
#include "widgets/layout_record.h"
#include "widgets/select_dlg.h"

namespace {

// Exercises the soft-key update of screens: a fill callback sets the keys, UpdateSoftKeys() runs
// it, and the test reads captions, enabled states and callbacks back from the one manager that
// soft_key_manager() returns. That manager is shared, so the keys read belong to the screen
// updated last. Many fills capture test variables by reference; after changing one, a test must
// update again before the keys show it. Keys are addressed by position: 0 is F2 and 3 is F5, while
// the constants from 10 up name the other keys. The audio level and the trend state are shared
// too, so the fixture resets them before and after a test.
constexpr int kEsc = 10;
constexpr int kUp = 11;
constexpr int kLeft = 12;
constexpr int kDown = 14;
constexpr int kEnter = 15;
constexpr int kBack = 16;
constexpr int kTab = 17;
constexpr int kHome = 18;

// A record-preview strip that records its selection and answers as told.
class FakePreview : public RecordPreviewKeys {
  public:
    struct Action : Ftion {
        Action() : Ftion(true) {}
        void Invoke() override { ++runs; }
        int runs = 0;
    };
    // The enum value is the index, so the actions and the answers in "can" must stay in the enum's
    // order.
    Ftion& KeyAction(RecordPreviewKeys::Action a) override { return actions[size_t(a)]; }
    bool CanAct(RecordPreviewKeys::Action a) override { return can[size_t(a)]; }
    bool IsSelected() const override { return selected; }
    // Keeps the whole history and not just the last state, so a test can tell one release of the
    // strip from a repeated one.
    void SetSelected(bool on, bool keysActive) override {
        selected = on;
        calls.push_back({on, keysActive});
    }

    std::array<Action, 6> actions;
    // Only actions 0 and 3 are possible, which gives both key pairs of the strip a known mix of
    // enabled and disabled keys.
    std::array<bool, 6> can{true, false, false, true, false, false};
    bool selected = false;
    std::vector<std::pair<bool, bool>> calls;
};

class SoftKeysTest : public test::DialogTest {
  protected:
    void SetUp() override {
        test::DialogTest::SetUp();
        AudioOutput::SetLevel(0);
        trend_state() = TrendState();
    }
    // The screens go first, while the audio fakes and the trend state they may read are still in
    // place; the base fixture is torn down last.
    void TearDown() override {
        screens_.clear();
        AudioOutput::SetLevel(0);
        audio_playback::use_fake_speaker_mute(nullptr);
        audio_playback::set_playback_factory({});
        trend_state() = TrendState();
        test::DialogTest::TearDown();
    }

    // The fill is set before the screen is created, so it is there for any update during creation.
    // The vector holds pointers, so a returned reference stays valid when a test adds a second
    // screen. The check is not a fatal one because ASSERT_TRUE cannot be used in a function that
    // returns a value.
    test::StubScreen& NewScreen(std::function<void(test::StubScreen&)> fill) {
        auto screen = std::make_unique<test::StubScreen>();
        screen->fill = std::move(fill);
        EXPECT_TRUE(screen->CreateScreen(&recMain_));
        screens_.push_back(std::move(screen));
        harness_.RunUntilIdle();
        return *screens_.back();
    }
    SoftKeyManager& Keys() { return soft_key_manager(); }
    bool Enabled(int key) { return Keys().IsKeyEnabledAt(key); }
    // The row number serves as both the text and the id, so SelectById(4) finds "row 4" wherever
    // it stands in the list. The caller owns the list until it moves it into the screen.
    std::unique_ptr<widgets::MySelectDlg> PickList(test::StubScreen& s, int id,
                                                   std::vector<int> rows) {
        std::unique_ptr<widgets::MySelectDlg> list = s.OpenPickList(id);
        for (int row : rows)
            list->AddItem(L"row " + std::to_wstring(row), row);
        list->SelectClamped(0);
        return list;
    }

    std::vector<std::unique_ptr<test::StubScreen>> screens_;
};

TEST_F(SoftKeysTest, PageKeysOfPageZeroOfferTabAndBack) {
    UseSoftKeys();
    // Binds its key on page 0 only; on page 2 the fill adds nothing, so whatever is offered there
    // comes from the update itself.
    test::StubScreen& s = NewScreen([](test::StubScreen& screen) {
        if (screen.SoftKeyPage() == 0)
            soft_key_manager().SetKeyText(2, L"Zoom", true, nullptr, &screen.page2Action);
    });
    s.UpdateSoftKeys();
    // Entry 0 is page 0 itself; entry 2 is there because the fill bound the screen's page2Action.
    EXPECT_EQ(s.PageAvailable(), (std::array<uint8_t, 7>{1, 0, 1, 0, 0, 0, 0}));
    EXPECT_TRUE(Enabled(kTab));
    EXPECT_FALSE(Enabled(kBack)) << "already on page 0";
    EXPECT_EQ(Keys().GetCallback(ui::VK_SPACE), &s.spaceAction);

    s.OnKey(ui::vk_f(4), 0);  // F4: to page 2
    EXPECT_EQ(s.SoftKeyPage(), 2);
    EXPECT_TRUE(Enabled(kBack));
    EXPECT_TRUE(Enabled(kTab)) << "the pages of page 0 stay offered";
    // OnKey() takes a key code, not a position, so the position is converted first.
    s.OnKey(SoftKeyManager::KeyCode(kBack), 0);
    EXPECT_EQ(s.SoftKeyPage(), 0);
    EXPECT_FALSE(Enabled(kBack));

    // A screen without a fill has no pages, and its update must also clear the Tab key that the
    // first screen left in the shared manager.
    test::StubScreen& plain = NewScreen(nullptr);
    plain.UpdateSoftKeys();
    EXPECT_FALSE(plain.HasPages());
    EXPECT_FALSE(Enabled(kTab));
    EXPECT_FALSE(Enabled(kBack));
}

TEST_F(SoftKeysTest, KeysOfTheScreenStayAndADisabledScreenIsLeftAlone) {
    UseSoftKeys();
    std::wstring caption = L"A";
    // The caption is captured by reference, so a fill that ran while the screen is disabled would
    // show "B" below. Home is bound here to check that the standard keys do not replace a key the
    // screen set itself.
    test::StubScreen& s = NewScreen([&](test::StubScreen& screen) {
        soft_key_manager().SetKeyText(0, caption, true, nullptr, &screen.extraKey1Action);
        soft_key_manager().SetKeyText(kHome, L"", true, nullptr, &screen.extraKey2Action);
        soft_key_manager().SetKeyCallback('H', true, &screen.extraKey3Action);
    });
    s.UpdateSoftKeys();
    EXPECT_EQ(Keys().GetCallbackAt(kHome), &s.extraKey2Action);

    // A dialog over the screen disables it (and its lists): the keys stay as they are.
    const int fills = s.fills;
    caption = L"B";
    s.EnableWindow(false);
    s.UpdateSoftKeys();
    // The count shows that the fill was skipped, not merely that its result was thrown away.
    EXPECT_EQ(s.fills, fills);
    EXPECT_EQ(Keys().GetKeyCaption(0), L"A");

    // A fill that no longer binds a letter leaves it unbound.
    s.EnableWindow(true);
    s.fill = [](test::StubScreen&) {};
    s.UpdateSoftKeys();
    // GetCallback() looks up a key code, GetCallbackAt() a position.
    EXPECT_EQ(Keys().GetCallback('H'), nullptr);
    EXPECT_FALSE(Enabled(kHome)) << "the stub may not exit on request";
}

TEST_F(SoftKeysTest, PickListKeysFollowTheListAndItsOptions) {
    UseSoftKeys();
    test::StubScreen& s = NewScreen([](test::StubScreen& screen) { screen.SetListSoftKeys(true); });
    std::unique_ptr<widgets::MySelectDlg> one = PickList(s, 1, {7});
    // Only Return is allowed, which is why Esc and Home are off below while Enter stays on.
    one->allowedKeys = {ui::VK_RETURN};
    one->title = L"Files";
    // The plain pointer is taken before the list moves into the screen, which owns it from then
    // on.
    widgets::MySelectDlg* main = one.get();
    s.SetMainList(std::move(one));
    s.UpdateSoftKeys();
    // A single row leaves nowhere to move, so both arrows are off until the second row is added.
    EXPECT_FALSE(Enabled(kUp));
    EXPECT_FALSE(Enabled(kDown));
    EXPECT_TRUE(Enabled(kEnter));
    EXPECT_FALSE(Enabled(kEsc));
    EXPECT_FALSE(Enabled(kHome));
    EXPECT_EQ(Keys().GetCallbackAt(kEnter), &main->enterAction);
    main->AddItem(L"row 8", 8);
    s.UpdateSoftKeys();
    EXPECT_TRUE(Enabled(kUp));
    EXPECT_EQ(Keys().GetCallbackAt(kDown), &main->downAction);

    // The list's title: the status bar's last field, or the message bar on request.
    EXPECT_EQ(s.UpdateHintLine(), s.StatusBar().LastFieldIndex());
    EXPECT_EQ(s.StatusBar().Field(s.StatusBar().LastFieldIndex())->left, L"Files");
    main->titleInMessageBar = true;
    EXPECT_EQ(s.UpdateHintLine(), -1);
    EXPECT_EQ(s.MessageBar().Message(), L"Files");

    // The profile list (a second list, control 6) deletes only a named profile (row 4).
    std::unique_ptr<widgets::MySelectDlg> profiles = PickList(s, 6, {3, 4});
    // The list's own F4 key lands at position 2 and runs the screen's secondListF3Action. Its
    // caption is there for either row; only the enabled state follows the selected id.
    profiles->ownKeys[widgets::MySelectDlg::kOwnF4] = 1;
    profiles->ownCaptions[widgets::MySelectDlg::kOwnF4] = L"Del";
    widgets::MySelectDlg* second = profiles.get();
    s.SetSecondList(std::move(profiles));
    second->SelectById(3);
    s.UpdateSoftKeys();
    EXPECT_EQ(Keys().GetKeyCaption(2), L"Del");
    EXPECT_FALSE(Enabled(2));
    second->SelectById(4);
    s.UpdateSoftKeys();
    EXPECT_TRUE(Enabled(2));
    EXPECT_EQ(Keys().GetCallbackAt(2), &s.secondListF3Action);
}

TEST_F(SoftKeysTest, VolumeCaptionShowsTheSpeakerAndTheLevelOrTheOverload) {
    UseSoftKeys();
    // The number shown is the level plus 50: level 0 reads 50 and level -50 reads 0.
    EXPECT_EQ(volume_caption(), L"\U0001F508 50");
    for (const gfx::FontPtr& font :
         {drawing_style().Fonts[style::KeyFont], gfx::Font::Create(L"Arial", -16)})
        EXPECT_EQ(font->UnknownGlyphs(volume_caption()), 0) << "a face draws the speaker";
    AudioOutput::SetLevel(-50);
    EXPECT_EQ(volume_caption(), L"\U0001F508 0");

    // A block beyond the 16-bit range marks the output as clipping.
    AudioOutput::SetLevel(0);
    // The fake must be installed before Open(), so that the output plays into it and not into a
    // real device.
    audio_playback::use_fake_playback(std::make_shared<audio_playback::FakePlaybackScript>());
    std::vector<double> loud(4, 1000.0);
    AudioOutput output;
    AudioError error;
    ASSERT_TRUE(output.Open(8000, 1.0, 4, loud.data(), 1.0, nullptr, 1.0, false, error));
    ASSERT_TRUE(output.WriteBlock(error));
    EXPECT_EQ(volume_caption(), L"\U0001F508 overload");
    // The overload mark ends with the output: after Release() the caption is back to the number
    // for level 0.
    output.Release();
    EXPECT_EQ(volume_caption(), L"\U0001F508 50");
}

// The strip takes the arrow keys on the fill that shows its keys and lets them go on the
// first fill that does not.
TEST_F(SoftKeysTest, RecordPreviewKeysHoldTheStripUntilAFillWithoutThem) {
    UseSoftKeys();
    // The key names what pressing it would do, so a muted speaker gives "Unmute".
    auto mute = std::make_shared<audio_playback::FakeSpeakerMute>();
    mute->muted = true;
    audio_playback::use_fake_speaker_mute(mute);
    FakePreview preview;
    bool showStrip = true;
    test::StubScreen& s = NewScreen([&](test::StubScreen& screen) {
        if (showStrip)
            screen.SetRecordPreviewSoftKeys(&preview);
    });
    s.layer = &preview;
    s.UpdateSoftKeys();
    EXPECT_EQ(preview.calls, (std::vector<std::pair<bool, bool>>{{true, true}}));
    EXPECT_EQ(s.PendingLayerWindow(), &preview);
    // A pair caption spans two positions: pair 0 covers 0 and 1, pair 1 covers 2 and 3. Within
    // them, the strip's answers enable positions 0 and 3.
    EXPECT_EQ(Keys().PairCaption(0), L"Cursor");
    EXPECT_TRUE(Enabled(0));
    EXPECT_FALSE(Enabled(1));
    EXPECT_EQ(Keys().GetCallbackAt(0), &preview.actions[0]);
    EXPECT_EQ(Keys().PairCaption(1), L"Channel");
    EXPECT_TRUE(Enabled(3));
    EXPECT_EQ(Keys().GetKeyCaption(6), L"Unmute");
    EXPECT_EQ(Keys().GetCallbackAt(6), &s.muteAction);

    showStrip = false;
    s.UpdateSoftKeys();
    // The release passes false for the selection but still true for keysActive.
    EXPECT_EQ(preview.calls.back(), (std::pair<bool, bool>{false, true}));
    EXPECT_EQ(s.PendingLayerWindow(), nullptr);
    // A further update without the strip must add no call, so the count is taken after the
    // release.
    const size_t calls = preview.calls.size();
    s.UpdateSoftKeys();
    EXPECT_EQ(preview.calls.size(), calls) << "let go once";
}

class GraphBuffer : public test::FakeBuffer {
  public:
    GraphBuffer() : test::FakeBuffer(1, 4) {}
};

TEST_F(SoftKeysTest, GraphKeysBindTheGraphsActionsByPage) {
    UseSoftKeys();
    test::StubScreen* screen = nullptr;
    test::TestGraph graph;
    GraphBuffer buffer;
    FakePreview preview;
    RecordPreviewKeys* shownPreview = nullptr;
    bool control = false;
    test::StubScreen& s = NewScreen([&](test::StubScreen& sc) {
        sc.SetGraphSoftKeys(&graph, shownPreview, sc.SoftKeyPage(), false, control);
    });
    screen = &s;
    // The graph needs an existing screen, so it is attached only now; the fill already refers to
    // it by reference.
    ASSERT_TRUE(graph.Attach(screen, &buffer));
    graph.zoomX = true;
    graph.cursorMoves = true;
    s.UpdateSoftKeys();
    EXPECT_EQ(Keys().GetKeyCaption(0), L"START");
    EXPECT_EQ(Keys().GetCallbackAt(0), &s.enterAction);
    EXPECT_TRUE(Enabled(1)) << "Zoom";
    EXPECT_EQ(Keys().GetCallbackAt(kLeft), &graph.KeyAction(CGraph::kCursorLeftAction));
    EXPECT_EQ(Keys().GetKeyCaption(5), L"Graph\nProperties");
    // A busy screen turns the same key from START into STOP and its callback from enterAction into
    // escAction.
    s.busy = true;
    s.UpdateSoftKeys();
    EXPECT_EQ(Keys().GetKeyCaption(0), L"STOP");
    EXPECT_EQ(Keys().GetCallbackAt(0), &s.escAction);
    s.busy = false;

    // F5, the spectral window: complete data, no reading-time linking, a time view and a
    // transient or exponential window; never with the control flag.
    buffer.SetComplete(true);
    graph.withBandView = true;
    buffer.GetItemTypeParam().GetWindowPtr()->type = r6600::WindowTransient;
    struct Case {
        int trendMode;
        bool control;
        r6600::TimeWindowType window;
        bool offered;
    };
    // The first case is the accepted one. The second changes only the trend mode and the fourth
    // only the window; the third sets the control flag with a window type that would otherwise be
    // allowed.
    for (const Case c : {Case{0, false, r6600::WindowTransient, true},
                         Case{1, false, r6600::WindowTransient, false},
                         Case{0, true, r6600::WindowExponential, false},
                         Case{0, false, r6600::WindowHann, false}}) {
        trend_state().trendMode = c.trendMode;
        control = c.control;
        buffer.GetItemTypeParam().GetWindowPtr()->type = c.window;
        s.UpdateSoftKeys();
        EXPECT_EQ(Enabled(3), c.offered) << c.trendMode << " " << c.control << " " << c.window;
    }
    // Back to the accepted values, so that the checks of the other pages do not depend on the last
    // case.
    trend_state().trendMode = 0;
    control = false;

    // Page 2: the zoom and move pairs run the graph's key actions.
    s.OnKey(ui::vk_f(3), 0);
    ASSERT_EQ(s.SoftKeyPage(), 2);
    EXPECT_EQ(Keys().PairCaption(0), L"Zoom X");
    EXPECT_EQ(Keys().GetCallbackAt(0), &graph.KeyAction(CGraph::kZoomOutXAction));
    EXPECT_EQ(Keys().GetCallbackAt(1), &graph.KeyAction(CGraph::kZoomInXAction));
    EXPECT_FALSE(Enabled(2)) << "no Y zoom";

    // With a strip and a strip height F2 leads to the record page.
    s.SetSoftKeyPage(0);
    shownPreview = &preview;
    layout_record().recPreviewHeight = 3;
    s.UpdateSoftKeys();
    EXPECT_EQ(Keys().GetKeyCaption(0), L"Record");
    EXPECT_EQ(Keys().GetCallbackAt(0), &s.page1Action);
    graph.DestroyWindow();
}

TEST_F(SoftKeysTest, GraphPageKeysWithoutGraphsOfferOnlyEnterAndEsc) {
    UseSoftKeys();
    // Declared before the screen because the fill captures it, but built after it because it needs
    // the screen as its parent. Until then the pointer is null and the fill sets nothing.
    std::unique_ptr<CGraphWnd> page;
    test::StubScreen& s = NewScreen([&](test::StubScreen& sc) {
        if (page)
            sc.SetGraphPageSoftKeys(*page, sc.SoftKeyPage());
    });
    page = std::make_unique<CGraphWnd>(&s, &s.StatusBar(), nullptr, s.GetContentRect());
    s.UpdateSoftKeys();
    EXPECT_TRUE(Enabled(kEnter));
    EXPECT_TRUE(Enabled(kEsc));
    EXPECT_FALSE(Enabled(kUp));
    EXPECT_FALSE(Enabled(kDown));
    EXPECT_FALSE(Enabled(0)) << "no graph to start";
    EXPECT_FALSE(Enabled(4)) << "maximise needs two graphs";
    // The caption is set even though the key is disabled.
    EXPECT_EQ(Keys().GetKeyCaption(4), L"Graph\nMax/Min");
    // The page goes before its parent screen, which lives until TearDown().
    page.reset();
}

}  // namespace
