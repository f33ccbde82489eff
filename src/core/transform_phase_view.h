#pragma once
// The phase view that follows an amplitude view (core/transform_unit.h): when the amplitude
// view integrates or derives (order), the phase moves by 90 degrees per order step; when it
// inverts, the phase changes sign; then the phase is wrapped into -180..180 or 0..360.
// Without any of that the output aliases the phase input.
//
// Not thread-safe: every call runs under the lock of the holder.

#include <cstdint>

#include "core/signal_transform.h"

namespace r6600 {

class TransformUnit;

class TransformPhaseViewUnit : public SignalTransform {
  public:
    // related: the amplitude view the phase follows; its output invalidates this one too.
    TransformPhaseViewUnit(SignalGroup* phase, TransformUnit* related);

    void Update() override;
    void Apply(int32_t channel) override;

    // Range 0..360 instead of -180..180.
    void SetRange0To360(bool on);
    // The sign of the order shift: true +90 degrees per order step, false -90.
    void SetShiftSign(bool positive);

    SignalGroup& GetOutput() { return output_; }
    double GetPhaseOffset() const { return offset_; }

  private:
    SignalGroup* phase_;      // not owned
    TransformUnit* related_;  // not owned
    SignalGroup output_;
    bool negate_ = false;
    bool range0To360_ = false;
    bool shiftSign_ = false;
    double offset_ = 0.0;  // degrees
};

}  // namespace r6600
