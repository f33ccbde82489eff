#pragma once
// SetSpeedContext: the machine speed the user entered for the measurements of the actual set
// of an analyser project holder, as a rotational frequency (Hz, RPM, RPS) or, for machines
// whose places carry a speed reference (a diameter), as a line speed (m/s, ips). It forgets
// the machine speed when the machine changes and the place speed when the place changes, and
// hands the measurement start a frequency in Hz.
//
// The effective speed is the place speed when that has a unit, else the machine speed; a
// value is valid when it has a unit and is above 0. Place fields read: the sensor block's
// diameter (the speed reference) and its block value (the place's default speed, Hz).
//
// The holder owns the context and refreshes it before handing it out
// (AnalyserProjectHolder::GetSpeedContext); the project, machine and place pointers are
// borrowed from the holder's tree and set and are valid until the next change there. A unit
// conversion that fails gives 0 or leaves the values as they were; nothing is reported.
//
// Threads: the user-interface thread.

#include <cstdint>
#include <vector>

#include "core/value_with_unit.h"

namespace r6600 {

class AnalyserProjectHolder;
class DataBuffer;
class ProjectAnalyser;
class ProjectItem;

// The speed for a measurement start.
struct SpeedHz {
    double value = 0.0;
    bool fromPlaceDefault = false;  // the place's default speed, not an entered one
};

class SetSpeedContext {
  public:
    // Resets the machine speed when its tag is not 0 and the place speed when its tag is not
    // 0 (the tags stay); the screen calls it when a measurement has stopped.
    void ResetTagged();
    // A valid effective speed becomes 0 in the unit of the next input: m/s where a reference
    // applies (the place's for the place speed, the machine's flag for the machine speed),
    // else Hz.
    void ClearSpeed();
    // Takes an entered speed by its unit's kind (see the source); other units are ignored.
    void SetSpeed(const ValueWithUnit& value, int32_t tag);
    // Machine speed = value with the tag; the place speed is reset.
    void SetMachineSpeed(const ValueWithUnit& value, int32_t tag);
    // The valid effective speed in Hz ({0, false} when it does not convert); else the place's
    // default speed when it is above 0 and a checked measurement of the set is a fault-source
    // expert measurement; else {0, false}.
    SpeedHz GetSpeedHz() const;
    // The holder's checked measurements of the actual set; empty without a holder.
    std::vector<DataBuffer*> GetSelectedMeasurements() const;

    const ValueWithUnit& GetEffectiveSpeed() const;
    bool IsEffectiveSpeedValid() const;
    const ValueWithUnit& GetMachineSpeed() const { return machineSpeed_; }
    int32_t GetMachineSpeedTag() const { return machineTag_; }
    const ValueWithUnit& GetPlaceSpeed() const { return placeSpeed_; }
    // The place's speed reference; an empty value without a place.
    ValueWithUnit GetPlaceReference() const;
    // A place exists and its reference is valid.
    bool PlaceHasReference() const;
    bool HasPlace() const { return place_ != nullptr; }
    // Some place below the machine has a valid speed reference.
    bool GetReferenceFlag() const { return referenceFlag_; }
    // Speeds are entered as line speeds: the reference flag is set and there is no place or
    // a place with a valid reference.
    bool UsesLineSpeed() const;
    bool IsMachineMode2() const { return machineMode_ == 2; }
    bool NeedsSpeed() const { return machineMode_ != 0 || referenceFlag_; }

  private:
    friend class AnalyserProjectHolder;

    // The holder's refresh: a new project forgets machine and place; a new machine resets
    // the machine speed and reads its mode and reference flag; a new place resets the place
    // speed.
    void Refresh(const AnalyserProjectHolder* holder, const ProjectAnalyser* tree,
                 const ProjectItem* machine, const ProjectItem* place);
    // Forgets the project, machine and place, so that the next refresh counts everything as
    // new even when a new project reuses the memory of the old one.
    void Forget();

    const AnalyserProjectHolder* holder_ = nullptr;
    const ProjectAnalyser* tree_ = nullptr;
    const ProjectItem* machine_ = nullptr;
    const ProjectItem* place_ = nullptr;
    ValueWithUnit machineSpeed_;
    int32_t machineTag_ = 0;
    ValueWithUnit placeSpeed_;
    int32_t placeTag_ = 0;
    uint8_t machineMode_ = 0;
    bool referenceFlag_ = false;
};

}  // namespace r6600
