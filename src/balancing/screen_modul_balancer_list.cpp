// The balancer screen's project list: the files of "KT7balancer" and their operations, with
// the copies on the instrument disc kept in step.

#include <algorithm>

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include "instrument/instrument_globals.h"
#include "balancing/balancer_converter.h"
#include "balancing/screen_modul_balancer.h"
#include "core/filesystem.h"
#include "core/log_sink.h"
#include "core/paths.h"
#include "core/safe_change.h"
#include "engine/meas_engine.h"
#include "modules/loading_notice.h"
#include "modules/name_entry.h"
#include "platform/ui/virtual_keys.h"
#include "shell/meas_status_manager.h"
#include "shell/screen_services.h"
#include "storage/project_analyser.h"
#include "system/app_paths.h"
#include "system/file_operations.h"
#include "system/flash_transfer.h"
#include "system/text_helpers.h"
#include "texts/button_texts.h"
#include "texts/interface_error_texts.h"
#include "texts/menu_texts.h"
#include "texts/message_texts.h"
#include "texts/module_texts.h"
#include "tools/disc_tasks.h"
#include "tools/flash_exchange.h"
#include "widgets/gui_long_process_dlg.h"
#include "widgets/msg_dlg.h"
#include "widgets/notify_wnd.h"
#include "widgets/select_dlg.h"
#include "widgets/text_edit_dlg.h"

namespace {

// Shared by the name entry for new and copied projects and by the rename dialog, so the same
// length limit holds for all three.
constexpr int kNameLength = 49;

// The name entry until the operation accepts a plain name not taken in any letter case
// (the flash drive mirrors the projects and cannot hold both files).
template <typename Operation>
bool ask_name(const std::wstring& directory, const std::wstring& text, Operation operation,
              std::wstring& accepted) {
    // The name check runs first, so the operation sees only names that passed it. Either failure
    // goes back to enter_name as a code, and by the time ask_name returns true the operation has
    // been carried out.
    auto plain = [&](const std::wstring& typed) {
        const r6600::Ret r = utils::check_new_name(directory, typed);
        return r == r6600::NoError ? operation(typed) : r;
    };
    return enter_name(texts::Messages().EnterName, text, kNameLength, plain, accepted);
}

}  // namespace

// The main list can be absent or belong to another dialog; the control id tells them apart.
// Callers test this before they touch MainList().
bool ScreenModulBalancer::IsProjectListShown() const {
    return MainList() != nullptr && MainList()->GetDlgCtrlID() == kProjectListId;
}

// Marked rows win; without marks the selected row alone is the choice. With nothing marked and row
// 2 selected, the result is that one name and first = 2. When the list is not shown or is empty,
// no names come back and first is -1, which callers must expect before using it as an index.
std::vector<std::wstring> ScreenModulBalancer::ChosenProjects(int& first) const {
    std::vector<std::wstring> names;
    first = -1;
    if (!IsProjectListShown() || MainList()->Count() == 0)
        return names;
    MainList()->GetCheckedTexts(names, first);
    if (names.empty()) {
        names.push_back(MainList()->GetSelectedText());
        first = int(MainList()->CurrentIndex());
    }
    return names;
}

// Rebuilds the rows from the directory. The operations that change files call it afterwards and
// then set the selection again themselves, by name or by index, because a refill does not know
// which project was meant.
void ScreenModulBalancer::FillProjectList() {
    Deactivate(false);
    LoadingNotice loading;
    widgets::MySelectDlg* shown = OpenProjectList(kProjectListId);
    if (shown == nullptr)
        return;
    widgets::MySelectDlg& list = *shown;
    // Rows are marked as the selection leaves them ("Multi"); the operations take the marked
    // rows, or the selected one.
    list.SetCheckOnSelect(true);
    std::vector<r6600::FindData> files;
    r6600::list_files_clean(files, ProjectDirectory());
    std::vector<std::wstring> names;
    // A project is a single file here, so directories are left out. The file name is the row text
    // and comes back through the list event as the name to open.
    for (const r6600::FindData& f : files)
        if (!f.IsDirectory())
            names.push_back(f.name);
    utils::sort_texts(names);
    for (const std::wstring& name : names) {
        // Preset so that the row has a defined time even if the lookup writes none; the row is
        // added either way.
        r6600::FILETIME time = 0;
        utils::get_file_local_time(r6600::path_join(ProjectDirectory(), name), time);
        list.AddTimedRow(name, time);
    }
    // The current index can lie past the end after files have gone: index 5 with 4 rows left falls
    // back to row 0. An empty list has nothing to select.
    if (list.Count() > 0 && list.CurrentIndex() >= list.Count())
        list.SelectClamped(0);
    RefreshLayout();
}

// True only when data_ holds the project. On false the user has already had a message or the
// conversion question, so callers add no error of their own. A conversion also ends in false: the
// list is refilled with the name selected, and the project is opened from there by a new list
// event.
bool ScreenModulBalancer::OpenProject(const std::wstring& name) {
    // Instructions still pending from the project before must not appear in this one.
    instructionsPending_ = false;
    bool opened = false;
    bool old = false;
    std::vector<std::wstring> errors;
    {
        // The inner block ends the loading notice before any of the questions or messages below
        // opens.
        LoadingNotice loading;
        // A name from the list, the disc or the start argument becomes a path: only a
        // plain name is opened.
        if (r6600::is_single_name_component(name))
            opened = data_.OpenProject(ProjectDirectory(), name, old, &errors);
        else
            errors.push_back(fs_error_text(int(r6600::InvalidName)));
    }
    if (opened) {
        utils::log_format(L"project \"%s\" opened", name);
        return true;
    }
    const texts::MessagesSection& m = texts::Messages();
    // An old file is not treated as an error: the user is offered the conversion, and declining it
    // ends without a further box.
    if (old) {
        if (widgets::ask_yes_no(m.Convert, L"") == widgets::kMsgYes) {
            widgets::GuiLongProcessDlg dialog;
            r6600::BalancerConverter converter(ProjectDirectory(), name, &dialog);
            dialog.SetProcess(m.Converting, &converter);
            dialog.DoModal();
            FillProjectList();
            if (IsProjectListShown())
                MainList()->SelectByText(name);
        }
        return false;
    }
    // Only the first collected error is shown, and the second text stays empty if none was
    // reported.
    widgets::show_message(m.CannotOpen, errors.empty() ? std::wstring() : errors.front());
    return false;
}

// Takes the run down before the project: countdown and status, then the engine, the timer and the
// windows, and the data last, so nothing still measures or draws when data_ closes. It may be
// called with no engine and no open project, as OnMainListEvent does before opening a row.
void ScreenModulBalancer::CloseProject() {
    CloseCountDown();
    MeasStatusManager::DestroyGlobal();
    if (engine) {
        engine->Close();
        engine.reset();
    }
    KillTimer(kMeasTimer);
    CloseAllContent();
    DestroyMeasWindow();
    if (IsOpen()) {
        // Name and modified flag are read while the project is still open. The copy to the flash
        // drive follows Close, so it takes the closed file, and an unchanged project is not copied
        // again.
        const std::wstring name = data_.Project().name;
        const bool modified = data_.IsModified();
        data_.Close();
        if (modified)
            CopyProjectToFlash(name);
    }
}

void ScreenModulBalancer::ReturnToProjectList() {
    // A copy of the name, because CloseProject closes the data it comes from and the list needs it
    // afterwards.
    const std::wstring name = data_.Project().name;
    CloseProject();
    FillProjectList();
    if (IsProjectListShown())
        MainList()->SelectByText(name);
    UpdateSoftKeys();
    UpdateInfoLine();
}

void ScreenModulBalancer::OnMainListEvent(int code, int controlId, int rowId, int index,
                                          const std::wstring& text) {
    if (controlId != kProjectListId) {
        ScreenModul::OnMainListEvent(code, controlId, rowId, index, text);
        return;
    }
    // Codes 1 and 4 both open the row's project, code 2 leaves the screen, and other codes are
    // ignored. Whatever was open is closed first, so its changes reach the flash copy before data_
    // takes the next project.
    if (code == 1 || code == 4) {
        CloseProject();
        if (OpenProject(text)) {
            // The list goes away only once a project is open; after a failure the branches below
            // make sure the user has a list to choose from.
            CloseMainList(true);
            OnProjectOpened();
        } else if (IsProjectListShown()) {
            // A conversion refilled the list already.
        } else {
            FillProjectList();
        }
        UpdateSoftKeys();
        UpdateInfoLine();
    } else if (code == 2) {
        Exit();
    }
}

// The name becomes part of a path, so one that is not plain is refused without a message. Callers
// get no result: a copy that fails does not undo the local operation.
void ScreenModulBalancer::CopyProjectToFlash(const std::wstring& name) {
    if (!IsFlashExchangeEnabled() || !r6600::is_single_name_component(name))
        return;
    if (FlashTransfer* transfer = flash_transfer())
        transfer->CopyToFlashWithProgress(kDirName, ProjectDirectory(), {name});
}

void ScreenModulBalancer::NewProject() {
    const std::wstring proposal = make_numbered_name(ProjectDirectory(), texts::Moduls().Balancer);
    r6600::BalancingSetup setup;
    // Fetched once before the entry opens, so each attempt with another name creates the project
    // with the same setup.
    instrument_globals().GetDefaultBalancingSetup(setup);
    std::wstring name;
    auto create = [&](const std::wstring& typed) {
        return r6600::ProjectBalancer::CreateProject(ProjectDirectory(), typed, setup);
    };
    // A cancelled entry ends here, before the copy and the refill. Past this line the new file
    // exists under the accepted name.
    if (!ask_name(ProjectDirectory(), proposal, create, name))
        return;
    CopyProjectToFlash(name);
    FillProjectList();
    if (IsProjectListShown())
        MainList()->SelectByText(name);
}

void ScreenModulBalancer::CopyProject() {
    // A copy has one source, the selected row, so marked rows rule the operation out.
    if (!IsProjectListShown() || MainList()->Count() == 0 || MainList()->HasCheckedItem())
        return;
    const std::wstring source = MainList()->GetSelectedText();
    const std::wstring proposal = make_numbered_name(ProjectDirectory(), r6600::copy_name(source));
    std::wstring name;
    auto copy = [&](const std::wstring& typed) {
        return r6600::ProjectBalancer::CopyProjectFile(ProjectDirectory(), typed, source);
    };
    if (!ask_name(ProjectDirectory(), proposal, copy, name))
        return;
    CopyProjectToFlash(name);
    FillProjectList();
    if (IsProjectListShown())
        MainList()->SelectByText(name);
}

void ScreenModulBalancer::RenameProject() {
    if (!IsProjectListShown() || MainList()->Count() == 0 || MainList()->HasCheckedItem())
        return;
    const std::wstring old = MainList()->GetSelectedText();
    if (!r6600::is_single_name_component(old))
        return;
    // Holds the last typed name, so after a refusal the user corrects that text instead of
    // starting from the old name again.
    std::wstring text = old;
    for (;;) {
        widgets::CTextEditDlg entry(texts::Messages().EnterName, text, kNameLength,
                                    r6600::kInvalidNameChars, widgets::CTextEditDlg::Text);
        if (entry.DoModal() != widgets::kDialogAccepted)
            return;
        text = entry.GetText();
        // Leaving the name as it was counts as a cancel; the check below would otherwise meet the
        // project's own file as a taken name.
        if (text == old)
            return;
        r6600::Ret code = utils::check_new_name(ProjectDirectory(), text);
        // The new name goes before the old one in this call, while RenameOnDisc takes old before
        // new. The undo further down swaps the two to go back.
        if (code == r6600::NoError)
            code = r6600::rename_project_dir(ProjectDirectory(), text, old);
        if (code == r6600::NoError && IsFlashExchangeEnabled() &&
            !RenameOnDisc(kDirName, old, text)) {
            // The disc showed why it refused; both copies keep one name: the local rename
            // is undone and the name asked again.
            r6600::rename_project_dir(ProjectDirectory(), old, text);
            continue;
        }
        if (code == r6600::NoError)
            break;
        widgets::show_message(fs_error_text(int(code)), L"");
    }
    FillProjectList();
    if (IsProjectListShown())
        MainList()->SelectByText(text);
}

void ScreenModulBalancer::DeleteProjects() {
    int first = 0;
    const std::vector<std::wstring> names = ChosenProjects(first);
    if (names.empty())
        return;
    if (!ask_delete_chosen(names))
        return;
    // The disc directory is named only while the exchange is enabled.
    DeleteWithProgress(IsFlashExchangeEnabled() ? std::wstring(kDirName) : std::wstring(),
                       ProjectDirectory(), names);
    FillProjectList();
    // Selects the row that moved up into the first deleted place: with rows 1 and 3 deleted from
    // five, index 1 is the former row 2. The max keeps a -1 from turning into a huge unsigned
    // index.
    if (IsProjectListShown() && MainList()->Count() > 0)
        MainList()->SelectClamped(unsigned(std::max(first, 0)));
}

void ScreenModulBalancer::ClearProjects() {
    int first = 0;
    const std::vector<std::wstring> names = ChosenProjects(first);
    if (names.empty())
        return;
    const texts::MessagesSection& m = texts::Messages();
    if (!ask_clear_chosen(names))
        return;
    {
        LoadingNotice clearing(m.Clearing);
        for (const std::wstring& name : names) {
            // A name that is not plain never reaches the file; it is reported through the same
            // message as a failed clearing.
            const r6600::Ret code =
                r6600::is_single_name_component(name)
                    ? r6600::ProjectBalancer::ClearProjectRuns(ProjectDirectory(), name)
                    : r6600::InvalidName;
            if (code != r6600::NoError) {
                widgets::show_message(m.CannotClearItem, fs_error_text(int(code)));
                // The first failure ends the loop: projects before it stay cleared, those after it
                // are untouched.
                break;
            }
        }
    }
    FillProjectList();
    if (IsProjectListShown() && MainList()->Count() > 0)
        MainList()->SelectClamped(unsigned(std::max(first, 0)));
}

// Answers for the marked or selected rows and stops at the first one with data. With no project
// list shown nothing is chosen, so the answer is false.
bool ScreenModulBalancer::HasProjectWithData() const {
    int first = 0;
    for (const std::wstring& name : ChosenProjects(first))
        if (r6600::is_single_name_component(name) &&
            r6600::ProjectBalancer::ProjectHasData(ProjectDirectory(), name))
            return true;
    return false;
}

void ScreenModulBalancer::ExportProjects() {
    int first = 0;
    std::vector<std::wstring> names;
    // Names that are not plain are dropped one by one and the rest are still exported; if none
    // remain, no transfer starts.
    for (const std::wstring& name : ChosenProjects(first))
        if (r6600::is_single_name_component(name))
            names.push_back(name);
    if (names.empty() || !IsFlashExchangeEnabled())
        return;
    if (FlashTransfer* transfer = flash_transfer())
        transfer->CopyToFlashWithProgress(kDirName, ProjectDirectory(), names);
}
