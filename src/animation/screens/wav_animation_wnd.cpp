/*
 * Shows one measurement set of a project on two pages, the graphs of its records and a model
 * animated from the same records. OnCreate builds both pages once; UpdatePage shows one and hides
 * the other, and the key and soft-key handlers pass their work to the page that is up. Time runs
 * both ways: the view's time callback moves the graph cursors through DistributeTime, and a cursor
 * move sets the view's time through OnGraphCursor, with distributing_ breaking the loop. When
 * settings or the history view replace the buffers shown, the graphs are reloaded, the animation
 * is bound to the new buffers and BindCursorCallbacks runs again.
 */
#include "animation/screens/wav_animation_wnd.h"

#include <json/value.h>

#include "instrument/instrument.h"
#include "animation/wav_animation_dialog.h"
#include "engine/analyser_project_holder.h"
#include "graphs/graph.h"
#include "graphs/graph_page.h"
#include "graphs/trend_state.h"
#include "modules/screen_modul_project2.h"
#include "params/sensor_setup_block.h"
#include "platform/clock.h"
#include "platform/ui/virtual_keys.h"
#include "shell/animation_soft_keys.h"
#include "storage/data_buffer.h"
#include "storage/data_buffer_time.h"
#include "system/app_paths.h"
#include "system/display_text_helpers.h"
#include "texts/button_texts.h"
#include "texts/interface_error_texts.h"
#include "texts/menu_texts.h"
#include "texts/message_texts.h"
#include "texts/sound_texts.h"
#include "widgets/list_box.h"
#include "widgets/msg_dlg.h"
#include "widgets/notify_wnd.h"
#include "widgets/soft_key_manager.h"
#include "widgets/status_bar.h"

namespace {

constexpr int kSoftProject = 6;
constexpr int kSoftView = 8;
constexpr int kSoftEsc = 10;
constexpr int kSoftEnter = 15;
// The pause blocks the calling thread, so a progress notice stays up at least this long even when
// the work itself is quick.
constexpr int kNoticePauseMs = 500;

// The view's action objects by role, in the order zep::AnimationWnd keeps them.
AnimationSoftKeyActions view_actions(zep::AnimationWnd& view) {
    // The indices are positions in the view's own action list. A change of order there must be
    // repeated here, or a key will run another key's action; the compiler can't notice it because
    // all entries have the same type.
    AnimationSoftKeyActions a;
    a.zoomIn = &view.Action(0);
    a.zoomOut = &view.Action(1);
    a.moveUp = &view.Action(2);
    a.moveDown = &view.Action(3);
    a.moveRight = &view.Action(4);
    a.moveLeft = &view.Action(5);
    a.elevationDown = &view.Action(6);
    a.elevationUp = &view.Action(7);
    a.azimuthUp = &view.Action(8);
    a.azimuthDown = &view.Action(9);
    a.scaleUp = &view.Action(10);
    a.scaleDown = &view.Action(11);
    a.speedUp = &view.Action(12);
    a.speedDown = &view.Action(13);
    a.play = &view.Action(14);
    a.stop = &view.Action(15);
    a.fit = &view.Action(16);
    // This is a snapshot, so the struct has to be built anew each time the soft keys are set.
    a.animating = view.IsPlaying();
    return a;
}

// The sample interval and the sample count of a graph's buffer, read under its lock.
struct Grid {
    double dt = 0.0;
    int64_t count = 0;
};

// A graph without a buffer gives interval 0 and count 0. The values are copied out and the lock
// ends with the function, so the caller can move the cursor without holding it.
Grid grid_of(CGraph& graph) {
    Grid g;
    r6600::DataBuffer* buffer = graph.GetBuffer();
    if (buffer == nullptr)
        return g;
    r6600::BufferLock lock(*buffer);
    g.dt = waveform_sample_interval(*buffer);
    g.count = buffer->GetLength();
    return g;
}

}  // namespace

// The project is dereferenced at once for source_, so it must not be null, and since only the
// pointer is kept it must outlive the window.
WavAnimationWnd::WavAnimationWnd(ScreenModulProject2* module, std::wstring projectName,
                                 r6600::AnalyserProjectHolder* project)
    : Project2Wnd(module, std::move(projectName)), project_(project), source_(*project) {
    // recordCell_ is the fallback that EditedCell hands to the settings dialog while the set has
    // no items.
    recordCell_.typeParam.SetDataType(r6600::DataTypeTime, 0, true);
    recordCell_.typeParam.LoadDefaultSettings();
}

WavAnimationWnd::~WavAnimationWnd() {
    // The children go before the animation they show and the holder they read.
    if (view_ && view_->IsWindow())
        view_->DestroyWindow();
    view_.reset();
    if (graphPage_ && graphPage_->IsWindow())
        graphPage_->DestroyWindow();
    graphPage_.reset();
}

bool WavAnimationWnd::CreateChild() {
    return Create(L"WavAnimationWnd", L"",
                  ui::WS_CHILD | ui::WS_VISIBLE | ui::WS_CLIPSIBLINGS | ui::WS_CLIPCHILDREN,
                  gfx::Rect(), Module(), 0);
}

// The order matters: the set is selected first, because the animation and the graph page both load
// from the actual set, and the cursor callbacks come after the load because they attach to graphs
// that already exist.
int WavAnimationWnd::OnCreate() {
    // The project's first item is the measurement place whose set the window shows.
    if (const r6600::ProjectItem* place = project_->GetActualNode())
        project_->SelectSet(uint32_t(place->id));
    animation_.ReadJson(project_->GetExtrasMember(kExtraKey), project_->GetActualSetItems());
    CMyStatusBar* status = Module() ? &Module()->StatusBar() : nullptr;
    graphPage_ = std::make_unique<CGraphWnd>(this, status, &source_, GetClientRect());
    graphPage_->LoadActualSet(0, false);
    BindCursorCallbacks();
    view_ = std::make_unique<zep::AnimationWnd>();
    view_->Init(this, GetClientRect(), &animation_);
    view_->SetTimeCallback([this](double t) { DistributeTime(t); });
    view_->SetShowParameters(true);
    // UpdatePage does nothing until both children exist, so a size message that arrives earlier
    // has no effect and this call does the first layout.
    UpdatePage();
    return 0;
}

void WavAnimationWnd::OnDestroy() {
    // The timer is stopped before the base class tears the window down, so no further tick drives
    // the view during destruction.
    if (view_)
        view_->KillAnimationTimer();
    Project2Wnd::OnDestroy();
}

void WavAnimationWnd::OnSize(int cx, int cy) {
    Project2Wnd::OnSize(cx, cy);
    // An empty client area is skipped; the children keep their last layout until a real size
    // arrives.
    if (cx > 0 && cy > 0)
        UpdatePage();
}

bool WavAnimationWnd::ModuleBusy() const {
    return Module() != nullptr && Module()->IsBusy();
}

// The mode is read from the shared trend state at each call and not kept in this window.
bool WavAnimationWnd::IsHistoryView() const {
    return trend_state().trendMode == 1;
}

// The list is collected anew at each call and owns nothing. Don't keep it across a reload of the
// page, which can replace the graphs; children of other types are skipped.
std::vector<CGraph*> WavAnimationWnd::Graphs() const {
    std::vector<CGraph*> graphs;
    if (graphPage_)
        for (ui::Window* child : graphPage_->Children())
            if (auto* graph = dynamic_cast<CGraph*>(child))
                graphs.push_back(graph);
    return graphs;
}

// --- Pages -----------------------------------------------------------------------------------

void WavAnimationWnd::ShowPage(int page) {
    // A value other than kAnimationPage selects the graph page, so page_ holds one of the two
    // constants.
    page_ = page == kAnimationPage ? kAnimationPage : kGraphPage;
    UpdatePage();
}

void WavAnimationWnd::UpdatePage() {
    if (!graphPage_ || !view_)
        return;
    // Read before the windows are switched, since the comparison below needs the old state. If the
    // graph page was hidden and now shows, false differs from true and the soft keys return to
    // page 0; on a plain resize both are equal and the operator's soft-key page stays.
    const bool wasActive = graphPage_->IsWindowVisible();
    const gfx::Rect area = GetClientRect();
    if (page_ == kGraphPage) {
        view_->ShowWindow(false);
        graphPage_->MoveWindow(area, true);
        graphPage_->SetKeysActive(true);
        graphPage_->ShowWindow(true);
    } else {
        graphPage_->ShowWindow(false);
        graphPage_->SetKeysActive(false);
        view_->MoveWindow(area, true);
        view_->ShowWindow(true);
    }
    if (wasActive != (page_ == kGraphPage) && Module() != nullptr)
        Module()->SetSoftKeyPage(0);
    view_->FitToWindow();
    graphPage_->Layout();
    view_->Invalidate();
}

bool WavAnimationWnd::OnMenu2Key() {
    // Flips between the two pages: 0 gives 1, and 1 gives (1 + 1) % 2 = 0.
    ShowPage((page_ + 1) % 2);
    return true;
}

// --- Time -----------------------------------------------------------------------------------

void WavAnimationWnd::BindCursorCallbacks() {
    for (CGraph* graph : Graphs()) {
        // Clearing first keeps one listener per graph when this runs again on graphs that were
        // already bound; otherwise one cursor move would set the view's time several times.
        graph->ClearCursorListeners();
        graph->AddCursorListener([this](CGraph& g) { OnGraphCursor(g); });
    }
}

void WavAnimationWnd::DistributeTime(double t) {
    // While the flag is set, OnGraphCursor ignores the cursor moves made here. Without it each
    // graph moved would send its own sample time back to the view, rounded to that graph's grid.
    distributing_ = true;
    for (CGraph* graph : Graphs()) {
        const Grid g = grid_of(*graph);
        // Each graph starts from the same t and converts it with its own interval and count, so
        // records with different sampling still point at the same moment.
        double moved = t;
        graph->SetCursorIndex(int32_t(waveform_sample_index(moved, g.dt, g.count)));
    }
    distributing_ = false;
}

void WavAnimationWnd::OnGraphCursor(CGraph& graph) {
    if (distributing_ || !view_)
        return;
    r6600::DataBuffer* buffer = graph.GetBuffer();
    if (buffer == nullptr)
        return;
    double t = 0.0;
    {
        r6600::BufferLock lock(*buffer);
        // The cursor is a sample index: index 250 at an interval of 0.004 gives t = 1.0.
        t = double(buffer->GetView().cursor) * waveform_sample_interval(*buffer);
    }
    // Called after the lock's block has ended, because the view's time callback leads to
    // DistributeTime, which locks the graphs' buffers itself.
    view_->SetTime(t);
}

// --- Set-up ---------------------------------------------------------------------------------

r6600::DataCell WavAnimationWnd::EditedCell() const {
    // The first item stands for the whole set: Settings creates all records of a set from one
    // cell, and they differ only in the channel.
    const std::vector<r6600::DataBuffer*> items = project_->GetActualSetItems();
    if (!items.empty() && items.front() != nullptr)
        return items.front()->GetDataCell();
    return recordCell_;
}

void WavAnimationWnd::StoreExtra() {
    // Written under the same key that OnCreate reads, so name, model, parameters and bindings must
    // survive the round trip through WriteJson and ReadJson.
    project_->SetExtrasMember(kExtraKey, animation_.WriteJson());
}

// Cancelling changes nothing. If cell, geometry and channel binding are all unchanged, only the
// name and parameters are replaced and the records stay; any other change removes the measurements
// and creates one record per model direction.
void WavAnimationWnd::Settings() {
    const r6600::DataCell cell = EditedCell();
    show_status_message(texts::Menu().Settings);
    WavAnimationDialog dialog(models_dir());
    dialog.Prepare(cell, animation_.Name(), animation_.GetModel(), animation_.GetParameters());
    const bool ok = dialog.DoModal(false);
    show_status_message(L"");
    if (!ok)
        return;
    r6600::DataCell edited;
    dialog.GetResult(edited, nullptr);
    if (edited.Equals(cell) && dialog.ChosenModel().SameGeometry(animation_.GetModel()) &&
        animation_.SameBinding(dialog.Channels())) {
        animation_.SetParameters(dialog.ModelName(), dialog.Parameters());
    } else {
        // Graphs and bindings refer to the project's buffers, so both are released before
        // RemoveAllMeasurements.
        graphPage_->ClearGraphs();
        animation_.Set(dialog.ModelName(), dialog.ChosenModel(), dialog.Parameters());
        animation_.ClearBindings();
        project_->RemoveAllMeasurements();
        // Each record is inserted behind the one created before it, so the records follow the
        // order of the model's directions.
        uint32_t after = 0;
        for (const zep::ModelDirection& dir : animation_.GetModel().dirs) {
            r6600::DataCell copy = edited;
            const auto it = dialog.Channels().find(dir.id);
            // A direction the dialog gave no channel still gets a record, marked kNoChannel. With
            // directions 1, 2, 3 and channels {1: 0, 3: 2}, the records get 0, kNoChannel and 2.
            if (uint8_t* channel = copy.typeParam.GetFirstChannelPtr())
                *channel =
                    it != dialog.Channels().end() ? it->second : WavAnimationDialog::kNoChannel;
            r6600::DataBuffer* buffer = project_->AddMeasurement(copy, after, L"", nullptr);
            // A direction whose record can't be created stays unbound, and the next record goes
            // behind the last one that succeeded.
            if (buffer == nullptr)
                continue;
            after = uint32_t(buffer->GetItemId());
            animation_.BindDirection(dir.id, dynamic_cast<r6600::DataBufferTime*>(buffer));
        }
        graphPage_->LoadActualSet(0, false);
        BindCursorCallbacks();
    }
    StoreExtra();
    UpdatePage();
}

// --- History --------------------------------------------------------------------------------

void WavAnimationWnd::ShowHistory() {
    widgets::NotifyProgress loading;
    loading.Begin(texts::Messages().Loading, false, true, 0, 100);
    // Paints the window now, because the pause and the loading below block the thread.
    UpdateWindow();
    platform::clock().sleep_ms(kNoticePauseMs);
    // If the history can't be opened, the graphs, bindings and callbacks stay as they were.
    if (project_->OpenHistoryOfActualSet()) {
        graphPage_->LoadHistorySet(graphPage_->GetSelectedItemId(), false);
        animation_.Rebind(project_->GetHistorySetItems());
        BindCursorCallbacks();
    }
    loading.EndAndFlushInput();
}

// Animation and graphs are moved to the actual set before the history project closes, so neither
// still refers to its items at that point.
void WavAnimationWnd::ShowActual() {
    animation_.Rebind(project_->GetActualSetItems());
    graphPage_->LoadActualSet(graphPage_->GetSelectedItemId(), false);
    project_->CloseHistoryProject();
    BindCursorCallbacks();
}

void WavAnimationWnd::SaveData() {
    if (!project_->HasMeasuredData())
        return;
    widgets::NotifyProgress saving;
    saving.Begin(texts::Messages().Saving, false, true, 0, 100);
    platform::clock().sleep_ms(kNoticePauseMs);
    // A failed save is reported and the method carries on, so the progress notice is still ended
    // below.
    if (!project_->SaveActualSet()) {
        widgets::CMsgDlg box(fs_error_text(r6600::Write), widgets::kMsgOk | widgets::kMsgCancel, 0,
                             L"");
        box.DoModal();
    }
    if (IsHistoryView() && project_->GetHistorySetItems().size() > 0) {
        project_->CloseHistoryProject();
        if (project_->OpenHistoryOfActualSet()) {
            graphPage_->LoadHistorySet(graphPage_->GetSelectedItemId(), false);
            animation_.Rebind(project_->GetHistorySetItems());
            BindCursorCallbacks();
        }
    }
    saving.EndAndFlushInput();
}

void WavAnimationWnd::ClearData() {
    // Returning to the actual set first means the readings are cleared while the graphs and the
    // animation show that set, not the history.
    ShowActual();
    project_->ClearSetReadings(false);
}

// --- Menus ----------------------------------------------------------------------------------

const std::wstring& WavAnimationWnd::GetMenuCaption() {
    return texts::Menu().Project;
}

const std::wstring& WavAnimationWnd::GetMenu2Caption() {
    return texts::WavAnimation().View;
}

void WavAnimationWnd::FillMenu(MyListBox& menu) {
    // Clearing and the history entry depend on stored readings, saving on measured data, so the
    // entries can be enabled independently. The last entry changes with the mode and offers the
    // way to the other one.
    const bool stored = project_->SetHasReadings(false);
    menu.AddItem(texts::Menu().Settings, kCmdSettings, true);
    menu.AddItem(texts::MenuAnalyzer().SaveData, kCmdSave, project_->HasMeasuredData());
    menu.AddItem(texts::MenuProject().ClearData, kCmdClear, stored);
    if (IsHistoryView())
        menu.AddItem(utils::single_line_text(texts::Buttons().ViewActual), kCmdActual, true);
    else
        menu.AddItem(utils::single_line_text(texts::Buttons().ViewTrend), kCmdTrend, stored);
}

void WavAnimationWnd::OnMenuItem(int id) {
    switch (id) {
        case kCmdTrend:
            ShowHistory();
            break;
        case kCmdActual:
            ShowActual();
            break;
        case kCmdSave:
            SaveData();
            break;
        case kCmdClear:
            ClearData();
            break;
        case kCmdSettings:
            Settings();
            break;
        default:
            break;
    }
}

// --- Keys -----------------------------------------------------------------------------------

void WavAnimationWnd::SetSoftKeys() {
    SoftKeyManager& keys = soft_key_manager();
    ScreenModulProject2* module = Module();
    if (module == nullptr)
        return;
    // Project and view keys are set for both pages and disabled during a measurement. The rest
    // depends on what is up: the graph page's keys, the view's keys, or a plain set with only
    // Enter and Esc.
    const bool busy = ModuleBusy();
    keys.SetKeyText(kSoftProject, GetMenuCaption(), !busy, nullptr, &module->f5Action);
    keys.SetKeyText(kSoftView, GetMenu2Caption(), !busy, nullptr, &module->f7Action);
    if (IsGraphActive()) {
        module->SetGraphPageSoftKeys(*graphPage_, module->SoftKeyPage());
        return;
    }
    if (view_ && view_->IsWindowVisible()) {
        set_animation_soft_keys(*module, view_actions(*view_), module->SoftKeyPage());
        return;
    }
    for (int n : {1, 2, 3, 4, 5, 11, 12, 13, 14, 16, 17, 18})
        keys.DisableKey(n);
    keys.SetKeyText(kSoftEnter, L"", CanMeasure(), nullptr, &module->enterAction);
    keys.SetKeyText(kSoftEsc, L"", true, nullptr, &module->escAction);
}

void WavAnimationWnd::SetSideButtons() {
    if (IsGraphActive())
        graphPage_->UpdateSideButtons();
    else if (view_ && view_->IsWindowVisible())
        view_->ShowSoftKeys();
}

bool WavAnimationWnd::OnOtherKey(uint32_t code) {
    // The held-key count lets the graph page take larger steps; without a module it counts as a
    // single press.
    if (IsGraphActive())
        return graphPage_->OnArrowKey(code, Module() ? Module()->HeldSteps() : 0);
    if (!view_ || !view_->IsWindowVisible())
        return false;
    switch (code) {
        case ui::VK_LEFT:
            return view_->ArrowLeft();
        case ui::VK_RIGHT:
            return view_->ArrowRight();
        case ui::VK_UP:
            return view_->ArrowUp();
        case ui::VK_DOWN:
            return view_->ArrowDown();
        default:
            return false;
    }
}

bool WavAnimationWnd::OnTabKey() {
    if (IsGraphActive())
        return graphPage_->NextModeKey();
    return view_ && view_->NextMode();
}

bool WavAnimationWnd::OnF10Key() {
    if (IsGraphActive())
        return graphPage_->NextSubModeKey();
    return view_ && view_->FitToWindow();
}

bool WavAnimationWnd::OnF2Key() {
    if (IsGraphActive())
        return graphPage_->ToggleSingleGraph();
    return view_ && view_->TogglePlay();
}

bool WavAnimationWnd::OnF3Key() {
    return IsGraphActive() && graphPage_->OpenGraphSettings();
}

bool WavAnimationWnd::OnEscKey() {
    // One press undoes one thing: it stops a running animation, the next leaves the history view,
    // and only then does false tell the caller that the key was not used here.
    if (view_ && view_->IsPlaying()) {
        view_->Stop();
        return true;
    }
    if (IsHistoryView()) {
        ShowActual();
        return true;
    }
    return false;
}

void WavAnimationWnd::OnAppearanceChanged() {
    if (graphPage_)
        graphPage_->RefreshAll(false);
}

void WavAnimationWnd::OnSettingsChanged() {
    if (graphPage_)
        graphPage_->RebuildPreviewAndLayout();
}

// --- Measuring ------------------------------------------------------------------------------

bool WavAnimationWnd::CanMeasure() {
    std::vector<r6600::DataBuffer*> selected;
    project_->GetSelectedMeasurements(selected);
    return !selected.empty();
}

bool WavAnimationWnd::PrepareMeasurement() {
    // Asked before anything changes, so a refusal leaves page and mode as they are. After consent
    // the graph page comes up and the history is left, since the new readings belong to the actual
    // set.
    if (!project_->ConfirmOverwrite(false))
        return false;
    ShowPage(kGraphPage);
    if (IsHistoryView())
        ShowActual();
    return true;
}

void WavAnimationWnd::OnEngineReady() {
    instrument().UpdateModules();
}

void WavAnimationWnd::GetMeasurementBuffers(std::vector<r6600::DataBuffer*>& buffers) {
    // The current sensor setup is stored in the project before the buffers are handed out, so it
    // is recorded ahead of the first reading.
    r6600::SensorSetupBlock setup;
    instrument().GetSensorSetup(setup);
    project_->StoreSensorSetup(setup);
    project_->GetSelectedMeasurements(buffers);
}

void WavAnimationWnd::OnMeasurementTimer() {
    if (graphPage_)
        graphPage_->PollData();
}

bool WavAnimationWnd::RefusesClose() {
    // The answer is inverted: consent to overwrite means the window does not refuse to close.
    return !project_->ConfirmOverwrite(false);
}

RecordPreviewKeys* WavAnimationWnd::GetLayerWindow() {
    return graphPage_ ? graphPage_->Preview() : nullptr;
}
