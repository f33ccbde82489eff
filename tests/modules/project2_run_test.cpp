// The project-folder module's run on a fake engine (the order of the window's calls, timer
// 2, the end of a run, refused and missing buffers, ESC), its soft keys, held arrow keys on
// the record-preview strip and the project window's percent layout and common font.

#include <gtest/gtest.h>

#include <filesystem>

#include "params/cell_settings.h"
#include "project2_support.h"
#include "shell/meas_status_manager.h"
#include "system/program_log.h"
#include "widgets/drawing_style.h"
#include "widgets/smart_display.h"
#include "widgets/soft_key_manager.h"

namespace {

namespace fs = std::filesystem;
using test::Project2Test;
using test::TestProject2Module;

// The test and the fake engine share this record. It belongs to the fixture, so the counts can
// still be read after the module has dropped its engine, and the test can steer the engine through
// the flags.
struct EngineLog {
    int starts = 0;
    int stops = 0;
    bool running = false;
    bool refuse = false;
    std::vector<r6600::DataBuffer*> added;
};

// An engine without a thread or hardware: it accepts each step, notes it in the log and reports
// whatever state the log holds.
class FakeEngine : public MeasEngine {
  public:
    explicit FakeEngine(EngineLog& log) : log_(log) {}
    bool Init(Messages&, const std::wstring&,
              std::shared_ptr<const ProcessorInitConditions>) override {
        return true;
    }
    bool AddMeasurement(r6600::DataBuffer* buffer, const BufferList&, int32_t&, Messages& errors,
                        Messages&) override {
        // A refusal adds one error text and does not note the buffer, so HasDataProcessors stays
        // false when nothing else was accepted.
        if (log_.refuse) {
            errors.push_back(L"no channel");
            return false;
        }
        log_.added.push_back(buffer);
        return true;
    }
    bool EndInitialisation(Messages&, bool) override { return true; }
    bool Start(Messages&) override {
        ++log_.starts;
        log_.running = true;
        return true;
    }
    // Follows from the accepted buffers: a start with no buffers, or only refused ones, has
    // nothing to process.
    bool HasDataProcessors() const override { return !log_.added.empty(); }
    void Stop(bool, bool) override {
        ++log_.stops;
        log_.running = false;
    }
    // Reads the shared flag, so a test can end the "loop" from outside by clearing it, without a
    // call of Stop.
    bool IsLoopRunning() const override { return log_.running; }

  private:
    EngineLog& log_;
};

class Project2Run : public Project2Test {
  protected:
    void SetUp() override {
        // The program log takes the log sink when first used (the engine's close): made
        // first, so the fixture's sink catches the lines.
        (void)ProgramLog();
        Project2Test::SetUp();
        fs::create_directories(Module() / "Test01");
        // By default the project window offers one buffer; a test that needs a start without
        // buffers empties this list before pressing Enter.
        script_.buffers = {buffer_.Get()};
    }
    void TearDown() override {
        Project2Test::TearDown();
        MeasStatusManager::DestroyGlobal();
    }
    TestProject2Module& OpenProject() {
        TestProject2Module& m = OpenModule(L"Test01");
        // Each engine the module asks for is a new object, but all of them write to the same
        // engine_, so the counts add up until a test resets it.
        m.makeEngine = [this] { return std::make_unique<FakeEngine>(engine_); };
        // Opening the project already records OnOpened. Clearing the list here lets the tests
        // compare only the calls that follow.
        script_.calls.clear();
        return m;
    }
    size_t Count(const std::string& call) const {
        return size_t(std::count(script_.calls.begin(), script_.calls.end(), call));
    }

    EngineLog engine_;
    r6600::DataBufferPtr buffer_{r6600::DataCellTypeParam(), 7};
};

TEST_F(Project2Run, EnterWithNoticesOnlyClosesThemAndThenRunsUntilTheEngineEnds) {
    TestProject2Module& m = OpenProject();
    MeasStatusManager::CreateGlobal(&m.StatusBar(), false, false)->ShowNotice(L"ICP error");
    // With a notice on the status bar the first Enter only closes it; the window must not be asked
    // to prepare anything yet.
    m.OnEnterKey();
    EXPECT_TRUE(script_.calls.empty());
    MeasStatusManager::DestroyGlobal();

    m.OnEnterKey();
    ASSERT_TRUE(m.IsBusy());
    // The order matters to the project window: it prepares first, learns that the engine is ready,
    // and only then is asked for its buffers.
    EXPECT_EQ(script_.calls, (std::vector<std::string>{"PrepareMeasurement", "OnEngineReady",
                                                       "GetMeasurementBuffers"}));
    EXPECT_EQ(engine_.added, std::vector<r6600::DataBuffer*>{buffer_.Get()});
    // While the loop runs, each timer message reaches the window once and none of them ends the
    // run.
    m.SendMessage(ui::WM_TIMER, ScreenModul::kMeasTimer, 0);
    m.SendMessage(ui::WM_TIMER, ScreenModul::kMeasTimer, 0);
    EXPECT_EQ(Count("OnMeasurementTimer"), 2u);
    EXPECT_EQ(Count("OnMeasurementStopped"), 0u);

    engine_.running = false;  // the engine's loop ended by itself
    // The timer is the place where the module notices that the loop has ended, so this one message
    // takes it out of the busy state.
    m.SendMessage(ui::WM_TIMER, ScreenModul::kMeasTimer, 0);
    EXPECT_FALSE(m.IsBusy());
    // The end can be reported twice, by the timer and by this later call; the window must still
    // hear of it only once.
    m.MeasurementStopped();  // posted once more by the main dialog
    EXPECT_EQ(Count("OnMeasurementStopped"), 1u);
    EXPECT_TRUE(LogHas(L"Meas stopped"));
}

TEST_F(Project2Run, AStartWithoutProcessorsOrWithAStoppedRefusalLeavesNoEngine) {
    struct Case {
        bool buffers;
        bool refuse;
        const wchar_t* box;
        uint32_t answer;
    };
    // The first case has nothing to add, so no processor exists. In the second the engine refuses
    // the buffer and the answer chosen in the box is to stop.
    for (const Case c : {Case{false, false, L"|Nothing to Meas", widgets::kMsgOk},
                         Case{true, true, L"Error|no channel", widgets::kMsgStopMeas}}) {
        // Both rounds share the record, so counts and flags from the first must not reach the
        // second.
        engine_ = EngineLog();
        engine_.refuse = c.refuse;
        if (!c.buffers)
            script_.buffers.clear();
        TestProject2Module& m = OpenProject();
        boxes_.clear();
        AnswerBox(c.answer);
        m.OnEnterKey();
        ASSERT_EQ(boxes_.size(), 1u) << c.box;
        EXPECT_EQ(boxes_[0], c.box);
        EXPECT_FALSE(m.IsBusy());
        // Start was never called, yet the window is told once that the measurement stopped, so a
        // failed start ends for it as a run does.
        EXPECT_EQ(engine_.starts, 0);
        EXPECT_EQ(Count("OnMeasurementStopped"), 1u);
        // The first case emptied the list; the second needs a buffer that can be refused.
        script_.buffers = {buffer_.Get()};
    }
}

TEST_F(Project2Run, EscStopsARunElseClosesTheProjectUnlessTheWindowTakesIt) {
    TestProject2Module& m = OpenProject();
    m.OnEnterKey();
    ASSERT_TRUE(m.IsBusy());
    // During a run ESC only stops the engine and the project stays open. The busy state ends with
    // the next timer message, which finds the loop no longer running.
    m.OnEscKey();
    EXPECT_EQ(engine_.stops, 1);
    EXPECT_NE(m.ProjectWindow(), nullptr);
    m.SendMessage(ui::WM_TIMER, ScreenModul::kMeasTimer, 0);
    EXPECT_FALSE(m.IsBusy());

    // Without a run the window is offered the key first. While it takes ESC the project stays
    // open; once it declines, the same key closes it.
    script_.handlesEsc = true;
    m.OnEscKey();
    EXPECT_NE(m.ProjectWindow(), nullptr);
    script_.handlesEsc = false;
    m.OnEscKey();
    EXPECT_EQ(m.ProjectWindow(), nullptr);
    // Back in the list, the project just closed is the selected one.
    EXPECT_EQ(m.MainList()->GetSelectedText(), L"Test01");
}

TEST_F(Project2Run, SoftKeysOfTheListAndOfAnOpenProject) {
    SoftKeyManager& keys = soft_key_manager();
    TestProject2Module& list = OpenModule();
    list.UpdateSoftKeys();
    EXPECT_EQ(keys.GetKeyCaption(6), L"Project");
    EXPECT_EQ(keys.GetKeyCaption(9), L"MENU");

    // The order true, false matters: the second round starts with the START caption of the first,
    // so it also shows that the key is cleared and disabled.
    for (const bool can : {true, false}) {
        script_.canMeasure = can;
        TestProject2Module& m = OpenProject();
        m.UpdateSoftKeys();
        EXPECT_EQ(keys.GetKeyCaption(0), can ? L"START" : L"") << can;
        EXPECT_EQ(keys.IsKeyEnabledAt(0), can);
    }
}

// A strip that only notes its steps.
class FakeStrip : public LayerWndRecPreview {
  public:
    // Steps back are noted as negative numbers, so one vector shows both direction and size.
    void ScrollBack(int32_t repeat) override { steps.push_back(-repeat); }
    void ScrollForward(int32_t repeat) override { steps.push_back(repeat); }
    std::vector<int32_t> steps;
};

TEST_F(Project2Run, HeldRightMovesTheStripByARisingStepOnEveryFourthRepeat) {
    UseClassic();  // the key map of the side buttons counts the repeats
    TestProject2Module& m = OpenProject();
    auto strip = std::make_unique<FakeStrip>();
    // The module takes ownership with SetLayer, so the test keeps a reference; it is valid until
    // SetLayer(nullptr) at the end.
    FakeStrip& s = *strip;
    m.SetLayer(std::move(strip));
    s.SetSelected(true, false);
    // Bit 30 of a key message's parameter says that the key was already down, which marks a repeat
    // rather than a new press.
    constexpr uint32_t kRepeat = 1u << 30;
    // The first press moves by 1. Of the twelve repeats that follow, only numbers 4, 8 and 12 move
    // the strip, by 2, 3 and 4.
    m.HandleKey(0x27, 0);
    for (int i = 0; i < 12; ++i)
        m.HandleKey(0x27, kRepeat);
    EXPECT_EQ(s.steps, (std::vector<int32_t>{1, 2, 3, 4}));
    EXPECT_TRUE(script_.calls.empty());  // the window saw none of them
    m.SetLayer(nullptr);
}

TEST_F(Project2Run, ChildrenArePlacedInPercentAndShareTheSmallestFittingFont) {
    TestProject2Module& m = OpenProject();
    Project2Wnd& w = *m.ProjectWindow();
    ui::Window child;
    ASSERT_TRUE(child.Create(L"Child", L"", ui::WS_CHILD, {0, 0, 1, 1}, &w, 1));
    // The rectangle holds percentages of the parent's client area in the order left, top, right,
    // bottom.
    w.Layout().Set(&child, {10, 20, 60, 70}, 15);

    // Texts that fit at 29, 12 and 20 in fields of one size: longer texts need smaller fonts.
    const gfx::FontTable& table = FontTableNormal();
    // All displays get the same field, so only the length of the text decides which font fits.
    const gfx::Rect field{0, 0, 300, 60};
    std::vector<std::unique_ptr<smart::Display>> displays;
    auto add = [&](const std::wstring& text, bool keep) {
        smart::DisplayStyle style;
        style.font = table.At(3);
        style.keepFont = keep;
        auto d = std::make_unique<smart::Display>();
        ASSERT_TRUE(d->Create(&w, field, style, text));
        displays.push_back(std::move(d));
    };
    // The fitting index of a text in the field, as the display measures it.
    auto fits = [&](const std::wstring& text) {
        smart::DisplayStyle style;
        smart::Display probe;
        EXPECT_TRUE(probe.Create(&w, field, style, text));
        // The index goes in as the start of the search and comes back by reference as the one that
        // fits.
        int index = smart::Display::kFitStartIndex;
        ui::WindowDC dc = w.GetDC();
        probe.FitFontIndex(*dc, table, index);
        // The probe is a child of the project window and has to go, or it would be there during
        // the layout too.
        probe.DestroyWindow();
        return index;
    };
    const std::wstring small = L"ok", medium = L"a longer text here", large = L"mid text";
    const int a = fits(small), b = fits(medium), c = fits(large);
    // The later checks mean something only if the medium text needs a strictly smaller font than
    // the others; with equal indexes, a display that kept its own fit would pass unnoticed.
    ASSERT_LT(b, a);
    ASSERT_LT(b, c);
    add(small, false);
    add(medium, false);
    add(large, false);
    add(L"", false);
    add(L"fixed font with a rather long text", true);
    // A display inside another child window takes part too.
    smart::DisplayStyle nestedStyle;
    nestedStyle.font = table.At(3);
    smart::Display nested;
    ASSERT_TRUE(nested.Create(&child, field, nestedStyle, medium));
    // The new size triggers the layout, and 1000 by 500 gives whole pixels.
    w.MoveWindow({0, 0, 1000, 500}, true);
    harness_.RunUntilIdle();

    // The window rectangle is in screen coordinates and must be converted first. Left is then 10 %
    // of 1000 = 100, top 20 % of 500 = 100, right 60 % = 600 and bottom 70 % = 350.
    const gfx::Rect placed = w.ScreenToClient(child.GetWindowRect());
    EXPECT_EQ(placed.left, 100);
    EXPECT_EQ(placed.top, 100);
    EXPECT_EQ(placed.right, 600);
    EXPECT_EQ(placed.bottom, 350);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(displays[i]->Style().font, table.At(b)) << i;
    EXPECT_EQ(displays[3]->Style().font, table.At(b));  // takes the index, not part of the fit
    EXPECT_EQ(displays[4]->Style().font, table.At(3));  // a fixed font stays
    EXPECT_EQ(nested.Style().font, table.At(b));
    // The nested display is a child of the child window, so it is destroyed before its parent.
    nested.DestroyWindow();
    child.DestroyWindow();
    for (auto& d : displays)
        d->DestroyWindow();
}

}  // namespace
