/*
 * Keeps the choices of a balancing job, answers questions derived from them, and stores them as a
 * fixed-size record. Write first refreshes the saved time and the byte copy of the averages; Read
 * starts from the defaults, takes the fields in the same order and then normalises what it found.
 * A new field therefore has to be added to Write, Read, Equals and the record size together.
 * Changing the unit system swaps only the units, never the stored numbers.
 */
#include "params/balancing_setup.h"

#include <algorithm>

#include "core/chunk.h"
#include "core/definitions.h"
#include "params/record_chunks.h"

namespace r6600 {

const BalancingSetup& default_balancing_setup() {
    // Its detection pointer is null and its detection 0, so GetEffectiveDetection on this instance
    // gives 3.
    static const BalancingSetup kDefault;
    return kDefault;
}

int32_t BalancingSetup::GetPlaneCount() const {
    // The conditional applies to the whole || chain. Type 6 gives 2 planes although
    // IsTypeZeroOneOrSix accepts it, and type 4 gives 1 although that test rejects it, so the two
    // methods are not interchangeable.
    return balancingType == 0 || balancingType == 1 || balancingType == 4 ? 1 : 2;
}

bool BalancingSetup::IsTypeZeroOneOrSix() const {
    return balancingType == 0 || balancingType == 1 || balancingType == 6;
}

// The program setting is read through the pointer at each call, so a later change takes effect at
// once, and the pointed-to value must outlive this setup and its copies. With detection 0 and a
// setting of 2 the result is 2; with detection 1 the setting is ignored.
int32_t BalancingSetup::GetEffectiveDetection() const {
    if (detection != 0)
        return detection;
    if (defaultDetection != nullptr && *defaultDetection != 0)
        return *defaultDetection;
    return 3;
}

// No value is converted here, because speeds, masses and radii are held in fixed units whatever is
// displayed. A radius of 100 mm stays 100 when the radius unit becomes inch.
void BalancingSetup::SetUnitSystem(bool imperial) {
    if (imperial) {
        vibrationUnit = kUnitIps;
        massUnit = kUnitOunce;
        rotorMassUnit = kUnitPound;
        radiusUnit = kUnitInch;
        unbalanceUnit = kUnitOunceMetre;
    } else {
        vibrationUnit = kUnitMmPerS;
        massUnit = kUnitGram;
        rotorMassUnit = kUnitKilogram;
        radiusUnit = kUnitMillimetre;
        unbalanceUnit = kUnitGramMetre;
    }
    speedUnit = kUnitRpm;
}

void BalancingSetup::ClearUnits() {
    vibrationUnit = kUnitEmpty;
    speedUnit = kUnitEmpty;
    massUnit = kUnitEmpty;
    rotorMassUnit = kUnitEmpty;
    radiusUnit = kUnitEmpty;
}

// Changes the object even when writing fails, so a copy taken earlier may no longer equal it:
// savedTime and averagesByte both take part in Equals.
bool BalancingSetup::Write(Stream& stream) {
    local_time_now(savedTime);
    // The byte saturates while the int32 further on keeps the full count: 300 averages are stored
    // as 255 and 300.
    averagesByte = static_cast<uint8_t>(std::clamp(averages, 0, 255));
    ChunkWriter w;
    return w.Begin(stream, kSerializedSize) && w.WriteInt32(balancingType) &&
           w.WriteInt32(rotation >= 3 ? 0 : rotation) &&
           w.WriteInt32(viewSide >= 2 ? 0 : viewSide) && w.WriteInt32(measMode) &&
           w.WriteInt32(detection) && w.WriteByte(resolution) && w.WriteDouble(balancingSpeed) &&
           w.WriteByte(components1) && w.WriteByte(averagesByte) && vibrationUnit.Write(stream) &&
           speedUnit.Write(stream) && massUnit.Write(stream) && w.WriteDouble(rotorMass) &&
           w.WriteDouble(radius1) && w.WriteByte(keepTrialBits) && w.WriteDouble(qualityGrade) &&
           w.WriteByte(correctionWeightMode) && w.WriteUInt64(savedTime) &&
           w.WriteByte(components2) && w.WriteDouble(radius2) && rotorMassUnit.Write(stream) &&
           radiusUnit.Write(stream) && w.WriteByte(angleAgainstRotation) &&
           w.WriteDouble(operatingSpeed) && unbalanceUnit.Write(stream) &&
           w.WriteByte(keepTrialTemporarily) && w.WriteInt32(averages) && w.WriteInt32(sampling) &&
           w.WriteInt32(slidingBlocks) && w.End();
}

bool BalancingSetup::Read(Stream& stream) {
    // The reader keeps the target's own default-detection pointer.
    const int32_t* const keptDetection = defaultDetection;
    *this = default_balancing_setup();
    // The assignment above copied the default's null pointer, so the target's own one has to be
    // put back before any return.
    defaultDetection = keptDetection;
    ChunkReader r;
    if (!r.Begin(stream))
        return false;
    // Past the size field an end of data is a record cut short (20), also inside a unit.
    const bool ok = nested_read_result(
        stream, r.ReadInt32(balancingType) && r.ReadInt32(rotation) && r.ReadInt32(viewSide) &&
                    r.ReadInt32(measMode) && r.ReadInt32(detection) && r.ReadByte(resolution) &&
                    r.ReadDouble(balancingSpeed) && r.ReadByte(components1) &&
                    r.ReadByte(averagesByte) && read_unit_if_present(r, vibrationUnit) &&
                    read_unit_if_present(r, speedUnit) && read_unit_if_present(r, massUnit) &&
                    r.ReadDouble(rotorMass) && r.ReadDouble(radius1) && r.ReadByte(keepTrialBits) &&
                    r.ReadDouble(qualityGrade) && r.ReadByte(correctionWeightMode) &&
                    r.ReadUInt64(savedTime) && r.ReadByte(components2) && r.ReadDouble(radius2) &&
                    read_unit_if_present(r, rotorMassUnit) && read_unit_if_present(r, radiusUnit) &&
                    r.ReadByte(angleAgainstRotation) && r.ReadDouble(operatingSpeed) &&
                    read_unit_if_present(r, unbalanceUnit) && r.ReadByte(keepTrialTemporarily) &&
                    r.ReadInt32(averages) && r.ReadInt32(sampling) && r.ReadInt32(slidingBlocks) &&
                    r.End());
    // These corrections run even when a field failed to read, so a partly loaded setup is
    // normalised too; only a failed Begin skips them.
    if (rotation >= 3)
        rotation = 0;
    if (viewSide >= 2)
        viewSide = 0;
    // A record that ends before averages leaves the default 1 here. With a byte of 8 the setup
    // then gets averages 8 and averagesByte 1. A stored count of 2 or more wins over the byte.
    if (averages < 2) {
        averages = averagesByte;
        averagesByte = 1;
    }
    return ok;
}

bool BalancingSetup::Equals(const BalancingSetup& o) const {
    return balancingType == o.balancingType && rotation == o.rotation && viewSide == o.viewSide &&
           measMode == o.measMode && detection == o.detection && resolution == o.resolution &&
           compare_double(balancingSpeed, o.balancingSpeed) && components1 == o.components1 &&
           averagesByte == o.averagesByte && vibrationUnit == o.vibrationUnit &&
           speedUnit == o.speedUnit && massUnit == o.massUnit &&
           compare_double(rotorMass, o.rotorMass) && compare_double(radius1, o.radius1) &&
           keepTrialBits == o.keepTrialBits && compare_double(qualityGrade, o.qualityGrade) &&
           correctionWeightMode == o.correctionWeightMode && savedTime == o.savedTime &&
           components2 == o.components2 && compare_double(radius2, o.radius2) &&
           rotorMassUnit == o.rotorMassUnit && radiusUnit == o.radiusUnit &&
           angleAgainstRotation == o.angleAgainstRotation &&
           compare_double(operatingSpeed, o.operatingSpeed) && unbalanceUnit == o.unbalanceUnit &&
           keepTrialTemporarily == o.keepTrialTemporarily && averages == o.averages &&
           sampling == o.sampling && slidingBlocks == o.slidingBlocks;
}

}  // namespace r6600
