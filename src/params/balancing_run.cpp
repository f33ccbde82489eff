/*
 * Stores, loads, compares and resets the values of one plane in one run. Write announces a size
 * computed from the number of block angles, and Read takes the fields in the same order, so
 * GetSerializedSize, Write and Read must change together. ResetReading goes through SetReading,
 * while Reset and CommitFlag go through ResetValues, which drops the computed weight but leaves
 * the measurement alone. A missing number is marked with the invalid double rather than 0, except
 * that Read starts the dynamic factor at 0.
 */
#include "params/balancing_run.h"

#include <cmath>
#include <limits>

#include "core/chunk.h"
#include "core/definitions.h"
#include "core/ret.h"
#include "core/stream.h"
#include "core/unit_conversion.h"
#include "params/record_chunks.h"

namespace r6600 {

namespace {

constexpr double kDegreesToRadians = 3.141592653589793 / 180.0;

bool doubles_equal(const std::vector<double>& a, const std::vector<double>& b) {
    // The size test comes first because the loop indexes b by the length of a. Two empty lists are
    // equal.
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (!compare_double(a[i], b[i]))
            return false;
    }
    return true;
}

template <typename T>
void free_vector(std::vector<T>& v) {
    // Swapping with an empty temporary gives the memory back; clear() alone would keep the
    // capacity.
    std::vector<T>().swap(v);
}

}  // namespace

// These doubles have no initialiser in the class, so one added there without a value must be set
// here or it starts indeterminate. The invalid marker keeps "no value" apart from a measured 0.
BalancingRun::BalancingRun()
    : amplitude(invalid_double()),
      phase(invalid_double()),
      speed(invalid_double()),
      mass(invalid_double()),
      massAngle(invalid_double()),
      reserved1(invalid_double()),
      reserved2(invalid_double()),
      dfAmplitude(invalid_double()),
      dfPhase(invalid_double()),
      splitAngle1(invalid_double()),
      splitAngle2(invalid_double()) {}

const BalancingRun& default_balancing_run() {
    // Built on the first call and shared afterwards. Read copies it, so changing a default also
    // changes what the fields absent from a short record come back as.
    static const BalancingRun kDefault;
    return kDefault;
}

int32_t BalancingRun::GetSerializedSize() const {
    // The fixed part already counts the 4-byte list length, so 3 angles give 275 + 24 = 299 bytes.
    // Write checks the count before calling this, since the sum must fit an int32.
    return kFixedSerializedSize + 8 * static_cast<int32_t>(blockAngles.size());
}

bool BalancingRun::Write(Stream& stream) const {
    // The largest count that passes is 268435421, giving 2147483643 bytes, just within int32. The
    // test runs before anything is written, so a refused entry leaves no partial record in the
    // stream.
    if (blockAngles.size() >
        static_cast<size_t>((std::numeric_limits<int32_t>::max() - kFixedSerializedSize) / 8)) {
        stream.lastError = InvalidArgument;
        return false;
    }
    ChunkWriter w;
    ChunkWriter df;
    // The units and the dynamic-factor chunk go straight to the stream but lie inside the outer
    // chunk, so their bytes belong to its size. The inner size is 4 + 8 + 8 + 36 + 4 = 60. The &&
    // chain stops at the first failure.
    return w.Begin(stream, static_cast<uint32_t>(GetSerializedSize())) && w.WriteByte(errorFlags) &&
           w.WriteByte(warningFlags) && w.WriteByte(source) && w.WriteUInt64(time) &&
           w.WriteInt32(isTrim) && w.WriteInt32(runKind) && w.WriteInt32(detection) &&
           w.WriteByte(plane) && w.WriteByte(channel) && vibrationUnit.Write(stream) &&
           speedUnit.Write(stream) && massUnit.Write(stream) && w.WriteDouble(amplitude) &&
           w.WriteDouble(phase) && w.WriteDouble(speed) && w.WriteDouble(mass) &&
           w.WriteDouble(massAngle) && w.WriteDouble(reserved1) && w.WriteDouble(reserved2) &&
           df.Begin(stream, kDynamicFactorSize) && df.WriteDouble(dfAmplitude) &&
           df.WriteDouble(dfPhase) && dfUnit.Write(stream) && df.WriteInt32(dfDetection) &&
           df.End() && w.WriteDouble(splitAngle1) && w.WriteDouble(splitAngle2) &&
           w.WriteByte(splitComponent1) && w.WriteByte(splitComponent2) &&
           write_double_list(w, blockAngles) && w.End();
}

bool BalancingRun::Read(Stream& stream) {
    *this = default_balancing_run();
    // Because of these zeros, an entry loaded from a record that ends before its dynamic factor
    // does not equal a default entry, whose two values are invalid.
    dfAmplitude = 0.0;
    dfPhase = 0.0;
    dfDetection = 0;
    ChunkReader r;
    if (!r.Begin(stream))
        return false;
    const bool head = r.ReadByte(errorFlags) && r.ReadByte(warningFlags) && r.ReadByte(source) &&
                      r.ReadUInt64(time) && r.ReadInt32(isTrim) && r.ReadInt32(runKind) &&
                      r.ReadInt32(detection) && r.ReadByte(plane) && r.ReadByte(channel) &&
                      read_unit_if_present(r, vibrationUnit) &&
                      read_unit_if_present(r, speedUnit) && read_unit_if_present(r, massUnit) &&
                      r.ReadDouble(amplitude) && r.ReadDouble(phase) && r.ReadDouble(speed) &&
                      r.ReadDouble(mass) && r.ReadDouble(massAngle) && r.ReadDouble(reserved1) &&
                      r.ReadDouble(reserved2);
    if (!nested_read_result(stream, head))
        return false;
    bool inside = false;
    if (!chunk_position_inside(r, inside))
        return false;
    // A record may end before this point. Opening the nested chunk regardless would take bytes
    // that follow the record for its size field.
    if (inside) {
        ChunkReader df;
        const bool ok = begin_nested_chunk(df, stream) && df.ReadDouble(dfAmplitude) &&
                        df.ReadDouble(dfPhase) && read_unit_if_present(df, dfUnit) &&
                        df.ReadInt32(dfDetection) && df.End();
        if (!nested_read_result(stream, ok))
            return false;
    }
    const bool tail = r.ReadDouble(splitAngle1) && r.ReadDouble(splitAngle2) &&
                      r.ReadByte(splitComponent1) && r.ReadByte(splitComponent2) &&
                      read_double_list(r, blockAngles) && r.End();
    return nested_read_result(stream, tail);
}

// Gives back the capacity as well, unlike Reset, and leaves the flags and measured values as they
// are.
void BalancingRun::Release() {
    free_vector(blockAngles);
    for (auto& list : viewCache.lists)
        free_vector(list);
    free_vector(viewCache.further);
    viewCache.maxDisplayAmplitude = 0.0;
}

// A field added to the record goes unnoticed by Differs until it is also listed here.
bool BalancingRun::Equals(const BalancingRun& o) const {
    return errorFlags == o.errorFlags && warningFlags == o.warningFlags && source == o.source &&
           time == o.time && isTrim == o.isTrim && runKind == o.runKind &&
           detection == o.detection && plane == o.plane && channel == o.channel &&
           vibrationUnit == o.vibrationUnit && speedUnit == o.speedUnit && massUnit == o.massUnit &&
           compare_double(amplitude, o.amplitude) && compare_double(phase, o.phase) &&
           compare_double(speed, o.speed) && compare_double(mass, o.mass) &&
           compare_double(massAngle, o.massAngle) && compare_double(dfAmplitude, o.dfAmplitude) &&
           compare_double(dfPhase, o.dfPhase) && compare_double(splitAngle1, o.splitAngle1) &&
           compare_double(splitAngle2, o.splitAngle2) && splitComponent1 == o.splitComponent1 &&
           splitComponent2 == o.splitComponent2 && doubles_equal(blockAngles, o.blockAngles);
}

// Time, plane, channel, run kind and the units stay, so the entry can be filled again for the same
// place in the job. dfUnit and dfDetection stay too, unlike in ResetReading. Emptied lists keep
// their capacity.
void BalancingRun::Reset(bool clearWorkingLists, bool clearList) {
    errorFlags = 0;
    warningFlags = 0;
    source = 0;
    set_invalid(amplitude);
    set_invalid(phase);
    set_invalid(speed);
    set_invalid(dfAmplitude);
    set_invalid(dfPhase);
    ResetValues();
    if (clearList)
        blockAngles.clear();
    if (clearWorkingLists) {
        for (auto& list : viewCache.lists)
            list.clear();
        viewCache.word = 0;
        viewCache.maxDisplayAmplitude = 0.0;
    }
}

void BalancingRun::SetReading(double amplitudeA, double phaseB) {
    dfAmplitude = amplitudeA;
    dfPhase = phaseB;
    dfUnit = kUnitMmPerS;
    dfDetection = 3;
}

void BalancingRun::ResetReading() {
    SetReading(invalid_double(), invalid_double());
}

void BalancingRun::ResetValues() {
    set_invalid(mass);
    set_invalid(massAngle);
    set_invalid(splitAngle1);
    set_invalid(splitAngle2);
    splitComponent1 = 0;
    splitComponent2 = 0;
}

void BalancingRun::CommitFlag() {
    if (warningFlags == 0)
        return;
    // Bits already set survive: errorFlags 1 with warningFlags 4 becomes 5. A second call then
    // returns early, so a result computed in between is not wiped.
    errorFlags |= warningFlags;
    warningFlags = 0;
    ResetValues();
}

std::complex<double> BalancingRun::GetAngleVector(const Unit& target) const {
    double factor = 1.0;
    double offset = 0.0;
    // A failed conversion falls back to the identity, which leaves the sum in massUnit.
    if (!unit_conversion(&massUnit, &target, factor, offset)) {
        factor = 1.0;
        offset = 0.0;
    }
    double re = 0.0;
    double im = 0.0;
    // Each block counts as a vector of length 1; the mass field plays no part. Angles 0 and 90 sum
    // to about (1, 1), 0 and 180 cancel to about (0, 0), and an empty list gives (0, 0) before
    // conversion.
    for (double angle : blockAngles) {
        re += std::cos(angle * kDegreesToRadians);
        im += std::sin(angle * kDegreesToRadians);
    }
    return {re * factor + offset, im * factor};
}

}  // namespace r6600
