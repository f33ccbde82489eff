#pragma once
// AnalyserProjects: the project list of the analyser screen and the operations on whole
// projects. It lists the projects of the module's directory (the rows come from
// read_project_list) and offers new, copy, delete, export to the disc, the copies between
// the analyser and run-up modules and the export of a flat set to the online unit. The disc
// side goes through the installed FlashTransfer (system/flash_transfer.h).
//
// It owns the module whose directory it lists (set by the screen from its mode) and the
// templates of new items, which the screen's item commands use too.
//
// Ownership: the screen owns this object; the list itself is the screen's main list, which
// this object fills and reads. UI thread only.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "params/project_item.h"

class AnalyserScreenPort;
class Screen;

class AnalyserProjects {
  public:
    // Control id of the project list.
    static constexpr int kProjectListId = 2;

    // Commands of the project list's pop-up menu.
    static constexpr int kCmdNew = 1;
    static constexpr int kCmdCopy = 5;
    static constexpr int kCmdDelete = 7;
    static constexpr int kCmdExport = 11;
    static constexpr int kCmdExportToAnalyzer = 14;
    static constexpr int kCmdExportToRunup = 15;
    static constexpr int kCmdExportToOnline = 48;

    // Name-entry limits in UTF-16 units: a new project; a copy.
    static constexpr int kNewNameLimit = 100;
    static constexpr int kCopyNameLimit = 49;

    // The module whose projects are listed.
    struct Module {
        std::wstring directory;   // full path of the mode's directory
        std::wstring folderName;  // its bare name; also its folder on the instrument disc
        const std::wstring* listTitle = nullptr;  // translatable texts (not owned)
        const std::wstring* kindWord = nullptr;
        const std::wstring* moduleName = nullptr;
        bool route = false;     // marks from the "info" flags, disc notes, route kind words
        bool analyser = false;  // level notes
    };

    // The template item, kind word and name prompt of a level (GetLevelTemplate).
    struct LevelTemplate {
        const r6600::ProjectItem* item = nullptr;  // one of the item templates
        const std::wstring* kindWord = nullptr;
        const std::wstring* prompt = nullptr;
    };

    // screen: shows the list as its main list (not owned). port: closes the open project,
    // with its questions, before the list replaces the content (not owned). endListWindows:
    // ends the windows that follow a list before it goes; may be empty.
    AnalyserProjects(Screen& screen, AnalyserScreenPort& port,
                     std::function<void()> endListWindows)
        : screen_(screen), port_(port), endListWindows_(std::move(endListWindows)) {}

    const Module& GetModule() const { return module_; }
    void SetModule(Module module) { module_ = std::move(module); }
    const std::wstring& Directory() const { return module_.directory; }
    const std::wstring& FolderName() const { return module_.folderName; }
    // Fills the item templates from the program's default item.
    void FillItemTemplates();
    // Level 0..3: the template, kind word and prompt; any other level gives nothing.
    LevelTemplate GetLevelTemplate(int32_t level) const;

    // Closes the open project (CloseProjectWithQuestions) and lists the module directory's
    // projects; nothing when the user keeps it open.
    void BuildProjectList();
    bool IsProjectListShown() const;
    // Selects the row of that name (nothing when it is not listed).
    void SelectProjectRow(const std::wstring& name);
    // The checked rows' names, else the current row's; first: the index of the first.
    std::vector<std::wstring> ChosenProjects(int& first) const;

    void NewProject(int32_t level);
    void CopyProject();
    void DeleteProjects();
    void ExportProjectsToDisc();
    void CopyProjectsToAnalyzer();
    void CopyProjectsToRunup();
    // The selected project, a flat set, as the online unit's script "script.r51" in the
    // data directory: the instrument's boards with every input enabled and the set's
    // measurements. Read back before it replaces an older script.
    void ExportToOnline();

    // After a project was created or copied: its disc folder and marker, then its note.
    void OnProjectAdded(const std::wstring& name);
    void ExportProjectToDisc(const std::wstring& name);
    // Asks "Export %s to KT9_DISC?": Yes exports, No prepares the disc folder.
    void AskExportToDisc(const std::wstring& name);
    // Route mode: the row's note from the state of the route's copy on the disc.
    void UpdateDiscNote(const std::wstring& name);

  private:
    // The list's row at the index, clamped to its rows (nothing without rows).
    void SelectRowAt(int index);

    Screen& screen_;            // not owned
    AnalyserScreenPort& port_;  // not owned
    std::function<void()> endListWindows_;
    Module module_;
    // Templates for new items: root, machine, measurement place, measurement.
    std::array<r6600::ProjectItem, 4> itemTemplates_;
};
