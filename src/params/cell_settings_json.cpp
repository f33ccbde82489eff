// JSON forms of the spectrum settings and of the online tree's measuring point.

#include <json/value.h>

#include "core/json_fields.h"
#include "params/cell_settings.h"
#include "params/json_values.h"

namespace r6600 {
namespace {

// A code member from an int32.
template <typename E>
void read_json_code(const Json::Value& node, const char* key, E& field) {
    // The code goes through an int32 copy because read_json_int fills an integer, not the enum.
    // The field is assigned only when the read succeeds, so a missing key keeps the present code.
    int32_t code = static_cast<int32_t>(field);
    if (read_json_int(node, key, code))
        field = static_cast<E>(code);
}

// An object into a window; anything else leaves it.
void read_window(const Json::Value& value, TimeWindow& window) {
    // The check also lets the callers pass array elements without testing their type: in a
    // two-element array, a null first element keeps the first window while the second is still
    // read.
    if (value.isObject())
        window.ReadJson(value);
}

// Starts from an explicit object, the form read_window accepts back.
Json::Value window_json(const TimeWindow& window) {
    Json::Value node(Json::objectValue);
    window.WriteJson(node);
    return node;
}

}  // namespace

// Reads over the present values: a missing key keeps its member, and a node that is not an object
// changes nothing. The order of the reads decides which spelling of a key wins, so keep the
// combined keys before the single ones.
void SpectrumSettings::ReadJson(const Json::Value& node) {
    if (!node.isObject())
        return;
    read_json_float(node, "fmin", highpass);
    read_json_float(node, "fmax", range);
    // Accepts one number or an array. [3] or plain 3 sets only channel, [3, 4] sets both, an empty
    // array sets neither, and elements after the second are ignored.
    if (const Json::Value* value = json_member(node, "channel")) {
        if (value->isArray()) {
            if (value->size() >= 1)
                json_value_to_uint8((*value)[0], channel);
            if (value->size() >= 2)
                json_value_to_uint8((*value)[1], channel2);
        } else {
            json_value_to_uint8(*value, channel);
        }
    }
    // Read after "channel" so that the single keys win: "channel": [1, 2] with "channel1": 3 ends
    // as channel 3 and channel2 2.
    read_json_uint8(node, "channel1", channel);
    read_json_uint8(node, "channel2", channel2);
    // Same two forms as "channel", with objects in place of numbers; a lone object fills only the
    // first window.
    if (const Json::Value* value = json_member(node, "window")) {
        if (value->isArray()) {
            if (value->size() >= 1)
                read_window((*value)[0], window);
            if (value->size() >= 2)
                read_window((*value)[1], window2);
        } else {
            read_window(*value, window);
        }
    }
    // "window1" names the first window, so it lands in window and overrides what "window" gave.
    if (const Json::Value* value = json_member(node, "window1"))
        read_window(*value, window);
    if (const Json::Value* value = json_member(node, "window2"))
        read_window(*value, window2);
    read_json_int(node, "lines", lines);
    read_json_uint8(node, "overlap", overlap);
    if (const Json::Value* value = json_member(node, "unit"))
        unit.ReadJson(*value);
    read_json_code(node, "avgtype", specAvgEx);
    read_json_flag(node, "truezoom", zoomSpectrum);
    read_json_uint32(node, "avgnum", numAvg);
    read_json_float(node, "fcenter", centerFreq);
    read_json_flag(node, "full", fullSpectrum);
    // JSON has no key for the legacy count. It becomes 1 even when "avgnum" is missing, so no
    // earlier count stays beside numAvg.
    legacyNumAvg = 1;
}

// Writes channels and windows only in the two-element array form. ReadJson takes them back from
// there; the single keys it also knows are not produced.
void SpectrumSettings::WriteJson(Json::Value& node) const {
    node["fmin"] = json_number(highpass);
    node["fmax"] = json_number(range);
    Json::Value channels(Json::arrayValue);
    channels.append(Json::UInt(channel));
    channels.append(Json::UInt(channel2));
    node["channel"] = channels;
    Json::Value windows(Json::arrayValue);
    windows.append(window_json(window));
    windows.append(window_json(window2));
    node["window"] = windows;
    node["lines"] = lines;
    node["overlap"] = Json::UInt(overlap);
    Json::Value unitNode(Json::objectValue);
    unit.WriteJson(unitNode);
    node["unit"] = unitNode;
    node["avgtype"] = static_cast<int32_t>(specAvgEx);
    node["truezoom"] = zoomSpectrum;
    node["avgnum"] = Json::UInt(numAvg);
    node["fcenter"] = json_number(centerFreq);
    node["full"] = fullSpectrum;
}

// Unlike the spectrum reader, this one resets first, so a missing key means the default and a node
// that is not an object yields a default point. The nested spectra are thereby read over their
// defaults too.
void UlmexPointSettings::ReadJson(const Json::Value& node) {
    *this = UlmexPointSettings();
    if (!node.isObject())
        return;
    read_json_uint32(node, "machine_id", machineId);
    read_json_uint32(node, "machine_part_id", machinePartId);
    read_json_uint8(node, "channel", channel);
    read_json_code(node, "direction", pointDirection);
    read_json_int(node, "bearing_type", bearingType);
    read_json_int(node, "machine_type", machineType);
    if (const Json::Value* value = json_member(node, "machine_severity"))
        machineSeverity.FromJson(*value);
    if (const Json::Value* value = json_member(node, "bearing_severity"))
        bearingSeverity.FromJson(*value);
    if (const Json::Value* value = json_member(node, "vel_spec"))
        velSpec.ReadJson(*value);
    if (const Json::Value* value = json_member(node, "acc_spec"))
        accSpec.ReadJson(*value);
    read_json_int(node, "diagnostic_type", diagnosticType);
    read_json_float(node, "vel_th", velThreshold);
    read_json_float(node, "acc_th", accThreshold);
}

void UlmexPointSettings::WriteJson(Json::Value& node) const {
    node["machine_id"] = Json::UInt(machineId);
    node["machine_part_id"] = Json::UInt(machinePartId);
    node["channel"] = Json::UInt(channel);
    node["direction"] = static_cast<int32_t>(pointDirection);
    node["bearing_type"] = bearingType;
    node["machine_type"] = machineType;
    Json::Value severity(Json::objectValue);
    machineSeverity.ToJson(severity);
    node["machine_severity"] = severity;
    // A fresh object is needed before the variable is used again, or members of the machine
    // severity could remain in the bearing severity. The node stored above is a copy and is not
    // affected.
    severity = Json::Value(Json::objectValue);
    bearingSeverity.ToJson(severity);
    node["bearing_severity"] = severity;
    Json::Value spectrum(Json::objectValue);
    velSpec.WriteJson(spectrum);
    node["vel_spec"] = spectrum;
    // Fresh for the same reason: the acceleration spectrum must not start from the velocity
    // members.
    spectrum = Json::Value(Json::objectValue);
    accSpec.WriteJson(spectrum);
    node["acc_spec"] = spectrum;
    node["diagnostic_type"] = diagnosticType;
    node["vel_th"] = json_number(velThreshold);
    node["acc_th"] = json_number(accThreshold);
}

}  // namespace r6600
