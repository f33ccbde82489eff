/*
 * Computes a signal's peak on first request and keeps it beside a maximum that the peak can only
 * raise. The packet is attached first and is locked just for the computation, so these objects do
 * not keep it alive. A clone is a new object of the same type, without the packet or the computed
 * values.
 */
#include "core/signal_characteristics.h"

#include <cfloat>
#include <cmath>

#include "core/signal_group.h"
#include "core/signal_vector.h"

namespace r6600 {

std::shared_ptr<SignalCharacteristics> SignalCharacteristics::Clone() const {
    return std::make_shared<SignalCharacteristics>();
}

void SignalCharacteristics::Attach(const std::shared_ptr<const SignalPacket>&) {}

std::shared_ptr<SignalCharacteristics> SignalCharacteristicsCommon::Clone() const {
    return std::make_shared<SignalCharacteristicsCommon>();
}

void SignalCharacteristicsCommon::Attach(const std::shared_ptr<const SignalPacket>& packet) {
    packet_ = packet;
}

double SignalCharacteristicsCommon::PeakAbs() {
    if (peak_ != kNotComputed)
        return peak_;
    const std::shared_ptr<const SignalPacket> packet = packet_.lock();
    // No samples (or no packet any more): the invalid value.
    peak_ = packet ? peak_abs(packet->GetSamples()) : DBL_MAX;
    // The invalid value DBL_MAX passes through here too and then becomes the maximum.
    if (peak_ > maximum_)
        maximum_ = peak_;
    return peak_;
}

double SignalCharacteristicsCommon::Maximum() {
    // The peak must be computed first, since that step may raise maximum_.
    if (peak_ == kNotComputed)
        PeakAbs();
    return maximum_;
}

std::shared_ptr<SignalCharacteristics> SignalCharacteristicsAmpl::Clone() const {
    return std::make_shared<SignalCharacteristicsAmpl>();
}

std::shared_ptr<SignalCharacteristics> SignalCharacteristicsTime::Clone() const {
    return std::make_shared<SignalCharacteristicsTime>();
}

const std::shared_ptr<SignalCharacteristics>& default_signal_characteristics() {
    // One instance can serve many signals because Attach of the base class stores nothing.
    static const std::shared_ptr<SignalCharacteristics> characteristics =
        std::make_shared<SignalCharacteristics>();
    return characteristics;
}

}  // namespace r6600
