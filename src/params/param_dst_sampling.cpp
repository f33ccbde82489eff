/*
 * Implements the sampling mode choice, where the single flag fastAvailable governs both whether
 * the parameter is shown and whether fast sampling is valid.
 */
#include "params/param_dst_sampling.h"

#include "core/param_texts.h"
#include "params/param_tables.h"

namespace r6600 {

bool ParamDstSampling::IsShown() const {
    // A record that already holds the fast mode keeps the parameter visible.
    return fastAvailable || *value == SamplingFast;
}

std::wstring ParamDstSampling::GetLabel() const {
    return *param_text::MeasDlg::Sampling().Get();
}

void ParamDstSampling::Validate(const Sampling& code) const {
    // The allowed codes do not depend on the flag, so this check must be made separately.
    if (code == SamplingFast && !fastAvailable)
        throw Exceptions::InvalidValue(Self());
    ParamDstEnum<Sampling>::Validate(code);
}

const std::vector<Sampling>& ParamDstSampling::GetAllowedValues() const {
    return param_table::sampling_mode_codes();
}

const std::vector<const LocalText*>& ParamDstSampling::GetItemTexts() const {
    return param_table::sampling_mode_names();
}

}  // namespace r6600
