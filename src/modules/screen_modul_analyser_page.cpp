// The analyser screen's graph page (actual and trend view), its info line, the ENTER and ESC
// of the module, its soft keys and side buttons and its two pop-up menus.

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include <set>

#include "instrument/instrument.h"
#include "instrument/instrument_globals.h"
#include "core/filesystem.h"
#include "core/filetime.h"
#include "core/paths.h"
#include "engine/meas_engine.h"
#include "graphs/graph.h"
#include "graphs/graph_page.h"
#include "graphs/trend_state.h"
#include "modules/analyser_menus.h"
#include "modules/holder_page_source.h"
#include "modules/screen_modul_analyser.h"
#include "params/sensor_setup_block.h"
#include "platform/clock.h"
#include "platform/ui/virtual_keys.h"
#include "shell/screen_keys.h"
#include "shell/speed_acquisition.h"
#include "system/display_text_helpers.h"
#include "texts/button_texts.h"
#include "texts/common_texts.h"
#include "texts/datetime_texts.h"
#include "texts/menu_texts.h"
#include "texts/message_texts.h"
#include "widgets/btn_bar.h"
#include "widgets/list_box.h"
#include "widgets/msg_dlg.h"
#include "widgets/notify_wnd.h"
#include "widgets/select_dlg.h"
#include "widgets/soft_key_manager.h"

namespace {

constexpr uint32_t kPageUpCode = 33;
constexpr uint32_t kPageDownCode = 34;

// The project folder holds the "lock" marker.
bool project_locked(const std::wstring& directory, const std::wstring& name) {
    // Only the existence of the marker counts, its content is not read: directory D and name P
    // test for D/P/lock.
    return r6600::path_exists(r6600::path_join(r6600::path_join(directory, name), L"lock"));
}

// The letter key of the history view on the actual page.
constexpr uint32_t kHistoryKey = 0x48;  // 'H'

// The view is global state and does not tell whether a page exists, so callers combine it with a
// test of the page.
bool trend_view() {
    return trend_state().trendMode == 1;
}

}  // namespace

// --- Graph page ------------------------------------------------------------------------------

void ScreenModulAnalyser::CreateGraphPage() {
    // The actual and the trend view share one page: an existing page is kept, and the callers load
    // the set they want into it.
    if (session_.Page())
        return;
    // The source is made once and serves later pages too. The page gets a bare pointer to it, so
    // it must not be replaced while a page is up.
    if (!pageSource_)
        pageSource_ = std::make_unique<HolderPageSource>(Project());
    session_.SetPage(
        std::make_unique<CGraphWnd>(this, &StatusBar(), pageSource_.get(), GetContentRect()));
}

// For callers that only want the view, such as ESC on a trend page. The sensor check can still
// run; its stop flag is dropped.
void ScreenModulAnalyser::ShowGraphs() {
    bool stop = false;
    ShowGraphs(stop);
}

bool ScreenModulAnalyser::ShowGraphs(bool& stop) {
    stop = false;
    // Without a loaded set nothing is created or redrawn, and false tells the caller so.
    if (!run_.CheckSetLoaded())
        return false;
    CreateGraphPage();
    // The selected measurement is read before the load and handed to it, so that a switch from the
    // trend view can keep the selection. The history project is closed in between, before the
    // actual set is loaded.
    const int32_t selected = session_.Page()->GetSelectedItemId();
    Project().CloseHistoryProject();
    session_.Page()->LoadActualSet(selected, false);
    // Comes after the load, so the graphs are already up when sensors are offered. It runs once
    // for a set, until the selection of another one resets the flag.
    if (!session_.IsSensorCheckDone())
        CheckSetSensorsOnce(stop);
    UpdateSoftKeys();
    UpdateInfoLine();
    return true;
}

// Opens no history itself. What the page loads has been chosen beforehand through the project
// holder, by OpenHistoryOfActualSet or OpenHistory.
void ScreenModulAnalyser::ShowTrendPage() {
    CreateGraphPage();
    session_.Page()->LoadHistorySet(session_.Page()->GetSelectedItemId(), false);
    UpdateSoftKeys();
    UpdateInfoLine();
}

void ScreenModulAnalyser::ShowTrendView() {
    // Run-up has a list of history entries to choose from, so this path refreshes the folders,
    // shows the list and loads no page.
    if (IsRunupMode()) {
        Project().ListHistoryFolders();
        trendList_.ShowTrendList();
        return;
    }
    widgets::NotifyProgress loading;
    loading.Begin(texts::Messages().Loading, false, true, 0, 100);
    platform::clock().sleep_ms(500);
    if (itemList_.IsItemListShown() && MainList()->Count() > 0 &&
        Project().GetActualTree() != nullptr) {
        // The order lets each step fail without harm to the list: first the question about the
        // readings, then the selection of the row as the set, and only after both the closing of
        // the list. The selected id has to be read while the list still exists.
        if (CloseGraphPage(true, true) && itemList_.SelectRowAsSet(MainList()->GetSelectedId())) {
            itemList_.EndListWindows();
            CloseMainList(true);
            Project().OpenHistoryOfActualSet();
        }
    } else if (session_.Page()) {
        Project().OpenHistoryOfActualSet();
    }
    // After a refused question or a failed selection the item list is still shown, and this test
    // then keeps the trend page from loading.
    if (Project().GetActualSet() != nullptr && !itemList_.IsItemListShown())
        ShowTrendPage();
    loading.EndAndFlushInput();
}

void ScreenModulAnalyser::OnHistoryChosen() {
    if (!IsRunupMode()) {
        ShowTrendView();
        return;
    }
    widgets::NotifyProgress loading;
    loading.Begin(texts::Messages().Loading, false, true, 0, 100);
    // The newest folder is looked up in the list read here, so the refresh must come before
    // GetLastHistoryFolder. An empty name means that there is no folder, and OpenHistory is then
    // skipped.
    Project().ListHistoryFolders();
    platform::clock().sleep_ms(500);
    const std::wstring newest = Project().GetLastHistoryFolder();
    std::vector<std::wstring> errors;
    if (!newest.empty() && !Project().OpenHistory(newest, errors))
        widgets::show_message_lines(texts::Messages().Error, errors);
    ShowTrendPage();
    loading.EndAndFlushInput();
}

void ScreenModulAnalyser::ShowSelectedSetActual() {
    if (!itemList_.IsItemListShown() || MainList()->Count() == 0)
        return;
    // The list is closed only once its row has become the set; if that fails, the user stays on
    // the list.
    if (!itemList_.SelectRowAsSet(MainList()->GetSelectedId()))
        return;
    itemList_.EndListWindows();
    CloseMainList(true);
    ShowGraphs();
}

void ScreenModulAnalyser::EnterSetSpeed() {
    if (Project().GetActualTree() == nullptr)
        return;
    r6600::SetSpeedContext* speed = Project().GetSpeedContext();
    if (speed == nullptr)
        return;
    // The entry works on a copy that starts from the effective speed. The set takes it over only
    // when EnterSpeedValue returns true, so giving up leaves the old speed in force.
    AcquiredValue value(speed->GetEffectiveSpeed(), false);
    if (EnterSpeedValue(SpeedKind::Speed, speed->UsesLineSpeed(), value, false))
        speed->SetSpeed(value, 0);
}

void ScreenModulAnalyser::CancelSetSpeed() {
    if (r6600::SetSpeedContext* speed = Project().GetSpeedContext())
        speed->ClearSpeed();
}

void ScreenModulAnalyser::OnLanguageChanged() {
    UpdateRunupTrendFlag();
    if (session_.Page()) {
        session_.Page()->RefreshAll(false);
        session_.Page()->UpdateStatusFormats();
        session_.Page()->Invalidate();
    }
    if (trendList_.IsTrendListShown() && SecondList()->Count() > 0) {
        // The list is built again to get its texts in the new language. The row id must be taken
        // before the closing, and ShowTrendList may end without a list, hence the second test
        // before the row is selected.
        const int selected = SecondList()->GetSelectedId();
        CloseSecondList(false);
        trendList_.ShowTrendList();
        if (trendList_.IsTrendListShown())
            SecondList()->SelectById(selected);
    }
    UpdateSoftKeys();
    UpdateInfoLine();
}

bool ScreenModulAnalyser::HasHistory(bool withRecords) {
    if (Project().GetActualTree() == nullptr || Project().GetActualSet() == nullptr)
        return false;
    // The folders are listed anew at each call, so entries added or deleted in the meantime count.
    // Stored readings of the set are history as well, even without a folder. FillKeys comes
    // through here for an actual page, so the cost falls on key updates too.
    Project().ListHistoryFolders();
    return Project().HasHistoryFolders() || Project().SetHasReadings(withRecords);
}

void ScreenModulAnalyser::CheckSetSensorsOnce(bool& stop) {
    if (session_.IsSensorCheckDone())
        return;
    // Set before the comparison, so that an early return below also counts as checked and a
    // ShowGraphs during the sensor take-over does not start the check again.
    session_.SetSensorCheckDone(true);
    stop = false;
    const r6600::ProjectItem* place = Project().GetActualSetEnvironment();
    if (Project().GetActualTree() == nullptr || place == nullptr)
        return;
    // The origin of the place picks the setting that applies: checkRouteSettings for a place from
    // the database, checkOffRouteSettings for any other. With that setting off nothing is compared
    // and stop stays false.
    const bool fromDatabase = AnalyserItemList::IsFromDatabase(*place);
    const InstrumentGlobals& g = instrument_globals();
    if (!(fromDatabase ? g.checkRouteSettings : g.checkOffRouteSettings))
        return;
    std::set<int32_t> ac;
    std::set<int32_t> dc;
    std::set<int32_t> pairedAc;
    std::set<int32_t> pairedDc;
    Project().CollectChannels(ac, dc, pairedAc, pairedDc);
    // CollectChannels fills sets of 32-bit numbers while TakeOverSensors takes 8-bit ones. The
    // copy narrows each number, so channels must lie within 0 to 255: 3 stays 3, but 256 would
    // turn into 0.
    std::set<uint8_t> acChannels(ac.begin(), ac.end());
    std::set<uint8_t> dcChannels(dc.begin(), dc.end());
    uint8_t changed = 0;
    TakeOverSensors(place->body.sensorBlock, acChannels, dcChannels, changed);
    // Sensors taken over were shown to the user: the run waits for the next START.
    stop = changed != 0;
}

// --- Change notifications --------------------------------------------------------------------

void ScreenModulAnalyser::OnSensorsChanged() {
    if (session_.Page())
        session_.Page()->RefreshAll(false);
}

void ScreenModulAnalyser::OnGraphSettingsChanged() {
    if (session_.Page())
        session_.Page()->RefreshAll(false);
}

void ScreenModulAnalyser::OnSettingsChanged() {
    if (!session_.Page())
        return;
    // The reload follows the view the page is in, so changed settings do not turn a trend page
    // into an actual one.
    if (trend_view())
        session_.Page()->ReloadHistorySet();
    else
        session_.Page()->ReloadActualSet();
}

// --- Info line -------------------------------------------------------------------------------

void ScreenModulAnalyser::UpdateInfoLine() {
    if (IsBusy())
        return;  // the status manager owns the bar during a run
    // The result decides which fields are written below: with 0 the title is left out, with 1 the
    // info field is left out, and with any other value both are written.
    const int hintMode = UpdateHintLine();
    if (hintMode != 0) {
        // A structured project names its open set (the project's name tells nothing about
        // which of its sets is shown); a project of one set names the project.
        StatusBar().SetFieldText(Project().GetTitle(), 0, CMyStatusBar::kLeftPart);
    }
    const bool listFocused =
        MainList() != nullptr && MainList()->GetDlgCtrlID() == AnalyserItemList::kItemListId;
    std::wstring speedText;
    // The speed text describes the actual set, so it goes with the actual page or the item list
    // and is left out for a trend page.
    if ((session_.Page() && !trend_view()) || listFocused)
        speedText = analyser_speed_text(SpeedFacts());
    if (hintMode != 1) {
        AnalyserPageView view = AnalyserPageView::None;
        std::wstring historyTime;
        if (session_.Page()) {
            view = trend_view() ? AnalyserPageView::Trend : AnalyserPageView::Actual;
            historyTime = Project().GetHistoryName();
            // The set's own stored readings have no folder name: their newest reading says
            // what is shown.
            const TrendState& trend = trend_state();
            // A range whose start lies after its end holds no reading; the time text then stays
            // empty.
            if (historyTime.empty() && view == AnalyserPageView::Trend &&
                Project().IsHistoryShown() && trend.trendStart <= trend.trendEnd)
                historyTime = format_filetime(trend.trendEnd);
        }
        StatusBar().SetFieldText(analyser_info_field(view, historyTime, speedText), 1,
                                 CMyStatusBar::kLeftPart);
    }
    // The test also guards the pointer: the runner is asked for its delay text only while a test
    // runs.
    if (IsTestRunning())
        StatusBar().SetFieldText(repeatTest_.Runner()->GetDelayText(), 2, CMyStatusBar::kLeftPart);
}

AnalyserSpeedFacts ScreenModulAnalyser::SpeedFacts() {
    // Only facts are gathered here; analyser_speed_text turns them into the text. Without a speed
    // context or an actual set the defaults are returned.
    AnalyserSpeedFacts f;
    r6600::SetSpeedContext* speed = Project().GetSpeedContext();
    if (speed == nullptr || Project().GetActualSet() == nullptr)
        return f;
    f.linearMode = speed->UsesLineSpeed();
    f.needsSpeed = speed->NeedsSpeed();
    const r6600::ValueWithUnit& effective = speed->GetEffectiveSpeed();
    // Being valid is not enough, the unit must be a velocity too. A valid speed in a unit of
    // rotation leaves lineSpeedValid false and is reported below through speedHz.
    if (speed->IsEffectiveSpeedValid() && effective.GetUnit().IsVelocity()) {
        f.lineSpeedValid = true;
        f.lineSpeedText = effective.GetText(3, true, false, false);
    }
    const r6600::ValueWithUnit diameter = speed->GetPlaceReference();
    f.diameterValid = speed->PlaceHasReference();
    if (f.diameterValid)
        f.diameterText = diameter.GetText(3, true, false, false);
    // A missing diameter matters only for a set with a place: no place gives true, a place with a
    // reference gives true, a place without one gives false.
    f.hasPlaceOrDiameter = !speed->HasPlace() || f.diameterValid;
    if (!f.lineSpeedValid) {
        const r6600::SpeedHz hz = speed->GetSpeedHz();
        f.speedHz = hz.value;
        f.fromFaultSource = hz.fromPlaceDefault;
    }
    return f;
}

// --- List events ---------------------------------------------------------------------------

void ScreenModulAnalyser::OnMainListEvent(int code, int controlId, int rowId, int index,
                                          const std::wstring& text) {
    if (controlId == AnalyserItemList::kItemListId) {
        // The item list can stay up during a run. Code 1 then acts like ENTER, closing a notice or
        // firing the trigger, and code 2 like ESC, stopping the run. Other codes are swallowed, so
        // no row can be opened underneath a measurement.
        if (IsBusy()) {
            if (code == 1 && !CloseNotices())
                engine->Retrigger();
            else if (code == 2)
                StopMeasurement();
            return;
        }
        // Item rows belong to the open project; without one the event cannot be carried out and
        // the list is closed.
        if (Project().GetActualTree() != nullptr)
            itemList_.OnItemListEvent(code, rowId);
        else
            CloseMainList(true);
        UpdateSoftKeys();
        UpdateInfoLine();
        return;
    }
    if (controlId == AnalyserProjects::kProjectListId) {
        if (code == 1 || code == 4) {
            // The name is copied before OpenProject and CloseMainList, since both can replace or
            // remove the list it comes from. The text of the event serves when there is no list.
            const std::wstring name = MainList() != nullptr ? MainList()->GetSelectedText() : text;
            if (OpenProject(name)) {
                // The project list goes only after a successful opening, so a failure leaves it up
                // for another choice. ReselectSet then decides between the item list and the
                // graphs.
                CloseMainList(false);
                ReselectSet();
            }
        } else if (code == 2) {
            OnExitKey();
        }
        return;
    }
    Screen::OnMainListEvent(code, controlId, rowId, index, text);
}

// --- ENTER, ESC and F9 ----------------------------------------------------------------------

bool ScreenModulAnalyser::OnExitKey() {
    if (Project().GetActualTree() == nullptr)
        return ScreenModul::OnExitKey();
    // During a run the key is taken but does nothing; the run has to be stopped first.
    if (!IsBusy())
        CloseToProjectList();
    return true;
}

bool ScreenModulAnalyser::OnEnterKey() {
    // An open notice gets the key first, so the ENTER that dismisses a message neither fires a
    // trigger nor starts a measurement.
    if (CloseNotices())
        return true;
    if (IsBusy()) {
        engine->Retrigger();
        return true;
    }
    if (Project().GetActualTree() == nullptr)
        return false;
    // A measurement is watched on the actual view, so a missing page is created and a trend page
    // switched over before the start.
    if (!session_.Page() || trend_view())
        ShowGraphs();
    StartMeasurement(false);
    return true;
}

// Each press goes back one level: a run is stopped, a trend page turns into the actual one, and an
// actual page leads to the item list of a structured project or else to the project list. Without
// an open project the result is false and the key is left to the caller.
bool ScreenModulAnalyser::OnEscKey() {
    if (IsBusy()) {
        StopMeasurement();
        return true;
    }
    if (Project().GetActualTree() == nullptr)
        return false;
    if (!session_.Page()) {
        CloseToProjectList();
        return true;
    }
    if (trend_view()) {
        ShowGraphs();
        return true;
    }
    if (Project().IsStructured()) {
        // The list shows the place of the page, or its measurement for a single one.
        const r6600::MeasurementSet* set = Project().GetActualSet();
        // Worked out before the page closes, because the selected item is known only to the page.
        // A single measurement gives the id of the page's selected item, another set the id of its
        // place, so a place with id 12 gives 12; without a place it is -1.
        const int32_t shown = set != nullptr && set->IsSingle()
                                  ? session_.Page()->GetSelectedItemId()
                              : Project().GetActualSetEnvironment() != nullptr
                                  ? Project().GetActualSetEnvironment()->id
                                  : -1;
        // With ask false the call puts no question and returns true; the project stays open behind
        // the list. The history project is closed after the page that may be drawing from it.
        if (CloseGraphPage(true, false)) {
            Project().CloseHistoryProject();
            ShowItemList();
            itemList_.SelectItemRow(shown);
        }
        return true;
    }
    CloseToProjectList();
    return true;
}

// --- Graph-page keys of the classic layout ---------------------------------------------------

bool ScreenModulAnalyser::OnF2Key() {
    if (!session_.Page())
        return false;
    session_.Page()->ToggleSingleGraph();
    return true;
}

// Without a page the key counts as handled, unlike F2 and F10, which answer false. With a page the
// answer is that of OpenGraphSettings.
bool ScreenModulAnalyser::OnF3Key() {
    return !session_.Page() || session_.Page()->OpenGraphSettings();
}

bool ScreenModulAnalyser::OnF10Key() {
    return session_.Page() && session_.Page()->NextSubModeKey();
}

bool ScreenModulAnalyser::OnTabKey() {
    if (session_.Page())
        session_.Page()->NextModeKey();
    return true;
}

bool ScreenModulAnalyser::OnOtherKey(uint32_t code) {
    // The base class has the first claim on a key. What it leaves goes to the page as an arrow key
    // and counts as handled, whatever the page makes of it.
    if (ScreenModul::OnOtherKey(code))
        return true;
    if (!session_.Page())
        return false;
    session_.Page()->OnArrowKey(code, HeldSteps());
    return true;
}

bool ScreenModulAnalyser::OnKeyB() {
    if (!session_.Page())
        return false;
    // The alarm state follows the limits of the buffer: the graph reads them again.
    if (CGraph* selected = session_.Page()->GetSelectedGraph())
        selected->Refresh();
    return true;
}

// --- Soft keys and side buttons --------------------------------------------------------------

ModuleFrameKeys ScreenModulAnalyser::MenuFrame() {
    const texts::MenuSection& m = texts::Menu();
    const bool page = session_.Page() != nullptr;
    ModuleFrameKeys frame;
    frame.ownF5 = m.Set;
    frame.ownF5Enabled = page;
    frame.f6 = m.Sensors;
    frame.settings = m.Meas;
    frame.settingsEnabled = page;
    // The caption matches what OnExitKey does: it closes an open project, and without one it
    // leaves the module.
    frame.exit = Project().GetActualTree() != nullptr ? m.CloseProject : m.MainScreen;
    return frame;
}

// Soft keys are counted from F2: index 0 is F2 and index 6 is F8, so 7, 8 and 9 are F9 to F11. The
// frame keys are added first, and the lines below then change single keys for a run or a shown
// list.
void ScreenModulAnalyser::SetMenuSoftKeys(ScreenKeys& k) {
    const bool listShown = MainList() != nullptr || SecondList() != nullptr;
    AddFrameKeys(k, MenuFrame());
    if (IsBusy()) {
        // While measuring the row is off; F8 only where no list shows its menu key there.
        if (!listShown)
            k.SoftOff({6});
        k.SoftOff({7, 8, 9});
        return;
    }
    // F8 opens the set's menu where no list shows its own; the side button "Meas" wants the
    // page without a list over it.
    if (!listShown)
        k.Soft(6, texts::Menu().Set, session_.Page() != nullptr, &f5Action);
    else
        k.SideState({ui::vk_f(7)}, false);
}

// Needs a running engine, because NeedsTriggerKey is asked without a test for null; FillKeys calls
// this only while busy.
void ScreenModulAnalyser::SetItemListRunSoftKeys(ScreenKeys& k) {
    using namespace soft_keys;
    // The item list stays up while its point measures (the route without graphs): the
    // run's keys replace the list's, as on the graph page: F2 stops it, ENTER fires a
    // waiting trigger; the list's own keys (its start, menu, find, paging, the arrows)
    // have nothing to act on while the run keeps its set.
    k.Soft(0, texts::Buttons().Stop, true, &escAction);
    k.SoftOff({1, 2, 3, 4, 5, kUp, kLeft, kRight, kDown, kHome});
    // The paging keys are addressed by their key codes and not by a soft-key index, so they are
    // switched off at the manager itself.
    k.SoftStep([] {
        soft_key_manager().SetKeyCallback(kPageUpCode, false, nullptr);
        soft_key_manager().SetKeyCallback(kPageDownCode, false, nullptr);
    });
    k.Soft(kEnter, L"", engine->NeedsTriggerKey(), &enterAction);
    k.Soft(kEsc, L"", true, &escAction);
}

// Picks one of three layouts: a list or menu over the module, the graph page, or neither. The
// run's buttons and the graph keys of the side buttons are then laid over it. An open notice ends
// the method early with its own keys, and so does an idle list, whose side buttons are then
// complete.
void ScreenModulAnalyser::FillKeys(ScreenKeys& k) {
    using namespace soft_keys;
    const bool busy = IsBusy();
    // The item list shows the rows of the run while its point measures.
    itemList_.ShowRunRows(busy);
    if (AddNoticeKeys(k))
        return;
    const texts::ButtonsSection& b = texts::Buttons();
    const texts::MenuSection& m = texts::Menu();
    CGraphWnd* const page = session_.Page();
    const bool popup = PopupList() != nullptr;
    if (popup || MainList() != nullptr || SecondList() != nullptr) {
        // A list or menu over the module: its own keys, then the module's bottom row. A
        // list shown after the page (a closed project's list) keeps none of the page's.
        if (popup)
            k.SoftStep([this] { SetPopupListSoftKeys(); });
        else
            k.SoftStep([this] { SetListSoftKeys(false); });
        SetMenuSoftKeys(k);
        // Must follow the list's keys and the bottom row, as it replaces part of what they have
        // set. A pop-up menu over the list keeps its own keys even during a run.
        if (busy && !popup && itemList_.IsItemListShown())
            SetItemListRunSoftKeys(k);
        // Only an idle screen takes its side buttons from the list and returns here. With a run
        // going, control passes on to the Trigger and Stop buttons below.
        if (!busy) {
            // Its ENTER and ESC captions, the arrows it allows, its page, find, check and
            // own keys.
            if (popup)
                k.SideStep([this] { SetListButtons(); });
            else
                k.SideStep([this] { SetListNavigationButtons(); });
            return;
        }
    } else if (page != nullptr) {
        const bool trend = trend_view();
        // The key is offered only where there is something to show. The manager is handed the
        // address of historyAction_, which is a member for that reason and not a local object.
        if (!trend && HasHistory(false))
            k.SoftStep([this] {
                soft_key_manager().SetKeyCallback(kHistoryKey, true, &historyAction_);
            });
        // The bottom row is the first soft-key page's: the page's others use those keys.
        if (SoftKeyPage() == 0)
            SetMenuSoftKeys(k);
        else
            AddFrameKeys(k, MenuFrame().SideButtonsOnly());
        // The step holds a plain pointer to the page, so it must run while this page still exists;
        // the keys have to be filled again after the page changes.
        k.SoftStep([this, page] { SetGraphPageSoftKeys(*page, SoftKeyPage()); });
        if (!busy) {
            k.Side(ui::VK_RETURN, b.Start, page->GetSelectedGraph() != nullptr && !trend);
            // The caption names the step that OnEscKey takes from here: from the trend to the
            // actual view, from a structured project's page to its item list, otherwise closing
            // the project.
            k.Side(ui::VK_ESCAPE,
                   trend ? b.ViewActual : (Project().IsStructured() ? b.Back : m.CloseProject),
                   true);
        }
    } else {
        SetMenuSoftKeys(k);
        k.SoftOff({0, 1, 2, 3, 4, 5, kUp, kLeft, kRight, kDown});
        // The test of busy comes first because there is an engine to ask only during a run.
        k.Soft(kEnter, L"", busy && engine->NeedsTriggerKey(), &enterAction);
        k.Soft(kEsc, L"", true, &escAction);
        if (!busy)
            k.SideState({ui::VK_ESCAPE, ui::VK_RETURN}, false);
    }
    // Comes after the layouts, so during a run ENTER and ESC carry the run's captions whichever
    // layout was chosen. Trigger is enabled only while the engine needs the key.
    if (busy) {
        k.Side(ui::VK_RETURN, b.Trigger, engine->NeedsTriggerKey());
        k.Side(ui::VK_ESCAPE, b.Stop, true);
    }
    if (page != nullptr) {
        k.SideStep([page] { page->UpdateSideButtons(); });
    } else {
        k.SideStep([] { set_hint_labels_visible(false); });
        k.SideState({ui::VK_F10, ui::VK_TAB, ui::VK_F2, ui::vk_f(3), ui::VK_RIGHT, ui::VK_LEFT,
                     ui::VK_DOWN, ui::VK_UP},
                    false);
    }
}

// --- Pop-up menus ----------------------------------------------------------------------------

AnalyserMenuState ScreenModulAnalyser::MenuState() {
    using Content = AnalyserMenuState::Content;
    // A fresh snapshot for each call: both menus are built from it, and OnF5MenuItem takes the
    // content from it again when a row is chosen.
    AnalyserMenuState s;
    s.route = IsRouteMode();
    s.analyser = IsAnalyserMode();
    s.runup = IsRunupMode();
    s.octave = IsOctaveMode();
    const MyListBox* list = nullptr;
    // The order of the tests decides what a menu refers to. The trend list is asked first because
    // it can lie over other content, and the page counts only when none of the three known lists
    // is up. If nothing matches, the content keeps its default.
    if (SecondList() != nullptr &&
        SecondList()->GetDlgCtrlID() == AnalyserTrendList::kTrendListId) {
        s.content = Content::TrendList;
        list = SecondList();
    } else if (MainList() != nullptr &&
               MainList()->GetDlgCtrlID() == AnalyserProjects::kProjectListId) {
        s.content = Content::ProjectList;
        list = MainList();
    } else if (MainList() != nullptr &&
               MainList()->GetDlgCtrlID() == AnalyserItemList::kItemListId) {
        s.content = Content::ItemList;
        list = MainList();
    } else if (session_.Page()) {
        s.content = trend_view() ? Content::TrendPage : Content::ActualPage;
    }
    if (list != nullptr) {
        s.listHasRows = list->Count() > 0;
        s.anyChecked = list->HasCheckedItem();
    }
    if (s.content == Content::ItemList) {
        s.level = itemList_.CurrentLevel();
        std::vector<int> ids;
        int first = 0;
        if (s.listHasRows)
            list->GetCheckedIds(ids, first);
        // One item with data is enough: if of the ids 4, 7 and 9 only 7 holds data, the flag is
        // true, and 9 is no longer asked. The selected row is looked at separately below, and only
        // if the list has rows.
        for (int id : ids)
            s.chosenItemsHoldData =
                s.chosenItemsHoldData || Project().NodeHasStoredData(uint32_t(id), true);
        s.selectedItemHoldsData =
            s.listHasRows && Project().NodeHasStoredData(uint32_t(list->GetSelectedId()), false);
    }
    if (s.content == Content::ProjectList) {
        int first = 0;
        // One locked project, or one with data, marks the whole choice. Both tests work on the
        // folders by name, so none of the projects has to be open.
        for (const std::wstring& name : projects_.ChosenProjects(first)) {
            s.chosenLocked = s.chosenLocked || project_locked(projects_.Directory(), name);
            s.chosenHoldData = s.chosenHoldData ||
                               r6600::ProjectAnalyser::FolderHasData(projects_.Directory(), name);
        }
    }
    // The facts below belong to the actual set and keep their defaults without one. The unit of
    // the speed is asked only when the speed is valid.
    if (Project().GetActualSet() != nullptr) {
        if (r6600::SetSpeedContext* speed = Project().GetSpeedContext()) {
            s.linearSpeed = speed->UsesLineSpeed();
            s.hasSpeed = speed->IsEffectiveSpeedValid();
            s.speedIsVelocity = s.hasSpeed && speed->GetEffectiveSpeed().GetUnit().IsVelocity();
        }
        s.singleMeasurement = Project().GetActualSet()->IsSingle();
        // The two answers differ in whether records count as readings. Both calls list the history
        // folders again.
        s.historyWithRecords = HasHistory(true);
        s.history = HasHistory(false);
        s.unsavedData = Project().HasMeasuredData();
    }
    if (session_.Page()) {
        CGraph* selected = session_.Page()->GetSelectedGraph();
        s.graphSelected = selected != nullptr;
        // The page answers: not while the record strip holds the keys.
        s.limitsPossible = selected != nullptr && session_.Page()->SelectedSupportsLimits();
        exports_.FillExportMenuState(s);
    }
    return s;
}

bool ScreenModulAnalyser::HasSetMenuOperation(AnalyserMenuState::Content content, int32_t id) const {
    using Content = AnalyserMenuState::Content;
    // The maintenance commands are asked first and are not repeated in the lists below, so an id
    // such as 30, which OnF5MenuItem handles on both pages, has to come from here. FillF5Menu
    // builds its rows by this answer and OnF5MenuItem drops ids that fail it, so a new command
    // needs an entry as well as a case there.
    if (AnalyserMaintenance::HasMaintenanceOperation(content, id))
        return true;
    switch (content) {
        case Content::ItemList:
            return AnalyserItemList::HasItemMenuOperation(id);
        case Content::ProjectList:
            return id == AnalyserProjects::kCmdNew || id == AnalyserProjects::kCmdCopy ||
                   id == AnalyserProjects::kCmdDelete || id == AnalyserProjects::kCmdExport ||
                   id == AnalyserProjects::kCmdExportToAnalyzer ||
                   id == AnalyserProjects::kCmdExportToRunup ||
                   id == AnalyserProjects::kCmdExportToOnline;
        case Content::ActualPage:
            return id == 27 || id == 28 || id == 29 || id == 32 || id == 33 || id == 34;
        case Content::TrendPage:
            return id == 27 || id == 28 || id == 32;
        case Content::TrendList:
            return id == AnalyserTrendList::kCmdDeleteHistory ||
                   id == AnalyserTrendList::kCmdExportHistory;
        default:
            return false;
    }
}

void ScreenModulAnalyser::FillF5Menu(MyListBox& list) {
    const AnalyserMenuState state = MenuState();
    const std::vector<AnalyserMenuRow> rows = analyser_set_menu_rows(
        state, [&](int32_t id) { return HasSetMenuOperation(state.content, id); });
    // While a run goes no set command acts (the run keeps its set): its rows are shown
    // disabled.
    for (const AnalyserMenuRow& row : rows)
        list.AddItem(row.text, row.id, row.enabled && !IsBusy());
    // A menu without rows gets one disabled line, so that it does not open blank.
    if (rows.empty())
        list.AddItem(texts::Common().Empty, 0, false);
}

void ScreenModulAnalyser::FillF7Menu(MyListBox& list) {
    const AnalyserMenuState state = MenuState();
    // The commands are tested by id alone, without the content, since OnF7MenuItem carries them
    // out only with a page.
    const std::vector<AnalyserMenuRow> rows = analyser_meas_menu_rows(state, [](int32_t id) {
        return AnalyserMeasurements::HasMeasMenuOperation(id) ||
               AnalyserExports::HasExportMenuOperation(id);
    });
    for (const AnalyserMenuRow& row : rows)
        list.AddItem(row.text, row.id, row.enabled);
    // As in the set menu, a disabled line stands in when there are no rows.
    if (rows.empty())
        list.AddItem(texts::Common().Empty, 0, false);
}

void ScreenModulAnalyser::OnF5MenuItem(int index, int id, const std::wstring& text) {
    (void)index;
    (void)text;
    using Content = AnalyserMenuState::Content;
    // Taken before the command runs, because the command may close the list or page it was chosen
    // from. The same id can need different work in different contents: 28 opens the selected row's
    // set from the item list, but on a page it loads the actual view.
    const Content content = MenuState().content;
    if (!HasSetMenuOperation(content, id))
        return;
    switch (content) {
        case Content::ProjectList:
            switch (id) {
                case AnalyserProjects::kCmdNew:
                    projects_.NewProject(2);
                    break;
                case AnalyserProjects::kCmdCopy:
                    projects_.CopyProject();
                    break;
                case AnalyserProjects::kCmdDelete:
                    projects_.DeleteProjects();
                    break;
                case AnalyserProjects::kCmdExport:
                    projects_.ExportProjectsToDisc();
                    break;
                case AnalyserProjects::kCmdExportToAnalyzer:
                    projects_.CopyProjectsToAnalyzer();
                    break;
                case AnalyserProjects::kCmdExportToRunup:
                    projects_.CopyProjectsToRunup();
                    break;
                case AnalyserProjects::kCmdExportToOnline:
                    projects_.ExportToOnline();
                    break;
                case 6:
                    maintenance_.RenameProject();
                    break;
                case 8:
                    maintenance_.ClearProjectsData();
                    break;
                case 9:
                    maintenance_.ClearProjectsChecks();
                    break;
                case 10:
                    maintenance_.EditProjectNotices();
                    break;
                // Both ids share one call: 49 passes true and 50 passes false.
                case 49:
                case 50:
                    maintenance_.LockProjects(id == 49);
                    break;
                default:
                    break;
            }
            break;
        case Content::ItemList:
            RunItemMenuCommand(id);
            break;
        case Content::ActualPage:
            // The last branch takes 28, the id that HasSetMenuOperation lists for this page
            // without a branch of its own here.
            if (id == 27)
                ShowTrendView();
            else if (id == 29)
                run_.SaveMeasuredData();
            else if (id == 30)
                maintenance_.ClearGraphData();
            else if (id == 32)
                maintenance_.EditSetNotices();
            else if (id == 33)
                EnterSetSpeed();
            else if (id == 34)
                CancelSetSpeed();
            else
                ShowGraphs();
            break;
        case Content::TrendPage:
            // Here the last branch is the way back: 28 makes ShowGraphs close the history project
            // and load the actual set. Unlike the actual page, this one also has 31 for the last
            // graph data, but no saving and no speed commands.
            if (id == 27)
                ShowTrendView();
            else if (id == 30)
                maintenance_.ClearGraphData();
            else if (id == 31)
                maintenance_.ClearLastGraphData();
            else if (id == 32)
                maintenance_.EditSetNotices();
            else
                ShowGraphs();
            break;
        case Content::TrendList:
            // HasSetMenuOperation lists two commands of its own for this list, so what is not the
            // deletion is taken as the export.
            if (id == AnalyserTrendList::kCmdDeleteHistory)
                trendList_.DeleteHistoryEntries();
            else
                trendList_.ExportHistoryToDisc();
            break;
        default:
            break;
    }
    // Done after each accepted command, since it may have changed the list, the page, the project
    // or the speed that the keys and the info line depend on.
    UpdateSoftKeys();
    UpdateInfoLine();
}

void ScreenModulAnalyser::RunItemMenuCommand(int32_t id) {
    // The caller has already checked the id against HasSetMenuOperation. An id that is added there
    // but has no case here would show an enabled row that does nothing.
    switch (id) {
        case 15:
            itemList_.NewItem();
            break;
        case 16:
            itemList_.NewBasicMeasurement(0);
            break;
        case 17:
            measurements_.NewAdvancedMeasurement();
            break;
        case 18:
            measurements_.ShowMeasurementInfo();
            break;
        case 19:
            measurements_.EditMeasurement();
            break;
        case 20:
            itemList_.CopyItem();
            break;
        case 21:
            maintenance_.RenameItem();
            break;
        case 22:
            itemList_.DeleteItems();
            break;
        case 23:
            maintenance_.ClearItemsData();
            break;
        case 25:
            maintenance_.EditItemNotices();
            break;
        case 26:
            itemList_.CopySetsToRunup();
            break;
        case 27:
            // With the item list up, ShowTrendView makes the selected row the set before it opens
            // the history, so no selection is needed here.
            ShowTrendView();
            break;
        case 28:
            ShowSelectedSetActual();
            break;
        case 33:
            EnterSetSpeed();
            break;
        case 34:
            CancelSetSpeed();
            break;
        default:
            break;
    }
}

bool ScreenModulAnalyser::EditCopiedCell(r6600::DataCell& cell) {
    return measurements_.EditMeasurementSettings(cell, nullptr);
}

void ScreenModulAnalyser::OnF7MenuItem(int index, int id, const std::wstring& text) {
    (void)index;
    (void)text;
    // Exports are tried first, so an id known to both sides would go to them. Both paths need a
    // page; without one the choice is ignored.
    if (session_.Page() && AnalyserExports::HasExportMenuOperation(id)) {
        exports_.RunExportMenuItem(id);
        UpdateSoftKeys();
        UpdateInfoLine();
        return;
    }
    if (!session_.Page() || !AnalyserMeasurements::HasMeasMenuOperation(id))
        return;
    // These ids are numbered apart from those of the set menu: 17 edits the limits here, while in
    // RunItemMenuCommand it adds an advanced measurement.
    switch (id) {
        case 1:
            measurements_.NewAdvancedMeasurement();
            break;
        case 2:
            itemList_.NewBasicMeasurement(0);
            break;
        case 3:
            measurements_.CopyMeasurement();
            break;
        case 4:
            measurements_.EditMeasurement();
            break;
        case 5:
            measurements_.DeleteMeasurement();
            break;
        case 6:
            measurements_.ShowMeasurementInfo();
            break;
        case 17:
            measurements_.EditLimits();
            break;
        default:
            break;
    }
    UpdateSoftKeys();
    UpdateInfoLine();
}

// --- Item list keys and second lists -----------------------------------------------------

void ScreenModulAnalyser::ShowItemList() {
    itemList_.BuildItemList();
}

bool ScreenModulAnalyser::OnExtraKey1() {
    if (!itemList_.IsItemListShown())
        return Screen::OnExtraKey1();
    // Sends the same event as ENTER on the selected row, code 1, so the tests for a run and an
    // open project in OnMainListEvent apply here too. On an empty list the key is taken without
    // effect.
    if (MainList()->Count() > 0)
        OnMainListEvent(1, AnalyserItemList::kItemListId, MainList()->GetSelectedId(),
                        int(MainList()->CurrentIndex()), MainList()->GetSelectedText());
    return true;
}

// F2, F3 and the right arrow have a meaning of their own only while the basic measurements are
// listed; with any other second list they go to the base class.
bool ScreenModulAnalyser::OnSecondListF2() {
    if (!itemList_.IsBasicListShown())
        return Screen::OnSecondListF2();
    measurements_.SaveAsBasicMeasurement();
    return true;
}

bool ScreenModulAnalyser::OnSecondListF3() {
    if (!itemList_.IsBasicListShown())
        return Screen::OnSecondListF3();
    itemList_.DeleteBasicMeasurement();
    return true;
}

bool ScreenModulAnalyser::OnSecondListRight() {
    if (!itemList_.IsBasicListShown())
        return Screen::OnSecondListRight();
    itemList_.ShowBasicMeasurementSettings();
    return true;
}

void ScreenModulAnalyser::OnSecondListEvent(int code, int controlId, int rowId, int index,
                                            const std::wstring& text) {
    if (controlId == AnalyserItemList::kBasicListId) {
        // The list closes on every event, before the insertion, so the row is known only from the
        // event's rowId. Codes 1 and 4 insert it, as they open a project in the project list;
        // other codes just close the list.
        CloseSecondList(true);
        if (code == 1 || code == 4)
            measurements_.InsertBasicMeasurement(rowId);
        UpdateSoftKeys();
        return;
    }
    // The records are asked before the trend list, and the first to answer true ends the handling.
    // An event that neither takes goes to the base class.
    if (exports_.OnRecordListEvent(code, controlId) ||
        trendList_.OnTrendListEvent(code, controlId, rowId))
        return;
    Screen::OnSecondListEvent(code, controlId, rowId, index, text);
}
