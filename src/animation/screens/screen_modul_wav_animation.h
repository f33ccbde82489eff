#pragma once
// ScreenModulWavAnimation: the module of the waveform animation (module id 20). Its projects
// are folders of "KT7wavanimation" in the analyser project format, each with one
// measurement place as its first item; an open project is worked in a WavAnimationWnd over
// the module's own project holder, which is opened with the project and closed with it.
//
// The file hooks throw utils::UtilsError with the text of the failing result; the project
// base shows it below its operation text. Copying takes the structure only (every item, no
// measured data); clearing reports no failure. UI thread only.

#include <memory>
#include <string>

#include "engine/analyser_project_holder.h"
#include "modules/screen_modul_project2.h"

class ScreenModulWavAnimation : public ScreenModulProject2 {
  public:
    static constexpr int kModuleId = 20;

    bool UsesRecordPreview() override { return false; }
    std::wstring GetDirName() override;
    // The module's name text without its spaces (the text is empty unless translated).
    std::wstring GetNewProjectBaseName() override;
    std::wstring GetMenuCaption() override { return {}; }
    void CreateProjectFiles(const std::wstring& name) override;
    void CopyProjectFiles(const std::wstring& source, const std::wstring& name) override;
    void RenameProjectFiles(const std::wstring& oldName, const std::wstring& name) override;
    void ClearProjectData(const std::wstring& name) override;
    std::unique_ptr<Project2Wnd> CreateProjectWindow(const std::wstring& name) override;
    void OnProjectClosed(int argument) override;
    bool ProjectHasData(const std::wstring& name) override;

    r6600::AnalyserProjectHolder& Project() { return project_; }

  private:
    r6600::AnalyserProjectHolder project_;
};

// Registers the module's screen for module id 20 (at program start).
void register_wav_animation_module();
