/*
 * Converts wire models between their JSON form and the in-memory Model. Reading goes through small
 * helpers that check each value's kind and convert units, so that lengths arrive in metres and
 * angles in radians; writing attaches units that the reader understands. A kind error is thrown
 * from deep inside the helpers, and ParseModel empties the model before passing it on, so a caller
 * never sees a half-read one. The two load functions add file access and differ in what happens to
 * the error.
 */
#include "animation/zep_model.h"

#include <fmt/printf.h>
#include <fmt/xchar.h>
#include <json/value.h>

#include <cctype>
#include <cmath>
#include <limits>
#include <span>
#include <string_view>

#include "platform/code_page.h"
#include "system/ret_errors.h"
#include "system/utils_error.h"
#include "texts/sound_texts.h"

namespace zep {

namespace {

constexpr double kDegreesToRadians = 0.017453292519943295;
// A grad is pi/200 and a degree pi/180, so 200 grad and 180 degrees are the same angle.
constexpr double kGradsToRadians = 0.015707963267948967;

// The factor multiplies a value in the named unit to give metres in the length table and radians
// in the angle table.
struct UnitFactor {
    std::string_view unit;
    double factor;
};

constexpr UnitFactor kLengthUnits[] = {{"m", 1.0},         {"mm", 0.001},  {"um", 0.000001},
                                       {"yd", 0.9144},     {"ft", 0.3048}, {"in", 0.0254},
                                       {"mils", 0.0000254}};
constexpr UnitFactor kAngleUnits[] = {
    {"rad", 1.0}, {"deg", kDegreesToRadians}, {"grad", kGradsToRadians}};

[[noreturn]] void wrong_kind(const char* what) {
    throw utils::UtilsError(
        fmt::sprintf(L"Wrong kind of JSON value: %s", platform::from_utf8(what)), L"");
}

// A member of an object; null for a missing member or a document that is null.
const Json::Value& member(const Json::Value& node, const char* name) {
    // The value is static because a reference to it is returned; a local one would be gone by the
    // time the caller reads it.
    static const Json::Value null_value;
    // Null passes as an object without members. A null entry in "vertices" therefore yields a
    // vertex with an empty id and zero coordinates, not an error.
    if (node.isNull())
        return null_value;
    if (!node.isObject())
        wrong_kind(name);
    // find takes the two ends of the key and, unlike the non-const operator[], does not insert a
    // missing member.
    const Json::Value* found = node.find(name, name + std::char_traits<char>::length(name));
    return found != nullptr ? *found : null_value;
}

// A plain number: null, a boolean or a number, as the JSON library converts them.
double number(const Json::Value& value, const char* what) {
    if (value.isNull() || value.isBool() || value.isNumeric())
        return value.asDouble();
    wrong_kind(what);
}

// A text: any scalar as the JSON library converts it.
std::string text(const Json::Value& value, const char* what) {
    if (value.isArray() || value.isObject())
        wrong_kind(what);
    return value.asString();
}

// Accepts a bare number, taken to be in the base unit already, or an object with unit and value:
// {"u": "mm", "v": 250} gives 0.25, while a bare 250 stays 250. A unit that is not in the table
// leaves the factor at 1, and a missing "v" counts as 0.
double scaled(const Json::Value& value, std::span<const UnitFactor> units, const char* what) {
    if (!value.isObject())
        return number(value, what);
    const std::string unit = text(member(value, "u"), what);
    double factor = 1.0;
    for (const UnitFactor& u : units)
        if (u.unit == unit)
            factor = u.factor;
    return number(member(value, "v"), what) * factor;
}

// A list member: null (missing) or an array.
const Json::Value& list(const Json::Value& document, const char* name) {
    const Json::Value& value = member(document, name);
    if (!value.isNull() && !value.isArray())
        wrong_kind(name);
    // Null can be returned as it is: iterating over a null JSON value visits nothing, so a missing
    // list reads as an empty one.
    return value;
}

int32_t clamp_to_int32(double value) {
    // NaN fails every comparison below and would reach the cast, which is undefined for it.
    // Ordinary fractions are cut towards zero there: 2.9 gives 2.
    if (std::isnan(value))
        return 0;
    if (value <= std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    if (value >= std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(value);
}

// Reads blanks, an optional sign and digits up to the first other character: " -12abc" gives -12,
// and a text without digits gives 0.
int32_t parse_decimal(const std::string& textValue) {
    size_t i = 0;
    while (i < textValue.size() && std::isspace(static_cast<unsigned char>(textValue[i])))
        ++i;
    bool negative = false;
    if (i < textValue.size() && (textValue[i] == '+' || textValue[i] == '-'))
        negative = textValue[i++] == '-';
    int64_t magnitude = 0;
    for (; i < textValue.size() && textValue[i] >= '0' && textValue[i] <= '9'; ++i) {
        magnitude = magnitude * 10 + (textValue[i] - '0');
        // With the cap, the next step reaches at most ten times 2^32 plus 9, which fits easily in
        // 64 bits however many digits follow. The capped value still lies outside the int32 range
        // on either side, so the clamping below gives the right limit.
        if (magnitude > int64_t{1} << 32)
            magnitude = int64_t{1} << 32;  // far beyond int32 either way; stop growing
    }
    const int64_t value = negative ? -magnitude : magnitude;
    if (value < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    if (value > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(value);
}

// Builds the object form that scaled reads.
Json::Value with_unit(const char* unit, double value) {
    Json::Value node(Json::objectValue);
    node["u"] = unit;
    node["v"] = value;
    return node;
}

}  // namespace

void Model::Reset() {
    *this = Model();
}

bool Model::SameGeometry(const Model& other) const {
    if (vertices.size() != other.vertices.size() || edges.size() != other.edges.size() ||
        dirs.size() != other.dirs.size())
        return false;
    // Coordinates and angles are compared exactly and by position, so the same vertices in another
    // order, or an edge with its ends swapped, count as different. The camera is not compared,
    // since it is a view and not part of the shape.
    for (size_t i = 0; i < vertices.size(); ++i) {
        const ModelVertex& a = vertices[i];
        const ModelVertex& b = other.vertices[i];
        if (a.id != b.id || a.x != b.x || a.y != b.y || a.z != b.z)
            return false;
    }
    for (size_t i = 0; i < edges.size(); ++i)
        if (edges[i].a != other.edges[i].a || edges[i].b != other.edges[i].b)
            return false;
    for (size_t i = 0; i < dirs.size(); ++i) {
        const ModelDirection& a = dirs[i];
        const ModelDirection& b = other.dirs[i];
        if (a.id != b.id || a.vert_id != b.vert_id || a.azim != b.azim || a.elev != b.elev)
            return false;
    }
    return true;
}

int32_t ParseInt(const Json::Value& value) {
    if (value.isString())
        return parse_decimal(value.asString());
    if (value.isIntegral() && !value.isBool()) {
        // Going through double loses nothing that matters: each int32 value is exact in a double,
        // and larger ones end at a limit anyway.
        if (value.isInt64())
            return clamp_to_int32(static_cast<double>(value.asInt64()));
        return std::numeric_limits<int32_t>::max();  // a uint64 beyond int64
    }
    // Null, booleans and fractions arrive here: null gives 0, true gives 1 and 7.9 gives 7. Arrays
    // and objects raise the kind error.
    return clamp_to_int32(number(value, "integer"));
}

void ParseModel(Model& model, const Json::Value& document) {
    model.Reset();
    try {
        if (!document.isNull() && !document.isObject())
            wrong_kind("model");
        for (const Json::Value& node : list(document, "vertices")) {
            ModelVertex vertex;
            vertex.id = text(member(node, "id"), "id");
            vertex.x = scaled(member(node, "x"), kLengthUnits, "x");
            vertex.y = scaled(member(node, "y"), kLengthUnits, "y");
            vertex.z = scaled(member(node, "z"), kLengthUnits, "z");
            model.vertices.push_back(std::move(vertex));
        }
        for (const Json::Value& node : list(document, "edges")) {
            ModelEdge edge;
            edge.a = text(member(node, "a"), "a");
            edge.b = text(member(node, "b"), "b");
            model.edges.push_back(std::move(edge));
        }
        for (const Json::Value& node : list(document, "dirs")) {
            ModelDirection direction;
            direction.vert_id = text(member(node, "vert_id"), "vert_id");
            direction.id = ParseInt(member(node, "id"));
            direction.azim = scaled(member(node, "azim"), kAngleUnits, "azim");
            direction.elev = scaled(member(node, "elev"), kAngleUnits, "elev");
            model.dirs.push_back(std::move(direction));
        }
        // The camera is optional, and has_camera separates a missing one from one whose values are
        // all 0. Its members are plain numbers; the object form with a unit is rejected here.
        const Json::Value& camera = member(document, "camera");
        if (!camera.isNull()) {
            if (!camera.isObject())
                wrong_kind("camera");
            model.has_camera = true;
            model.camera_azimuth = number(member(camera, "azimuth"), "azimuth");
            model.camera_elevation = number(member(camera, "elevation"), "elevation");
            model.camera_scale = number(member(camera, "scale"), "scale");
            model.camera_shift_x = number(member(camera, "shift_x"), "shift_x");
            model.camera_shift_y = number(member(camera, "shift_y"), "shift_y");
        }
    } catch (...) {
        model.Reset();
        throw;
    }
}

void WriteModel(Json::Value& document, const Model& model) {
    // Starting from null matters twice: old members disappear, and an empty model leaves the
    // document null, which ParseModel reads back as an empty model.
    document = Json::Value();
    if (!model.vertices.empty()) {
        // Indexing turns the null document into an object, and the first append turns the new
        // member into an array.
        Json::Value& out = document["vertices"];
        for (const ModelVertex& vertex : model.vertices) {
            Json::Value node(Json::objectValue);
            node["id"] = vertex.id;
            node["x"] = with_unit("m", vertex.x);
            node["y"] = with_unit("m", vertex.y);
            node["z"] = with_unit("m", vertex.z);
            out.append(node);
        }
    }
    if (!model.edges.empty()) {
        Json::Value& out = document["edges"];
        for (const ModelEdge& edge : model.edges) {
            Json::Value node(Json::objectValue);
            node["a"] = edge.a;
            node["b"] = edge.b;
            out.append(node);
        }
    }
    if (!model.dirs.empty()) {
        Json::Value& out = document["dirs"];
        for (const ModelDirection& direction : model.dirs) {
            Json::Value node(Json::objectValue);
            node["id"] = direction.id;
            node["vert_id"] = direction.vert_id;
            // The model keeps radians and the file gets degrees: pi/2 is written as 90. Reading
            // multiplies by the same constant, so a round trip can differ in the last digits,
            // which SameGeometry would notice.
            node["azim"] = with_unit("deg", direction.azim / kDegreesToRadians);
            node["elev"] = with_unit("deg", direction.elev / kDegreesToRadians);
            out.append(node);
        }
    }
    if (model.has_camera) {
        Json::Value& camera = document["camera"];
        camera["azimuth"] = model.camera_azimuth;
        camera["elevation"] = model.camera_elevation;
        camera["scale"] = model.camera_scale;
        camera["shift_x"] = model.camera_shift_x;
        camera["shift_y"] = model.camera_shift_y;
    }
}

void LoadModel(Model& model, const std::wstring& path) {
    try {
        Json::Value document;
        utils::read_json_file_or_throw(path, document, true);
        ParseModel(model, document);
    } catch (const utils::UtilsErrorUserAbort&) {
        // An abort by the user goes on unchanged, without the loading error that the next handler
        // wraps around other failures. The reset is needed in each handler because a failed read
        // never reaches ParseModel, and the model would keep its earlier contents.
        model.Reset();
        throw;
    } catch (const utils::UtilsError& inner) {
        model.Reset();
        throw utils::UtilsError::Wrap(fmt::sprintf(L"Error while loading model %s", path),
                                      texts::WavAnimation().ErrLoadingModel, inner);
    } catch (const std::exception& e) {
        // Whatever the JSON library still raises (memory) ends the same way.
        model.Reset();
        // Wrap is given a UtilsError as its inner error, so the foreign exception's text is first
        // put into one.
        utils::UtilsError inner(platform::from_utf8(e.what()), L"");
        throw utils::UtilsError::Wrap(fmt::sprintf(L"Error while loading model %s", path),
                                      texts::WavAnimation().ErrLoadingModel, inner);
    }
}

void LoadModelQuiet(Model& model, const std::wstring& path) {
    try {
        Json::Value document;
        utils::read_json_file_or_throw(path, document, true);
        ParseModel(model, document);
    } catch (...) {
        // Every failure ends here, a user abort included, so the caller cannot tell an unreadable
        // file from an empty model. Use LoadModel where the reason matters.
        model.Reset();
    }
}

}  // namespace zep
