/*
 * Converts between stored minutes and the shown unit, and names that unit; mode 1 alone scales the
 * value.
 */
#include "params/variable_time_unit.h"

#include "core/param_texts.h"

namespace r6600 {

double VariableTimeUnit::ToDisplay(float stored) const {
    // The factor 60.0 makes the product a double: 1.5 stored minutes show as 90, and FromDisplay
    // turns 90 back into 1.5.
    return mode == 1 ? 60.0 * stored : static_cast<double>(stored);
}

double VariableTimeUnit::FromDisplay(float shown) const {
    return mode == 1 ? shown / 60.0 : static_cast<double>(shown);
}

std::wstring VariableTimeUnit::GetText() const {
    using namespace param_text;
    switch (mode) {
        case 0:
            return *RunupGlobalsTimeUnits::minutes().Get();
        case 1:
            return *RunupGlobalsTimeUnits::seconds().Get();
        default:
            return *MeasDlg::user().Get();
    }
}

std::shared_ptr<VariableTimeUnit> make_time_unit_minutes() {
    return std::make_shared<VariableTimeUnit>(0);
}

std::shared_ptr<VariableTimeUnit> make_time_unit_seconds() {
    return std::make_shared<VariableTimeUnit>(1);
}

}  // namespace r6600
