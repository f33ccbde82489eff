#include "modules/screen_modul_project.h"

#include <algorithm>

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include "instrument/instrument_globals.h"
#include "core/filesystem.h"
#include "core/log_sink.h"
#include "core/paths.h"
#include "modules/analyser_project_list.h"
#include "modules/name_entry.h"
#include "platform/ui/virtual_keys.h"
#include "shell/screen_services.h"
#include "system/file_operations.h"
#include "system/project_manager.h"
#include "system/display_text_helpers.h"
#include "system/text_helpers.h"
#include "texts/button_texts.h"
#include "texts/interface_error_texts.h"
#include "texts/menu_texts.h"
#include "texts/message_texts.h"
#include "tools/disc_tasks.h"
#include "tools/flash_exchange.h"
#include "widgets/list_box.h"
#include "widgets/msg_dlg.h"
#include "widgets/notify_wnd.h"
#include "widgets/select_dlg.h"
#include "widgets/text_edit_dlg.h"

namespace {

// A notice shown for the length of a step; the input that came meanwhile is dropped.
class Notice {
  public:
    explicit Notice(const std::wstring& text) { notice_.Begin(text, false, true, 0, 100); }
    ~Notice() { notice_.EndAndFlushInput(); }
    Notice(const Notice&) = delete;
    Notice& operator=(const Notice&) = delete;

  private:
    widgets::NotifyProgress notice_;
};

// The name entry until the operation accepts a name (true, accepted set) or the entry is
// cancelled; each refusal shows the code's file-system text first.
template <typename Operation>
bool ask_name(std::wstring text, Operation operation, std::wstring& accepted) {
    for (;;) {
        widgets::CTextEditDlg entry(texts::Messages().EnterName, text, 0, r6600::kInvalidNameChars,
                                    widgets::CTextEditDlg::Text);
        if (entry.DoModal() != widgets::kDialogAccepted)
            return false;
        text = entry.GetText();
        const r6600::Ret code = operation(text);
        if (code == r6600::NoError) {
            accepted = text;
            return true;
        }
        widgets::show_message(fs_error_text(int(code)), L"");
    }
}

}  // namespace

// --- Life -------------------------------------------------------------------------------

void ScreenModulProject::OnInit() {
    ScreenModul::OnInit();
    if (projectManager == nullptr)
        return;
    r6600::create_dirs(projectManager->RootDirectory());
    if (IsFlashExchangeEnabled()) {
        utils::log_line(L"importing from flash...");
        projectManager->ImportFromDisc();
        utils::log_line(L"imported");
    }
    SetFocus();
    OnPrepare();
    if (!Argument().empty() && OpenProject(Argument())) {
        OnProjectOpened();
    } else {
        utils::log_line(L"creating project list...");
        FillProjectList();
        utils::log_line(L"created");
    }
    UpdateSoftKeys();
    UpdateInfoLine();
}

void ScreenModulProject::Deactivate(bool shutdown) {
    CloseProject(shutdown);
}

bool ScreenModulProject::OnExitKey() {
    if (!projectName.empty()) {
        ReturnToProjectList();
        return true;
    }
    return ScreenModul::OnExitKey();
}

// --- Open and close ---------------------------------------------------------------------

bool ScreenModulProject::OpenProject(const std::wstring& name) {
    utils::log_format(L"project \"%s\" opening...", name);
    bool loaded = false;
    {
        Notice loading(texts::Messages().Loading);
        loaded = LoadProject(name);
    }
    if (loaded) {
        projectName = name;
        utils::log_line(L"project opened");
    } else {
        utils::log_line(L"project not opened");
    }
    return loaded;
}

void ScreenModulProject::CloseProject(bool shutdown) {
    CloseAllContent();
    if (!projectName.empty()) {
        const std::wstring name = projectName;
        utils::log_format(L"project \"%s\" closing...", name);
        OnProjectClosing(shutdown);
        if (projectManager != nullptr && IsFlashExchangeEnabled() && IsProjectModified()) {
            if (!instrument_globals().exportQuestion || shutdown)
                projectManager->PrepareDiscFolder(name);
            else
                AskExportProject(name);
        }
        utils::log_line(L"project closed");
    }
    projectName.clear();
}

void ScreenModulProject::AskExportProject(const std::wstring& name) {
    const std::wstring question =
        fmt::sprintf(utils::to_next_generation_name(texts::Messages().LoadToKbxQuestion), name);
    if (widgets::ask_yes_no(question, L"") != widgets::kMsgYes) {
        projectManager->PrepareDiscFolder(name);
        return;
    }
    if (!projectManager->HasDataExport()) {
        projectManager->ExportToDisc({name});
        return;
    }
    projectManager->ExportData({name});
    projectManager->PrepareDiscFolder(name);
}

void ScreenModulProject::ReturnToProjectList() {
    const std::wstring name = projectName;
    CloseProject(false);
    FillProjectList();
    if (IsProjectListShown())
        MainList()->SelectByText(name);
}

// --- The list ---------------------------------------------------------------------------

bool ScreenModulProject::IsProjectListShown() const {
    return MainList() != nullptr && MainList()->GetDlgCtrlID() == kProjectListId;
}

std::vector<std::wstring> ScreenModulProject::MarkedProjects(int& first) const {
    std::vector<std::wstring> names;
    first = 0;
    if (IsProjectListShown() && MainList()->Count() > 0)
        MainList()->GetCheckedTexts(names, first);
    return names;
}

void ScreenModulProject::FillProjectList() {
    if (projectManager == nullptr)
        return;
    Notice loading(texts::Messages().Loading);
    if (!ReplaceContentWithList(kProjectListId) || MainList() == nullptr)
        return;
    widgets::MySelectDlg& list = *MainList();
    list.title = GetProjectListTitle();
    // Rows are marked as the selection leaves them ("Multi"): delete, clear and the exports
    // take the marked projects.
    list.SetCheckOnSelect(true);
    list.enterCaption = texts::Buttons().Ok;
    list.escCaption = texts::Menu().MainScreen;
    list.allowedKeys = {ui::VK_RETURN, ui::VK_ESCAPE};
    const std::wstring menuText = GetProjectMenuText();
    if (!menuText.empty()) {
        list.ownKeys[widgets::MySelectDlg::kOwnF5] = 1;
        list.ownCaptions[widgets::MySelectDlg::kOwnF5] = menuText;
    }
    AnalyserProjectList rows(list);
    projectManager->FillList(rows);
    if (list.Count() > 0 && list.CurrentIndex() >= list.Count())
        list.SelectClamped(0);
    RefreshLayout();
}

void ScreenModulProject::FillF5Menu(MyListBox& list) {
    if (projectManager == nullptr)
        return;
    const texts::MenuProjectSection& m = texts::MenuProject();
    const bool hasRows = IsProjectListShown() && MainList()->Count() > 0;
    const bool noneMarked = !hasRows || !MainList()->HasCheckedItem();
    int first = 0;
    const std::vector<std::wstring> marked = MarkedProjects(first);
    const auto any = [&](auto test) { return std::any_of(marked.begin(), marked.end(), test); };
    if (!GetNewProjectStem().empty())
        list.AddItem(m.New, kCmdNew, IsProjectListShown());
    list.AddItem(m.Copy, kCmdCopy, hasRows && noneMarked);
    list.AddItem(m.Rename, kCmdRename, hasRows && noneMarked);
    list.AddItem(m.Delete, kCmdDelete, hasRows);
    list.AddItem(m.ClearData, kCmdClear,
                 any([&](const std::wstring& n) { return projectManager->HasData(n); }));
    if (!IsFlashExchangeEnabled())
        return;
    const bool exportsData = projectManager->HasDataExport();
    if (exportsData)
        list.AddItem(m.ExportData, kCmdExportData, any([&](const std::wstring& n) {
                         return projectManager->HasExportableData(n);
                     }));
    if (projectManager->CanExport())
        list.AddItem(exportsData ? m.ExportProject : m.Export, kCmdExportProject,
                     any([&](const std::wstring& n) {
                         return projectManager->CanExportProject(n);
                     }));
}

void ScreenModulProject::OnF5MenuItem(int index, int id, const std::wstring& text) {
    (void)index;
    (void)text;
    if (!IsProjectListShown() || projectManager == nullptr)
        return;
    int first = 0;
    switch (id) {
        case kCmdNew:
            NewProject();
            break;
        case kCmdCopy:
            CopyProject();
            break;
        case kCmdRename:
            RenameProject();
            break;
        case kCmdDelete:
            DeleteMarkedProjects();
            break;
        case kCmdClear:
            ClearMarkedProjects();
            break;
        case kCmdExport:
        case kCmdExportProject:
            if (IsFlashExchangeEnabled())
                projectManager->ExportToDisc(MarkedProjects(first));
            break;
        case kCmdExportData:
            if (IsFlashExchangeEnabled())
                projectManager->ExportData(MarkedProjects(first));
            break;
        default:
            break;
    }
}

void ScreenModulProject::OnMainListEvent(int code, int controlId, int rowId, int index,
                                         const std::wstring& text) {
    if (controlId != kProjectListId) {
        ScreenModul::OnMainListEvent(code, controlId, rowId, index, text);
        return;
    }
    if (code == 1 || code == 4) {
        if (OpenProject(text)) {
            CloseMainList(true);
            OnProjectOpened();
        }
    } else if (code == 2) {
        Exit();
    }
}

// --- Operations -------------------------------------------------------------------------

void ScreenModulProject::NewProject() {
    const std::wstring stem = GetNewProjectStem();
    if (!IsProjectListShown() || stem.empty())
        return;
    AddNamedProject(make_numbered_name(projectManager->RootDirectory(), stem),
                    [this](const std::wstring& typed) { return projectManager->Create(typed); });
}

void ScreenModulProject::AddNamedProject(
    const std::wstring& proposal, const std::function<r6600::Ret(const std::wstring&)>& make) {
    std::wstring name;
    if (!ask_name(proposal, make, name))
        return;
    if (IsFlashExchangeEnabled())
        projectManager->PrepareDiscFolder(name);
    FillProjectList();
    if (IsProjectListShown())
        MainList()->SelectByText(name);
}

void ScreenModulProject::CopyProject() {
    if (!IsProjectListShown() || MainList()->Count() == 0 || MainList()->HasCheckedItem())
        return;
    const std::wstring source = MainList()->GetSelectedText();
    AddNamedProject(
        make_numbered_name(projectManager->RootDirectory(), r6600::copy_name(source)),
        [this, &source](const std::wstring& typed) { return projectManager->Copy(source, typed); });
}

void ScreenModulProject::RenameProject() {
    if (!IsProjectListShown() || MainList()->Count() == 0 || MainList()->HasCheckedItem())
        return;
    const std::wstring old = MainList()->GetSelectedText();
    std::wstring name;
    auto rename = [&](const std::wstring& typed) { return projectManager->Rename(old, typed); };
    if (!ask_name(old, rename, name))
        return;
    if (IsFlashExchangeEnabled())
        RenameOnDisc(projectManager->ModuleDirName(), old, name);
    FillProjectList();
    if (IsProjectListShown())
        MainList()->SelectByText(name);
}

void ScreenModulProject::DeleteMarkedProjects() {
    int first = 0;
    const std::vector<std::wstring> names = MarkedProjects(first);
    if (names.empty())
        return;
    if (!ask_delete_chosen(names))
        return;
    DeleteWithProgress(IsFlashExchangeEnabled() ? projectManager->ModuleDirName() : std::wstring(),
                       projectManager->RootDirectory(), names);
    FillProjectList();
    if (IsProjectListShown() && MainList()->Count() > 0)
        MainList()->SelectClamped(unsigned(std::max(first, 0)));
}

void ScreenModulProject::ClearMarkedProjects() {
    int first = 0;
    const std::vector<std::wstring> names = MarkedProjects(first);
    if (names.empty())
        return;
    if (!ask_clear_chosen(names))
        return;
    {
        Notice clearing(texts::Messages().Clearing);
        for (const std::wstring& name : names) {
            const r6600::Ret code = projectManager->ClearData(name);
            if (code != r6600::NoError) {
                widgets::show_message(texts::Messages().CannotClearItem, fs_error_text(int(code)));
                break;
            }
            if (IsFlashExchangeEnabled())
                projectManager->PrepareDiscFolder(name);
        }
    }
    FillProjectList();
    if (IsProjectListShown() && MainList()->Count() > 0)
        MainList()->SelectClamped(0);
}
