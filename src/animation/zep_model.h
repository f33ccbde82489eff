#pragma once
// zep::Model: the wire model the animated views draw: named vertices in space (metres),
// edges between them, measurement directions attached to vertices (radians) and an
// optional camera. Stored as a JSON object, every member optional:
//   "vertices": [{"id": text, "x", "y", "z": lengths}], "edges": [{"a", "b": texts}],
//   "dirs": [{"id": integer, "vert_id": text, "azim", "elev": angles}],
//   "camera": {"azimuth", "elevation", "scale", "shift_x", "shift_y": plain numbers}
// A length is a number in metres or {"u": unit, "v": number} with "m", "mm", "um", "yd",
// "ft", "in", "mils"; an angle a number in radians or {"u", "v"} with "rad", "deg", "grad".
// Unit texts compare exactly; any other unit takes the number as it is.
//
// Model files come from removable discs, so the reader checks the kind of every member: a
// member of the wrong kind (a text where a number is expected, a number where a list is)
// fails the whole model rather than reaching the caller as a JSON library error. Nothing
// checks that edge ends or vert_id name existing vertices. Plain values; any thread.

#include <json/forwards.h>

#include <cstdint>
#include <string>
#include <vector>

namespace zep {

struct ModelVertex {
    std::string id;
    double x = 0.0;  // metres
    double y = 0.0;
    double z = 0.0;
};

struct ModelEdge {
    std::string a;  // vertex ids
    std::string b;
};

struct ModelDirection {
    int32_t id = 0;  // the direction key of the project store
    std::string vert_id;
    double azim = 0.0;  // radians
    double elev = 0.0;
};

class Model {
  public:
    std::vector<ModelVertex> vertices;
    std::vector<ModelEdge> edges;
    std::vector<ModelDirection> dirs;
    bool has_camera = false;
    double camera_azimuth = 0.0;
    double camera_elevation = 0.0;
    double camera_scale = 0.0;
    double camera_shift_x = 0.0;
    double camera_shift_y = 0.0;

    // Empty lists, no camera, camera values 0.
    void Reset();
    // Same vertices, edges and directions (ids and exact values), in the same order; the
    // camera is not compared.
    bool SameGeometry(const Model& other) const;
};

// The integer rule of a direction id: a number truncated toward zero, a text read as a
// decimal integer (leading blanks, a sign, the digits up to the first other character; 0
// without digits), null 0; values outside int32 are clamped. Throws utils::UtilsError for
// a list or an object.
int32_t ParseInt(const Json::Value& value);

// Fills the model from a parsed document (starting from the empty model). Throws
// utils::UtilsError for a member of the wrong kind; the model is then empty.
void ParseModel(Model& model, const Json::Value& document);
// The JSON form: null for an empty model, else an object with a member per non-empty list
// (lengths in {"u": "m"}, angles in {"u": "deg"}) and "camera" when the model has one.
void WriteModel(Json::Value& document, const Model& model);

// Reads the file into the model. Throws utils::UtilsError "Error while loading model
// <path>" above the cause (a missing or unreadable file, invalid JSON, a wrong kind); a
// user abort passes unchanged.
void LoadModel(Model& model, const std::wstring& path);
// The same without raising: any failure leaves the empty model.
void LoadModelQuiet(Model& model, const std::wstring& path);

}  // namespace zep
