// The analyser screen's maintenance commands: renaming projects and items, clearing measured
// data and check marks, the notices of a project, locking and unlocking projects, and
// clearing the data that the graph page shows.

#include "modules/analyser_maintenance.h"

#include "core/paths.h"
#include "core/text_utils.h"
#include "graphs/graph_page.h"
#include "graphs/trend_state.h"
#include "modules/analyser_item_list.h"
#include "modules/analyser_projects.h"
#include "modules/analyser_screen_port.h"
#include "modules/analyser_session.h"
#include "modules/analyser_trend_list.h"
#include "modules/name_entry.h"
#include "shell/screen.h"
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

// Runs one-shot commands on whatever the analyser screen currently shows: project folders, rows of
// the item list, or the graph page. Projects on the project list are handled by directory and name
// through static storage calls, while items and measured sets go through the session's project
// holder. Commands on several chosen rows collect the names or ids first, work through them one at
// a time and stop at the first failure, then rebuild the list so that it also reflects the entries
// already done. The two renames loop until a name is accepted, left unchanged or cancelled.
constexpr int kNameLimit = 49;

}  // namespace

// --- Projects --------------------------------------------------------------------------------

void AnalyserMaintenance::RenameProject() {
    // Renaming works on the selected row alone, so checked rows end the command: with several
    // marked it would be unclear which project the typed name is for.
    if (!projects_.IsProjectListShown() || screen_.MainList()->Count() == 0 ||
        screen_.MainList()->HasCheckedItem())
        return;
    const std::wstring old = screen_.MainList()->GetSelectedText();
    if (r6600::ProjectAnalyser::IsLocked(projects_.Directory(), old))
        return;
    // The template of the project's root level supplies the prompt. A root level without a
    // template has no prompt to show, and the project is then not renamed.
    const AnalyserProjects::LevelTemplate t = projects_.GetLevelTemplate(
        r6600::ProjectAnalyser::ReadRootLevel(projects_.Directory(), old));
    if (t.item == nullptr)
        return;
    // The name lives outside the loop, so after a refusal the dialog opens again with the text
    // just typed, not with the old name.
    std::wstring name = old;
    for (;;) {
        if (!ask_name(*t.prompt, name, kNameLimit))
            return;
        if (name == old)
            return;
        // The typed name becomes a folder (a PC keyboard types "/" and ".."), not taken in
        // any letter case, this project's own other spelling included.
        r6600::Ret r = utils::check_new_name(projects_.Directory(), name);
        // The folder is touched only once the name has passed the check. This call takes the new
        // name first and the old one second, the reverse of RenameOnDisc below; swapping them
        // would look for a folder that does not exist yet.
        if (r == r6600::NoError)
            r = r6600::rename_project_dir(projects_.Directory(), name, old);
        if (r != r6600::NoError) {
            widgets::show_message(fs_error_text(int(r)), L"");
            continue;
        }
        // The disc is asked only while the flash exchange is enabled. The local folder has already
        // been renamed here, which is why a refusal has to turn it back by the same call with the
        // names exchanged.
        if (IsFlashExchangeEnabled() && !RenameOnDisc(projects_.FolderName(), old, name)) {
            // The copy on the disc keeps the old name: so does the project.
            r6600::rename_project_dir(projects_.Directory(), old, name);
            continue;
        }
        projects_.BuildProjectList();
        // The row is found by its new name, because the old text is no longer in the rebuilt list.
        projects_.SelectProjectRow(name);
        return;
    }
}

// Clears the measured data of the chosen projects. Locks are tested for the whole choice before
// anything is asked or cleared, so the command either starts with every project unlocked or does
// nothing.
void AnalyserMaintenance::ClearProjectsData() {
    int first = 0;
    const std::vector<std::wstring> names = projects_.ChosenProjects(first);
    if (names.empty())
        return;
    // One locked project stops the command for all: with three chosen and the second locked, the
    // first is not cleared either.
    for (const std::wstring& name : names)
        if (r6600::ProjectAnalyser::IsLocked(projects_.Directory(), name))
            return;
    if (!ask_clear_chosen(names))
        return;
    {
        // The block ends the life of the progress window before the list is rebuilt below it.
        widgets::NotifyProgress progress;
        progress.Begin(texts::Messages().Clearing, false, true, 0, 100);
        for (size_t i = 0; i < names.size(); ++i) {
            const r6600::Ret r =
                r6600::ProjectAnalyser::ClearProjectData(projects_.Directory(), names[i]);
            if (r != r6600::NoError) {
                // The progress ends before the message, so that the two windows are not up
                // together. Projects cleared before this one stay cleared.
                progress.End();
                widgets::show_message_lines(texts::Messages().CannotClearItem,
                                            {fs_error_text(int(r))});
                break;
            }
            // Reported for each project right after it was cleared; the one that failed has left
            // the loop and is not reported.
            projects_.OnProjectAdded(names[i]);
            // Counts finished projects: three of them give 33, 66 and 100. The list of names is
            // not empty here, so the division is always defined.
            progress.SetPercent(int((i + 1) * 100 / names.size()));
        }
        progress.EndAndFlushInput();
    }
    projects_.BuildProjectList();
    // The index was taken before the rebuild and is clamped to the rows now present, so the
    // selection stays near the place the user worked at.
    itemList_.SelectMainRowAt(first);
}

void AnalyserMaintenance::ClearProjectsChecks() {
    int first = 0;
    const std::vector<std::wstring> names = projects_.ChosenProjects(first);
    if (names.empty())
        return;
    for (const std::wstring& name : names) {
        // Projects are handled in the order chosen. A failure ends the loop but not the method, so
        // the list below is rebuilt with the marks already cleared.
        const r6600::Ret r =
            r6600::ProjectAnalyser::ClearProjectChecks(projects_.Directory(), name);
        if (r != r6600::NoError) {
            widgets::show_message_lines(texts::Messages().CannotClearItem, {fs_error_text(int(r))});
            break;
        }
        projects_.OnProjectAdded(name);
    }
    projects_.BuildProjectList();
    itemList_.SelectMainRowAt(first);
}

void AnalyserMaintenance::EditProjectNotices() {
    if (!projects_.IsProjectListShown() || screen_.MainList()->Count() == 0 ||
        screen_.MainList()->HasCheckedItem())
        return;
    const std::wstring name = screen_.MainList()->GetSelectedText();
    if (r6600::ProjectAnalyser::IsLocked(projects_.Directory(), name))
        return;
    r6600::ProjectItem root;
    // The project is not open in the holder, so its root item is read from its folder. Its id is
    // what ties the notices to the project as a whole.
    if (!r6600::ProjectAnalyser::ReadRootItem(projects_.Directory(), name, root))
        return;
    bool changed = false;
    Screen::EditItemNotices(r6600::path_join(projects_.Directory(), name), root.id, name, changed,
                            0, 0);
    projects_.BuildProjectList();
    projects_.SelectProjectRow(name);
    // The export is offered only for a real change, and after the list is back with the project
    // selected.
    if (changed)
        projects_.AskExportToDisc(name);
}

// Locks or unlocks the chosen projects after a single number entry for all of them; accepting the
// dialog is what counts.
void AnalyserMaintenance::LockProjects(bool lock) {
    int first = 0;
    const std::vector<std::wstring> names = projects_.ChosenProjects(first);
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
        const r6600::Ret r = lock ? r6600::ProjectAnalyser::CreateLock(projects_.Directory(), name)
                                  : r6600::ProjectAnalyser::RemoveLock(projects_.Directory(), name);
        // Projects handled before the failing one keep their new lock state, and the rebuilt list
        // shows it.
        if (r != r6600::NoError) {
            widgets::show_message(fs_error_text(int(r)), L"");
            break;
        }
    }
    projects_.BuildProjectList();
    itemList_.SelectMainRowAt(first);
}

// --- Items -----------------------------------------------------------------------------------

void AnalyserMaintenance::RenameItem() {
    if (!itemList_.IsItemListShown() || screen_.MainList()->Count() == 0 ||
        screen_.MainList()->HasCheckedItem())
        return;
    // The selected row's id leads to the item in the open project. The pointer belongs to the
    // holder, so the id and the old name are copied from it before the rename.
    const r6600::ProjectItem* item =
        session_.Project().FindChild(uint32_t(screen_.MainList()->GetSelectedId()));
    if (item == nullptr)
        return;
    const texts::MessagesSection& t = texts::Messages();
    if (AnalyserItemList::IsFromDatabase(*item)) {
        widgets::show_message(t.CannotRenameItem, t.CannotRenameKbxItems);
        return;
    }
    // The prompt depends on the kind of the item, and a kind without a template cannot be renamed
    // here.
    const AnalyserProjects::LevelTemplate level = projects_.GetLevelTemplate(item->body.nodeType);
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
        // A fresh list for each attempt, so a second refusal does not repeat the messages of the
        // first.
        std::vector<std::wstring> errors;
        if (session_.Project().RenameItem(uint32_t(id), name, errors))
            break;
        widgets::show_message_lines(t.CannotRenameItem, errors);
    }
    itemList_.BuildItemList();
    // The id is unaffected by the new name, so it finds the row again wherever the rebuild put it.
    itemList_.SelectItemRow(id);
}

// Deletes the readings of the chosen items while the items themselves stay in the project.
void AnalyserMaintenance::ClearItemsData() {
    if (!itemList_.IsItemListShown() || screen_.MainList()->Count() == 0)
        return;
    std::vector<int> ids;
    int first = 0;
    screen_.MainList()->GetCheckedIds(ids, first);
    if (ids.empty())
        return;
    // Only the first item's name is looked up. The question receives the number and this name, for
    // example 3 and the name of the first of three; an id without a child gives an empty name.
    const r6600::ProjectItem* one = session_.Project().FindChild(uint32_t(ids.front()));
    const std::wstring name = one != nullptr ? item_name_text(one) : std::wstring();
    if (!ask_clear_chosen(ids.size(), name))
        return;
    for (int id : ids) {
        std::vector<std::wstring> errors;
        if (!session_.Project().DeleteReadings(uint32_t(id), errors)) {
            widgets::show_message_lines(texts::Messages().CannotClearItem, errors);
            break;
        }
    }
    itemList_.BuildItemList();
    itemList_.SelectMainRowAt(first);
}

// --- The graph page --------------------------------------------------------------------------

void AnalyserMaintenance::ClearGraphData() {
    // A set opened as a single measurement is left out, as are a page without a set and a set
    // without a page.
    if (!session_.Page() || session_.Project().GetActualSet() == nullptr ||
        session_.Project().GetActualSet()->IsSingle())
        return;
    const bool trend = trend_state().trendMode == 1;
    // The name in the question depends on the mode, so the user confirms what the trend or the
    // actual view shows. An empty name means there is nothing to ask about.
    const std::wstring name = session_.Project().GetShownName(trend);
    if (name.empty())
        return;
    if (!ask_clear_chosen(1, name))
        return;
    // With the trend list up, the view is first switched to the graphs and the set's readings are
    // cleared. In trend mode without that list, the history data is cleared instead. Outside trend
    // mode the set's readings are cleared with no switch of view.
    if (trend && screen_.SecondList() != nullptr &&
        screen_.SecondList()->GetDlgCtrlID() == AnalyserTrendList::kTrendListId) {
        port_.ShowGraphs();
        session_.Project().ClearSetReadings(false);
    } else if (trend) {
        session_.Project().ClearHistoryData();
    } else {
        session_.Project().ClearSetReadings(false);
    }
    // The page is tested again because the calls above may have changed what is shown.
    if (session_.Page())
        session_.Page()->RefreshAll(false);
}

void AnalyserMaintenance::ClearLastGraphData() {
    if (!session_.Page())
        return;
    if (widgets::ask_yes_no(texts::MenuProject().ClearLastDataQuestion, L"") != widgets::kMsgYes)
        return;
    widgets::NotifyProgress clearing;
    clearing.Begin(texts::Messages().Clearing, false, false, 0, 100);
    session_.Page()->ClearLastData();
    clearing.EndAndFlushInput();
}

// --- Notices of items and sets ---------------------------------------------------------------

void AnalyserMaintenance::EditItemNotices() {
    if (session_.Project().GetActualTree() == nullptr || !itemList_.IsItemListShown() ||
        screen_.MainList()->Count() == 0 || screen_.MainList()->HasCheckedItem())
        return;
    const r6600::ProjectItem* node = session_.Project().GetActualNode();
    const int id = screen_.MainList()->GetSelectedId();
    if (node == nullptr || id < 0)
        return;
    // The title joins the parent's name and the row's text: a row "Bearing" under "Pump" is shown
    // as "Pump/Bearing".
    const std::wstring title = item_name_text(node) + L"/" + screen_.MainList()->GetSelectedText();
    bool changed = false;
    Screen::EditItemNotices(session_.Project().GetProjectPath(), id, title, changed, 0, 0);
    if (!changed)
        return;
    // The notices are edited by path and id, past the holder, so the holder is told of the change
    // here, before the list is rebuilt from it.
    session_.Project().MarkChanged();
    itemList_.BuildItemList();
    itemList_.SelectItemRow(id);
}

void AnalyserMaintenance::EditSetNotices() {
    if (session_.Project().GetActualTree() == nullptr ||
        session_.Project().GetActualSet() == nullptr) {
        widgets::show_message(L"", texts::Messages().NoSetLoaded);
        return;
    }
    // Stays -1 when no target is found, for example in a flat project without a page, and the
    // command then ends quietly below.
    int32_t id = -1;
    std::wstring title;
    if (session_.Project().IsStructured()) {
        const r6600::ProjectItem* place = session_.Project().GetActualSetEnvironment();
        id = place != nullptr ? place->id : -1;
        title = session_.Project().GetSetTitle();
    } else if (session_.Page()) {
        id = session_.Page()->GetSelectedItemId();
        title = session_.Project().GetProjectName();
    }
    if (id < 0)
        return;
    bool changed = false;
    Screen::EditItemNotices(session_.Project().GetProjectPath(), id, title, changed, 0, 0);
    if (changed)
        session_.Project().MarkChanged();
}

// --- Menu rows -------------------------------------------------------------------------------

bool AnalyserMaintenance::HasMaintenanceOperation(AnalyserMenuState::Content content, int32_t id) {
    using Content = AnalyserMenuState::Content;
    // The same id can belong to one content and not to another: 30 is accepted on both graph
    // pages, 31 on the trend page alone. Unlisted contents run nothing from here.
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
