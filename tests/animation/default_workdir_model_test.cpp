// The demo wire model of the deflection shape on the default work directory's instrument
// disc (workdirs/analyser/KT9_DISC/ZEP01.zep, under the name the module proposes for its
// first project, which the module imports as that project when it opens): the motor and
// pump of the waveform animation's demo model ("data/models/MotorPump.model", its vertices
// and edges), with the three directions of a bearing at each of its four bearings, written
// by the model writer. The committed file is rewritten only with R6600_REGENERATE_GOLDEN=1.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <numbers>
#include <string>

#include <json/json.h>

#include "animation/zep_model.h"
#include "core/json_file.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

const fs::path kWorkdir = fs::path(R6600_SOURCE_DIR) / "workdirs" / "analyser";
const fs::path kDemoModel = kWorkdir / "KT9_DISC" / "ZEP01.zep";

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
    const char* regenerate = std::getenv("R6600_REGENERATE_GOLDEN");
    if (regenerate != nullptr && std::strcmp(regenerate, "1") == 0)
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

}  // namespace
