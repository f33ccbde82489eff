#pragma once
// ScreenModulAnalyser: the module screen of the analyser (module id 1), route (2), run-up
// (3) and octave (9) modes. One class serves all four: the mode is a flag, a module
// directory and three display texts chosen once by OnInit from the module id the switcher
// set (CurrentModuleId). The screen shows one content at a time: the project list of the
// mode's directory, the item list of the open project, or the graph page of its actual set.
//
// OnInit imports what the instrument disc holds for the mode, then opens the project its
// argument names (a plain project name: anything else is refused) or lists the projects.
// The list offers new, copy, delete, export to the disc and the copies between the analyser
// and run-up modules (analyser_project_list.cpp); the disc side goes through the installed
// FlashTransfer (system/flash_transfer.h).
//
// Ownership: the screen owns its project holder, its graph page and, through ScreenModul,
// the run's engine. The engine is ended by FinishMeasurement, which the run code overrides.
//
// UI thread only.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/analyser_project_holder.h"
#include "params/project_item.h"
#include "shell/screen_modul.h"

class CGraphWnd;

class ScreenModulAnalyser : public ScreenModul {
  public:
    // Control ids of the content lists.
    static constexpr int kProjectListId = 2;
    static constexpr int kItemListId = 3;

    // Commands of the project list's pop-up menu.
    static constexpr int kCmdNew = 1;
    static constexpr int kCmdCopy = 5;
    static constexpr int kCmdDelete = 7;
    static constexpr int kCmdExport = 11;
    static constexpr int kCmdExportToAnalyzer = 14;
    static constexpr int kCmdExportToRunup = 15;

    // Name-entry limits in UTF-16 units: a new project; a copy.
    static constexpr int kNewNameLimit = 100;
    static constexpr int kCopyNameLimit = 49;

    // The template item, kind word and name prompt of a level (GetLevelTemplate).
    struct LevelTemplate {
        const r6600::ProjectItem* item = nullptr;  // one of itemTemplates
        const std::wstring* kindWord = nullptr;
        const std::wstring* prompt = nullptr;
    };

    ScreenModulAnalyser();
    ~ScreenModulAnalyser() override;

    // --- Screen operations ---
    void OnInit() override;
    // CloseProject with the "export question" setting, confirmation 1, no skip.
    bool CanClose() override;
    // CloseProject without questions; final is the skip flag.
    void Deactivate(bool final) override;
    // The open project's path text, else empty.
    std::wstring GetTitle() override;
    // While an engine exists.
    bool IsBusy() override;
    void FillSoftKeys() override;
    void FillSideButtons() override;
    RecordPreviewKeys* GetLayerWindow() override;
    void UpdateInfoLine() override;

    // --- Modes ---
    // Sets the mode flag, the directories, the three texts and the run-up trend flag for
    // the module id; any other id sets no mode and leaves the directories empty.
    void ChooseMode(int32_t moduleId);
    // Route, analyser or octave: the modes that ask "Save data?".
    bool IsSavingMode() const { return routeMode || analyserMode || octaveMode; }
    bool IsRouteMode() const { return routeMode != 0; }
    bool IsRunupMode() const { return runupMode != 0; }
    bool IsAnalyserMode() const { return analyserMode != 0; }
    bool IsOctaveMode() const { return octaveMode != 0; }

    // --- Projects ---
    // Opens the project of that name in the module directory; true when it is open. A name
    // that is not one plain name is refused with "Cannot open" and the invalid-name text.
    bool OpenProject(const std::wstring& name);
    // Ends any run and closes the open project; false when the user refused to go on.
    bool CloseProject(bool exportFlag, bool confirmation, bool skip);
    // Closes the project and lists the projects with its row selected.
    void CloseToProjectList();
    // With ask, in a saving mode, the overwrite question first (false on refusal); then the
    // graph page goes.
    bool CloseGraphPage(bool confirmation, bool ask);
    // The actual set selected again and its graphs shown.
    void ReselectSet();

    // --- Project list (analyser_project_list.cpp) ---
    // Closes what is open (CanClose) and lists the module directory's projects.
    void BuildProjectList();
    // Selects the row of that name (nothing when it is not listed).
    void SelectProjectRow(const std::wstring& name);
    bool IsProjectListShown() const;
    // Level 0..3: the template, kind word and prompt; any other level gives nothing.
    LevelTemplate GetLevelTemplate(int32_t level) const;
    void NewProject(int32_t level);
    void CopyProject();
    void DeleteProjects();
    void ExportProjectsToDisc();
    void CopyProjectsToAnalyzer();
    void CopyProjectsToRunup();
    // After a project was created or copied: its disc folder and marker, then its note.
    void OnProjectAdded(const std::wstring& name);
    void ExportProjectToDisc(const std::wstring& name);
    // Asks "Export %s to KT9_DISC?": Yes exports, No prepares the disc folder.
    void AskExportToDisc(const std::wstring& name);
    // Route mode: the row's note from the state of the route's copy on the disc.
    void UpdateDiscNote(const std::wstring& name);
    // The checked rows' names, else the current row's; first: the index of the first.
    std::vector<std::wstring> ChosenProjects(int& first) const;

    // --- State ---
    r6600::AnalyserProjectHolder project;
    std::unique_ptr<CGraphWnd> graphPage;
    uint8_t galleryResult = 1;
    // Templates for new items: root, machine, measurement place, measurement.
    std::array<r6600::ProjectItem, 4> itemTemplates;
    uint8_t octaveMode = 0;
    uint8_t routeMode = 0;
    uint8_t analyserMode = 0;
    uint8_t runupMode = 0;
    std::wstring moduleDirectory;  // full path of the mode's directory
    std::wstring directoryName;    // its bare name; also its folder on the instrument disc
    const std::wstring* listTitle = nullptr;   // translatable texts (not owned)
    const std::wstring* kindWord = nullptr;
    const std::wstring* moduleName = nullptr;
    uint8_t sensorCheckDone = 0;
    uint8_t measureEmptyOnly = 0;

  protected:
    // Ends the run of the engine when a project closes: the base deletes the engine.
    // TODO(engine-run): the run code replaces it with its end-of-run routine.
    virtual void FinishMeasurement();
    // The item list of the open project. TODO(item-list): until the item list exists a
    // structured project is closed again and the project list shown with its row selected.
    virtual void ShowItemList();
    // The graph page of the actual set. TODO(graph-page): the graph page code replaces it.
    virtual void ShowGraphs();
    // Fills the item templates from the program's default item.
    void FillItemTemplates();
};

// Registers the screen for module ids 1, 2, 3 and 9 in the module table.
void register_analyser_module();
