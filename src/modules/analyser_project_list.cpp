// The analyser screen's project list and the operations on whole projects.

#include "modules/analyser_project_list.h"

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
#include "engine/set_copier.h"
#include "modules/loading_notice.h"
#include "modules/name_entry.h"
#include "modules/route_galery.h"
#include "modules/route_preview_wnd.h"
#include "modules/screen_modul_analyser.h"
#include "online/unit_script.h"
#include "platform/ui/virtual_keys.h"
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

namespace {

constexpr wchar_t kImportMarker[] = L"script.kbx";
constexpr wchar_t kDiscMarker[] = L"script.kt7";
constexpr wchar_t kScript[] = L"script";

// The note of a project row without its lock part.
std::wstring level_note(const std::wstring& directory, const std::wstring& name,
                        const ProjectListMode& mode) {
    if (mode.route)
        return mode.discRouteFolder.empty() ? std::wstring()
                                            : route_disc_note(mode.discRouteFolder, name);
    if (!mode.analyser)
        return {};
    switch (r6600::ProjectAnalyser::ReadRootLevel(directory, name)) {
        case r6600::NodeRoot:
            return texts::MenuAnalyzer().Level2Shortcut;
        case r6600::NodeMachine:
            return texts::MenuAnalyzer().Level1Shortcut;
        default:
            return {};
    }
}

}  // namespace

// --- Rows ----------------------------------------------------------------------------------

std::wstring project_mark(uint8_t flags) {
    const bool second = (flags & 0x02) != 0;
    if ((flags & 0x01) != 0)
        return second ? L"!" : L"\u2713";
    if ((flags & 0x04) != 0)
        return second ? L"!" : L"\u2022";
    return {};
}

std::wstring route_disc_note(const std::wstring& discRouteFolder, const std::wstring& name) {
    const std::wstring folder = r6600::path_join(discRouteFolder, name);
    if (!r6600::is_directory(folder) || r6600::path_exists(r6600::path_join(folder, kDiscMarker)))
        return L"\u2717";
    return {};
}

std::wstring with_lock_note(std::wstring note, bool locked) {
    if (!locked)
        return note;
    const std::wstring& word = texts::MenuAnalyzer().locked;
    return note.empty() ? word : note + L", " + word;
}

std::vector<ProjectListRow> read_project_list(const std::wstring& directory,
                                              const ProjectListMode& mode) {
    // Folders marked "error.kt7" are deleted by the listing; links are left out.
    std::vector<r6600::FindData> entries;
    r6600::list_valid_subdirs(entries, directory, {}, L"*");
    std::vector<std::wstring> names;
    for (const r6600::FindData& entry : entries) {
        const std::wstring folder = r6600::path_join(directory, entry.name);
        // A link of that name is removed as a link, never followed.
        r6600::remove_marker_file(folder, kImportMarker);
        names.push_back(entry.name);
    }
    utils::sort_texts(names);

    std::vector<ProjectListRow> rows;
    rows.reserve(names.size());
    for (const std::wstring& name : names) {
        ProjectListRow row;
        row.name = name;
        row.noticesMark = notices_marker(r6600::ProjectAnalyser::HasRootNotice(directory, name));
        uint8_t flags = 0;
        if (mode.route) {
            r6600::ProjectInfo info;
            r6600::ProjectAnalyser::ReadInfo(directory, name, info);
            flags = info.flags;
        }
        row.note = with_lock_note(level_note(directory, name, mode),
                                  r6600::ProjectAnalyser::IsLocked(directory, name));
        row.mark = project_mark(flags);
        const std::wstring script = r6600::path_join(r6600::path_join(directory, name), kScript);
        if (r6600::path_exists(script))
            utils::get_file_local_time(script, row.time);
        else
            row.time = r6600::local_time_now();
        rows.push_back(std::move(row));
    }
    return rows;
}

void AnalyserProjectList::AddMenuItem(const std::wstring& label) {
    ListRowSpec spec;
    spec.label = label;
    list_.AddRow(spec);
}

void AnalyserProjectList::AddProject(const ProjectListRow& row) {
    ListRowSpec spec;
    spec.label = row.name;
    spec.mark = row.mark;
    spec.note = row.note;
    spec.suffix = row.noticesMark;
    spec.userData = uint64_t(row.time);
    list_.AddRow(spec);
}

// --- The screen's list ---------------------------------------------------------------------

bool ScreenModulAnalyser::IsProjectListShown() const {
    return MainList() != nullptr && MainList()->GetDlgCtrlID() == kProjectListId;
}

void ScreenModulAnalyser::BuildProjectList() {
    if (!CanClose())
        return;
    LoadingNotice loading;
    EndListWindows();
    if (!ReplaceContentWithList(kProjectListId) || MainList() == nullptr)
        return;
    widgets::MySelectDlg& list = *MainList();
    list.title = listTitle != nullptr ? *listTitle : std::wstring();
    list.dateFlag = true;
    list.enterCaption = texts::Buttons().Ok;
    list.escCaption = texts::Menu().MainScreen;
    // "OK" (ENTER) opens the row's project, "Main\nScreen" (ESC) leaves the module.
    list.allowedKeys = {ui::VK_RETURN, ui::VK_ESCAPE};
    if (kindWord != nullptr) {
        list.ownKeys[widgets::MySelectDlg::kOwnF5] = 1;
        list.ownCaptions[widgets::MySelectDlg::kOwnF5] = *kindWord;
    }

    ProjectListMode mode;
    mode.route = IsRouteMode();
    mode.analyser = IsAnalyserMode();
    if (mode.route && instrument_globals().IsVirtualWindowOff()) {
        const std::wstring disc = instrument_disc_path();
        if (!disc.empty())
            mode.discRouteFolder = r6600::path_join(disc, directoryName);
    }
    AnalyserProjectList rows(list);
    if (!moduleDirectory.empty()) {
        for (const ProjectListRow& row : read_project_list(moduleDirectory, mode))
            rows.AddProject(row);
    }
    if (list.Count() > 0 && list.CurrentIndex() >= list.Count())
        list.SelectClamped(0);
    RefreshLayout();
}

void ScreenModulAnalyser::SelectProjectRow(const std::wstring& name) {
    if (IsProjectListShown())
        MainList()->SelectByText(name);
}

std::vector<std::wstring> ScreenModulAnalyser::ChosenProjects(int& first) const {
    std::vector<std::wstring> names;
    first = 0;
    if (IsProjectListShown() && MainList()->Count() > 0)
        MainList()->GetCheckedTexts(names, first);
    return names;
}

ScreenModulAnalyser::LevelTemplate ScreenModulAnalyser::GetLevelTemplate(int32_t level) const {
    texts::MenuSection& menu = texts::Menu();
    texts::MessagesSection& messages = texts::Messages();
    const bool route = IsRouteMode();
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
            return {};
    }
    t.item = &itemTemplates[size_t(level)];
    return t;
}

namespace {

// The checks before a typed project name reaches the disk: one plain name (also when
// typed on a keyboard that offers the excluded characters), and not taken in any letter
// case (the disc cannot hold both).
r6600::Ret check_new_name(const std::wstring& directory, const std::wstring& name) {
    if (!r6600::is_valid_name(name))
        return r6600::InvalidName;
    if (utils::name_taken_in(directory, name))
        return r6600::ItemExists;
    return r6600::NoError;
}

}  // namespace

void ScreenModulAnalyser::NewProject(int32_t level) {
    if (!IsProjectListShown())
        return;
    const LevelTemplate t = GetLevelTemplate(level);
    if (t.item == nullptr || moduleName == nullptr)
        return;
    const std::wstring proposal = make_numbered_name(moduleDirectory, *moduleName);
    std::wstring name;
    const r6600::ProjectItem item = *t.item;
    auto create = [this, &item](const std::wstring& typed) {
        if (r6600::Ret r = check_new_name(moduleDirectory, typed); r != r6600::NoError)
            return r;
        return r6600::ProjectAnalyser::CreateProject(moduleDirectory, typed, item);
    };
    if (!enter_name(*t.prompt, proposal, kNewNameLimit, create, name))
        return;
    OnProjectAdded(name);
    BuildProjectList();
    SelectProjectRow(name);
}

void ScreenModulAnalyser::CopyProject() {
    if (!IsProjectListShown() || MainList()->Count() == 0 || MainList()->HasCheckedItem())
        return;
    const std::wstring source = MainList()->GetSelectedText();
    const LevelTemplate t =
        GetLevelTemplate(r6600::ProjectAnalyser::ReadRootLevel(moduleDirectory, source));
    if (t.item == nullptr)
        return;  // an unreadable project is not copied
    const std::wstring proposal = make_numbered_name(moduleDirectory, source + L"_copy");
    std::wstring name;
    auto copy = [this, &source](const std::wstring& typed) {
        if (r6600::Ret r = check_new_name(moduleDirectory, typed); r != r6600::NoError)
            return r;
        return r6600::ProjectAnalyser::CopyProjectStructure(moduleDirectory, typed, source);
    };
    if (!enter_name(*t.prompt, proposal, kCopyNameLimit, copy, name))
        return;
    OnProjectAdded(name);
    BuildProjectList();
    SelectProjectRow(name);
}

void ScreenModulAnalyser::DeleteProjects() {
    int first = 0;
    const std::vector<std::wstring> names = ChosenProjects(first);
    if (names.empty())
        return;
    const std::wstring question =
        names.size() == 1
            ? fmt::sprintf(L"%s %s?", texts::Messages().Delete, names.front())
            : fmt::sprintf(texts::Messages().DeleteItems, int(names.size()));
    if (widgets::ask_yes_no(question, L"") != widgets::kMsgYes)
        return;
    DeleteWithProgress(IsFlashExchangeEnabled() ? directoryName : std::wstring(), moduleDirectory,
                       names);
    BuildProjectList();
    SelectMainRowAt(first);
}

namespace {

// No chosen project is locked.
bool none_locked(const std::wstring& directory, const std::vector<std::wstring>& names) {
    for (const std::wstring& name : names)
        if (r6600::ProjectAnalyser::IsLocked(directory, name))
            return false;
    return true;
}

}  // namespace

void ScreenModulAnalyser::ExportProjectsToDisc() {
    int first = 0;
    const std::vector<std::wstring> names = ChosenProjects(first);
    if (names.empty() || !none_locked(moduleDirectory, names))
        return;
    FlashTransfer* transfer = flash_transfer();
    if (transfer == nullptr)
        return;
    transfer->CopyToFlashWithProgress(directoryName, moduleDirectory, names);
    for (const std::wstring& name : names)
        UpdateDiscNote(name);
}

namespace {

void copy_projects(const std::vector<std::wstring>& names, const std::wstring& source,
                   const std::wstring& target, const std::wstring& title) {
    AnalyzerCopier copier;
    copier.Setup(&names, &source, &target);
    widgets::ProcessorsDlg dialog(title, &copier);
    dialog.DoModal();
}

}  // namespace

void ScreenModulAnalyser::CopyProjectsToAnalyzer() {
    int first = 0;
    const std::vector<std::wstring> names = ChosenProjects(first);
    if (names.empty() || !none_locked(moduleDirectory, names))
        return;
    copy_projects(names, moduleDirectory, app_paths().analyser_dir,
                  texts::MenuAnalyzer().ExportToAnalyzer);
}

void ScreenModulAnalyser::CopyProjectsToRunup() {
    int first = 0;
    const std::vector<std::wstring> names = ChosenProjects(first);
    if (names.empty() || !none_locked(moduleDirectory, names))
        return;
    copy_projects(names, moduleDirectory, app_paths().runup_dir,
                  texts::MenuAnalyzer().ExportToRunup);
}

void ScreenModulAnalyser::CopySetsToRunup() {
    r6600::ProjectAnalyser* tree = project.GetActualTree();
    if (tree == nullptr || !IsItemListShown() || MainList()->Count() == 0)
        return;
    std::vector<int> chosen;
    int first = 0;
    MainList()->GetCheckedIds(chosen, first);
    std::vector<uint32_t> ids;
    for (int id : chosen)
        if (id >= 0)
            ids.push_back(uint32_t(id));
    if (ids.empty())
        return;
    const std::wstring target = app_paths().runup_dir;
    SetCopier copier;
    copier.Setup(&ids, tree, &target);
    widgets::ProcessorsDlg dialog(texts::MenuAnalyzer().ExportToRunup, &copier);
    dialog.DoModal();
}

void ScreenModulAnalyser::OnProjectAdded(const std::wstring& name) {
    FlashTransfer* transfer = flash_transfer();
    if (!IsFlashExchangeEnabled() || transfer == nullptr)
        return;
    transfer->PrepareFlashDirectory(directoryName, name);
    UpdateDiscNote(name);
}

void ScreenModulAnalyser::ExportProjectToDisc(const std::wstring& name) {
    FlashTransfer* transfer = flash_transfer();
    if (!IsFlashExchangeEnabled() || transfer == nullptr)
        return;
    transfer->CopyToFlashWithProgress(directoryName, moduleDirectory, {name});
    UpdateDiscNote(name);
}

void ScreenModulAnalyser::AskExportToDisc(const std::wstring& name) {
    if (!IsFlashExchangeEnabled())
        return;
    const std::wstring question = fmt::sprintf(
        utils::to_next_generation_name(texts::Messages().LoadToKbxQuestion), name);
    if (widgets::ask_yes_no(question, L"") == widgets::kMsgYes)
        ExportProjectToDisc(name);
    else
        OnProjectAdded(name);
}

void ScreenModulAnalyser::UpdateDiscNote(const std::wstring& name) {
    if (!IsRouteMode() || !instrument_globals().IsVirtualWindowOff() || !IsProjectListShown())
        return;
    widgets::MySelectDlg& list = *MainList();
    for (unsigned i = 0; i < list.Count(); ++i) {
        MyListBoxCell* row = list.GetRow(i);
        if (row == nullptr || row->label != name)
            continue;
        const std::wstring disc = instrument_disc_path();
        const std::wstring note =
            disc.empty() ? std::wstring()
                         : route_disc_note(r6600::path_join(disc, directoryName), name);
        row->note = with_lock_note(note, r6600::ProjectAnalyser::IsLocked(moduleDirectory, name));
        list.Invalidate();
        return;
    }
}

void ScreenModulAnalyser::ExportToOnline() {
    if (!IsProjectListShown() || MainList()->Count() == 0 || MainList()->HasCheckedItem())
        return;
    const std::wstring name = MainList()->GetSelectedText();
    const texts::MessagesSection& t = texts::Messages();
    r6600::ProjectAnalyser source;
    if (const r6600::Ret opened = source.Open(moduleDirectory, name, false);
        opened != r6600::NoError) {
        widgets::show_message(t.CannotOpen, fs_error_text(int(opened)));
        return;
    }
    const r6600::ProjectItem* root = source.GetRoot();
    const std::vector<r6600::ProjectItem*> measurements =
        root != nullptr ? source.GetChildren(uint32_t(root->id)) : std::vector<r6600::ProjectItem*>{};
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
    for (uint32_t i = 0; i < measurements.size(); ++i)
        script.SetMeasurement(i, *measurements[i]);
    const std::wstring path = r6600::path_join(app_paths().data_dir, L"script.r51");
    if (const r6600::Ret saved = script.SaveVerified(path); saved != r6600::NoError)
        widgets::show_message(t.ErrReadingProject, fs_error_text(int(saved)));
}
