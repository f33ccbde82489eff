/*
 * Keeps a tacho input's settings in two forms, a fixed binary block and a JSON object. Binary
 * reading and writing go through the same fields in the same order, so a change to one needs the
 * other and the block size. The integer pulse count exists only in the binary form and is folded
 * into the double after reading.
 */
#include "core/tacho_sensor_settings.h"

#include <json/json.h>

#include "core/chunk.h"
#include "core/definitions.h"
#include "core/json_fields.h"

namespace r6600 {

const TachoSensorSettings& default_tacho_sensor_settings() {
    static const TachoSensorSettings settings;
    return settings;
}

// The reset means a failed read leaves defaults in the fields it did not reach, not their earlier
// values.
bool TachoSensorSettings::Read(Stream& stream) {
    *this = default_tacho_sensor_settings();
    ChunkReader reader;
    const bool ok = reader.Begin(stream) && reader.ReadFloat(triggerThreshold) &&
                    reader.ReadInt32(legacyPulsesPerRevolution) &&
                    reader.ReadDouble(pulsesPerRevolution) && reader.ReadDouble(minimumSpeed) &&
                    reader.ReadInt32(triggerEdge) && reader.End();
    // A file that knew only the integer has 1.0 (the default) in the double; a current file
    // has 1 in the integer, so this changes nothing for it.
    if (pulsesPerRevolution == 1.0)
        pulsesPerRevolution = static_cast<double>(legacyPulsesPerRevolution);
    return ok;
}

bool TachoSensorSettings::Write(Stream& stream) {
    // A leftover 4 beside a double of 1.0 would come back as 4.0 at the next read.
    legacyPulsesPerRevolution = 1;
    ChunkWriter writer;
    return writer.Begin(stream, kSerializedSize) && writer.WriteFloat(triggerThreshold) &&
           writer.WriteInt32(legacyPulsesPerRevolution) &&
           writer.WriteDouble(pulsesPerRevolution) && writer.WriteDouble(minimumSpeed) &&
           writer.WriteInt32(triggerEdge) && writer.End();
}

bool TachoSensorSettings::Equals(const TachoSensorSettings& other) const {
    return triggerThreshold == other.triggerThreshold &&
           compare_double(pulsesPerRevolution, other.pulsesPerRevolution) &&
           compare_double(minimumSpeed, other.minimumSpeed) && triggerEdge == other.triggerEdge;
}

void TachoSensorSettings::ReadJson(const Json::Value& node) {
    read_json_float(node, "trig_th", triggerThreshold);
    read_json_double(node, "ppr", pulsesPerRevolution);
    read_json_double(node, "min_speed_hz", minimumSpeed);
    read_json_int(node, "trig_edge", triggerEdge);
}

void TachoSensorSettings::WriteJson(Json::Value& node) const {
    // Widening keeps the float's exact value, so 0.1f is stored as about 0.100000001.
    node["trig_th"] = static_cast<double>(triggerThreshold);
    node["ppr"] = pulsesPerRevolution;
    node["min_speed_hz"] = minimumSpeed;
    node["trig_edge"] = triggerEdge;
}

}  // namespace r6600
