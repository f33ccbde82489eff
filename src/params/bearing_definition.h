#pragma once
// A rolling-element bearing: its name and geometry, or four fault factors typed in by the
// user (flag bit 0). The sensor block of a measurement place carries one per channel
// (ChannelBearing), the bearing database stores the same record, and the spectrum graphs mark
// the fault frequencies as shaft speed x factor. Plain values, one thread at a time.
//
// Chunk (little-endian): int32 size 80 + 2 x L, int32 kind, int32 byte length 2 x L and the L
// UTF-16 units of the name, the doubles rollingElements, elementDiameter, pitchDiameter,
// contactAngle, userFtf, userBsf, userBpfo, userBpfi, then int32 flags. L is the number of
// units before the terminator, at most 63.
//
// ChannelBearing chunk: int32 size 86 + 2 x L, bearingOption, outerRaceRotates (one byte
// each), then the BearingDefinition chunk.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace r6600 {

class Stream;

class BearingDefinition {
  public:
    static constexpr int32_t kNameUnits = 64;  // terminator included
    static constexpr int32_t kFixedSerializedSize = 80;

    int32_t workingWord = 0;  // never written or compared
    int32_t kind = 0;
    int32_t flags = 0;                        // bit 0: the user factors replace the geometry
    std::array<char16_t, kNameUnits> name{};  // zero-terminated UTF-16, at most 63 units
    double rollingElements = 1.0;             // n
    double elementDiameter = 1.0;             // d
    double pitchDiameter = 1.0;               // D
    double contactAngle = 0.0;                // degrees
    double userFtf = 0.0;                     // cage
    double userBsf = 0.0;                     // rolling element
    double userBpfo = 0.0;                    // outer race
    double userBpfi = 0.0;                    // inner race

    bool UsesUserFactors() const { return (flags & 1) != 0; }
    // The stored kind (0 database, 1 user) when any of the eight geometry and factor values
    // is not zero, else 2: a bearing that defines nothing.
    int32_t GetEffectiveKind() const;

    // Fault factors as multiples of the shaft rotation frequency; no range checks (a zero
    // diameter gives an infinite or NaN factor). FTF depends on which race rotates.
    double GetFtfFactor(bool outerRaceRotates) const;
    double GetBsfFactor() const;
    double GetBpfoFactor() const;
    double GetBpfiFactor() const;

    std::wstring GetName() const;
    // At most 63 UTF-16 units; a surrogate pair that would be split is left out whole.
    void SetName(std::wstring_view text);
    int32_t GetNameLength() const;  // UTF-16 units before the terminator

    int32_t GetSerializedSize() const { return kFixedSerializedSize + 2 * GetNameLength(); }
    bool Write(Stream& stream) const;
    // Starts from the default record and reads each field while inside the chunk. A stored
    // name length of 128 bytes or more keeps its first 63 units and skips the rest of the
    // stored length (the chunk's end check then decides); a length below 2, negative included,
    // reads no characters. A high surrogate left alone at the cut is dropped.
    bool Read(Stream& stream);

    // Kind, name (unit by unit), the eight doubles (two NaNs equal) and flags.
    bool Equals(const BearingDefinition& other) const;
};

// The program's default bearing: n = d = D = 1, angle 0, no name.
const BearingDefinition& default_bearing_definition();

// The bearing of one input channel: option 0 a named bearing from the database, 1 a bearing
// given by its geometry, 2 none.
class ChannelBearing {
  public:
    static constexpr uint8_t kOptionNamed = 0;
    static constexpr uint8_t kOptionGeometry = 1;
    static constexpr uint8_t kOptionNone = 2;

    int32_t workingWord = 0;  // never written or compared
    uint8_t bearingOption = kOptionNone;
    uint8_t outerRaceRotates = 0;  // 1: the outer race rotates; any other value the inner
    BearingDefinition bearing;

    bool IsOuterRaceRotating() const { return outerRaceRotates == 1; }

    // Option, outer-race flag and the bearings.
    bool Equals(const ChannelBearing& other) const;
    // Same option, and for a named bearing also the same name.
    bool IsSameSelection(const ChannelBearing& other) const;
    // A bearing with a name is copied whole (option 0); none or an empty name gives option 2
    // and the default bearing.
    void SetNamed(const BearingDefinition* named);
    // With a bearing: option 1, its geometry copied, kind, flags and user factors 0, the name
    // kept. Without: option 2 and the default bearing.
    void SetGeometry(const BearingDefinition* geometry);
    // Option 2 and the default bearing.
    void Clear();

    int32_t GetSerializedSize() const { return 6 + bearing.GetSerializedSize(); }
    bool Write(Stream& stream) const;
    // Starts from the default wrapper; option and flag each while inside, the bearing when
    // it starts inside.
    bool Read(Stream& stream);
};

}  // namespace r6600
