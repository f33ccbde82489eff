// The analyser screen's project list and the operations on whole projects.

#include "modules/screen_modul_analyser.h"

#include "widgets/select_dlg.h"

bool ScreenModulAnalyser::IsProjectListShown() const {
    return MainList() != nullptr && MainList()->GetDlgCtrlID() == kProjectListId;
}

void ScreenModulAnalyser::BuildProjectList() {}
void ScreenModulAnalyser::SelectProjectRow(const std::wstring& name) { (void)name; }
ScreenModulAnalyser::LevelTemplate ScreenModulAnalyser::GetLevelTemplate(int32_t level) const {
    (void)level;
    return {};
}
void ScreenModulAnalyser::NewProject(int32_t level) { (void)level; }
void ScreenModulAnalyser::CopyProject() {}
void ScreenModulAnalyser::DeleteProjects() {}
void ScreenModulAnalyser::ExportProjectsToDisc() {}
void ScreenModulAnalyser::CopyProjectsToAnalyzer() {}
void ScreenModulAnalyser::CopyProjectsToRunup() {}
void ScreenModulAnalyser::OnProjectAdded(const std::wstring& name) { (void)name; }
void ScreenModulAnalyser::ExportProjectToDisc(const std::wstring& name) { (void)name; }
void ScreenModulAnalyser::AskExportToDisc(const std::wstring& name) { (void)name; }
void ScreenModulAnalyser::UpdateDiscNote(const std::wstring& name) { (void)name; }
std::vector<std::wstring> ScreenModulAnalyser::ChosenProjects(int& first) const {
    first = 0;
    return {};
}
