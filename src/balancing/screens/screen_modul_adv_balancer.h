#pragma once
// ScreenModulAdvBalancer: the module of the advanced multi-run balancer (module id 19,
// "advbalancer"). Its projects are folders of "KT7advbalancer" in the data directory, each
// holding one job file (AdvBalancerProject); an open project is worked in an
// AdvBalancerWnd over the module's own job object, which is loaded when the project opens
// and whose path is cleared when it closes.
//
// The file hooks throw utils::UtilsError with the text of the failing result; the project
// base shows it below its operation text. Copying takes the settings only (no runs,
// weights or results). UI thread only.

#include <memory>
#include <string>

#include "balancing/adv_balancer_project.h"
#include "modules/screen_modul_project2.h"

class ScreenModulAdvBalancer : public ScreenModulProject2 {
  public:
    static constexpr int kModuleId = 19;
    static constexpr wchar_t kDirName[] = L"KT7advbalancer";

    bool UsesRecordPreview() override { return true; }
    std::wstring GetDirName() override { return kDirName; }
    std::wstring GetNewProjectBaseName() override;
    std::wstring GetMenuCaption() override;
    void CreateProjectFiles(const std::wstring& name) override;
    void CopyProjectFiles(const std::wstring& source, const std::wstring& name) override;
    void RenameProjectFiles(const std::wstring& oldName, const std::wstring& name) override;
    void ClearProjectData(const std::wstring& name) override;
    std::unique_ptr<Project2Wnd> CreateProjectWindow(const std::wstring& name) override;
    void OnProjectClosed(int argument) override;
    bool ProjectHasData(const std::wstring& name) override;

    r6600::AdvBalancerProject& Project() { return project_; }

  private:
    r6600::AdvBalancerProject project_;
};

// Registers the module's screen for module id 19.
void register_adv_balancer_module();
