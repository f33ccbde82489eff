#include "balancing/screen_modul_balancer.h"

#include <algorithm>

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include "instrument/instrument.h"
#include "instrument/instrument_globals.h"
#include "balancing/bal_basic_dialog.h"
#include "balancing/bal_report.h"
#include "balancing/bal_rotor_dialog.h"
#include "balancing/bal_units_dialog.h"
#include "balancing/balancing_csv_report.h"
#include "balancing/balancing_vector_diagram.h"
#include "balancing/correction_result_panel.h"
#include "core/filesystem.h"
#include "core/log_sink.h"
#include "core/paths.h"
#include "core/safe_change.h"
#include "engine/meas_engine.h"
#include "shell/module_table.h"
#include "system/app_paths.h"
#include "system/current_module.h"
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
#include "widgets/soft_key_manager.h"
#include "widgets/status_bar.h"

namespace {

constexpr int kSoftEsc = 10;
constexpr int kSoftUp = 11;
constexpr int kSoftLeft = 12;
constexpr int kSoftRight = 13;
constexpr int kSoftDown = 14;
constexpr int kSoftEnter = 15;
constexpr int kBalancerModuleId = 4;

}  // namespace

ScreenModulBalancer::ScreenModulBalancer() = default;

ScreenModulBalancer::~ScreenModulBalancer() {
    measWnd_.reset();
}

std::wstring ScreenModulBalancer::ProjectDirectory() {
    return r6600::path_join(app_paths().data_dir, kDirName);
}

// --- Page life ------------------------------------------------------------------------

void ScreenModulBalancer::OnInit() {
    ScreenModul::OnInit();
    r6600::ensure_dir(ProjectDirectory());
    if (IsFlashExchangeEnabled()) {
        utils::log_line(L"importing from flash...");
        // The disc's copies of projects that are missing here or older here.
        const std::wstring disc = DiscPath(kDirName);
        std::vector<r6600::FindData> files;
        if (!disc.empty() && r6600::list_files_clean(files, disc) == r6600::NoError) {
            for (const r6600::FindData& f : files) {
                if (f.IsDirectory() || !r6600::is_single_name_component(f.name))
                    continue;
                const std::wstring target = r6600::path_join(ProjectDirectory(), f.name);
                std::vector<r6600::FindData> local;
                r6600::list_dir(local, ProjectDirectory(), f.name);
                if (!local.empty() && local.front().lastWriteTime >= f.lastWriteTime)
                    continue;
                r6600::copy_file_counted(r6600::path_join(disc, f.name), target, nullptr, nullptr,
                                         false);
            }
        }
        utils::log_line(L"imported");
    }
    if (!Argument().empty() && OpenProject(Argument())) {
        OnProjectOpened();
    } else {
        FillProjectList();
        SetFocus();
    }
    UpdateSoftKeys();
    UpdateInfoLine();
}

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
    data_.SetAngleDirection(instrument_globals().anglesCounting);
    if (data_.Project().RunCount() == 0) {
        OpenSettingsDialog(kBasicSettings);
        return;
    }
    data_.GoToFirstRun();
    ShowMeasWindow();
    EvaluateRun(false);
}

void ScreenModulBalancer::DestroyMeasWindow() {
    CloseLayer();
    if (measWnd_) {
        measWnd_->DestroyWindow();
        measWnd_.reset();
    }
}

void ScreenModulBalancer::ClosePanel() {
    DestroyMeasWindow();
}

void ScreenModulBalancer::ShowMeasWindow() {
    UpdateWindow();
    widgets::NotifyProgress notice;
    notice.Begin(texts::Messages().LoadingBitmaps, false, true, 0, 100);
    DestroyMeasWindow();
    measWnd_ = std::make_unique<BalancerMeasWnd>();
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

bool ScreenModulBalancer::RunSettingsDialog(int which, r6600::BalancingSetup& setup,
                                            std::vector<r6600::BalancingPlane>& planes) {
    if (which == kBasicSettings) {
        BalBasicDialog dialog;
        dialog.Setup(setup, planes);
        if (!dialog.DoModal(false))
            return false;
        setup = dialog.GetSetup();
        const auto& points = dialog.GetPlanePoints();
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
    if (measWnd_)
        measWnd_->StopPictures();
    const texts::MenuBalancerSettingsSection& m = texts::MenuBalancerSettings();
    show_status_message(which == kBasicSettings   ? m.BasicSettings
                        : which == kUnitsSettings ? m.UnitsSettings
                                                  : m.RotorSettings);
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
    if (which == kBasicSettings && !measWnd_) {
        data_.GoToFirstRun();
        ShowMeasWindow();
    }
    UpdateSoftKeys();
    UpdateInfoLine();
}

void ScreenModulBalancer::ApplySetup(const r6600::BalancingSetup& setup,
                                     const std::vector<r6600::BalancingPlane>* planes) {
    if (!IsOpen())
        return;
    r6600::ProjectBalancer& project = data_.Project();
    if (!setup.Equals(project.GetSetup())) {
        instrument_globals().SetDefaultBalancingUnits(setup);
        settings_store().SaveBalancerUnits();
    }
    const texts::BalancerSection& b = texts::Balancer();
    if (project.InvalidatesAllRuns(setup)) {
        if (project.HasRunData(0) && widgets::ask_yes_no(b.DeleteAll, L"") != widgets::kMsgYes)
            return;
        DestroyMeasWindow();
        data_.ApplySetup(setup, planes);
    } else {
        const int32_t first = project.FirstAffectedRun(setup);
        if (first >= 0 && project.HasRunData(first)) {
            instructionsPending_ = true;
            if (project.HasRunData(first + 1) &&
                widgets::ask_yes_no(b.DeleteRunsAfterTrialRunQuestion, L"") != widgets::kMsgYes)
                return;
        }
        data_.ApplySetup(setup, planes);
        if (first >= 0 && first < data_.CurrentRun())
            data_.SetCurrentRun(first);
    }
    if (data_.CurrentRun() > project.LastRunIndex())
        data_.GoToLastRun();
    if (measWnd_) {
        Refresh();
    } else {
        data_.GoToFirstRun();
        ShowMeasWindow();
    }
}

// --- Keys ------------------------------------------------------------------------------------

void ScreenModulBalancer::FillSoftKeys() {
    SoftKeyManager& keys = soft_key_manager();
    const texts::ButtonsSection& t = texts::Buttons();
    const bool busy = IsBusy();
    auto bottom = [&] {
        keys.SetKeyText(6, texts::Moduls().Balancer,
                        PopupList() == nullptr && measWnd_ != nullptr && !busy, nullptr, &f5Action);
        keys.SetKeyText(7, GetShortcutText(6), IsShortcutUsable(6) && !busy, nullptr,
                        &shortcut7Action);
        keys.SetKeyText(8, texts::Menu().BalancerSettings, measWnd_ != nullptr && !busy, nullptr,
                        &f7Action);
        keys.SetKeyText(9, texts::MenuGlobals().MENU, !busy, nullptr, &f8Action);
    };
    if (SetCoveredSoftKeys(bottom))
        return;
    if (IsLayerSelected()) {
        // The record view: the strip's own keys, ENTER starting a run as on page 0, and the
        // module's keys F9 to F11 (F8 is the strip's mute). ESC is off, as its side button
        // is: BACK leaves the view.
        SetSelectedLayerSoftKeys();
        keys.DisableKey(kSoftEsc);
        keys.SetKeyText(kSoftEnter, L"",
                        measWnd_ && Page() == BalancerMeasWnd::kValuesView && !busy, nullptr,
                        &enterAction);
        keys.SetKeyText(7, GetShortcutText(6), IsShortcutUsable(6) && !busy, nullptr,
                        &shortcut7Action);
        keys.SetKeyText(8, texts::Menu().BalancerSettings, measWnd_ != nullptr && !busy, nullptr,
                        &f7Action);
        keys.SetKeyText(9, texts::MenuGlobals().MENU, !busy, nullptr, &f8Action);
        return;
    }
    for (int n = 0; n <= 5; ++n)
        keys.DisableKey(n);
    bottom();
    keys.SetKeyText(kSoftEsc, L"", true, nullptr, &escAction);
    if (!measWnd_) {
        for (int n = kSoftUp; n <= kSoftEnter; ++n)
            keys.DisableKey(n);
        return;
    }
    const r6600::ProjectBalancer& project = data_.Project();
    const bool page0 = Page() == BalancerMeasWnd::kValuesView;
    const bool complete = project.IsRunComplete(data_.CurrentRun());
    if (busy) {
        if (GetLayer() != nullptr)
            keys.SetKeyText(0, texts::Menu().Record, true, nullptr, &f3Action);
        else
            keys.SetKeyText(0, t.Stop, true, nullptr, &escAction);
        for (int n = kSoftUp; n <= kSoftEnter; ++n)
            keys.DisableKey(n);
        return;
    }
    if (page0) {
        if (GetLayer() != nullptr)
            keys.SetKeyText(0, texts::Menu().Record, true, nullptr, &f3Action);
        else
            keys.SetKeyText(0, t.Start, true, nullptr, &enterAction);
        if (project.GetSetup().correctionWeightMode == 2)
            keys.SetKeyText(1, t.EditSlidingBlocks, true, nullptr, &f10Action);
        else
            keys.SetKeyText(1, t.EditTrial, IsTrialRun(), nullptr, &f10Action);
        keys.SetKeyText(2, t.EnterDF, IsTrialRun(), nullptr, &tabAction);
        keys.SetKeyText(3, t.Edit, true, nullptr, &f2Action);
    }
    keys.SetKeyText(kSoftEnter, L"", page0, nullptr, &enterAction);
    keys.SetKeyText(kSoftUp, L"", !page0 || data_.CurrentRun() > 0, nullptr, &upAction);
    keys.SetKeyText(kSoftLeft, L"", page0 && data_.SelectedPlane() == 1, nullptr, &leftAction);
    keys.SetKeyText(kSoftRight, L"", page0 && data_.SelectedPlane() == 0, nullptr, &rightAction);
    keys.SetKeyText(kSoftDown, L"", complete, nullptr, &downAction);
}

void ScreenModulBalancer::FillSideButtons() {
    if (SetNoticeKeys())
        return;
    BtnBar& bar = screen_button_bar();
    const texts::MenuSection& m = texts::Menu();
    const texts::ButtonsSection& t = texts::Buttons();
    const bool busy = IsBusy();
    const bool open = IsOpen();
    if (busy) {
        for (int i = 5; i <= 9; ++i)
            bar.EnableButton(i, false);
    } else {
        if (!SetListMenuButton())
            bar.SetButtonText(5, nullptr, texts::Moduls().Balancer, measWnd_ != nullptr);
        bar.SetButtonText(6, nullptr, m.Sensors, true);
        bar.SetButtonText(7, nullptr, open ? m.BalancerSettings : std::wstring(), open);
        bar.SetButtonText(8, nullptr, m.Global, true);
        bar.SetButtonText(9, nullptr, open ? m.CloseProject : m.MainScreen, true);
    }
    if (PopupList() != nullptr) {
        SetListButtons();
        return;
    }
    // The project list (or a second list) with its own buttons: ESC "Main\nScreen", "Multi".
    if (MainList() != nullptr || SecondList() != nullptr) {
        SetListNavigationButtons();
        return;
    }
    if (IsLayerSelected()) {
        // The strip holds the arrows; "Record" gives them back, ENTER still starts.
        for (int i = 0; i <= 3; ++i)
            bar.EnableButton(i, false);
        bar.SetButtonText(4, nullptr, m.Record, true);
        bar.SetButtonText(12, nullptr, measWnd_ ? t.Start : t.Ok, true);
        GetLayer()->UpdateKeys();
        return;
    }
    const bool page0 = Page() == BalancerMeasWnd::kValuesView;
    const bool complete = open && data_.Project().IsRunComplete(data_.CurrentRun());
    bar.SetButtonText(0, nullptr, t.EditTrial, measWnd_ && page0 && IsTrialRun() && !busy);
    bar.SetButtonText(1, nullptr, t.EnterDF, measWnd_ && page0 && IsTrialRun() && !busy);
    bar.SetButtonText(2, nullptr, busy ? t.Stop : m.CloseProject, true);
    bar.SetButtonText(3, nullptr, t.Edit, measWnd_ && page0 && !busy);
    bar.SetButtonText(4, nullptr, GetLayer() != nullptr ? m.Record : std::wstring(),
                      GetLayer() != nullptr);
    bar.EnableButton(10, measWnd_ && page0 && data_.SelectedPlane() == 0 && !busy);
    bar.EnableButton(11, measWnd_ && page0 && data_.SelectedPlane() == 1 && !busy);
    bar.SetButtonText(12, nullptr, measWnd_ ? t.Start : t.Ok, page0 && !busy);
    bar.EnableButton(13, measWnd_ && complete && !busy);
    bar.EnableButton(14, measWnd_ && (!page0 || data_.CurrentRun() > 0) && !busy);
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

bool ScreenModulBalancer::OnExitKey() {
    if (IsOpen()) {
        ReturnToProjectList();
        return true;
    }
    return ScreenModul::OnExitKey();
}

bool ScreenModulBalancer::OnEnterKey() {
    if (CloseNotices())
        return true;
    if (!measWnd_)
        return false;
    if (Page() == BalancerMeasWnd::kValuesView)
        StartBalancingRun();
    return true;
}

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
    const std::wstring directory = r6600::path_join(disc, L"KT7balancer_protocol");
    BalReport report;
    const bool written = report.Write(directory, data_.Project());
    const texts::BalancerProtocolSection& t = texts::BalancerProtocol();
    widgets::show_message(
        fmt::sprintf(written ? t.Saved : t.NotSaved, texts::MenuBalancer().BalancingReport), L"");
}

void ScreenModulBalancer::ShowPicture(int id) {
    const texts::MenuBalancerSection& m = texts::MenuBalancer();
    const r6600::ProjectBalancer& project = data_.Project();
    widgets::DlgImage dialog;
    dialog.SetTitle(id == kCmdVectors ? m.BalancingVectors : m.TotalMass);
    const gfx::Rect screen = ClientToScreen(GetClientRect());
    dialog.SetPlacement(screen.left + 25, screen.top + 15, screen.right - 25, screen.bottom - 15);
    {
        const std::unique_ptr<gfx::DrawContext> dc = dialog.LayoutAndCreatePicture();
        if (dc == nullptr)
            return;
        const gfx::Rect area = gfx::Rect::FromSize({0, 0}, dialog.Picture().GetSize());
        if (id == kCmdVectors) {
            r6600::BalancingVectorTable table;
            project.FillVectorTable(table);
            BalancingVectorDiagram diagram;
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
    data_.SetAngleDirection(instrument_globals().anglesCounting);
    if (!measWnd_)
        return;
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
        screen->SetArgument(argument);
        return screen;
    });
}
