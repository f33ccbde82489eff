/*
 * Backs the module's project operations with one job file per project. Creating, copying, clearing
 * and probing use a local job that ends with the call; opening alone fills the member project_,
 * which the window then works on until OnProjectClosed. Failing file results go through check and
 * become exceptions, except in ProjectHasData, which answers false.
 */
#include "balancing/screens/screen_modul_adv_balancer.h"

#include "instrument/instrument_globals.h"
#include "balancing/screens/adv_balancer_wnd.h"
#include "params/balancing_setup.h"
#include "shell/module_table.h"
#include "storage/project_analyser.h"
#include "system/utils_error.h"
#include "texts/interface_error_texts.h"
#include "texts/module_texts.h"

namespace {

// A failed file result becomes the error the project list shows.
void check(r6600::Ret result) {
    if (result != r6600::NoError)
        throw utils::UtilsError(fs_error_text(result), L"");
}

}  // namespace

std::wstring ScreenModulAdvBalancer::GetNewProjectBaseName() {
    return texts::Moduls().Balancer;
}

std::wstring ScreenModulAdvBalancer::GetMenuCaption() {
    return texts::Moduls().Balancer;
}

void ScreenModulAdvBalancer::CreateProjectFiles(const std::wstring& name) {
    r6600::AdvBalancerSettings settings;
    r6600::BalancingSetup setup;
    instrument_globals().GetDefaultBalancingSetup(setup);
    settings.FromBalancingSetup(setup);
    r6600::AdvBalancerProject job(settings);
    check(job.SaveAs(GetProjectPath(name)));
}

void ScreenModulAdvBalancer::CopyProjectFiles(const std::wstring& source, const std::wstring& name) {
    r6600::AdvBalancerProject original;
    check(original.Load(GetProjectPath(source)));
    r6600::AdvBalancerProject copy(original.GetSettings());
    check(copy.SaveAs(GetProjectPath(name)));
}

void ScreenModulAdvBalancer::RenameProjectFiles(const std::wstring& oldName,
                                                const std::wstring& name) {
    // The new name goes before the old one here, the reverse of this hook's own parameter order.
    check(r6600::rename_project_dir(GetModuleDir(), name, oldName));
}

void ScreenModulAdvBalancer::ClearProjectData(const std::wstring& name) {
    r6600::AdvBalancerProject job;
    // Load has to come first: it gives the job its path, and Save takes none.
    check(job.Load(GetProjectPath(name)));
    job.ClearRuns();
    check(job.Save());
}

std::unique_ptr<Project2Wnd> ScreenModulAdvBalancer::CreateProjectWindow(const std::wstring& name) {
    // The member is loaded, not a local, because the window receives a pointer to it; a failed
    // load throws before any window exists.
    check(project_.Load(GetProjectPath(name)));
    auto window = std::make_unique<AdvBalancerWnd>(this, name, &project_);
    if (!window->CreateChild())
        return nullptr;
    return window;
}

void ScreenModulAdvBalancer::OnProjectClosed(int argument) {
    (void)argument;
    project_.ClearName();
}

bool ScreenModulAdvBalancer::ProjectHasData(const std::wstring& name) {
    // The caller gets false for a job that cannot be loaded, whatever was thrown; HasRuns is asked
    // only after a successful load.
    try {
        r6600::AdvBalancerProject job;
        return job.Load(GetProjectPath(name)) == r6600::NoError && job.HasRuns();
    } catch (...) {
        return false;
    }
}

void register_adv_balancer_module() {
    register_module_screen(ScreenModulAdvBalancer::kModuleId, [](const std::wstring&) {
        return std::make_unique<ScreenModulAdvBalancer>();
    });
}
