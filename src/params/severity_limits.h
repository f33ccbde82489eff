#pragma once
// Severity limits of an online measuring point: warning and danger limits and the reference
// that counts as 100 %, fixed or derived from the machine speed. A 40-byte plain value, stored
// as a 40-byte chunk {size, type, warning, danger, ref100, multiplier} and in JSON as
// {"type", "warning", "danger", "ref100", "multiplier"}.

#include <json/forwards.h>

#include <cstdint>

#include "params/meas_enums.h"

namespace r6600 {

class Stream;

struct SeverityLimits {
    int32_t size = 40;  // record size; part of the in-memory image, never compared
    SeverityType severityType = SeverityAbsolute;
    double warning = 1.0;
    double danger = 2.0;
    double ref100 = 3.0;
    double multiplier = 1.0;

    // Only for severityType 1: base 0.22 below a speed s of 10, 0.022 x s below 50, else 1.1;
    // warning = base x multiplier, danger = ref100 = 2 x warning. The range form takes s as
    // the mean of the two speeds and fixes the limits (severityType becomes 0); the one-speed
    // form keeps severityType 1 so that it applies again with the next speed.
    void ApplySpeedRule(double speedA, double speedB);
    void ApplySpeedRule(double speed);
    // Warning and danger in percent of ref100 (each x becomes x * 100 / ref100 when it holds
    // a value; ref100 stays). In place, so a second call converts again.
    void ToPercent();

    // Type and the four doubles (two NaNs are equal); the size is not compared.
    bool operator==(const SeverityLimits& other) const;

    static constexpr int32_t kSerializedSize = 40;
    static constexpr int32_t GetSerializedSize() { return kSerializedSize; }
    // The 40-byte chunk. False (the stream's lastError says why) when a write or the chunk's
    // end fails.
    bool Write(Stream& stream) const;
    // Starts from the default {40, 0, 1.0, 2.0, 3.0, 1.0}; each field is read only while
    // inside the chunk. False on a stream error (20 for a read cut short).
    bool Read(Stream& stream);

    // Reads each member that is present with a fitting value ("type" an int32, the others a
    // number or "Infinity" / "-Infinity") into the current record; the rest stay. Never fails.
    void FromJson(const Json::Value& node);
    // Sets all five members; infinities as "Infinity" / "-Infinity".
    void ToJson(Json::Value& node) const;
};

}  // namespace r6600
