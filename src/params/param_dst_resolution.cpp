/*
 * Implements the block length in revolutions, whose choices and automatic value derive from a
 * basis. The base class does the work and asks the derived class through GetStep for the basis and
 * through GetStepText for the word in the text. Each derived constructor installs a listener on
 * the parameter its basis comes from, and a change there runs FollowBasis, which reads the basis
 * afresh and overwrites the resolution.
 */
#include "params/param_dst_resolution.h"

#include <algorithm>
#include <bit>

#include "core/param_texts.h"
#include "core/sampling_tables.h"

namespace r6600 {

namespace meas = param_text::MeasDlg;

std::wstring ParamDstResolution::GetLabel() const {
    return *meas::Resolution().Get();
}

std::wstring ParamDstResolution::GetHint() const {
    return L"t = " + number_to_text(*value) + L" " + *param_text::Common::revs().Get();
}

std::vector<uint32_t> ParamDstResolution::GetStepValues() const {
    const uint64_t a = smallest_integral_multiple(GetStep());
    std::vector<uint32_t> values;
    // Zero is not a single bit, so without this exit the other branch would offer the value 0 five
    // times.
    if (a == 0)
        return values;
    if (std::has_single_bit(a)) {
        // For a = 4 this gives 4, 8, 16 and so on up to 65536; the next double, 131072, is past
        // the maximum.
        for (uint64_t v = a; v <= kMaximum; v *= 2)
            values.push_back(static_cast<uint32_t>(v));
    } else {
        for (uint64_t factor : {1, 2, 5, 10, 100}) {
            const uint64_t v = a * factor;
            // The factors ascend, so once one product is too large the rest are as well. For a = 5
            // the list is 5, 10, 25, 50, 500; for a = 30000 it ends after 60000.
            if (v > kMaximum)
                break;
            values.push_back(static_cast<uint32_t>(v));
        }
    }
    return values;
}

VariableList ParamDstResolution::GetChoices() const {
    const std::vector<uint32_t> values = GetStepValues();
    return make_variables(values.begin(), values.end(), true);
}

std::wstring ParamDstResolution::ToText(const uint32_t& v) const {
    return GetStepText() + L" / " + number_to_text(v);
}

void ParamDstResolution::Validate(const uint32_t& v) const {
    // The limits are printed with number_to_text because this class's ToText would put the step
    // text in front of them.
    if (v < kMinimum)
        throw Exceptions::MustBeGreaterOrEq(Self(), number_to_text(kMinimum));
    if (v > kMaximum)
        throw Exceptions::MustBeLessOrEq(Self(), number_to_text(kMaximum));
}

// Replaces the resolution even when the old value would still be a multiple of the new basis.
void ParamDstResolution::FollowBasis() {
    SetValue(std::min<uint32_t>(smallest_integral_multiple(GetStep()), kMaximum));
}

// --- ParamDstResolutionAps -----------------------------------------------------------------------

ParamDstResolutionAps::ParamDstResolutionAps(
    uint32_t* value, std::shared_ptr<ParamDstTemplate<float>> stepParam,
    std::shared_ptr<ParamDstTemplate<double>> fixedFrequency)
    : ParamDstResolution(value),
      stepParam(std::move(stepParam)),
      fixedFrequency(std::move(fixedFrequency)) {
    // this-> is needed, as the parameter of the same name has already been moved from.
    if (this->stepParam)
        this->stepParam->AddChangeListener([this](const float&, const float&) {
            FollowBasis();
            return true;
        });
}

float ParamDstResolutionAps::GetStep() const {
    return stepParam ? stepParam->GetValue() : 1.0f;
}

std::wstring ParamDstResolutionAps::GetStepText() const {
    const bool byFrequency = fixedFrequency && fixedFrequency->GetValue() != 0.0;
    return *(byFrequency ? meas::ResolutionFrequency() : meas::ResolutionSpeed()).Get();
}

// --- ParamDstResolutionOrders --------------------------------------------------------------------

ParamDstResolutionOrders::ParamDstResolutionOrders(
    uint32_t* value, std::shared_ptr<ParamDstTemplate<OrdersParam>> orders)
    : ParamDstResolution(value), orders(std::move(orders)) {
    if (this->orders)
        this->orders->AddChangeListener([this](const OrdersParam&, const OrdersParam&) {
            FollowBasis();
            return true;
        });
}

float ParamDstResolutionOrders::GetStep() const {
    // Without an orders partner the condition is false and the basis is 1.
    return orders && orders->GetValue().halfOrders ? 0.5f : 1.0f;
}

std::wstring ParamDstResolutionOrders::GetStepText() const {
    return *meas::ResolutionSpeed().Get();
}

}  // namespace r6600
