#pragma once
// Helpers of the analyser project tests: small trees built through the project, files
// placed into a project folder, and directory listings made without the code under test.

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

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

}  // namespace analyser_test
