/*
 * Carries an AC channel's sensor record to and from its sized binary block and JSON, turns it into
 * display text, fills it from a catalogue entry and compares two records. Read and Write handle
 * the fields in the same order, so a change to one needs the same change in the other and in
 * GetSerializedSize, whose result Write declares before any field. The comparisons stack: Equals
 * and IsSimilar judge the sensitivity themselves and share the helper for the rest.
 */
#include "core/ac_sensor_settings.h"

#include <json/json.h>

#include <locale>
#include <sstream>

#include "core/chunk.h"
#include "core/json_fields.h"
#include "core/sensor_catalogue.h"
#include "core/text_utils.h"

namespace r6600 {

// Built at the first call, so static objects elsewhere may use it while they are being built.
const AcSensorSettings& default_ac_sensor_settings() {
    static const AcSensorSettings settings;
    return settings;
}

int32_t AcSensorSettings::GetSerializedSize() const {
    // A 5-byte name gives 62 + 5 = 67. The count must match the bytes Write puts out, or its End
    // fails.
    return kFixedSerializedSize + static_cast<int32_t>(GetName().size());
}

bool AcSensorSettings::Read(Stream& stream) {
    *this = default_ac_sensor_settings();
    ChunkReader reader;
    return reader.Begin(stream) && reader.ReadInt32(reserved) && reader.ReadBool(icp) &&
           reader.ReadFloat(sensitivity) && reader.ReadFloat(positionAngle) &&
           read_unit_if_present(reader, unit) && reader.ReadByte(gapChannel) &&
           reader.ReadFixedString(name) && reader.ReadInt32(nameCodePage) && reader.End();
}

bool AcSensorSettings::Write(Stream& stream) const {
    ChunkWriter writer;
    // The unit goes straight to the stream between two writer calls, which works because the
    // writer holds no buffer; its bytes still count towards the declared size.
    return writer.Begin(stream, static_cast<uint32_t>(GetSerializedSize())) &&
           writer.WriteInt32(reserved) && writer.WriteBool(icp) && writer.WriteFloat(sensitivity) &&
           writer.WriteFloat(positionAngle) && unit.Write(stream) && writer.WriteByte(gapChannel) &&
           writer.WriteFixedString(name) && writer.WriteInt32(nameCodePage) && writer.End();
}

// Every field but the sensitivity, which Equals and IsSimilar compare each their own way.
bool AcSensorSettings::EqualsButSensitivity(const AcSensorSettings& other) const {
    return icp == other.icp && positionAngle == other.positionAngle && unit == other.unit &&
           gapChannel == other.gapChannel && SameName(other);
}

bool AcSensorSettings::Equals(const AcSensorSettings& other) const {
    return sensitivity == other.sensitivity && EqualsButSensitivity(other);
}

bool AcSensorSettings::IsSimilar(const AcSensorSettings& other) const {
    return !differs_by_percent(sensitivity, other.sensitivity, 10.0) && EqualsButSensitivity(other);
}

bool AcSensorSettings::NameEquals(const AcSensorSettings& other) const {
    return sensor_names_equal(name, other.name);
}

bool AcSensorSettings::SameName(const AcSensorSettings& other) const {
    // The same bytes can stand for different characters under another code page.
    return NameEquals(other) && nameCodePage == other.nameCodePage;
}

std::wstring AcSensorSettings::GetValueText() const {
    std::wostringstream text;
    // The classic locale keeps the decimal point and adds no digit grouping, whatever the global
    // locale is.
    text.imbue(std::locale::classic());
    text << sensitivity << L" mV / " << unit.GetText();
    return text.str();
}

std::string AcSensorSettings::GetText() const {
    const std::string value = to_utf8(GetValueText());
    if (GetName().empty())
        return value;
    return std::string(GetName()) + " (" + value + ")";
}

void AcSensorSettings::ReadJson(const Json::Value& node) {
    std::string text;
    if (read_json_string(node, "name", text))
        set_sensor_name(name, text);
    read_json_flag(node, "icp", icp);
    read_json_float(node, "sensitivity", sensitivity);
    // jsoncpp allows member lookup only on an object or null value, so isObject has to come first.
    if (node.isObject() && node.isMember("unit") && node["unit"].isObject())
        unit.ReadJson(node["unit"]);
}

void AcSensorSettings::WriteJson(Json::Value& node) const {
    node["name"] = std::string(GetName());
    node["icp"] = icp;
    node["sensitivity"] = static_cast<double>(sensitivity);
    // Indexing creates the "unit" member, which the unit then fills. Angle, gap channel, reserved
    // word and code page are not written.
    unit.WriteJson(node["unit"]);
}

void AcSensorSettings::FromCatalogue(const SensorCatalogueEntry& entry) {
    icp = entry.icp;
    sensitivity = entry.sensitivity;
    unit = entry.unit;
    set_sensor_name(name, entry.GetName());
}

AcSensorSettings raw_millivolt_input() {
    // Only ICP, sensitivity and unit differ from what the constructor sets.
    AcSensorSettings r;
    r.reserved = 0;
    r.icp = false;
    r.sensitivity = 1.0f;
    r.positionAngle = FLT_MAX;
    r.unit = kUnitMillivolt;
    r.gapChannel = 255;
    r.name = SensorName{};
    r.nameCodePage = 0;
    return r;
}

}  // namespace r6600
