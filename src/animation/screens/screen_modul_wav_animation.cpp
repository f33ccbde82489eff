/*
 * Keeps the waveform animation's projects on disk through the project analyser's functions and
 * works on an open one through a project holder owned by the module. The file hooks turn a failing
 * result code into an exception. The project window gets a pointer to the holder, so the holder is
 * opened before the window is made and is closed when the project closes.
 */
#include "animation/screens/screen_modul_wav_animation.h"

#include <algorithm>

#include "instrument/instrument.h"
#include "animation/screens/wav_animation_wnd.h"
#include "core/data_tree_names.h"
#include "params/project_item.h"
#include "shell/module_table.h"
#include "storage/project_analyser.h"
#include "system/ret_errors.h"
#include "texts/module_texts.h"

std::wstring ScreenModulWavAnimation::GetDirName() {
    return r6600::kWavAnimationDir;
}

std::wstring ScreenModulWavAnimation::GetNewProjectBaseName() {
    // A copy is taken because the spaces are erased in place; a text "Wave Form" would give
    // "WaveForm".
    std::wstring base = texts::Moduls().WaveformAnimation;
    std::erase(base, L' ');
    return base;
}

void ScreenModulWavAnimation::CreateProjectFiles(const std::wstring& name) {
    r6600::ProjectItem place;
    place.MakeDefaultPlace();
    // The instrument's present sensor setup goes into the default place before the project is
    // written from it.
    instrument().GetSensorSetup(place.body.sensorBlock);
    utils::throw_if_failed(r6600::ProjectAnalyser::CreateProject(GetModuleDir(), name, place));
}

void ScreenModulWavAnimation::CopyProjectFiles(const std::wstring& source,
                                               const std::wstring& name) {
    // The new name comes before the source here, the reverse of this method's own parameter order;
    // the rename below does the same.
    utils::throw_if_failed(
        r6600::ProjectAnalyser::CopyProjectStructure(GetModuleDir(), name, source));
}

void ScreenModulWavAnimation::RenameProjectFiles(const std::wstring& oldName,
                                                 const std::wstring& name) {
    utils::throw_if_failed(r6600::rename_project_dir(GetModuleDir(), name, oldName));
}

void ScreenModulWavAnimation::ClearProjectData(const std::wstring& name) {
    // A project that cannot be opened is left as it is, without a message.
    (void)r6600::ProjectAnalyser::ClearProjectData(GetModuleDir(), name);
}

std::unique_ptr<Project2Wnd> ScreenModulWavAnimation::CreateProjectWindow(
    const std::wstring& name) {
    int32_t ret = 0;
    std::vector<std::wstring> errors;  // the base shows the result's own text
    // A failed open that left ret at 0 is reported as 13, so that it still counts as a failure.
    if (!project_.OpenProject(GetModuleDir(), name, ret, errors))
        utils::throw_if_failed(ret != 0 ? ret : 13);
    auto window = std::make_unique<WavAnimationWnd>(this, name, &project_);
    // The holder is already open at this point, so a window that cannot be created has to close it
    // again before null is returned.
    if (!window->CreateChild()) {
        project_.CloseProject();
        return nullptr;
    }
    return window;
}

void ScreenModulWavAnimation::OnProjectClosed(int argument) {
    (void)argument;
    project_.CloseProject();
}

bool ScreenModulWavAnimation::ProjectHasData(const std::wstring& name) {
    return r6600::ProjectAnalyser::FolderHasData(GetModuleDir(), name);
}

void register_wav_animation_module() {
    register_module_screen(ScreenModulWavAnimation::kModuleId, [](const std::wstring&) {
        return std::make_unique<ScreenModulWavAnimation>();
    });
}
