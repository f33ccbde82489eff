/*
 * Tells the user what a running measurement is doing. A single global manager is created for the
 * run; StartTimer ties its ticks to a window, and each tick reads the modules from the status
 * source, fills one small window per module, stacks the shown ones upwards from the bottom right
 * corner and rewrites the status bar. Trouble met on a tick is kept in flags, such as
 * stopRequested and noSpace. Finish ends the ticks, hides the windows and turns those flags and a
 * last reading into message boxes. CheckHardwareDriver stands apart and needs no manager.
 */
#include "shell/meas_status_manager.h"

#include <algorithm>
#include <cfloat>

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include "instrument/instrument.h"
#include "instrument/instrument_globals.h"
#include "core/app_constants.h"
#include "core/ret.h"
#include "acquisition/board/ftdi_api.h"
#include "engine/meas_engine.h"
#include "platform/disk_space.h"
#include "platform/ui/window.h"
#include "shell/meas_status_source.h"
#include "shell/meas_status_window.h"
#include "shell/screen_lists.h"
#include "system/app_paths.h"
#include "system/gui/text_measure.h"
#include "system/gui/window_helpers.h"
#include "system/power_management.h"
#include "texts/button_texts.h"
#include "texts/channel_texts.h"
#include "texts/common_texts.h"
#include "texts/interface_error_texts.h"
#include "texts/menu_texts.h"
#include "texts/message_status_texts.h"
#include "texts/message_texts.h"
#include "texts/number_texts.h"
#include "texts/status_texts.h"
#include "texts/unit_factors.h"
#include "widgets/btn_bar.h"
#include "widgets/drawing_style.h"
#include "widgets/drawing_style_names.h"
#include "widgets/main_window_link.h"
#include "widgets/msg_dlg.h"
#include "widgets/notify_wnd.h"
#include "widgets/soft_key_manager.h"
#include "widgets/status_bar.h"

namespace {

// Board times count in steps of 100 ns; whole_seconds cuts the rest off, so 25000000 ticks read as
// 2 s.
constexpr int64_t kTicksPerSecond = 10000000;
constexpr double kBytesPerGb = 1073741824.0;  // 2^30
// Finish words this code with MemNotAvail instead of the text from meas_error_text.
constexpr int32_t kErrorMemory = 19;
constexpr const wchar_t* kOpeningMpx = L"Opening mpx";

// A static inside a function is built on first use, so hooks can be installed from any start-up
// code whatever the order of initialisation.
MeasStatusHooks& hooks() {
    static MeasStatusHooks installed;
    return installed;
}

std::unique_ptr<MeasStatusManager>& global_instance() {
    static std::unique_ptr<MeasStatusManager> instance;
    return instance;
}

uint32_t show_message_box(const std::wstring& caption, const std::wstring& text, uint32_t style) {
    widgets::CMsgDlg box(caption, style, 0, text);
    return static_cast<uint32_t>(box.DoModal());
}

// Returns a copy, which the manager keeps: a box hook installed later reaches only the next
// manager and CheckHardwareDriver.
MeasStatusBox installed_box() {
    return hooks().box ? hooks().box : MeasStatusBox(show_message_box);
}

// 100 - first x 100 / second in whole percent, 100 for a second counter of 0. A first
// counter above the second would give a negative percent, which as an unsigned number is
// huge and would stay the largest progress of the run: it counts as 0.
uint32_t progress_percent(uint32_t first, uint32_t second) {
    if (second == 0)
        return 100;
    // The counters are widened before the multiplication because first * 100 passes 32 bits from
    // 42949673 on. With first 50 and second 200 the result is 100 - 5000 / 200 = 75.
    const int64_t percent =
        100 - static_cast<int64_t>(first) * 100 / static_cast<int64_t>(second);
    return static_cast<uint32_t>(std::clamp<int64_t>(percent, 0, 100));
}

int64_t whole_seconds(int64_t ticks) {
    return ticks / kTicksPerSecond;
}

// The texts of a module waiting for a retrigger, by its run mode.
void retrigger_texts(const ModuleStatusReading& r, std::wstring& second, std::wstring& third) {
    const texts::DeviceMsgSection& t = texts::DeviceMsg();
    const std::wstring interval = format_positive_number(r.trigger.runupTime);
    const std::wstring step = format_speed_or_none(r.trigger.runupSpeed, FLT_MAX);
    // The seconds stay 64 bits wide: fmt's sprintf goes by the type of the argument, so a plain %d
    // prints them whole.
    const int64_t remaining = whole_seconds(r.board.remainingTime);
    switch (r.runMode) {
        case 3:
            second = t.WaitingTimeRetrig;
            third = fmt::sprintf(L"%d s / %s s", remaining, interval);
            break;
        case 4:
            second = t.WaitingSpeedRetrig;
            third = fmt::sprintf(L"%s %s", step, SpeedUnitName());
            break;
        case 5:
            second = t.WaitingManualRetrig;
            third = t.PressEnterForRetrig;
            break;
        case 7:
            second = t.WaitingTimeOrSpeedRetrig;
            third = fmt::sprintf(L"%d s / %s s %s %s %s", remaining, interval,
                                 texts::Common().or_, step, SpeedUnitName());
            break;
        default:
            second = t.WaitingRetrig;
            third.clear();
            break;
    }
}

}  // namespace

// Replaces the whole set, so a hook left empty in the new one goes back to its default. The source
// and the box are picked up by CreateGlobal, the play list hook only in Finish; install them
// before a run is created.
void set_meas_status_hooks(MeasStatusHooks newHooks) {
    hooks() = std::move(newHooks);
}

// --- Life ---------------------------------------------------------------------------------

MeasStatusManager* MeasStatusManager::CreateGlobal(CMyStatusBar* statusBar, bool showDiskSpace,
                                                   bool showRecordCount) {
    // The old manager must be gone before the new one is built. With the reset below alone, the
    // old destructor would run after the new constructor, and its AllowDisplayOff would follow the
    // KeepDisplayOn of the new run.
    DestroyGlobal();
    MeasStatusSource& source = hooks().source != nullptr ? *hooks().source
                                                          : instrument_status_source();
    global_instance().reset(
        new MeasStatusManager(statusBar, showDiskSpace, showRecordCount, source, installed_box()));
    return global_instance().get();
}

// Does nothing when there is no manager. Pointers obtained from CreateGlobal or Global are invalid
// afterwards.
void MeasStatusManager::DestroyGlobal() {
    global_instance().reset();
}

// Null before the first CreateGlobal and after DestroyGlobal, so callers must check it.
MeasStatusManager* MeasStatusManager::Global() {
    return global_instance().get();
}

MeasStatusManager::MeasStatusManager(CMyStatusBar* bar, bool diskSpace, bool recordCountShown,
                                     MeasStatusSource& statusSource, MeasStatusBox messageBox)
    : source(statusSource),
      box(std::move(messageBox)),
      statusBar(bar),
      showDiskSpace(diskSpace),
      showRecordCount(recordCountShown) {
    // Paired with AllowDisplayOff in the destructor: the display request lasts as long as the
    // manager, not just until Finish.
    system_power_management().KeepDisplayOn();

    const DrawingStyle& ds = drawing_style();
    const gfx::FontPtr& normal = ds.Fonts[style::FontNormal];
    const gfx::FontPtr& small = ds.Fonts[style::FontSmall];
    const texts::DeviceMsgSection& t = texts::DeviceMsg();
    // The window holds three lines, and Restack uses this height as the step of the stack.
    lineHeight = 3 * measure_text_with_font(normal, t.Init).cy;
    // DontHit is measured in the small font, the other texts in the normal one. The widest of them
    // sets one common width, so the windows keep their size when the text changes.
    int32_t widest = measure_text_with_font(small, t.DontHit).cx;
    auto widen = [&](const std::wstring& text) {
        widest = std::max(widest, measure_text_with_font(normal, text).cx);
    };
    widen(t.Init);
    for (int32_t code = 0; code <= 20; ++code)
        widen(meas_error_text(code));
    for (const std::wstring* text :
         {&t.NegativeAveragingInitialization, &t.WaitingRunupSpeed, &t.WaitingRetrig,
          &t.WaitingSpeedRetrig, &t.WaitingTimeRetrig, &t.WaitingTimeOrSpeedRetrig,
          &t.WaitingManualRetrig, &t.WaitingTrig, &t.WaitingTachoTrig, &t.WaitingExternalTrig,
          &t.WaitingAmplitudeTrig, &t.WaitingManualTrig})
        widen(*text);
    // Half as much again as the widest text, but at most the screen's width. The multiplication
    // comes first to keep the fraction: 301 gives 1806 / 4 = 451, not 301.
    lineWidth = std::min(widest * 6 / 4, r6600::screen_area().width);

    const r6600::ScreenArea& area = r6600::screen_area();
    const gfx::Rect rect(area.right - lineWidth, area.bottom - lineHeight, area.right,
                         area.bottom);
    // A negative count is taken as 0, since the number sizes the vectors below. It is read once,
    // and statusWindows and lineShown are indexed by it from then on.
    moduleCount = std::max(0, source.ModuleCount());
    for (int32_t m = 0; m < moduleCount; ++m) {
        std::unique_ptr<MeasStatusWindow> window = make_meas_status_window(rect, normal, small);
        // With a single module there is nothing to tell apart, so its window gets no letter.
        if (moduleCount > 1)
            window->SetTitle(format_module_letter(m));
        statusWindows.push_back(std::move(window));
    }
    // No window counts as shown until a changed reading has filled it; until then the stack is
    // empty and its top is the bottom of the screen.
    lineShown.assign(static_cast<std::size_t>(moduleCount), false);
    stackTop = area.bottom;
}

// Also right without a Finish before it: what Finish already released is empty here and is
// skipped. The status bar must still exist or be null, as its text is cleared.
MeasStatusManager::~MeasStatusManager() {
    progressWindow.reset();
    DeleteIcpNotice();
    noticeWindow.reset();
    statusWindows.clear();
    SetStatusText(L"");
    // Only the display request of the run ends; the main dialog's keep-awake stays.
    system_power_management().AllowDisplayOff();
    mpxWindow.reset();
}

// --- Timer --------------------------------------------------------------------------------

void MeasStatusManager::StartTimer(ui::Window* window, bool fast) {
    // The window is kept for later, not owned: OnTimer lengthens the interval on it and Finish
    // kills the timer. It has to outlive the manager's use of it.
    moduleWindow = window;
    if (moduleWindow != nullptr && moduleWindow->IsWindow())
        moduleWindow->SetTimer(kTimerId, fast ? kFastTimerMs : kTimerMs);
}

// One pass over the modules, then the shared parts: the stack, the status bar, the notices and the
// multiplexer window. The stack comes before the multiplexer window, which is placed on top of it.
void MeasStatusManager::OnTimer() {
    bool changed = false;
    bool nonRealTime = false;
    // The value -1 means that no module reported progress, which differs from a progress of 0
    // percent.
    int32_t progress = -1;  // the smallest percent of this pass
    for (int32_t m = 0; m < moduleCount; ++m) {
        ModuleStatusReading r;
        source.Read(m, r);
        // The last initialised module wins. When none is initialised, the count of an earlier tick
        // stays in the status bar.
        if (r.board.initialised)
            recordCount = r.board.counter;
        if (r.board.nonRealTime) {
            nonRealTime = true;
            // The interval is lengthened once, by setting the same timer id again. The flag stays
            // set, so a module that returns to real time does not bring the short interval back.
            if (!slowTimer) {
                slowTimer = true;
                if (moduleWindow != nullptr && moduleWindow->IsWindow())
                    moduleWindow->SetTimer(kTimerId, kSlowTimerMs);
            }
        }
        // The record count and the real-time state are taken before this exit because the status
        // bar is rewritten on each tick. A module without a change keeps its window and its
        // lineShown entry from the last fill.
        if (!r.board.changed)
            continue;
        changed = true;
        int32_t percent = -1;
        lineShown[static_cast<std::size_t>(m)] = FillWindow(m, r, percent);
        // The module that is furthest behind sets the common bar: 70 and 40 percent give 40.
        if (percent >= 0)
            progress = progress < 0 ? percent : std::min(progress, percent);
        // Depending on the setting, a sensor error either asks for a stop or for a notice. Once
        // the user has closed the notice, icpNoticeDismissed keeps a lasting error from opening it
        // again on the next change.
        if (r.board.icpError && !icpIgnored) {
            if (instrument_globals().stopIfIcpError)
                stopRequested = true;
            else if (!icpNoticeDismissed)
                icpNoticeWanted = true;
        }
    }
    // Without a changed module the stack stays as it is, the progress window included. The max
    // keeps the -1 of "no progress" from becoming a huge unsigned number.
    if (changed)
        Restack(progress >= 0, static_cast<uint32_t>(std::max(progress, 0)));

    // Runs on each tick, changed or not, since it also notices a full disk and then asks for the
    // stop.
    const std::wstring gb = CheckDiskSpace();
    const texts::DeviceMsgSection& t = texts::DeviceMsg();
    const wchar_t* rt = nonRealTime ? L"nonRT" : L"RT";
    if (showDiskSpace && showRecordCount)
        SetStatusText(fmt::sprintf(L"%s;%s;%d;%s", t.ContinualSaving, rt, recordCount, gb));
    else if (showDiskSpace)
        SetStatusText(fmt::sprintf(L"%s;%s;%s", t.Measuring, rt, gb));
    else
        SetStatusText(fmt::sprintf(L"%s;%s", t.Measuring, rt));

    // Only one notice is open at a time. While another one is up, icpNoticeWanted stays set and
    // the sensor notice opens on the first tick after that one has closed.
    if (icpNoticeWanted && !noticeWindow && !icpNoticeWindow) {
        icpNoticeWindow = std::make_unique<widgets::CNotifyWnd>(texts::Error().Icp, false, false);
        ShowNoticeKeys();
    } else if (HasNotification() && !soft_key_mode() && !NoticeButtonsShown()) {
        // The module's poll of this tick may have drawn its graph page's own side buttons
        // (a first result refreshes them): the notice's two answers stay the only keys.
        ShowNoticeKeys();
    }

    // The flag is only looked at here, so the window appears and disappears with the tick, not at
    // the moment of the switch.
    if (multiplexerSwitching.load()) {
        if (!mpxWindow) {
            const r6600::ScreenArea& area = r6600::screen_area();
            const DrawingStyle& ds = drawing_style();
            mpxWindow = make_meas_status_window(
                gfx::Rect(area.right - lineWidth, area.bottom - lineHeight, area.right,
                          area.bottom),
                ds.Fonts[style::FontNormal], ds.Fonts[style::FontSmall]);
            mpxWindow->SetLine1(kOpeningMpx);
        }
        // Placed anew on each tick, because the stack below it may have grown or shrunk.
        mpxWindow->MoveBottomRightTo(r6600::screen_area().right, stackTop);
        mpxWindow->Draw();
        mpxWindow->Show(true);
    } else {
        mpxWindow.reset();
    }
}

// Words the state of one module and returns whether its window has anything to show. The order of
// the tests is their priority: stopped and finished come first, then an error, then the start of a
// pass, and the waiting states last. A state that no test matches leaves the window hidden.
bool MeasStatusManager::FillWindow(int32_t m, const ModuleStatusReading& r, int32_t& percent) {
    MeasStatusWindow& window = *statusWindows[static_cast<std::size_t>(m)];
    // The windows are reused from tick to tick, so texts of the previous state must go first;
    // several branches set only one of the three lines.
    window.SetLine1(L"");
    window.SetLine2(L"");
    window.SetBottomText(L"");
    const BoardStatus::View& b = r.board;
    const texts::DeviceMsgSection& t = texts::DeviceMsg();
    bool shown = false;
    if (b.progress == BoardStatus::kStopped) {
        window.SetLine1(t.FinishingAveraging);
        shown = true;
    } else if (b.progress == BoardStatus::kFinished) {
        // While the multiplexer cycles, every position ends this way: nothing to show.
        if (!multiplexerCycling.load()) {
            window.SetLine2(t.Stopping);
            shown = true;
        }
    } else {
        std::wstring second;
        std::wstring third;
        // An error hides whatever the module is waiting for, as the wait may never end.
        if (b.errorCode != 0) {
            second = meas_error_text(b.errorCode);
        } else if (b.progress == BoardStatus::kPassStart) {
            second = t.Init;
        } else if (b.progress == BoardStatus::kTimed) {
            second = t.Init;
            third = fmt::sprintf(L"%ds", whole_seconds(b.remainingTime));
        } else if (b.averaging) {
            second = t.NegativeAveragingInitialization;
            third = t.DontHit;
        } else if (b.outOfWindow) {
            second = t.WaitingRunupSpeed;
            third = fmt::sprintf(L"<%s;%s> %s", format_speed_or_none(r.trigger.runupMinSpeed, 0.0f),
                                 format_speed_or_none(r.trigger.runupMaxSpeed, FLT_MAX),
                                 SpeedUnitName());
        } else if (b.waitingForRetrigger) {
            retrigger_texts(r, second, third);
        } else if (b.waitingForTrigger) {
            // The first module that waits for a trigger words it for the whole run.
            if (trigText.empty())
                FillTriggerTexts(r);
            second = trigText;
            third = trigDetail;
        }
        if (!second.empty()) {
            window.SetLine2(second);
            window.SetBottomText(third);
            shown = true;
        }
    }
    // Independent of the texts above: the percent goes to the common progress window, so it can be
    // set even when this module's own window is hidden. In other states percent keeps the caller's
    // -1.
    if (b.progress == BoardStatus::kWaiting)
        percent = static_cast<int32_t>(progress_percent(b.waitValue, b.waitStart));
    return shown;
}

void MeasStatusManager::FillTriggerTexts(const ModuleStatusReading& r) {
    const texts::DeviceMsgSection& t = texts::DeviceMsg();
    // Only modes 2, 3 and 5 set a detail; for the others it has to be empty.
    trigDetail.clear();
    switch (r.trigger.triggerMode) {
        case 1:
            trigText = t.WaitingExternalTrig;
            break;
        case 2:
        case 5:
            trigText = t.WaitingManualTrig;
            trigDetail = t.PressEnterForTrig;
            break;
        case 3:
            trigText = t.WaitingAmplitudeTrig;
            // The channel counts from 0 inside and from 1 on the screen, so channel 0 is shown as
            // 1.
            trigDetail = fmt::sprintf(L"%s %s / %s %d", format_graph_value(r.trigger.thresholdLevel),
                                      r.inputUnit, texts::MenuSensors().Ac,
                                      static_cast<int32_t>(r.trigger.thresholdChannel) + 1);
            break;
        case 4:
            trigText = t.WaitingTachoTrig;
            break;
        default:
            trigText = t.WaitingTrig;
            break;
    }
}

// Places the windows from the bottom edge upwards: the progress window lowest, the last module
// above it and the first module on top. Hidden windows leave no gap. With the bottom at 600, a
// height of 60, two shown modules and no progress, they end at 600 and 540, and stackTop becomes
// 480.
void MeasStatusManager::Restack(bool withProgress, uint32_t progress) {
    const r6600::ScreenArea& area = r6600::screen_area();
    int32_t bottom = area.bottom;
    if (withProgress) {
        // The bar never runs backwards: a pass with 30 percent after one with 40 still shows 40.
        // The maximum is kept even while the window is closed.
        progressMax = std::max(progressMax, progress);
        if (!progressWindow)
            progressWindow = std::make_unique<widgets::CNotifyWnd>(
                texts::DeviceMsg().ReadingFromInput, true, true);
        progressWindow->SetPercent(static_cast<int>(progressMax));
        // If the progress window could not be created, the stack simply starts at the bottom of
        // the screen.
        if (progressWindow->IsWindow())
            bottom = utils::window_top(progressWindow.get());
    } else {
        progressWindow.reset();
    }
    for (int32_t m = moduleCount; m-- > 0;) {
        MeasStatusWindow& window = *statusWindows[static_cast<std::size_t>(m)];
        if (!lineShown[static_cast<std::size_t>(m)]) {
            window.Show(false);
            continue;
        }
        window.MoveBottomRightTo(area.right, bottom);
        window.Draw();
        window.Show(true);
        bottom -= lineHeight;
    }
    stackTop = bottom;
}

std::wstring MeasStatusManager::CheckDiskSpace() {
    if (!showDiskSpace)
        return {};
    platform::DiskSpace space;
    // Unknown space stops nothing. The bytes are those this user may still write: the
    // reserve of the superuser would let the disk run full under a run that seems to fit.
    if (!platform::query_disk_space(app_paths().work_dir, space))
        return {};
    // Binary gigabytes with one decimal: 1610612736 bytes are shown as 1.5GB.
    const double gb = static_cast<double>(space.free_bytes) / kBytesPerGb;
    // Two flags for two readers: stopRequested asks for the end of the run, noSpace lets Finish
    // name the reason. The empty result leaves the space field of the status bar blank.
    if (gb < kMinFreeGb) {
        stopRequested = true;
        noSpace = true;
        return {};
    }
    return fmt::sprintf(L"%.1fGB", gb);
}

void MeasStatusManager::SetStatusText(const std::wstring& text) {
    // A missing bar or one without a window is accepted, because the destructor and Finish clear
    // the text in any case.
    if (statusBar != nullptr && statusBar->IsWindow())
        statusBar->SetFieldText(text, statusBar->LastFieldIndex(), CMyStatusBar::kRightPart);
}

// --- End of a run ------------------------------------------------------------------------

bool MeasStatusManager::Finish() {
    // The timer goes first: the message boxes below run their own loops, and a tick arriving there
    // would open the windows again that are being closed here.
    if (moduleWindow != nullptr && moduleWindow->IsWindow())
        moduleWindow->KillTimer(kTimerId);
    progressWindow.reset();
    DeleteIcpNotice();
    noticeWindow.reset();
    for (const std::unique_ptr<MeasStatusWindow>& window : statusWindows)
        window->Show(false);
    SetStatusText(L"");
    // Repaints the main window at once, so that no remains of the hidden windows stay behind the
    // boxes.
    if (ui::Window* main = main_window()) {
        main->Invalidate();
        main->UpdateWindow();
    }

    // Not a message about the run's end: it does not count for the result.
    if (noSpace)
        ShowBox(L"", texts::Error().NoSpace, kMessageStyle);

    // The modules are all read before the first box that counts, so the messages describe one
    // moment and not states that change while a box is open.
    std::vector<ModuleStatusReading> readings(static_cast<std::size_t>(moduleCount));
    bool endOfRecord = false;
    bool writeFailed = false;
    bool icpError = false;
    for (int32_t m = 0; m < moduleCount; ++m) {
        ModuleStatusReading& r = readings[static_cast<std::size_t>(m)];
        source.Read(m, r);
        endOfRecord = endOfRecord || r.board.endOfData;
        writeFailed = writeFailed || r.writeFailed;
        // An error the user chose to ignore during the run is not brought up again at its end.
        icpError = icpError || (r.board.icpError && !icpIgnored);
    }
    bool shown = false;
    // The "all records" source opens its next record itself: the end of one is no message.
    const bool playList =
        hooks().playListRunning ? hooks().playListRunning() : record_playlist() != nullptr;
    if (endOfRecord && !playList) {
        ShowBox(L"", texts::Error().EndOfRec, kMessageStyle);
        shown = true;
    }
    if (writeFailed) {
        ShowBox(L"", fs_error_text(r6600::Write), kMessageStyle);
        shown = true;
    }
    for (int32_t m = 0; m < moduleCount; ++m) {
        const ModuleStatusReading& r = readings[static_cast<std::size_t>(m)];
        // A code without a detail was only a text in the module's window during the run and gets
        // no box here.
        if (r.board.errorCode == 0 || r.board.errorDetail == 0)
            continue;
        std::wstring text = moduleCount > 1 ? format_module_letter(m) + L": " : std::wstring();
        text += r.board.errorCode == kErrorMemory ? texts::Messages().MemNotAvail
                                                  : meas_error_text(r.board.errorCode);
        ShowBox(r.name, text, kMessageStyle);
        shown = true;
    }
    // Without the stop setting the error was a matter for the notice during the run and did not
    // end it.
    if (icpError && instrument_globals().stopIfIcpError) {
        ShowBox(L"", texts::Error().Icp, kMessageStyle);
        shown = true;
    }
    return shown;
}

// --- Notices ------------------------------------------------------------------------------

bool MeasStatusManager::HasNotification() const {
    return noticeWindow != nullptr || icpNoticeWindow != nullptr;
}

void MeasStatusManager::CloseNotices() {
    DeleteIcpNotice();
    noticeWindow.reset();
}

void MeasStatusManager::DeleteIcpNotice() {
    // Leaving early matters: a notice that is wanted but still waits behind another one must not
    // be marked as dismissed, or it would never be shown.
    if (!icpNoticeWindow)
        return;
    icpNoticeWindow.reset();
    icpNoticeWanted = false;
    icpNoticeDismissed = true;
}

void MeasStatusManager::ShowNotice(const std::wstring& text) {
    // While a notice is open, the new text is dropped, not queued; only the keys are drawn again.
    if (!noticeWindow && !icpNoticeWindow)
        noticeWindow = std::make_unique<widgets::CNotifyWnd>(text, false, false);
    ShowNoticeKeys();
}

// True only when buttons 2 and 12 are the sole enabled ones and carry the notice's captions. The
// captions are compared by address, so ShowNoticeKeys must pass these same text members, not
// copies.
bool MeasStatusManager::NoticeButtonsShown() const {
    const BtnBar& bar = screen_button_bar();
    const texts::ButtonsSection& t = texts::Buttons();
    for (int i = 0; i < BtnBar::kButtons; ++i)
        if ((bar.Button(i).enabled != 0) != (i == 2 || i == 12))
            return false;
    return bar.Button(12).captionRef == &t.Continue && bar.Button(2).captionRef == &t.StopMeas;
}

void MeasStatusManager::ShowNoticeKeys() {
    // With soft keys the bar is left alone; the refresh message makes the keys be worked out
    // again.
    if (soft_key_mode()) {
        send_soft_key_refresh();
        return;
    }
    BtnBar& bar = screen_button_bar();
    // The reset has to come before the two buttons are set, and it removes the page's own buttons
    // that NoticeButtonsShown would object to.
    bar.Reset(1);
    set_hint_labels_visible(false);
    bar.SetButton(12, nullptr, &texts::Buttons().Continue, true);
    bar.SetButton(2, nullptr, &texts::Buttons().StopMeas, true);
}

void MeasStatusManager::ShowBox(const std::wstring& caption, const std::wstring& text,
                                uint32_t style) {
    box(caption, text, style);
}

// --- Driver check -------------------------------------------------------------------------

bool CheckHardwareDriver() {
    // Without a hardware module in the instrument no driver is needed, so the run may start.
    if (IsFtdiDriverLoaded() || !instrument().HasHardwareModule())
        return true;
    // No device thread runs before a start, so the table may change: a board plugged in
    // after start-up is found now.
    ReloadFtdiDriver();
    if (IsFtdiDriverLoaded())
        return true;
    // Uses the installed box directly, because this check comes before a start, when there may be
    // no manager yet.
    installed_box()(L"", texts::Messages().SignalBoardNotConnected,
                    MeasStatusManager::kDriverMessageStyle);
    return false;
}
