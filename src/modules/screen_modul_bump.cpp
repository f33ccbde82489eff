/*
 * Runs a bump test in two stages on one screen: a value engine first follows the peak level to
 * find a trigger level, then a measurement engine averages the hits into one spectrum buffer drawn
 * as a graph. The view that exists picks the stage: Start launches the trigger setting while the
 * values view is up and the measurement while the graph is up. Timer ticks poll the run, and
 * MeasurementStopped cleans up after either stage and leads from the first into the second. The
 * settings record, the item buffer and the stored trigger reading are shared by both stages. The
 * buffer must be built before a graph attaches to it, and the graph must go before the buffer is
 * replaced.
 */
#include "modules/screen_modul_bump.h"

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "instrument/instrument.h"
#include "core/filesystem.h"
#include "core/log_sink.h"
#include "core/paths.h"
#include "core/time_window.h"
#include "engine/analyzer_buf_exporter.h"
#include "engine/meas_engine.h"
#include "engine/meas_engine_value.h"
#include "graphs/graph_display.h"
#include "graphs/graph_spectrum.h"
#include "graphs/graph_values.h"
#include "graphs/trend_state.h"
#include "modules/bump_test_dialog.h"
#include "params/cell_settings.h"
#include "params/project_item.h"
#include "platform/code_page.h"
#include "platform/ui/virtual_keys.h"
#include "shell/meas_status_manager.h"
#include "shell/module_table.h"
#include "shell/screen_keys.h"
#include "shell/screen_services.h"
#include "system/app_paths.h"
#include "system/current_module.h"
#include "system/display_text_helpers.h"
#include "system/instrument_disc.h"
#include "system/settings_store.h"
#include "texts/button_texts.h"
#include "texts/calibration_texts.h"
#include "texts/graph_titles.h"
#include "texts/interface_error_texts.h"
#include "texts/menu_texts.h"
#include "texts/message_texts.h"
#include "texts/module_texts.h"
#include "texts/text_conversions.h"
#include "tools/disc_tasks.h"
#include "widgets/btn_bar.h"
#include "widgets/drawing_style.h"
#include "widgets/main_window_link.h"
#include "widgets/msg_dlg.h"
#include "widgets/processors_dlg.h"
#include "widgets/status_bar.h"
#include "widgets/text_edit_dlg.h"

namespace {

constexpr int kFsItemExists = 9;
constexpr int kNameLimit = 49;
constexpr int kMessageFont = 11;
constexpr size_t kGraphTextColour = 2;  // the graph scheme's text colour

// The box after a refused or warned measurement: true to go on.
bool ask_after_add(bool warning, const std::wstring& itemName,
                   const std::vector<std::wstring>& texts) {
    const texts::MessagesSection& m = texts::Messages();
    // The heading line reads like "Warning (item name)"; the engine's own texts follow below it.
    std::vector<std::wstring> lines{
        fmt::sprintf(L"%s (%s)", warning ? m.Warning : m.Error, itemName)};
    lines.insert(lines.end(), texts.begin(), texts.end());
    // A refusal leaves nothing to choose, so it gets an OK box and counts as "do not go on"
    // however it is closed.
    if (!warning) {
        widgets::CMsgDlg box(L"", widgets::kMsgOk, 0, L"");
        box.SetTexts(lines);
        box.DoModal();
        return false;
    }
    widgets::CMsgDlg box(L"", widgets::kMsgRunMeas | widgets::kMsgStopMeas, 0, L"");
    box.SetTexts(lines);
    // Closing the box in some other way than with the run button counts as stopping.
    return box.DoModal() == widgets::kMsgRunMeas;
}

// Turns an engine reading into what the meter draws. The two flags shown here as overload and ICP
// error are the same ones that make MeasurementStopped reject a trigger level.
PeakMeterInput meter_input(const ValueReading& r) {
    PeakMeterInput in;
    in.value = r.value;
    in.sensitivity = r.factor;
    in.unitText = r.unit;
    in.overload = r.flagA != 0;
    in.icpError = r.flagB != 0;
    return in;
}

}  // namespace

ScreenModulBumpTest::ScreenModulBumpTest() {
    keyPanel_.Reset();
}

ScreenModulBumpTest::~ScreenModulBumpTest() {
    valueEngine_.reset();
    // The views show the buffer: they go first.
    graph_.reset();
    values_.reset();
    strip_.reset();
    // The measurement engine was handed the raw buffer pointer in AddMeasurement, so it too has to
    // go before the buffer is released.
    engine.reset();
    buffer_.Release();
}

// --- Opening and closing ---------------------------------------------------------------------

void ScreenModulBumpTest::OnOpened() {
    // An item that already exists takes over the current channel and hit count in place, without a
    // rebuild. The other settings reach it through BuildItem.
    if (buffer_) {
        r6600::SpectrumSettings* s =
            buffer_->GetItemTypeParam().GetSettings<r6600::SpectrumSettings>();
        if (s != nullptr) {
            s->channel = bump_test_settings().channel;
            s->numAvg = bump_test_settings().hits;
        }
    }
    OpenSettings();
}

void ScreenModulBumpTest::OnInit() {
    ScreenModul::OnInit();
    // The analyser may have been left in its trend view: the bump test's graphs show its own
    // reading, and their band keys are offered only outside the trend mode.
    trend_state().trendMode = 0;
    // The stored settings have to be loaded before BuildItem, which copies them into the new item.
    // No view is made here; OpenSettings builds the values view when it finds none.
    settings_store().LoadBumpTest(true);
    BuildItem();
    UpdateSoftKeys();
    UpdateInfoLine();
}

// Leaving the screen tears a run down directly and does not pass through MeasurementStopped, so a
// trigger setting cut off here cannot lead on into the measurement.
void ScreenModulBumpTest::Deactivate(bool final) {
    (void) final;
    CloseCountDown();
    MeasStatusManager::DestroyGlobal();
    KillTimer(kMeasTimer);
    valueEngine_.reset();
    if (engine) {
        engine->Close();
        engine.reset();
    }
    settings_store().SaveBumpTest();
    DeleteViews();
}

// The existence of an engine object is the busy state. A start that fails must therefore reset its
// engine, or the screen would go on refusing new starts, settings and export.
bool ScreenModulBumpTest::IsBusy() {
    return valueEngine_ != nullptr || engine != nullptr;
}

// --- The measured item -----------------------------------------------------------------------

void ScreenModulBumpTest::BuildItem() {
    const BumpTestSettings& settings = bump_test_settings();
    r6600::DataCellTypeParam definition;
    definition.type = r6600::DataTypeSpec;
    definition.subtype = r6600::SubtypeMeasured;
    definition.LoadDefaultSettings();
    if (r6600::SpectrumSettings* s = definition.GetSettings<r6600::SpectrumSettings>()) {
        s->channel = settings.channel;
        s->range = settings.rangeHz;
        // Two lines for each whole hertz: a range of 200 Hz gives 400 lines, 0.5 Hz apart. The
        // fraction is cut before doubling, so 250.5 Hz gives 500 lines and not 501.
        s->lines = 2 * int32_t(std::trunc(settings.rangeHz));
        s->numAvg = settings.hits;
        // The record may hold no unit of its own; EffectiveUnit then supplies the default.
        s->unit = settings.EffectiveUnit();
        s->highpass = 10.0f;
        s->overlap = 0;
        // An exponential window weights the start of the record most, which suits a response that
        // rings down after a hit.
        s->window.type = r6600::WindowExponential;
        s->window.shift = -20.0f;
        s->window.length = 1000.0f;
    }
    r6600::ProjectItem item;
    item.MakeDefaultMeasurement();
    item.id = kItemId;
    item.body.cell.typeParam = definition;
    item.body.cell.valid = 1;
    // The graph shows the buffer: it goes with the old one.
    graph_.reset();
    buffer_.Reset(item);
}

// Tells whether the buffer holds a finished spectrum; the export key, the info line and the timer
// depend on it. The lock is needed because this is also asked during a run, while the engine works
// on the same buffer.
bool ScreenModulBumpTest::HasCompleteResult() const {
    if (!buffer_)
        return false;
    r6600::BufferLock guard(*buffer_.Get());
    return buffer_->IsDataValid();
}

// Gives the number of hits averaged so far, 0 without a buffer. OnTimer subtracts it from the
// wanted number to show what is left.
int32_t ScreenModulBumpTest::AveragedHits() const {
    if (!buffer_)
        return 0;
    r6600::BufferLock guard(*buffer_.Get());
    return buffer_->GetHeader().GetAverages();
}

// --- Views -----------------------------------------------------------------------------------

void ScreenModulBumpTest::DeleteViews() {
    strip_.reset();
    graph_.reset();
    if (engine) {
        engine->Close();
        engine.reset();
    }
    valueEngine_.reset();
    values_.reset();
    CloseLayer();
}

void ScreenModulBumpTest::CreateMessageStrip(bool dark) {
    strip_ = std::make_unique<CGraphDisplay>();
    strip_->singleLine = true;
    strip_->framed = false;
    if (const gfx::FontPtr& font = drawing_style().Fonts[kMessageFont])
        strip_->font = font;
    // The values view asks for the dark strip; the graph view asks for the light one, which
    // borrows the graph scheme's text colour.
    if (dark) {
        strip_->background = gfx::Brush::Create(gfx::Colour{30, 30, 30});
        strip_->textColour = gfx::Colour{255, 255, 255};
    } else {
        strip_->textColour = drawing_style().GraphColors[kGraphTextColour];
    }
    // The strip is optional: code that uses it tests the pointer first, so a failed creation costs
    // the messages but not the view.
    if (!strip_->CreateChild(this, gfx::Rect(), 0))
        strip_.reset();
}

void ScreenModulBumpTest::BuildValuesView() {
    // Going to the values view empties the previous result, whereas BuildGraphView leaves the data
    // alone so that a rebuilt graph shows it again.
    if (buffer_) {
        r6600::BufferLock guard(*buffer_.Get());
        buffer_->ResetData();
    }
    DeleteViews();
    CreateMessageStrip(true);
    values_ = std::make_unique<CGraphValues>();
    values_->SetMeterCount(1);
    values_->SetMeterNumber(0, bump_test_settings().channel);
    // If this fails there is neither a values view nor a graph. Start then launches nothing, and
    // the next OpenSettings tries to build the view again.
    if (!values_->CreateChild(this, GetContentRect(), kValuesId)) {
        values_.reset();
        return;
    }
    Layout();
}

void ScreenModulBumpTest::BuildGraphView() {
    DeleteViews();
    CreateMessageStrip(false);
    graph_ = std::make_unique<CGraphSpectrum>();
    if (!buffer_ || !graph_->Attach(this, buffer_.Get())) {
        graph_.reset();
        return;
    }
    graph_->SetActive(true, true);
    Layout();
    graph_->Refresh();
}

// Recreates whichever view is up. It does nothing during a run, because both builders begin with
// DeleteViews, which closes the engines.
void ScreenModulBumpTest::RebuildView() {
    if (IsBusy())
        return;
    if (graph_)
        BuildGraphView();
    else
        BuildValuesView();
    UpdateSoftKeys();
    UpdateInfoLine();
}

void ScreenModulBumpTest::OnLanguageChanged() {
    strip_.reset();
    RebuildView();
}

// Gives the message strip the bottom line of the content area and the rest to the current view. It
// has to run after each view is built, since both builders create a new strip and view.
void ScreenModulBumpTest::Layout() {
    gfx::Rect area = GetContentRect();
    if (strip_) {
        const int height = strip_->GetHeightForLines(1);
        gfx::Rect line = area;
        // With an area from 0 to 200 and a strip 20 high, the strip starts at 180 and the view
        // gets 0 to 180. The max keeps a strip taller than the area from starting above it.
        line.top = std::max(area.top, area.bottom - height);
        strip_->MoveWindow(line, true);
        area.bottom = line.top;
    }
    if (graph_) {
        const gfx::Rect rest = PlaceLayer(area);
        graph_->ShowAt(rest, 0);
    } else if (values_) {
        ShowLayer(values_.get(), area);
    }
}

// --- Settings --------------------------------------------------------------------------------

bool ScreenModulBumpTest::EditSettings(BumpTestSettings& settings) {
    BumpTestDialog dialog;
    dialog.Load(settings);
    // On cancel the caller's record stays untouched.
    if (!dialog.DoModal(false))
        return false;
    settings = dialog.GetSettings();
    return true;
}

void ScreenModulBumpTest::OpenSettings() {
    show_status_message(texts::BumpTest().Settings);
    BumpTestSettings edited = bump_test_settings();
    if (EditSettings(edited)) {
        // Accepting the dialog begins a new test even if nothing was changed: the views go, and
        // the values view built below leads to a fresh trigger setting. Cancelling keeps an
        // existing graph and its result.
        DeleteViews();
        // The dialog puts the default unit into a record without one; that alone changes
        // nothing that is measured.
        BumpTestSettings before = bump_test_settings();
        before.unit = before.EffectiveUnit();
        const bool changed = !(edited == before);
        // The shared record is written before BuildItem, which reads from it and not from the
        // edited copy.
        bump_test_settings() = edited;
        if (changed)
            BuildItem();
    }
    if (!values_ && !graph_)
        BuildValuesView();
    UpdateSoftKeys();
    UpdateInfoLine();
    hide_status_message();
}

// --- Keys ------------------------------------------------------------------------------------

bool ScreenModulBumpTest::OnF5Key() {
    // The key is taken as handled but does nothing during a run or before there is a full result,
    // matching the disabled export key in FillKeys.
    if (IsBusy() || !HasCompleteResult())
        return true;
    return ScreenModul::OnF5Key();
}

bool ScreenModulBumpTest::OnEnterKey() {
    // The first ENTER after a notice just closes the notice; it does not also start or stop a run.
    if (CloseNotices())
        return true;
    // While busy the side buttons show ENTER as "STOP": it stops as ESC does.
    if (IsBusy())
        StopMeasurement();
    else
        Start();
    return true;
}

bool ScreenModulBumpTest::OnEscKey() {
    if (IsBusy())
        StopMeasurement();
    else
        OpenSettings();
    return true;
}

bool ScreenModulBumpTest::OnF3Key() {
    // F3 has two meanings: with the graph it goes to the key panel, in the values view it selects
    // or deselects the layer that the arrow keys then act on.
    if (graph_)
        keyPanel_.OnProperties(graph_.get());
    else
        ToggleLayerSelection();
    UpdateSoftKeys();
    return true;
}

bool ScreenModulBumpTest::OnTabKey() {
    if (!graph_)
        return false;
    keyPanel_.NextKind(KeyContext());
    UpdateSoftKeys();
    return true;
}

bool ScreenModulBumpTest::OnF10Key() {
    if (!graph_)
        return false;
    keyPanel_.NextOption(KeyContext());
    UpdateSoftKeys();
    return true;
}

bool ScreenModulBumpTest::OnOtherKey(uint32_t code) {
    if (!graph_)
        return StepSelectedLayer(code);
    // A held key may report several steps at once; a count of zero still moves by one.
    const int32_t steps = HeldSteps() > 0 ? HeldSteps() : 1;
    const GraphKeyPanel::Context c = KeyContext();
    // The cases are the Windows virtual-key codes for the left, up, right and down arrows. Other
    // codes are reported as not handled.
    switch (code) {
        case 37:
            keyPanel_.OnLeft(steps, c);
            break;
        case 38:
            keyPanel_.OnUp(steps, c);
            break;
        case 39:
            keyPanel_.OnRight(steps, c);
            break;
        case 40:
            keyPanel_.OnDown(steps, c);
            break;
        default:
            return false;
    }
    UpdateSoftKeys();
    return true;
}

// Built afresh for each key, so the panel is given the graph and layer of the moment and not
// pointers from before a view was rebuilt.
GraphKeyPanel::Context ScreenModulBumpTest::KeyContext() {
    return {graph_.get(), GetLayer(), 0, 1};
}

// --- F5 menu and export ----------------------------------------------------------------------

void ScreenModulBumpTest::FillF5Menu(MyListBox& list) {
    list.AddItem(texts::MenuAnalyzer().ExportToAnalyzer, kCmdExportToAnalyzer, true);
    list.AddItem(utils::to_next_generation_name(texts::MenuMeas().ExportToKT7_DISC),
                 kCmdExportToDisc, true);
}

void ScreenModulBumpTest::OnF5MenuItem(int index, int id, const std::wstring& text) {
    (void)index;
    (void)text;
    // Both exports end in ExportBuffer with the same subdirectory name; they differ in the root,
    // which is the application's data directory or the instrument's disc.
    if (id == kCmdExportToDisc)
        ExportToDisc(buffer_.Get(), kBaseName);
    else if (id == kCmdExportToAnalyzer)
        ExportBuffer(r6600::path_join(app_paths().data_dir, kAnalyserDirectory),
                     texts::MenuAnalyzer().ExportToAnalyzer, buffer_.Get(), kBaseName);
}

void ScreenModulBumpTest::ExportToDisc(r6600::DataBuffer* item, const std::wstring& defaultName) {
    if (item == nullptr)
        return;
    const std::wstring disc = wait_for_instrument_disc();
    // An empty path means there is no disc to write to, and the export ends without a message.
    if (disc.empty())
        return;
    ExportBuffer(r6600::path_join(disc, kAnalyserDirectory),
                 utils::to_next_generation_name(texts::Messages().SavingToKBx), item, defaultName);
}

void ScreenModulBumpTest::ExportBuffer(const std::wstring& directory, const std::wstring& title,
                                       r6600::DataBuffer* item, const std::wstring& defaultName) {
    if (item == nullptr || !EnsureDirectory(directory))
        return;
    std::wstring name = make_numbered_name(directory, defaultName);
    const texts::MessagesSection& m = texts::Messages();
    // Asks again until the name is valid and free or the user cancels. A refused name stays in the
    // variable, so the next entry box opens with it for correction.
    for (;;) {
        // Export names may hold a full stop; the other name characters are refused.
        widgets::CTextEditDlg entry(m.EnterNewName, name, kNameLimit, L"/\\|?*<>:\"",
                                    widgets::CTextEditDlg::Text);
        if (entry.DoModal() != widgets::kDialogAccepted)
            return;
        name = entry.GetText();
        if (!r6600::is_valid_file_name(name)) {
            widgets::show_message(L"", m.InvalidName);
            continue;
        }
        // An existing item is not overwritten; the user has to pick another name.
        if (r6600::path_exists(r6600::path_join(directory, name))) {
            widgets::show_message(L"", fs_error_text(kFsItemExists));
            continue;
        }
        {
            // The exported item is named by what it measures.
            r6600::BufferLock guard(*item);
            // The enclosing braces release the lock before the exporter, which is given the same
            // buffer, starts its work.
            item->SetItemName(
                text_to_utf8(graph_title_text(item->GetItemTypeParam(), true, true)),
                platform::kCodePageUtf8);
            item->StoreItemInProject();
        }
        // The exporter is a local that the dialog refers to by pointer, so it is declared first
        // and outlives the dialog.
        AnalyzerBufExporter exporter;
        exporter.Setup(directory, name, item);
        widgets::ProcessorsDlg dialog(title, &exporter);
        dialog.DoModal();
        return;
    }
}

// --- The run ---------------------------------------------------------------------------------

void ScreenModulBumpTest::StartMeasurement(bool speedReady) {
    (void)speedReady;
    Start();
}

// Starts the stage that fits the current view. With a graph already up, ENTER repeats the
// measurement with the stored trigger level, and no new trigger setting is made.
void ScreenModulBumpTest::Start() {
    if (IsBusy())
        return;
    utils::log_line(L"Starting meas");
    if (values_)
        StartTriggerSetting();
    else if (graph_)
        StartBumpMeasurement();
    UpdateSoftKeys();
    UpdateInfoLine();
}

void ScreenModulBumpTest::StartTriggerSetting() {
    // The two checks read in opposite ways: true from CheckBattery stops the start, while true
    // from CheckHardwareDriver lets it go on.
    if (valueEngine_ || CheckBattery(true) || !CheckHardwareDriver())
        return;
    instrument().ClearModulesState();
    valueEngine_ = std::make_unique<MeasEngineValue>();
    std::vector<std::wstring> errors;
    if (!valueEngine_->Init(bump_test_settings().channel, errors)) {
        widgets::show_message_lines(texts::Messages().Error, errors);
        valueEngine_.reset();
        return;
    }
    // The end of the run comes back as the main window's measurement-stopped message.
    if (ui::Window* main = main_window())
        valueEngine_->SetNotifyWindow(main->Handle());
    // Clears the level of an earlier test, so it cannot be taken for the result of this run.
    trigger_.Reset();
    ChooseSourceStartMode(false);
    // The status manager is created before the engine starts, so a failed start has to destroy it
    // again.
    MeasStatusManager::CreateGlobal(&StatusBar(), false, false);
    if (!valueEngine_->Start()) {
        valueEngine_.reset();
        MeasStatusManager::DestroyGlobal();
        return;
    }
    // The status manager drives the timer if there is one; otherwise the screen sets its own. The
    // true here goes with the fast fallback rate, as the false in StartBumpMeasurement goes with
    // the slow one.
    if (MeasStatusManager* status = MeasStatusManager::Global())
        status->StartTimer(this, true);
    else
        SetTimer(kMeasTimer, kFastTimerMs);
}

void ScreenModulBumpTest::StartBumpMeasurement() {
    if (engine)
        return;
    instrument().ClearModulesState();
    UpdateInfoLine();
    if (CheckBattery(true) || !CheckHardwareDriver())
        return;
    // From here on the screen counts as busy, so each failure below ends in MeasurementStopped,
    // which closes the engine and frees the screen for a new start.
    engine = NewEngine();
    MeasEngine::Messages errors;
    if (!engine->Init(errors, L"", nullptr)) {
        widgets::show_message_lines(texts::Messages().Error, errors);
        MeasurementStopped();
        return;
    }
    BumpTestSettings& settings = bump_test_settings();
    // The clamped percentage goes back into the shared record, so it is used by UpdateInstrument
    // below and later saved with the settings.
    settings.trigLevelPercent =
        std::clamp(settings.trigLevelPercent, kLowestTriggerPercent, kHighestTriggerPercent);
    // Must follow the clamping, because it works out the trigger level from that percentage.
    UpdateInstrument();
    if (!CheckDevicesReady()) {
        MeasurementStopped();
        return;
    }
    std::vector<r6600::DataBuffer*> buffers{buffer_.Get()};
    int32_t code = 0;
    MeasEngine::Messages refusal;
    MeasEngine::Messages warnings;
    const std::wstring itemName(buffer_->GetItem().GetName().begin(),
                                buffer_->GetItem().GetName().end());
    if (!engine->AddMeasurement(buffer_.Get(), buffers, code, refusal, warnings)) {
        ask_after_add(false, itemName, refusal);
        MeasurementStopped();
        return;
    }
    if (!warnings.empty() && !ask_after_add(true, itemName, warnings)) {
        MeasurementStopped();
        return;
    }
    // Makes OnTimer refresh the soft keys once, on the first tick that finds a full result, and
    // not on every tick after it.
    waitingForResult_ = true;
    {
        // Emptying the buffer before the engine starts keeps an earlier result from passing as the
        // new one and lets the count of remaining hits begin at the full number.
        r6600::BufferLock guard(*buffer_.Get());
        buffer_->ResetData();
    }
    if (graph_)
        graph_->Refresh();
    // Preparation and start share one error path: if either fails, the message is shown and
    // MeasurementStopped also removes the countdown and the status manager made in between.
    bool ok = engine->EndInitialisation(errors, false);
    if (ok) {
        ChooseSourceStartMode(false);
        MeasStatusManager::CreateGlobal(&StatusBar(), false, false);
        ShowMeasCountDown();
        ok = engine->Start(errors);
    }
    if (!ok) {
        widgets::show_message_lines(texts::Messages().Error, errors);
        MeasurementStopped();
        return;
    }
    if (MeasStatusManager* status = MeasStatusManager::Global())
        status->StartTimer(this, false);
    else
        SetTimer(kMeasTimer, kSlowTimerMs);
}

void ScreenModulBumpTest::UpdateInstrument() {
    Instrument& inst = instrument();
    inst.UpdateModules();
    // Without the graph the call just refreshes the modules; trigger, pretrigger and averaging are
    // set for the measurement stage alone.
    if (!graph_)
        return;
    const BumpTestSettings& settings = bump_test_settings();
    // The level is a percentage of the maximum found in the trigger setting: 10 percent of a
    // stored value of 50 gives 5.
    inst.SetModuleTrigger(float(settings.trigLevelPercent * trigger_.value / 100.0),
                          settings.channel);
    inst.SetModulesBumpFlag(settings.pretrigPercent);
    inst.SetModulesStartMode(0);
    inst.SetModulesNegativeAveraging(settings.negAveraging);
}

// Asks the running engine to stop and cleans up nothing. The clean-up follows in
// MeasurementStopped, reached from OnTimer for the measurement engine and through the main
// window's message for the value engine.
void ScreenModulBumpTest::StopMeasurement() {
    if (valueEngine_)
        valueEngine_->Stop();
    else if (engine)
        engine->Stop(false, true);
}

// Without an engine this gives a default reading, so callers need no check of their own.
ValueReading ScreenModulBumpTest::ReadPeak() {
    return valueEngine_ ? valueEngine_->GetPeak() : ValueReading();
}

ValueReading ScreenModulBumpTest::ReadMaximum() {
    return valueEngine_ ? valueEngine_->GetMaximum() : ValueReading();
}

void ScreenModulBumpTest::OnTimer(uint32_t id) {
    if (id != kMeasTimer) {
        ScreenModul::OnTimer(id);
        return;
    }
    if (values_ && valueEngine_) {
        // During the trigger setting the stored reading follows the live peak; MeasurementStopped
        // replaces it with the maximum of the whole run.
        trigger_ = ReadPeak();
        const PeakMeterInput input = meter_input(trigger_);
        const PeakMeterInput* inputs[] = {&input};
        values_->SetInputs(inputs, 1);
        values_->Redraw();
    }
    if (graph_ && buffer_) {
        graph_->PollBuffer(true);
        if (waitingForResult_ && HasCompleteResult()) {
            waitingForResult_ = false;
            UpdateSoftKeys();
        }
        // With 5 hits wanted and 2 averaged, the strip asks for 3 more. Once all are in, the text
        // is left alone until UpdateInfoLine replaces it at the end of the run.
        const int32_t done = AveragedHits();
        const int32_t hits = bump_test_settings().hits;
        if (done < hits && strip_)
            strip_->SetTextIfChanged(fmt::sprintf(texts::BumpTest().Mesg3, hits - done));
    }
    if (LayerWndRecPreview* strip = GetLayer())
        strip->Repaint();
    // A stop requested through the status manager is only a flag; it takes effect here, on the
    // next tick.
    if (MeasStatusManager* status = MeasStatusManager::Global()) {
        status->OnTimer();
        if (status->stopRequested)
            StopMeasurement();
    }
    RefreshCountDown();
    // The measurement engine's end is noticed by polling its loop, so a finished run and a stopped
    // one both arrive here.
    if (engine && !engine->IsLoopRunning()) {
        KillTimer(kMeasTimer);
        MeasurementStopped();
    }
}

// The common end of both stages, also used when the start of a measurement fails. It therefore has
// to cope with a missing timer, status manager or engine.
void ScreenModulBumpTest::MeasurementStopped() {
    KillTimer(kMeasTimer);
    CloseCountDown();
    if (LayerWndRecPreview* strip = GetLayer())
        strip->Repaint();
    bool aborted = false;
    if (MeasStatusManager* status = MeasStatusManager::Global()) {
        // Finish tells whether the run was aborted, so it has to be asked before the manager is
        // destroyed.
        aborted = status->Finish();
        MeasStatusManager::DestroyGlobal();
    }
    // Noted before the engine is reset below, because it decides whether the measurement follows.
    // A finished measurement leaves it false, so the run does not start itself over again.
    const bool endedTriggerSetting = valueEngine_ != nullptr;
    if (valueEngine_) {
        // The maximum has to be read while the engine still exists. The test below is written as
        // !(x > 0.0) so that it rejects a NaN as well as zero, since comparing a NaN gives false.
        trigger_ = ReadMaximum();
        valueEngine_.reset();
        // A fault on the channel, or no peak at all, gives no usable trigger level.
        if (trigger_.flagA != 0 || trigger_.flagB != 0 || !(std::fabs(trigger_.value) > 0.0))
            aborted = true;
    }
    if (engine) {
        engine->Close();
        engine.reset();
    }
    // The meter is left showing the maximum, the value the trigger level is taken from, and not
    // the last live peak.
    if (values_) {
        const PeakMeterInput input = meter_input(trigger_);
        const PeakMeterInput* inputs[] = {&input};
        values_->SetInputs(inputs, 1);
        values_->Redraw();
    } else if (graph_) {
        graph_->Refresh();
    }
    // The measurement follows at once, started as ENTER starts it (logged as a start).
    if (endedTriggerSetting && values_ && !aborted) {
        // Both engines are gone by now, which BuildGraphView and the busy check in Start rely on.
        // If this start fails it comes back into MeasurementStopped, but with no value engine, so
        // it cannot loop.
        BuildGraphView();
        Start();
    }
    UpdateSoftKeys();
    UpdateInfoLine();
    utils::log_line(L"Meas stopped");
}

// --- Info line, soft keys, side buttons ------------------------------------------------------

void ScreenModulBumpTest::UpdateInfoLine() {
    // The hint line may occupy one of the first two fields of the status bar; its number comes
    // back, and that field is not overwritten below.
    const int used = UpdateHintLine();
    if (used != 0)
        StatusBar().UpdateFieldText(texts::Moduls().BumpTest, 0, CMyStatusBar::kLeftPart);
    if (used != 1) {
        // Channels count from 0 inside the program and from 1 on the screen, so channel 0 is shown
        // as 1.
        StatusBar().UpdateFieldText(
            fmt::sprintf(L"%s %d", texts::MenuSensors().Ac, int(bump_test_settings().channel) + 1),
            1, CMyStatusBar::kLeftPart);
    }
    if (!strip_)
        return;
    const texts::BumpTestSection& t = texts::BumpTest();
    // While the measurement engine runs the strip is left alone here, because OnTimer keeps the
    // number of remaining hits in it.
    if (valueEngine_)
        strip_->SetTextIfChanged(t.MakeHits);
    else if (!engine)
        strip_->SetTextIfChanged(HasCompleteResult() ? t.PressStartForMeasurementRepeating
                                                     : t.PressStartForMeasuring);
}

void ScreenModulBumpTest::FillKeys(ScreenKeys& k) {
    using namespace soft_keys;
    // An open notice brings its own keys and replaces the whole layout below.
    if (AddNoticeKeys(k))
        return;
    const texts::MenuSection& m = texts::Menu();
    const texts::ButtonsSection& b = texts::Buttons();
    const bool idle = !IsBusy();
    const bool complete = HasCompleteResult();
    ModuleFrameKeys frame;
    frame.ownF5 = texts::MenuProject().Export;
    frame.ownF5Enabled = complete;
    frame.f6 = m.Sensors;
    // No settings key of the frame: the test's settings are "New Test" (ESC), F7 stays off.
    frame.settingsEnabled = false;
    frame.exit = m.MainScreen;

    if (PopupList() != nullptr || MainList() != nullptr || SecondList() != nullptr) {
        // Over an open list or menu the list's keys, and the module's bottom keys with their
        // actions: a menu over no list leaves soft keys 6 to 9 as they were before it.
        const bool menu = PopupList() != nullptr;
        const bool mainList = MainList() != nullptr;
        const bool list = mainList || SecondList() != nullptr;
        k.SoftStep([this, menu] { menu ? SetPopupListSoftKeys() : SetListSoftKeys(false); });
        AddFrameKeys(k, frame);
        // The export key is added over a menu without a list behind it; over a list, soft key 6 is
        // left to that list.
        if (!list)
            k.Key(6, ui::vk_f(5), frame.ownF5, idle && complete);
        k.Soft(8, b.NewTest, idle, &escAction);
        k.SideStep([this, mainList] { mainList ? SetListButtons() : SetListNavigationButtons(); });
        return;
    }

    // The frame's keys go in first, because the module's entries that follow take over some of the
    // same places.
    AddFrameKeys(k, frame);
    // Soft key 6 is the module's F5 key; soft key 8 its ESC, the settings of a new test.
    k.Key(6, ui::vk_f(5), frame.ownF5, idle && complete);
    k.Soft(8, b.NewTest, idle, &escAction);
    // During a run this soft key is off; stopping stays with the ENTER side button and the ESC
    // keys.
    k.Soft(kEnter, L"", idle, &enterAction);
    k.Side(ui::VK_RETURN, idle ? b.Start : b.Stop, true);
    // ESC: idle, the soft key leaves the module and the side button opens the settings;
    // busy, both stop.
    k.Soft(kEsc, L"", true, idle ? &exitAction_ : &escAction);
    k.Side(ui::VK_ESCAPE, b.NewTest, true);
    // The view's keys come last and take the places they use: the graph's page (its first
    // page leaves the bottom row, its zoom and band pages use it), or the record strip's keys
    // (the values view, whose run is ENTER and ESC alone).
    if (graph_)
        k.SoftStep(
            [this] { SetGraphSoftKeys(graph_.get(), GetLayer(), SoftKeyPage(), false, false); });
    else
        k.SoftStep([this] { SetRecordPreviewSoftKeys(GetLayer()); });
    if (graph_) {
        k.SideStep([this] { keyPanel_.SetSideButtons(KeyContext()); });
        return;
    }
    // These keys have no use in the values view: OnTabKey and OnF10Key decline them when there is
    // no graph.
    k.SideState({ui::VK_F10, ui::VK_TAB, ui::VK_F2}, false);
    // F3 selects the layer here, so it has a label and works only while there is one.
    k.Side(ui::vk_f(3), GetLayer() ? m.Record : std::wstring(), GetLayer() != nullptr);
    if (IsLayerSelected()) {
        k.SideStep([this] { GetLayer()->UpdateKeys(); });
    } else {
        k.SideStep([] { set_hint_labels_visible(false); });
        // The arrow keys act on a selected layer, so they stay off until F3 has selected it.
        k.SideState({ui::VK_RIGHT, ui::VK_LEFT, ui::VK_DOWN, ui::VK_UP}, false);
    }
}

// --- Registration ----------------------------------------------------------------------------

void register_bump_test_module() {
    // Registers a factory and not a screen: each call makes a new screen object, and the string
    // argument is ignored.
    register_module_screen(kModuleBumpTest, [](const std::wstring&) {
        return std::make_unique<ScreenModulBumpTest>();
    });
}
