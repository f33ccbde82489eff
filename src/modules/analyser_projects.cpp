// The analyser screen's project list and the operations on whole projects.

#include "modules/analyser_projects.h"

#include <algorithm>

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include "instrument/instrument.h"
#include "instrument/instrument_globals.h"
#include "core/dir_iterator.h"
#include "core/filesystem.h"
#include "core/log_sink.h"
#include "core/paths.h"
#include "core/safe_change.h"
#include "engine/analyzer_copier.h"
#include "modules/analyser_project_list.h"
#include "modules/analyser_screen_port.h"
#include "modules/loading_notice.h"
#include "modules/name_entry.h"
#include "online/unit_script.h"
#include "platform/ui/virtual_keys.h"
#include "shell/screen.h"
#include "shell/screen_services.h"
#include "storage/project_analyser.h"
#include "system/app_paths.h"
#include "system/display_text_helpers.h"
#include "system/file_operations.h"
#include "system/flash_transfer.h"
#include "system/instrument_disc_path.h"
#include "system/text_helpers.h"
#include "texts/button_texts.h"
#include "texts/interface_error_texts.h"
#include "texts/menu_texts.h"
#include "texts/message_texts.h"
#include "texts/setting_texts.h"
#include "tools/flash_exchange.h"
#include "widgets/msg_dlg.h"
#include "widgets/notify_wnd.h"
#include "widgets/processors_dlg.h"
#include "widgets/select_dlg.h"
#include "widgets/text_edit_dlg.h"

// Keeps the screen's main list filled with the project folders of the module's directory and runs
// the operations on whole projects from it. The commands take their names from the checked or
// selected rows and do nothing while another list is shown. New, copy and delete change the
// directory and then rebuild the rows through BuildProjectList; the disc exports only renew a
// row's note through UpdateDiscNote. The module must be set before a list is built, and the item
// templates must be filled before GetLevelTemplate hands them out, because it indexes them by
// level.
void AnalyserProjects::FillItemTemplates() {
    const r6600::ProjectItem& base = r6600::default_project_item();
    itemTemplates_[0] = base;
    itemTemplates_[0].body.nodeType = r6600::NodeRoot;
    itemTemplates_[1] = base;
    itemTemplates_[1].body.nodeType = r6600::NodeMachine;
    itemTemplates_[2] = base;
    itemTemplates_[2].MakeDefaultPlace();
    itemTemplates_[3] = base;
    itemTemplates_[3].MakeDefaultMeasurement();
}

void AnalyserProjects::SelectRowAt(int index) {
    // A negative index becomes 0 before the cast, since unsigned(-1) would be a huge row number;
    // the list clamps the upper end. With 3 rows left, index 4 selects the last row, index 2.
    if (screen_.MainList() != nullptr && screen_.MainList()->Count() > 0)
        screen_.MainList()->SelectClamped(unsigned(std::max(index, 0)));
}

// A main list alone is not enough: the item list uses the same slot of the screen. The control id
// given to ReplaceContentWithList tells which one is there.
bool AnalyserProjects::IsProjectListShown() const {
    return screen_.MainList() != nullptr && screen_.MainList()->GetDlgCtrlID() == kProjectListId;
}

void AnalyserProjects::BuildProjectList() {
    if (!port_.CloseProjectWithQuestions())
        return;
    // Created after the questions are answered and kept until the method returns, so it spans the
    // reading of the directory.
    LoadingNotice loading;
    // Runs before the content is replaced, while the list that these windows follow still exists.
    if (endListWindows_)
        endListWindows_();
    if (!screen_.ReplaceContentWithList(kProjectListId) || screen_.MainList() == nullptr)
        return;
    widgets::MySelectDlg& list = *screen_.MainList();
    list.title = module_.listTitle != nullptr ? *module_.listTitle : std::wstring();
    list.dateFlag = true;
    list.enterCaption = texts::Buttons().Ok;
    list.escCaption = texts::Menu().MainScreen;
    // "OK" (ENTER) opens the row's project, "Main\nScreen" (ESC) leaves the module. The
    // operations take the checked rows, or the current row when none is checked.
    list.allowedKeys = {ui::VK_RETURN, ui::VK_ESCAPE};
    list.SetCheckOnSelect(true);
    list.page = 1;
    list.findKey = 1;
    // Without a kind word F5 gets neither the key nor a caption.
    if (module_.kindWord != nullptr) {
        list.ownKeys[widgets::MySelectDlg::kOwnF5] = 1;
        list.ownCaptions[widgets::MySelectDlg::kOwnF5] = *module_.kindWord;
    }

    ProjectListMode mode;
    mode.route = module_.route;
    mode.analyser = module_.analyser;
    // Disc notes need both route mode and the instrument's own screen. If the disc path is empty,
    // discRouteFolder stays empty too, which read_project_list takes as "no disc notes".
    if (mode.route && instrument_globals().IsVirtualWindowOff()) {
        const std::wstring disc = instrument_disc_path();
        if (!disc.empty())
            mode.discRouteFolder = r6600::path_join(disc, module_.folderName);
    }
    AnalyserProjectList rows(list);
    // Without a directory the screen still shows the list, only with no rows.
    if (!module_.directory.empty()) {
        for (const ProjectListRow& row : read_project_list(module_.directory, mode))
            rows.AddProject(row);
    }
    // The current index can lie beyond the rows just added; it then falls back to the first one.
    // An empty list is left alone, as it has no row to select.
    if (list.Count() > 0 && list.CurrentIndex() >= list.Count())
        list.SelectClamped(0);
    screen_.RefreshLayout();
}

void AnalyserProjects::SelectProjectRow(const std::wstring& name) {
    if (IsProjectListShown())
        screen_.MainList()->SelectByText(name);
}

// Returns no names when another list is shown or the list is empty, so callers need only test for
// an empty result. In that case first is 0.
std::vector<std::wstring> AnalyserProjects::ChosenProjects(int& first) const {
    std::vector<std::wstring> names;
    first = 0;
    if (IsProjectListShown() && screen_.MainList()->Count() > 0)
        screen_.MainList()->GetCheckedTexts(names, first);
    return names;
}

// Route mode changes the words but not the item: level 0 is a route or a level-2 project, and both
// get the same root template. The returned pointers refer to the text tables and to this object's
// templates, so nothing here is owned by the caller.
AnalyserProjects::LevelTemplate AnalyserProjects::GetLevelTemplate(int32_t level) const {
    texts::MenuSection& menu = texts::Menu();
    texts::MessagesSection& messages = texts::Messages();
    const bool route = module_.route;
    LevelTemplate t;
    switch (level) {
        case r6600::NodeRoot:
            t.kindWord = route ? &menu.Route : &menu.Level2;
            t.prompt = route ? &messages.EnterRouteName : &messages.EnterL2Name;
            break;
        case r6600::NodeMachine:
            t.kindWord = &menu.Machine;
            t.prompt = route ? &messages.EnterMachineName : &messages.EnterL1Name;
            break;
        case r6600::NodePlace:
            t.kindWord = route ? &menu.Point : &menu.Set;
            t.prompt = route ? &messages.EnterPointName : &messages.EnterSetName;
            break;
        case r6600::NodeMeasurement:
            t.kindWord = &menu.Meas;
            t.prompt = &messages.EnterMeasName;
            break;
        default:
            // All pointers stay null; callers test item to recognise a level without a template.
            return {};
    }
    // The level is used directly as the index, so the order in FillItemTemplates must match the
    // node type values 0 to 3.
    t.item = &itemTemplates_[size_t(level)];
    return t;
}

void AnalyserProjects::NewProject(int32_t level) {
    if (!IsProjectListShown())
        return;
    const LevelTemplate t = GetLevelTemplate(level);
    if (t.item == nullptr || module_.moduleName == nullptr)
        return;
    const std::wstring proposal = make_numbered_name(module_.directory, *module_.moduleName);
    std::wstring name;
    // A copy, so the item handed to CreateProject does not depend on the template array while the
    // name dialog is open.
    const r6600::ProjectItem item = *t.item;
    // Handed to enter_name together with the proposal. The name is checked first, so CreateProject
    // is not reached with a name that check_new_name refuses, and either error goes back to the
    // dialog as its result.
    auto create = [this, &item](const std::wstring& typed) {
        if (r6600::Ret r = utils::check_new_name(module_.directory, typed); r != r6600::NoError)
            return r;
        return r6600::ProjectAnalyser::CreateProject(module_.directory, typed, item);
    };
    if (!enter_name(*t.prompt, proposal, kNewNameLimit, create, name))
        return;
    // The disc folder is prepared before the list is rebuilt, because the rows read the disc
    // notes: the other way round, a new route could be listed with the note for a missing folder.
    // The note update inside finds no row yet, and the rebuild supplies it.
    OnProjectAdded(name);
    BuildProjectList();
    SelectProjectRow(name);
}

void AnalyserProjects::CopyProject() {
    // Copying works on the one selected row. As soon as a row is checked the command does nothing,
    // so it is never unclear which project is meant.
    if (!IsProjectListShown() || screen_.MainList()->Count() == 0 ||
        screen_.MainList()->HasCheckedItem())
        return;
    const std::wstring source = screen_.MainList()->GetSelectedText();
    // The root's level is read from the source project, so the prompt asks for a machine name when
    // a machine is copied, whatever the module's usual level is.
    const LevelTemplate t =
        GetLevelTemplate(r6600::ProjectAnalyser::ReadRootLevel(module_.directory, source));
    if (t.item == nullptr)
        return;  // an unreadable project is not copied
    // The suffix goes on before numbering: for "Pump" the base name is "Pump_copy", and
    // make_numbered_name works from that.
    const std::wstring proposal = make_numbered_name(module_.directory, source + L"_copy");
    std::wstring name;
    auto copy = [this, &source](const std::wstring& typed) {
        if (r6600::Ret r = utils::check_new_name(module_.directory, typed); r != r6600::NoError)
            return r;
        // The new name comes before the source name in this call; both are folders in the same
        // directory.
        return r6600::ProjectAnalyser::CopyProjectStructure(module_.directory, typed, source);
    };
    if (!enter_name(*t.prompt, proposal, kCopyNameLimit, copy, name))
        return;
    OnProjectAdded(name);
    BuildProjectList();
    SelectProjectRow(name);
}

void AnalyserProjects::DeleteProjects() {
    int first = 0;
    const std::vector<std::wstring> names = ChosenProjects(first);
    if (names.empty())
        return;
    if (!ask_delete_chosen(names))
        return;
    // The folder name tells the deletion where the projects lie on the disc. With the flash
    // exchange off it is passed empty.
    DeleteWithProgress(IsFlashExchangeEnabled() ? module_.folderName : std::wstring(),
                       module_.directory, names);
    BuildProjectList();
    // The rows have moved up, so the index of the first deleted project now points at its
    // successor. With rows 0 to 4 and 1 and 2 deleted, row 1 is selected, which was row 3.
    SelectRowAt(first);
}

namespace {

// No chosen project is locked.
bool none_locked(const std::wstring& directory, const std::vector<std::wstring>& names) {
    // One locked project is enough to refuse the whole selection. The callers return without a
    // message and copy none of the names, so no partial export arises.
    for (const std::wstring& name : names)
        if (r6600::ProjectAnalyser::IsLocked(directory, name))
            return false;
    return true;
}

}  // namespace

void AnalyserProjects::ExportProjectsToDisc() {
    int first = 0;
    const std::vector<std::wstring> names = ChosenProjects(first);
    if (names.empty() || !none_locked(module_.directory, names))
        return;
    FlashTransfer* transfer = flash_transfer();
    if (transfer == nullptr)
        return;
    transfer->CopyToFlashWithProgress(module_.folderName, module_.directory, names);
    // The notes are renewed after the whole transfer, from the state of the disc and not from the
    // transfer's result.
    for (const std::wstring& name : names)
        UpdateDiscNote(name);
}

namespace {

void copy_projects(const std::vector<std::wstring>& names, const std::wstring& source,
                   const std::wstring& target, const std::wstring& title) {
    AnalyzerCopier copier;
    // The copier receives pointers to the caller's names and paths. They must outlive the dialog,
    // which holds here because DoModal returns before the caller's variables go.
    copier.Setup(&names, &source, &target);
    widgets::ProcessorsDlg dialog(title, &copier);
    dialog.DoModal();
}

}  // namespace

void AnalyserProjects::CopyProjectsToAnalyzer() {
    int first = 0;
    const std::vector<std::wstring> names = ChosenProjects(first);
    if (names.empty() || !none_locked(module_.directory, names))
        return;
    // Source and target differ only by the module's directory. The list is not rebuilt, because
    // the projects copied go to another directory than the one shown, or, started from the
    // analyser itself, the source is also the target.
    copy_projects(names, module_.directory, app_paths().analyser_dir,
                  texts::MenuAnalyzer().ExportToAnalyzer);
}

void AnalyserProjects::CopyProjectsToRunup() {
    int first = 0;
    const std::vector<std::wstring> names = ChosenProjects(first);
    if (names.empty() || !none_locked(module_.directory, names))
        return;
    copy_projects(names, module_.directory, app_paths().runup_dir,
                  texts::MenuAnalyzer().ExportToRunup);
}

void AnalyserProjects::OnProjectAdded(const std::wstring& name) {
    FlashTransfer* transfer = flash_transfer();
    if (!IsFlashExchangeEnabled() || transfer == nullptr)
        return;
    // Prepared first, so that the note read next already sees the folder.
    transfer->PrepareFlashDirectory(module_.folderName, name);
    UpdateDiscNote(name);
}

void AnalyserProjects::ExportProjectToDisc(const std::wstring& name) {
    FlashTransfer* transfer = flash_transfer();
    if (!IsFlashExchangeEnabled() || transfer == nullptr)
        return;
    transfer->CopyToFlashWithProgress(module_.folderName, module_.directory, {name});
    UpdateDiscNote(name);
}

void AnalyserProjects::AskExportToDisc(const std::wstring& name) {
    if (!IsFlashExchangeEnabled())
        return;
    // The rename is applied to the text before the project name is put in, so a project name that
    // happens to contain the renamed words stays as it is.
    const std::wstring question =
        fmt::sprintf(utils::to_next_generation_name(texts::Messages().LoadToKbxQuestion), name);
    if (widgets::ask_yes_no(question, L"") == widgets::kMsgYes)
        ExportProjectToDisc(name);
    else
        OnProjectAdded(name);
}

void AnalyserProjects::UpdateDiscNote(const std::wstring& name) {
    // Outside route mode or off the instrument's screen the rows carry no disc notes, so there is
    // nothing to renew. The list may also have been replaced by an opened project.
    if (!module_.route || !instrument_globals().IsVirtualWindowOff() || !IsProjectListShown())
        return;
    widgets::MySelectDlg& list = *screen_.MainList();
    for (unsigned i = 0; i < list.Count(); ++i) {
        MyListBoxCell* row = list.GetRow(i);
        if (row == nullptr || row->label != name)
            continue;
        const std::wstring disc = instrument_disc_path();
        const std::wstring note =
            disc.empty() ? std::wstring()
                         : route_disc_note(r6600::path_join(disc, module_.folderName), name);
        // The lock is read again here, since writing the disc note alone would wipe "locked" from
        // the row. A missing route on a locked project gives "✗, locked"; without a disc only
        // "locked" remains.
        row->note = with_lock_note(note, r6600::ProjectAnalyser::IsLocked(module_.directory, name));
        list.Invalidate();
        return;
    }
}

void AnalyserProjects::ExportToOnline() {
    if (!IsProjectListShown() || screen_.MainList()->Count() == 0 ||
        screen_.MainList()->HasCheckedItem())
        return;
    const std::wstring name = screen_.MainList()->GetSelectedText();
    const texts::MessagesSection& t = texts::Messages();
    r6600::ProjectAnalyser source;
    if (const r6600::Ret opened = source.Open(module_.directory, name, false);
        opened != r6600::NoError) {
        widgets::show_message(t.CannotOpen, fs_error_text(int(opened)));
        return;
    }
    const r6600::ProjectItem* root = source.GetRoot();
    const std::vector<r6600::ProjectItem*> measurements =
        root != nullptr ? source.GetChildren(uint32_t(root->id))
                        : std::vector<r6600::ProjectItem*>{};
    // The order of the two tests decides the message: a set without measurements is reported as
    // empty, while a root of another level is reported as the wrong level even when it has no
    // children.
    if (root == nullptr || (root->body.nodeType == r6600::NodePlace && measurements.empty())) {
        widgets::show_message(t.ErrReadingProject, t.EmptyProject);
        return;
    }
    if (root->body.nodeType != r6600::NodePlace) {
        widgets::show_message(t.ErrReadingProject, t.WrongLevel);
        return;
    }
    // The unit measures the set's measurements with the instrument's boards as they are set
    // now, every input enabled.
    Instrument& inst = instrument();
    r6600::UnitScript script;
    script.Clear();
    // The counts are set before any board or measurement is filled in, and both loops below stay
    // within them.
    script.SetCounts(int32_t(inst.moduleCount), int32_t(measurements.size()));
    script.projectName = name;
    for (uint32_t n = 0; n < inst.moduleCount; ++n) {
        r6600::BoardRecord board;
        board.sensorSetup = *inst.GetModuleSetup(n);
        board.acEnabled.fill(1);
        board.dcEnabled.fill(1);
        board.tachoEnabled = 1;
        script.SetBoard(n, board);
    }
    // The script keeps the order in which the set lists its children.
    for (uint32_t i = 0; i < measurements.size(); ++i)
        script.SetMeasurement(i, *measurements[i]);
    const std::wstring path = r6600::path_join(app_paths().data_dir, L"script.r51");
    if (const r6600::Ret saved = script.SaveVerified(path); saved != r6600::NoError)
        widgets::show_message(t.ErrReadingProject, fs_error_text(int(saved)));
}
