/*
 * Shows a signal group in another unit, detection or scale, copying samples only when the numbers
 * really change. Update lets the subclass derive its parameters from the two unit descriptors and
 * then either gives the output its own data or aliases the input; Apply fills own data for one
 * channel on demand. The parameters are shared state between the two steps, so Update must have
 * run before channels are computed.
 */
#include "core/transform_unit.h"

#include <cfloat>
#include <cmath>

#include "core/definitions.h"
#include "core/signal_vector.h"
#include "core/unit_conversion.h"

namespace r6600 {
namespace {

bool is_force(const Unit& unit) {
    return unit.GetQuantity() == QuantityForce;
}

}  // namespace

// --- TransformUnit --------------------------------------------------------------------

TransformUnit::TransformUnit(SignalGroup* input) : input_(input), output_(input, this) {}

void TransformUnit::Update() {
    if (prepared_)
        return;
    // The input is brought up to date before its unit is read, because the choice between alias
    // and own data rests on that unit.
    input_->RefreshAll();
    const SignalUnitPtr source = input_->GetUnit();
    const SignalUnitPtr target = output_.GetUnit();
    if (!target->Equals(*source)) {
        ComputeParams(*source, *target);
        if (!IsIdentity()) {
            output_.DetachData(CreateCharacteristics());
            prepared_ = true;
            return;
        }
    }
    output_.SetDataAlias(input_);
    // Clears parameters left from an earlier unit, so that after the return to an alias the
    // getters and ConvertValue report no conversion.
    ResetParams();
    prepared_ = true;
}

void TransformUnit::Apply(int32_t channel) {
    if (!IsNotComputed(channel))
        return;
    input_->Refresh(channel);
    // An aliased output already shows the input's refreshed samples, so the channel only needs its
    // mark.
    if (output_.HasOwnData())
        ComputeChannel(channel);
    MarkComputed(channel);
}

// --- TransformAmplDisplayUnit ---------------------------------------------------------

void TransformAmplDisplayUnit::ResetParams() {
    factor_ = 1.0;
    dB_ = false;
}

void TransformAmplDisplayUnit::ComputeParams(const SignalUnit&, const SignalUnit& target) {
    const int32_t detection = target.GetDetection();
    factor_ = detection != 0 ? detection_factor(kDetectionRms, detection) : 1.0;
    if (target.GetScale() == kScaleDb) {
        dB_ = true;
        // Folding the reference into the factor makes x times factor the ratio that to_db expects:
        // with a detection factor of 1 and a reference of 1e-6, an input of 1e-3 becomes 1000.
        factor_ /= target.GetReference();
    } else {
        dB_ = false;
    }
}

double TransformAmplDisplayUnit::ConvertValue(double x) const {
    const double y = x * factor_;
    return dB_ ? to_db(y) : y;
}

void TransformAmplDisplayUnit::ComputeChannel(int32_t channel) {
    const std::vector<double>& in = input_->GetPacketSamples(channel);
    std::vector<double>& out = output_.OwnSamples(channel);
    multiply_constant(in, factor_, out);
    if (dB_)
        to_db_in_place(out);
}

std::shared_ptr<SignalCharacteristics> TransformAmplDisplayUnit::CreateCharacteristics() {
    return std::make_shared<SignalCharacteristicsAmplInDisplayUnit>(this);
}

int32_t TransformAmplDisplayUnit::SignalCharacteristicsAmplInDisplayUnit::Channel() const {
    // The packet is held weakly; once it is gone, channel 0 is used.
    const std::shared_ptr<const SignalPacket> packet = packet_.lock();
    return packet ? packet->GetChannel() : 0;
}

double TransformAmplDisplayUnit::SignalCharacteristicsAmplInDisplayUnit::PeakAbs() {
    if (peak_ == kNotComputed) {
        // The input's peak is converted instead of searching the output samples: by magnitude,
        // -100 dB would rank above -20 dB.
        const double peak = transform_->input_->GetPacketCharacteristics(Channel())->PeakAbs();
        peak_ = transform_->ConvertValue(peak);
    }
    return peak_;
}

double TransformAmplDisplayUnit::SignalCharacteristicsAmplInDisplayUnit::Maximum() {
    if (maximum_ == kNotComputed) {
        const double maximum = transform_->input_->GetPacketCharacteristics(Channel())->Maximum();
        maximum_ = transform_->ConvertValue(maximum);
    }
    return maximum_;
}

// --- TransformAmplViewUnit ------------------------------------------------------------

int32_t TransformAmplViewUnit::GetOrder() {
    Update();
    return 0;
}

void TransformAmplViewUnit::ResetParams() {
    factor_ = 1.0;
    offset_ = 0.0;
}

void TransformAmplViewUnit::ComputeParams(const SignalUnit& source, const SignalUnit& target) {
    // Units that do not convert end as factor 1 and offset 0, which IsIdentity accepts, so the
    // output aliases the input and shows its numbers unchanged.
    if (!unit_conversion(&source.GetUnit(), &target.GetUnit(), factor_, offset_)) {
        factor_ = 1.0;
        offset_ = 0.0;
    }
}

void TransformAmplViewUnit::ComputeChannel(int32_t channel) {
    scale_offset(input_->GetPacketSamples(channel), factor_, offset_, output_.OwnSamples(channel));
}

// --- TransformFrfViewUnit -------------------------------------------------------------

int32_t TransformFrfViewUnit::GetOrder() {
    Update();
    return order_;
}

bool TransformFrfViewUnit::IsReciprocal() {
    Update();
    return reciprocal_;
}

void TransformFrfViewUnit::ResetParams() {
    factor_ = 1.0;
    order_ = 0;
    reciprocal_ = false;
}

void TransformFrfViewUnit::ComputeParams(const SignalUnit& source, const SignalUnit& target) {
    const Unit& sD = source.GetDenominatorUnit();
    const Unit& sN = source.GetNumeratorUnit();
    const Unit& tD = target.GetDenominatorUnit();
    const Unit& tN = target.GetNumeratorUnit();
    // A source of m/s² per N and a target of N per m/s² is reciprocal, since the force sits below
    // in one and above in the other. The target's two units are then swapped below, so that
    // acceleration is compared with acceleration and force with force.
    reciprocal_ = (is_force(sD) && is_force(tN)) || (is_force(sN) && is_force(tD));
    double fD = 1.0, fN = 1.0, offset = 0.0;
    int32_t oD = 0, oN = 0;
    unit_conversion_ex(&sD, reciprocal_ ? &tN : &tD, fD, offset, oD);
    unit_conversion_ex(&sN, reciprocal_ ? &tD : &tN, fN, offset, oN);
    // The signal is numerator over denominator, so the denominator's factor divides and its order
    // is subtracted: factors of 1000 above and 10 below scale the value by 100.
    factor_ = fN / fD;
    order_ = oN - oD;
}

void TransformFrfViewUnit::ComputeChannel(int32_t channel) {
    std::vector<double>& out = output_.OwnSamples(channel);
    // Factor and order were derived for the ratio as it stands in the input, so both are applied
    // before the inversion; inverting first would need 1/factor and the opposite order.
    multiply_constant(input_->GetPacketSamples(channel), factor_, out);
    if (order_ != 0)
        apply_order(out, *output_.GetAbscissa(), order_);
    if (reciprocal_)
        reciprocal_in_place(out);
}

}  // namespace r6600
