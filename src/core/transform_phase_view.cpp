/*
 * Derives a phase that stays in step with an amplitude view. Update asks that view for its order
 * and inversion and from them chooses between an alias of the input and data of its own; Apply
 * then shifts, negates and wraps one channel at a time. Update has to run before Apply, which
 * relies on the offset, sign and storage it sets.
 */
#include "core/transform_phase_view.h"

#include <cmath>

#include "core/definitions.h"
#include "core/transform_unit.h"

namespace r6600 {
namespace {

double wrap_0_360(double v) {
    if (!(v < 0.0 || v >= 360.0))
        return v;
    v = std::fmod(v, 360.0);
    if (v < 0.0)
        v += 360.0;
    if (v >= 360.0)  // a tiny negative value rounds up to 360
        v -= 360.0;
    return v;
}

// The range is open at -180 and closed at 180: 190 becomes -170, and -540 leaves -180 after fmod,
// which becomes 180.
double wrap_180(double v) {
    if (!(v <= -180.0 || v > 180.0))
        return v;
    v = std::fmod(v, 360.0);
    if (v > 180.0)
        v -= 360.0;
    else if (v <= -180.0)
        v += 360.0;
    return v;
}

}  // namespace

TransformPhaseViewUnit::TransformPhaseViewUnit(SignalGroup* phase, TransformUnit* related)
    : phase_(phase), related_(related), output_(phase, this) {
    related_->GetOutput().AddDependent(&output_);
}

void TransformPhaseViewUnit::Update() {
    if (prepared_)
        return;
    // These calls may run the related view's own Update first, so the answers fit its current
    // units.
    const int32_t order = related_->GetOrder();
    const bool reciprocal = related_->IsReciprocal();
    negate_ = reciprocal;
    if (order != 0 || reciprocal || range0To360_) {
        output_.DetachData();
        // With the default sign, order 2 gives -90 x 2 = -180 degrees; an order outside -2..2
        // gives no shift.
        offset_ = order >= -2 && order <= 2 ? (shiftSign_ ? 90.0 : -90.0) * order : 0.0;
    } else {
        output_.SetAlias(phase_);
        offset_ = 0.0;
    }
    prepared_ = true;
}

void TransformPhaseViewUnit::Apply(int32_t channel) {
    if (!IsNotComputed(channel))
        return;
    phase_->Refresh(channel);
    if (output_.HasOwnData()) {
        const std::vector<double>& in = phase_->GetPacketSamples(channel);
        std::vector<double>& out = output_.OwnSamples(channel);
        out.resize(in.size());
        for (size_t i = 0; i < in.size(); ++i) {
            // An invalid phase stays the invalid value (negating it would make it a number).
            if (is_invalid(in[i])) {
                out[i] = in[i];
                continue;
            }
            // The shift comes before the sign change, as the amplitude view applies its order
            // before inverting: 30 with offset -90 gives -60, negated 60. The other way round
            // would give -120.
            double v = in[i] + offset_;
            if (negate_)
                v = -v;
            out[i] = range0To360_ ? wrap_0_360(v) : wrap_180(v);
        }
    }
    MarkComputed(channel);
}

void TransformPhaseViewUnit::SetRange0To360(bool on) {
    if (range0To360_ == on)
        return;
    range0To360_ = on;
    output_.InvalidateAll();
}

void TransformPhaseViewUnit::SetShiftSign(bool positive) {
    if (shiftSign_ == positive)
        return;
    shiftSign_ = positive;
    output_.InvalidateAll();
}

}  // namespace r6600
