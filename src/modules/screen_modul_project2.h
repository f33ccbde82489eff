#pragma once
// ScreenModulProject2: the base of the measurement modules that keep their work as
// projects, one folder per project in a module directory of the data directory, and show
// an open project in a window of its own (Project2Wnd).
//
// The screen shows either the project list (main list, control id 2) or the open project's
// window. The list offers new, copy, rename, delete, clear data and export to the
// instrument disc; the subclass does the file work of each through the hooks below, which
// throw utils::UtilsError on failure. Typed names and the module's argument are used as
// folder names only when they are one plain name (r6600::is_valid_name).
//
// With an open project ENTER starts a run over the buffers the window names: the engine
// lives from the start to the end of the run, timer 2 (driven by the global measurement
// status manager) polls it, and every end of a run, also a failed or cancelled start, goes
// through MeasurementStopped, which is idempotent.
//
// Ownership: the screen owns its project window and, through ScreenModul, the engine; the
// window is destroyed before the ScreenModul part. UI thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "modules/project2_wnd.h"
#include "shell/screen_modul.h"

class ScreenModulProject2 : public ScreenModul {
  public:
    static constexpr int kProjectListId = 2;
    // Commands of the project menu.
    static constexpr int kCmdNew = 1;
    static constexpr int kCmdCopy = 5;
    static constexpr int kCmdRename = 6;
    static constexpr int kCmdDelete = 7;
    static constexpr int kCmdClear = 8;
    static constexpr int kCmdExport = 11;
    // Longest project name in UTF-16 units.
    static constexpr int kNameLimit = 49;

    ScreenModulProject2();
    ~ScreenModulProject2() override;

    // --- Hooks of the subclass ---
    virtual bool UsesRecordPreview() = 0;
    virtual std::wstring GetDirName() = 0;
    virtual std::wstring GetNewProjectBaseName() = 0;
    virtual std::wstring GetMenuCaption() = 0;
    virtual void CreateProjectFiles(const std::wstring& name) = 0;
    virtual void CopyProjectFiles(const std::wstring& source, const std::wstring& name) = 0;
    virtual void RenameProjectFiles(const std::wstring& oldName, const std::wstring& name) = 0;
    virtual void ClearProjectData(const std::wstring& name) = 0;
    // A new, created child window of this screen for the project; null on failure.
    virtual std::unique_ptr<Project2Wnd> CreateProjectWindow(const std::wstring& name) = 0;
    virtual void OnProjectClosed(int argument) = 0;
    // Must not throw.
    virtual bool ProjectHasData(const std::wstring& name) = 0;
    // The F8 to F11 row (and the frame of the side buttons) over a list, a menu or the
    // window's first page.
    virtual void SetMenuSoftKeys(ScreenKeys& keys);

    // --- Projects ---
    // Closes the open project and lists the projects.
    void BuildProjectList();
    void NewProject();
    void CopyProject();
    void RenameProject();
    void DeleteProjects();
    void ClearProjects();
    void ExportProjectsToDisc();
    bool OpenProject(const std::wstring& name);
    void CloseProjectWindow(int argument);
    // 0 without a project window, non-zero when the window refused to close.
    int CloseProject();
    void PlaceProjectWindow();
    std::wstring GetModuleDir();
    std::wstring GetProjectPath(const std::wstring& name);
    bool IsProjectListShown() const;
    // The checked rows' names, else the current row's; first: the index of the first.
    std::vector<std::wstring> ChosenProjects(int& first) const;
    Project2Wnd* ProjectWindow() const { return projectWnd_.get(); }

    // --- Run ---
    void RunMeasurement();
    void StopMeasurement() override;
    void MeasurementStopped() override;

    // --- Screen operations ---
    void OnInit() override;
    void Deactivate(bool final) override;
    std::wstring GetTitle() override;
    bool IsBusy() override { return engine != nullptr; }
    void FillKeys(ScreenKeys& keys) override;
    RecordPreviewKeys* GetLayerWindow() override;
    void UpdateInfoLine() override;
    void FillF5Menu(MyListBox& list) override;
    void FillF7Menu(MyListBox& list) override;
    void OnF5MenuItem(int index, int id, const std::wstring& text) override;
    void OnF7MenuItem(int index, int id, const std::wstring& text) override;
    bool OnF2Key() override;
    bool OnF3Key() override;
    bool OnF5Key() override;
    bool OnF7Key() override;
    bool OnExitKey() override;
    bool OnF10Key() override;
    bool OnEnterKey() override;
    bool OnEscKey() override;
    bool OnTabKey() override;
    bool OnOtherKey(uint32_t code) override;
    // The project list's menu key.
    bool OnExtraKey3() override { return OnF5Key(); }
    void OnMainListEvent(int code, int controlId, int rowId, int index,
                         const std::wstring& text) override;
    void OnSensorsChanged() override;
    void OnSettingsChanged() override;
    void OnGraphSettingsChanged() override;

    // The active part: 0 the project window, 1 the record-preview strip.
    int activePart = 0;

  protected:
    void OnSize(int cx, int cy) override;
    void OnTimer(uint32_t id) override;
    void OnDestroy() override;

  private:
    // Shows the name entry until an operation accepts the typed name (true) or the entry
    // is cancelled (false); each refusal shows the error wrapped with the operation's text.
    template <typename Operation>
    bool EnterName(const std::wstring& initial, const std::wstring& wrapText,
                   const std::wstring& wrapLog, Operation operation, std::wstring& accepted);
    void SelectRow(const std::wstring& name);
    bool MenuRowEnabled(int id);
    void SelectStrip();
    // BACK of the strip's soft keys: the keys go back to the project window.
    void LeaveStrip();
    // The module's bottom keys: the window's menus, or the module's without a window.
    ModuleFrameKeys MenuFrame();

    std::unique_ptr<Project2Wnd> projectWnd_;
    FtionVoid<ScreenModulProject2> selectStripAction_{this, &ScreenModulProject2::SelectStrip};
    FtionVoid<ScreenModulProject2> leaveStripAction_{this, &ScreenModulProject2::LeaveStrip};
};
