#pragma once
// ScreenModulProject: the base of module screens that work on one project at a time out of
// a project directory kept by a ProjectManager. It lists the projects, opens one (the
// subclass loads it), closes it again and offers new (where the subclass names a stem),
// copy, rename, delete, clear and the exports to the instrument disc; it measures nothing
// itself.
//
// States: the list (no project name) and an open project (the subclass holds it loaded).
// F9 with a project open, or the subclass's ESC, goes back to the list; F9 in the list leaves
// the module. Closing a changed project asks "Export %s to KT9_DISC?" (every "KT7" of the
// text becomes "KT9"), or with the "export question" setting off or at program end only
// prepares the project's disc folder. Every disc step needs flash exchange.
//
// The manager is owned by the subclass and set before OnInit. Deleting passes the disc
// subdirectory, so the disc copies go too. UI thread only.

#include <functional>
#include <string>
#include <vector>

#include "core/ret.h"
#include "shell/screen_modul.h"

class ProjectManager;

class ScreenModulProject : public ScreenModul {
  public:
    static constexpr int kProjectListId = 2;
    static constexpr int kCmdNew = 1;
    static constexpr int kCmdCopy = 5;
    static constexpr int kCmdRename = 6;
    static constexpr int kCmdDelete = 7;
    static constexpr int kCmdClear = 8;
    static constexpr int kCmdExport = 11;
    static constexpr int kCmdExportData = 12;
    static constexpr int kCmdExportProject = 13;

    // --- Hooks of the subclass ---
    virtual bool IsProjectModified() = 0;
    virtual void OnPrepare() {}
    virtual bool LoadProject(const std::wstring& name) = 0;
    virtual void OnProjectOpened() {}
    virtual void OnProjectClosing(bool shutdown) { (void)shutdown; }
    // The project list's title and the caption of its F5 key (the manager's texts).
    virtual std::wstring GetProjectListTitle() { return {}; }
    virtual std::wstring GetProjectMenuText() { return {}; }
    // The stem of a new project's proposed name (the first free "%s%02d"); empty: the list
    // offers no "New" (the projects come from elsewhere).
    virtual std::wstring GetNewProjectStem() { return {}; }

    // --- Screen operations ---
    void OnInit() override;
    void Deactivate(bool shutdown) override;
    std::wstring GetTitle() override { return projectName; }
    void FillF5Menu(MyListBox& list) override;
    bool OnExitKey() override;
    void OnF5MenuItem(int index, int id, const std::wstring& text) override;
    void OnMainListEvent(int code, int controlId, int rowId, int index,
                         const std::wstring& text) override;

    // --- Projects ---
    bool OpenProject(const std::wstring& name);
    void CloseProject(bool shutdown);
    void ReturnToProjectList();
    void FillProjectList();
    // A new project under a name the user confirms (the manager's Create), selected in the
    // list; an error text asks again.
    void NewProject();
    void CopyProject();
    // The name entry on the proposal until make accepts a name (an error text asks again);
    // the project then prepared on the disc when the exchange is on, and selected.
    void AddNamedProject(const std::wstring& proposal,
                         const std::function<r6600::Ret(const std::wstring&)>& make);
    void RenameProject();
    void DeleteMarkedProjects();
    void ClearMarkedProjects();
    void AskExportProject(const std::wstring& name);

    bool IsProjectListShown() const;
    // The marked rows' names (first: the index of the first), else the current row's.
    std::vector<std::wstring> MarkedProjects(int& first) const;

    std::wstring projectName;
    ProjectManager* projectManager = nullptr;  // owned by the subclass
};
