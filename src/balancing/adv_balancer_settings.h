#pragma once
// The settings of an advanced (multi-plane, multi-point, least-squares) balancing job: how
// many planes P and measurement points M, the input channel of each point, the display
// units, the measuring choices and how the trial weights are handled. Stored as the first
// chunk of the job file (AdvBalancerProject); its units and detection are also kept as the
// instrument's stored defaults in the classic BalancingSetup.
//
// Lists: `channels` has one entry per point, `removeTrialWeight` and
// `keepTrialWeightTemporarily` one per plane; Normalize makes them so. Readers of a list
// tolerate any length (a missing entry has the meaning given at each reader). A plain value;
// one thread at a time.

#include <cstdint>
#include <vector>

#include "core/unit.h"

namespace r6600 {

class BalancingSetup;
class ChunkReader;
class Stream;

// Whether two units hold the same fields: type, prefix, user text and code page.
bool same_unit_fields(const Unit& a, const Unit& b);

struct AdvBalancerSettings {
    int32_t reserved = 0;              // not stored, not compared
    int32_t planes = 1;                // P, 1..8
    int32_t points = 1;                // M, P..8
    std::vector<int32_t> channels{0};  // input channel per point, -1 = off
    Unit vibrationUnit = kUnitMmPerS;
    int32_t detection = 0;  // 0 the caller's, 1 0-P, 2 P-P, 3 RMS
    Unit massUnit = kUnitGram;
    Unit speedUnit = kUnitHz;
    int32_t measMode = 1;    // 1 single measurement, 0 online meter
    int32_t averages = 1;    // 1 = off
    int32_t resolution = 4;  // frequency resolution: speed / resolution
    // Per plane: 1 = the trial weight is removed after its trial run, 0 = it stays on.
    std::vector<uint8_t> removeTrialWeight{1};
    uint8_t phaseConvention = 0;  // the convention flag of convert_phasor
    // Per plane: 1 = a weight removed in the end stays on during the following trial runs.
    std::vector<uint8_t> keepTrialWeightTemporarily{0};
    int32_t sampling = 0;  // 0 standard, 1 fast

    // points raised to planes; channels sized to points (new entries 0), removeTrialWeight
    // to planes (new entries 1), keepTrialWeightTemporarily to planes (new entries 0). A
    // negative count gives an empty list.
    void Normalize();
    // Every field but `reserved`; units by same_unit_fields.
    bool Differs(const AdvBalancerSettings& other) const;

    // removeTrialWeight[k] exists and is 0: the weight of plane k stays for good.
    bool IsTrialWeightKept(int32_t k) const;
    // Kept, or (k < P - 1 and keepTrialWeightTemporarily[k] is non-zero): the weight of plane
    // k is still on during the next trial run.
    bool IsTrialWeightMountedNext(int32_t k) const;

    // The units, detection, phase convention (angleAgainstRotation) and sampling to and from
    // the classic setup, which holds the instrument's stored defaults for new jobs.
    void ToBalancingSetup(BalancingSetup& setup) const;
    void FromBalancingSetup(const BalancingSetup& setup);

    // The stored chunk: 45 + 3 x 36 + 4 x channels + removeTrialWeight +
    // keepTrialWeightTemporarily.
    int64_t GetSerializedSize() const;
    bool Write(Stream& stream) const;
    // Starts from the defaults. A list count that is negative or announces more entries than
    // the chunk holds, or planes or points outside 1..8, fail with 20 (the record is then the
    // default one); any other failure keeps the stream's code. Units are optional trailing
    // fields (read_unit_if_present).
    bool Read(Stream& stream);
};

}  // namespace r6600
