/*
 * Drives one module screen from its start to its closing: it sets the mode, opens or converts a
 * project and puts up the project list, the item list or the graph page. OnInit chooses the mode
 * before anything else, because the flash import, the opening and the project list all take their
 * directory from it. CloseProject is the common way out: it ends a run, asks about the readings,
 * closes the page and only then the project behind it. A refused question leaves the project open.
 * The registration at the end makes a new screen for each start of the four module ids.
 */
#include "modules/screen_modul_analyser.h"

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include "instrument/instrument.h"
#include "instrument/instrument_globals.h"
#include "core/log_sink.h"
#include "core/paths.h"
#include "engine/meas_engine.h"
#include "graphs/graph_page.h"
#include "modules/route_galery.h"
#include "modules/route_preview_wnd.h"
#include "platform/ui/event_loop.h"
#include "shell/meas_status_manager.h"
#include "shell/module_table.h"
#include "storage/script_converter.h"
#include "system/app_paths.h"
#include "system/current_module.h"
#include "system/flash_transfer.h"
#include "system/runup_global_settings.h"
#include "texts/analyzer_texts.h"
#include "texts/interface_error_texts.h"
#include "texts/menu_texts.h"
#include "texts/message_texts.h"
#include "texts/module_texts.h"
#include "tools/flash_exchange.h"
#include "widgets/gui_long_process_dlg.h"
#include "widgets/msg_dlg.h"
#include "widgets/notify_wnd.h"
#include "widgets/select_dlg.h"

namespace {

// Result code of an old project format (the holder's open).
constexpr int32_t kRetOldFormat = 4;

}  // namespace

ScreenModulAnalyser::ScreenModulAnalyser() {
    // The instrument is shared with other modules, so channel use is cleared on entry as well as
    // in the destructor.
    instrument().ClearModulesChannelUse();
}

ScreenModulAnalyser::~ScreenModulAnalyser() {
    // The parts are wound down by hand while all members still exist: the test runner, the run,
    // the list windows and last the page.
    repeatTest_.DropTestRunner();
    if (engine)
        run_.FinishMeasurement();
    instrument().ClearModulesChannelUse();
    itemList_.EndListWindows();
    session_.ClosePage();
}

// --- Modes ---------------------------------------------------------------------------------

void ScreenModulAnalyser::ChooseMode(int32_t moduleId) {
    // Cleared first, so an id that matches no row leaves the screen without a mode and not with
    // the earlier one.
    session_.SetMode(AnalyserSession::Mode::None);
    // Another id keeps the texts but lists no directory.
    AnalyserProjects::Module module = projects_.GetModule();
    // The edits go to a local copy, which takes effect only through SetModule; both ways out of
    // the function call it.
    module.directory.clear();
    module.folderName.clear();
    module.route = module.analyser = false;
    const AppPaths& paths = app_paths();
    texts::AnalyzerSection& analyzer = texts::Analyzer();
    texts::MenuSection& menu = texts::Menu();
    texts::ModulsSection& moduls = texts::Moduls();
    struct ModeRow {
        int32_t id;
        AnalyserSession::Mode mode;
        const std::wstring* directory;
        const wchar_t* name;
        const std::wstring* title;
        const std::wstring* kind;
        const std::wstring* module;
    };
    // The rows hold pointers. The loop copies the directory and the folder name but passes on the
    // addresses of the three texts, so the text sections must outlive the module data.
    const ModeRow modes[] = {
        {kModuleAnalyser, AnalyserSession::Mode::Analyser, &paths.analyser_dir, L"KT7analyser",
         &analyzer.SetList, &menu.Set, &moduls.Analyzer},
        {kModuleRoute, AnalyserSession::Mode::Route, &paths.route_dir, L"KT7route",
         &analyzer.RouteList, &menu.Route, &moduls.Route},
        {kModuleRunup, AnalyserSession::Mode::Runup, &paths.runup_dir, L"KT7runup",
         &analyzer.SetList, &menu.Set, &moduls.Runup},
        {kModuleOctave, AnalyserSession::Mode::Octave, &paths.octave_dir, L"KT7octave",
         &analyzer.SetList, &menu.Set, &moduls.Octave},
    };
    for (const ModeRow& m : modes) {
        if (m.id != moduleId)
            continue;
        session_.SetMode(m.mode);
        module.directory = *m.directory;
        module.folderName = m.name;
        module.listTitle = m.title;
        module.kindWord = m.kind;
        module.moduleName = m.module;
        // Read after SetMode, so both flags describe the new mode: for kModuleRoute, route is true
        // and analyser false.
        module.route = IsRouteMode();
        module.analyser = IsAnalyserMode();
        projects_.SetModule(std::move(module));
        UpdateRunupTrendFlag();
        return;
    }
    projects_.SetModule(std::move(module));
}

void ScreenModulAnalyser::UpdateRunupTrendFlag() {
    // The flag is global, so it is worked out in full at each call: true for run-up with trend_axe
    // 0, false in the other modes whatever the setting holds.
    runup_trend_mode() = IsRunupMode() && runup_global_settings().trend_axe == 0;
}

// --- Screen operations ---------------------------------------------------------------------

void ScreenModulAnalyser::OnInit() {
    ScreenModul::OnInit();
    projects_.FillItemTemplates();
    ChooseMode(CurrentModuleId.load());
    if (FlashTransfer* transfer = flash_transfer();
        IsFlashExchangeEnabled() && transfer != nullptr && !projects_.FolderName().empty()) {
        utils::log_line(L"importing from flash...");
        transfer->ImportFromFlash(projects_.Directory(), projects_.FolderName());
        utils::log_line(L"imported");
    }
    SetFocus();
    bool opened = false;
    // On failure OpenProject has already told the user, so a false result simply goes on to the
    // project list below.
    if (!Argument().empty() && OpenProject(Argument())) {
        opened = true;
        if (session_.ConfirmLeaveReadings(true)) {
            session_.ClosePage();
            CloseAllContent();
            if (Project().IsStructured()) {
                ShowItemList();
            } else {
                r6600::ProjectItem* first = Project().GetActualNode();
                if (first != nullptr && session_.ConfirmLeaveReadings(true)) {
                    session_.ClosePage();
                    // ShowGraphs compares the sensors only while this flag is false, so a newly
                    // selected set must reset it.
                    session_.SetSensorCheckDone(false);
                    Project().SelectSet(uint32_t(first->id));
                }
                ShowGraphs();
            }
        }
    }
    if (!opened) {
        utils::log_line(L"creating project list...");
        projects_.BuildProjectList();
        utils::log_line(L"created");
    }
    UpdateSoftKeys();
    UpdateInfoLine();
}

bool ScreenModulAnalyser::CanClose() {
    return CloseProjectWithQuestions();
}

bool ScreenModulAnalyser::CloseProjectWithQuestions() {
    return CloseProject(instrument_globals().exportQuestion, true, false);
}

// Passes final on as the skip flag: true bypasses ConfirmLeaveReadings, false still calls it, with
// confirmation false.
void ScreenModulAnalyser::Deactivate(bool final) {
    CloseProject(false, false, final);
}

std::wstring ScreenModulAnalyser::GetTitle() {
    return Project().GetActualTree() != nullptr ? Project().GetTitle() : std::wstring();
}

bool ScreenModulAnalyser::IsBusy() {
    return engine != nullptr;
}

RecordPreviewKeys* ScreenModulAnalyser::GetLayerWindow() {
    CGraphWnd* page = session_.Page();
    if (page == nullptr)
        return nullptr;
    // The page draws the strip of a played record itself; its keys are the strip's.
    if (LayerWndRecPreview* strip = page->Preview())
        return strip;
    // A page without a strip falls back to the base class; without a page there is no layer window
    // at all.
    return ScreenModul::GetLayerWindow();
}

// --- Projects ------------------------------------------------------------------------------

bool ScreenModulAnalyser::OpenProject(const std::wstring& name) {
    widgets::NotifyProgress loading;
    loading.Begin(texts::Messages().Loading, false, true, 0, 100);
    const std::wstring cannotOpen = fmt::sprintf(L"%s (%s)", texts::Messages().CannotOpen, name);
    // The name may come from a setting that a disc can write: only a plain name is joined
    // to the module directory.
    if (!r6600::is_valid_name(name)) {
        // The progress notice comes down before a message box or dialog opens, here and on the
        // failure paths below.
        loading.EndAndFlushInput();
        widgets::show_message_lines(cannotOpen, {fs_error_text(12)});
        return false;
    }
    int32_t ret = 0;
    std::vector<std::wstring> errors;
    if (Project().OpenProject(projects_.Directory(), name, ret, errors)) {
        loading.SetPercent(100);
        utils::log_line(fmt::sprintf(L"project \"%s\" opened", name));
        loading.EndAndFlushInput();
        return true;
    }
    loading.EndAndFlushInput();
    // A converted project is listed with its row selected but not opened, so the result is false
    // here too. Declining the conversion shows no further message.
    if (ret == kRetOldFormat) {
        if (widgets::ask_yes_no(L"", texts::Messages().Convert) == widgets::kMsgYes) {
            widgets::GuiLongProcessDlg dialog;
            r6600::ScriptConverter converter(projects_.Directory(), name, &dialog);
            dialog.SetProcess(texts::Messages().Converting, &converter);
            dialog.DoModal();
            projects_.BuildProjectList();
            projects_.SelectProjectRow(name);
        }
        return false;
    }
    widgets::show_message_lines(cannotOpen, errors);
    return false;
}

// The countdown, the status manager and the engine go before the question, so a refusal leaves the
// project open but no run going. When a changed project is closed, exportFlag chooses between
// asking about the disc and OnProjectAdded.
bool ScreenModulAnalyser::CloseProject(bool exportFlag, bool confirmation, bool skip) {
    CloseCountDown();
    MeasStatusManager::DestroyGlobal();
    if (engine)
        run_.FinishMeasurement();
    if (!skip && !session_.ConfirmLeaveReadings(confirmation))
        return false;
    // The page draws through a source over the project holder, so it must be gone before the
    // project closes.
    session_.ClosePage();
    itemList_.EndListWindows();
    CloseAllContent();
    if (Project().GetActualTree() != nullptr) {
        const std::wstring name = Project().GetProjectName();
        utils::log_line(fmt::sprintf(L"ScreenModulAnalyser::CloseProject begin (%s)", name));
        // Closing saves, which counts as a change too.
        Project().CloseProject();
        if (IsFlashExchangeEnabled() && Project().WasChanged()) {
            if (exportFlag)
                projects_.AskExportToDisc(name);
            else
                projects_.OnProjectAdded(name);
        }
        utils::log_line(fmt::sprintf(L"ScreenModulAnalyser::CloseProject end (%s)", name));
    }
    itemList_.ShowGalleryAgain();
    return true;
}

void ScreenModulAnalyser::CloseToProjectList() {
    // Taken while the project is still open, since its row is looked up by name after the closing.
    const std::wstring name = Project().GetProjectName();
    if (CloseProjectWithQuestions()) {
        projects_.BuildProjectList();
        projects_.SelectProjectRow(name);
    }
}

bool ScreenModulAnalyser::CloseGraphPage(bool confirmation, bool ask) {
    if (ask && !session_.ConfirmLeaveReadings(confirmation))
        return false;
    session_.ClosePage();
    return true;
}

void ScreenModulAnalyser::ReselectSet() {
    if (!session_.ConfirmLeaveReadings(true))
        return;
    session_.ClosePage();
    CloseAllContent();
    if (Project().IsStructured()) {
        ShowItemList();
        return;
    }
    // A set that already has a place keeps it; otherwise the actual node stands in. With neither,
    // ShowGraphs still runs and its own check for a loaded set decides.
    r6600::ProjectItem* place = Project().GetActualSetEnvironment();
    if (place == nullptr)
        place = Project().GetActualNode();
    if (place != nullptr && session_.ConfirmLeaveReadings(true)) {
        session_.ClosePage();
        session_.SetSensorCheckDone(false);
        Project().SelectSet(uint32_t(place->id));
    }
    ShowGraphs();
}

std::unique_ptr<MeasEngine> ScreenModulAnalyser::MakeRunEngine() {
    return NewEngine();
}

void ScreenModulAnalyser::OnTimer(uint32_t id) {
    // The repeat test's timer is taken out first, then the run gets its turn; an id that neither
    // takes goes to the base class.
    if (id == EnduranceTest::kTimerId) {
        repeatTest_.OnTestTimer();
        return;
    }
    if (!run_.OnTimer(id))
        ScreenModul::OnTimer(id);
}

// --- Registration --------------------------------------------------------------------------

void register_analyser_module() {
    // The flag is static and so shared by all screens: it is cleared once at registration, not for
    // each new screen.
    AnalyserRun::routeAlwaysContinue = false;
    for (int id : {kModuleAnalyser, kModuleRoute, kModuleRunup, kModuleOctave}) {
        register_module_screen(id, [](const std::wstring& argument) {
            auto screen = std::make_unique<ScreenModulAnalyser>();
            // The argument is only stored here; OnInit opens the project it names.
            screen->SetArgument(argument);
            return screen;
        });
    }
}
