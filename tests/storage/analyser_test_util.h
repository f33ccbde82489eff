#pragma once
// Helpers of the analyser project tests: small trees built through the project, files
// placed into a project folder, and directory listings made without the code under test.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "params/data_cell_type_param.h"
#include "params/project_item.h"
#include "storage/project_analyser.h"
#include "support/test_support.h"

namespace analyser_test {

namespace fs = std::filesystem;
using r6600::ProjectAnalyser;
using r6600::ProjectItem;

// A root item (its own parent).
inline std::unique_ptr<ProjectItem> make_root(int32_t id = 1, const char* name = "root") {
    auto root = std::make_unique<ProjectItem>();
    root->id = id;
    root->parentId = id;
    root->SetName(name, 0);
    return root;
}

// Adds a child through the project and returns its id (0 on failure).
inline uint32_t add(ProjectAnalyser& p, uint32_t parent, const char* name) {
    ProjectItem* out = nullptr;
    if (p.AddItem(out, parent, 0, name, true) != r6600::NoError || out == nullptr)
        return 0;
    return static_cast<uint32_t>(out->id);
}

// The ids of the project in vector order.
inline std::vector<int32_t> ids(const ProjectAnalyser& p) {
    std::vector<int32_t> out;
    for (const auto& item : p.GetItems())
        out.push_back(item->id);
    return out;
}

// Sets an item's check marks.
inline void set_marks(ProjectAnalyser& p, uint32_t id, uint8_t marks) {
    ProjectItem copy = *p.GetItem(id);
    copy.body.cell.stateFlags = marks;
    p.UpdateItem(copy, false);
}

// Every path below the directory relative to it, sorted (as "find" lists them).
inline std::vector<std::string> listing(const fs::path& directory) {
    std::vector<std::string> out;
    if (!fs::exists(directory))
        return out;
    for (const auto& entry : fs::recursive_directory_iterator(directory))
        out.push_back(fs::relative(entry.path(), directory).string());
    std::sort(out.begin(), out.end());
    return out;
}

inline void touch(const fs::path& path, const std::string& content = "x") {
    fs::create_directories(path.parent_path());
    test::write_bytes(path, content);
}

using test::have_python;
using test::wide;

// A point of a route and its measurements (name, definition).
struct RoutePoint {
    std::string name;
    std::vector<std::pair<std::string, r6600::DataCellTypeParam>> measurements;
};

// The route project `name` in the directory, as the route mode lists it: its root item, one
// machine and the machine's points with their measurements, saved.
inline void make_route_project(const fs::path& directory, const std::wstring& name,
                               const std::string& machineName,
                               const std::vector<RoutePoint>& points) {
    fs::create_directories(directory);
    ProjectItem root = r6600::default_project_item();
    root.body.nodeType = r6600::NodeRoot;
    root.id = 1;
    root.SetName(std::string(name.begin(), name.end()), 0);
    ASSERT_EQ(ProjectAnalyser::CreateProject(wide(directory), name, root), r6600::NoError);
    ProjectAnalyser project;
    ASSERT_EQ(project.Open(wide(directory), name, false), r6600::NoError);
    const uint32_t machine = add(project, 1, machineName.c_str());
    ASSERT_NE(machine, 0u);
    for (const RoutePoint& point : points) {
        const uint32_t place = add(project, machine, point.name.c_str());
        ASSERT_NE(place, 0u);
        for (const auto& [measurement, definition] : point.measurements) {
            const uint32_t id = add(project, place, measurement.c_str());
            ASSERT_NE(id, 0u);
            ProjectItem copy = *project.GetItem(id);
            copy.body.cell.typeParam = definition;
            ASSERT_EQ(project.UpdateItem(copy, true), r6600::NoError);
        }
    }
    ASSERT_EQ(project.Save(), r6600::NoError);
}

}  // namespace analyser_test
