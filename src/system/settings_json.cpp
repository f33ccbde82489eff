#include "system/settings_json.h"

#include <json/reader.h>
#include <json/writer.h>

bool parse_settings_json(const std::string& utf8, Json::Value& out) {
    Json::CharReaderBuilder builder;
    builder["allowSpecialFloats"] = true;
    builder["collectComments"] = false;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value parsed;
    std::string errors;
    try {
        if (!reader->parse(utf8.data(), utf8.data() + utf8.size(), &parsed, &errors))
            return false;
    } catch (const Json::Exception&) {
        // JsonCpp throws, rather than failing, when the nesting passes its depth limit.
        return false;
    }
    out = std::move(parsed);
    return true;
}

std::string settings_json_text(const Json::Value& value) {
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    builder["emitUTF8"] = true;
    builder["useSpecialFloats"] = true;
    return Json::writeString(builder, value);
}

bool speed_source_from_json_text(const std::string& utf8,
                                 std::unique_ptr<r6600::SpeedSourceParam>& holder) {
    Json::Value value;
    if (!parse_settings_json(utf8, value) || !value.isObject())
        return false;
    return r6600::SpeedSourceParam::FromJsonTyped(value, holder);
}

std::string speed_source_to_json_text(const r6600::SpeedSourceParam* record) {
    Json::Value value;
    r6600::SpeedSourceParam::ToJsonTyped(record, value);
    return settings_json_text(value);
}

void value_with_unit_from_json_text(const std::string& utf8, r6600::ValueWithUnit& value) {
    Json::Value parsed;
    if (!parse_settings_json(utf8, parsed))
        parsed = Json::Value();
    value.ReadJson(parsed);
}

std::string value_with_unit_to_json_text(const r6600::ValueWithUnit& value) {
    Json::Value node;
    value.WriteJson(node);
    return settings_json_text(node);
}
