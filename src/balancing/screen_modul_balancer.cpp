/*
 * Runs the balancing screen in two states, a project list and an open project whose measurement
 * window lies over the page as a layer. OnInit decides which state comes first, and the exit and
 * escape keys lead back from the second to the first. Keys, menus and the info line are all worked
 * out from the same shared state: data_, measWnd_, the window's page and whether a measurement
 * runs. Edited settings travel as copies from RunSettingsDialog to ApplySetup, which settles how
 * many measured runs survive. The window is built on data_, so it is torn down and recreated when
 * its basis changes too far.
 */
#include "balancing/screen_modul_balancer.h"

#include <algorithm>

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include "balancing/bal_basic_dialog.h"
#include "balancing/bal_report.h"
#include "balancing/bal_rotor_dialog.h"
#include "balancing/bal_units_dialog.h"
#include "balancing/balancing_csv_report.h"
#include "balancing/balancing_vector_diagram.h"
#include "balancing/correction_result_panel.h"
#include "core/app_constants.h"
#include "core/data_tree_names.h"
#include "core/filesystem.h"
#include "core/log_sink.h"
#include "core/paths.h"
#include "core/safe_change.h"
#include "engine/meas_engine.h"
#include "instrument/instrument.h"
#include "instrument/instrument_globals.h"
#include "platform/ui/virtual_keys.h"
#include "shell/module_table.h"
#include "shell/screen_keys.h"
#include "system/app_paths.h"
#include "system/current_module.h"
#include "system/file_operations.h"
#include "system/instrument_disc.h"
#include "system/settings_store.h"
#include "texts/balancer_settings_texts.h"
#include "texts/balancing_texts.h"
#include "texts/balancing_value_texts.h"
#include "texts/button_texts.h"
#include "texts/menu_texts.h"
#include "texts/message_texts.h"
#include "texts/module_texts.h"
#include "tools/disc_tasks.h"
#include "tools/flash_exchange.h"
#include "widgets/btn_bar.h"
#include "widgets/dlg_image.h"
#include "widgets/list_box.h"
#include "widgets/msg_dlg.h"
#include "widgets/notify_wnd.h"
#include "widgets/select_dlg.h"
#include "widgets/status_bar.h"

namespace {

// The key under which register_balancer_module enters this screen in the module table.
constexpr int kBalancerModuleId = 4;

}  // namespace

ScreenModulBalancer::ScreenModulBalancer() = default;

// The window was created with this screen and data_, so it goes first, while both are still whole.
ScreenModulBalancer::~ScreenModulBalancer() {
    measWnd_.reset();
}

std::wstring ScreenModulBalancer::ProjectDirectory() {
    return r6600::path_join(app_paths().data_dir, kDirName);
}

// --- Page life ------------------------------------------------------------------------

void ScreenModulBalancer::OnInit() {
    // The base set-up comes first, and the project directory must exist before the import and the
    // project list use it.
    ScreenModul::OnInit();
    r6600::ensure_dir(ProjectDirectory());
    if (IsFlashExchangeEnabled()) {
        utils::log_line(L"importing from flash...");
        // The disc's copies of projects that are missing here or older here.
        const std::wstring disc = DiscPath(kDirName);
        // A plain listing: the disc's folders and leftovers are the operator's, so nothing
        // there is deleted; only its project files are taken.
        std::vector<r6600::FindData> files;
        // With no disc, or when its listing fails, the import is passed over and the screen opens
        // with the local projects.
        if (!disc.empty() && r6600::list_dir(files, disc, L"*") == r6600::NoError) {
            for (const r6600::FindData& f : files) {
                // The name is joined to both directories below, so one that is not a single path
                // component is left out, as are folders and names ending in the error suffix.
                if (f.IsDirectory() || !r6600::is_single_name_component(f.name) ||
                    f.name.ends_with(r6600::kErrSuffix))
                    continue;
                // A project held here in another letter case is the same one on the disc's
                // side: it is replaced under its own spelling, not doubled.
                std::wstring name = utils::entry_named(ProjectDirectory(), f.name);
                if (name.empty())
                    name = f.name;
                const std::wstring target = r6600::path_join(ProjectDirectory(), name);
                std::vector<r6600::FindData> local;
                r6600::list_dir(local, ProjectDirectory(), name);
                // The disc's file wins only when it is strictly newer or no local one is listed.
                // With a local time of 10:00, a disc file of 10:00 is skipped and one of 10:01 is
                // copied over it.
                if (!local.empty() && local.front().lastWriteTime >= f.lastWriteTime)
                    continue;
                r6600::copy_file_counted(r6600::path_join(disc, f.name), target, nullptr, nullptr,
                                         false);
            }
        }
        utils::log_line(L"imported");
    }
    // The argument is taken as a project name. When it is empty, or the project can't be opened,
    // the operator gets the list, so the screen does not start without content.
    if (!Argument().empty() && OpenProject(Argument())) {
        OnProjectOpened();
    } else {
        FillProjectList();
        SetFocus();
    }
    UpdateSoftKeys();
    UpdateInfoLine();
}

// Leaves in the same way whether or not the deactivation is final: the flag is not used.
void ScreenModulBalancer::Deactivate(bool) {
    CloseProject();
    CloseLayer();
}

std::wstring ScreenModulBalancer::GetTitle() {
    return IsOpen() ? data_.Project().name : std::wstring();
}

// --- Balancing view ---------------------------------------------------------------------

void ScreenModulBalancer::OnProjectOpened() {
    if (!IsOpen())
        return;
    // The counting direction is a setting of the instrument, not of the project, so it is handed
    // over at each opening, before the window and the evaluation use the data.
    data_.SetAngleDirection(instrument_globals().anglesCounting);
    // A project without runs has to get its basic settings first. OpenSettingsDialog then builds
    // the window itself, even after a cancel, so returning here does not leave the page empty.
    if (data_.Project().RunCount() == 0) {
        OpenSettingsDialog(kBasicSettings);
        return;
    }
    data_.GoToFirstRun();
    ShowMeasWindow();
    EvaluateRun(false);
}

void ScreenModulBalancer::DestroyMeasWindow() {
    // The layer holds a plain pointer to the window, so it is closed before the window is
    // destroyed. Calling this without a window is allowed.
    CloseLayer();
    if (measWnd_) {
        measWnd_->DestroyWindow();
        measWnd_.reset();
    }
}

void ScreenModulBalancer::ClosePanel() {
    DestroyMeasWindow();
}

// Builds the window anew on the values page, replacing any existing one. The progress notice has
// to be ended on both ways out, and the trial-weight instructions come after it so that the two
// don't overlap.
void ScreenModulBalancer::ShowMeasWindow() {
    UpdateWindow();
    widgets::NotifyProgress notice;
    notice.Begin(texts::Messages().LoadingBitmaps, false, true, 0, 100);
    DestroyMeasWindow();
    measWnd_ = std::make_unique<BalancerMeasWnd>();
    // When creation fails the pointer is cleared again, because the rest of the class reads a
    // non-null measWnd_ as a working window.
    if (!measWnd_->Create(this, data_, GetContentRect(), BalancerMeasWnd::kValuesView)) {
        measWnd_.reset();
        notice.EndAndFlushInput();
        return;
    }
    ShowLayer(measWnd_.get(), gfx::Rect());
    measWnd_->Refresh();
    notice.EndAndFlushInput();
    ShowTrialWeightInstructions();
    UpdateSoftKeys();
    UpdateInfoLine();
}

void ScreenModulBalancer::Refresh() {
    if (measWnd_)
        measWnd_->Refresh();
    ShowTrialWeightInstructions();
}

void ScreenModulBalancer::RedrawAndInstruct() {
    Refresh();
    UpdateSoftKeys();
    UpdateInfoLine();
}

// Writes to setup and planes only after OK, so on false the caller's values are unchanged. An id
// that is neither the basic nor the units one gets the rotor dialog.
bool ScreenModulBalancer::RunSettingsDialog(int which, r6600::BalancingSetup& setup,
                                            std::vector<r6600::BalancingPlane>& planes) {
    if (which == kBasicSettings) {
        BalBasicDialog dialog;
        dialog.Setup(setup, planes);
        if (!dialog.DoModal(false))
            return false;
        setup = dialog.GetSetup();
        const auto& points = dialog.GetPlanePoints();
        // The plane count is read from the setup just taken over, not from the old one. If the
        // dialog holds two points and the new setup has one plane, min(2, 1) keeps the first; if
        // it holds fewer points than planes, all of them are kept.
        planes.assign(
            points.begin(),
            points.begin() + std::min<size_t>(points.size(), size_t(setup.GetPlaneCount())));
        return true;
    }
    if (which == kUnitsSettings) {
        BalUnitsDialog dialog;
        dialog.Setup(setup);
        dialog.SetClassic(1);
        if (!dialog.DoModal(false))
            return false;
        setup = dialog.GetSetup();
        return true;
    }
    BalRotorDialog dialog;
    // This dialog is filled from the project and not from the passed setup, so here the parameter
    // serves as output alone.
    dialog.Setup(data_.Project());
    if (!dialog.DoModal(false))
        return false;
    setup = dialog.GetSetup();
    return true;
}

void ScreenModulBalancer::OpenSettingsDialog(int which) {
    if (!IsOpen())
        return;
    UpdateSoftKeys();
    // Picture updates pause while the modal dialog is up. UpdatePictures below resumes them, after
    // a cancel too, and only if a window exists by then.
    if (measWnd_)
        measWnd_->StopPictures();
    const texts::MenuBalancerSettingsSection& m = texts::MenuBalancerSettings();
    show_status_message(which == kBasicSettings   ? m.BasicSettings
                        : which == kUnitsSettings ? m.UnitsSettings
                                                  : m.RotorSettings);
    // The dialog edits copies. A cancel therefore leaves the project alone, and ApplySetup can
    // still compare the new setup with the old one. A plane without a record is left out of the
    // copied list.
    r6600::BalancingSetup setup = data_.Project().GetSetup();
    std::vector<r6600::BalancingPlane> planes;
    for (int32_t p = 0; p < setup.GetPlaneCount(); ++p)
        if (const r6600::BalancingPlane* record = data_.Project().PlaneRecord(p))
            planes.push_back(*record);
    const bool ok = RunSettingsDialog(which, setup, planes);
    hide_status_message();
    if (ok)
        ApplySetup(setup, which == kBasicSettings ? &planes : nullptr);
    if (measWnd_)
        measWnd_->UpdatePictures();
    // Still without a window here means that the dialog was cancelled, or the edit did not lead to
    // one, on a freshly opened project. The window is then shown with the settings the project
    // has.
    if (which == kBasicSettings && !measWnd_) {
        data_.GoToFirstRun();
        ShowMeasWindow();
    }
    UpdateSoftKeys();
    UpdateInfoLine();
}

// Takes over an edited setup at the smallest loss of data: all runs go, or those from the first
// affected one, or none. Answering no to a question returns before data_ is changed. A null planes
// pointer means that the plane channels were not edited.
void ScreenModulBalancer::ApplySetup(const r6600::BalancingSetup& setup,
                                     const std::vector<r6600::BalancingPlane>* planes) {
    if (!IsOpen())
        return;
    r6600::ProjectBalancer& project = data_.Project();
    // Any difference in the setup stores its units as the instrument's default. This precedes the
    // questions below, so the default is kept even when the operator then answers no.
    if (!setup.Equals(project.GetSetup())) {
        instrument_globals().SetDefaultBalancingUnits(setup);
        settings_store().SaveBalancerUnits();
    }
    const texts::BalancerSection& b = texts::Balancer();
    // The project has to be asked before data_.ApplySetup, while it still holds the old setup to
    // compare with. The question is left out when run 0 has no data, as nothing measured would be
    // lost.
    if (project.InvalidatesAllRuns(setup)) {
        if (project.HasRunData(0) && widgets::ask_yes_no(b.DeleteAll, L"") != widgets::kMsgYes)
            return;
        // The window works on data_, so it is taken down before the runs under it vanish. The last
        // branch of this method builds a new one.
        DestroyMeasWindow();
        data_.ApplySetup(setup, planes);
    } else {
        // A negative index means that no run is affected. With first = 1 and data in runs 1 and 2,
        // the question is asked because run 2 is at stake; with data in run 1 alone it is not.
        const int32_t first = project.FirstAffectedRun(setup);
        if (first >= 0 && project.HasRunData(first)) {
            instructionsPending_ = true;
            if (project.HasRunData(first + 1) &&
                widgets::ask_yes_no(b.DeleteRunsAfterTrialRunQuestion, L"") != widgets::kMsgYes)
                return;
        }
        data_.ApplySetup(setup, planes);
        // Steps back to the first affected run: with first = 1, a current run of 2 becomes 1,
        // while a current run of 0 stays.
        if (first >= 0 && first < data_.CurrentRun())
            data_.SetCurrentRun(first);
    }
    // The project reference now shows the new setup, which may have fewer runs than before, so an
    // index beyond the end is brought back to the last run.
    if (data_.CurrentRun() > project.LastRunIndex())
        data_.GoToLastRun();
    if (measWnd_) {
        Refresh();
    } else {
        // No window is left when all runs were invalidated, and there was none when this is the
        // first setup of a new project. Both begin again at the first run.
        data_.GoToFirstRun();
        ShowMeasWindow();
    }
}

// --- Keys ------------------------------------------------------------------------------------

void ScreenModulBalancer::FillKeys(ScreenKeys& k) {
    using namespace soft_keys;
    // An open notice owns the keys, so none of the states below is filled in while one is shown.
    // The others follow by precedence: pop-up, list, selected strip, then the plain page.
    if (AddNoticeKeys(k))
        return;
    const texts::ButtonsSection& b = texts::Buttons();
    const texts::MenuSection& m = texts::Menu();
    const bool idle = !IsBusy();
    const bool open = IsOpen();
    const bool window = measWnd_ != nullptr;
    const bool popup = PopupList() != nullptr;
    const bool listShown = MainList() != nullptr || SecondList() != nullptr;
    ModuleFrameKeys frame;
    frame.ownF5 = texts::Moduls().Balancer;
    frame.ownF5Enabled = window;
    frame.f6 = m.Sensors;
    frame.settings = m.BalancerSettings;
    frame.settingsEnabled = window;
    frame.exit = open ? m.CloseProject : m.MainScreen;

    if (popup)
        k.SoftStep([this] { SetPopupListSoftKeys(); });
    else if (listShown)
        k.SoftStep([this] { SetListSoftKeys(false); });
    AddFrameKeys(k, frame);
    // The classic settings button is the project's: without one it has no caption.
    if (idle)
        k.Side(ui::vk_f(7), open ? m.BalancerSettings : std::wstring(), open);
    // F8 opens the module's menu only while no list or pop-up is open: over the module's
    // own menu it is cleared (the frame keys do that), over a list it is the list's.
    if (!popup && !listShown)
        k.Soft(6, texts::Moduls().Balancer, window && idle, &f5Action);
    if (popup) {
        k.SideStep([this] { SetListButtons(); });
        return;
    }
    // The project list (or a second list) with its own buttons: ESC "Main\nScreen", "Multi".
    if (listShown) {
        k.SideStep([this] { SetListNavigationButtons(); });
        return;
    }

    const bool page0 = Page() == BalancerMeasWnd::kValuesView;
    // The run page of an idle job: START, its value entries and the plane and step keys.
    const bool values = window && idle && page0;
    if (IsLayerSelected()) {
        // The record view: the strip's own keys, ENTER starting a run as on page 0, and the
        // module's keys F9 to F11, which the strip clears (F8 is the strip's mute). ESC is
        // off, as its side button is: BACK leaves the view. The strip holds the arrows;
        // "Record" gives them back, ENTER still starts.
        k.SoftStep([this] { SetSelectedLayerSoftKeys(); });
        k.Soft(7, GetShortcutText(6), IsShortcutUsable(6) && idle, &shortcut7Action);
        k.Soft(8, m.BalancerSettings, window && idle, &f7Action);
        k.Soft(9, texts::MenuGlobals().MENU, idle, &f8Action);
        k.SoftOff({kEsc});
        k.Soft(kEnter, L"", values, &enterAction);
        k.SideState({ui::VK_F10, ui::VK_TAB, ui::VK_ESCAPE, ui::VK_F2}, false);
        k.Side(ui::vk_f(3), m.Record, true);
        k.Side(ui::VK_RETURN, window ? b.Start : b.Ok, true);
        k.SideStep([this] { GetLayer()->UpdateKeys(); });
        return;
    }

    // The hint lines belong to the selected strip: once "Record" gave the keys back they
    // would name buttons they no longer describe, so they are blanked and hidden.
    k.SideStep([] {
        show_hint_line1(std::wstring());
        show_hint_line2(std::wstring());
        set_hint_labels_visible(false);
    });
    const bool layer = GetLayer() != nullptr;
    const bool trial = values && IsTrialRun();
    const bool sliding = open && data_.Project().GetSetup().correctionWeightMode == 2;
    // The soft keys of the run page are empty elsewhere; the side buttons keep their captions.
    auto onRunPage = [values](const std::wstring& caption) {
        return values ? caption : std::wstring();
    };
    // F2: "Record" leads to the record view while the strip holds records; else START on the
    // run page and STOP while measuring.
    if (window && layer && (!idle || page0))
        k.Soft(0, m.Record, true, &f3Action);
    else if (window && !idle)
        k.Soft(0, b.Stop, true, &escAction);
    else if (values)
        k.Soft(0, b.Start, true, &enterAction);
    else
        k.SoftOff({0});
    // The trial weight of a trial run; with sliding blocks the soft key enters their angles
    // and is always on, while the classic button keeps the trial weight's caption and rule.
    k.Key(1, ui::VK_F10, onRunPage(b.EditTrial), b.EditTrial, trial);
    if (values && sliding)
        k.Soft(1, b.EditSlidingBlocks, true, &f10Action);
    k.Key(2, ui::VK_TAB, onRunPage(b.EnterDF), b.EnterDF, trial);
    k.Key(3, ui::VK_F2, onRunPage(b.Edit), b.Edit, values);
    k.SoftOff({4, 5});
    // The classic "Record" button, with the strip.
    k.Side(ui::vk_f(3), layer ? m.Record : std::wstring(), layer);
    // While measuring, the first soft key reads "Record" if a strip is present, so this key is
    // then the one that offers the stop. It is on in every state that gets this far, matching the
    // cases of OnEscKey.
    k.Key(kEsc, ui::VK_ESCAPE, L"", idle ? m.CloseProject : b.Stop, true);
    // ENTER starts on the run page; the classic button, "OK" without a measurement window,
    // is on there too.
    k.Soft(kEnter, L"", values, &enterAction);
    k.Side(ui::VK_RETURN, window ? b.Start : b.Ok, page0 && idle);
    // UP and DOWN step through the runs and pages, LEFT and RIGHT switch the plane shown.
    const bool back = window && idle && (!page0 || data_.CurrentRun() > 0);
    const bool forward = window && idle && data_.Project().IsRunComplete(data_.CurrentRun());
    // Plane indices count from 0: with plane 0 selected RIGHT is on, with plane 1 LEFT, and
    // outside the values page neither.
    const bool toFirstPlane = values && data_.SelectedPlane() == 1;
    const bool toSecondPlane = values && data_.SelectedPlane() == 0;
    k.Soft(kUp, L"", back, &upAction).SideState({ui::VK_UP}, back);
    k.Soft(kDown, L"", forward, &downAction).SideState({ui::VK_DOWN}, forward);
    k.Soft(kLeft, L"", toFirstPlane, &leftAction).SideState({ui::VK_LEFT}, toFirstPlane);
    k.Soft(kRight, L"", toSecondPlane, &rightAction).SideState({ui::VK_RIGHT}, toSecondPlane);
}

void ScreenModulBalancer::UpdateInfoLine() {
    std::wstring run;
    if (IsOpen() && measWnd_)
        run = Page() == BalancerMeasWnd::kResultView
                  ? texts::Balancer().Result
                  : run_name(data_.CurrentRun(), data_.Project().GetPlaneCount());
    ShowInfoLine(GetTitle(), run);
}

bool ScreenModulBalancer::OnF5Key() {
    return Screen::OnF5Key();
}

bool ScreenModulBalancer::OnF7Key() {
    return Screen::OnF7Key();
}

// Reports the key as handled after closing the project, so one press goes back a single level, to
// the list. The next press reaches the base class.
bool ScreenModulBalancer::OnExitKey() {
    if (IsOpen()) {
        ReturnToProjectList();
        return true;
    }
    return ScreenModul::OnExitKey();
}

bool ScreenModulBalancer::OnEnterKey() {
    // A press that closes a notice is used up by it and does not also start a run.
    if (CloseNotices())
        return true;
    // Without a window the key is reported as unhandled, leaving it to others; with one it is
    // consumed even on pages where nothing starts.
    if (!measWnd_)
        return false;
    if (Page() == BalancerMeasWnd::kValuesView)
        StartBalancingRun();
    return true;
}

// Undoes one level for each press: a running measurement is stopped first, the next press closes
// the project, and a further one leaves the module.
bool ScreenModulBalancer::OnEscKey() {
    if (IsBusy()) {
        StopMeasurement();
        return true;
    }
    if (IsOpen()) {
        ReturnToProjectList();
        return true;
    }
    return Exit();
}

bool ScreenModulBalancer::OnF3Key() {
    ToggleLayerSelection();
    return true;
}

bool ScreenModulBalancer::OnTabKey() {
    if (measWnd_ && !IsBusy() && Page() == BalancerMeasWnd::kValuesView)
        EnterDynamicFactors();
    return true;
}

bool ScreenModulBalancer::OnF2Key() {
    if (measWnd_ && !IsBusy() && Page() == BalancerMeasWnd::kValuesView)
        EditRunValues();
    return true;
}

bool ScreenModulBalancer::OnF10Key() {
    if (!measWnd_ || IsBusy() || Page() != BalancerMeasWnd::kValuesView)
        return true;
    // In correction mode 2 the block angles can be entered on every run, while the trial weight
    // belongs to trial runs. FillKeys lights the soft key by the same rule.
    if (data_.Project().GetSetup().correctionWeightMode == 2)
        EnterSlidingBlockAngles();
    else if (IsTrialRun())
        EnterTrialWeight();
    return true;
}

// --- Menus ---------------------------------------------------------------------------------

void ScreenModulBalancer::FillF5Menu(MyListBox& list) {
    if (!IsOpen()) {
        const texts::MenuProjectSection& m = texts::MenuProject();
        // The shown test guards the access to MainList, and noneMarked repeats the guard through
        // hasRows. Copy and rename work on one project, so marked rows turn them off; delete,
        // clear and export keep them.
        const bool hasRows = IsProjectListShown() && MainList()->Count() > 0;
        const bool noneMarked = !hasRows || !MainList()->HasCheckedItem();
        list.AddItem(m.New, kCmdNew, true);
        list.AddItem(m.Copy, kCmdCopy, hasRows && noneMarked);
        list.AddItem(m.Rename, kCmdRename, hasRows && noneMarked);
        list.AddItem(m.Delete, kCmdDelete, hasRows);
        list.AddItem(m.ClearData, kCmdClear, hasRows && HasProjectWithData());
        if (IsFlashExchangeEnabled())
            list.AddItem(m.Export, kCmdExport, hasRows);
        return;
    }
    const texts::MenuBalancerSection& m = texts::MenuBalancer();
    list.AddItem(m.BalancingReport, kCmdReport, true);
    list.AddItem(m.BalancingReport + L" (csv)", kCmdCsvReport, true);
    list.AddItem(m.BalancingVectors, kCmdVectors, true);
    list.AddItem(m.TotalMass, kCmdTotalMass, true);
    if (Page() != BalancerMeasWnd::kResultView)
        return;
    const r6600::ProjectBalancer& project = data_.Project();
    const texts::BalancerSection& b = texts::Balancer();
    const int32_t planes = project.GetPlaneCount();
    const int32_t run = data_.CurrentRun();
    // Each plane adds one item, with the plane index added to the command id. Three or more
    // components select the split onto components, fewer the split by angles, and an existing
    // split offers its reset instead. For plane index 1 with 4 components and no split, the id is
    // 42 + 1 = 43 and the suffix shows 2.
    for (int32_t p = 0; p < planes; ++p) {
        const std::wstring suffix =
            planes == 2 ? fmt::sprintf(L" (%s %d)", b.Plane, p + 1) : std::wstring();
        if (project.ComponentCount(p) >= 3) {
            if (project.HasSplitComponents(run, p))
                list.AddItem(b.SetDefaultComponents + suffix, kCmdDefaultComponents + p, true);
            else
                list.AddItem(b.ChangeComponents + suffix, kCmdComponents + p, true);
        } else if (project.HasSplitAngles(run, p)) {
            list.AddItem(b.SetDefaultAngle + suffix, kCmdDefaultAngle + p, true);
        } else {
            list.AddItem(b.SplitCorrectionWeight + suffix, kCmdSplit + p, true);
        }
    }
}

void ScreenModulBalancer::FillF7Menu(MyListBox& list) {
    if (!IsOpen())
        return;
    const texts::MenuBalancerSettingsSection& m = texts::MenuBalancerSettings();
    list.AddItem(m.BasicSettings, kBasicSettings, true);
    list.AddItem(m.UnitsSettings, kUnitsSettings, true);
    list.AddItem(m.RotorSettings, kRotorSettings, true);
}

void ScreenModulBalancer::OnF7MenuItem(int, int id, const std::wstring&) {
    if (id == kBasicSettings || id == kUnitsSettings || id == kRotorSettings)
        OpenSettingsDialog(id);
}

void ScreenModulBalancer::OnF5MenuItem(int index, int id, const std::wstring& text) {
    switch (id) {
        case kCmdNew:
            NewProject();
            return;
        case kCmdCopy:
            CopyProject();
            return;
        case kCmdRename:
            RenameProject();
            return;
        case kCmdDelete:
            DeleteProjects();
            return;
        case kCmdClear:
            ClearProjects();
            return;
        case kCmdExport:
            ExportProjects();
            return;
        default:
            break;
    }
    // The remaining commands need an open project; without one the id goes to the base class.
    if (!IsOpen()) {
        ScreenModul::OnF5MenuItem(index, id, text);
        return;
    }
    if (id == kCmdCsvReport) {
        write_balancing_csv_report(data_.Project());
        return;
    }
    if (id == kCmdReport) {
        WriteRtfReport();
        return;
    }
    if (id == kCmdVectors || id == kCmdTotalMass) {
        ShowPicture(id);
        return;
    }
    // Turns the id back into a plane index: 43 lies in 42 to 43, so ChangeComponents gets 1. The
    // ranges are two wide and adjoin each other from 40 to 47, so a third plane would run into the
    // next command.
    if (id >= kCmdSplit && id < kCmdSplit + 2)
        SplitCorrectionWeight(id - kCmdSplit);
    else if (id >= kCmdComponents && id < kCmdComponents + 2)
        ChangeComponents(id - kCmdComponents);
    else if (id >= kCmdDefaultAngle && id < kCmdDefaultAngle + 2)
        SetDefaultAngle(id - kCmdDefaultAngle);
    else if (id >= kCmdDefaultComponents && id < kCmdDefaultComponents + 2)
        SetDefaultComponents(id - kCmdDefaultComponents);
}

void ScreenModulBalancer::WriteRtfReport() {
    const std::wstring disc = wait_for_instrument_disc();
    if (disc.empty())
        return;
    const std::wstring directory = r6600::path_join(disc, r6600::kBalancerProtocolDir);
    BalReport report;
    const bool written = report.Write(directory, data_.Project());
    const texts::BalancerProtocolSection& t = texts::BalancerProtocol();
    // Both texts are format strings given the same single argument, the report's name, so their
    // placeholders have to stay alike.
    widgets::show_message(
        fmt::sprintf(written ? t.Saved : t.NotSaved, texts::MenuBalancer().BalancingReport), L"");
}

void ScreenModulBalancer::ShowPicture(int id) {
    const texts::MenuBalancerSection& m = texts::MenuBalancer();
    const r6600::ProjectBalancer& project = data_.Project();
    widgets::DlgImage dialog;
    dialog.SetTitle(id == kCmdVectors ? m.BalancingVectors : m.TotalMass);
    const gfx::Rect screen = ClientToScreen(GetClientRect());
    // Leaves a margin of 25 at the sides and 15 above and below: a screen area from (0, 0) to
    // (800, 600) gives (25, 15) to (775, 585). The placement precedes the layout that creates the
    // picture.
    dialog.SetPlacement(screen.left + 25, screen.top + 15, screen.right - 25, screen.bottom - 15);
    {
        // The inner block ends the drawing context before DoModal shows the picture. Drawing uses
        // the picture's own coordinates from (0, 0), not those of the screen.
        const std::unique_ptr<gfx::DrawContext> dc = dialog.LayoutAndCreatePicture();
        if (dc == nullptr)
            return;
        const gfx::Rect area = gfx::Rect::FromSize({0, 0}, dialog.Picture().GetSize());
        if (id == kCmdVectors) {
            r6600::BalancingVectorTable table;
            project.FillVectorTable(table);
            BalancingVectorDiagram diagram;
            // The diagram is given pointers, so the table and the project have to outlive it; the
            // table is declared first for that reason.
            diagram.Init(&table, &project);
            diagram.DrawAll(*dc, area);
        } else {
            CorrectionResultPanel panel;
            panel.Draw(*dc, area, project);
        }
    }
    dialog.DoModal();
}

void ScreenModulBalancer::OnSettingsChanged() {
    // Set before the window test, so that the new counting direction takes hold even while no
    // window is shown.
    data_.SetAngleDirection(instrument_globals().anglesCounting);
    if (!measWnd_)
        return;
    // The page is read before the window goes, so the operator returns to the same one.
    // ShowMeasWindow would start on the values page and show the trial-weight instructions again.
    const int mode = measWnd_->Mode();
    DestroyMeasWindow();
    measWnd_ = std::make_unique<BalancerMeasWnd>();
    if (!measWnd_->Create(this, data_, GetContentRect(), mode)) {
        measWnd_.reset();
        return;
    }
    ShowLayer(measWnd_.get(), gfx::Rect());
    measWnd_->Refresh();
}

void ScreenModulBalancer::OnTimer(uint32_t id) {
    // Other timers belong to the base class. The measuring timer is consumed here, and the run is
    // ticked on even when no window exists to show it.
    if (id != kMeasTimer) {
        ScreenModul::OnTimer(id);
        return;
    }
    if (measWnd_)
        measWnd_->OnMeasurementTick();
    TickRun();
}

// --- Registration --------------------------------------------------------------------------

void register_balancer_module() {
    register_module_screen(kBalancerModuleId, [](const std::wstring& argument) {
        auto screen = std::make_unique<ScreenModulBalancer>();
        // The argument has to be in place before OnInit, which reads it to choose between opening
        // a project and showing the list. Each call makes a new screen that the caller owns.
        screen->SetArgument(argument);
        return screen;
    });
}
