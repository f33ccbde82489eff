// The wire-model file: units, the integer rule, wrong kinds, both loaders and the writer
// read back by python3's json.

#include "animation/zep_model.h"

#include <gtest/gtest.h>
#include <json/value.h>

#include "core/json_file.h"
#include "support/test_support.h"
#include "system/utils_error.h"

namespace {

namespace fs = std::filesystem;

// Each call overwrites the same model.zep, so a test can load several texts in turn through one
// directory. LoadModel throws on a file it can't take, so only acceptable texts belong here; the
// test of bad files calls the loaders itself.
zep::Model load_text(const test::TempDir& dir, const std::string& text) {
    test::write_bytes(dir / "model.zep", text);
    zep::Model model;
    zep::LoadModel(model, dir.Wide("model.zep"));
    return model;
}

TEST(ZepModel, LengthsAnglesAndIds) {
    test::TempDir dir;
    // A length or angle is either a plain number, taken as metres or radians, or an object with
    // unit u and value v. The order of the dirs entries matters: their ids are compared by index
    // with the list below.
    const zep::Model model = load_text(dir, R"({
        "vertices": [{"id": "A", "x": 1, "y": {"u": "mm", "v": 500}, "z": {"u": "ft", "v": 1}},
                     {"id": "B", "x": {"u": "in", "v": 10}, "y": {"u": "mils", "v": 1000},
                      "z": {"u": "furlong", "v": 2}}],
        "edges": [{"a": "A", "b": "B"}],
        "dirs": [{"id": "7", "vert_id": "A", "azim": {"u": "deg", "v": 90},
                  "elev": {"u": "grad", "v": 100}},
                 {"id": 7.9, "vert_id": "B", "azim": {"u": "DEG", "v": 90}, "elev": 0.25},
                 {"id": "12a", "azim": {"u": "rad"}},
                 {"id": " -3x"}, {"id": "x1"}, {"id": 1e12}, {"id": "-99999999999"},
                 {"id": -7.9}]
    })");
    ASSERT_EQ(model.vertices.size(), 2u);
    EXPECT_EQ(model.vertices[0].id, "A");
    EXPECT_EQ(model.vertices[0].x, 1.0);
    EXPECT_EQ(model.vertices[0].y, 0.5);
    EXPECT_EQ(model.vertices[0].z, 0.3048);
    // 10 in is 10 * 0.0254 = 0.254 m, and 1000 mils make one inch, 0.0254 m. These two checks
    // allow for rounding in the last places, while the mm and ft results above must match exactly.
    EXPECT_DOUBLE_EQ(model.vertices[1].x, 0.254);
    EXPECT_DOUBLE_EQ(model.vertices[1].y, 0.0254);
    EXPECT_EQ(model.vertices[1].z, 2.0);  // an unknown unit takes the number as metres
    ASSERT_EQ(model.edges.size(), 1u);
    EXPECT_EQ(model.edges[0].b, "B");

    // Numbers are cut toward zero, so 7.9 gives 7 and -7.9 gives -7, not -8. Texts give their
    // leading integer after any blanks: "12a" is 12, " -3x" is -3, and "x1", with no leading
    // digits, is 0. Values beyond 32 bits stop at the limits, for a number (1e12) as for a text
    // ("-99999999999").
    const std::vector<int32_t> ids = {7, 7, 12, -3, 0, INT32_MAX, INT32_MIN, -7};
    ASSERT_EQ(model.dirs.size(), ids.size());
    for (size_t i = 0; i < ids.size(); ++i)
        EXPECT_EQ(model.dirs[i].id, ids[i]) << i;
    EXPECT_EQ(model.dirs[0].azim, 1.5707963267948966);
    // 100 grad is the same right angle as 90 deg, but its expected value is the next double above.
    // Since the comparison is exact, a change in how the conversion factor is computed or applied
    // can fail here.
    EXPECT_EQ(model.dirs[0].elev, 1.5707963267948968);
    EXPECT_EQ(model.dirs[1].azim, 90.0);  // "DEG" is not degrees
    EXPECT_EQ(model.dirs[1].elev, 0.25);
    EXPECT_EQ(model.dirs[2].azim, 0.0);  // a missing "v" reads as 0
    EXPECT_EQ(model.dirs[2].vert_id, "");
    EXPECT_FALSE(model.has_camera);
}

TEST(ZepModel, CameraAndPartialFiles) {
    test::TempDir dir;
    // A null camera counts as no camera, unlike the number 1 in the bad-file list, which is an
    // error.
    EXPECT_FALSE(load_text(dir, R"({"camera": null})").has_camera);
    const zep::Model with =
        load_text(dir, R"({"camera": {"azimuth": 1, "elevation": 2, "scale": 3, "shift_x": 4}})");
    EXPECT_TRUE(with.has_camera);
    EXPECT_EQ(with.camera_scale, 3.0);
    // The text leaves out shift_y; a camera with a missing field is still accepted and that field
    // reads as 0.
    EXPECT_EQ(with.camera_shift_y, 0.0);

    const zep::Model dirs = load_text(dir, R"({"dirs": [{"id": 2}, {"id": 1}]})");
    EXPECT_TRUE(dirs.vertices.empty());
    EXPECT_TRUE(dirs.edges.empty());
    ASSERT_EQ(dirs.dirs.size(), 2u);
    // The directions keep the order of the file, 2 before 1; nothing sorts them by id.
    EXPECT_EQ(dirs.dirs[0].id, 2);
    EXPECT_EQ(dirs.dirs[1].id, 1);
}

TEST(ZepModel, BadFilesGiveTheEmptyModelOrTheLoadError) {
    test::TempDir dir;
    const std::vector<std::string> bad = {
        "{\"vertices\": [",                            // not JSON
        R"({"vertices": [{"id": "A", "x": "1"}]})",    // a text as a length
        R"([{"vertices": []}])",                       // a list as the model
        R"({"vertices": 5})",                          // a number as a list
        R"({"vertices": [3]})",                        // a number as a vertex
        R"({"dirs": [{"id": [1]}]})",                  // a list as an id
        R"({"dirs": [{"azim": {"u": [], "v": 1}}]})",  // a list as a unit
        R"({"edges": [{"a": {"id": 1}}]})",            // an object as a text
        R"({"camera": 1})",                            // a number as the camera
        R"({"camera": {"scale": "big"}})",             // a text as a number
    };
    for (const std::string& text : bad) {
        test::write_bytes(dir / "bad.zep", text);
        zep::Model quiet;
        // The target starts with stale content, a camera and two directions, so the checks prove
        // that a failed quiet load resets the model and doesn't merely leave it untouched.
        quiet.has_camera = true;
        quiet.dirs.resize(2);
        zep::LoadModelQuiet(quiet, dir.Wide("bad.zep"));
        // SameGeometry ignores the camera, which is why the camera flag needs its own check.
        EXPECT_TRUE(quiet.SameGeometry(zep::Model())) << text;
        EXPECT_FALSE(quiet.has_camera) << text;

        zep::Model loud;
        try {
            zep::LoadModel(loud, dir.Wide("bad.zep"));
            ADD_FAILURE() << "no error for " << text;
        } catch (const utils::UtilsError& e) {
            // The first message names the file that was being loaded. At least one more must
            // follow it, so the cause stays available to whoever reports the error.
            EXPECT_EQ(e.First(), L"Error while loading model " + dir.Wide("bad.zep")) << text;
            EXPECT_GE(e.Messages().size(), 2u) << text;
        }
    }
    // A missing file.
    zep::Model model;
    zep::LoadModelQuiet(model, dir.Wide("missing.zep"));
    EXPECT_TRUE(model.vertices.empty());
    EXPECT_THROW(zep::LoadModel(model, dir.Wide("missing.zep")), utils::UtilsError);
}

TEST(ZepModel, WrittenModelReadsBackInPython) {
    zep::Model model;
    model.vertices = {{"A", 1.0, 0.5, -2.25}, {"B", 0.0, 1e-3, 3.0}};
    model.edges = {{"A", "B"}};
    model.dirs = {{12, "A", 0.5, -1.0}, {-4, "B", 3.141592653589793, 0.0}};
    model.has_camera = true;
    model.camera_azimuth = 0.1;
    model.camera_scale = 2.0;
    Json::Value document;
    zep::WriteModel(document, model);

    test::TempDir dir;
    ASSERT_EQ(r6600::write_json_file(dir.Wide("out.zep"), document), r6600::NoError);
    zep::Model back;
    zep::LoadModel(back, dir.Wide("out.zep"));
    ASSERT_EQ(back.dirs.size(), 2u);
    // The file holds angles in degrees, so 0.5 rad goes through two conversions and may return
    // with a different last bit. Lengths are written in metres and are compared exactly.
    EXPECT_DOUBLE_EQ(back.dirs[0].azim, 0.5);
    EXPECT_EQ(back.vertices[1].y, 1e-3);
    EXPECT_EQ(back.dirs[1].id, -4);
    EXPECT_TRUE(back.has_camera);
    // The camera takes no part in the geometry.
    back.has_camera = false;
    // Taking over the original azimuths removes that conversion rounding from the comparison,
    // leaving only real differences in the geometry to be found.
    back.dirs[0].azim = model.dirs[0].azim;
    back.dirs[1].azim = model.dirs[1].azim;
    EXPECT_TRUE(back.SameGeometry(model));
    back.edges[0].b = "C";
    EXPECT_FALSE(back.SameGeometry(model));

    // Python reads the file without the C++ loader, so a mistake made alike by writer and loader,
    // which would cancel out in the round trip above, still shows here.
    const auto out = test::python_output(R"PY(
import json, sys
m = json.load(open(sys.argv[1]))
print(sorted(m))
print([(v['id'], v['x'], v['y'], v['z']) for v in m['vertices']])
print([(d['id'], d['vert_id'], d['azim'], d['elev']) for d in m['dirs']])
print(m['edges'], m['camera']['azimuth'], m['camera']['scale'])
)PY",
                                         test::quoted(dir / "out.zep"));
    if (!out.has_value())
        GTEST_SKIP() << "python3 missing";
    // Lengths appear in m and angles in deg, each as a u and v pair: pi becomes 180.0 and 0.5 rad
    // becomes 28.64788975654116. Ids stay numbers, and the two camera values are plain numbers
    // without a unit.
    EXPECT_EQ(*out,
              "['camera', 'dirs', 'edges', 'vertices']\n"
              "[('A', {'u': 'm', 'v': 1.0}, {'u': 'm', 'v': 0.5}, {'u': 'm', 'v': -2.25}), "
              "('B', {'u': 'm', 'v': 0.0}, {'u': 'm', 'v': 0.001}, {'u': 'm', 'v': 3.0})]\n"
              "[(12, 'A', {'u': 'deg', 'v': 28.64788975654116}, {'u': 'deg', 'v': "
              "-57.29577951308232}), (-4, 'B', {'u': 'deg', 'v': 180.0}, {'u': 'deg', 'v': "
              "0.0})]\n"
              "[{'a': 'A', 'b': 'B'}] 0.1 2.0\n");
}

TEST(ZepModel, EmptyModelWritesNull) {
    Json::Value document(Json::objectValue);
    // An earlier member shows that writing replaces the whole document: an empty model must give
    // null, not an object that still holds x.
    document["x"] = 1;
    zep::WriteModel(document, zep::Model());
    EXPECT_TRUE(document.isNull());
    zep::Model model;
    // The null document is valid input for the parser and gives the empty model again, so the
    // round trip also holds for a model with no content.
    zep::ParseModel(model, document);
    EXPECT_TRUE(model.SameGeometry(zep::Model()));
}

}  // namespace
