// A wire-model file as the views and the waveform animation load it (zep::ParseModel over
// the program's JSON reader, and the quiet loader over a file). A model that reads writes
// JSON that reads back into the same vertices, edges and direction ids; a model that does
// not read is the empty model.

#include "animation/zep_model.h"
#include "fuzz_target.h"
#include "system/utils_error.h"

namespace r6600::fuzz {

void Seeds(SeedSet& out) {
    zep::Model model;
    model.vertices = {{"A", 1.0, 0.5, -2.0}, {"B", 0.0, 0.001, 3.0}};
    model.edges = {{"A", "B"}};
    model.dirs = {{1, "A", 0.5, -1.0}, {2, "B", 3.0, 0.0}};
    model.has_camera = true;
    model.camera_scale = 2.0;
    Json::Value document;
    zep::WriteModel(document, model);
    out.Add("written", json_text(document));
    out.Add("units", R"({"vertices": [{"id": "A", "x": 1, "y": {"u": "mm", "v": 500},
        "z": {"u": "ft", "v": 1}}], "dirs": [{"id": "12a", "azim": {"u": "grad", "v": 100},
        "elev": {"u": "DEG", "v": 90}}], "camera": null})");
    out.Add("wrong-kinds", R"({"vertices": [{"x": "1"}], "edges": 5, "dirs": [{"id": [1]}]})");
    out.Add("array-root", R"([{"vertices": []}])");
    out.Add("big-ids",
            R"({"dirs": [{"id": 1e300}, {"id": "-99999999999999999999"}, {"id": NaN}]})");
    add_json_tokens(out);
    for (const char* token :
         {"\"vertices\"", "\"edges\"", "\"dirs\"", "\"camera\"", "\"id\"", "\"vert_id\"",
          "\"azim\"", "\"elev\"", "\"u\"", "\"v\"", "\"mm\"", "\"deg\"", "\"grad\"", "\"mils\""})
        out.Token(token);
}

void Input(Bytes data) {
    zep::Model quiet;
    zep::LoadModelQuiet(quiet, scratch_file("model.zep", data));

    Json::Value document;
    if (!parse_json(data, document))
        return;
    zep::Model model;
    try {
        zep::ParseModel(model, document);
    } catch (const utils::UtilsError&) {
        fuzz_check(model.SameGeometry(zep::Model()) && !model.has_camera,
                   "a refused model is not empty");
        return;
    }
    Json::Value written;
    zep::WriteModel(written, model);
    zep::Model again;
    try {
        zep::ParseModel(again, written);
    } catch (const utils::UtilsError&) {
        fuzz_fail("a written model does not read");
    }
    fuzz_check(again.vertices.size() == model.vertices.size() &&
                   again.edges.size() == model.edges.size() &&
                   again.dirs.size() == model.dirs.size() && again.has_camera == model.has_camera,
               "a written model reads back with other lists");
    for (size_t i = 0; i < model.dirs.size(); ++i)
        fuzz_check(
            again.dirs[i].id == model.dirs[i].id && again.dirs[i].vert_id == model.dirs[i].vert_id,
            "a direction id changes on the way through the file");
    for (size_t i = 0; i < model.vertices.size(); ++i)
        fuzz_check(again.vertices[i].id == model.vertices[i].id, "a vertex id changes");
}

}  // namespace r6600::fuzz
