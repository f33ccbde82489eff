#pragma once
// The instrument-wide choices that graphs, unit conversions and processors ask about
// without knowing the settings record that holds them: the phase range and the display
// units of force, acceleration, velocity and displacement, and the value type of the
// default graph. The instrument-wide settings record (instrument/instrument_globals.h)
// implements it.
//
// Threads: the implementation's own; the instrument's record is read on any thread and
// changed on the user-interface thread while no measurement runs.

#include "core/unit.h"

namespace r6600 {

class GraphPropertiesGlobals {
  public:
    virtual ~GraphPropertiesGlobals() = default;

    // True when phases are shown from 0 to 360 degrees, false for -180 to 180.
    virtual bool IsPhase0To360() const = 0;
    // The value type of the instrument-wide default graph record (1 0-P, 2 P-P, 3 RMS).
    virtual int GetDefaultValueType() const = 0;
    virtual void GetForceUnit(Unit& out) const = 0;
    virtual void GetAccelerationUnit(Unit& out) const = 0;
    virtual void GetVelocityUnit(Unit& out) const = 0;
    virtual void GetDisplacementUnit(Unit& out) const = 0;

  protected:
    GraphPropertiesGlobals() = default;
    GraphPropertiesGlobals(const GraphPropertiesGlobals&) = default;
    GraphPropertiesGlobals& operator=(const GraphPropertiesGlobals&) = default;
};

}  // namespace r6600
