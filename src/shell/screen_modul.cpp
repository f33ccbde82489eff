/*
 * Carries what measurement modules share around a run, from settling the speed to putting sensors
 * back. PrepareSpeedValues either settles the speed at once or starts a detection engine, held in
 * the same member as a real run's; FinishSpeedAcquisition later evaluates it and calls
 * StartMeasurement(true). TickMeasurement watches that member and, once the loop has ended, passes
 * control to MeasurementStopped. OverrideSensors and RestoreSensors work as a pair through the
 * saved sensor lists. The key methods choose their layout by whether a notice is up, the module is
 * busy or a list is shown.
 */
#include "shell/screen_modul.h"

#include <algorithm>
#include <set>
#include <utility>

#include "instrument/instrument.h"
#include "instrument/instrument_globals.h"
#include "engine/meas_duration_counter.h"
#include "engine/meas_engine.h"
#include "acquisition/records/record_player.h"
#include "platform/ui/virtual_keys.h"
#include "shell/meas_status_manager.h"
#include "shell/screen_keys.h"
#include "texts/button_texts.h"
#include "texts/global_settings_texts.h"
#include "texts/menu_texts.h"
#include "texts/message_texts.h"
#include "widgets/btn_bar.h"
#include "widgets/drawing_style.h"
#include "widgets/msg_dlg.h"
#include "widgets/progress_bar.h"
#include "widgets/select_dlg.h"
#include "widgets/soft_key_manager.h"
#include "widgets/window_bases.h"

namespace {

// Soft key on which the selected strip puts its way back; SetNoticeKeys takes the same key away
// while a notice is up.
constexpr int kSoftBackKey = 16;

// Resets the instrument's copy only; the members speedValue and lineFrequencyValue have to be
// cleared separately.
void forget_speed() {
    Instrument& inst = instrument();
    inst.SetModulesSpeed(0.0);
    inst.SetModulesSpeedInfo(0, 0, 0, 0);
}

}  // namespace

// The speed is kept in the shared instrument and outlasts a screen, so a new module starts from
// zero and not from its predecessor's value.
ScreenModul::ScreenModul() {
    Instrument& inst = instrument();
    inst.SetModulesSpeedInfo(0, 0, 0, 0);
    inst.SetModulesSpeed(0.0);
}

ScreenModul::~ScreenModul() {
    // Left to the language, members would go in reverse order of declaration and the engine last,
    // after the SpeedAcquisition that supplied a detection's cells. The explicit resets end the
    // engine first.
    countDown.reset();
    engine.reset();
    set_hint_labels_visible(false);
    layer.reset();
    speedAcquisition.reset();
}

std::unique_ptr<MeasEngine> ScreenModul::NewEngine() {
    return std::make_unique<MeasEngine>();
}

void ScreenModul::UpdateInstrument() {
    instrument().UpdateModules();
}

void ScreenModul::OnInit() {
    screen_button_bar().SetButton(9, nullptr, &texts::Menu().MainScreen, true);
    SetFocus();
}

bool ScreenModul::OnSpaceKey() {
    if (engine) {
        // A detection run sits in the same member, so this pauses and resumes it as well.
        if (engine->IsPaused())
            engine->Resume();
        else
            engine->Pause();
    }
    return false;
}

bool ScreenModul::OnEraseBkgnd(gfx::DrawContext& dc) {
    if (const gfx::BrushPtr& brush = drawing_style().Brushes[0])
        dc.FillRect(dc.GetClipBox(), *brush);
    return true;
}

void ScreenModul::OnDestroy() {
    // The countdown window is created on the status bar, not on this screen, so it has to be
    // removed here explicitly.
    countDown.reset();
    Screen::OnDestroy();
}

// --- Speed and line frequency ------------------------------------------------------------

bool ScreenModul::PrepareSpeedValues(const SpeedAcquisition::Items& items, bool speedRequired,
                                     bool askForSpeed, bool linearSpeed,
                                     const r6600::ValueWithUnit& presetSpeed) {
    // Old values go first, so that a failure further down cannot leave the previous run's speed in
    // place.
    forget_speed();
    speedValue = AcquiredValue();
    lineFrequencyValue = AcquiredValue();
    auto acquisition = std::make_unique<SpeedAcquisition>();
    acquisition->Setup(items, speedRequired, askForSpeed, linearSpeed, presetSpeed);
    const std::vector<r6600::DataBuffer*> cells = acquisition->GetDetectionCells();
    // Without cells there is nothing to detect: the values are settled on the spot, and neither
    // the engine member nor the timer is touched.
    if (cells.empty()) {
        acquisition->Finish(speedValue, lineFrequencyValue);
        ApplySpeedValues();
        UpdateInfoLine();
        return acquisition->BothRequired();
    }

    // Kept in a local until it has started. On a failure it dies with this call, and HasEngine
    // never reports a run that did not begin.
    std::unique_ptr<MeasEngine> detection = NewEngine();
    MeasEngine::Messages errors;
    MeasEngine::Messages warnings;
    bool ok = detection->Init(errors, L"", nullptr);
    if (ok) {
        // Free-running single runs (the start mode and trigger mode of every module).
        Instrument& inst = instrument();
        inst.SetModulesStartMode(0);
        inst.SetModulesTriggerMode(0);
        const MeasEngine::BufferList all(cells.begin(), cells.end());
        for (r6600::DataBuffer* cell : cells) {
            int32_t code = 0;
            // AddMeasurement stands before ok so that it runs for each cell even after a failure.
            // If the second of three cells fails, the third is still tried, its messages are
            // collected too, and ok stays false.
            ok = detection->AddMeasurement(cell, all, code, errors, warnings) && ok;
        }
    }
    // Here ok stands first, the reverse of the loop above: after a failed cell the initialisation
    // is not completed.
    ok = ok && detection->EndInitialisation(errors, false);
    if (ok) {
        // This may open a question box, so it waits until the set-up has succeeded, yet it must
        // come before Start for the chosen mode to apply to this run.
        ChooseSourceStartMode(false);
        ok = detection->Start(errors);
    }
    // True keeps the caller from starting its run. No timer was set and speedAcquisition is still
    // null, so FinishSpeedAcquisition has nothing to do.
    if (!ok) {
        acquisition->ShowDetectionError(errors);
        return true;
    }
    SetTimer(kMeasTimer, kDetectionTimerMs);
    // From here IsAcquiringSpeed is true, and the end of this engine's loop means the end of the
    // detection, not of a measurement.
    engine = std::move(detection);
    speedAcquisition = std::move(acquisition);
    return true;
}

void ScreenModul::FinishSpeedAcquisition() {
    // Taken out first: the questions below run modal loops in which timers and a posted end
    // of the run keep arriving, and a nested call must find no detection to evaluate again.
    std::unique_ptr<SpeedAcquisition> acquisition = std::move(speedAcquisition);
    if (!acquisition)
        return;
    acquisition->Finish(speedValue, lineFrequencyValue);
    ApplySpeedValues();
    // Timer and detection engine go before StartMeasurement, which needs both for the real run.
    // The acquisition goes after the engine that measured its cells. With incomplete values no run
    // follows and the module is idle again.
    KillTimer(kMeasTimer);
    engine.reset();
    const bool valid = acquisition->ValuesValid();
    acquisition.reset();
    if (valid)
        StartMeasurement(true);
}

// --- Countdown ---------------------------------------------------------------------------

void ScreenModul::ShowMeasCountDown() {
    // The old bar goes even when the new run is not tracked, so no stale countdown stays on the
    // status bar.
    countDown.reset();
    const MeasDurationCounter& counter = MeasDurationCounter::Global();
    if (!counter.IsTracking())
        return;
    CMyStatusBar& bar = StatusBar();
    if (!bar.IsWindow())
        return;
    gfx::Rect field;
    // The bar covers the left quarter of the last field: a field from 400 to 600 gives a right
    // edge of 400 + 200 / 4 = 450.
    bar.GetFieldRect(bar.LastFieldIndex(), field);
    // The acquisition thread sets the figures: the counter reads them under its lock.
    widgets::CountDownSource source{[&counter] { return counter.GetLongest(); },
                                    [&counter] { return counter.GetShown(); }};
    auto window = std::make_unique<widgets::MeasCountDownWnd>(std::move(source));
    if (!window->Create(&bar, field.left, field.top, field.left + field.Width() / 4, field.bottom,
                        drawing_style().Brushes[16]))
        return;
    // Only a window that was really created is kept; after a failure countDown stays null and
    // RefreshCountDown does nothing.
    window->Start();
    countDown = std::move(window);
}

void ScreenModul::CloseCountDown() {
    countDown.reset();
}

// --- Notices -----------------------------------------------------------------------------

bool ScreenModul::CloseNotices() {
    MeasStatusManager* manager = MeasStatusManager::Global();
    if (manager == nullptr || !manager->HasNotification())
        return false;
    manager->CloseNotices();
    return true;
}

// The measurement is stopped only if a notice was there to close; otherwise the run goes on and
// the caller gets false.
bool ScreenModul::CloseNoticesAndStop() {
    if (!CloseNotices())
        return false;
    StopMeasurement();
    return true;
}

void ScreenModul::CloseStatusNotices() {
    if (MeasStatusManager* manager = MeasStatusManager::Global())
        manager->CloseNotices();
}

bool ScreenModul::SetNoticeKeys() {
    MeasStatusManager* manager = MeasStatusManager::Global();
    if (manager == nullptr || !manager->HasNotification())
        return false;
    // Without a soft key layout the status manager shows the notice keys itself and the soft keys
    // are left alone.
    if (!soft_key_layout()) {
        manager->ShowNoticeKeys();
        return true;
    }
    SoftKeyManager& keys = soft_key_manager();
    const texts::ButtonsSection& b = texts::Buttons();
    // Two pairs share an action: keys 0 and 15 close the notice, keys 1 and 10 run the ESC action.
    keys.SetKeyText(0, b.Continue, true, nullptr, &closeNoticesCallback);
    keys.SetKeyText(1, b.StopMeas, true, nullptr, &escAction);
    keys.SetKeyText(15, L"", true, nullptr, &closeNoticesCallback);
    keys.SetKeyText(10, L"", true, nullptr, &escAction);
    // With the four keys above these make up 0 to 18 completely, so no action of the module stays
    // on a soft key under the notice.
    for (int k : {2, 3, 4, 5, 6, 7, 8, 9, 11, 14, 12, 13, 18, 17, 16})
        keys.SetKeyText(k, L"", false, nullptr, nullptr);
    return true;
}

bool ScreenModul::AddNoticeKeys(ScreenKeys& keys) {
    MeasStatusManager* manager = MeasStatusManager::Global();
    if (manager == nullptr || !manager->HasNotification())
        return false;
    // SetNoticeKeys looks for the notice again when the step runs, so a notice closed in the
    // meantime does no harm.
    keys.Step([this] { SetNoticeKeys(); });
    return true;
}

void ScreenModul::AddFrameKeys(ScreenKeys& keys, const ModuleFrameKeys& frame) {
    const bool idle = !IsBusy();
    const bool listShown = MainList() != nullptr || SecondList() != nullptr;
    const bool soft = frame.softKeys;
    const std::wstring& menu = texts::MenuGlobals().MENU;
    if (soft) {
        // Soft key 6 is the shown list's menu key, which the list's own keys draw; a pop-up
        // menu over the list leaves it as it was, so it is drawn again with its action.
        if (!listShown)
            keys.SoftOff({6});
        else if (PopupList() != nullptr)
            keys.SoftStep([this] { SetListMenuSoftKey(); });
        // Shortcuts are indexed from zero here: index 6 belongs to shortcut7Action. While the
        // module is busy the text stays and only the key is disabled.
        keys.Soft(7, GetShortcutText(6), IsShortcutUsable(6) && idle, &shortcut7Action);
    }
    // A busy module returns early: soft keys 8 and 9 keep their captions but are disabled, and the
    // side buttons only change their state.
    if (!idle) {
        if (soft) {
            keys.Soft(8, frame.settings, false, &f7Action);
            keys.Soft(9, menu, false, &f8Action);
        }
        keys.SideState({ui::vk_f(5), ui::vk_f(6), ui::vk_f(7), ui::vk_f(8), ui::vk_f(9)}, false);
        return;
    }
    // Any shown list takes F5 for its menu, and the frame's ownF5 is then ignored.
    if (listShown)
        keys.SideStep([this] { SetListMenuButton(); });
    else
        keys.Side(ui::vk_f(5), frame.ownF5, frame.ownF5Enabled);
    keys.Side(ui::vk_f(6), frame.f6, frame.f6Enabled);
    // One call serves the soft key and its side button; kNoSoftKey leaves just the side button
    // when the frame has no soft keys.
    keys.Key(soft ? 8 : ScreenKey::kNoSoftKey, ui::vk_f(7), frame.settings, frame.settingsEnabled);
    keys.Key(soft ? 9 : ScreenKey::kNoSoftKey, ui::vk_f(8), menu, texts::Menu().Global, true);
    keys.Side(ui::vk_f(9), frame.exit, true);
}

// --- Record-preview strip ------------------------------------------------------------------

gfx::Rect ScreenModul::PlaceLayer(gfx::Rect area) {
    // The strip is rebuilt on each call, so its selection has to be read before the old one is
    // destroyed.
    const bool wasSelected = IsLayerSelected();
    layer.reset();
    if (area.IsEmpty())
        area = GetContentRect();
    auto* player = dynamic_cast<records::RecordPlayer*>(instrument().FindRecordPlayer());
    if (player == nullptr)
        return area;
    // The strip never exceeds the area: a metric of 80 in an area 50 high gives a strip of 50 and
    // leaves the content a height of 0. If Create fails, the area goes back uncut and there is no
    // strip.
    const int32_t height = std::min(drawing_style().Metrics.recordPreviewStripHeight, area.Height());
    auto strip = std::make_unique<LayerWndRecPreview>();
    if (!strip->Create(player, this, gfx::Rect(area.left, area.top, area.right, area.top + height),
                       0))
        return area;
    if (wasSelected)
        strip->SetSelected(true, true);
    layer = std::move(strip);
    area.top += height;
    return area;
}

void ScreenModul::ShowLayer(ui::Window* content, gfx::Rect area) {
    if (content == nullptr) {
        CloseLayer();
        return;
    }
    const gfx::Rect rest = PlaceLayer(area);
    content->MoveWindow(rest, true);
}

void ScreenModul::ShowLayerAndRedraw(widgets::CWndDoubleBuffer* content, gfx::Rect area) {
    ShowLayer(content, area);
    if (content != nullptr)
        content->Redraw();
}

void ScreenModul::ToggleLayerSelection() {
    if (layer)
        layer->SetSelected(!layer->IsSelected(), true);
}

void ScreenModul::SelectLayer() {
    if (layer)
        layer->SetSelected(true, true);
}

void ScreenModul::SetSelectedLayerSoftKeys() {
    // The strip's own page is laid out first; the way back is then written over whatever that page
    // put on the key.
    SetGraphSoftKeys(nullptr, layer.get(), 1, false, false);
    soft_key_manager().SetKeyText(kSoftBackKey, L"", true, nullptr, &leaveLayerAction);
}

void ScreenModul::LeaveLayer() {
    if (layer)
        layer->SetSelected(false, true);
}

bool ScreenModul::StepSelectedLayer(uint32_t code) {
    if (!IsLayerSelected())
        return false;
    // No held steps still means one step: 0 gives 1, 5 gives 5. Only scrolling uses it; the
    // channel keys move by one channel per call.
    const int32_t step = HeldSteps() > 0 ? HeldSteps() : 1;
    switch (code) {
        // The codes 37 to 40 are the virtual keys LEFT, UP, RIGHT and DOWN.
        case 37:
            layer->ScrollBack(step);
            return true;
        case 38:
            layer->OnPreviousChannel();
            return true;
        case 39:
            layer->ScrollForward(step);
            return true;
        case 40:
            layer->OnNextChannel();
            return true;
        default:
            return false;
    }
}

void ScreenModul::CloseLayer() {
    layer.reset();
}

// --- Record sources and sensors ---------------------------------------------------------------

void ScreenModul::ChooseSourceStartMode(bool continueRun) {
    Instrument& inst = instrument();
    // Players that are all at their start have nothing to continue or repeat, and players
    // that have all played to the end start again from the beginning.
    if (!inst.HasRecordModule() || inst.AllRecordSourcesAtStart() ||
        inst.AllRecordSourcesFinished())
        return;
    // A continued run takes mode 0 without looking at the setting, so the question is never asked
    // here.
    if (continueRun) {
        inst.SetRecordStartMode(0);
        return;
    }
    int32_t mode = instrument_globals().recPlayStart;
    if (mode == 3) {
        const texts::GlobalDlgSection& g = texts::GlobalDlg();
        widgets::CMsgDlg box(g.RecAnalysisStart,
                             widgets::kMsgCustomF5 | widgets::kMsgCustomF4 | widgets::kMsgCustomF6,
                             0, L"");
        box.customF5Caption = &g.RecAnalysisStartAgain;
        box.customF4Caption = &g.RecAnalysisStartBegin;
        box.customF6Caption = &g.RecAnalysisStartContinue;
        const uint32_t answer = uint32_t(box.DoModal());
        // F5 gives 2 and F4 gives 1. Every other answer, closing the box included, gives 0, the
        // same as the continue button on F6.
        mode = answer == widgets::kMsgCustomF5 ? 2 : answer == widgets::kMsgCustomF4 ? 1 : 0;
    }
    inst.SetRecordStartMode(mode);
}

void ScreenModul::OverrideSensors(const r6600::AcSensorSettings* records, uint32_t count) {
    Instrument& inst = instrument();
    inst.ClearModulesState();
    r6600::SensorSetupBlock setup;
    inst.GetSensorSetup(setup);
    std::set<uint8_t> changed;
    savedPlayedSensors.clear();
    for (uint32_t i = 0; i < count; ++i) {
        const r6600::AcSensorSettings* raw = inst.GetInputRecordRaw(i);
        // An input without a record saves the defaults, so that entry k always stands for input k.
        // RestoreSensors writes back by that index, which requires the list to be empty when an
        // override begins.
        savedSensors.push_back(raw != nullptr ? *raw : r6600::default_ac_sensor_settings());
        const r6600::AcSensorSettings* used = inst.GetInputRecord(i);
        // Differing pointers mean that the input is measured with a record other than the
        // hardware's. The address is kept to recognise that same place on restoring.
        if (used != nullptr && used != raw)
            savedPlayedSensors.push_back({i, used, *used});
        changed.insert(uint8_t(i));
        if (r6600::AcSensorSettings* entry = setup.GetAcSensor(int32_t(i)))
            *entry = records[i];
    }
    // Only AC inputs were changed, so the DC set goes in empty.
    std::set<uint8_t> dc;
    uint8_t taken = 0;
    TakeOverSensors(setup, changed, dc, taken);
}

void ScreenModul::RestoreSensors(r6600::AcSensorSettings* records, uint32_t count) {
    if (savedSensors.empty())
        return;
    Instrument& inst = instrument();
    // The module's records take what its channels measure with now: the override went
    // through the sensor check to the records in use, which are the played record's while a
    // record is the signal source. The hardware records under it still hold the channels'
    // own sensors, and taking those would replace the module's sensors by them.
    for (uint32_t i = 0; i < count; ++i) {
        // An input without a record in use leaves the caller's entry as it was.
        if (const r6600::AcSensorSettings* used = inst.GetInputRecord(i))
            records[i] = *used;
    }
    // The ICP snapshots enclose the exchange: saved before the first record changes, discarded
    // only after ApplyChannelSettings has run.
    inst.SaveIcpSnapshots();
    for (uint32_t k = 0; k < savedSensors.size() && k < inst.acPerModule; ++k)
        inst.SetInputRecordRaw(k, &savedSensors[k]);
    // A record still played gets its own sensors back: the next module measures it as it
    // was recorded (or as the user set it), not with this module's sensors.
    for (const PlayedSensor& played : savedPlayedSensors)
        if (inst.GetInputRecord(played.input) == played.where)
            inst.SetInputRecord(played.input, &played.record);
    savedPlayedSensors.clear();
    ApplyChannelSettings();
    inst.DiscardIcpSnapshots();
    // Cleared last, so SensorsOverridden stays true until the channel settings have been applied.
    savedSensors.clear();
}

bool ScreenModul::CheckDevicesReady() {
    if (!instrument().HasInvalidTachoPulses())
        return true;
    widgets::CMsgDlg box(texts::Messages().TachoPulsesPerRotationInvalidValue,
                         widgets::kMsgOk | widgets::kMsgCancel, 0, L"");
    // The answer is not used: OK and Cancel both lead to false.
    box.DoModal();
    return false;
}

void ScreenModul::SetEngine(std::unique_ptr<MeasEngine> made) {
    engine = std::move(made);
}

void ScreenModul::RefreshCountDown() {
    if (countDown)
        countDown->Refresh();
}

void ScreenModul::TickMeasurement(bool gracefulStop) {
    if (MeasStatusManager* status = MeasStatusManager::Global()) {
        status->OnTimer();
        // The request alone does not finish the run; the check of IsLoopRunning below does, on
        // this tick or a later one.
        if (status->stopRequested && engine)
            engine->Stop(false, gracefulStop);
    }
    RefreshCountDown();
    // The timer is killed first because MeasurementStopped can lead through FinishSpeedAcquisition
    // into a new run; killing it afterwards would take away that run's ticks.
    if (engine && !engine->IsLoopRunning()) {
        KillTimer(kMeasTimer);
        MeasurementStopped();
    }
}

widgets::MySelectDlg* ScreenModul::OpenProjectList(int controlId) {
    if (!ReplaceContentWithList(controlId) || MainList() == nullptr)
        return nullptr;
    widgets::MySelectDlg& list = *MainList();
    list.title = texts::MenuProject().ProjectList;
    list.dateFlag = true;
    list.enterCaption = texts::Buttons().Ok;
    list.escCaption = texts::Menu().MainScreen;
    // F5 is not among the allowed keys; it is switched on through ownKeys and has its own caption.
    list.allowedKeys = {ui::VK_RETURN, ui::VK_ESCAPE};
    list.ownKeys[widgets::MySelectDlg::kOwnF5] = 1;
    list.ownCaptions[widgets::MySelectDlg::kOwnF5] = texts::Menu().Project;
    return &list;
}
