// The project-folder module base: the project list, the folder operations, opening and
// closing a project and the placement of its window.

#include "modules/screen_modul_project2.h"

#include <algorithm>

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include "core/dir_iterator.h"
#include "core/log_sink.h"
#include "core/paths.h"
#include "core/ret.h"
#include "core/safe_change.h"
#include "engine/meas_engine.h"
#include "modules/name_entry.h"
#include "platform/ui/virtual_keys.h"
#include "shell/meas_status_manager.h"
#include "shell/screen_services.h"
#include "system/app_paths.h"
#include "system/file_operations.h"
#include "system/flash_transfer.h"
#include "system/text_helpers.h"
#include "system/utils_error.h"
#include "texts/button_texts.h"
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

// Shows a notification and, however the caller's work ends, ends it and drops the input
// that arrived meanwhile.
class ScopedNotice {
  public:
    explicit ScopedNotice(const std::wstring& text) { notice_.Begin(text, false, true, 0, 100); }
    ~ScopedNotice() { notice_.EndAndFlushInput(); }
    ScopedNotice(const ScopedNotice&) = delete;
    ScopedNotice& operator=(const ScopedNotice&) = delete;

  private:
    widgets::NotifyProgress notice_;
};

// A typed name that is no plain folder name, or is taken in any letter case (the
// instrument disc cannot hold both folders), fails before any hook, like a refused hook.
void check_name(const std::wstring& directory, const std::wstring& name) {
    if (const r6600::Ret r = utils::check_new_name(directory, name); r != r6600::NoError)
        throw utils::UtilsError(fs_error_text(r), L"");
}

// Runs a hook; its error is shown, a user's abort as it is, any other wrapped with the
// operation's text (the English text to the log, the translated one in the box).
template <typename Hook>
bool run_project_hook(Hook hook, const std::wstring& text, const std::wstring& logText) {
    try {
        hook();
        return true;
    } catch (const utils::UtilsErrorUserAbort& abort) {
        abort.Show();
    } catch (const utils::UtilsError& error) {
        utils::UtilsError::Wrap(text, logText, error).Show();
    }
    return false;
}

}  // namespace

ScreenModulProject2::ScreenModulProject2() = default;

ScreenModulProject2::~ScreenModulProject2() {
    // The window goes before the ScreenModul part it may still reach.
    if (projectWnd_) {
        projectWnd_->DestroyWindow();
        projectWnd_.reset();
    }
}

void ScreenModulProject2::OnDestroy() {
    if (projectWnd_) {
        projectWnd_->DestroyWindow();
        projectWnd_.reset();
    }
    ScreenModul::OnDestroy();
}

// --- Paths -----------------------------------------------------------------------------------

std::wstring ScreenModulProject2::GetModuleDir() {
    return r6600::path_join(app_paths().data_dir, GetDirName());
}

std::wstring ScreenModulProject2::GetProjectPath(const std::wstring& name) {
    return r6600::path_join3(app_paths().data_dir, GetDirName(), name);
}

// --- Opening the module ----------------------------------------------------------------------

void ScreenModulProject2::OnInit() {
    ScreenModul::OnInit();
    if (FlashTransfer* transfer = flash_transfer();
        IsFlashExchangeEnabled() && transfer != nullptr) {
        utils::log_line(L"importing from flash...");
        transfer->ImportFromFlash(GetModuleDir(), GetDirName());
        utils::log_line(L"imported");
    }
    bool opened = false;
    if (!Argument().empty()) {
        // The argument may come from a command file on a disc: only a plain name is a folder.
        if (r6600::is_valid_name(Argument()))
            opened = OpenProject(Argument());
        else
            utils::log_line(fmt::sprintf(L"invalid project name \"%s\"", Argument()));
    }
    if (!opened) {
        BuildProjectList();
        SetFocus();
    }
    UpdateSoftKeys();
    UpdateInfoLine();
}

void ScreenModulProject2::Deactivate(bool final) {
    CloseProjectWindow(final ? 1 : 0);
    CloseLayer();
}

std::wstring ScreenModulProject2::GetTitle() {
    return projectWnd_ ? projectWnd_->ProjectName() : std::wstring();
}

// --- Project list ----------------------------------------------------------------------------

bool ScreenModulProject2::IsProjectListShown() const {
    return MainList() != nullptr && MainList()->GetDlgCtrlID() == kProjectListId;
}

void ScreenModulProject2::BuildProjectList() {
    Deactivate(false);
    ScopedNotice loading(texts::Messages().Loading);
    if (!ReplaceContentWithList(kProjectListId) || MainList() == nullptr)
        return;
    widgets::MySelectDlg& list = *MainList();
    list.title = texts::MenuProject().ProjectList;
    list.SetCheckOnSelect(true);
    list.allowedKeys = {ui::VK_RETURN, ui::VK_ESCAPE, ui::VK_HOME};
    list.page = 1;
    list.findKey = 1;
    list.ownKeys[widgets::MySelectDlg::kOwnF8] = 1;
    list.ownCaptions[widgets::MySelectDlg::kOwnF8] = texts::Menu().Project;
    list.enterCaption = texts::Buttons().Ok;
    list.escCaption = texts::Menu().MainScreen;
    list.dateFlag = true;

    const std::wstring directory = GetModuleDir();
    std::vector<r6600::FindData> entries;
    r6600::list_valid_subdirs(entries, directory, {}, L"*");
    std::vector<std::wstring> names;
    names.reserve(entries.size());
    for (const r6600::FindData& entry : entries)
        names.push_back(entry.name);
    utils::sort_texts(names);
    for (const std::wstring& name : names) {
        r6600::FILETIME time = 0;
        utils::get_file_local_time(r6600::path_join(directory, name), time);
        list.AddTimedRow(name, time);
    }
    if (list.Count() > 0 && list.CurrentIndex() >= list.Count())
        list.SelectClamped(0);
    RefreshLayout();
}

void ScreenModulProject2::SelectRow(const std::wstring& name) {
    if (IsProjectListShown())
        MainList()->SelectByText(name);
}

std::vector<std::wstring> ScreenModulProject2::ChosenProjects(int& first) const {
    std::vector<std::wstring> names;
    first = 0;
    if (IsProjectListShown() && MainList()->Count() > 0)
        MainList()->GetCheckedTexts(names, first);
    return names;
}

template <typename Operation>
bool ScreenModulProject2::EnterName(const std::wstring& initial, const std::wstring& wrapText,
                                    const std::wstring& wrapLog, Operation operation,
                                    std::wstring& accepted) {
    std::wstring text = initial;
    for (;;) {
        widgets::CTextEditDlg entry(texts::Messages().EnterName, text, kNameLimit,
                                    r6600::kInvalidNameChars, widgets::CTextEditDlg::Text);
        if (entry.DoModal() != widgets::kDialogAccepted)
            return false;
        text = utils::trim(entry.GetText());
        bool changes = true;
        if (run_project_hook([&] { changes = operation(text); }, wrapText, wrapLog)) {
            if (!changes)
                return false;
            accepted = text;
            return true;
        }
    }
}

void ScreenModulProject2::NewProject() {
    if (!IsProjectListShown())
        return;
    const std::wstring directory = GetModuleDir();
    if (!EnsureDirectory(directory))
        return;
    const std::wstring proposal = make_numbered_name(directory, GetNewProjectBaseName());
    std::wstring name;
    auto create = [this, &directory](const std::wstring& typed) {
        check_name(directory, typed);
        CreateProjectFiles(typed);
        return true;
    };
    if (!EnterName(proposal, texts::Messages().ErrCreatingProject,
                   L"Error while creating project", create, name))
        return;
    BuildProjectList();
    SelectRow(name);
}

void ScreenModulProject2::CopyProject() {
    if (!IsProjectListShown() || MainList()->Count() == 0 || MainList()->HasCheckedItem())
        return;
    const std::wstring source = MainList()->GetSelectedText();
    const std::wstring proposal = make_numbered_name(GetModuleDir(), r6600::copy_name(source));
    std::wstring name;
    auto copy = [this, &source](const std::wstring& typed) {
        check_name(GetModuleDir(), typed);
        CopyProjectFiles(source, typed);
        return true;
    };
    if (!EnterName(proposal, texts::Messages().ErrCopyingProject,
                   L"Error while copying project", copy, name))
        return;
    BuildProjectList();
    SelectRow(name);
}

void ScreenModulProject2::RenameProject() {
    if (!IsProjectListShown() || MainList()->Count() == 0 || MainList()->HasCheckedItem())
        return;
    const std::wstring current = MainList()->GetSelectedText();
    std::wstring name;
    auto rename = [this, &current](const std::wstring& typed) {
        if (typed == current)
            return false;
        check_name(GetModuleDir(), typed);
        RenameProjectFiles(current, typed);
        return true;
    };
    if (!EnterName(current, texts::Messages().ErrRenamingProject,
                   L"Error while renaming project", rename, name))
        return;
    BuildProjectList();
    SelectRow(name);
}

void ScreenModulProject2::DeleteProjects() {
    int first = 0;
    const std::vector<std::wstring> names = ChosenProjects(first);
    if (names.empty())
        return;
    if (!ask_delete_chosen(names))
        return;
    // Only the module directory: the disc keeps its copies and is not waited for.
    DeleteWithProgress(std::wstring(), GetModuleDir(), names);
    BuildProjectList();
    if (IsProjectListShown() && MainList()->Count() > 0)
        MainList()->SelectClamped(unsigned(std::max(first, 0)));
}

void ScreenModulProject2::ClearProjects() {
    int first = 0;
    const std::vector<std::wstring> names = ChosenProjects(first);
    if (names.empty())
        return;
    if (!ask_clear_chosen(names))
        return;
    ScopedNotice clearing(texts::Messages().Clearing);
    // One failed project does not keep the others from being cleared.
    for (const std::wstring& name : names)
        run_project_hook([&] { ClearProjectData(name); }, texts::Messages().ErrClearingProject,
                         L"Error while clearing project");
    BuildProjectList();
    if (IsProjectListShown() && MainList()->Count() > 0)
        MainList()->SelectClamped(unsigned(std::max(first, 0)));
}

void ScreenModulProject2::ExportProjectsToDisc() {
    if (!IsProjectListShown() || MainList()->Count() == 0 || !IsFlashExchangeEnabled())
        return;
    int first = 0;
    const std::vector<std::wstring> names = ChosenProjects(first);
    FlashTransfer* transfer = flash_transfer();
    if (names.empty() || transfer == nullptr)
        return;
    transfer->CopyToFlashWithProgress(GetDirName(), GetModuleDir(), names);
}

bool ScreenModulProject2::MenuRowEnabled(int id) {
    const bool rows = IsProjectListShown() && MainList()->Count() > 0;
    switch (id) {
        case kCmdNew:
            return true;
        case kCmdCopy:
        case kCmdRename:
            return rows && !MainList()->HasCheckedItem();
        case kCmdDelete:
        case kCmdExport:
            return rows;
        case kCmdClear: {
            int first = 0;
            for (const std::wstring& name : ChosenProjects(first))
                if (ProjectHasData(name))
                    return true;
            return false;
        }
        default:
            return false;
    }
}

// --- Opening and closing ---------------------------------------------------------------------

bool ScreenModulProject2::OpenProject(const std::wstring& name) {
    std::unique_ptr<Project2Wnd> window;
    run_project_hook([&] { window = CreateProjectWindow(name); },
                     texts::Messages().ErrOpeningProject, L"Error while opening project");
    if (projectWnd_) {
        projectWnd_->DestroyWindow();
        projectWnd_.reset();
    }
    projectWnd_ = std::move(window);
    if (!projectWnd_)
        activePart = 0;
    PlaceProjectWindow();
    if (!projectWnd_) {
        utils::log_line(fmt::sprintf(L"error while opening project \"%s\"", name));
        return false;
    }
    UpdateInfoLine();
    projectWnd_->OnOpened();
    utils::log_line(fmt::sprintf(L"project \"%s\" opened", name));
    return true;
}

void ScreenModulProject2::CloseProjectWindow(int argument) {
    CloseCountDown();
    MeasStatusManager::DestroyGlobal();
    KillTimer(kMeasTimer);
    if (engine) {
        engine->Close();
        engine.reset();
    }
    CloseAllContent();
    if (projectWnd_) {
        projectWnd_->DestroyWindow();
        projectWnd_.reset();
        activePart = 0;
        OnProjectClosed(argument);
    }
}

int ScreenModulProject2::CloseProject() {
    if (!projectWnd_)
        return 0;
    if (projectWnd_->RefusesClose())
        return 1;
    const std::wstring name = GetTitle();
    CloseProjectWindow(0);
    BuildProjectList();
    SelectRow(name);
    return 0;
}

void ScreenModulProject2::PlaceProjectWindow() {
    if (UsesRecordPreview()) {
        ShowLayer(projectWnd_.get(), gfx::Rect());
        return;
    }
    if (projectWnd_) {
        projectWnd_->MoveWindow(GetContentRect(), true);
        projectWnd_->Invalidate();
    }
}

void ScreenModulProject2::OnSize(int cx, int cy) {
    ScreenModul::OnSize(cx, cy);
    PlaceProjectWindow();
}

void ScreenModulProject2::OnMainListEvent(int code, int controlId, int rowId, int index,
                                          const std::wstring& text) {
    if (controlId != kProjectListId) {
        Screen::OnMainListEvent(code, controlId, rowId, index, text);
        return;
    }
    if (code == 1 || code == 4) {
        const std::wstring name = MainList() != nullptr ? MainList()->GetSelectedText() : text;
        // No project window is open while the list is shown; the list itself stays until
        // the project opened, as it is the one notifying.
        if (OpenProject(name))
            CloseMainList(true);
        else
            BuildProjectList();
    } else if (code == 2) {
        Exit();
    }
}
