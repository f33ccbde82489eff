/*
 * Turns one DC sensor record into bytes and back, compares two records and describes one as text.
 * Read and Write pass the fields in the same fixed order, so a field added to one must be added to
 * the other at the same place and counted in the size. The comparisons share one helper for what
 * must match exactly and differ only in how they treat sensitivity and offset. Both texts rest on
 * GetValueText.
 */
#include "core/dc_sensor_settings.h"

#include <locale>
#include <sstream>

#include "core/chunk.h"
#include "core/sensor_catalogue.h"
#include "core/text_utils.h"

namespace r6600 {

const DcSensorSettings& default_dc_sensor_settings() {
    static const DcSensorSettings settings;
    return settings;
}

// Write hands this sum to Begin before the first field, so it must match what follows: a 5-byte
// name gives 65.
int32_t DcSensorSettings::GetSerializedSize() const {
    return kFixedSerializedSize + static_cast<int32_t>(GetName().size());
}

bool DcSensorSettings::Read(Stream& stream) {
    *this = default_dc_sensor_settings();
    ChunkReader reader;
    return reader.Begin(stream) && reader.ReadFloat(sensitivity) && reader.ReadFloat(offset) &&
           reader.ReadFloat(positionAngle) && read_unit_if_present(reader, unit) &&
           reader.ReadFixedString(name) && reader.ReadInt32(nameCodePage) && reader.End();
}

bool DcSensorSettings::Write(Stream& stream) const {
    ChunkWriter writer;
    return writer.Begin(stream, static_cast<uint32_t>(GetSerializedSize())) &&
           writer.WriteFloat(sensitivity) && writer.WriteFloat(offset) &&
           writer.WriteFloat(positionAngle) && unit.Write(stream) &&
           writer.WriteFixedString(name) && writer.WriteInt32(nameCodePage) && writer.End();
}

// Every field but sensitivity and offset, which Equals and IsSimilar compare each their own
// way.
bool DcSensorSettings::EqualsButValues(const DcSensorSettings& other) const {
    return positionAngle == other.positionAngle && unit == other.unit && SameName(other);
}

bool DcSensorSettings::Equals(const DcSensorSettings& other) const {
    return sensitivity == other.sensitivity && offset == other.offset && EqualsButValues(other);
}

bool DcSensorSettings::IsSimilar(const DcSensorSettings& other) const {
    // This record's values are the reference, so the test is not symmetric: 110.5 is too far from
    // 100, but 100 lies within 10 % of 110.5.
    return !differs_by_percent(sensitivity, other.sensitivity, 10.0) &&
           !differs_by_percent(offset, other.offset, 10.0) && EqualsButValues(other);
}

bool DcSensorSettings::NameEquals(const DcSensorSettings& other) const {
    return sensor_names_equal(name, other.name);
}

bool DcSensorSettings::SameName(const DcSensorSettings& other) const {
    return NameEquals(other) && nameCodePage == other.nameCodePage;
}

std::wstring DcSensorSettings::GetValueText() const {
    std::wostringstream text;
    // Keeps the decimal point and leaves out digit grouping whatever the global locale is.
    text.imbue(std::locale::classic());
    text << sensitivity << L" mV / " << unit.GetText();
    if (offset != 0.0f)
        text << L", " << offset << L" mV";
    return text.str();
}

std::string DcSensorSettings::GetText() const {
    const std::string value = to_utf8(GetValueText());
    if (GetName().empty())
        return value;
    return std::string(GetName()) + " (" + value + ")";
}

void DcSensorSettings::FromCatalogue(const SensorCatalogueEntry& entry) {
    sensitivity = entry.sensitivity;
    offset = entry.offset;
    unit = entry.unit;
    set_sensor_name(name, entry.GetName());
}

}  // namespace r6600
