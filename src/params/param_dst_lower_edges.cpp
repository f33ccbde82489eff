/*
 * Supplies the label and the preset list for each of the five lower band edge parameters. Labels
 * are built on every call by passing a translated text through LabelWithUnit, while presets come
 * back as references into the param_table lists, so nothing here holds state and the methods can
 * be called in any order.
 */
#include "params/param_dst_lower_edges.h"

#include "core/param_texts.h"
#include "params/param_tables.h"

namespace r6600 {

namespace meas = param_text::MeasDlg;
namespace tevra = param_text::TevraDlg;

std::wstring ParamDstAccFmin::GetLabel() const {
    return LabelWithUnit(tevra::Accfmin());
}

const std::vector<float>& ParamDstAccFmin::GetPresets() const {
    return param_table::acc_lower_edges();
}

std::wstring ParamDstHighpass::GetLabel() const {
    return LabelWithUnit(meas::Fmin());
}

const std::vector<float>& ParamDstHighpass::GetPresets() const {
    return param_table::band_lower_edges();
}

// Takes the same text as ParamDstHighpass; the two parameters are told apart by presets and
// bounds, not by label.
std::wstring ParamDstHighpassQvmx::GetLabel() const {
    return LabelWithUnit(meas::Fmin());
}

const std::vector<float>& ParamDstHighpassQvmx::GetPresets() const {
    return param_table::qvmx_lower_edges();
}

std::wstring ParamDstHighpassEnv::GetLabel() const {
    return LabelWithUnit(meas::DemodFmin());
}

const std::vector<float>& ParamDstHighpassEnv::GetPresets() const {
    return param_table::env_lower_edges();
}

std::wstring ParamDstVelFmin::GetLabel() const {
    return LabelWithUnit(tevra::Velfmin());
}

const std::vector<float>& ParamDstVelFmin::GetPresets() const {
    return param_table::vel_lower_edges();
}

}  // namespace r6600
