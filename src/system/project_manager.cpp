/*
 * Stores the two directory names by move and supplies the default row insertion, which derived
 * managers may override.
 */
#include "system/project_manager.h"

#include <utility>

ProjectManager::ProjectManager(std::wstring root_directory, std::wstring module_dir_name)
    : root_directory_(std::move(root_directory)), module_dir_name_(std::move(module_dir_name)) {}

void ProjectManager::AddListItem(ProjectListDialog& list, const std::wstring& name) {
    list.AddMenuItem(name);
}
