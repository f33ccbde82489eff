/*
 * Converts between real and imaginary parts and amplitude and phase, one channel at a time and on
 * demand. Refresh on an output group calls Update and then Apply here, and these refresh the input
 * groups in turn, so a chain of transforms is brought up to date from its far end. One computed
 * mark per channel covers both outputs of a transform.
 */
#include "core/signal_transform.h"

#include <memory>

#include "core/signal_vector.h"

namespace r6600 {

// Pi / 180: 90 degrees become about 1.5708 radians.
constexpr double kDegToRad = 0.017453292519943295;

bool SignalTransform::NoneComputed() const {
    // ClearComputed leaves false entries behind, so a map that is not empty can still mean that
    // nothing is computed.
    for (const auto& [channel, computed] : computed_)
        if (computed)
            return false;
    return true;
}

bool SignalTransform::IsNotComputed(int32_t channel) const {
    const auto it = computed_.find(channel);
    return it == computed_.end() || !it->second;
}

// --- TransformAmplPhase -------------------------------------------------------------

TransformAmplPhase::TransformAmplPhase(SignalGroup* re, SignalGroup* im)
    : re_(re), im_(im), amplitude_(re, im, this), phase_(re, im, this) {
    amplitude_.SetName(kSignalNameAmplitude);
    phase_.SetName(kSignalNamePhase);
    // Detaching keeps readers from seeing the real part's samples under the amplitude's name and
    // sets the class that tells what the packets hold.
    amplitude_.DetachData(std::make_shared<SignalCharacteristicsAmpl>());
    phase_.DetachData(std::make_shared<SignalCharacteristicsCommon>());
    // The amplitude keeps its unit alias on the real part; the phase needs a unit of its own.
    phase_.SetUnit(phase_signal_unit());
}

void TransformAmplPhase::Update() {
    if (prepared_)
        return;
    re_->RefreshAll();
    im_->RefreshAll();
    prepared_ = true;
}

void TransformAmplPhase::Apply(int32_t channel) {
    if (!IsNotComputed(channel))
        return;
    // The inputs may be derived themselves, so they are refreshed before their samples are read.
    re_->Refresh(channel);
    im_->Refresh(channel);
    const std::vector<double>& re = re_->GetPacketSamples(channel);
    const std::vector<double>& im = im_->GetPacketSamples(channel);
    magnitude(re, im, amplitude_.OwnSamples(channel));
    phase_degrees(re, im, phase_.OwnSamples(channel));
    MarkComputed(channel);
}

// --- TransformRealImag --------------------------------------------------------------

TransformRealImag::TransformRealImag(SignalGroup* amplitude, SignalGroup* phase)
    : amplitude_(amplitude),
      phase_(phase),
      re_(amplitude, phase, this),
      im_(amplitude, phase, this) {
    re_.SetName(kSignalNameRe);
    im_.SetName(kSignalNameIm);
    re_.DetachData(std::make_shared<SignalCharacteristicsCommon>());
    im_.DetachData(std::make_shared<SignalCharacteristicsCommon>());
}

void TransformRealImag::Update() {
    if (prepared_)
        return;
    amplitude_->RefreshAll();
    phase_->RefreshAll();
    prepared_ = true;
}

void TransformRealImag::Apply(int32_t channel) {
    if (!IsNotComputed(channel))
        return;
    amplitude_->Refresh(channel);
    phase_->Refresh(channel);
    const std::vector<double>& amplitude = amplitude_->GetPacketSamples(channel);
    const std::vector<double>& phase = phase_->GetPacketSamples(channel);
    // The phase input is in degrees, so it is converted first; radians_ is overwritten on each
    // call.
    multiply_constant(phase, kDegToRad, radians_);
    polar_to_cartesian(amplitude, radians_, re_.OwnSamples(channel), im_.OwnSamples(channel));
    MarkComputed(channel);
}

}  // namespace r6600
