// The demo wire model of the deflection shape on the default work directory's instrument
// disc (workdirs/analyser/KT9_DISC/ZEP01.zep, under the name the module proposes for its
// first project, which the module imports as that project when it opens): the motor and
// pump of the waveform animation's demo model ("data/models/MotorPump.model", its vertices
// and edges), with the three directions of a bearing at each of its four bearings, written
// by the model writer; and the project ZEP01 shipped in the module's folder, which the
// model joins, as the project store writes it. The committed files are rewritten only with
// R6600_REGENERATE_GOLDEN=1.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include <json/json.h>

#include "animation/zep_model.h"
#include "animation/zep_project.h"
#include "core/data_type_codes.h"
#include "core/json_file.h"
#include "params/cell_settings.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

const fs::path kWorkdir = fs::path(R6600_SOURCE_DIR) / "workdirs" / "analyser";
const fs::path kDemoModel = kWorkdir / "KT9_DISC" / "ZEP01.zep";
const fs::path kDemoProject = kWorkdir / "data" / "KT7zep" / "ZEP01";

bool regenerate_requested() {
    const char* regenerate = std::getenv("R6600_REGENERATE_GOLDEN");
    return regenerate != nullptr && std::strcmp(regenerate, "1") == 0;
}

// The bearings, in the order of their directions: 1 to 3 at the first (1, vertical, the
// reference of a frequency response), 4 to 6 at the second, and so on.
constexpr const char* kBearings[] = {"M1", "M2", "P1", "P2"};

// The demo model: the animation demo's machine, a bearing's vertical (up), horizontal
// (across the shaft) and axial (along it) directions at each bearing.
zep::Model demo_model() {
    zep::Model machine;
    zep::LoadModel(machine, test::wide(kWorkdir / "data" / "models" / "MotorPump.model"));
    zep::Model model;
    model.vertices = machine.vertices;
    model.edges = machine.edges;
    constexpr double kRight = std::numbers::pi / 2;
    int32_t id = 1;
    for (const char* bearing : kBearings) {
        model.dirs.push_back({id++, bearing, 0.0, kRight});   // vertical
        model.dirs.push_back({id++, bearing, kRight, 0.0});   // horizontal
        model.dirs.push_back({id++, bearing, 0.0, 0.0});      // axial
    }
    return model;
}

TEST(DefaultWorkdirModel, DemoModelIsWhatTheModelWriterWrites) {
    Json::Value document;
    zep::WriteModel(document, demo_model());
    test::TempDir dir;
    const fs::path written = dir / "ZEP01.zep";
    ASSERT_EQ(r6600::write_json_file(test::wide(written), document), r6600::NoError);
    if (regenerate_requested())
        fs::copy_file(written, kDemoModel, fs::copy_options::overwrite_existing);
    EXPECT_EQ(test::read_bytes(kDemoModel), test::read_bytes(written));
}

// As the module reads it: four bearings of three directions each, every direction at its
// bearing's vertex, the directions numbered 1 to 12.
TEST(DefaultWorkdirModel, CommittedDemoModelReadsAsTwelveDirections) {
    zep::Model model;
    zep::LoadModel(model, test::wide(kDemoModel));
    ASSERT_EQ(model.dirs.size(), 12u);
    EXPECT_EQ(model.vertices.size(), 8u);
    EXPECT_FALSE(model.edges.empty());
    for (size_t i = 0; i < model.dirs.size(); ++i) {
        EXPECT_EQ(model.dirs[i].id, int32_t(i + 1));
        EXPECT_EQ(model.dirs[i].vert_id, kBearings[i / 3]);
    }
}

// The project the model is imported into: the demo plays on input 1 alone, with its tacho
// from that input's rises, so a frequency response (input 1 to a roving sensor on input 2,
// what a new project measures) would read nothing; the demo project measures amplitude and
// phase at the run speed on input 1, which the demo gives at 80 Hz for every direction.
void write_demo_project(const fs::path& path) {
    zep::Project project;
    project.Create(test::wide(path));
    r6600::DataCell cell = project.MeasurementItem().body.cell;
    cell.typeParam = r6600::DataCellTypeParam();
    cell.typeParam.type = r6600::DataTypeAps;
    cell.typeParam.LoadDefaultSettings();
    project.SetSetup(cell, project.Info());
}

// The file's bytes; "info" without its last 8 bytes, the time of the save.
std::string comparable(const fs::path& file) {
    std::string bytes = test::read_bytes(file);
    if (file.filename() == "info" && bytes.size() >= 8)
        bytes.resize(bytes.size() - 8);
    return bytes;
}

TEST(DefaultWorkdirModel, DemoProjectIsWhatTheProjectWrites) {
    test::TempDir dir;
    const fs::path written = dir / "ZEP01";
    ASSERT_NO_THROW(write_demo_project(written));
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(written))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"info", "script", "zep"}));
    if (regenerate_requested()) {
        fs::remove_all(kDemoProject);
        fs::create_directories(kDemoProject);
        for (const std::string& name : names)
            fs::copy_file(written / name, kDemoProject / name);
    }
    for (const std::string& name : names)
        EXPECT_EQ(comparable(kDemoProject / name), comparable(written / name)) << name;
}

// As the module opens it: amplitude and phase of input 1, no model yet (the disc's model
// becomes its "mesh"), nothing measured.
TEST(DefaultWorkdirModel, CommittedDemoProjectMeasuresAmplitudeAndPhaseOfInput1) {
    zep::Project project;
    ASSERT_NO_THROW(project.Open(test::wide(kDemoProject)));
    EXPECT_EQ(project.Definition().type, r6600::DataTypeAps);
    const auto* aps = project.Definition().GetSettings<r6600::ApsSettings>();
    ASSERT_NE(aps, nullptr);
    EXPECT_EQ(aps->channel, 0);
    EXPECT_FALSE(project.HasData());
    EXPECT_FALSE(fs::exists(kDemoProject / "mesh"));
}

}  // namespace
