/*
 * Derives, converts, compares and stores one set of severity limits. The speed rule acts only
 * while the type is SeverityBySpeed; both of its forms pass through one helper that overwrites
 * warning, danger and ref100 from the speed and the multiplier. Percent conversion divides by
 * ref100, so the speed rule has to run before it. The chunk and JSON forms carry the same five
 * fields.
 */
#include "params/severity_limits.h"

#include <json/value.h>

#include "core/chunk.h"
#include "core/definitions.h"
#include "core/json_fields.h"
#include "params/json_values.h"

namespace r6600 {
namespace {

// The three branches meet at their borders: 0.022 x 10 is 0.22 and 0.022 x 50 is 1.1. Speed 20
// with multiplier 1.5 gives base 0.44, warning 0.66, danger and ref100 1.32.
void apply_speed(SeverityLimits& limits, double speed) {
    double base = 1.1;
    if (speed < 10.0)
        base = 0.22;
    else if (speed < 50.0)
        base = 0.022 * speed;
    limits.warning = base * limits.multiplier;
    limits.danger = 2.0 * limits.warning;
    limits.ref100 = limits.danger;
}

}  // namespace

void SeverityLimits::ApplySpeedRule(double speedA, double speedB) {
    if (severityType != SeverityBySpeed)
        return;
    apply_speed(*this, (speedA + speedB) / 2.0);
    // With the type now absolute, a later call of either form returns at its guard.
    severityType = SeverityAbsolute;
}

void SeverityLimits::ApplySpeedRule(double speed) {
    if (severityType != SeverityBySpeed)
        return;
    apply_speed(*this, speed);
}

void SeverityLimits::ToPercent() {
    // A limit without a valid value is left as it is. After the speed rule, warning becomes 50 and
    // danger 100.
    if (is_valid_value(warning))
        warning = warning * 100.0 / ref100;
    if (is_valid_value(danger))
        danger = danger * 100.0 / ref100;
}

bool SeverityLimits::operator==(const SeverityLimits& other) const {
    return severityType == other.severityType && compare_double(warning, other.warning) &&
           compare_double(danger, other.danger) && compare_double(ref100, other.ref100) &&
           compare_double(multiplier, other.multiplier);
}

bool SeverityLimits::Write(Stream& stream) const {
    ChunkWriter writer;
    // The order of the calls is the byte layout, which Read must repeat; && stops at the first
    // failure.
    return writer.Begin(stream, kSerializedSize) && writer.WriteEnum(severityType) &&
           writer.WriteDouble(warning) && writer.WriteDouble(danger) &&
           writer.WriteDouble(ref100) && writer.WriteDouble(multiplier) && writer.End();
}

bool SeverityLimits::Read(Stream& stream) {
    *this = SeverityLimits();
    ChunkReader reader;
    return reader.Begin(stream) && reader.ReadEnum(severityType) && reader.ReadDouble(warning) &&
           reader.ReadDouble(danger) && reader.ReadDouble(ref100) &&
           reader.ReadDouble(multiplier) && reader.End();
}

void SeverityLimits::FromJson(const Json::Value& node) {
    // Starts from the current type because the reader fills an int32_t, not the enum.
    int32_t code = severityType;
    if (read_json_int(node, "type", code))
        severityType = static_cast<SeverityType>(code);
    read_json_double(node, "warning", warning);
    read_json_double(node, "danger", danger);
    read_json_double(node, "ref100", ref100);
    read_json_double(node, "multiplier", multiplier);
}

void SeverityLimits::ToJson(Json::Value& node) const {
    node["type"] = static_cast<int32_t>(severityType);
    node["warning"] = json_number(warning);
    node["danger"] = json_number(danger);
    node["ref100"] = json_number(ref100);
    node["multiplier"] = json_number(multiplier);
}

}  // namespace r6600
