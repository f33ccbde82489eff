// The status display of a run: progress, real time, disk space, the stacked module windows,
// the multiplexer's stopping state, the ICP notice, the end-of-run messages, the instrument's
// status source over real board status records, and the driver check before a start.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "acquisition/device/board_status.h"
#include "instrument/instrument.h"
#include "instrument/instrument_globals.h"
#include "core/app_constants.h"
#include "acquisition/board/ftdi_api.h"
#include "engine/meas_engine.h"
#include "platform/disk_space.h"
#include "platform/usb_link/usb_simulator.h"
#include "shell/meas_status_manager.h"
#include "shell/meas_status_source.h"
#include "shell/meas_status_window.h"
#include "storage/interval_trigger.h"
#include "widgets/dialog_support.h"
#include "widgets/notify_wnd.h"
#include "widgets/status_bar.h"

namespace {

constexpr double kGb = 1073741824.0;

// Two (or any number of) modules whose readings the test sets; a read takes the changed flag.
class FakeStatusSource : public MeasStatusSource {
  public:
    explicit FakeStatusSource(int32_t count) : readings(static_cast<size_t>(count)) {}
    int32_t ModuleCount() override { return static_cast<int32_t>(readings.size()); }
    void Read(int32_t module, ModuleStatusReading& out) override {
        ModuleStatusReading& r = readings.at(static_cast<size_t>(module));
        out = r;
        r.board.changed = false;
    }
    ModuleStatusReading& operator[](size_t m) { return readings.at(m); }
    // Module m reports a change of its progress.
    void Progress(size_t m, int32_t kind, uint32_t first = 0, uint32_t second = 0) {
        BoardStatus::View& b = readings.at(m).board;
        b.changed = true;
        b.progress = kind;
        b.waitValue = first;
        b.waitStart = second;
    }

    std::vector<ModuleStatusReading> readings;
};

// What the manager did with its status windows.
struct WindowLog {
    std::wstring title;
    std::wstring line1;
    std::wstring line2;
    std::wstring bottom;
    gfx::Point corner{-1, -1};
    bool shown = false;
};

class RecordingWindow : public MeasStatusWindow {
  public:
    explicit RecordingWindow(WindowLog& log) : log_(log) {}
    void SetTitle(const std::wstring& text) override { log_.title = text; }
    void SetLine1(const std::wstring& text) override { log_.line1 = text; }
    void SetLine2(const std::wstring& text) override { log_.line2 = text; }
    void SetBottomText(const std::wstring& text) override { log_.bottom = text; }
    void MoveBottomRightTo(int x, int y) override { log_.corner = {x, y}; }
    void Draw() override {}
    void Show(bool visible) override { log_.shown = visible; }

  private:
    WindowLog& log_;
};

struct Box {
    std::wstring caption;
    std::wstring text;
    uint32_t style = 0;
};

class StatusManager : public test::DialogTest {
  protected:
    void SetUp() override {
        DialogTest::SetUp();
        UseSoftKeys();
        logs_.reserve(16);
        previousFactory_ = set_meas_status_window_factory(
            [this](const gfx::Rect&, const gfx::FontPtr&, const gfx::FontPtr&) {
                logs_.emplace_back();
                return std::make_unique<RecordingWindow>(logs_.back());
            });
        ASSERT_TRUE(bar_.Create(&recMain_, drawing_style().Fonts[1], drawing_style().Fonts[3], 2,
                                0, 0, 400));
    }
    void TearDown() override {
        MeasStatusManager::DestroyGlobal();
        set_meas_status_hooks({});
        set_meas_status_window_factory(std::move(previousFactory_));
        multiplexerCycling.store(false);
        multiplexerSwitching.store(false);
        bar_.DestroyWindow();
        DialogTest::TearDown();
    }
    MeasStatusManager& Create(FakeStatusSource& source, bool disk = false, bool records = false) {
        logs_.clear();
        set_meas_status_hooks({&source, [this](const std::wstring& caption, const std::wstring& text,
                                               uint32_t style) {
                                   boxes_.push_back({caption, text, style});
                                   return 0x20u;
                               },
                               {}});
        return *MeasStatusManager::CreateGlobal(&bar_, disk, records);
    }
    std::wstring StatusText() const { return bar_.Field(bar_.LastFieldIndex())->right; }
    const ui::TimerTable::Timer* Timer2() const {
        for (const ui::TimerTable::Timer& t : harness_.LiveTimers())
            if (t.window == recMain_.Handle() && t.id == MeasStatusManager::kTimerId)
                return &t;
        return nullptr;
    }
    static std::wstring BarText(const MeasStatusManager& m) {
        const widgets::CNotifyWnd* notice = m.GetProgressWindow();
        return notice != nullptr && notice->Bar() != nullptr ? notice->Bar()->Text() : L"none";
    }

    std::vector<WindowLog> logs_;
    std::vector<Box> boxes_;
    CMyStatusBar bar_;
    MeasStatusWindowFactory previousFactory_;
};

TEST_F(StatusManager, ProgressShowsTheSlowestModuleAndNeverGoesBack) {
    FakeStatusSource source(2);
    MeasStatusManager& m = Create(source);
    source.Progress(0, BoardStatus::kWaiting, 60, 100);  // 40 %
    source.Progress(1, BoardStatus::kWaiting, 30, 100);  // 70 %
    m.OnTimer();
    ASSERT_NE(m.GetProgressWindow(), nullptr);
    EXPECT_EQ(m.GetProgressWindow()->Text(), L"Reading from Input Buffer");
    EXPECT_EQ(BarText(m), L"40%");

    source.Progress(0, BoardStatus::kWaiting, 70, 100);  // 30 %
    m.OnTimer();
    EXPECT_EQ(BarText(m), L"40%");

    // A first counter above the second is no progress, not a huge one.
    MeasStatusManager& fresh = Create(source);
    source.Progress(0, BoardStatus::kWaiting, 150, 100);
    source.Progress(1, BoardStatus::kWaiting, 0, 0);  // 100 %
    fresh.OnTimer();
    EXPECT_EQ(fresh.GetProgressMax(), 0u);
    EXPECT_EQ(BarText(fresh), L"0%");

    source.Progress(0, BoardStatus::kIdle);
    source.Progress(1, BoardStatus::kIdle);
    fresh.OnTimer();
    EXPECT_EQ(fresh.GetProgressWindow(), nullptr);
}

TEST_F(StatusManager, NotRealTimeSlowsTheTimerOnceAndShowsInTheStatusText) {
    FakeStatusSource source(1);
    MeasStatusManager& m = Create(source);
    m.StartTimer(&recMain_, true);
    ASSERT_NE(Timer2(), nullptr);
    EXPECT_EQ(Timer2()->interval_ms, 25);
    m.OnTimer();
    EXPECT_EQ(StatusText(), L"Measuring;RT");

    source[0].board.nonRealTime = true;
    m.OnTimer();
    ASSERT_NE(Timer2(), nullptr);
    EXPECT_EQ(Timer2()->interval_ms, 1000);
    const int64_t due = Timer2()->due_ms;
    EXPECT_EQ(StatusText(), L"Measuring;nonRT");
    harness_.Advance(500);
    m.OnTimer();  // not restarted again: the deadline stays
    EXPECT_EQ(Timer2()->due_ms, due);
    EXPECT_TRUE(m.IsTimerSlowed());

    source[0].board.nonRealTime = false;
    m.OnTimer();
    EXPECT_EQ(StatusText(), L"Measuring;RT");
    EXPECT_EQ(Timer2()->interval_ms, 1000);
    EXPECT_FALSE(m.Finish());
    EXPECT_EQ(Timer2(), nullptr);
    EXPECT_EQ(StatusText(), L"");
}

TEST_F(StatusManager, TooLittleFreeSpaceStopsTheRunAndFinishSaysSo) {
    platform::FixedDiskSpace disk(static_cast<uint64_t>(std::ceil(0.9995 * kGb)), 1ULL << 40);
    platform::ScopedDiskSpaceSource scoped(disk);
    FakeStatusSource source(1);
    MeasStatusManager& m = Create(source, true);
    m.OnTimer();
    EXPECT_EQ(StatusText(), L"Measuring;RT;1.0GB");
    EXPECT_FALSE(m.stopRequested);

    disk.Set(static_cast<uint64_t>(0.9994 * kGb), 1ULL << 40);
    m.OnTimer();
    EXPECT_TRUE(m.stopRequested);
    EXPECT_TRUE(m.IsNoSpace());
    EXPECT_EQ(StatusText(), L"Measuring;RT;");
    EXPECT_FALSE(m.Finish());  // the message does not count
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].text, L"Not enough space");
    EXPECT_EQ(boxes_[0].style, 0x21u);

    // Continual saving shows the record count of the module that has one.
    disk.Set(5 * static_cast<uint64_t>(kGb), 1ULL << 40);
    MeasStatusManager& saving = Create(source, true, true);
    source[0].board.initialised = true;
    source[0].board.counter = 12;
    saving.OnTimer();
    EXPECT_EQ(StatusText(), L"Continual Saving;RT;12;5.0GB");
}

TEST_F(StatusManager, ModuleWindowsCarryLettersAndStackUpwardsTheLastLowest) {
    const r6600::ScreenArea& area = r6600::screen_area();
    FakeStatusSource two(2);
    MeasStatusManager& m = Create(two);
    ASSERT_EQ(logs_.size(), 2u);
    EXPECT_EQ(logs_[0].title, L"A");
    EXPECT_EQ(logs_[1].title, L"B");
    two.Progress(0, BoardStatus::kPassStart);
    two.Progress(1, BoardStatus::kPassStart);
    m.OnTimer();
    const int h = m.GetLineHeight();
    EXPECT_GT(h, 0);
    EXPECT_GT(m.GetLineWidth(), 0);
    EXPECT_LE(m.GetLineWidth(), area.width);
    EXPECT_EQ(logs_[1].line2, L"Device Initialisation");
    EXPECT_TRUE(logs_[0].shown && logs_[1].shown);
    EXPECT_EQ(logs_[1].corner, (gfx::Point{area.right, area.bottom}));
    EXPECT_EQ(logs_[0].corner, (gfx::Point{area.right, area.bottom - h}));

    // The progress notice is the bottom of the stack; a window without content is hidden.
    two.Progress(0, BoardStatus::kTimed);
    two[0].board.remainingTime = 35000000;  // 3.5 s
    two.Progress(1, BoardStatus::kWaiting, 50, 100);
    m.OnTimer();
    ASSERT_NE(m.GetProgressWindow(), nullptr);
    EXPECT_FALSE(logs_[1].shown);
    EXPECT_EQ(logs_[0].line2, L"Device Initialisation");
    EXPECT_EQ(logs_[0].bottom, L"3s");
    EXPECT_EQ(logs_[0].corner, (gfx::Point{area.right, m.GetProgressWindow()->GetNormalRect().top}));

    FakeStatusSource one(1);
    MeasStatusManager& single = Create(one);
    one.Progress(0, BoardStatus::kPassStart);
    single.OnTimer();
    ASSERT_EQ(logs_.size(), 1u);
    EXPECT_EQ(logs_[0].title, L"");
    EXPECT_EQ(logs_[0].corner, (gfx::Point{area.right, area.bottom}));
}

TEST_F(StatusManager, StoppingIsNotShownWhileTheMultiplexerCycles) {
    FakeStatusSource source(1);
    MeasStatusManager& m = Create(source);
    multiplexerCycling.store(true);
    source.Progress(0, BoardStatus::kFinished);
    m.OnTimer();
    EXPECT_EQ(logs_[0].line2, L"");
    EXPECT_FALSE(logs_[0].shown);

    multiplexerCycling.store(false);
    source.Progress(0, BoardStatus::kFinished);
    m.OnTimer();
    EXPECT_EQ(logs_[0].line2, L"Stopping");
    EXPECT_TRUE(logs_[0].shown);

    // "Opening mpx" stands on top of the stack while the multiplexer switches.
    multiplexerSwitching.store(true);
    m.OnTimer();
    ASSERT_EQ(logs_.size(), 2u);
    EXPECT_EQ(logs_[1].line1, L"Opening mpx");
    EXPECT_EQ(logs_[1].corner.y, r6600::screen_area().bottom - m.GetLineHeight());
}

TEST_F(StatusManager, TheIcpNoticeComesOnceAndIcpIgnoredSilencesIt) {
    FakeStatusSource source(1);
    MeasStatusManager& m = Create(source);
    source[0].board.changed = true;
    source[0].board.icpError = true;
    m.OnTimer();
    EXPECT_TRUE(m.HasNotification());
    EXPECT_FALSE(m.stopRequested);
    m.CloseNotices();
    EXPECT_FALSE(m.HasNotification());
    source[0].board.changed = true;
    m.OnTimer();
    EXPECT_FALSE(m.HasNotification());

    // With "stop if icp error" the run stops and the end says why ...
    instrument_globals().stopIfIcpError = true;
    MeasStatusManager& stopping = Create(source);
    source[0].board.changed = true;
    stopping.OnTimer();
    EXPECT_TRUE(stopping.stopRequested);
    EXPECT_FALSE(stopping.HasNotification());
    EXPECT_TRUE(stopping.Finish());
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].text, L"ICP error");

    // ... unless the run ignores ICP errors.
    boxes_.clear();
    MeasStatusManager& ignoring = Create(source);
    ignoring.icpIgnored = true;
    source[0].board.changed = true;
    ignoring.OnTimer();
    EXPECT_FALSE(ignoring.stopRequested);
    EXPECT_FALSE(ignoring.HasNotification());
    EXPECT_FALSE(ignoring.Finish());
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(StatusManager, FinishReportsTheRunsEndInOrder) {
    FakeStatusSource source(2);
    MeasStatusManager& m = Create(source);
    source[0].board.endOfData = true;
    source[0].board.errorCode = 19;
    source[0].board.errorDetail = 1;
    source[0].name = L"Board_0";
    source[1].board.errorCode = 2;  // not marked for reporting
    source[1].writeFailed = true;
    EXPECT_TRUE(m.Finish());
    ASSERT_EQ(boxes_.size(), 3u);
    EXPECT_EQ(boxes_[0].text, L"End of Record");
    EXPECT_EQ(boxes_[1].text, L"Writing error");
    EXPECT_EQ(boxes_[2].text,
              L"A: Memory size required by measurements is higher then available memory. "
              L"Decrease number of samples or lines.");
    EXPECT_EQ(boxes_[2].caption, L"Board_0");
    EXPECT_EQ(boxes_[0].caption, L"");
}

TEST_F(StatusManager, TheInstrumentsSourceReadsTheBoardStatusRecords) {
    instrument().InitCnt(1, 2);
    BoardStatus& second = board_status(*instrument().GetModule(1));
    second.Init(1);
    second.Wait(100);
    second.Wait(40);
    second.SetError(19, 1, L"");
    instrument().GetModule(1)->startMode = 3;
    r6600::IntervalTrigger::Global().SetSaveError();

    MeasStatusSource& source = instrument_status_source();
    ASSERT_EQ(source.ModuleCount(), 2);
    ModuleStatusReading r;
    source.Read(1, r);
    EXPECT_TRUE(r.board.changed);
    EXPECT_EQ(r.board.progress, BoardStatus::kWaiting);
    EXPECT_EQ(r.board.waitValue, 40u);
    EXPECT_EQ(r.board.waitStart, 100u);
    EXPECT_EQ(r.board.errorCode, 19);
    EXPECT_EQ(r.board.errorDetail, 1);
    EXPECT_TRUE(r.board.initialised);
    EXPECT_TRUE(r.writeFailed);
    EXPECT_EQ(r.runMode, 3);
    EXPECT_EQ(r.name, L"Board_1");
    source.Read(1, r);
    EXPECT_FALSE(r.board.changed);
    r6600::IntervalTrigger::Global().Setup(false, 0, 0, false);
    instrument().InitCnt(1, 1);
}

TEST_F(StatusManager, DriverCheckLoadsTheDriverOnceMoreBeforeItRefuses) {
    usb_link::UsbSimulator::Instance().Clear();
    UnloadFtdiDriver();
    FakeStatusSource none(1);
    set_meas_status_hooks({&none, [this](const std::wstring& caption, const std::wstring& text,
                                         uint32_t style) {
                               boxes_.push_back({caption, text, style});
                               return 0x20u;
                           },
                           {}});
    instrument().InitCnt(1, 1);
    instrument().GetModule(0)->SetDemoSource(L"x.txt");
    EXPECT_TRUE(CheckHardwareDriver());
    EXPECT_EQ(ftdi_api().backend, FtdiBackend::None);  // not even looked for

    instrument().GetModule(0)->SetHardwareSource();
    LoadFtdiDriver({FtdiBackend::Simulator});  // the start-up found no board
    EXPECT_FALSE(CheckHardwareDriver());
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].text,
              L"Signal board is not connected. Only measurements from record are available. "
              L"Use Global/Signal source.");
    EXPECT_EQ(boxes_[0].style, 0x20u);

    usb_link::UsbSimulator::Instance().AddDevice("KT7_0", "S0");  // plugged in since
    EXPECT_TRUE(CheckHardwareDriver());
    EXPECT_TRUE(IsFtdiDriverLoaded());
    EXPECT_EQ(boxes_.size(), 1u);
    UnloadFtdiDriver();
    usb_link::UsbSimulator::Instance().Clear();
}

}  // namespace
