/*
 * Turns JSON descriptions into trees of generators and supplies the helpers with which the kinds
 * read and write their members. create_generator picks the kind by "type" and calls its Read,
 * which may come back to create_generator for nested descriptions, so a whole tree is built by
 * recursion. A template description is replaced by the generator its file describes. Trees come
 * out read but without Init, which has to run before samples are drawn. A thread-local chain
 * bounds how deep templates nest and how many files they read.
 */
#include "acquisition/device/generator.h"

#include <json/value.h>

#include <cmath>

#include "acquisition/device/generator_members.h"
#include "acquisition/device/generators_composite.h"
#include "acquisition/device/generators_file.h"
#include "acquisition/device/generators_periodic.h"
#include "acquisition/device/generators_random.h"
#include "core/definitions.h"
#include "core/json_fields.h"
#include "core/paths.h"
#include "params/ex_texts.h"
#include "platform/code_page.h"
#include "system/app_paths.h"
#include "system/ret_errors.h"
#include "system/utils_error.h"

namespace generator_members {

void read(const Json::Value& in, const char* key, double& field) {
    r6600::read_json_double(in, key, field);
}

void read(const Json::Value& in, const char* key, int32_t& field) {
    r6600::read_json_int(in, key, field);
}

void read(const Json::Value& in, const char* key, uint32_t& field) {
    int32_t bits = 0;
    // The helper delivers the 32 bits in a signed variable; the cast takes them modulo 2^32, so -1
    // becomes 4294967295 and the upper half of the range survives.
    if (r6600::read_json_uint32_bits(in, key, bits))
        field = static_cast<uint32_t>(bits);
}

void read(const Json::Value& in, const char* key, std::wstring& field) {
    std::string text;
    if (r6600::read_json_string(in, key, text))
        field = r6600::Ex::utf8_to_text(text);
}

void read(const Json::Value& in, const char* key, std::shared_ptr<Generator>& field) {
    // isMember may only be asked of an object. A member that is present but null still replaces
    // the field, with a GeneratorNul.
    if (in.isObject() && in.isMember(key))
        field = create_generator(in[key]);
}

void read_children(const Json::Value& in, std::vector<std::shared_ptr<Generator>>& children) {
    if (!in.isObject() || !in["generators"].isArray())
        return;
    // Cleared only once an array is known to be there. If an element throws, the list stays partly
    // filled; make_read then drops the half-read parent with it.
    children.clear();
    for (const Json::Value& element : in["generators"])
        children.push_back(create_generator(element));
}

void write_children(Json::Value& out, const std::vector<std::shared_ptr<Generator>>& children) {
    Json::Value list(Json::arrayValue);
    for (const std::shared_ptr<Generator>& child : children) {
        Json::Value item(Json::objectValue);
        // A GeneratorNul child is written too, so the elements keep their places, on which the
        // pairing with a cascade's lengths depends.
        child->Write(item);
        list.append(std::move(item));
    }
    out["generators"] = std::move(list);
}

void write(Json::Value& out, const char* key, const std::shared_ptr<Generator>& field) {
    if (!field)
        return;
    Json::Value item(Json::objectValue);
    field->Write(item);
    out[key] = std::move(item);
}

void write(Json::Value& out, const char* key, const std::wstring& field) {
    out[key] = platform::to_utf8(field);
}

double wrapped_phase_rad(double degrees) {
    if (!r6600::is_invalid(degrees) && (degrees < 0.0 || degrees >= 360.0)) {
        // fmod keeps the sign of its first operand, so a negative result needs 360 added: 450
        // gives 90 (1.571 rad), -90 gives 270 (4.712 rad).
        degrees = std::fmod(degrees, 360.0);
        if (degrees >= 360.0)
            degrees -= 360.0;
        else if (degrees < 0.0)
            degrees += 360.0;
    }
    return degrees * std::numbers::pi / 180.0;
}

}  // namespace generator_members

namespace {

// The templates being built on this thread, outermost first.
thread_local generator_members::Chain templates;

template <typename Kind>
std::shared_ptr<Generator> make_read(const Json::Value& description) {
    auto made = std::make_shared<Kind>();
    made->Read(description);
    return made;
}

}  // namespace

void GeneratorNul::Write(Json::Value& out) const {
    out["type"] = "nul";
}

std::shared_ptr<Generator> create_generator(const Json::Value& description) {
    std::string type;
    if (description.isObject()) {
        const Json::Value& t = description["type"];
        if (t.isString())
            type = t.asString();
    }
    if (type == "sum")
        return make_read<GeneratorSum>(description);
    if (type == "mul")
        return make_read<GeneratorMul>(description);
    if (type == "cascade")
        return make_read<GeneratorCascade>(description);
    if (type == "dc")
        return make_read<GeneratorDc>(description);
    if (type == "sine")
        return make_read<GeneratorSine>(description);
    if (type == "cosine")
        return make_read<GeneratorCosine>(description);
    if (type == "shocks")
        return make_read<GeneratorShocks>(description);
    if (type == "square")
        return make_read<GeneratorSquare>(description);
    if (type == "pulse")
        return make_read<GeneratorPulse>(description);
    if (type == "needle")
        return make_read<GeneratorNeedle>(description);
    if (type == "variable sine")
        return make_read<GeneratorVariableSine>(description);
    if (type == "uniform")
        return make_read<GeneratorUniformDist>(description);
    if (type == "normal")
        return make_read<GeneratorNormalDist>(description);
    if (type == "steps")
        return make_read<GeneratorSteps>(description);
    if (type == "from record")
        return make_read<GeneratorFromRecord>(description);
    if (type == "from file")
        return make_read<GeneratorFromFile>(description);
    // Yields the template's own generator, so writing the tree later writes the template's content
    // and not the reference to its file.
    if (type == "from template")
        return create_generator_from_template(description);
    return std::make_shared<GeneratorNul>();
}

std::shared_ptr<Generator> create_generator_from_template(const Json::Value& description) {
    std::wstring file;
    generator_members::read(description, "file", file);
    const std::wstring path = r6600::path_join(generator_templates_dir(), file);
    const std::wstring text =
        L"Create Generator from template: Error while loading generator file " + path;
    // Lives to the end of the function, so templates named inside the content count as deeper
    // levels: the outermost has depth 1, and depth 17 is refused.
    generator_members::NestingGuard level(templates);
    Json::Value content;
    try {
        // The name comes from a generator file, which an import may bring: it may only
        // name a file of the templates folder.
        if (!is_plain_name_component(file))
            throw utils::UtilsError(L"the name is not a plain file name", L"");
        if (level.TooDeep())
            throw utils::UtilsError(L"templates nest too deeply", L"");
        // Counted after the name and depth checks, so a template refused by them uses up no read.
        if (!level.TakeLoad())
            throw utils::UtilsError(L"too many templates", L"");
        utils::read_json_file_or_throw(path, content, true);
    } catch (const utils::UtilsErrorUserAbort&) {
        throw;
    } catch (const utils::UtilsError& error) {
        throw utils::UtilsError::Wrap(text, L"", error);
    }
    // Outside the try: an error of a nested template already carries that template's path and goes
    // up without being wrapped again by the outer levels.
    return create_generator(content);
}
