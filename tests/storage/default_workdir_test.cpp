// The default work directory shipped in the repository (workdirs/analyser): its flat demo
// project "KT7analyser/Demo" is what the project storage writes for a set of one spectrum
// and one time waveform of the demo's AC channel 0, both 400 lines up to 1000 Hz; its
// instrument disc holds the demo route "KT7route/Demo Route" as the desktop database leaves
// a route there for the analyser to import (the route's project with the marker
// "script.kbx"): the motor and pump of the demo models, a point per bearing with the
// overall velocity and the demo's spectrum. The committed files are rewritten only with
// R6600_REGENERATE_GOLDEN=1.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "core/data_type_codes.h"
#include "core/unit.h"
#include "params/cell_settings.h"
#include "storage/analyser_test_util.h"

namespace {

using namespace r6600;
using namespace analyser_test;

const fs::path kWorkdir = fs::path(R6600_SOURCE_DIR) / "workdirs" / "analyser";

bool regenerate_requested() {
    const char* v = std::getenv("R6600_REGENERATE_GOLDEN");
    return v != nullptr && std::strcmp(v, "1") == 0;
}

uint32_t add_measurement(ProjectAnalyser& p, uint32_t place, const char* name,
                         const DataCellTypeParam& definition) {
    const uint32_t id = add(p, place, name);
    ProjectItem copy = *p.GetItem(id);
    copy.body.cell.typeParam = definition;
    EXPECT_EQ(p.UpdateItem(copy, true), NoError);
    return id;
}

// The demo's spectrum: AC channel 0, 400 lines up to 1000 Hz, in g.
DataCellTypeParam demo_spectrum() {
    DataCellTypeParam spectrum;
    spectrum.type = DataTypeSpec;
    spectrum.LoadDefaultSettings();
    auto* s = spectrum.GetSettings<SpectrumSettings>();
    s->channel = 0;
    s->lines = 400;
    s->range = 1000.0f;
    s->unit = kUnitGAcceleration;
    return spectrum;
}

// The demo project written by the storage into directory/"Demo".
void write_demo_project(const fs::path& directory) {
    fs::create_directories(directory / "Demo");
    ProjectAnalyser p;
    p.directory = wide(directory);
    p.name = L"Demo";
    auto root = std::make_unique<ProjectItem>();
    root->MakeDefaultPlace();
    root->id = 1;
    root->parentId = 1;
    root->SetName("Demo", 0);
    p.AppendItem(std::move(root));

    add_measurement(p, 1, "Spectrum", demo_spectrum());

    // 400 lines up to 1000 Hz: 1024 samples at 2560 Hz, 0.4 s.
    DataCellTypeParam waveform;
    waveform.type = DataTypeTime;
    waveform.LoadDefaultSettings();
    auto* t = waveform.GetSettings<TimeSettings>();
    t->channel = 0;
    t->numSamples = 1024;
    t->lowpass = 1000.0f;
    t->unit = kUnitGAcceleration;
    add_measurement(p, 1, "Waveform", waveform);
    ASSERT_EQ(p.Save(), NoError);
}

constexpr const wchar_t* kDemoRoute = L"Demo Route";
const std::vector<std::string> kDemoRoutePoints{"Motor outboard", "Motor inboard",
                                                "Pump inboard", "Pump outboard"};

// The demo route written by the storage into directory/"Demo Route", with the import marker
// the desktop database leaves beside a route it puts on the disc.
void write_demo_route(const fs::path& directory) {
    DataCellTypeParam velocity;
    velocity.type = DataTypeWideband;
    velocity.LoadDefaultSettings();  // RMS velocity 10 to 1000 Hz, AC channel 0
    std::vector<RoutePoint> points;
    for (const std::string& name : kDemoRoutePoints)
        points.push_back({name, {{"Velocity", velocity}, {"Spectrum", demo_spectrum()}}});
    ASSERT_NO_FATAL_FAILURE(make_route_project(directory, kDemoRoute, "Motor and pump", points));
    // The route travels without the storage's backup of its script.
    fs::remove(directory / kDemoRoute / "script.backup");
    test::write_bytes(directory / kDemoRoute / "script.kbx", "");
}

std::vector<std::string> files_below(const fs::path& folder) {
    std::vector<std::string> out;
    for (const std::string& name : listing(folder)) {
        if (fs::is_regular_file(folder / name))
            out.push_back(name);
    }
    return out;
}

// The file's bytes; "info" without its last 8 bytes, the time of the save.
std::string comparable(const std::string& name, const fs::path& folder) {
    std::string bytes = test::read_bytes(folder / name);
    if (name == "info" && bytes.size() >= 8)
        bytes.resize(bytes.size() - 8);
    return bytes;
}

// The folder as written is the committed one (rewritten first when asked).
void expect_committed(const fs::path& written, const fs::path& committed) {
    if (regenerate_requested()) {
        fs::remove_all(committed);
        fs::create_directories(committed);
        for (const std::string& name : files_below(written)) {
            fs::create_directories((committed / name).parent_path());
            fs::copy_file(written / name, committed / name);
        }
    }
    const std::vector<std::string> names = files_below(written);
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(files_below(committed), names);
    for (const std::string& name : names)
        EXPECT_EQ(comparable(name, committed), comparable(name, written)) << name;
}

TEST(DefaultWorkdir, DemoProjectIsWhatTheStorageWrites) {
    test::TempDir dir;
    write_demo_project(dir.path());
    expect_committed(dir / "Demo", kWorkdir / "data" / "KT7analyser" / "Demo");
}

TEST(DefaultWorkdir, DemoRouteIsWhatTheStorageWrites) {
    test::TempDir dir;
    write_demo_route(dir.path());
    expect_committed(dir / "Demo Route", kWorkdir / "KT9_DISC" / "KT7route" / "Demo Route");
}

// The committed route opens as the route mode walks it: root, machine, four points of two
// measurements each, nothing measured yet.
TEST(DefaultWorkdir, CommittedDemoRouteOpensAsOneMachineOfFourPoints) {
    ProjectAnalyser p;
    ASSERT_EQ(p.Open(wide(kWorkdir / "KT9_DISC" / "KT7route"), kDemoRoute, false), NoError);
    ASSERT_NE(p.GetRoot(), nullptr);
    EXPECT_EQ(p.GetRoot()->body.nodeType, NodeRoot);
    const std::vector<ProjectItem*> machines = p.GetChildren(uint32_t(p.GetRoot()->id));
    ASSERT_EQ(machines.size(), 1u);
    const std::vector<ProjectItem*> points = p.GetChildren(uint32_t(machines[0]->id));
    ASSERT_EQ(points.size(), kDemoRoutePoints.size());
    for (size_t i = 0; i < points.size(); ++i) {
        EXPECT_EQ(points[i]->GetName(), kDemoRoutePoints[i]);
        const std::vector<ProjectItem*> measurements = p.GetChildren(uint32_t(points[i]->id));
        ASSERT_EQ(measurements.size(), 2u);
        EXPECT_EQ(measurements[0]->body.cell.typeParam.type, DataTypeWideband);
        EXPECT_EQ(measurements[1]->body.cell.typeParam.type, DataTypeSpec);
        for (const ProjectItem* m : measurements)
            EXPECT_NE(m->body.cell.valid, 0) << "measured by START";
    }
    EXPECT_FALSE(fs::exists(kWorkdir / "KT9_DISC" / "KT7route" / "Demo Route" / "data"))
        << "nothing measured";
    EXPECT_TRUE(fs::is_regular_file(kWorkdir / "KT9_DISC" / "KT7route" / "Demo Route" / "script.kbx"));
}

TEST(DefaultWorkdir, CommittedDemoProjectOpensAsAFlatSetOfTwoMeasurements) {
    ProjectAnalyser p;
    ASSERT_EQ(p.Open(wide(kWorkdir / "data" / "KT7analyser"), L"Demo", false), NoError);
    ASSERT_NE(p.GetRoot(), nullptr);
    EXPECT_EQ(p.GetRoot()->body.nodeType, NodePlace);
    const std::vector<ProjectItem*> children = p.GetChildren(1);
    ASSERT_EQ(children.size(), 2u);
    const DataCellTypeParam& spec = children[0]->body.cell.typeParam;
    ASSERT_EQ(spec.type, DataTypeSpec);
    EXPECT_EQ(spec.GetSettings<SpectrumSettings>()->lines, 400);
    EXPECT_FLOAT_EQ(spec.GetSettings<SpectrumSettings>()->range, 1000.0f);
    const DataCellTypeParam& time = children[1]->body.cell.typeParam;
    ASSERT_EQ(time.type, DataTypeTime);
    EXPECT_EQ(time.GetSettings<TimeSettings>()->numSamples, 1024);
    for (const ProjectItem* m : children)
        EXPECT_NE(m->body.cell.valid, 0) << "measured by START";
}

// The settings file and the demo signal as the program reads them: UTF-16LE with BOM and
// CRLF; the demo file without a final line break.
TEST(DefaultWorkdir, SettingsAndDemoSignalHaveTheirStoredForms) {
    const std::string cfg = test::read_bytes(kWorkdir / "data" / "KT7.cfg");
    ASSERT_GE(cfg.size(), 2u);
    EXPECT_EQ(cfg.substr(0, 2), std::string("\xff\xfe"));
    std::string ascii;
    for (size_t i = 2; i + 1 < cfg.size(); i += 2) {
        EXPECT_EQ(cfg[i + 1], '\0');
        ascii += cfg[i];
    }
    EXPECT_NE(ascii.find("[SIGNAL SOURCE 0]\r\ntype=2\r\nname=sine80.txt\r\n"), std::string::npos);
    EXPECT_NE(ascii.find("[globals]\r\nopen=\r\n"), std::string::npos);
    // The demo plays on input 1 alone: the motor-current analysis measures one phase.
    EXPECT_NE(ascii.find("[MCA]\r\n3 ch=0\r\n"), std::string::npos);
    EXPECT_EQ(ascii.find("\n\n"), std::string::npos) << "CRLF only";
    EXPECT_EQ(test::read_bytes(kWorkdir / "data" / "demo" / "sine80.txt"), "0 80 1\n1000 80 1");
    EXPECT_TRUE(fs::is_regular_file(kWorkdir / "data" / "first"));
    EXPECT_EQ(fs::file_size(kWorkdir / "data" / "first"), 0u);
}

}  // namespace
