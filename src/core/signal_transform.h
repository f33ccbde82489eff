#pragma once
// Signal transforms: derived signal groups computed lazily, channel by channel.
//
// A transform owns its output groups (core/signal_group.h), built with the transform as
// their producer, and reads one or two input groups owned elsewhere. Its state is a
// prepared flag (parameters up to date) and a computed mark per channel (that channel's
// outputs up to date); the groups clear both when their inputs change. A reader calls
// SignalGroup::Refresh (channel) on an output, which runs Update (parameters, once) and
// Apply (the channel, once).
//
// This file: the base and the two transforms between real and imaginary part and amplitude
// and phase (degrees). Unit, detection and dB views: core/transform_unit.h; phase views:
// core/transform_phase_view.h.
//
// Inputs of different lengths: the outputs take the length of the first input's channel;
// where the second input lacks samples the outputs hold the invalid value (DBL_MAX).
//
// Not thread-safe: every call runs under the lock of the holder, which destroys its
// transforms and groups together.

#include <cstdint>
#include <map>
#include <vector>

#include "core/signal_group.h"

namespace r6600 {

class SignalTransform {
  public:
    SignalTransform() = default;
    SignalTransform(const SignalTransform&) = delete;
    SignalTransform& operator=(const SignalTransform&) = delete;
    virtual ~SignalTransform() = default;

    // Brings the parameters up to date; nothing while prepared.
    virtual void Update() = 0;
    // Computes the channel's outputs; nothing while the channel is computed.
    virtual void Apply(int32_t channel) = 0;

    bool IsPrepared() const { return prepared_; }
    // Marks the channel computed (and the transform prepared).
    void MarkComputed(int32_t channel) {
        prepared_ = true;
        computed_[channel] = true;
    }
    void ClearComputed(int32_t channel) { computed_[channel] = false; }
    void ClearAllComputed() { computed_.clear(); }
    // Not prepared, nothing computed.
    void Reset() {
        prepared_ = false;
        computed_.clear();
    }
    // No channel is marked computed.
    bool NoneComputed() const;
    // The channel has no mark or a cleared one.
    bool IsNotComputed(int32_t channel) const;

  protected:
    bool prepared_ = false;
    std::map<int32_t, bool> computed_;
};

// Real and imaginary part to amplitude "A" (amplitude spectrum) and phase "P" (degrees,
// -180 to 180, unit degree; atan2(0, 0) gives 0).
class TransformAmplPhase : public SignalTransform {
  public:
    TransformAmplPhase(SignalGroup* re, SignalGroup* im);

    void Update() override;
    void Apply(int32_t channel) override;

    SignalGroup& GetAmplitude() { return amplitude_; }
    SignalGroup& GetPhase() { return phase_; }

  private:
    SignalGroup* re_;  // not owned
    SignalGroup* im_;  // not owned
    SignalGroup amplitude_;
    SignalGroup phase_;
};

// Amplitude and phase in degrees to real part "Re" and imaginary part "Im".
class TransformRealImag : public SignalTransform {
  public:
    TransformRealImag(SignalGroup* amplitude, SignalGroup* phase);

    void Update() override;
    void Apply(int32_t channel) override;

    SignalGroup& GetRe() { return re_; }
    SignalGroup& GetIm() { return im_; }

  private:
    SignalGroup* amplitude_;  // not owned
    SignalGroup* phase_;      // not owned
    SignalGroup re_;
    SignalGroup im_;
    std::vector<double> radians_;  // work vector
};

}  // namespace r6600
