/*
 * Builds a project's path and tells whether a name may be one component of such a path.
 */
#include "storage/project.h"

#include "core/paths.h"

namespace r6600 {

Project::~Project() = default;

std::wstring Project::GetPath() const {
    return path_join(directory, name);
}

bool is_single_name_component(std::wstring_view name) {
    if (name.empty() || name == L"." || name == L"..")
        return false;
    // The explicit length 3 keeps the zero character in the searched set.
    return name.find_first_of(std::wstring_view(L"/\\\0", 3)) == std::wstring_view::npos;
}

}  // namespace r6600
