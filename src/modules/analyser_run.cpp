// The measurement run of the analyser screen: the checks before a start, the engine's
// creation and set-up, the registration of the set's measurements, timer 2 while the engine
// measures, the stop request and the end of the run.

#include "modules/analyser_run.h"

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include <cmath>

#include "core/data_record_header.h"
#include "core/data_type_codes.h"
#include "core/filesystem.h"
#include "core/filetime.h"
#include "core/log_sink.h"
#include "core/paths.h"
#include "core/ret.h"
#include "core/safe_change.h"
#include "engine/meas_engine.h"
#include "graphs/graph.h"
#include "graphs/graph_page.h"
#include "graphs/trend_state.h"
#include "instrument/analyser_measurement_directory.h"
#include "instrument/instrument.h"
#include "instrument/instrument_globals.h"
#include "modules/analyser_item_list.h"
#include "modules/analyser_screen_port.h"
#include "modules/analyser_session.h"
#include "online/record_playlist.h"
#include "params/sensor_setup_block.h"
#include "platform/clock.h"
#include "platform/ui/event_loop.h"
#include "shell/meas_status_manager.h"
#include "shell/screen_lists.h"
#include "shell/screen_modul.h"
#include "storage/data_buffer.h"
#include "storage/interval_trigger.h"
#include "system/app_paths.h"
#include "system/ret_errors.h"
#include "system/runup_global_settings.h"
#include "system/utils_error.h"
#include "texts/analyzer_texts.h"
#include "texts/button_texts.h"
#include "texts/composite_names.h"
#include "texts/message_texts.h"
#include "texts/status_texts.h"
#include "texts/unit_texts.h"
#include "widgets/msg_dlg.h"
#include "widgets/notify_wnd.h"
#include "widgets/select_dlg.h"
#include "widgets/text_edit_dlg.h"

namespace {

// Type codes measured without the engine: camera image and photo.
constexpr int32_t kTypeCameraImage = 30;
// Together with external values these two types form the manual kinds in is_manual_kind: a
// selection made up of them alone is finished without starting the engine.
constexpr int32_t kTypePhoto = 31;

// The buffer holds a complete reading (an empty buffer counts as complete for the
// processors, which have nothing pending there).
bool holds_complete_reading(const r6600::DataBuffer& buffer) {
    return buffer.IsDataValid() && buffer.IsReadingComplete();
}

// Decides by the type definition and not by the buffer's content, so an item counts as manual
// before and after its value is entered.
bool is_manual_kind(const r6600::DataBuffer& buffer) {
    const r6600::DataCellTypeParam& definition = buffer.GetItemTypeParam();
    return definition.IsExternalValue() || definition.type == kTypeCameraImage ||
           definition.type == kTypePhoto;
}

}  // namespace

// --- Start -----------------------------------------------------------------------------------

namespace {

// The route question before a point that holds data is measured again: true to go on.
bool ask_route_overwrite(bool singleMeasurement) {
    const texts::MessagesSection& t = texts::Messages();
    widgets::CMsgDlg box(
        singleMeasurement ? t.MeasContainsData : t.MeasPlaceContainsData,
        widgets::kMsgContinue | widgets::kMsgAlwaysContinue | widgets::kMsgStopMeas, 0, L"");
    const auto answer = uint32_t(box.DoModal());
    // The flag is static and outlives this run: later starts skip the question until something
    // clears it. Plain "continue" holds for this start only.
    if (answer == widgets::kMsgAlwaysContinue)
        AnalyserRun::routeAlwaysContinue = true;
    return answer == widgets::kMsgContinue || answer == widgets::kMsgAlwaysContinue;
}

// A value whose unit cannot be converted to hertz yields 0 instead of ending the start with an
// exception.
double hertz_or_zero(const r6600::ValueWithUnit& value) {
    try {
        return value.ConvertTo(r6600::kUnitHz).GetValue();
    } catch (const std::runtime_error&) {
        return 0.0;
    }
}

}  // namespace

// Takes a start through its questions, the reset of the buffers, the manual values and the speed,
// then hands over to StartEngine. With next set, for a later record of a series, the questions are
// skipped and the buffers are still reset. Once the run state has been touched, a refused or
// failed start leaves through FinishMeasurement at the end, which undoes a half-built run; goOn
// carries the refusal there.
void AnalyserRun::StartMeasurement(bool next) {
    // Steps left over from the previous run may close the set or rebuild the page, so they are
    // done before this start looks at either.
    TakeDeferredEnd();
    if (module_.IsBusy())
        return;
    // The repeat test runs unattended: no question about the battery.
    if (!port_.IsTestRunning() && module_.CheckBattery(true))
        return;
    utils::log_line(L"Starting meas");
    Instrument& inst = instrument();
    inst.ClearModulesState();
    // Null when the project has no speed context; every later use of the pointer checks for that.
    r6600::SetSpeedContext* speed = session_.Project().GetSpeedContext();
    inst.SetModulesSetInfo(speed != nullptr ? speed->GetPlaceReference() : r6600::ValueWithUnit());
    module_.UpdateInfoLine();

    bool goOn = true;
    bool manualOnly = false;
    if (!next)
        goOn = CheckHardwareDriver() && CheckSetLoaded();
    if (goOn && !next) {
        // The overwrite question needs route mode, stored or measured data and no earlier "always
        // continue". The repeat test is never asked, as nobody would answer it.
        if (session_.IsRouteMode() && !port_.IsTestRunning() && !routeAlwaysContinue &&
            session_.Project().SetHoldsData() &&
            !ask_route_overwrite(session_.Project().GetActualSet()->IsSingle()))
            goOn = false;
        // Asked after the overwrite question and before the reset below, which would discard
        // readings that have not been saved.
        if (goOn && !session_.ConfirmLeaveReadings(true))
            goOn = false;
    }
    if (goOn && !next) {
        measureEmptyOnly_ = 0;
        // Sorts the flagged graphs into those that hold data and those that do not. The question
        // makes sense only when both exist: with three measured and one empty graph, "measure
        // empty" leaves the three alone. If all are full or all are empty, everything is measured.
        // Without a page nothing is flagged and no question comes.
        std::vector<CGraph*> flagged;
        if (session_.Page())
            session_.Page()->CollectFlaggedGraphs(flagged);
        bool complete = false;
        bool empty = false;
        for (const CGraph* graph : flagged) {
            if (const r6600::DataBuffer* buffer = graph->GetBuffer())
                (HoldsMeasuredData(*buffer) ? complete : empty) = true;
        }
        if (session_.IsRouteMode() && complete && empty) {
            const texts::MessagesSection& t = texts::Messages();
            widgets::CMsgDlg box(t.MeasureAllEmptyQuestion,
                                 widgets::kMsgMeasureAll | widgets::kMsgMeasureEmpty, 0, L"");
            if (uint32_t(box.DoModal()) == widgets::kMsgMeasureEmpty)
                measureEmptyOnly_ = 1;
        }
    }
    if (goOn) {
        // Every start, also the next record of a series, measures into reset buffers.
        std::vector<r6600::DataBuffer*> selected;
        session_.Project().GetSelectedMeasurements(selected);
        for (r6600::DataBuffer* buffer : selected) {
            // Buffers kept here are not reset, so HoldsMeasuredData gives the same answer for them
            // when manual values are entered and when measurements are registered.
            if (measureEmptyOnly_ != 0 && HoldsMeasuredData(*buffer))
                continue;
            // The lock covers the reset, since other users of the buffer take the same lock while
            // they read or append.
            buffer->Lock();
            buffer->ResetData();
            buffer->Unlock();
        }
        if (session_.Page()) {
            // Comes after the reset, so the graphs are redrawn from empty buffers and do not go on
            // showing the previous reading.
            session_.Page()->RefreshAll(false);
            // Live trends start anew and every cursor follows the maximum again.
            session_.Page()->StartTrends();
            for (CGraph* graph : session_.Page()->PageList())
                graph->EnableCursorAtMax();
        }
    }
    if (goOn && !next) {
        // Comes after the reset, which would otherwise wipe the entered values. If the selection
        // holds manual kinds only, there is nothing for the engine to do and the run goes straight
        // to its end.
        EnterManualValues(manualOnly);
        if (manualOnly)
            goOn = false;
    }
    if (goOn && !next) {
        std::vector<r6600::DataBuffer*> selected;
        session_.Project().GetSelectedMeasurements(selected);
        const bool needsSpeed = speed != nullptr && speed->NeedsSpeed();
        const bool linear = speed != nullptr && speed->UsesLineSpeed();
        const r6600::ValueWithUnit preset =
            speed != nullptr ? speed->GetEffectiveSpeed() : r6600::ValueWithUnit();
        // The fourth argument is true only when a speed is needed and the preset is not above
        // zero: a needed speed with preset 0 gives true, with preset 25 false. A true result
        // leaves this start at once, without the closing steps at the end of the method.
        if (module_.PrepareSpeedValues(selected, needsSpeed,
                                       needsSpeed && !preset.IsGreaterThan(0.0), linear, preset))
            return;
    }
    if (goOn) {
        // A series runs while the "all records" source feeds the run; its next records
        // start with next set.
        if (!next)
            seriesRunning_ = record_playlist() != nullptr && inst.HasRecordModule();
        if (StartEngine(next))
            return;
    }
    // Cleared before the run is ended, because FinishRunSteps would otherwise take the series
    // branch, save and start the next record after a failed start.
    seriesRunning_ = false;
    // The end counts as a finished measurement only when manual values alone were asked for and at
    // least one was entered. A route then saves them and moves on to the next row; every refused
    // start stays where it was.
    FinishMeasurement(manualOnly && session_.Project().HasMeasuredData());
}

// Builds the run in a fixed order: engine, speeds and modules, registration, text export, end of
// initialisation, continuous saving, start. On false it leaves the engine in place and what was
// set up standing; StartMeasurement then calls FinishMeasurement, which closes it.
bool AnalyserRun::StartEngine(bool next) {
    // The number of modal loops open now is the yardstick for the end of the run: a deeper stack
    // at that time means that a box opened during the run is still up.
    if (ui::EventLoop* loop = ui::EventLoop::Current())
        modalDepthAtStart_ = loop->ModalStack().size();
    module_.SetEngine(port_.MakeRunEngine());
    MeasEngine::Messages errors;
    if (!module_.Engine()->Init(errors, session_.Project().GetProjectName(), nullptr)) {
        widgets::show_message_lines(texts::Messages().Error, errors);
        return false;
    }
    // A recording measurement of the set writes below the project's folder.
    AnalyserMeasurementDirectory::Set(session_.Project().GetActualTree() != nullptr
                                          ? session_.Project().GetProjectPath()
                                          : std::wstring());
    // The set's speed as its speed information, the line frequency as the modules' speed.
    Instrument& inst = instrument();
    // Without a speed context the default speed is used, and the second argument below tells the
    // modules whether the speed is above zero.
    const r6600::SpeedHz speed = session_.Project().GetSpeedContext() != nullptr
                                     ? session_.Project().GetSpeedContext()->GetSpeedHz()
                                     : r6600::SpeedHz{};
    inst.SetModulesSpeedInfo(speed.value, speed.value > 0.0);
    inst.SetModulesSpeed(hertz_or_zero(module_.LineFrequencyValue()));
    UpdateInstrument();
    if (!module_.CheckDevicesReady())
        return false;
    // With a page the flagged graphs decide what is measured, otherwise the project's selected
    // measurements. Both ask about refusals and warnings and return false when the user stops.
    if (!(session_.Page() ? RegisterGraphMeasurements() : RegisterMeasurements()))
        return false;
    // Follows the registration and precedes EndInitialisation, so the result files are open before
    // the engine runs.
    if (!PrepareTextExport())
        return false;
    // Reached with nothing registered when, for example, every measurement was refused and the
    // user chose to run on each time. Such a run would have nothing to measure.
    if (!module_.Engine()->HasDataProcessors()) {
        widgets::show_message(L"", texts::Messages().NoMeasurableGraph);
        return false;
    }
    if (!module_.Engine()->EndInitialisation(errors, false)) {
        widgets::show_message_lines(texts::Messages().Error, errors);
        return false;
    }
    r6600::SensorSetupBlock setup;
    inst.GetSensorSetup(setup);
    // Stores the set's sensors and, for run-up or a place that saves continuously, arms
    // the interval trigger with the run-up limits.
    session_.Project().BeginContinuousSaving(setup, runup_global_settings(),
                                             session_.IsRunupMode());
    // START NEXT, the run after a speed detection and the next record of a series go on
    // from where the record stands.
    module_.ChooseSourceStartMode(next);
    // Read only after BeginContinuousSaving, which may have armed the trigger; read earlier, it
    // would show the state of the run before.
    const bool continuous = r6600::IntervalTrigger::Global().IsEnabled();
    MeasStatusManager::CreateGlobal(&module_.StatusBar(), continuous, continuous);
    module_.ShowMeasCountDown();
    if (!module_.Engine()->Start(errors)) {
        widgets::show_message_lines(texts::Messages().Error, errors);
        return false;
    }
    // The measuring timer is started once, either by the status manager for this screen or by the
    // screen itself at the same period. It is started only after the engine, so no tick polls a
    // run that failed to start.
    if (MeasStatusManager* status = MeasStatusManager::Global())
        status->StartTimer(&module_, false);
    else
        module_.SetTimer(ScreenModul::kMeasTimer, MeasStatusManager::kTimerMs);
    module_.UpdateSoftKeys();
    return true;
}

// Data counts whether it is still in the buffer or already stored for the item. An item that was
// saved earlier is therefore "measured" even while its buffer is empty.
bool AnalyserRun::HoldsMeasuredData(const r6600::DataBuffer& buffer) const {
    return holds_complete_reading(buffer) ||
           session_.Project().NodeHasStoredData(uint32_t(buffer.GetItemId()), true);
}

bool AnalyserRun::CheckSetLoaded() {
    if (session_.Project().GetActualSet() != nullptr)
        return true;
    widgets::show_message(L"", texts::Messages().MeasNotLoaded);
    return false;
}

// --- Manual values ---------------------------------------------------------------------------

void AnalyserRun::EnterManualValues(bool& allManual) {
    // Starts as true and is cleared by the first item that needs the engine. In a mixed set the
    // manual values are still asked for, and the engine then measures the rest. An empty selection
    // leaves it true.
    allManual = true;
    std::vector<r6600::DataBuffer*> measurements;
    session_.Project().GetSelectedMeasurements(measurements);
    for (r6600::DataBuffer* buffer : measurements) {
        if (!is_manual_kind(*buffer)) {
            allManual = false;
            continue;
        }
        // Skipped items still count as manual, so leaving them out does not turn a manual-only
        // selection into an engine run.
        if (measureEmptyOnly_ != 0 && HoldsMeasuredData(*buffer))
            continue;
        const std::wstring name = item_name_text(&buffer->GetItem());
        std::wstring title = name;
        if (session_.Page()) {
            // The graph is selected so that the user sees which one the dialog asks about. Its
            // index counts from 0 and the title from 1: index 2 of item "T1" gives "T1 (Graph3)"
            // where the text for a graph is "Graph".
            session_.Page()->SelectGraphById(buffer->GetItemId());
            title = fmt::sprintf(L"%s (%s%d)", name, texts::Analyzer().Graph,
                                 session_.Page()->GetSelectedIndex() + 1);
        }
        // Camera images and photos pass through without a dialog; they only take part in the
        // manual-only decision.
        if (buffer->GetItemTypeParam().IsExternalValue())
            EnterManualValue(title, *buffer);
    }
}

// Text that is not a number, and also infinity or NaN, gives no value, so that no such number can
// reach a record.
std::optional<double> read_manual_value(const widgets::CTextEditDlg& dialog) {
    const std::optional<double> value = dialog.ReadValue();
    if (!value || !std::isfinite(*value))
        return std::nullopt;
    return value;
}

bool AnalyserRun::EnterManualValue(const std::wstring& title, r6600::DataBuffer& buffer) {
    const r6600::Unit* unit = buffer.GetUnit(0);
    std::wstring heading;
    label_with_unit_text(heading, texts::Messages().EnterValue, unit);
    std::wstring text;
    // Repeats until a usable number is entered or the dialog is left. The typed text is kept, so
    // after the error message the user corrects the entry and need not retype it. Leaving the
    // dialog returns false and the buffer stays as it was.
    for (;;) {
        widgets::CTextEditDlg dialog(heading, text, 20, L"", widgets::CTextEditDlg::Number, title);
        if (dialog.DoModal() != 1)
            return false;
        text = dialog.GetText();
        const std::optional<double> value = read_manual_value(dialog);
        if (!value) {
            widgets::show_message(L"", texts::Messages().InvalidValue);
            continue;
        }
        r6600::DataRecordHeader header;
        header.SetItemId(buffer.GetItemId());
        // One moment serves as record time, start time and time of the current value, so the three
        // agree exactly.
        const r6600::FILETIME now = r6600::local_time_now();
        header.SetRecordTime(now);
        header.SetStartTime(now);
        header.SetDataLength(buffer.GetItemTypeParam().GetDataLength());
        // The reading, the current value and the record change under one lock, so that no reader
        // holding it sees a new value without its record. The result is kept in a variable to
        // release the lock before returning.
        buffer.Lock();
        buffer.SetReadingValue(*value);
        buffer.GetDataCell().currentValue.time = now;
        buffer.GetDataCell().currentValue.value1 = *value;
        const bool appended = buffer.AppendRecord(header, true, false);
        buffer.Unlock();
        return appended;
    }
}

// --- Registration ----------------------------------------------------------------------------

namespace {

// The question after a refusal or warnings: true to go on ("Run\nMeas").
bool ask_run_on(const std::wstring& title, const std::vector<std::wstring>& lines) {
    // Only "stop" refuses. Every other result of the box counts as going on.
    widgets::CMsgDlg box(title, widgets::kMsgStopMeas | widgets::kMsgRunMeas, 0, L"");
    box.SetTexts(lines);
    return box.DoModal() != widgets::kMsgStopMeas;
}

}  // namespace

// Registers the selected measurements when no page is shown. The engine gets the whole selection
// with each one, so it can judge a measurement together with the others. A measurement accepted
// without warnings passes silently; otherwise the user decides, and going on after a refusal
// simply runs without that measurement.
bool AnalyserRun::RegisterMeasurements() {
    std::vector<r6600::DataBuffer*> measurements;
    session_.Project().GetSelectedMeasurements(measurements);
    for (r6600::DataBuffer* buffer : measurements) {
        int32_t code = 0;
        MeasEngine::Messages errors;
        MeasEngine::Messages warnings;
        const bool accepted =
            module_.Engine()->AddMeasurement(buffer, measurements, code, errors, warnings);
        if (accepted && warnings.empty())
            continue;
        const std::wstring title =
            fmt::sprintf(L"%s (%s)", accepted ? texts::Messages().Warning : texts::Messages().Error,
                         item_name_text(&buffer->GetItem()));
        // A project closed under the question's modal loop takes the engine with it.
        if (!ask_run_on(title, accepted ? warnings : errors) || !module_.HasEngine())
            return false;
    }
    return true;
}

// The counterpart of RegisterMeasurements for a page with graphs. The buffers of all flagged
// graphs are collected first, because AddMeasurement takes the whole list with every call,
// including those that are then left out as already measured.
bool AnalyserRun::RegisterGraphMeasurements() {
    std::vector<CGraph*> graphs;
    session_.Page()->CollectFlaggedGraphs(graphs);
    std::vector<r6600::DataBuffer*> buffers;
    for (CGraph* graph : graphs) {
        if (graph->GetBuffer() != nullptr)
            buffers.push_back(graph->GetBuffer());
    }
    const bool severalModules = instrument().moduleCount > 1;
    int32_t index = 0;
    for (CGraph* graph : graphs) {
        r6600::DataBuffer* buffer = graph->GetBuffer();
        // Counted before the skips, so the number in the message is the graph's place among the
        // flagged ones: if the first is already measured and the second is refused, the message
        // says 2.
        ++index;
        if (buffer == nullptr || (measureEmptyOnly_ != 0 && HoldsMeasuredData(*buffer)))
            continue;
        int32_t code = 0;
        MeasEngine::Messages errors;
        MeasEngine::Messages warnings;
        const bool accepted =
            module_.Engine()->AddMeasurement(buffer, buffers, code, errors, warnings);
        if (accepted && warnings.empty())
            continue;
        // With more than one module this refusal code raises no question: the graph is redrawn and
        // left out of the run. With a single module the same code goes to the user like any other
        // refusal.
        if (!accepted && severalModules && code == 3) {
            graph->Refresh();
            continue;
        }
        session_.Page()->SelectGraphById(buffer->GetItemId());
        const std::wstring title = fmt::sprintf(
            L"%s (%s %d)", accepted ? texts::Messages().Warning : texts::Messages().Error,
            texts::Analyzer().Graph, index);
        // The question runs a modal loop: the end of the session can close the project
        // and its page meanwhile, and with them the graphs listed above.
        const CGraphWnd* page = session_.Page();
        // The page is compared with the pointer taken before the question, and the engine is
        // checked too. If either has changed, the loop ends before it touches another graph from
        // its list.
        if (!ask_run_on(title, accepted ? warnings : errors) || session_.Page() != page ||
            !module_.HasEngine())
            return false;
    }
    session_.Page()->RefreshAll(false);
    return true;
}

bool AnalyserRun::PrepareTextExport() {
    const std::wstring folder = r6600::path_join(app_paths().data_dir, L"txt");
    // Emptied at every start; a link inside is removed itself, never followed.
    r6600::remove_dir_safe(folder, nullptr);
    // The folder is emptied before this test, so with the export switched off no results of an
    // earlier run stay behind.
    if (!instrument_globals().txtExport)
        return true;
    const r6600::Ret created = r6600::create_dirs(folder);
    // An existing folder is as good as a new one here; only other errors stop the start.
    if (created != r6600::NoError && created != r6600::ItemExists) {
        widgets::show_message(L"", texts::Messages().TxtExportError);
        return false;
    }
    if (!module_.Engine()->OpenResultFiles(folder)) {
        widgets::show_message(L"", texts::Messages().TxtExportError);
        return false;
    }
    return true;
}

// Sends the current settings to the modules, then chooses how they start: from the place's trigger
// mode in a route, from the trigger in run-up mode, otherwise from the board.
void AnalyserRun::UpdateInstrument() {
    Instrument& inst = instrument();
    inst.UpdateModules();
    if (session_.IsRouteMode()) {
        const r6600::ProjectItem* place = session_.Project().GetActualSetEnvironment();
        // A route without a place environment gives false, the same as any trigger mode other than
        // 1.
        inst.SetModulesStartMode(place != nullptr && place->body.sensorBlock.routeTrigMode == 1);
    } else if (session_.IsRunupMode()) {
        inst.SetModulesStartModeFromTrigger();
    } else {
        inst.SetModulesStartModeFromBoard();
    }
    // Set last and independently of the branch taken above, so octave mode has the final word on
    // the trigger mode.
    if (session_.IsOctaveMode())
        inst.SetModulesTriggerMode(0);
}

// Takes the speed from the screen's module into the project's context; without a context nothing
// happens.
void AnalyserRun::ApplySpeedValues() {
    if (r6600::SetSpeedContext* speed = session_.Project().GetSpeedContext())
        speed->SetSpeed(module_.SpeedValue(), 1);
}

// --- Timer 2 and the end of a run ------------------------------------------------------------

bool AnalyserRun::OnTimer(uint32_t id) {
    // This timer runs only between the end of a run and its postponed steps. deferredAdvance_ is 0
    // for nothing pending, 1 for an end without advance and 2 for one with it.
    if (id == kDeferredEndTimer) {
        ui::EventLoop* loop = ui::EventLoop::Current();
        // Waits until the modal stack is back to its depth at the start. A run started at depth 0
        // that ends under an open box sees depth 1 and waits; when the box closes, the next tick
        // finishes the run.
        if (deferredAdvance_ != 0 &&
            (loop == nullptr || loop->ModalStack().size() <= modalDepthAtStart_))
            FinishRunSteps(deferredAdvance_ == 2);
        return true;
    }
    if (id != ScreenModul::kMeasTimer)
        return false;
    // The saving period matters only while the engine measures the set, so it is left alone during
    // a speed acquisition.
    if (!module_.IsAcquiringSpeed() && module_.HasEngine())
        session_.Project().SwitchSavingPeriod(*module_.Engine(), session_.IsRunupMode());
    // The page takes the new data before the run is ticked.
    if (session_.Page())
        session_.Page()->PollData();
    port_.TickRun(true);
    return true;
}

// Does the postponed steps at once, without looking at the modal stack. The next start needs them
// done and cannot wait for the timer.
void AnalyserRun::TakeDeferredEnd() {
    if (deferredAdvance_ != 0)
        FinishRunSteps(deferredAdvance_ == 2);
}

// Only asks the engine to stop; the run is ended by MeasurementStopped. A speed acquisition and a
// series stop with a different first argument than a plain run. During a series the playlist is
// stopped before the engine, so that the end of this record finds the series already ended.
void AnalyserRun::StopMeasurement() {
    if (!module_.IsBusy())
        return;
    if (module_.IsAcquiringSpeed()) {
        module_.Engine()->Stop(false, true);
        return;
    }
    if (seriesRunning_) {
        // The series ends after this record: what it measured is still saved.
        if (online::RecordPlaylist* playlist = record_playlist())
            playlist->Stop();
        module_.Engine()->Stop(false, true);
        return;
    }
    module_.Engine()->Stop(true, true);
}

void AnalyserRun::MeasurementStopped() {
    // The main dialog posts the end of a run too: only the first call ends it.
    if (!module_.HasEngine() && !module_.IsAcquiringSpeed())
        return;
    // A run that was stopped or came to its own end advances, so a route saves it and the list
    // goes on to the next row.
    FinishMeasurement(true);
    utils::log_line(L"Meas stopped");
}

// The part of the end that does not rebuild the page, so it may run while a box is still open. It
// also serves starts that failed halfway: the status manager and the engine are tested before use.
void AnalyserRun::FinishMeasurement() {
    module_.Invalidate();
    module_.CloseCountDown();
    if (MeasStatusManager* status = MeasStatusManager::Global()) {
        status->Finish();
        MeasStatusManager::DestroyGlobal();
    }
    // The timer goes before the engine, so no later tick finds a run without one. The engine is
    // closed before it is released.
    module_.KillTimer(ScreenModul::kMeasTimer);
    if (module_.HasEngine()) {
        module_.Engine()->Close();
        module_.SetEngine(nullptr);
    }
    session_.Project().EndContinuousSaving();
}

void AnalyserRun::FinishMeasurement(bool advance) {
    FinishMeasurement();
    // The engine is already gone at this point; only the steps on the page can be put off.
    // StartEngine recorded the depth compared here.
    if (ui::EventLoop* loop = ui::EventLoop::Current();
        loop != nullptr && loop->ModalStack().size() > modalDepthAtStart_) {
        // A box or dialog opened from the page still runs: the steps that rebuild or
        // destroy the page wait until it returns.
        deferredAdvance_ = advance ? 2 : 1;
        // The timer fires repeatedly until FinishRunSteps kills it, so a box that stays open for
        // long only means more ticks.
        module_.SetTimer(kDeferredEndTimer, MeasStatusManager::kTimerMs);
        return;
    }
    FinishRunSteps(advance);
}

void AnalyserRun::FinishRunSteps(bool advance) {
    // Cleared before anything else: the steps below open boxes and can start the next record, and
    // StartMeasurement would otherwise run them a second time through TakeDeferredEnd.
    deferredAdvance_ = 0;
    module_.KillTimer(kDeferredEndTimer);
    if (session_.Page())
        session_.Page()->RefreshAll(true);
    // The end of a speed acquisition is not the end of a measurement, so it returns before the
    // saving, the series and the item list.
    if (module_.IsAcquiringSpeed()) {
        module_.FinishSpeedAcquisition();
        module_.UpdateSoftKeys();
        module_.UpdateInfoLine();
        return;
    }
    if (r6600::SetSpeedContext* speed = session_.Project().GetSpeedContext())
        speed->ResetTagged();
    if (seriesRunning_) {
        // Saved before the playlist moves on, because the next start resets the buffers.
        SaveMeasuredData();
        online::RecordPlaylist* playlist = record_playlist();
        // The next record starts on reset buffers: after a failed save the series ends, so
        // the readings stay in the set, unsaved.
        if (!lastSaveFailed_ && playlist != nullptr && playlist->Next()) {
            // The page gets its set again before the next record starts. seriesRunning_ stays
            // true, so the end of that record comes back to this branch; the rest of this call is
            // left to it.
            port_.ReloadPageSet();
            StartMeasurement(true);
            return;
        }
        if (lastSaveFailed_ && playlist != nullptr)
            playlist->Stop();
        seriesRunning_ = false;
        widgets::show_message(L"", texts::Messages().MultirecordDone);
    } else {
        // The saving comes before the item list is handled, since that closes the set which holds
        // the readings.
        if (advance && session_.IsRouteMode() && instrument_globals().routeSave)
            ReportRouteMeasurement();
        if (itemList_.IsItemListShown()) {
            // A run from the item list: the set goes, the list moves on to the next row.
            // Readings the route did not save are offered to be kept first.
            session_.ConfirmLeaveReadings(false);
            // The row is read before the list is rebuilt, which replaces its rows. A finished
            // measurement on row 4 continues at row 5, a refused start stays on row 4.
            const int selected =
                module_.MainList()->Count() > 0 ? int(module_.MainList()->CurrentIndex()) : 0;
            session_.Project().CloseActualSet();
            itemList_.BuildItemList();
            itemList_.SelectMainRowAt(advance ? selected + 1 : selected);
        }
    }
    module_.UpdateSoftKeys();
    module_.UpdateInfoLine();
}

// Collects the status of the readings first and shows each kind of problem once, however many
// measurements had it. Then the set is saved, whatever was reported. The flags are gathered under
// each buffer's lock, and the boxes open only after the last lock is released.
void AnalyserRun::ReportRouteMeasurement() {
    bool stream = false;
    bool overload = false;
    bool lowSpeed = false;
    bool noSpeed = false;
    bool highSpeed = false;
    std::vector<r6600::DataBuffer*> selected;
    session_.Project().GetSelectedMeasurements(selected);
    for (r6600::DataBuffer* buffer : selected) {
        buffer->Lock();
        // Incomplete readings are left out, as their header does not describe a finished record.
        if (holds_complete_reading(*buffer)) {
            const r6600::DataRecordHeader& header = buffer->GetHeader();
            const int32_t status = header.GetStatus();
            stream = stream || (status & r6600::kStatusStream) != 0;
            overload = overload || (status & (r6600::kStatusOverload1 | r6600::kStatusOverload2 |
                                              r6600::kStatusOverload3)) != 0;
            if ((status & r6600::kStatusLowSpeed) != 0) {
                lowSpeed = true;
                // "No speed" is a special case of low speed: the flag is set and the recorded
                // speed is not above zero. The negated comparison also catches NaN.
                noSpeed = noSpeed || !(header.GetSpeed() > 0.0);
            }
            highSpeed = highSpeed || (status & r6600::kStatusHighSpeed) != 0;
        }
        buffer->Unlock();
    }
    const texts::ErrorSection& e = texts::Error();
    std::vector<const std::wstring*> reports;
    if (stream)
        reports.push_back(&e.Stream);
    if (overload)
        reports.push_back(&e.Overload);
    // At most one speed message is shown, the most serious first. With two low-speed readings at 0
    // and 12, both noSpeed and lowSpeed are set and only the "no speed" text appears.
    if (noSpeed)
        reports.push_back(&e.NoSpeed);
    else if (lowSpeed)
        reports.push_back(&e.LoSpeed);
    else if (highSpeed)
        reports.push_back(&e.HiSpeed);
    for (const std::wstring* text : reports) {
        // The answer is not used; OK and Cancel both lead to the next message and then to saving.
        widgets::CMsgDlg box(L"", widgets::kMsgOk | widgets::kMsgCancel, 0, *text);
        box.DoModal();
    }
    SaveMeasuredData();
}

void AnalyserRun::SaveMeasuredData() {
    // Reset before the early return, so a record without data does not count as a failed save and
    // a series can go on.
    lastSaveFailed_ = false;
    if (!session_.Project().HasMeasuredData())
        return;
    widgets::NotifyProgress saving;
    saving.Begin(texts::Messages().Saving, false, true, 0, 100);
    // Keeps the notice up for at least half a second, even when the save itself is quick.
    platform::clock().sleep_ms(500);
    const bool saved = session_.Project().SaveActualSet();
    if (!saved) {
        // The notice is taken down before the error box opens, so it does not stay up beside it.
        saving.End();
        widgets::CMsgDlg box(L"", widgets::kMsgOk | widgets::kMsgCancel, 0,
                             utils::error_from_ret(r6600::Write)->First());
        box.DoModal();
    }
    // Read by FinishRunSteps, which ends a series after a failed save.
    lastSaveFailed_ = !saved;
    if (session_.Page() && trend_state().trendMode == 1 && session_.Project().IsHistoryShown()) {
        // The trend view shows the history: it is written and shown again with the new
        // reading.
        session_.Project().SaveHistorySet();
        port_.ShowTrendPage();
    } else if (session_.IsRouteMode() && instrument_globals().routeForward && session_.Page() &&
               session_.Project().IsStructured() && session_.Project().AllMeasured() &&
               !session_.Project().HasMeasuredData()) {
        // Back to the point list, as ESC goes.
        port_.GoBack();
    }
    // Also reached after a failed save, where the notice has already ended. Keys pressed during
    // the save are dropped here and do not act on the screen shown next.
    saving.EndAndFlushInput();
}
