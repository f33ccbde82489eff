// The analyser screen's maintenance commands: renaming projects and items, clearing measured
// data and check marks, the notices of a project, locking and unlocking projects, and
// clearing the data that the graph page shows.

#include "modules/analyser_maintenance.h"


#include "core/paths.h"
#include "core/text_utils.h"
#include "graphs/graph_page.h"
#include "graphs/trend_state.h"
#include "modules/name_entry.h"
#include "modules/screen_modul_analyser.h"
#include "storage/project_analyser.h"
#include "system/file_operations.h"
#include "system/text_helpers.h"
#include "system/text_tools.h"
#include "texts/common_texts.h"
#include "texts/composite_names.h"
#include "texts/interface_error_texts.h"
#include "texts/menu_texts.h"
#include "texts/message_texts.h"
#include "tools/disc_tasks.h"
#include "tools/flash_exchange.h"
#include "widgets/msg_dlg.h"
#include "widgets/notify_wnd.h"
#include "widgets/select_dlg.h"
#include "widgets/text_edit_dlg.h"

namespace {

constexpr int kNameLimit = 49;

}  // namespace

// --- Projects --------------------------------------------------------------------------------

void AnalyserMaintenance::RenameProject() {
    if (!screen_.projects.IsProjectListShown() || screen_.MainList()->Count() == 0 ||
        screen_.MainList()->HasCheckedItem())
        return;
    const std::wstring old = screen_.MainList()->GetSelectedText();
    if (r6600::ProjectAnalyser::IsLocked(screen_.projects.Directory(), old))
        return;
    const AnalyserProjects::LevelTemplate t = screen_.projects.GetLevelTemplate(
        r6600::ProjectAnalyser::ReadRootLevel(screen_.projects.Directory(), old));
    if (t.item == nullptr)
        return;
    std::wstring name = old;
    for (;;) {
        if (!ask_name(*t.prompt, name, kNameLimit))
            return;
        if (name == old)
            return;
        // The typed name becomes a folder (a PC keyboard types "/" and ".."); and no two
        // projects may differ only in letter case, except this project's own new spelling.
        r6600::Ret r = r6600::NoError;
        if (!r6600::is_valid_name(name))
            r = r6600::InvalidName;
        else if (!utils::equal_no_case(name, old) &&
                 utils::name_taken_in(screen_.projects.Directory(), name))
            r = r6600::ItemExists;
        else
            r = r6600::rename_project_dir(screen_.projects.Directory(), name, old);
        if (r != r6600::NoError) {
            widgets::show_message(fs_error_text(int(r)), L"");
            continue;
        }
        if (IsFlashExchangeEnabled() && !RenameOnDisc(screen_.projects.FolderName(), old, name)) {
            // The copy on the disc keeps the old name: so does the project.
            r6600::rename_project_dir(screen_.projects.Directory(), old, name);
            continue;
        }
        screen_.projects.BuildProjectList();
        screen_.projects.SelectProjectRow(name);
        return;
    }
}

void AnalyserMaintenance::ClearProjectsData() {
    int first = 0;
    const std::vector<std::wstring> names = screen_.projects.ChosenProjects(first);
    if (names.empty())
        return;
    for (const std::wstring& name : names)
        if (r6600::ProjectAnalyser::IsLocked(screen_.projects.Directory(), name))
            return;
    if (!ask_clear_chosen(names))
        return;
    {
        widgets::NotifyProgress progress;
        progress.Begin(texts::Messages().Clearing, false, true, 0, 100);
        for (size_t i = 0; i < names.size(); ++i) {
            const r6600::Ret r =
                r6600::ProjectAnalyser::ClearProjectData(screen_.projects.Directory(), names[i]);
            if (r != r6600::NoError) {
                progress.End();
                widgets::show_message_lines(texts::Messages().CannotClearItem,
                                            {fs_error_text(int(r))});
                break;
            }
            screen_.projects.OnProjectAdded(names[i]);
            progress.SetPercent(int((i + 1) * 100 / names.size()));
        }
        progress.EndAndFlushInput();
    }
    screen_.projects.BuildProjectList();
    screen_.itemList.SelectMainRowAt(first);
}

void AnalyserMaintenance::ClearProjectsChecks() {
    int first = 0;
    const std::vector<std::wstring> names = screen_.projects.ChosenProjects(first);
    if (names.empty())
        return;
    for (const std::wstring& name : names) {
        const r6600::Ret r =
            r6600::ProjectAnalyser::ClearProjectChecks(screen_.projects.Directory(), name);
        if (r != r6600::NoError) {
            widgets::show_message_lines(texts::Messages().CannotClearItem, {fs_error_text(int(r))});
            break;
        }
        screen_.projects.OnProjectAdded(name);
    }
    screen_.projects.BuildProjectList();
    screen_.itemList.SelectMainRowAt(first);
}

void AnalyserMaintenance::EditProjectNotices() {
    if (!screen_.projects.IsProjectListShown() || screen_.MainList()->Count() == 0 ||
        screen_.MainList()->HasCheckedItem())
        return;
    const std::wstring name = screen_.MainList()->GetSelectedText();
    if (r6600::ProjectAnalyser::IsLocked(screen_.projects.Directory(), name))
        return;
    r6600::ProjectItem root;
    if (!r6600::ProjectAnalyser::ReadRootItem(screen_.projects.Directory(), name, root))
        return;
    bool changed = false;
    Screen::EditItemNotices(r6600::path_join(screen_.projects.Directory(), name), root.id, name,
                            changed, 0, 0);
    screen_.projects.BuildProjectList();
    screen_.projects.SelectProjectRow(name);
    if (changed)
        screen_.projects.AskExportToDisc(name);
}

void AnalyserMaintenance::LockProjects(bool lock) {
    int first = 0;
    const std::vector<std::wstring> names = screen_.projects.ChosenProjects(first);
    if (names.empty())
        return;
    // The number shown is a confirmation the user repeats, not a secret: the entry is not
    // compared with it.
    widgets::CTextEditDlg entry(
        utils::format_text(texts::Common().Enter.c_str(), std::to_wstring(kLockNumber)), L"", 3,
        L"", widgets::CTextEditDlg::Number);
    if (entry.DoModal() != widgets::kDialogAccepted)
        return;
    for (const std::wstring& name : names) {
        const r6600::Ret r =
            lock ? r6600::ProjectAnalyser::CreateLock(screen_.projects.Directory(), name)
                 : r6600::ProjectAnalyser::RemoveLock(screen_.projects.Directory(), name);
        if (r != r6600::NoError) {
            widgets::show_message(fs_error_text(int(r)), L"");
            break;
        }
    }
    screen_.projects.BuildProjectList();
    screen_.itemList.SelectMainRowAt(first);
}

// --- Items -----------------------------------------------------------------------------------

void AnalyserMaintenance::RenameItem() {
    if (!screen_.itemList.IsItemListShown() || screen_.MainList()->Count() == 0 ||
        screen_.MainList()->HasCheckedItem())
        return;
    const r6600::ProjectItem* item =
        screen_.project.FindChild(uint32_t(screen_.MainList()->GetSelectedId()));
    if (item == nullptr)
        return;
    const texts::MessagesSection& t = texts::Messages();
    if (AnalyserItemList::IsFromDatabase(*item)) {
        widgets::show_message(t.CannotRenameItem, t.CannotRenameKbxItems);
        return;
    }
    const AnalyserProjects::LevelTemplate level =
        screen_.projects.GetLevelTemplate(item->body.nodeType);
    if (level.item == nullptr)
        return;
    const int32_t id = item->id;
    const std::wstring old = item_name_text(item);
    std::wstring name = old;
    for (;;) {
        if (!ask_name(*level.prompt, name, kNameLimit))
            return;
        if (name == old)
            return;
        std::vector<std::wstring> errors;
        if (screen_.project.RenameItem(uint32_t(id), name, errors))
            break;
        widgets::show_message_lines(t.CannotRenameItem, errors);
    }
    screen_.itemList.BuildItemList();
    screen_.itemList.SelectItemRow(id);
}

void AnalyserMaintenance::ClearItemsData() {
    if (!screen_.itemList.IsItemListShown() || screen_.MainList()->Count() == 0)
        return;
    std::vector<int> ids;
    int first = 0;
    screen_.MainList()->GetCheckedIds(ids, first);
    if (ids.empty())
        return;
    const r6600::ProjectItem* one = screen_.project.FindChild(uint32_t(ids.front()));
    const std::wstring name = one != nullptr ? item_name_text(one) : std::wstring();
    if (!ask_clear_chosen(ids.size(), name))
        return;
    for (int id : ids) {
        std::vector<std::wstring> errors;
        if (!screen_.project.DeleteReadings(uint32_t(id), errors)) {
            widgets::show_message_lines(texts::Messages().CannotClearItem, errors);
            break;
        }
    }
    screen_.itemList.BuildItemList();
    screen_.itemList.SelectMainRowAt(first);
}

// --- The graph page --------------------------------------------------------------------------

void AnalyserMaintenance::ClearGraphData() {
    if (!screen_.graphPage || screen_.project.GetActualSet() == nullptr ||
        screen_.project.GetActualSet()->IsSingle())
        return;
    const bool trend = trend_state().trendMode == 1;
    const std::wstring name = screen_.project.GetShownName(trend);
    if (name.empty())
        return;
    if (!ask_clear_chosen(1, name))
        return;
    if (trend && screen_.SecondList() != nullptr &&
        screen_.SecondList()->GetDlgCtrlID() == AnalyserTrendList::kTrendListId) {
        screen_.ShowGraphs();
        screen_.project.ClearSetReadings(false);
    } else if (trend) {
        screen_.project.ClearHistoryData();
    } else {
        screen_.project.ClearSetReadings(false);
    }
    if (screen_.graphPage)
        screen_.graphPage->RefreshAll(false);
}

void AnalyserMaintenance::ClearLastGraphData() {
    if (!screen_.graphPage)
        return;
    if (widgets::ask_yes_no(texts::MenuProject().ClearLastDataQuestion, L"") != widgets::kMsgYes)
        return;
    widgets::NotifyProgress clearing;
    clearing.Begin(texts::Messages().Clearing, false, false, 0, 100);
    screen_.graphPage->ClearLastData();
    clearing.EndAndFlushInput();
}

// --- Notices of items and sets ---------------------------------------------------------------

void AnalyserMaintenance::EditItemNotices() {
    if (screen_.project.GetActualTree() == nullptr || !screen_.itemList.IsItemListShown() ||
        screen_.MainList()->Count() == 0 || screen_.MainList()->HasCheckedItem())
        return;
    const r6600::ProjectItem* node = screen_.project.GetActualNode();
    const int id = screen_.MainList()->GetSelectedId();
    if (node == nullptr || id < 0)
        return;
    const std::wstring title = item_name_text(node) + L"/" + screen_.MainList()->GetSelectedText();
    bool changed = false;
    Screen::EditItemNotices(screen_.project.GetProjectPath(), id, title, changed, 0, 0);
    if (!changed)
        return;
    screen_.project.MarkChanged();
    screen_.itemList.BuildItemList();
    screen_.itemList.SelectItemRow(id);
}

void AnalyserMaintenance::EditSetNotices() {
    if (screen_.project.GetActualTree() == nullptr || screen_.project.GetActualSet() == nullptr) {
        widgets::show_message(L"", texts::Messages().NoSetLoaded);
        return;
    }
    int32_t id = -1;
    std::wstring title;
    if (screen_.project.IsStructured()) {
        const r6600::ProjectItem* place = screen_.project.GetActualSetEnvironment();
        id = place != nullptr ? place->id : -1;
        title = screen_.project.GetSetTitle();
    } else if (screen_.graphPage) {
        id = screen_.graphPage->GetSelectedItemId();
        title = screen_.project.GetProjectName();
    }
    if (id < 0)
        return;
    bool changed = false;
    Screen::EditItemNotices(screen_.project.GetProjectPath(), id, title, changed, 0, 0);
    if (changed)
        screen_.project.MarkChanged();
}

// --- Menu rows -------------------------------------------------------------------------------

bool AnalyserMaintenance::HasMaintenanceOperation(AnalyserMenuState::Content content, int32_t id) {
    using Content = AnalyserMenuState::Content;
    switch (content) {
        case Content::ProjectList:
            return id == 6 || id == 8 || id == 9 || id == 10 || id == 49 || id == 50;
        case Content::TrendPage:
            return id == 30 || id == 31;
        case Content::ActualPage:
            return id == 30;
        default:
            return false;
    }
}
